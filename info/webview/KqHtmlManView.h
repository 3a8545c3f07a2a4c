// CKqHtmlManView: the page view that browses web pages: tabs of browser
// views (CKqIEView) under an address bar (CAddressBar of template 30878:
// "地址：", "转到" and the address box right of it). It opens addresses in the current or a new tab,
// keeps an association (a name and an address template with "%s" where the
// current security's code goes), runs back, forward, stop and refresh, and
// answers "HTML_MSG_CLICKURL" from its tabs: the tab's own message number
// closes the tab, an address with "KQINFOKQURL" fetches a text into
// Setting\OutTxt\ and shows it.
#pragma once
#include "controls/AddressBar.h"
#include "chart/pageview/KqTabManagerView.h"

class CKqIEView;

enum
{
    HTMLMAN_ADDRESS_BAR = 30878,
    HTMLMAN_ADDRESS_BOX = ADDRESS_COMBO_ID,
    HTMLMAN_GO_BUTTON = 10070,
    HTMLMAN_ADDRESS_BAR_HEIGHT = 30,
    HTMLMAN_CMD_FAVORITES_MENU = 33161,
    HTMLMAN_CMD_ADD_FAVORITE = 33162,
    HTMLMAN_CMD_GO = 33165,
    HTMLMAN_CMD_CONTEXT_MENU = 33166,
    HTMLMAN_CMD_FAVORITES_DIALOG = 4096,
    HTMLMAN_NEW_TAB_IMAGE = 1,
    HTMLMAN_VIEW_MENU = 10114,          // "返回\tEsc", "标签顶部显示", "关闭当前页面"
    HTMLMAN_MENU_EDIT_LINKS = 100,      // "设置关联字串..."
    HTMLMAN_MENU_BACK = 30009,          // "返回\tEsc"
    HTMLMAN_LAYOUT_TAB_MENU = 0x20000,  // layout flag: the view's menu is the tab menu
    HTMLMAN_SPLIT_PAGE = 26043,         // page type of the analysis units' page
};

#define HTMLMAN_EDIT_LINKS_TEXT "设置关联字串..."


#define HTMLMAN_WAIT_CAPTION "请稍候……"
#define HTMLMAN_OUT_TEXT_FOLDER "OutTxt\\"

class CKqHtmlManView : public CKqTabManagerView
{
    DECLARE_DYNCREATE(CKqHtmlManView)
public:
    CKqHtmlManView();
    virtual ~CKqHtmlManView();

    virtual CKqIEView* CreateBrowserView();
    CKqIEView* GetActiveBrowser() const;
    void OpenURLInActiveTab(LPCSTR lpszURL);
    // An empty address opens the shown page again (nothing happens), or
    // the home page when none is shown; the shown address does nothing.
    void OpenURL(LPCSTR lpszURL, DWORD dwFlags = 0, LPCSTR lpszTargetFrame = NULL, LPVOID lpPostData = NULL,
                 DWORD dwPostDataLen = 0, LPCSTR lpszHeaders = NULL);
    virtual int CloseActiveTab();
    void NavigateFromAddressBar();
    // Shows the address in the active tab (a new tab "请稍候……" when the
    // active one holds no browser).
    void NavigateTo(LPCSTR lpszURL) { OpenURLInActiveTab(lpszURL); }
    // The address the active tab shows; empty without a page.
    CString GetShownAddress() const;
    // The browser navigated: the address box shows the address (never the
    // default page) and the association template follows it.
    void SetAddressText(LPCSTR lpszURL);
    // The address box shows the text (an address being opened, or the one
    // a completed navigation reached).
    void ShowAddressInBox(const CString& strUrl);
    int UpdateLinkTemplate(LPCSTR lpszURL);
    // The record's first three text fields: address (256), association name
    // (128), association template (256).
    void SetInfoItem(const void* pRecord);
    const CString& GetLinkTemplate() const { return m_strLinkTemplate; }
    const CString& GetLinkName() const { return m_strLinkName; }
    void SetLinks(LPCSTR lpszName, LPCSTR lpszTemplate);
    void ShowAddressBar(BOOL bShow);
    CString GetPageTitle();
    CAddressBar& GetAddressBar() { return m_addressBar; }
    CString GetAddressText();
    void SetTipText(LPCSTR lpszText) { m_strTipText = lpszText; }
    // Adds the active page to the user's favourites; FALSE when nothing
    // was added.
    BOOL AddToFavorites();
    // The system's organise-favourites dialog on the user's Favorites
    // folder: the dialog's answer, 0 when the system has none.
    int OrganizeFavorites();
    // The Favorites folder of the user, with its last backslash; empty
    // when the registry names none.
    static CString GetFavoritesFolder();
    // The shell's browser settings; FALSE when the system has none.
    BOOL ShowBrowserSettings();
    // Command 4096: the program's one favourites and history window, made
    // on first use on the user's Favorites folder, shown.
    void ShowFavoritesDialog();
    // The association dialog on the view's association; on OK the view
    // takes the name and template (the template also goes to the address
    // box). The dialog's result.
    INT_PTR EditLinks();
    // The favourites menu ("新建") at the point; the chosen entry opens in
    // the active tab. FALSE when there is no Favorites folder.
    BOOL ShowFavoritesMenu(CPoint ptScreen);
    // The tab menu (back, forward, stop, refresh, copy, print, save as, text
    // size, "ActiveNewWnd", close) at the point, its choice run.
    void ShowTabMenu(CPoint ptScreen);
    // The view's own menu at the screen point (also command 33166): in a
    // split page or without a page frame "返回", the page entries and
    // "设置关联字串..." (the association dialog), in other page frames the
    // tab menu or "返回" alone. Nothing inside a prompt dialog.
    virtual void BuildContextMenu(UINT nKind, int x, int y);
    virtual void BuildStockMenu(DWORD dwFlags, int x, int y, void* pAnswer);

    virtual void SerializeContent(CArchive& ar);
    // Places the address bar and the active tab again.
    void Relayout() { PlaceChildren(); }

protected:
    CAddressBar m_addressBar;
    int m_bAddressBarShown;
    CString m_strLinkName;
    CString m_strLinkTemplate;
    CString m_strTipText;

    virtual void OnDraw(CDC* pDC);
    virtual void PlaceChildren();
    BOOL MakeAddressBar();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg LRESULT OnNewBrowserTab(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnClickUrl(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDocumentDone(WPARAM wParam, LPARAM lParam);
    afx_msg void OnBrowseCommand(UINT nID);
    afx_msg void OnUpdateBrowseCommand(CCmdUI* pCmdUI);
    afx_msg void OnGo();
    afx_msg void OnAddFavorite();
    afx_msg void OnFavoritesMenu();
    afx_msg void OnContextMenuCommand();
    afx_msg LRESULT OnTabRButtonUp(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
