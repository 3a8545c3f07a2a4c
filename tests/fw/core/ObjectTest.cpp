/*
 * Checks run-time class information on a two-level hierarchy: creating an object from its class
 * record, testing its kind, and finding the record by name.
 */
#include "fw/afx.h"
#include <gtest/gtest.h>

namespace {
class CShape : public CObject
{
    DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircle : public CShape
{
    DECLARE_DYNCREATE(CCircle)
public:
    int m_nRadius = 7;
};
IMPLEMENT_DYNCREATE(CCircle, CShape)
}

TEST(RuntimeClass, KindAndDynamicCreation)
{
    CObject* p = RUNTIME_CLASS(CCircle)->CreateObject();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(p->IsSerializable());
    EXPECT_EQ(static_cast<CCircle*>(p)->m_nRadius, 7);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCircle, p), p);
    EXPECT_STREQ(p->GetRuntimeClass()->m_lpszClassName, "CCircle");
    delete p;

    EXPECT_EQ(CRuntimeClass::FromName("CCircle"), RUNTIME_CLASS(CCircle));
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
    // CShape is declared dynamic but not dynamically creatable, so its record has no way to build
    // an object and yields null.
    EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr);
}
