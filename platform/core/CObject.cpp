/*
 * Keeps the process-wide list of class records and answers questions about class ancestry. Records
 * are linked through their own m_pNextClass, so registering allocates nothing, and one mutex
 * guards each walk or change of that chain. Ancestry follows the separate m_pBaseClass links and
 * needs no lock.
 */
#include "CObject.h"

#include <cstring>
#include <mutex>

namespace
{

// Constant-initialised and never destroyed, so registration works from any library's
// static constructors and destructors, whatever order the process runs them in.
CRuntimeClass* g_firstClass = nullptr;
std::mutex g_registryMutex;

} // namespace

CRuntimeClass CObject::classCObject = {
    "CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr, nullptr};

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

// A class counts as derived from itself. A null base gives FALSE, because the walk ends before
// null is compared.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* cls = this; cls; cls = cls->m_pBaseClass) {
        if (cls == base)
            return TRUE;
    }
    return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className)
{
    if (!className)
        return nullptr;
    std::lock_guard<std::mutex> lock(g_registryMutex);
    for (const CRuntimeClass* cls = g_firstClass; cls; cls = cls->m_pNextClass) {
        if (std::strcmp(cls->m_lpszClassName, className) == 0)
            return cls;
    }
    return nullptr;
}

void AfxRegisterClass(CRuntimeClass* runtimeClass)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    // Linking a record twice would corrupt the chain: re-adding the head would make it point to
    // itself, and lookups could loop forever.
    for (const CRuntimeClass* cls = g_firstClass; cls; cls = cls->m_pNextClass) {
        if (cls == runtimeClass)
            return;
    }
    runtimeClass->m_pNextClass = g_firstClass;
    g_firstClass = runtimeClass;
}

void AfxUnregisterClass(CRuntimeClass* runtimeClass)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    // Walking the links rather than the records lets the head and inner entries be removed alike:
    // in A, B, C, removing B stores C in A's link.
    for (CRuntimeClass** link = &g_firstClass; *link; link = &(*link)->m_pNextClass) {
        if (*link == runtimeClass) {
            *link = runtimeClass->m_pNextClass;
            runtimeClass->m_pNextClass = nullptr;
            return;
        }
    }
}

// The array is not copied, so it must outlive this object, whose destructor reads it again.
CModuleClassRegistration::CModuleClassRegistration(CRuntimeClass* const* classes, int count)
    : m_classes(classes), m_count(count)
{
    for (int i = 0; i < m_count; ++i)
        AfxRegisterClass(m_classes[i]);
}

CModuleClassRegistration::~CModuleClassRegistration()
{
    for (int i = m_count - 1; i >= 0; --i)
        AfxUnregisterClass(m_classes[i]);
}

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

void CObject::AssertValid() const {}

void CObject::Dump(std::ostream&) const {}

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}
