#include "Char.h"

#include "NamedHolder.h"
#include "SlotArrayImpl.h"

template class SlotArray<Item>;

IMPLEMENT_SERIAL(Char, CObject, 1)

Char::Char() = default;

Char::Char(CString name) : m_strName(std::move(name)) {}

// The base is default-constructed, so a copy takes over the name and items only.
Char::Char(const Char& other) : CObject(), m_strName(other.m_strName), m_items(other.m_items) {}

Char::~Char() = default;

void Char::AssignOrThrow(const Char& other)
{
    namedholder::AssignOrThrow(m_strName, m_items, other.m_strName, other.m_items);
}

void Char::operator=(const Char& other)
{
    if (this != &other)
        namedholder::AssignOrSay([&] { AssignOrThrow(other); });
}

void Char::SetNull()
{
    namedholder::SetNull(m_strName, m_items);
}

void Char::ExchangeWith(Char& other) noexcept
{
    swap(m_strName, other.m_strName);
    // The items must change places along with the name, or each record would be left holding the
    // other's items under its own name.
    swap(m_items, other.m_items);
}

void swap(Char& a, Char& b) noexcept
{
    namedholder::CountExchange(a.IsNull(), b.IsNull());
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
    namedholder::Rename(m_strName, std::move(name));
}

void Char::Serialize(CArchive& ar)
{
    namedholder::Serialize(ar, m_strName, m_items, namedholder::kMinItemBytes);
}
