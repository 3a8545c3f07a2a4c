// CUxDockBar: the library's dock bar, one strip along a side of the frame
// holding docked bars in rows. The sides may hold several dock bars in
// rings (0 the outermost, a CUxDockOuterBar); inner rings are plain
// CUxDockBars, created for all four sides at once and removed when empty.
#pragma once
#include "fw/DockBar.h"

class CUxDockBar : public CDockBar
{
    DECLARE_DYNCREATE(CUxDockBar)

public:
    explicit CUxDockBar(int nRing = 0);
    virtual ~CUxDockBar();

    static const char* const CLASS_NAME;   // "Tavlo-DockBar"
    static bool RegisterDockBarClass();

    virtual void LockLayout(BOOL bLock) { m_bLocked = bLock ? 1 : 0; }
    virtual void RefreshNestedLayout();
    virtual void CollapseNestedContainers();

    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    virtual void DoPaint(CDC* pDC);
    virtual void DrawBorders(CDC* pDC, CRect& rect);
    virtual void DrawGripper(CDC*, const CRect&) {}
    virtual BOOL DestroyWindow();

    // Docks pBar here: at lpRect (screen) or in a new last row.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = NULL, BOOL bApplyRect = FALSE);
    // nPlaceHolder: 1 leave one, 0 also drop one elsewhere, -1 only here.
    BOOL DetachControlBar(CControlBar* pBar, int nPosExclude = -1, int nPlaceHolder = 0, BOOL bDelayRecalc = TRUE);
    void RequestDelayedRecalc();

    // Rings.
    static int CreateInnerRing(CFrameWnd* pFrame);
    static CUxDockBar* FindRingBar(CFrameWnd* pFrame, int nRing, UINT nSideID, BOOL bCreate);
    static void RemoveEmptyRings(CFrameWnd* pFrame);
    // Inserts ring nRing between ring nRing and the ring outside it (rings
    // from nRing inward move one further in); nothing when ring nRing is
    // empty on all four sides. The new ring's number, or -1.
    static int InsertRing(CFrameWnd* pFrame, int nRing);
    CUxDockBar* GetRingBar(int nRing);
    // This bar for its own side, else the bar of the same ring on nSideID.
    CUxDockBar* GetSideBar(UINT nSideID, BOOL bCreate);
    // Docks pBar alone in a new row just before or after pNeighbour's row.
    void DockBarInNewRow(CControlBar* pBar, CControlBar* pNeighbour, BOOL bBefore);
    // Docks pBar alone in a row of its own: first on the right or bottom
    // side when bInnerSide, else last.
    void DockBarAsRow(CControlBar* pBar, BOOL bInnerSide);
    int GetInnerRingNumber();
    bool IsEmptyOfBars() const;

    BYTE m_bLocked;
    int m_nRing;
    CUxDockBar* m_pRingOuter;
    CUxDockBar* m_pRingInner;
    CRect m_rcInnerEdge;
    BYTE m_bInRefresh;

protected:
    virtual void PreSubclassWindow() {}
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
    void ReleaseAllBars();
    // The space the rows may fill: the layout rectangle, else the parent's client area.
    CSize GetLayoutSpace();
    // The CalcDynamicLayout mode a docked bar is asked in.
    static DWORD LayoutModeOf(CControlBar* pBar);
    // Ends the deferred positioning of a layout and gives the dock bar's size.
    CSize FinishLayout(CSize sizeResult, AFX_SIZEPARENTPARAMS& layout, BOOL bStretch, BOOL bHorz);
    // Ends a row: the pen moves across by its thickness and back to 0.
    void EndRow(CSize& sizeResult, CPoint& pen, int& nThickness);
    // Removes an empty row left at nPos (two NULLs in a row).
    void RemoveEmptyRowAt(INT_PTR nPos);
    BOOL RemovePlaceHolderOf(UINT nID);
};

// Replaces the frame's four dock bars by the library's outermost dock bars.
BOOL UxFrameEnableDocking(CFrameWnd* pFrame, DWORD dwDockStyle, BOOL bUseLibraryFloatingFrame);
