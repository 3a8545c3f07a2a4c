// CUxDockOuterBar: the outermost dock bar (ring 0) of a frame side. It
// passes system changes on to the paint and command managers and runs the
// frame's delayed layout (timer 901). It lays out its rows of toolbars with
// rules of its own (UxDockOuterBarRows.cpp): bars keep the place where the
// user put them, a toolbar that no longer fits first makes its segment close
// up and shrink and only then wraps, squeezed toolbars win their lengths
// back by priority, and bars return toward their remembered places.
#pragma once
#include "uilib/docking/UxDockBar.h"
#include <vector>

// One visible docked bar of the row being laid out (rebuilt at every layout).
struct RowBarInfo
{
    CControlBar* pBar = NULL;
    bool bVisible = false;
    CSize sizeDesired;    // the length along the row is the whole row for a full-row bar
    CSize sizeMin;        // non-client size plus the bar's minimum
    CRect rcNew;          // this layout's place, dock-bar client coordinates
    CRect rcCurrent;      // the window's place before this layout
};
typedef std::vector<RowBarInfo> RowBarInfos;

class CUxDockOuterBar : public CUxDockBar
{
    DECLARE_DYNCREATE(CUxDockOuterBar)

public:
    CUxDockOuterBar();

    // Lays out the frame now when it can, else at the next tick of timer 901.
    void RequestRecalcHere();

    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // Moves a toolbar along its row by nShift pixels while it is dragged;
    // *pbChanged tells whether its preferred length changed.
    void MoveBarInRow(CControlBar* pBar, int nShift, BOOL* pbChanged);
    // Moves pBar into the row of the bars in arrOthers (in the caller's
    // order), nShift pixels along the row; FALSE when it does not fit.
    BOOL ReorderBarInRow(CControlBar* pBar, const CArray<CControlBar*, CControlBar*>& arrOthers, int nShift);
    // Gives pBar priority 1 in its row; the other numbered bars keep their order.
    void RenumberRow(CControlBar* pBar);

    BYTE m_bRecalcRunning : 1, m_bRecalcPending : 1, m_bReserved : 6;

protected:
    RowBarInfo MakeRowBarInfo(CControlBar* pBar, CSize sizeMax);
    // Lays out one row; pLayout NULL positions nothing (a query).
    void LayoutRow(RowBarInfos& row, CSize& sizeResult, CSize sizeMax, CPoint& pen, AFX_SIZEPARENTPARAMS* pLayout,
        int* pnRows, BOOL* pbTight);
    bool FitSegment(RowBarInfos& row, const std::vector<int>& rank, int s, int e, int nAvail, BOOL* pbTight);
    void EqualiseThickness(RowBarInfos& row, int s, int e);
    void ReturnTowardPlaces(RowBarInfos& row, const std::vector<int>& prio, int nAvail);
    bool FindRowOf(CControlBar* pBar, INT_PTR& nFirst, INT_PTR& nLast);
    virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
    bool TryRecalc();
};
