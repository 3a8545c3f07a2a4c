/*
 * Stores and loads the rule numbers in one fixed order; the loops run over the arrays' declared
 * sizes, so resizing an array in the class also changes the archive layout.
 */
#include "calc/tradetest/TestRuleSettings.h"
#include "fw/Archive.h"

void TestRuleSettings::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << (LONG)m_lValue1;
        for (long l : m_alValues)
            ar << (LONG)l;
        for (float f : m_afValues)
            ar << f;
        for (short n : m_anValues)
            ar << n;
        return;
    }
    LONG lValue = 0;
    ar >> lValue;
    m_lValue1 = lValue;
    for (long& l : m_alValues)
    {
        ar >> lValue;
        l = lValue;
    }
    for (float& f : m_afValues)
        ar >> f;
    for (short& n : m_anValues)
        ar >> n;
}
