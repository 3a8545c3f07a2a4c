// CoolTabItem: one entry of the page tab strip (a fixed button at the left,
// a tab, or a small item at the right); the strip owns it.
#pragma once
#include "fw/afxwin.h"

class CPimCoolTab;

// The record both tab-strip notifications carry in lParam (by address,
// valid during the send).
struct CoolTabNotify
{
    int nCode;
    CPimCoolTab* pTabBar;
};

// The kinds (ids) of the strip's fixed buttons and right-hand items.
enum
{
    COOLTAB_KIND_HUSHEN = 0x1,         // "沪深"
    COOLTAB_KIND_HONGKONG = 0x2,       // "港股"
    COOLTAB_KIND_CLASS4 = 0x4,         // market class 0x4000 (no default button)
    COOLTAB_KIND_FUTURES = 0x8,        // "期货"
    COOLTAB_KIND_FOREX = 0x10,         // "外汇"
    COOLTAB_KIND_BLOCKS = 0x20,        // "板块"
    COOLTAB_KIND_USER = 0x40,          // "自定"
    COOLTAB_KIND_RANKING = 0x80,       // "排名"
    COOLTAB_KIND_REPORT_GROUP = 256,   // data: a report-tab group
    COOLTAB_KIND_MARKET = 512,         // data: a record whose first WORD is a market type
    COOLTAB_KIND_TABLIST = 0x1000,     // "^"
    COOLTAB_KIND_CLOSE = 0x2000,       // "关"
    COOLTAB_KIND_TRADE = 0x4000,       // "操"
    COOLTAB_KIND_ORIGINAL = 0x400000,  // "原"
    COOLTAB_KIND_LARGE = 0x200000,     // "大"
    COOLTAB_KIND_LINK = 0x40000000,    // a link button
};

// Item flags the strip itself reads.
enum
{
    COOLTAB_ITEM_RENOTIFY = 0x2000,      // a click on the current tab notifies again
    COOLTAB_ITEM_SECOND_LIST = 0x100000, // "沪深": also the second market list
    COOLTAB_INSERT_FIXED = 0x10000000,   // InsertItem: a fixed button
};

class CoolTabItem
{
public:
    CoolTabItem();

    DWORD m_dwFlags;
    RECT m_rect;
    CString m_strText;
    int m_nId;
    void* m_pData;
    CString m_strText2;
    int m_nImage;
    short m_nValue;

    // The click action of a fixed button or right-hand item; afterwards
    // (except for report groups and link buttons) the parent gets
    // "KQTM_ONCHANGE_ACTIVE_TAB" with the item and pNotify.
    void RunAction(CPimCoolTab* pTabBar, CoolTabNotify* pNotify);
    // Draws the entry (see CPimCoolTab::DrawTabs): flag 1 raised, 2 a
    // right-hand item, 0x2000 equal width; advances prcRun->left.
    void Draw(CDC* pDC, RECT* prcRun, UINT nFlags, int nWidthLimit, CPimCoolTab* pTabBar, BOOL bFixed);
};
