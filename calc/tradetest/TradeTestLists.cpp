/*
 * Prepares the two report lists of a test. Each setup function checks its window, attaches the
 * small icons and passes its static column table to one shared helper, which empties the list and
 * rebuilds the columns. Calling a setup again therefore gives the same columns, not doubled ones.
 */
#include "calc/tradetest/TradeTestLists.h"
#include "fw/ListCtrl.h"

namespace {

struct ListColumn
{
    const char* pszTitle;
    int nWidth;
};

void ResetList(CListCtrl* pList, DWORD dwExtraStyle, const ListColumn* pColumns, int nColumns)
{
    // Or-ing keeps the extended styles the list already has.
    pList->SetExtendedStyle(pList->GetExtendedStyle() | dwExtraStyle);
    pList->DeleteAllItems();
    // Deleting column 0 moves the others down, so the loop ends when the call fails; 301 caps the
    // tries.
    for (int i = 0; i < 301 && pList->DeleteColumn(0); i++)
    {
    }
    for (int i = 0; i < nColumns; i++)
        pList->InsertColumn(i, pColumns[i].pszTitle, i == 0 ? LVCFMT_CENTER : LVCFMT_RIGHT,
                            pColumns[i].nWidth);
}

} // namespace

void SetupTradeList(CListCtrl* pList, CImageList* pImages)
{
    if (pList == NULL || pList->m_hWnd == NULL || pImages == NULL)
        return;
    static const ListColumn s_columns[] = {{"成交日期", 80}, {"股票代码", 80}, {"交易类型", 70},
                                           {"成交价", 70},   {"成交量", 70},   {"收益(元)", 80}};
    pList->SetImageList(pImages, LVSIL_SMALL);
    ResetList(pList, LVS_EX_FULLROWSELECT, s_columns, 6);
}

void SetupSummaryList(CListCtrl* pList, CImageList* pImages)
{
    if (pList == NULL || pList->m_hWnd == NULL)
        return;
    static const ListColumn s_columns[] = {{"股票代码", 80}, {"利润率", 80}, {"年回报", 80},
                                           {"胜率", 80},     {"交易数", 80}, {"成功率", 80}};
    if (pImages != NULL)
        pList->SetImageList(pImages, LVSIL_SMALL);
    ResetList(pList, LVS_EX_FULLROWSELECT | LVS_EX_FLATSB, s_columns, 6);
}
