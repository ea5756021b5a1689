#pragma once

#include "AfxTypes.h"
#include "PlatformCoreExport.h"

#include <iosfwd>

class CArchive;
class CObject;

// The run-time record of a class: its name, schema number, and a function that makes a
// default-constructed object of it. Records are plain constant data, so they exist before
// any constructor of the process runs; a library puts its records into the process-wide
// registry as it loads and takes them out as it unloads.
struct PLATFORMCORE_API CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;
    CRuntimeClass* m_pNextClass; // the registry's chain

    // A new object of the class, owned by the caller; null for a class that cannot be created.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;

    // The registered class of that name, or null.
    static const CRuntimeClass* FromName(const char* className);
};

PLATFORMCORE_API void AfxRegisterClass(CRuntimeClass* runtimeClass);
PLATFORMCORE_API void AfxUnregisterClass(CRuntimeClass* runtimeClass);

// Holds a library's classes in the registry for as long as the object lives: a library
// keeps one at namespace scope, so its classes are registered as it loads and removed as
// it unloads or the process ends.
class PLATFORMCORE_API CModuleClassRegistration
{
public:
    CModuleClassRegistration(CRuntimeClass* const* classes, int count);
    ~CModuleClassRegistration();
    CModuleClassRegistration(const CModuleClassRegistration&) = delete;
    CModuleClassRegistration& operator=(const CModuleClassRegistration&) = delete;

private:
    CRuntimeClass* const* m_classes;
    int m_count;
};

class PLATFORMCORE_API CObject
{
public:
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(CArchive& ar);
    // Diagnostics; they do nothing unless a class gives them a body.
    virtual void AssertValid() const;
    virtual void Dump(std::ostream& out) const;

    BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;

    static CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_SERIAL(class_name)                                                                 \
public:                                                                                            \
    static CRuntimeClass class##class_name;                                                        \
    const CRuntimeClass* GetRuntimeClass() const override;                                         \
    static CObject* CreateObject();

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                      \
    CObject* class_name::CreateObject()                                                            \
    {                                                                                              \
        return new class_name;                                                                     \
    }                                                                                              \
    CRuntimeClass class_name::class##class_name = {#class_name,                                    \
                                                   static_cast<int>(sizeof(class_name)),           \
                                                   schema,                                         \
                                                   &class_name::CreateObject,                      \
                                                   RUNTIME_CLASS(base_class_name),                 \
                                                   nullptr};                                       \
    const CRuntimeClass* class_name::GetRuntimeClass() const                                       \
    {                                                                                              \
        return RUNTIME_CLASS(class_name);                                                          \
    }
