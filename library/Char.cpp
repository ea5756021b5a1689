#include "Char.h"

#include "CArchive.h"
#include "NullRecords.h"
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
    if (!IsNull() && name.IsEmpty())
        nullrecords::CountOne();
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
    if (!IsNull())
        nullrecords::CountOne();
    m_strName.Empty();
    m_items.Clear();
}

void Char::ExchangeWith(Char& other) noexcept
{
    swap(m_strName, other.m_strName);
    swap(m_items, other.m_items);
}

void swap(Char& a, Char& b) noexcept
{
    if (a.IsNull() != b.IsNull())
        nullrecords::CountOne();
    a.ExchangeWith(b);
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

void Char::Rename(CString name)
{
    const bool wasNamed = !IsNull();
    m_strName = std::move(name);
    if (wasNamed && IsNull())
        nullrecords::CountOne();
}

void Char::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName;
        m_items.Store(ar);
    } else {
        const bool wasNamed = !IsNull();
        ar >> m_strName;
        if (wasNamed && IsNull())
            nullrecords::CountOne();
        m_items.Load(ar, kMinItemBytes);
    }
}
