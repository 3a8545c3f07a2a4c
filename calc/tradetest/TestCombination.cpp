/*
 * Presents one optimisation result as text, sort key and list row, leaving all columns but the
 * first to the summary.
 */
#include "calc/tradetest/TestCombination.h"
#include "fw/ListCtrl.h"

CString TestCombination::GetParamText() const
{
    if (m_values.empty())
        return "无参数";
    CString strText = "(";
    for (size_t i = 0; i < m_values.size(); i++)
    {
        CString strValue;
        strValue.Format("%.2f", m_values[i]);
        // The point stops this trim, so whole numbers keep their zeros: "100.00" becomes "100."
        // and then "100".
        strValue.TrimRight('0');
        strValue.TrimRight('.');
        if (i > 0)
            strText += ",";
        strText += strValue;
    }
    return strText + ")";
}

double TestCombination::GetSortValue(int nColumn) const
{
    return nColumn == 0 ? (double)m_lIndex : m_summary.GetColumnValue(nColumn);
}

int TestCombination::AddToList(CListCtrl* pList) const
{
    if (pList == NULL)
        return -1;
    const int nItem = m_summary.AddToList(pList, GetParamText());
    // Item data stays with its row when the list is sorted, so the row still leads to its index.
    if (nItem >= 0)
        pList->SetItemData(nItem, (DWORD_PTR)m_lIndex);
    return nItem;
}
