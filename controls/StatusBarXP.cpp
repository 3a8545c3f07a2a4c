// The status bar of the XP look.
#include "controls/StatusBarXP.h"
#include "controls/PenSelector.h"
#include "fw/ClientDC.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CStatusBarXP, CStatusBar)

BEGIN_MESSAGE_MAP(CStatusBarXP, CStatusBar)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CStatusBarXP::CStatusBarXP() {}

CStatusBarXP::~CStatusBarXP() {}

BOOL CStatusBarXP::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    if (!CStatusBar::SetIndicators(lpIDArray, nIDCount))
        return FALSE;
    for (int i = 0; i < nIDCount; ++i)
    {
        UINT nID, nStyle;
        int cx;
        GetPaneInfo(i, nID, nStyle, cx);
        SetPaneInfo(i, nID, nStyle | SBPS_NOBORDERS, cx);
    }
    return TRUE;
}

// The control draws the texts; each pane then gets a one-pixel frame.
void CStatusBarXP::OnPaint()
{
    CStatusBar::OnPaint();
    CClientDC dc(this);
    CPenSelector pen(dc.m_hDC, ::GetSysColor(COLOR_BTNSHADOW));
    dc.SelectStockObject(NULL_BRUSH);
    CRect rcClient;
    GetClientRect(&rcClient);
    const int nCount = GetCount();
    for (int i = 0; i < nCount; ++i)
    {
        // The control may report a pane taller than the bar it was given
        // (its own idea of its height): the frame stays inside the window.
        CRect rc;
        GetItemRect(i, &rc);
        if (rc.bottom <= rc.top || rc.bottom > rcClient.bottom)
            rc.bottom = rcClient.bottom;
        rc.top = std::max(rc.top, rcClient.top);
        rc.right = std::min(rc.right, rcClient.right);
        if (rc.right > rc.left && rc.bottom > rc.top)
            dc.Rectangle(rc);
    }
}
