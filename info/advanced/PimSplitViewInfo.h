// CPimSplitViewInfo: a tabbed page view whose tabs are information pages
// ("信息地雷", "分类资料" and the pages of [InfoTabPage] in the application
// profile). It is the content of the split information bar (kind 4097) and
// can be made by its class name from a page file. It cannot be split, has
// no context menu, and its tab bar carries the buttons "^" (choose a tab)
// and "操" (the bar's menu).
#pragma once
#include "chart/pageview/KqSplitViewBase.h"
#include "base/StockInfoRecord.h"

class CDialogBarBaseEx;

// The description of one tab page.
struct InfoPageRequest
{
    CString strName;
    CString strAddress;       // given to an extra page after creation
    StockInfoRecord record;   // 80, the page kind (101, 96 or 28490), the security
    int nCommand;             // 29875 for "信息地雷", -1 otherwise
    CRuntimeClass* pPageClass;

    InfoPageRequest() : nCommand(-1), pPageClass(NULL) {}
};

enum
{
    SPLITINFO_MINES_COMMAND = 29875,
    SPLITINFO_TAB_LIST_KEY = 0x1000,   // "^"
    SPLITINFO_BAR_MENU_KEY = 0x4000,   // "操"
};

class CPimSplitViewInfo : public CKqSplitViewBase
{
    DECLARE_DYNCREATE(CPimSplitViewInfo)
public:
    CPimSplitViewInfo();
    virtual ~CPimSplitViewInfo();

    // A page of the request's class as a new tab (null without a request or
    // class, or when the view cannot be made); it is given the request's
    // record.
    CViewCutPage* AddInfoPage(const InfoPageRequest* pRequest, BOOL bActivate);
    CDialogBarBaseEx* GetParentBar();
    // Tab notifications (the tab bar's codes): -6 a tip request, -3/-5 a
    // fixed button, others a tab index. See the .cpp.
    int OnTabNotify(void* pItemOrIndex, int* pCode);
    virtual void BuildContextMenu(UINT, int, int) {}

    CViewCutPage* m_pLinkedPage;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg LRESULT OnTabChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTabRButton(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLayoutCommand(UINT nID);
    DECLARE_MESSAGE_MAP()
};
