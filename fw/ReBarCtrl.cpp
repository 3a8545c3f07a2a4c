// CReBarCtrl: creation and the band records.
#include "fw/ReBarCtrl.h"
#include "fw/CommCtrlInit.h"
#include "fw/ToolTipCtrl.h"

// The class name recorded here is the one that runtime type checks on a CReBarCtrl use, with CWnd
// as its base.
IMPLEMENT_DYNAMIC(CReBarCtrl, CWnd)

CReBarCtrl::~CReBarCtrl()
{
    // Destroys the window while the object is still a CReBarCtrl. Virtual calls made during the
    // teardown reach this class and its bases, no longer a class derived from it.
    DestroyWindow();
}

BOOL CReBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The rebar window class must be registered before a window of it can be made, so a failed
    // initialisation ends here and no window is created.
    if (!AfxInitCommonControls(ICC_COOL_CLASSES))
        return FALSE;
    return CWnd::Create(REBARCLASSNAME, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CReBarCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect,
                          CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_COOL_CLASSES))
        return FALSE;
    return CWnd::CreateEx(dwExStyle, REBARCLASSNAME, NULL, dwStyle, rect, pParentWnd, nID);
}

// fMask is an input here as well: the control fills only the members it names. To read the
// caption, lpText and cch must already describe a buffer the caller owns.
BOOL CReBarCtrl::GetBandInfo(UINT uBand, REBARBANDINFO* prbbi) const
{
    prbbi->cbSize = sizeof(REBARBANDINFO);
    return (BOOL)::SendMessage(m_hWnd, RB_GETBANDINFO, uBand, (LPARAM)prbbi);
}

BOOL CReBarCtrl::SetBandInfo(UINT uBand, REBARBANDINFO* prbbi)
{
    prbbi->cbSize = sizeof(REBARBANDINFO);
    return (BOOL)::SendMessage(m_hWnd, RB_SETBANDINFO, uBand, (LPARAM)prbbi);
}

BOOL CReBarCtrl::GetBarInfo(REBARINFO* prbi) const
{
    // Overwrites the caller's cbSize, by which the control recognises the record's layout; fMask
    // remains the caller's job.
    prbi->cbSize = sizeof(REBARINFO);
    return (BOOL)::SendMessage(m_hWnd, RB_GETBARINFO, 0, (LPARAM)prbi);
}

BOOL CReBarCtrl::SetBarInfo(REBARINFO* prbi)
{
    prbi->cbSize = sizeof(REBARINFO);
    return (BOOL)::SendMessage(m_hWnd, RB_SETBARINFO, 0, (LPARAM)prbi);
}

CToolTipCtrl* CReBarCtrl::GetToolTips() const
{
    return (CToolTipCtrl*)CWnd::FromHandle((HWND)::SendMessage(m_hWnd, RB_GETTOOLTIPS, 0, 0));
}

void CReBarCtrl::SetToolTips(CToolTipCtrl* pTip)
{
    ::SendMessage(m_hWnd, RB_SETTOOLTIPS, (WPARAM)pTip->GetSafeHwnd(), 0);
}

CImageList* CReBarCtrl::GetImageList() const
{
    REBARINFO rbi;
    // Zeroing first leaves himl NULL and the other members defined before the control reads the
    // record.
    memset(&rbi, 0, sizeof(rbi));
    rbi.cbSize = sizeof(rbi);
    rbi.fMask = RBIM_IMAGELIST;
    if (!::SendMessage(m_hWnd, RB_GETBARINFO, 0, (LPARAM)&rbi))
        return NULL;
    return CImageList::FromHandle(rbi.himl);
}

BOOL CReBarCtrl::SetImageList(CImageList* pImageList)
{
    REBARINFO rbi;
    memset(&rbi, 0, sizeof(rbi));
    rbi.cbSize = sizeof(rbi);
    rbi.fMask = RBIM_IMAGELIST;
    rbi.himl = pImageList->GetSafeHandle();
    return (BOOL)::SendMessage(m_hWnd, RB_SETBARINFO, 0, (LPARAM)&rbi);
}

BOOL CReBarCtrl::GetColorScheme(COLORSCHEME* lpcs)
{
    lpcs->dwSize = sizeof(COLORSCHEME);
    return (BOOL)::SendMessage(m_hWnd, RB_GETCOLORSCHEME, 0, (LPARAM)lpcs);
}

void CReBarCtrl::SetColorScheme(const COLORSCHEME* lpcs)
{
    // The size field has to be set but the caller's scheme is const, so a local copy is stamped
    // and sent.
    COLORSCHEME cs = *lpcs;
    cs.dwSize = sizeof(COLORSCHEME);
    ::SendMessage(m_hWnd, RB_SETCOLORSCHEME, 0, (LPARAM)&cs);
}

BOOL CReBarCtrl::InsertBand(UINT uIndex, REBARBANDINFO* prbbi)
{
    prbbi->cbSize = sizeof(REBARBANDINFO);
    return (BOOL)::SendMessage(m_hWnd, RB_INSERTBAND, uIndex, (LPARAM)prbbi);
}
