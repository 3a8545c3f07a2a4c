/*
 * Edits a block's securities by moving items between a list of candidates and the list of chosen
 * ones. The class combo decides what the market combo offers, and both decide what the found list
 * is filled with, so a change refills from left to right: class, markets, found list. Items carry
 * StockEntry pointers as item data, and each move takes text and pointer along together. The
 * chosen list is loaded by the wizard through FillChosenFromBlock and read back through
 * GetChosenStocks; nothing is written to disk here.
 */
#include "features/blocks/QAJBlockPPageT.h"
#include "features/blocks/BlocksRes.h"
#include "base/StockEntry.h"
#include "base/StockInfoRecord.h"
#include "market/BlockFileReaders.h"
#include "market/MarketTables.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include <string.h>

IMPLEMENT_DYNAMIC(QAJBlockPPageT, CPimBaseDialog)

BEGIN_MESSAGE_MAP(QAJBlockPPageT, CPimBaseDialog)
    ON_BN_CLICKED(IDC_BW_APPLY_FILTER, OnApplyFilter)
    ON_EN_CHANGE(IDC_BW_FILTER, OnFilterChanged)
    ON_CBN_SELCHANGE(IDC_BW_CLASS, OnClassChanged)
    ON_CBN_SELCHANGE(IDC_BW_MARKET, OnMarketChanged)
    ON_BN_CLICKED(IDC_BW_ADD, OnAdd)
    ON_LBN_DBLCLK(IDC_BW_FOUND, OnAdd)
    ON_BN_CLICKED(IDC_BW_ADD_ALL, OnAddAll)
    ON_BN_CLICKED(IDC_BW_REMOVE, OnRemove)
    ON_LBN_DBLCLK(IDC_BW_CHOSEN, OnRemove)
    ON_BN_CLICKED(IDC_BW_REMOVE_ALL, OnRemoveAll)
    ON_BN_CLICKED(IDC_BW_UP, OnUp)
    ON_BN_CLICKED(IDC_BW_DOWN, OnDown)
END_MESSAGE_MAP()

namespace {

const long MARKET_STOCKS_KIND = 0x8100;
const WORD FORMER_NAMES_CLASS = 0xF000;
const WORD ALL_KIND_GROUPS_TYPE = 0x1140;
// Slots 30 to 35 of the group table hold the program-made groups. FillMarkets stops its general
// scan at slot 30 in each table, so these slots are listed once, by the second loop.
const int FIRST_ALL_KIND_GROUP = 30;
const int ALL_KIND_GROUP_END = 36;

struct ClassEntry
{
    const char* pszText;
    WORD wClass;
};
const ClassEntry s_classes[] = {
    {"股票", 0x1000}, {"港股", 0x2000}, {"期货", 0x4000}, {"外盘", 0x5000}, {"外汇", 0x8000},
};

// The item data of the selected entry, or the default when nothing is selected and GetCurSel gives
// -1.
int SelectedData(const CComboBox& box, int nDefault)
{
    const int nSel = box.GetCurSel();
    return nSel >= 0 ? (int)box.GetItemData(nSel) : nDefault;
}

// A sub-market offered in the market combo: a name, securities, the class
// and a positive command number of its table.
bool IsOfferedSubMarket(const MarketTable* pTable, int nSlot, WORD wClass, CString& strName)
{
    const SubMarketInfo& info = pTable->m_subMarkets[nSlot];
    // The name is a fixed-size field that may fill its whole width without a terminator, so it is
    // copied by length and then cut at the first NUL.
    strName = CString(pTable->m_szSubMarketNames[nSlot], MarketTable::SUB_MARKET_NAME_SIZE);
    const int nEnd = strName.Find('\0');
    if (nEnd >= 0)
        strName = strName.Left(nEnd);
    strName.TrimLeft();
    return !strName.IsEmpty() && info.nStockCount > 0 && MarketClassOf(info.wMarketType) == wClass &&
           pTable->m_lCommandIds[nSlot] > 0;
}

} // namespace

QAJBlockPPageT::QAJBlockPPageT() : CPimBaseDialog(IDD_BLOCK_WIZARD_STOCKS, NULL)
{
}

void QAJBlockPPageT::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BW_APPLY_FILTER, m_filterButton);
    DDX_Control(pDX, IDC_BW_CLASS, m_classBox);
    DDX_Control(pDX, IDC_BW_MARKET, m_marketBox);
    DDX_Control(pDX, IDC_BW_FIELD, m_fieldBox);
    DDX_Control(pDX, IDC_BW_FILTER, m_filterEdit);
    DDX_Control(pDX, IDC_BW_CHOSEN, m_chosenList);
    DDX_Control(pDX, IDC_BW_FOUND, m_foundList);
}

BOOL QAJBlockPPageT::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    for (const ClassEntry& entry : s_classes)
    {
        // AddString returns where the item really landed, which in a sorted combo need not be the
        // end, so the data is attached by that index.
        const int n = m_classBox.AddString(entry.pszText);
        m_classBox.SetItemData(n, entry.wClass);
    }
    m_classBox.SetCurSel(0);
    // Needs the class selection made just above, and must itself come before FillFound, which
    // reads the market combo.
    FillMarkets();
    int n = m_fieldBox.AddString("代码");
    m_fieldBox.SetItemData(n, WIZARD_FILTER_CODE);
    n = m_fieldBox.AddString("名称");
    m_fieldBox.SetItemData(n, WIZARD_FILTER_NAME);
    // The default field is found by its data and not by position.
    for (int i = 0; i < m_fieldBox.GetCount(); i++)
    {
        if (m_fieldBox.GetItemData(i) == WIZARD_FILTER_CODE)
            m_fieldBox.SetCurSel(i);
    }
    FillFound(FALSE);
    return TRUE;
}

void QAJBlockPPageT::FillMarkets(WORD wClass)
{
    if (wClass == 0)
        wClass = (WORD)SelectedData(m_classBox, s_classes[0].wClass);
    m_marketBox.ResetContent();
    // Data 0 marks the entry for all markets. It has to sit at index 0, because FillFound starts
    // its walk over the real markets at index 1.
    m_marketBox.SetItemData(m_marketBox.AddString("全部"), 0);
    // Held to the end of the method, so it covers both the walk over the tables and the use of the
    // group table after it.
    CMarketTablesLock lock;
    GetMarketTableMap().ForEachTable([&](WORD wType, MarketTable* pTable) {
        // Block tables and the former-names class hold no market to offer here.
        if (pTable == NULL || wType == MARKET_TYPE_BLOCK || MarketClassOf(wType) == FORMER_NAMES_CLASS)
            return;
        for (int i = 0; i < pTable->m_nSubMarketCount && i < FIRST_ALL_KIND_GROUP; i++)
        {
            CString strName;
            if (IsOfferedSubMarket(pTable, i, wClass, strName))
                m_marketBox.SetItemData(m_marketBox.AddString(strName), pTable->m_subMarkets[i].wMarketType);
        }
    });
    // The program-made groups of all indexes, all A shares ...
    if (MarketTable* pGroups = FindMarketTable(ALL_KIND_GROUPS_TYPE))
    {
        for (int i = FIRST_ALL_KIND_GROUP; i < ALL_KIND_GROUP_END; i++)
        {
            CString strName;
            if (IsOfferedSubMarket(pGroups, i, wClass, strName))
            {
                strName.TrimRight();
                m_marketBox.SetItemData(m_marketBox.AddString(strName), pGroups->m_subMarkets[i].wMarketType);
            }
        }
    }
    // Selecting from code sends no CBN_SELCHANGE, so callers refill the found list themselves.
    m_marketBox.SetCurSel(0);
}

CString QAJBlockPPageT::ItemTextOf(const StockEntry* pEntry)
{
    CString strText = pEntry->GetCode();
    const CString strName = pEntry->GetName();
    if (!strName.IsEmpty())
        strText += " " + strName;
    return strText;
}

// Adds the securities of one market to the found list without clearing it, which lets FillFound
// call it once per market. Without an active child frame nothing is added.
void QAJBlockPPageT::ListMarket(WORD wMarketType, const CString& strFilter, int nField)
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame == NULL)
        return;
    StockInfoRecord range;
    // The kind word and the market type together describe a whole market, which the frame expands
    // into its securities.
    range.lKindWord = MARKET_STOCKS_KIND;
    range.key.wMarketType = wMarketType;
    CPtrArray stocks;
    int nCount = 0;
    pFrame->GetSelectionStocks(&range, &nCount, &stocks, NULL);
    for (INT_PTR i = 0; i < stocks.GetSize(); i++)
    {
        const StockEntry* pEntry = (const StockEntry*)stocks[i];
        if (pEntry == NULL)
            continue;
        if (!strFilter.IsEmpty())
        {
            const CString strField = nField == WIZARD_FILTER_NAME ? pEntry->GetName() : pEntry->GetCode();
            // A case-sensitive match anywhere in the field: the filter "05" keeps the code "1052"
            // and drops "1502".
            if (strstr(strField, strFilter) == NULL)
                continue;
        }
        const int n = m_foundList.AddString(ItemTextOf(pEntry));
        m_foundList.SetItemDataPtr(n, (void*)pEntry);
    }
}

// Rebuilds the found list from the current combo choices. With bFilter FALSE the filter stays
// empty and each security passes, even if the edit still holds text.
void QAJBlockPPageT::FillFound(BOOL bFilter)
{
    // Drawing is off during the refill, as a whole class can add many items; the list is
    // invalidated once at the end.
    m_foundList.SetRedraw(FALSE);
    m_foundList.ResetContent();
    CString strFilter;
    if (bFilter)
        m_filterEdit.GetWindowText(strFilter);
    const int nField = SelectedData(m_fieldBox, WIZARD_FILTER_CODE);
    const WORD wClass = (WORD)SelectedData(m_classBox, s_classes[0].wClass);
    const int nMarket = m_marketBox.GetCurSel();
    const WORD wMarket = nMarket >= 0 ? (WORD)m_marketBox.GetItemData(nMarket) : 0;
    // The class bits are merged into the market type; bits already there are unchanged, so 0x1101
    // | 0x1000 stays 0x1101.
    if (wMarket != 0)
        ListMarket((WORD)(wMarket | wClass), strFilter, nField);
    else
    {
        for (int i = 1; i < m_marketBox.GetCount(); i++)
            ListMarket((WORD)(m_marketBox.GetItemData(i) | wClass), strFilter, nField);
    }
    m_foundList.SetRedraw(TRUE);
    m_foundList.Invalidate();
}

// Replaces the chosen list, so unsaved edits in it are lost; the wizard calls this when another
// block is taken.
void QAJBlockPPageT::FillChosenFromBlock(LPCSTR lpszBlock)
{
    m_chosenList.ResetContent();
    CPtrArray stocks;
    ReadBlockStocks(&stocks, lpszBlock);
    for (INT_PTR i = 0; i < stocks.GetSize(); i++)
    {
        const StockEntry* pEntry = (const StockEntry*)stocks[i];
        if (pEntry != NULL)
            AppendOnce(m_chosenList, ItemTextOf(pEntry), (DWORD_PTR)pEntry);
    }
}

// Appends to the caller's array without emptying it. The pointers are borrowed from the list
// items, and -1 is tested because GetItemDataPtr returns it on failure.
void QAJBlockPPageT::GetChosenStocks(CPtrArray& stocks) const
{
    for (int i = 0; i < m_chosenList.GetCount(); i++)
    {
        void* pEntry = m_chosenList.GetItemDataPtr(i);
        if (pEntry != NULL && pEntry != (void*)-1)
            stocks.Add(pEntry);
    }
}

// When an entry is found, its index is returned and its own data kept, so callers can select the
// result in either case.
int QAJBlockPPageT::AppendOnce(CListBox& list, const CString& strText, DWORD_PTR dwData)
{
    int n = list.FindString(-1, strText);
    if (n != LB_ERR)
        return n;
    n = list.AddString(strText);
    list.SetItemData(n, dwData);
    return n;
}

void QAJBlockPPageT::MoveCurrent(CListBox& from, CListBox& to)
{
    const int nCurrent = from.GetCurSel();
    if (nCurrent < 0)
        return;
    // Text and data are read before DeleteString, which discards both.
    CString strText;
    from.GetText(nCurrent, strText);
    const DWORD_PTR dwData = from.GetItemData(nCurrent);
    from.DeleteString(nCurrent);
    // The next item slides into the freed index and becomes current, so repeated clicks walk down
    // the list. Of three items with the last (2) current, two remain and index 1 is selected.
    if (from.GetCount() > 0)
        from.SetCurSel(nCurrent < from.GetCount() ? nCurrent : from.GetCount() - 1);
    to.SetCurSel(AppendOnce(to, strText, dwData));
}

void QAJBlockPPageT::MoveAll(CListBox& from, CListBox& to)
{
    to.SetRedraw(FALSE);
    for (int i = 0; i < from.GetCount(); i++)
    {
        CString strText;
        from.GetText(i, strText);
        AppendOnce(to, strText, from.GetItemData(i));
    }
    to.SetRedraw(TRUE);
    to.Invalidate();
    // Emptied after the loop, so that the indexes stay valid while copying.
    from.ResetContent();
    if (to.GetCount() > 0)
        to.SetCurSel(0);
}

// Exchanges the current item with its neighbour; nOffset must be -1 or 1, since the deletion below
// assumes adjacent items. Moving item 2 up gives nLow 1: the current item is reinserted at 1, the
// other at 2, and 1 is selected.
void QAJBlockPPageT::SwapChosen(int nOffset)
{
    const int nCurrent = m_chosenList.GetCurSel();
    const int nOther = nCurrent + nOffset;
    // No selection needs its own test: -1 with offset 1 gives nOther 0, which looks valid.
    if (nCurrent < 0 || nOther < 0 || nOther >= m_chosenList.GetCount())
        return;
    CString strCurrent, strOther;
    m_chosenList.GetText(nCurrent, strCurrent);
    m_chosenList.GetText(nOther, strOther);
    const DWORD_PTR dwCurrent = m_chosenList.GetItemData(nCurrent);
    const DWORD_PTR dwOther = m_chosenList.GetItemData(nOther);
    // The lower index first, so the other stays where it is.
    const int nLow = nCurrent < nOther ? nCurrent : nOther;
    // The upper index is deleted before nLow, as deleting nLow first would shift it.
    m_chosenList.DeleteString(nLow + 1);
    m_chosenList.DeleteString(nLow);
    const bool bUp = nOffset < 0;
    // InsertString puts the text at the given index even in a sorted list box, unlike AddString.
    // The data went with the deleted items and is attached again.
    m_chosenList.InsertString(nLow, bUp ? strCurrent : strOther);
    m_chosenList.SetItemData(nLow, bUp ? dwCurrent : dwOther);
    m_chosenList.InsertString(nLow + 1, bUp ? strOther : strCurrent);
    m_chosenList.SetItemData(nLow + 1, bUp ? dwOther : dwCurrent);
    m_chosenList.SetCurSel(nOther);
}

void QAJBlockPPageT::OnApplyFilter()
{
    FillFound(TRUE);
}

// Runs on each change of the edit's text, so the list narrows while the user types.
void QAJBlockPPageT::OnFilterChanged()
{
    FillFound(TRUE);
}

void QAJBlockPPageT::OnClassChanged()
{
    // The market combo has to be rebuilt first, because FillFound lists what it offers.
    FillMarkets();
    FillFound(FALSE);
}

void QAJBlockPPageT::OnMarketChanged()
{
    FillFound(FALSE);
}

void QAJBlockPPageT::OnAdd()
{
    MoveCurrent(m_foundList, m_chosenList);
}

void QAJBlockPPageT::OnAddAll()
{
    MoveAll(m_foundList, m_chosenList);
}

// A removed item goes to the found list whatever market is shown there, and stays until the next
// refill.
void QAJBlockPPageT::OnRemove()
{
    MoveCurrent(m_chosenList, m_foundList);
}

void QAJBlockPPageT::OnRemoveAll()
{
    MoveAll(m_chosenList, m_foundList);
}

void QAJBlockPPageT::OnUp()
{
    SwapChosen(-1);
}

void QAJBlockPPageT::OnDown()
{
    SwapChosen(1);
}
