#include "Char.h"

#include "CArchive.h"
#include "SlotArrayImpl.h"

template class SlotArray<Item>;

namespace
{

// The least bytes an item takes in a file: two empty strings.
constexpr int kMinItemBytes = 2;

} // namespace

IMPLEMENT_SERIAL(Char, CObject, 1)

Char::Char() = default;

Char::Char(CString name) : m_strName(std::move(name)) {}

Char::Char(const Char& other) : CObject(), m_strName(other.m_strName), m_items(other.m_items) {}

Char::~Char() = default;

void Char::AssignOrThrow(const Char& other)
{
    CString name = other.m_strName;
    m_items.AssignOrThrow(other.m_items);
    swap(m_strName, name);
}

void Char::operator=(const Char& other)
{
    if (this == &other)
        return;
    try {
        AssignOrThrow(other);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(slots::kNoMemoryMessage);
    }
}

void Char::SetNull()
{
    m_strName.Empty();
    m_items.Clear();
}

void Char::AddItem(Item item)
{
    m_items.Append(item);
}

int Char::DeleteItem(int index)
{
    return m_items.Delete(index);
}

Item* Char::Search(CString key)
{
    return m_items.Search(key);
}

void Char::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName;
        m_items.Store(ar);
    } else {
        ar >> m_strName;
        m_items.Load(ar, kMinItemBytes);
    }
}
