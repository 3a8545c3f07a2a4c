/*
 * Keeps the line and condition settings of a test and archives them together with two dates that
 * are not its own. SetLineFromFormula resets the condition and derives the line name from a
 * formula's outputs. Serialize reads in exactly the order it writes, and the start and end dates
 * go straight into the shared test-wide values, so loading one record changes them for the whole
 * test.
 */
#include "calc/tradetest/TestRangeSettings.h"
#include "base/Expression.h"
#include "calc/ConditionCalcItem.h"
#include "calc/tradetest/FormulaRef.h"
#include "calc/tradetest/TestWideValues.h"
#include "fw/Archive.h"

TestRangeSettings::TestRangeSettings() : TestSettings(3)
{
    m_condition.strText1 = "5";
    m_condition.strText2 = "5";
}

void TestRangeSettings::SetLineFromFormula(const FormulaRef& ref, LPCSTR lpszDefaultLine)
{
    m_condition.nKind = 0;
    m_condition.strText1 = "5";
    m_condition.strText2 = "5";
    // Copied before m_strLine is assigned, so the caller may pass the current line name itself as
    // the default.
    const CString strDefault(lpszDefaultLine != NULL ? lpszDefaultLine : "");
    CExpression* pFormula = NULL;
    // The reference's own pointer only supplies the name and kind; the outputs are read from the
    // formula the lookup returns.
    if (ref.m_pFormula != NULL)
        pFormula = FormulaRef::FindFormula(ref.m_pFormula->GetName(), ref.m_pFormula->GetKind());
    CStringArray names;
    ConditionCalcItem::OutputNamesOf(pFormula, names);
    m_strLine = strDefault;
    for (INT_PTR i = 0; i < names.GetSize(); i++)
        m_strLine = names[i].IsEmpty() ? strDefault : names[i];
}

void TestRangeSettings::Serialize(CArchive& ar)
{
    TestWideValues& wide = GetTestWideValues();
    if (ar.IsStoring())
    {
        ar << (LONG)m_lValue1 << (LONG)wide.lStartDate << (LONG)wide.lEndDate << (LONG)m_lValue2 << m_strLine;
        m_condition.Serialize(ar);
        ar << m_nValue3 << m_fValue4 << m_nValue5 << m_fValue6 << (LONG)m_lValue7 << m_nValue8;
        return;
    }
    LONG l1 = 0, lStart = 0, lEnd = 0, l2 = 0, l7 = 0;
    ar >> l1 >> lStart >> lEnd >> l2 >> m_strLine;
    m_lValue1 = l1;
    m_lValue2 = l2;
    wide.lStartDate = lStart;
    wide.lEndDate = lEnd;
    m_condition.Serialize(ar);
    ar >> m_nValue3 >> m_fValue4 >> m_nValue5 >> m_fValue6 >> l7 >> m_nValue8;
    m_lValue7 = l7;
}
