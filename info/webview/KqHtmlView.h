// CKqHtmlView: the program's own web page view. As page type 30121
// (主菜单) it shows the home page, SelfMenu\webmenu.htm unless the profile
// names another ("首页超文本"); dialogs host it with an owner and a start
// address. Its pages talk to the program through the addresses they go to:
// - program links, whose second "&"-part names the kind: "report" (the
//   quote board of the market in the third part, the block named by the
//   fourth), "page" (a stored page), "file" (a file of the program folder)
//   or an information link keyword; a link of another kind is swallowed;
// - in-page commands: "PimExpressCommand", "PimAddUsrCommand",
//   "PimHttpConnectCommand" (连接到资讯...), "PimDownIndexCommand".
// The application shell hands it link codes (";"-separated) that open
// program pages for a security chosen in the stock dialog.
#pragma once
#include "html/HtmlView.h"
#include "base/StockInfoRecord.h"
#include "pages/CommDataWindowParts.h"

class CKqBrowseWnd;
class CKqChildFrame;

enum
{
    HTMLVIEW_CONNECT_INFO_COMMAND = 30034,
    HTMLVIEW_BACK_COMMAND = 30009,
    HTMLVIEW_FIRST_VIEW_COMMAND = 29794,
    HTMLVIEW_LAST_VIEW_COMMAND = 30294,
    HTMLVIEW_STOCK_DIALOG_MODE = 0x1000,
    HTMLVIEW_CURRENT_PAGE_DIALOG_MODE = 0x800,
};

#define HTMLVIEW_HOME_SECTION "首页超文本"
#define HTMLVIEW_HOME_FILE "webmenu.htm"
#define HTMLVIEW_MAIN_MENU_TITLE "主菜单"

class CKqHtmlView : public CHtmlView, public TWindowCommDataParts<CKqHtmlView>
{
    DECLARE_DYNCREATE(CKqHtmlView)
public:
    CKqHtmlView();
    virtual ~CKqHtmlView();

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL);

    // Set by a hosting dialog before the view is made.
    void SetOwnerWindow(CWnd* pOwner) { m_pOwner = pOwner; }
    CWnd* GetOwnerWnd() const { return m_pOwner; }
    void SetStartAddress(LPCSTR lpszAddress) { m_strStartAddress = lpszAddress; }
    const CString& GetStartAddress() const { return m_strStartAddress; }
    void SetForwardFunctionKeys(BOOL bForward) { m_bForwardFunctionKeys = bForward ? 1 : 0; }

    // The address the view opens without a start address: the profile's
    // "首页超文本", else SelfMenu\webmenu.htm.
    static CString GetHomeAddress();
    BOOL IsHomeLoaded() const { return m_bHomeLoaded != 0; }
    const StockInfoRecord& GetLinkRecord() const { return m_linkRecord; }
    CKqBrowseWnd* GetBrowserHost() const { return m_pHost; }

    // Program links; TRUE: handled (the navigation is cancelled).
    BOOL HandleProgramLink(const CString& strUrl);
    // The record of a "report" link's parts; FALSE with fewer than three.
    static BOOL BuildReportRecord(const CStringArray& parts, StockInfoRecord& record);
    // Link codes from the application shell ("code;number").
    BOOL OpenLinkCode(const CString& strText);
    // The in-page command parts of an address.
    static CString GetCommandArgument(const CString& strUrl, LPCSTR lpszKey, char cSeparator);
    static CString GetCommandName(const CString& strUrl);

    void EnableView(BOOL bEnable);
    void FocusBrowser();
    static void SetMainMenuTitle(CView* pView);

    virtual void OnInitialUpdate();
    virtual void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName,
                                   CByteArray& baPostedData, LPCTSTR lpszHeaders, BOOL* pbCancel);
    virtual void OnDocumentComplete(LPCTSTR lpszURL);
    virtual BOOL PreTranslateMessage(MSG* pMsg);

protected:
    int m_bHomeLoaded;
    StockInfoRecord m_linkRecord;
    CKqBrowseWnd* m_pHost;
    CWnd* m_pOwner;
    BYTE m_bForwardFunctionKeys;
    CString m_strStartAddress;

    // Gives the record to the page view (the opened one, else the current
    // page) and reloads it.
    BOOL ApplyRecord(CView* pTarget, const StockInfoRecord& record);
    BOOL OpenBoardWithRecord(const StockInfoRecord& record, long nPageType);

    virtual void OnDraw(CDC* pDC);
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnViewCommand(UINT nID);
    DECLARE_MESSAGE_MAP()
};
