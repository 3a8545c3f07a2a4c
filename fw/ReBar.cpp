// CReBar.
#include "fw/ReBar.h"
#include "fw/Bitmap.h"

// Runs a rebar control as a frame's control bar. AddBar fills in a band's looks, and _AddBar moves
// the child window in, measures it and inserts the band. The control decides how high its rows
// are; CalcFixedLayout turns that height plus the borders into the size the frame asks for.
// Inserting a band, showing or hiding one, or a height change makes the parent frame lay out
// again. Most rebar messages go through DefWindowProc straight to the control, past this class's
// message map.
IMPLEMENT_DYNAMIC(CReBar, CControlBar)

BEGIN_MESSAGE_MAP(CReBar, CControlBar)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_NOTIFY_REFLECT(RBN_HEIGHTCHANGE, OnHeightChange)
    ON_MESSAGE(RB_SHOWBAND, OnShowBand)
END_MESSAGE_MAP()

CReBar::CReBar()
{
    SetBorders();
}

CReBar::~CReBar()
{
    // Done here, while the object is still a CReBar, so that messages sent during destruction find
    // its handlers.
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

BOOL CReBar::Create(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    // The CBRS_ bits stay in m_dwStyle and are stripped from the window style, where the control
    // would read the same low bits as styles of its own.
    m_dwStyle = dwStyle & CBRS_ALL;
    if (nID == AFX_IDW_REBAR)
        m_dwStyle |= CBRS_HIDE_INPLACE;
    dwStyle &= ~CBRS_ALL;
    // These CCS_ styles stop the control from placing and sizing itself against its parent; the
    // frame's layout does that.
    dwStyle |= CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE | dwCtrlStyle;

    INITCOMMONCONTROLSEX icc = { sizeof(icc), ICC_COOL_CLASSES | ICC_BAR_CLASSES };
    ::InitCommonControlsEx(&icc);
    // An empty rectangle will do, since the first layout sets the real size.
    CRect rect(0, 0, 0, 0);
    if (!CWnd::Create(REBARCLASSNAME, NULL, dwStyle, rect, pParentWnd, nID))
        return FALSE;

    REBARINFO rbi;
    // With fMask left 0 no image list is set.
    memset(&rbi, 0, sizeof(rbi));
    rbi.cbSize = sizeof(rbi);
    DefWindowProc(RB_SETBARINFO, 0, (LPARAM)&rbi);
    return TRUE;
}

// pRBBI arrives with the style, text, colours or bitmap set by AddBar; the child and size fields
// are added here. Returns FALSE for a bar without a window.
BOOL CReBar::_AddBar(CWnd* pBar, REBARBANDINFO* pRBBI)
{
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return FALSE;
    pBar->SetParent(this);

    // A control bar is a horizontal strip inside the band.
    CSize size(0, 0);
    if (pBar->IsKindOf(RUNTIME_CLASS(CControlBar)))
    {
        CControlBar* pControlBar = (CControlBar*)pBar;
        pControlBar->m_pDockBar = NULL;
        DWORD dwStyle = pControlBar->GetBarStyle();
        // Borders and alignment are cleared before measuring, so that the size below is that of a
        // plain horizontal bar without edges.
        dwStyle &= ~(CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_FLOATING);
        dwStyle |= CBRS_ALIGN_TOP;
        pControlBar->SetBarStyle(dwStyle);
        // Not stretched, horizontal: the bar's natural size, which becomes the band's minimum.
        size = pControlBar->CalcFixedLayout(FALSE, TRUE);
    }
    else
    {
        CRect rect;
        pBar->GetWindowRect(&rect);
        size = rect.Size();
    }

    pRBBI->cbSize = sizeof(REBARBANDINFO);
    // Added with |= to keep the mask bits chosen by AddBar.
    pRBBI->fMask |= RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_ID | RBBIM_SIZE;
    pRBBI->hwndChild = pBar->m_hWnd;
    pRBBI->cxMinChild = size.cx;
    pRBBI->cyMinChild = size.cy;
    pRBBI->cx = size.cx;
    pRBBI->wID = (UINT)_AfxGetDlgCtrlID(pBar->m_hWnd);
    // Index -1 appends the band after the existing ones.
    BOOL bResult = (BOOL)DefWindowProc(RB_INSERTBAND, (WPARAM)-1, (LPARAM)pRBBI);

    CFrameWnd* pFrameWnd = GetParentFrame();
    if (pFrameWnd != NULL)
        pFrameWnd->RecalcLayout();
    return bResult;
}

BOOL CReBar::AddBar(CWnd* pBar, LPCTSTR pszText, CBitmap* pbmp, DWORD dwStyle)
{
    REBARBANDINFO rbBand;
    memset(&rbBand, 0, sizeof(rbBand));
    rbBand.fMask = RBBIM_STYLE;
    rbBand.fStyle = dwStyle;
    if (pszText != NULL)
    {
        rbBand.fMask |= RBBIM_TEXT;
        // The structure also serves for reading text back, so its field is not const; inserting
        // only reads it.
        rbBand.lpText = const_cast<LPTSTR>(pszText);
    }
    if (pbmp != NULL)
    {
        rbBand.fMask |= RBBIM_BACKGROUND;
        rbBand.hbmBack = (HBITMAP)pbmp->GetSafeHandle();
    }
    return _AddBar(pBar, &rbBand);
}

BOOL CReBar::AddBar(CWnd* pBar, COLORREF clrFore, COLORREF clrBack, LPCTSTR pszText, DWORD dwStyle)
{
    REBARBANDINFO rbBand;
    memset(&rbBand, 0, sizeof(rbBand));
    rbBand.fMask = RBBIM_STYLE | RBBIM_COLORS;
    rbBand.fStyle = dwStyle;
    rbBand.clrFore = clrFore;
    rbBand.clrBack = clrBack;
    if (pszText != NULL)
    {
        rbBand.fMask |= RBBIM_TEXT;
        rbBand.lpText = const_cast<LPTSTR>(pszText);
    }
    return _AddBar(pBar, &rbBand);
}

CSize CReBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // As high as the bands, stretched along the side.
    CRect rect(0, 0, 0, 0);
    // Shrinking an empty rectangle makes its height and width negative by the border sizes, so
    // subtracting them adds the borders. With 2 pixels above and below, the height is -4, and
    // bands 40 high give 44.
    CalcInsideRect(rect, bHorz);
    int nHeight = (int)DefWindowProc(RB_GETBARHEIGHT, 0, 0);
    CSize size;
    size.cx = bStretch && bHorz ? 32767 : 0;
    size.cy = nHeight - rect.Height();
    // On a vertical bar the control's height is its thickness, so the two sides change places.
    if (!bHorz)
    {
        size.cx = nHeight - rect.Width();
        size.cy = bStretch ? 32767 : 0;
    }
    return size;
}

CSize CReBar::CalcDynamicLayout(int, DWORD dwMode)
{
    return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
}

void CReBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

INT_PTR CReBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    return CControlBar::OnToolHitTest(point, pTI);
}

void CReBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    CRect rect(0, 0, 0, 0);
    // The same inset as in CalcFixedLayout, so the space added there for borders is what is taken
    // from the client area here.
    CalcInsideRect(rect, (m_dwStyle & CBRS_ORIENT_HORZ) != 0);
    CalcNonClientBorders(lpncsp, rect);
}

void CReBar::OnNcPaint()
{
    EraseNonClient();
}

void CReBar::OnPaint()
{
    // Handled here so that the control draws its bands itself and no base class handler for the
    // message is reached.
    Default();
}

BOOL CReBar::OnEraseBkgnd(CDC*)
{
    return (BOOL)Default();
}

void CReBar::OnHeightChange(NMHDR*, LRESULT* pResult)
{
    // The frame makes room for the new height.
    CFrameWnd* pFrameWnd = GetParentFrame();
    if (pFrameWnd != NULL)
        pFrameWnd->DelayRecalcLayout();
    *pResult = 0;
}

LRESULT CReBar::OnShowBand(WPARAM, LPARAM)
{
    // The control acts first, so the layout sees the new set of visible bands; if it fails,
    // nothing is laid out.
    LRESULT lResult = Default();
    if (lResult)
    {
        CFrameWnd* pFrameWnd = GetParentFrame();
        if (pFrameWnd != NULL)
            pFrameWnd->RecalcLayout();
    }
    return lResult;
}
