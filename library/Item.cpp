#include "Item.h"

#include "CArchive.h"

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

Item::Item(const Item& other) : CObject(), m_strName(other.m_strName), m_strDesc(other.m_strDesc) {}

Item::~Item() = default;

void Item::operator=(const Item& other)
{
    m_strName = other.m_strName;
    m_strDesc = other.m_strDesc;
}

void Item::Edit(CString name, CString desc)
{
    m_strName = std::move(name);
    m_strDesc = DescOrBlank(std::move(desc));
}

void Item::SetNull()
{
    if (!m_strName.IsEmpty()) {
        m_strName.Empty();
        m_strDesc = kBlankDesc;
    }
}

void Item::Serialize(CArchive& ar)
{
    // Loading keeps the texts exactly as stored, an empty description included.
    if (ar.IsStoring())
        ar << m_strName << m_strDesc;
    else
        ar >> m_strName >> m_strDesc;
}
