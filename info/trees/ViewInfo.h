// CViewInfo: the information page (page types 28491 "资料浏览" and 28691
// "浏览器"). For the current security it looks up the information source of
// the security's market in infopath.ini under the current information
// provider: a web address is shown as the page; otherwise the server is
// asked for the security's information titles, which the title bar along
// the top lists, and choosing a title asks for its text, which the text
// pane below shows.
#pragma once
#include "chart/pageview/ViewCutPage.h"
#include "fw/afxtempl.h"
#include "base/InfoItem.h"
#include "base/StockKey.h"

class CInfoTextCtrl;
class CKqHtmlManView;
class CPimCoolTab;
class CPimListCtrlBase;
class InfoItemGroupArray;
struct CommEventRecord;

enum
{
    INFOPAGE_PARAM_SECURITY = 96,
    INFOPAGE_PARAM_LIST_BOX = 101,
    INFOPAGE_PARAM_CONTENT = 104,
    INFOPAGE_PARAM_BROWSER = 28490,
    // user-defined items: the item is InfoMenuEntryOfCommand(parameter),
    // numbered as the information menu's entries
    INFOPAGE_PARAM_USER_FIRST = 28513,
    INFOPAGE_PARAM_USER_LAST = 28690,
    INFOPAGE_CODE = 80,
    INFOPAGE_TITLE_TAB = 4096,           // the title bar's standard tab
    INFOPAGE_PROVIDER_TAB = 0x4000,      // "配置^"
    INFOPAGE_TITLE_ITEM_FLAGS = 9,
    INFOPAGE_PROVIDER_SETTINGS = 1024,   // "设置..." of the provider menu
    INFOPAGE_RECORD_CHOSEN = WM_USER + 10,
    INFOPAGE_RECORD_DOUBLE_CLICK = 0x203,
    INFOPAGE_RECORD_LIST_ID = 1002,
    INFOPAGE_WEB_VIEW_ID = 1001,
    INFOPAGE_DRAG_ADDRESS = 4105,          // "Compile Drag Data" code of an address
    INFOPAGE_WEB_CONTENT_OPTIONS = 0x20006,   // the web view of a content page
    INFOPAGE_TAB_MENU = 31910,           // the bottom tab bar's tabs
    INFOPAGE_IMAGE_TITLE = 0,            // record-list row made from a title
    INFOPAGE_IMAGE_FAVOURITE = 1,        // ... from a favourites record
};

#define INFOPAGE_USER_FILE "userdefinfo.ini"

#define INFOPAGE_WAITING_TEXT "数据传输中,请稍候..."
#define INFOPAGE_WEB_VIEW_NAME "[个股资料]"

class CViewInfo : public CViewCutPage
{
    DECLARE_DYNCREATE(CViewInfo)
public:
    CViewInfo();
    virtual ~CViewInfo();

    // An information text prints as it is: no margins or title of its own.
    virtual BOOL AllowsPrintEditing() { return FALSE; }

    // The page parameter: the second int32 of the page's record.
    long GetPageParameter();
    void SetPageParameter(long lParameter);
    CInfoTextCtrl* GetTextView() const { return m_pTextView; }
    CPimCoolTab* GetTitleBar() const { return m_pTitleBar; }
    int GetTitleCount() const { return (int)m_titles.GetSize(); }
    const InfoItem* GetTitle(int n) const { return n >= 0 && n < m_titles.GetSize() ? m_titles[n] : NULL; }
    int IsWebShown() const { return m_nWebShown; }
    int GetPageMode() const { return m_nPageMode; }
    void SetPageMode(int nMode) { m_nPageMode = nMode; }
    const CString& GetCurrentAddress() const { return m_strCurrentAddress; }
    const CString& GetDisplayName() const { return m_strDisplayName; }
    int IsListMode() const { return m_nListMode; }
    CPimListCtrlBase* GetRecordList() const { return m_pRecordList; }
    CWnd* GetFocusChild() const { return m_pFocusChild; }
    int GetAddressBar() const { return m_nAddressBar; }
    // Stores the address-bar flag (the web view, when there is one, shows
    // or hides its bar) and lays the page out again.
    void ShowAddressBar(int nShow);

    // The request of the page (view-host request builder): 0x0502 for the
    // security's titles, 0x0503 for the chosen title's text; null when the
    // page shows a web address or cannot ask.
    BYTE* MakeRequest(int& nLength, BYTE cIndex);
    virtual void ReloadData();
    // The page shows the new security: its titles are asked for (the page
    // parameter becomes 96 unless it is the browser or a content page).
    virtual int ChangeStock(StockEntry* pEntry, int nFlags, int nUnused, CPtrArray* pBlockList);
    // Shows an address in the page's web view (made on first use), with
    // its address bar when nAddressBar is 1; an empty address shows the
    // web view's page again. 1, or 0 when the web view cannot be made.
    int OpenInfoUrl(const CString& strAddress, int nAddressBar);
    // The web view (child 1001), or null before the first address.
    CKqHtmlManView* GetWebView() const { return m_pWebView; }
    // Makes the web view (hidden) when there is none; null when it cannot.
    CKqHtmlManView* MakeWebView();
    // The content the page shows and its web flag (the page's web-shown
    // flag): shown on the web, the whole of Setting\temp.htm (empty when
    // missing); else the text pane's text.
    void GetContentText(CString& strText, int& nWeb);
    // Text, HTML (1), text (0) or decided (-1); the content file path.
    CString ShowContent(const CString& strText, int nHtml, const CString& strTitle);
    // An index answer (0x0501/0x0502) of the kind: titles listed, the first
    // one asked for. 0.
    int OnIndexAnswer(int nKind, const CommEventRecord* pEvent);
    void FillTitleList(BOOL bRequest);
    // The record list: the titles (newest first) or the day groups (newest
    // day first) as rows "date time   title", with the source the rows'
    // texts are asked from (key format and three parts) and the security
    // they belong to. The list takes the focus.
    void ShowInfoList(LPCSTR lpszKeyFormat, const void* pChosen, const StockInfoRecord* pStock,
                      InfoItemGroupArray* pGroups, CArray<InfoItem*, InfoItem*>* pTitles, LPCSTR lpszTitle,
                      LPCSTR lpszPart2, LPCSTR lpszPart3, LPCSTR lpszPart4);
    // The text of a record-list row.
    static CString FormatListRow(long lDate, long lTime, const CString& strTitle);
    // WM_USER+10 from the record list: a double click (0x203) asks for the
    // row's text (0x0503). 0, or -1 when nothing was asked.
    afx_msg LRESULT OnRecordChosen(WPARAM wParam, LPARAM lParam);
    // In list mode: the focus goes from the record list to the content or back.
    void ToggleListFocus();
    void RequestSelectedTitle();
    // Removes the titles (and the text pane's text).
    void ClearTitleList();
    // Lets the text pane have the whole page (nHide non-zero) or the title
    // list (0); only in list-box mode or with 2. 1 when it acted.
    int ToggleTitleList(int nHide);
    // The provider menu's choice: a 1-based section of infopath.ini, or
    // 1024 for the settings dialog. The list is cleared and reloaded.
    void ChooseProvider(int nChoice);
    // The sections of infopath.ini as the provider menu lists them
    // ("1、name" ...), the current one's index in pnChecked.
    static void ListProviders(CStringArray& arrItems, int* pnChecked);
    // The page's int32 of its page file: web flag bits 0-7, mode bits 8-15.
    int GetStateWord() const { return (m_nWebShown & 0xFF) | ((m_nPageMode & 0xFF) << 8); }
    void SetStateWord(int nWord);
    virtual void SerializeContent(CArchive& ar);
    virtual CString GetPageTitle();
    virtual void LayoutPage(RECT rect, int nValue);
    virtual void SetStockInfo(const StockInfoRecord* pRecord);
    virtual int UpdateTabBar();
    virtual short SwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint, int nForceTrend);
    // A title-bar notification (item or its index, code): the title and
    // provider menus of the 4096 and 0x4000 tabs, a chosen title.
    int OnTitleBarNotify(WPARAM wItem, int nCode);
    // Fills the provider menu ("1、name" ..., a separator, "设置...").
    static BOOL BuildProviderMenu(CMenu& menu);
    virtual void GetContentRect(CRect& rect);
    virtual void OnInitialUpdate();
    virtual void OnDraw(CDC* pDC);
    // The page's answers when it is a tab of another view (a pane of the
    // advanced information page): those its own window would take.
    virtual int DispatchData(WPARAM wParam, LPARAM lParam);
    LRESULT TakeAnswer(WPARAM wParam, LPARAM lParam);

protected:
    CPimCoolTab* m_pTitleBar;
    CInfoTextCtrl* m_pTextView;
    CKqHtmlManView* m_pWebView;
    CString m_strPathKeyFormat;
    int m_nAddressBar;
    int m_nPageMode;
    CString m_strCurrentAddress;
    int m_nWebShown;
    int m_nLastTitle;
    CArray<InfoItem*, InfoItem*> m_titles;
    CString m_strDisplayName;
    CString m_strContentFile;
    int m_nListMode;
    CPimListCtrlBase* m_pRecordList;
    CWnd* m_pFocusChild;
    const void* m_pChosenRecord;
    CPtrArray m_listRecords;
    StockEntry* m_pListStock;
    CString m_strSourceParts[3];

    void MakeChildren();
    void FreeTitles();
    void Layout();
    StockEntry* PageStock();
    void SendRequest(BYTE* pPacket, int nLength, int nFlags);
    BYTE* MakeUserItemRequest(long lParameter, BYTE cIndex, int& nLength);
    void FreeListRecords();
    void AddListRow(long lDate, long lTime, const InfoItem& item);
    void SelectListRow(int nRow);
    void AddProviderTab();

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTitleBarChange(WPARAM wParam, LPARAM lParam);
    // "Compile Drag Data": an address (4105) is shown without the address
    // bar and the title list loses its selection; other codes go to the
    // page's own handling.
    afx_msg LRESULT OnCompileDragData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTitleBarClick(WPARAM wParam, LPARAM lParam);
    // A link chosen in the text pane goes on to the page's owner (the
    // information browser takes attachment links); 1 without one.
    afx_msg LRESULT OnClickUrl(WPARAM wParam, LPARAM lParam);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    DECLARE_MESSAGE_MAP()
};
