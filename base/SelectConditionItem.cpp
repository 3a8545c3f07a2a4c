/*
 * Holds, copies, stores and words one condition line of a screening. Each item owns its operand by
 * value, so copying or serialising an item ends with the same step on the operand. Reading and
 * writing share one field order, and no version number is stored.
 */
#include "base/SelectConditionItem.h"
#include "base/ConditionTexts.h"

void ConditionOperand::CopyFrom(const ConditionOperand* pFrom)
{
    // Null and self are both no-ops: a null source leaves the present values and does not reset
    // them to 255.
    if (pFrom == NULL || pFrom == this)
        return;
    nKind = pFrom->nKind;
    strText1 = pFrom->strText1;
    strText2 = pFrom->strText2;
}

void ConditionOperand::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << nKind << strText1 << strText2;
    else
        ar >> nKind >> strText1 >> strText2;
}

// LONG_MIN matches no case of GetDescription, so a new item is described by an empty text until a
// kind is set.
SelectConditionItem::SelectConditionItem() : m_nFormulaKind(LONG_MIN), m_nConditionPeriod(64)
{
}

void SelectConditionItem::CopyFrom(const SelectConditionItem* pFrom)
{
    if (pFrom == NULL || pFrom == this)
        return;
    m_strFormulaName = pFrom->m_strFormulaName;
    m_nFormulaKind = pFrom->m_nFormulaKind;
    m_nConditionPeriod = pFrom->m_nConditionPeriod;
    m_strLine = pFrom->m_strLine;
    m_operand.CopyFrom(&pFrom->m_operand);
}

void SelectConditionItem::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_strFormulaName << (LONG)m_nFormulaKind << m_nConditionPeriod << m_strLine;
    }
    else
    {
        LONG nKind = 0;
        ar >> m_strFormulaName >> nKind >> m_nConditionPeriod >> m_strLine;
        m_nFormulaKind = nKind;
    }
    // The operand comes last in both directions; a field added before it would shift everything
    // read from existing data.
    m_operand.Serialize(ar);
}

CString SelectConditionItem::GetDescription(CString* pLabel)
{
    // The formula's parameter values, "(%s)", follow its name once the
    // parameter texts of formulas exist; until then the name stands alone.
    CString strParams;
    int nIndex = -1;
    CString strPeriod = PeriodNameOf(m_nConditionPeriod, &nIndex);
    CString strText;
    // The whole value is compared, not a set of bits: kind 3 gets no text although 1 and 2 do.
    // Kind 18 is the only one worded without a label.
    switch (m_nFormulaKind)
    {
    case 1:
        if (pLabel != NULL)
            strText.Format("[%s]%s:%s%s指标线%s%s", (LPCSTR)strPeriod, (LPCSTR)*pLabel, (LPCSTR)m_strFormulaName,
                           (LPCSTR)strParams, (LPCSTR)m_strLine, (LPCSTR)DescribeOperand(&m_operand));
        break;
    case 2:
    case 4:
    case 8:
        if (pLabel != NULL)
            strText.Format("[%s]%s:%s%s", (LPCSTR)strPeriod, (LPCSTR)*pLabel, (LPCSTR)m_strFormulaName,
                           (LPCSTR)strParams);
        break;
    case 18:
        strText.Format("%s:[%s]%s", (LPCSTR)m_strFormulaName, (LPCSTR)m_strLine,
                       (LPCSTR)DescribeOperand(&m_operand));
        break;
    }
    return strText;
}
