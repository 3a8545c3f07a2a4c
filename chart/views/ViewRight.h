// CViewRight: the right-hand panel of a security page, the view that the
// page frame's right dock bar hosts. Its view host shows the right-hand
// panel page; its tab strip (CTabRight) switches between the panel's small
// figures and the side windows of the tabs 40030-40035, which the view
// keeps by tab command once the strip has made them.
#pragma once
#include "chart/pageview/ViewCutPage.h"
#include "chart/views/TabRight.h"

enum
{
    RIGHT_VIEW_PAGE_TYPE = 10,           // the right-hand panel page
    RIGHT_VIEW_FIRST_COMMAND = 40000,
    RIGHT_VIEW_LAST_COMMAND = 40040,
    RIGHT_VIEW_WEB_ONLY_OPTION = 0x2000000,   // view host option: the panel shows its web page only
    RIGHT_VIEW_TAB_STYLE = 0x56000000,        // WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN
    RIGHT_VIEW_OWN_CONTENT_OPTION = 2,        // view host option: opened as a unit's content
};

#pragma pack(push, 1)
class CViewRight : public CViewCutPage
{
    DECLARE_DYNCREATE(CViewRight)
public:
    CViewRight();
    virtual ~CViewRight();

    // --- side windows --------------------------------------------------------
    // Takes the window made for a tab command: 1; 0 when the command has
    // one already (the new window is destroyed and deleted).
    int RegisterTabWindow(UINT nCommand, CWnd* pWnd);
    CWnd* FindTabWindow(UINT nCommand) const;
    BOOL HasTabWindow(UINT nCommand) const { return FindTabWindow(nCommand) != NULL; }
    UINT GetTabCommand() const { return m_nTabCommand; }
    CTabRight* GetTabRight() const;

    // --- the page view's operations --------------------------------------------
    // Makes the tab strip once (a CTabRight child, id -1); 1 when it exists.
    virtual int ShowTabBar(DWORD dwFlags, CPimCoolTab* pBar = NULL);
    // After the base's content: the current tab command.
    virtual void SerializeContent(CArchive& ar);
    // Commands 40000-40040: remembered, their tab selected, a side window
    // made when missing, the small figure shown. 1.
    virtual int OnLinkedViewCommand(UINT nCommand);
    // The panel page's commands: side windows follow their small figures.
    virtual int OnPageCommand(int nCode, LPARAM lObject);
    // Shows the small figure of a command on the panel page (0 without one).
    int ShowSmallFigure(UINT nCommand);
    // A tab chosen in the strip (codes -2, -3, -5 and -6 do nothing).
    virtual int OnTabSelected(int nIndex, int nCode);
    // The panel page takes a security (not an index, not over a table). 0.
    virtual int ChangeStock(StockEntry* pEntry, int nFlags, int nUnused, CPtrArray* pBlockList);
    // The base's only with option 2 or 0x1000000; else 1 without opening.
    virtual int OpenPageInPane(int nPageType, StockEntry* pStock, int nFlag, CViewCutPage* pView);
    virtual void LayoutPage(RECT rect, int nValue);
    virtual int IsSidePanelView() { return 1; }
    virtual int ProcessKey(UINT nKey, UINT nRepeat, UINT nFlags);
    virtual int OnWizardChoice(int nKind, DragDataParam* pChoice);
    // The base switch; without a hint the strip then holds the tab of the
    // record's second value, which becomes the current command, and the
    // strip is put away (the view shows that one item).
    virtual short SwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint, int nForceTrend);
    // The record of what the panel shows: the bottom page's security, else
    // the linked view's record, else the current page's record, else the
    // view's own with the current security.
    virtual StockInfoRecord* GetCurrentStockInfo();
    // Command 40008 selects the cost tab and answers 40008; others -1.
    int QueryCommand(UINT nCommand);
    // The wheel over the current tab's side window turns into Up/Down keys
    // for it; 1 when the view took the wheel.
    int HandlePanelWheel(UINT nFlags, short zDelta, CPoint pt);
    // The security the panel shows, or null.
    StockEntry* GetShownStock();

    // The panel page for the current security, then the web-only option.
    virtual void OnInitialUpdate();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    // The panel sits in a dialog bar, which would take the arrow keys and
    // the characters for its own navigation: the view keeps them (Up and
    // Down move the price ladder's cursor).
    afx_msg UINT OnGetDlgCode();
    afx_msg LRESULT OnChangeActiveTab(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnRightViewCommand(UINT nID);
    // 29988-29990 of the broker pages' menu: to the pane's page.
    afx_msg void OnBrokerNameCommand(UINT nID);
    DECLARE_MESSAGE_MAP()

    CWnd* CurrentTabWindow() const;
    // Enter (the wizard's security), Escape (back), PageUp/PageDown (the
    // neighbour) for a view opened as content: 1 when the panel took a
    // security (never an index).
    int ProcessSecurityKey(UINT nKey, UINT nRepeat, UINT nFlags);
    // Selects the next (+1) or previous (-1) tab, wrapping, and tells the view.
    void StepTab(int nStep);
    // Tells the side table of a command the command and the security (null:
    // the panel's).
    void TellPanel(UINT nCommand, StockEntry* pStock);

    // The small web window (40007): HTML_WINDOW_CREATE makes it (control id
    // HTML_WINDOW_ID) on the page that [选项] 右边小图htm of FilterMenu.cfg
    // names (right.htm; a name without a folder lies in Setting),
    // HTML_WINDOW_HIDE hides it, HTML_WINDOW_DESTROY destroys it, anything
    // else (0, HTML_WINDOW_SHOW, the page's record of the switch) shows it.
    // 1 while the window exists.
    int WebWindowCommand(LPARAM lRequest);

public:
    CMapStringToPtr m_tabWindows;    // "%i" of a tab command -> side window, owned
    class CHtmlWnd* m_pWeb;          // the small web window, owned
    UINT m_nTabCommand;              // the current tab command
};
#pragma pack(pop)
