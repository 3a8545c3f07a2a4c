// CUxDockOuterBar: the outermost dock bar (ring 0) of a frame side. It
// passes system changes on to the paint and command managers and runs the
// frame's delayed layout (timer 901).
#pragma once
#include "uilib/docking/UxDockBar.h"

class CUxDockOuterBar : public CUxDockBar
{
    DECLARE_DYNCREATE(CUxDockOuterBar)

public:
    CUxDockOuterBar();

    // Lays out the frame now when it can, else at the next tick of timer 901.
    void RequestRecalcHere();

    BYTE m_bRecalcRunning : 1, m_bRecalcPending : 1, m_bReserved : 6;

protected:
    virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
    bool TryRecalc();
};
