/*
 * Checks run-time class information: a serial class can be found and created by name only while a
 * registration for it is alive, and kinship holds from derived to base but not the other way.
 */
#include "CObject.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

class Widget : public CObject
{
    DECLARE_SERIAL(Widget)

public:
    int m_value = 42;
};

IMPLEMENT_SERIAL(Widget, CObject, 3)

TEST(RuntimeClass, RegisteredClassIsCreatedByNameUntilRemoved)
{
    EXPECT_EQ(CRuntimeClass::FromName("Widget"), nullptr);
    {
        CRuntimeClass* const classes[] = {RUNTIME_CLASS(Widget)};
        // Lives until the end of this block; its destruction is what makes the last lookup return
        // null again.
        CModuleClassRegistration registration(classes, 1);

        const CRuntimeClass* found = CRuntimeClass::FromName("Widget");
        ASSERT_EQ(found, RUNTIME_CLASS(Widget));
        EXPECT_EQ(found->m_wSchema, 3u);
        std::unique_ptr<CObject> made(found->CreateObject());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(Widget));
        EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CObject)));
        EXPECT_EQ(static_cast<Widget*>(made.get())->m_value, 42);
    }
    EXPECT_EQ(CRuntimeClass::FromName("Widget"), nullptr);
}

TEST(RuntimeClass, BaseClassIsNotKindOfDerived)
{
    Widget widget;
    EXPECT_TRUE(widget.IsKindOf(RUNTIME_CLASS(Widget)));
    EXPECT_FALSE(RUNTIME_CLASS(CObject)->IsDerivedFrom(RUNTIME_CLASS(Widget)));
}

} // namespace
