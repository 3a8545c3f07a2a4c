// CUxControlBarPim: the program's resizable docking bar. It leaves its
// child windows where the subclass puts them (the library's stretching of
// a single child does nothing here) and calls RecalcLayout after every size
// change.
#pragma once
#include "uilib/docking/UxControlBar.h"

class CUxControlBarPim : public CUxControlBar
{
    DECLARE_DYNCREATE(CUxControlBarPim)
public:
    CUxControlBarPim();
    virtual ~CUxControlBarPim();

    virtual void RepositionSingleChild(int cx = -1, int cy = -1, BOOL bRedraw = TRUE);
    // Subclasses place their child windows; nothing here.
    virtual void RecalcLayout();

protected:
    virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
