#include "Acct.h"

#include "CArchive.h"
#include "NullRecords.h"
#include "SlotArrayImpl.h"

template class SlotArray<Char>;

namespace
{

// The least bytes a character takes in a file: an empty name and a zero count.
constexpr int kMinCharBytes = 5;

} // namespace

IMPLEMENT_SERIAL(Acct, CObject, 1)

Acct::Acct() = default;

Acct::Acct(CString name) : m_strName(std::move(name)) {}

Acct::Acct(const Acct& other) : CObject(), m_strName(other.m_strName), m_chars(other.m_chars) {}

Acct::~Acct() = default;

void Acct::AssignOrThrow(const Acct& other)
{
    CString name = other.m_strName;
    m_chars.AssignOrThrow(other.m_chars);
    if (!IsNull() && name.IsEmpty())
        nullrecords::CountOne();
    swap(m_strName, name);
}

void Acct::operator=(const Acct& other)
{
    if (this == &other)
        return;
    try {
        AssignOrThrow(other);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(slots::kNoMemoryMessage);
    }
}

void Acct::SetNull()
{
    if (!IsNull())
        nullrecords::CountOne();
    m_strName.Empty();
    m_chars.Clear();
}

void Acct::ExchangeWith(Acct& other) noexcept
{
    swap(m_strName, other.m_strName);
    swap(m_chars, other.m_chars);
}

void swap(Acct& a, Acct& b) noexcept
{
    if (a.IsNull() != b.IsNull())
        nullrecords::CountOne();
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
    const bool wasNamed = !IsNull();
    m_strName = std::move(name);
    if (wasNamed && IsNull())
        nullrecords::CountOne();
}

void Acct::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName;
        m_chars.Store(ar);
    } else {
        const bool wasNamed = !IsNull();
        ar >> m_strName;
        if (wasNamed && IsNull())
            nullrecords::CountOne();
        m_chars.Load(ar, kMinCharBytes);
    }
}
