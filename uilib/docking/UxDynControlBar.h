// CUxDynControlBar: a nested container. Two or more resizable bars dropped
// onto one half of each other share the place the target bar had: the
// container takes the target's entry in its dock bar, and the bars become
// rows or columns of the small dock bar inside it (CUxDockDynBar). It has
// no caption of its own, lists itself in no bars menu and goes away by
// itself when it holds one bar or none.
#pragma once
#include "uilib/docking/UxControlBar.h"

class CUxDockDynBar;

class CUxDynControlBar : public CUxControlBar
{
    DECLARE_DYNCREATE(CUxDynControlBar)

public:
    CUxDynControlBar();

    virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode);
    virtual BOOL QueryGripper(BOOL* pbCaptionAtTop, BOOL* pbTextOnCaption);
    virtual int GetMinWidth();
    virtual int GetMinHeight();
    virtual CSize GetMinFloatingSize();
    // TRUE only when the base answers TRUE and so does every bar inside.
    virtual BOOL QueryDockFlag(int nFlag);
    // The size below which the container must not be made.
    virtual CSize CalcMinimumSize();
    virtual CUxDockDynBar* CreateInnerDockBar();
    // The bars inside, through nested containers, that are visible.
    void CollectVisibleBars(CArray<CUxControlBar*, CUxControlBar*>& arr);

    CUxDockDynBar* m_pInnerDockBar;

protected:
    virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
};
