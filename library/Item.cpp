#include "Item.h"

#include "CArchive.h"
#include "MessageBox.h"
#include "NullRecords.h"

#include <new>

namespace
{

const char kBlankDesc[] = " ";

CString DescOrBlank(CString desc)
{
    return desc.IsEmpty() ? CString(kBlankDesc) : desc;
}

} // namespace

IMPLEMENT_SERIAL(Item, CObject, 1)

Item::Item() : m_strDesc(kBlankDesc) {}

Item::Item(CString name) : m_strName(std::move(name)), m_strDesc(kBlankDesc) {}

Item::Item(CString name, CString desc)
    : m_strName(std::move(name)), m_strDesc(DescOrBlank(std::move(desc)))
{
}

Item Item::AsStored(CString name, CString desc)
{
    Item item(std::move(name));
    item.m_strDesc = std::move(desc);
    return item;
}

Item::Item(const Item& other) : CObject(), m_strName(other.m_strName), m_strDesc(other.m_strDesc) {}

Item::~Item() = default;

void Item::operator=(const Item& other)
{
    if (this == &other)
        return;
    try {
        Item copy(other);
        if (!IsNull() && copy.IsNull())
            nullrecords::CountOne();
        ExchangeWith(copy);
    } catch (const std::bad_alloc&) {
        AfxMessageBox("No enough memory.");
    }
}

void Item::Edit(CString name, CString desc)
{
    const bool wasNamed = !IsNull();
    m_strName = std::move(name);
    m_strDesc = DescOrBlank(std::move(desc));
    if (wasNamed && IsNull())
        nullrecords::CountOne();
}

void Item::SetNull()
{
    if (!m_strName.IsEmpty()) {
        m_strName.Empty();
        m_strDesc = kBlankDesc;
        nullrecords::CountOne();
    }
}

void Item::ExchangeWith(Item& other) noexcept
{
    swap(m_strName, other.m_strName);
    swap(m_strDesc, other.m_strDesc);
}

void swap(Item& a, Item& b) noexcept
{
    if (a.IsNull() != b.IsNull())
        nullrecords::CountOne();
    a.ExchangeWith(b);
}

void Item::Serialize(CArchive& ar)
{
    // Loading keeps the texts exactly as stored, an empty description included, and
    // changes nothing unless both were read.
    if (ar.IsStoring()) {
        ar << m_strName << m_strDesc;
        return;
    }
    Item read;
    ar >> read.m_strName >> read.m_strDesc;
    if (!IsNull() && read.IsNull())
        nullrecords::CountOne();
    ExchangeWith(read);
}
