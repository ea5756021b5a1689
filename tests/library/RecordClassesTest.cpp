/*
 * Looks up the three record classes by name in the runtime class registry and checks that the
 * objects created through it have the right class and a default record's state.
 */
#include "VantryDef.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

TEST(RecordClasses, AreRegisteredWithSchemaOneAndCreateNullRecords)
{
    for (const char* name : {"Item", "Char", "Acct"}) {
        const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(name);
        ASSERT_NE(runtimeClass, nullptr) << name;
        EXPECT_EQ(runtimeClass->m_wSchema, 1u);
        // CreateObject hands over a heap object, which the pointer deletes.
        std::unique_ptr<CObject> made(runtimeClass->CreateObject());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetRuntimeClass(), runtimeClass);
        EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CObject)));
    }
    std::unique_ptr<CObject> item(RUNTIME_CLASS(Item)->CreateObject());
    EXPECT_EQ(static_cast<Item*>(item.get())->IsNull(), 1);
    std::unique_ptr<CObject> acct(RUNTIME_CLASS(Acct)->CreateObject());
    EXPECT_EQ(static_cast<Acct*>(acct.get())->GetCapacity(), 3);
}

} // namespace
