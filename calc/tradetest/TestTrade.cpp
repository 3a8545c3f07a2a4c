/*
 * Turns one test trade into archive fields and into a row of a report list. The kind code picks
 * the shown name and, through IsEntry, the row's image and whether a profit appears.
 */
#include "calc/tradetest/TestTrade.h"
#include "fw/Archive.h"
#include "fw/ListCtrl.h"

CString TestTrade::GetKindName() const
{
    switch (nKind)
    {
    case TEST_TRADE_ENTRY: return "买入";
    case TEST_TRADE_CLOSE:
    case TEST_TRADE_CLOSE_END: return "平仓";
    case TEST_TRADE_SELL: return "卖出";
    case TEST_TRADE_STOP_LOSS: return "止损";
    case TEST_TRADE_STOP_PROFIT: return "止赢";
    case TEST_TRADE_FALLBACK: return "回落";
    case TEST_TRADE_SIDEWAYS: return "横盘";
    // Codes without a case of their own, such as 2, still get a name.
    default: return "其它";
    }
}

void TestTrade::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << nKind << (LONG)lDate << dPrice << (LONG)lVolume << dProfit << (LONG)lBarsHeld;
    else
    {
        // The archive holds no field tags, so loading must read in exactly the order and widths
        // that storing writes.
        LONG lD = 0, lV = 0, lB = 0;
        ar >> nKind >> lD >> dPrice >> lV >> dProfit >> lB;
        lDate = lD;
        lVolume = lV;
        lBarsHeld = lB;
    }
}

int TestTrade::AddToList(CListCtrl* pList, LPCSTR lpszText) const
{
    // A list whose window does not exist yet is refused like a null one.
    if (pList == NULL || pList->m_hWnd == NULL)
        return -1;
    CString str;
    str.Format("%d", (int)lDate);
    const int nItem = pList->InsertItem(pList->GetItemCount(), str, IsEntry() ? 1 : 0);
    if (nItem < 0)
        return -1;
    pList->SetItemData(nItem, (DWORD_PTR)(LONG_PTR)lDate);
    str.Format("%s", lpszText != NULL ? lpszText : "");
    pList->SetItemText(nItem, 1, str);
    pList->SetItemText(nItem, 2, GetKindName());
    str.Format("%.2f", dPrice);
    pList->SetItemText(nItem, 3, str);
    str.Format("%d", (int)lVolume);
    pList->SetItemText(nItem, 4, str);
    if (IsEntry())
        str.Empty();
    else
        str.Format("%.2f", dProfit);
    pList->SetItemText(nItem, 5, str);
    return nItem;
}
