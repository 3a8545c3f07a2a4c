// CToolBarXP: the flat toolbar of the XP look. It paints every button
// itself (no texts) and drops control placeholders (separators that carry
// an id) from its layout while it docks vertically.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxext.h"
#include "controls/PageToolBar.h"

class CToolBarXP : public CPageToolBar
{
public:
    CToolBarXP();
    virtual ~CToolBarXP();

    BOOL LoadToolBar(UINT nIDResource);
    virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    BYTE m_nLayoutMode;   // 0 outside a layout, 1 vertical docking, 2 otherwise

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
