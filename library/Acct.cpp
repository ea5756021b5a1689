#include "Acct.h"

#include "NamedHolder.h"
#include "SlotArrayImpl.h"

template class SlotArray<Char>;

IMPLEMENT_SERIAL(Acct, CObject, 1)

Acct::Acct() = default;

Acct::Acct(CString name) : m_strName(std::move(name)) {}

Acct::Acct(const Acct& other) : CObject(), m_strName(other.m_strName), m_chars(other.m_chars) {}

Acct::~Acct() = default;

void Acct::AssignOrThrow(const Acct& other)
{
    namedholder::AssignOrThrow(m_strName, m_chars, other.m_strName, other.m_chars);
}

void Acct::operator=(const Acct& other)
{
    // Self-assignment does nothing; otherwise the throwing copy runs as a callback inside
    // AssignOrSay.
    if (this != &other)
        namedholder::AssignOrSay([&] { AssignOrThrow(other); });
}

void Acct::SetNull()
{
    namedholder::SetNull(m_strName, m_chars);
}

void Acct::ExchangeWith(Acct& other) noexcept
{
    swap(m_strName, other.m_strName);
    swap(m_chars, other.m_chars);
}

void swap(Acct& a, Acct& b) noexcept
{
    // Both null states are read before the exchange, while each record still has its own name.
    namedholder::CountExchange(a.IsNull(), b.IsNull());
    a.ExchangeWith(b);
}

void Acct::AddChar(Char c)
{
    m_chars.Append(c);
}

int Acct::DeleteChar(int index)
{
    return m_chars.Delete(index);
}

Char* Acct::Search(CString key)
{
    return m_chars.Search(key);
}

void Acct::Rename(CString name)
{
    namedholder::Rename(m_strName, std::move(name));
}

void Acct::Serialize(CArchive& ar)
{
    namedholder::Serialize(ar, m_strName, m_chars, namedholder::kMinCharBytes);
}
