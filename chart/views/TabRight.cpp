// The right-hand panel's tab strip: labels, tab sets and side windows.
#include "chart/views/TabRight.h"
#include "chart/views/ViewRight.h"
#include "base/IniFile.h"
#include "base/PublicData.h"
#include "pages/ThemedPopupMenu.h"

// Keeps the tab strip in line with the page kind and market type. Each tab carries its numeric id
// as item data, and lookup, removal and window search all go through that id. InitTabs fills the
// strip first and may have side windows made by the registered makers; UpdateTabs later rebuilds
// the set when the page kind or market class changes. The owner view keeps the windows, while the
// strip only hides them, so the owner must be set before windows can be found.
IMPLEMENT_DYNCREATE(CTabRight, CPimCoolTab)

namespace {

struct RightTabLabel
{
    UINT nId;
    const char* pszLong;
    const char* pszShort;
};

const RightTabLabel s_aLabels[] = {
    {40000, "报价", "报"},     {40012, "报价", "报"},     {40021, "报价", "报"},
    {40026, "报价", "报"},     {40027, "报价", "报"},     {40001, "分笔明细", "笔"},
    {40010, "分笔明细", "笔"}, {40025, "分笔明细", "笔"}, {40002, "分价表", "价"},
    {40003, "走势", "势"},     {40004, "指数", "指"},     {40007, "网", "网"},
    {40008, "成本分布", "成"}, {40013, "买卖盘", "盘"},   {40031, "买卖盘", "盘"},
    {40014, "买-号", "买"},    {40015, "卖-号", "卖"},    {40016, "买-名", "买"},
    {40017, "卖-名", "卖"},    {40018, "相关证券", "关"}, {40019, "静态数据", "静"},
    {40022, "静态数据", "静"}, {40020, "值", "值"},       {40023, "值", "值"},
    {40024, "值", "值"},       {40034, "值", "值"},       {40028, "多空统计表", "多"},
    {40030, "财务指标", "财"}, {40032, "配股", "配"},     {40033, "大单", "单"},
    {40039, "ETF", "ETF"},     {40040, "标题", "标题"},   {40041, "庄", "庄"},
};

const int WINDOW_FIRST = RIGHT_TAB_FINANCE;
const int WINDOW_LAST = RIGHT_TAB_VALUES;

// Indexed by id minus WINDOW_FIRST: 40030 uses slot 0 and 40034 slot 4. A slot left null gives a
// tab without a window.
RightTabWindowMaker s_apfnMakers[WINDOW_LAST - WINDOW_FIRST + 1] = {};

BOOL IsWindowTab(UINT nId)
{
    return nId >= (UINT)WINDOW_FIRST && nId <= (UINT)WINDOW_LAST;
}

BOOL IsLiveWindow(CWnd* pWnd)
{
    return pWnd != NULL && pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd);
}

// [选项] 右边小图只显示ie页面 of FilterMenu.cfg: the panel shows its web page only.
BOOL IsWebOnlyPanel()
{
    CString strFile;
    GetFilterMenuPath(strFile);
    return GetIniInt("选项", "右边小图只显示ie页面", 0, strFile) != 0;
}

BOOL IsCostTabOff()
{
    CPublicData* pData = GetDisplaySettings();
    return pData != NULL && (pData->GetDisplayOptions() & DISPLAY_OPTION_COST_TAB_OFF) != 0;
}

} // namespace

// An id that is not in the table yields an empty string; null comes back only when pOut is null.
CString* GetRightTabLabel(CString* pOut, UINT nId, BOOL bShort)
{
    if (pOut == NULL)
        return NULL;
    pOut->Empty();
    for (const RightTabLabel& label : s_aLabels)
    {
        if (label.nId == nId)
        {
            *pOut = bShort ? label.pszShort : label.pszLong;
            break;
        }
    }
    return pOut;
}

BOOL SetRightTabWindowMaker(UINT nId, RightTabWindowMaker pfnMaker)
{
    if (!IsWindowTab(nId))
        return FALSE;
    s_apfnMakers[nId - WINDOW_FIRST] = pfnMaker;
    return TRUE;
}

CTabRight::CTabRight() : CPimCoolTab(COOLTAB_DEFAULT_STYLE), m_pOwner(NULL), m_nPageKind(-1), m_wMarketType(0)
{
    m_dwStyle |= COOLTAB_DARK;
    m_nGap = 3;
}

CTabRight::~CTabRight()
{
}

// The owner is stored as a general page view, so its class is checked here; any other kind of page
// counts as no owner.
CViewRight* CTabRight::GetOwner() const
{
    return m_pOwner != NULL && m_pOwner->IsKindOf(RUNTIME_CLASS(CViewRight)) ? (CViewRight*)m_pOwner : NULL;
}

// An index out of range gives 0, which therefore stands for no tab.
UINT CTabRight::GetTabId(int nIndex) const
{
    CoolTabItem* pItem = nIndex >= 0 && nIndex < GetItemCount() ? GetTabItem(nIndex) : NULL;
    return pItem != NULL ? (UINT)(UINT_PTR)pItem->m_pData : 0;
}

CWnd* CTabRight::FindOwnerWindow(UINT nId) const
{
    CViewRight* pOwner = GetOwner();
    return pOwner != NULL ? pOwner->FindTabWindow(nId) : NULL;
}

int CTabRight::AddTab(CString strLabel, UINT nId, int nPosition)
{
    // An id appears at most once. Adding it again returns 1 and leaves the existing tab at its
    // place with its label.
    if (FindTabById(nId) >= 0)
        return 1;
    // A negative or too large position appends: with two tabs, both -1 and 5 become 2.
    if (nPosition < 0 || nPosition > GetItemCount())
        nPosition = GetItemCount();
    return InsertItem(RIGHT_TAB_ITEM_FLAGS, nPosition, strLabel, 0, (void*)(UINT_PTR)nId, 0);
}

int CTabRight::AddShortTab(UINT nId, int nPosition)
{
    CString strLabel;
    return AddTab(*GetRightTabLabel(&strLabel, nId, TRUE), nId, nPosition);
}

int CTabRight::FindTabById(UINT nId)
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetTabId(i) == nId)
            return i;
    return -1;
}

void CTabRight::ClearTabs()
{
    if (m_pOwner == NULL)
        return;
    // The windows are found through the tab ids, so they must be hidden before the items are
    // deleted.
    for (int i = 0; i < GetItemCount(); ++i)
    {
        CWnd* pWnd = FindOwnerWindow(GetTabId(i));
        if (IsLiveWindow(pWnd))
            pWnd->ShowWindow(SW_HIDE);
    }
    DeleteAllItems();
    m_nCur = -1;
}

void CTabRight::InitTabs(CViewCutPage* pOwner, const CArray<UINT, UINT>* pIds)
{
    m_pOwner = pOwner;
    if (pOwner == NULL)
        return;
    if (pIds != NULL)
    {
        for (INT_PTR i = 0; i < pIds->GetSize(); ++i)
            AddShortTab(pIds->GetAt(i), (int)i);
        return;
    }
    AddShortTab(RIGHT_TAB_TICKS, 0);
    AddShortTab(RIGHT_TAB_PRICES, 1);
    AddShortTab(RIGHT_TAB_INDEX, 2);
    CreateTabWindow(pOwner, RIGHT_TAB_VALUES, 3);
    CreateTabWindow(pOwner, RIGHT_TAB_PLACING, 4);
    // The cost tab is optional. With it, cost takes position 5 and finance 6; without it, finance
    // moves up to 5.
    int nNext = 5;
    CViewRight* pRight = GetOwner();
    const BOOL bKindWithout = pRight != NULL && (pRight->IsPageKind(0) || pRight->IsPageKind(3) ||
                                                 pRight->IsPageKind(6) || pRight->IsPageKind(7) ||
                                                 pRight->IsPageKind(15));
    if (!IsCostTabOff() && !bKindWithout)
        AddShortTab(RIGHT_TAB_COST, nNext++);
    CreateTabWindow(pOwner, RIGHT_TAB_FINANCE, nNext);
}

CWnd* CTabRight::CreateTabWindow(CViewCutPage* pOwner, UINT nId, int nPosition)
{
    if (nId == (UINT)-1)
        nId = RIGHT_TAB_QUOTE;
    if (pOwner == NULL)
        return NULL;
    m_pOwner = pOwner;
    CWnd* pWnd = NULL;
    RightTabWindowMaker pfnMaker = IsWindowTab(nId) ? s_apfnMakers[nId - WINDOW_FIRST] : NULL;
    // The window needs a live owner, but the tab does not: it is added below even when no window
    // was made.
    if (pfnMaker != NULL && pOwner->m_hWnd != NULL)
    {
        pWnd = pfnMaker(pOwner, nId);
        CViewRight* pRight = GetOwner();
        if (pWnd != NULL && (pRight == NULL || !pRight->RegisterTabWindow(nId, pWnd)))
            pWnd = NULL;   // a second window for the id went at once
    }
    AddShortTab(nId, nPosition);
    return pWnd;
}

// Returns 1 only for class 0x8000 on a page that is neither an index nor web-only; the other paths
// give 0, an unchanged strip included.
int CTabRight::UpdateTabs(BOOL bIndex, int nPageKind, WORD wMarketType)
{
    // The top four bits are the market class. On the same page kind, going from 0x1001 to 0x1002
    // keeps class 0x1000, so the strip is not rebuilt.
    const WORD wClass = (WORD)(wMarketType & 0xF000);
    if (nPageKind == m_nPageKind && wClass == (m_wMarketType & 0xF000))
        return 0;
    m_nPageKind = nPageKind;
    m_wMarketType = wMarketType;
    ClearTabs();
    // ClearTabs returns early when there is no owner, so the items are deleted here as well.
    DeleteAllItems();
    if (IsWebOnlyPanel())
    {
        AddShortTab(RIGHT_TAB_WEB, 0);
        return 0;
    }
    const BOOL bTrendKind = nPageKind == 3 || nPageKind == 6 || nPageKind == 7 || nPageKind == 15;
    if (bIndex)
    {
        // An index gets the trend tab alone, and on page kinds 3, 6, 7 and 9 no tab at all.
        if (nPageKind != 3 && nPageKind != 6 && nPageKind != 7 && nPageKind != 9)
            AddShortTab(RIGHT_TAB_TREND, 0);
        return 0;
    }
    int n = 0;
    if (bTrendKind)
    {
        AddShortTab(wClass == 0x4000 || wClass == 0x5000 ? RIGHT_TAB_FUTURES_TICKS : RIGHT_TAB_TICKS, 0);
        if (wClass == 0x8000)
        {
            SetCurSel(0, TRUE);
            return 1;
        }
        AddShortTab(RIGHT_TAB_PRICES, 1);
        n = 2;
        if (wClass == 0x1000)
            AddShortTab(RIGHT_TAB_INDEX, n++);
        SetCurSel(0, TRUE);
    }
    else
    {
        if (wClass == 0x8000)
        {
            AddShortTab(RIGHT_TAB_TICKS, 0);
            AddShortTab(RIGHT_TAB_TREND, 1);
            SetCurSel(0, TRUE);
            return 1;
        }
        // Added to the empty strip first, the cost tab is pushed right by each later insertion and
        // ends up last. Class 0x1000 gives ticks, prices, trend, index, placing, finance, values,
        // cost.
        if (!IsCostTabOff() && wClass == 0x1000)
            AddShortTab(RIGHT_TAB_COST, -1);
        AddShortTab(wClass == 0x4000 ? RIGHT_TAB_FUTURES_TICKS : RIGHT_TAB_TICKS, 0);
        AddShortTab(RIGHT_TAB_PRICES, 1);
        AddShortTab(RIGHT_TAB_TREND, 2);
        n = 3;
        if (wClass == 0x1000)
            AddShortTab(RIGHT_TAB_INDEX, n++);
    }
    // n is the position after the common tabs: 2 for trend kinds and 3 for others, one more where
    // class 0x1000 added the index tab.
    switch (wClass)
    {
    case 0x2000:
        AddShortTab(RIGHT_TAB_HK_BUY, n);
        AddShortTab(RIGHT_TAB_HK_SELL, n + 1);
        AddShortTab(RIGHT_TAB_RELATED, n + 2);
        // The low four bits choose the values tab: 0x2003 gets the bond one, 0x2001 the ordinary
        // one.
        AddShortTab((wMarketType & 0xF) == 3 ? RIGHT_TAB_HK_BOND_VALUES : RIGHT_TAB_HK_VALUES, n + 3);
        break;
    case 0x1000:
        AddShortTab(RIGHT_TAB_PLACING, n);
        AddShortTab(RIGHT_TAB_FINANCE, n + 1);
        AddShortTab(RIGHT_TAB_VALUES, n + 2);
        break;
    case 0x5000:
        AddShortTab(RIGHT_TAB_OVERSEAS_VALUES, n);
        break;
    default:
        break;
    }
    return 0;
}

int CTabRight::GetTabBarRect(RECT* pRect, RECT* pRemaining)
{
    if (pRect == NULL)
        return 0;
    GetIdealRect(pRect);
    // The bar takes its height plus one from the bottom of the remaining area: a bar 20 high
    // lowers bottom by 21, and top stays.
    if (pRemaining != NULL)
        pRemaining->bottom -= (pRect->bottom - pRect->top) + 1;
    return 0;
}

// Returns the removed tab's former index, or -1 when the id has no tab. Without an owner it
// returns 0, the same value as for removing the first tab.
int CTabRight::RemoveTab(UINT nId)
{
    if (m_pOwner == NULL)
        return 0;
    const int n = FindTabById(nId);
    if (n < 0)
        return -1;
    DeleteItem(n);
    // The search uses the id, not the item, so it still works after the deletion. The window is
    // only hidden and stays with the owner.
    CWnd* pWnd = FindOwnerWindow(nId);
    if (IsLiveWindow(pWnd) && pWnd->IsWindowVisible())
        pWnd->ShowWindow(SW_HIDE);
    return n;
}
