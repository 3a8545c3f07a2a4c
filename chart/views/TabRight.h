// CTabRight: the row of small tabs under the right-hand panel of a security
// page. Each tab is one small figure or side window of the panel (its id is
// the panel command 40000-40041, kept as the tab's item data) and carries a
// short label ("笔", "价", "势" ...). The set of tabs follows the security:
// Shanghai/Shenzhen shares, indexes, Hong Kong, futures, foreign exchange
// and overseas markets each get their own. The strip makes the side windows
// of the tabs 40030-40034 and hands them to its owner view (CViewRight),
// which keeps them.
#pragma once
#include "pages/PimCoolTab.h"

class CViewCutPage;
class CViewRight;

enum
{
    RIGHT_TAB_FIRST = 40000,
    RIGHT_TAB_QUOTE = 40000,        // "报"
    RIGHT_TAB_TICKS = 40001,        // "笔"
    RIGHT_TAB_PRICES = 40002,       // "价"
    RIGHT_TAB_TREND = 40003,        // "势"
    RIGHT_TAB_INDEX = 40004,        // "指"
    RIGHT_TAB_WEB = 40007,          // "网"
    RIGHT_TAB_COST = 40008,         // "成"
    RIGHT_TAB_HK_BUY = 40014,       // "买"
    RIGHT_TAB_HK_SELL = 40015,      // "卖"
    RIGHT_TAB_RELATED = 40018,      // "关"
    RIGHT_TAB_HK_VALUES = 40020,    // "值"
    RIGHT_TAB_HK_BOND_VALUES = 40023,
    RIGHT_TAB_OVERSEAS_VALUES = 40024,
    RIGHT_TAB_FUTURES_TICKS = 40025,
    RIGHT_TAB_FINANCE = 40030,      // "财"
    RIGHT_TAB_ORDER_BOOK = 40031,   // "盘"
    RIGHT_TAB_PLACING = 40032,      // "配"
    RIGHT_TAB_BIG_ORDERS = 40033,   // "单"
    RIGHT_TAB_VALUES = 40034,       // "值"
    RIGHT_TAB_LAST_WINDOW = 40035,  // the last id accepted as a side window
    RIGHT_TAB_LAST = 40041,
    RIGHT_TAB_ITEM_FLAGS = 9,
    DISPLAY_OPTION_COST_TAB_OFF = 0x200000,   // the cost-distribution tab is not offered
};

// Fills *pOut with the long or short label of a tab id (empty for an
// unknown id) and returns pOut.
CString* GetRightTabLabel(CString* pOut, UINT nId, BOOL bShort);

// Makes the side window of a tab as a visible child of the owner whose
// control id is the tab id; NULL when it cannot be made. The libraries of
// the side windows install their makers; an id without one has no window.
typedef CWnd* (*RightTabWindowMaker)(CWnd* pOwner, UINT nId);
// FALSE for an id outside 40030-40034.
BOOL SetRightTabWindowMaker(UINT nId, RightTabWindowMaker pfnMaker);

class CTabRight : public CPimCoolTab
{
    DECLARE_DYNCREATE(CTabRight)
public:
    CTabRight();
    virtual ~CTabRight();

    // Inserts a tab at nPosition (-1 appends); 1 without change when a tab
    // of that id exists, else the insertion's result.
    int AddTab(CString strLabel, UINT nId, int nPosition);
    // The index of the first tab of the id, else -1.
    virtual int FindTabById(UINT nId);
    // Hides the owner's side windows of the tabs, then removes every tab
    // (nothing without an owner).
    void ClearTabs();
    // Sets the owner; the given ids as tabs in their order, or the default
    // set without an array.
    virtual void InitTabs(CViewCutPage* pOwner, const CArray<UINT, UINT>* pIds);
    // The side window of a tab id 40030-40034 (-1: 40000) made and handed
    // to the owner; the tab added at nPosition in every case. The window,
    // or NULL.
    CWnd* CreateTabWindow(CViewCutPage* pOwner, UINT nId, int nPosition);
    // The tab set for a page kind and a security's market type; 1 for the
    // foreign-exchange sets, else 0. The same kind and market class change
    // nothing.
    virtual int UpdateTabs(BOOL bIndex, int nPageKind, WORD wMarketType);
    // The row's rectangle; pRemaining loses the row and one pixel at its
    // bottom. 0.
    virtual int GetTabBarRect(RECT* pRect, RECT* pRemaining);
    // Removes the tab of the id and hides its side window: its former
    // index, -1 when absent, 0 without an owner.
    int RemoveTab(UINT nId);

    CViewRight* GetOwner() const;
    int GetPageKind() const { return m_nPageKind; }
    WORD GetMarketType() const { return m_wMarketType; }
    // The tab's id (its item data), 0 when there is no such tab.
    UINT GetTabId(int nIndex) const;

protected:
    // Adds the tab with its short label.
    int AddShortTab(UINT nId, int nPosition);
    CWnd* FindOwnerWindow(UINT nId) const;

    CViewCutPage* m_pOwner;
    int m_nPageKind;
    WORD m_wMarketType;
};
