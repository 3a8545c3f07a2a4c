// CDockBar: the strip along one side of a frame (or the inside of a mini
// frame) that holds docked control bars in rows. m_arrBars lists the
// entries: it starts with NULL, a NULL ends each row, a bar's pointer is a
// docked bar, and a value below 0x10000 is a placeholder, the identifier
// of a bar that was docked here and now floats: the bar docks back there.
#pragma once
#include "fw/ControlBar.h"
#include "fw/PtrArray.h"

class CDockBar : public CControlBar
{
    DECLARE_DYNAMIC(CDockBar)
public:
    explicit CDockBar(BOOL bFloating = FALSE);
    virtual ~CDockBar();

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);

    BOOL m_bFloating;     // the dock bar of a mini frame
    CPtrArray m_arrBars;  // entries (see above)
    BOOL m_bLayoutQuery;  // the layout measures only (no window moves)
    CRect m_rectLayout;   // the rectangle the frame's layout offers

    virtual BOOL IsDockBar() const;
    int GetDockedCount() const;          // bars (no placeholders)
    virtual int GetDockedVisibleCount() const;

    // Docks pBar in the row that lpRect (screen) falls in, or in a new last
    // row; the bar's old dock bar keeps a placeholder when the bar floats.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = NULL);
    // As DockControlBar, but at the bar's placeholder when there is one.
    void ReDockControlBar(CControlBar* pBar, LPCRECT lpRect = NULL);
    // nAddPlaceHolder: 1 leave a placeholder, 0 also drop an old one, -1
    // leave placeholders alone. TRUE when a mini frame destroyed itself.
    BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0);
    void RemovePlaceHolder(CControlBar* pBar);

    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // How far a docked bar overlaps its neighbour along the horizontal
    // (bHorz) or vertical axis: the bars' border, two pixels.
    virtual int GetBarOverlap(CControlBar* pBar, BOOL bHorz) const;
    virtual void DoPaint(CDC* pDC);
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);
    virtual void GetBarInfo(CControlBarInfo* pInfo);
    virtual void SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd);

    // The bar at nPos; NULL for row ends and placeholders.
    CControlBar* GetDockedControlBar(int nPos) const;
    // Inserts pBar in the row of ptMid (client), after the bars left of
    // rect; returns its index.
    int Insert(CControlBar* pBar, CRect rect, CPoint ptMid);
    int FindBar(CControlBar* pBar, int nPosExclude = -1);
    void ShowAll(BOOL bShow);
    // Whether an entry is a placeholder (an identifier, not a pointer).
    static BOOL IsPlaceHolder(const void* p) { return p != NULL && ((UINT_PTR)p >> 16) == 0; }

protected:
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg void OnWindowPosChanging(LPWINDOWPOS lpWndPos);
    afx_msg void OnPaint();
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
