// CDialogBarBaseEx: the split information bar (dock-bar kind 4097) that a
// page frame keeps below its page: a CPimSplitViewInfo fills it. It shows
// the quote view's security while it is open and passes the page frame's
// answers on to its view.
#pragma once
#include "toolbars/DlgToolBarBase.h"

class CPimSplitViewInfo;
class StockEntry;

class CDialogBarBaseEx : public CDlgToolBarBase
{
    DECLARE_DYNCREATE(CDialogBarBaseEx)
public:
    CDialogBarBaseEx();
    virtual ~CDialogBarBaseEx();

    CPimSplitViewInfo* GetSplitView() const { return m_pSplitView; }
    // The split view changes to the security.
    void ShowStock(StockEntry* pStock, void* pContext);
    // Brings the tab of that id forward with the active page's security; 1
    // once the tab is found, else 0.
    int SelectTabById(int nId);
    // The split view's requests (nothing calls it); null and size 0
    // without a split view.
    virtual BYTE* BuildRequests(int nA, int nB, short* pnSize, int nC, int nD, int nE, int nF);

    virtual LRESULT OnSettingsChanged(WPARAM wParam, LPARAM lParam);
    virtual void OnBarDestroy();
    virtual void DrawContent(CDC* pDC, RECT rcClient);
    virtual HCURSOR GetEdgeRect(RECT* pRect, int nWidth, int nMode);
    virtual void RecalcLayout();
    virtual SIZE* GetDefaultSize(SIZE* pSize);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CPimSplitViewInfo* m_pSplitView;
};

// The maker of dock-bar kind 4097 (installed with the information pages).
CControlBar* MakeSplitInfoDockBar(CFrameWnd* pFrame, CWnd* pView, UINT nKind);
// Installs the maker and the quote view's way to the bar.
void InstallSplitInfoBar();
