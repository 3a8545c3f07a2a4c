// CKqTabManagerView: a page view that holds several child page views, one
// per tab of its own tab strip, and shows exactly one of them. It relays
// keys and the current security to them (the active one may see the
// security mapped through Setting\StockToStock.ini) and stores its layout
// flags and tab strip in the page file.
#pragma once
#include "chart/pageview/ViewCutPage.h"
#include "pages/PimCoolTab.h"

enum
{
    TABVIEW_BAR_TOP = 8,          // layout flag: the strip stands at the top
    TABVIEW_BAR_SHOWN = 16,       // layout flag: the strip is shown
    TABVIEW_MAP_STOCKS = 0x8000,  // layout flag: map the security for the active view
    TABVIEW_ITEM_FLAGS = 11,      // item flags of the tabs the container adds
    WM_TABVIEW_LAST_CLOSED = WM_USER + 20,
};

class CKqTabManagerView : public CViewCutPage, public CoolTabViewArchiver
{
    DECLARE_DYNCREATE(CKqTabManagerView)
public:
    CKqTabManagerView();
    virtual ~CKqTabManagerView();

    CPimCoolTab* GetTabBar() const { return m_pTabBar; }
    CView* GetActiveView() const { return m_pActiveView; }
    CViewCutPage* GetActiveTabView() const;
    int GetViewCount() const { return (int)m_views.GetSize(); }
    CWnd* GetViewAt(int n) const;
    int IndexOfView(CWnd* pView) const;
    int GetCurrentIndex() const { return m_nCurrent; }

    // Creates a hidden child view of the class (appended, no tab); null on failure.
    virtual CView* CreateView(CRuntimeClass* pClass);
    // A view and its tab (item flags 11); the page view or null.
    virtual CViewCutPage* CreateTabView(CRuntimeClass* pClass, LPCSTR lpszCaption);
    CViewCutPage* CreateTabView(CRuntimeClass* pClass, LPCSTR lpszCaption, BOOL bSelect, int nImage);
    // Adds a tab for the view: equal texts are numbered "%s:%i".
    virtual int AddTab(LPCSTR lpszText, CView* pView, int nImage, BOOL bSelect, DWORD dwItemFlags,
                       CPimCoolTab* pBar = NULL);
    int SelectTab(int n);
    int ShowViewWindow(CWnd* pView);
    int ActivateView(CWnd* pView);
    int RemoveView(int n);
    virtual int CloseActiveTab();
    // Flag 8 toggles the strip's side, 16 shows it with two tabs or more.
    virtual int LayoutTabBar(DWORD dwFlags);
    int SetViewTabText(LPCSTR lpszText, CWnd* pView);
    virtual int OnTabSelected(TCITEMA* pItem, int nIndex, int nCode);
    int AttachView(CViewCutPage* pView, LPCSTR lpszText);
    int MoveViewsTo(CKqTabManagerView* pTarget);
    void EnsureTabBar();

    // The security for the active view: through StockToStock.ini when the
    // layout flag 0x8000 is set (null when the file maps it to nothing).
    StockEntry* MapStockToStock(StockEntry* pEntry);
    // Drops the program-wide map so that the file is read again.
    static void ResetStockMap();

    virtual int ChangeStock(StockEntry* pEntry, int nFlags, int nUnused, CPtrArray* pBlockList);
    virtual void SerializeContent(CArchive& ar);
    virtual int ProcessKey(UINT nKey, UINT nRepeat, UINT nFlags);
    virtual void GetContentRect(CRect& rect);

    // CoolTabViewArchiver: the tab views' records inside the strip's record.
    virtual BOOL IsArchivedTabView(void* pData);
    virtual void SerializeTabView(CArchive& ar, void* pData);
    // A tab view just made from its page-file record, before it reads its
    // content: it takes the record's security record.
    virtual void PrepareArchivedView(CViewCutPage* pPage, const StockInfoRecord& record);

protected:
    virtual void OnDraw(CDC* pDC);
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnChangeActiveTab(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTabRButtonUp(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Places the strip and the active view; a container with more panes
    // places them itself.
    virtual void PlaceChildren();
    // Places the strip along its side and gives the rectangle left for the
    // views.
    void PlaceTabBar(CRect& rcContent);

public:
    CView* m_pNewView;
    CView* m_pActiveView;
    CPtrArray m_views;     // tab order
    int m_nCurrent;
    int m_bActivateNewest;
    CPimCoolTab* m_pTabBar;
};
