/*
 * Stores and loads the comparison; both branches must keep the same field order.
 */
#include "calc/tradetest/TestCondition.h"
#include "fw/Archive.h"

void TestCondition::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << nCompare << strValue1 << strValue2;
    else
        ar >> nCompare >> strValue1 >> strValue2;
}
