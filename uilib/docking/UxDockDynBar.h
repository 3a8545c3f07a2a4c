// CUxDockDynBar: the dock bar inside a nested container (CUxDynControlBar).
// Its identifier, the container's, says which way it runs: 59419 (top) puts
// the bars of a row side by side with rows stacking downward, 59420 (left)
// puts them one below the other with rows side by side. It leaves the
// frame's list of control bars at its first WM_SIZE: its container, not the
// frame, positions it. Its layout shares the container's whole client area
// among its rows and, in each row, among the row's bars.
#pragma once
#include "uilib/docking/UxDockBar.h"

class CUxDynControlBar;

class CUxDockDynBar : public CUxDockBar
{
    DECLARE_DYNCREATE(CUxDockDynBar)

public:
    CUxDockDynBar();

    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    virtual void LockLayout(BOOL bLock);
    virtual void RefreshNestedLayout();
    virtual void CollapseNestedContainers();
    // Appends every bar docked here (placeholders and row ends left out).
    void CollectDockedBars(CArray<CControlBar*, CControlBar*>& arr) const;
    // Rows run along x (identifier top or bottom).
    BOOL IsHorizontal() const;
    // The container that holds this dock bar (NULL before it is parented).
    CUxDynControlBar* GetContainer() const;

    // One row of visible bars (built for each layout).
    struct Row
    {
        CArray<CControlBar*, CControlBar*> bars;
        int nThickness = 0;
        int nMinThickness = 0;
        int nLength = 0;
        int nMinLength = 0;   // the sum of the bars' minimums along the row
        int nMinAcross = 0;   // the smallest minimum across the row among its bars
    };
    // The rows of visible bars; a bar that is not a library bar counts with
    // its window size.
    void BuildRows(CArray<Row*, Row*>& rows);
    static void FreeRows(CArray<Row*, Row*>& rows);

    BYTE m_bOffFrameList;

protected:
    virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
    // Shares the client area out and places the bars (deferred in hDwp).
    void DistributeSpace(CArray<Row*, Row*>& rows, CSize sizeClient, HDWP& hDwp);
};
