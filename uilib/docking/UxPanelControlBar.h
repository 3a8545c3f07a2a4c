// CUxPanelControlBar: a docking bar that hosts one child window (a dialog,
// a control, any window made as its first child) instead of buttons. It
// sizes itself to the child and its margins in every docking state, keeps
// the child at the top left of its client area, passes the focus to it and
// paints only its own background.
#pragma once
#include "uilib/docking/UxToolControlBar.h"

class CUxPanelControlBar : public CUxToolControlBar
{
    DECLARE_DYNCREATE(CUxPanelControlBar)

public:
    // Docking kinds of GetDesiredSize.
    enum { KIND_FLOATING = 0, KIND_HORZ = 1, KIND_VERT = 2 };

    CUxPanelControlBar();
    virtual ~CUxPanelControlBar();

    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode);
    virtual int GetMinWidth();
    virtual int GetMinHeight();
    virtual CSize GetMinFloatingSize();
    virtual CSize GetMinSize() { return CUxToolControlBar::GetMinSize(); }
    virtual CSize GetMinSize(bool bHorz);
    virtual BOOL CanStretchAcrossRow() const { return FALSE; }
    virtual bool IsMultiRowLayout() const { return false; }
    virtual void RepositionSingleChild(int, int, BOOL) {}

    virtual void CalcPanelSize(CSize* pSize, int nKind);
    virtual void GetMargins(RECT* pRect) const { *pRect = m_rcMargins; }
    virtual void GetDesiredSize(CSize* pSize, int nKind);
    virtual void RepositionChild(bool bRepaint);
    virtual void GetChildSize(CSize* pSize);

    CRect m_rcMargins;

protected:
    virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
    CSize CalcPanelLayout(DWORD dwMode);
    void Paint();
};
