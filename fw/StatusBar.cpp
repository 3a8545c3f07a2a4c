// CStatusBar.
#include "fw/StatusBar.h"
#include "fw/CmdUI.h"
#include "fw/ClientDC.h"
#include "fw/PaintDC.h"

// Runs a status bar control whose panes are kept twice: as AFX_STATUSPANE records in m_pData and
// as parts of the control. Setters change the record first and then push the text or the right
// edges to the control. Text that cannot be sent yet is marked SBPF_UPDATE and goes out on a later
// text update, at the latest when the bar paints. SetIndicators has to make the panes before any
// call that takes an index. Command updates reach the panes through a CCmdUI subclass that turns
// enable, check and text into pane styles and pane text.
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGING()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
    ON_MESSAGE(SB_SETMINHEIGHT, OnSetMinHeight)
END_MESSAGE_MAP()

namespace {

const UINT SBPF_UPDATE = 0x0001;   // the text is waiting for the control
const int CX_PANE_BORDER = 6;      // room around a pane's text

// Relies on OnUpdateCmdUI having set m_pOther to a CStatusBar and m_nIndex to a valid pane; the
// casts below are unchecked.
class CStatusCmdUI : public CCmdUI
{
public:
    virtual void Enable(BOOL bOn)
    {
        m_bEnableChanged = TRUE;
        CStatusBar* pStatusBar = (CStatusBar*)m_pOther;
        // Only the disabled bit is replaced, so borders and stretching survive. SetPaneStyle does
        // nothing when the result equals the old style, which keeps repeated updates from
        // redrawing.
        UINT nNewStyle = pStatusBar->GetPaneStyle((int)m_nIndex) & ~SBPS_DISABLED;
        if (!bOn)
            nNewStyle |= SBPS_DISABLED;
        pStatusBar->SetPaneStyle((int)m_nIndex, nNewStyle);
    }
    virtual void SetCheck(int nCheck)
    {
        CStatusBar* pStatusBar = (CStatusBar*)m_pOther;
        UINT nNewStyle = pStatusBar->GetPaneStyle((int)m_nIndex) & ~SBPS_POPOUT;
        if (nCheck != 0)
            nNewStyle |= SBPS_POPOUT;
        pStatusBar->SetPaneStyle((int)m_nIndex, nNewStyle);
    }
    virtual void SetText(LPCTSTR lpszText)
    {
        ((CStatusBar*)m_pOther)->SetPaneText((int)m_nIndex, lpszText);
    }
};

} // namespace

CStatusBar::CStatusBar()
    : m_nMinHeight(0)
{
    m_cyTopBorder = 2;
    m_cxLeftBorder = 0;
    m_cxRightBorder = 0;
    m_cyBottomBorder = 0;
}

CStatusBar::~CStatusBar()
{
    // The window goes before the panes because messages sent during its destruction can still
    // reach handlers that read m_pData.
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    FreePanes();
}

// Replaces all panes with blank ones; the old texts and widths are lost. A failed allocation
// throws instead of returning FALSE, and leaves the bar with no panes. A count of 0 leaves m_pData
// NULL.
BOOL CStatusBar::AllocPanes(int nCount)
{
    FreePanes();
    if (nCount > 0)
        m_pData = new AFX_STATUSPANE[nCount];
    for (int i = 0; i < nCount; i++)
    {
        AFX_STATUSPANE* p = (AFX_STATUSPANE*)m_pData + i;
        p->nID = 0;
        p->nStyle = 0;
        p->nFlags = 0;
        p->cxText = 0;
    }
    m_nCount = nCount;
    return TRUE;
}

void CStatusBar::FreePanes()
{
    // The cast gives delete[] the element type, so that each pane's string is destroyed too.
    delete[] (AFX_STATUSPANE*)m_pData;
    m_pData = NULL;
    m_nCount = 0;
}

// The pane methods get their record here, so a bad index throws before anything is read or
// changed.
AFX_STATUSPANE* CStatusBar::_GetPanePtr(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount)
        AfxThrowInvalidArgException();
    return (AFX_STATUSPANE*)m_pData + nIndex;
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, nID);
}

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    // The CBRS_ bits are kept for the control bar code and stripped from the window style, where
    // the same bits would mean something else.
    m_dwStyle = dwStyle & CBRS_ALL;
    dwStyle &= ~CBRS_ALL;
    // These stop the control from placing and sizing itself against its parent, which would
    // compete with the bar layout.
    dwStyle |= CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    if (pParentWnd != NULL && (pParentWnd->GetStyle() & WS_THICKFRAME))
        dwStyle |= SBARS_SIZEGRIP;
    dwStyle |= dwCtrlStyle;

    INITCOMMONCONTROLSEX icc = { sizeof(icc), ICC_BAR_CLASSES };
    ::InitCommonControlsEx(&icc);
    CRect rect(0, 0, 0, 0);
    return CWnd::Create(STATUSCLASSNAME, NULL, dwStyle, rect, pParentWnd, nID);
}

// Old panes are dropped before any string is loaded, so a FALSE from a missing string does not
// bring them back. With a NULL array the panes are made but stay blank, to be filled with
// SetPaneInfo and SetPaneText.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    if (nIDCount < 0)
        return FALSE;
    if (!AllocPanes(nIDCount))
        return FALSE;

    BOOL bResult = TRUE;
    if (lpIDArray != NULL)
    {
        // Widths must be measured in the control's own font; with none set, the DC's default font
        // is used.
        HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
        CClientDC dcScreen(NULL);
        HGDIOBJ hOldFont = hFont != NULL ? ::SelectObject(dcScreen.m_hDC, hFont) : NULL;
        for (int i = 0; i < nIDCount; i++)
        {
            AFX_STATUSPANE* pSBP = _GetPanePtr(i);
            pSBP->nID = lpIDArray[i];
            pSBP->nFlags |= SBPF_UPDATE;
            if (pSBP->nID != 0)
            {
                if (!pSBP->strText.LoadString(pSBP->nID))
                {
                    TRACE("CStatusBar: no string for indicator 0x%04X.\n", pSBP->nID);
                    bResult = FALSE;
                    // Leaves the loop rather than the method, so the old font is still selected
                    // back and the panes done so far are laid out.
                    break;
                }
                SIZE size;
                ::GetTextExtentPoint32(dcScreen.m_hDC, pSBP->strText, pSBP->strText.GetLength(), &size);
                pSBP->cxText = size.cx;
            }
            else
            {
                // A quarter of the screen; the first one stretches.
                pSBP->cxText = ::GetSystemMetrics(SM_CXSCREEN) / 4;
                if (i == 0)
                    pSBP->nStyle |= SBPS_STRETCH | SBPS_NOBORDERS;
            }
        }
        if (hOldFont != NULL)
            ::SelectObject(dcScreen.m_hDC, hOldFont);
    }
    UpdateAllPanes(TRUE, TRUE);
    return bResult;
}

// Layout and text are separate: bUpdateRects recomputes the part edges, bUpdateText sends only the
// texts still marked SBPF_UPDATE.
void CStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText)
{
    if (m_hWnd == NULL)
        return;
    if (bUpdateRects && m_nCount > 0)
    {
        CRect rect;
        GetWindowRect(rect);
        rect.OffsetRect(-rect.left, -rect.top);
        CalcInsideRect(rect, TRUE);
        int rgBorders[3] = { 0, 0, 0 };
        DefWindowProc(SB_GETBORDERS, 0, (LPARAM)rgBorders);

        // What is left once all panes have their own width. The gap added here cancels the one
        // subtracted after the last pane. With width 400, borders 0, 2, 2 and text widths 100, 40
        // and 40, it is 402 - 108 - 48 - 48 = 198.
        int cxExtra = rect.Width() + rgBorders[2];
        int nStretchyCount = 0;
        for (int i = 0; i < m_nCount; i++)
        {
            AFX_STATUSPANE* pSBP = _GetPanePtr(i);
            if (pSBP->nStyle & SBPS_STRETCH)
                ++nStretchyCount;
            cxExtra -= pSBP->cxText + CX_PANE_BORDER + rgBorders[2];
        }

        // SB_SETPARTS takes right edges, not widths. In the example above, with the first pane
        // stretching, they are 304, 352 and 400, so the last pane ends at the bar's edge.
        int* rgRights = new int[m_nCount];
        int right = rgBorders[0];
        for (int i = 0; i < m_nCount; i++)
        {
            AFX_STATUSPANE* pSBP = _GetPanePtr(i);
            right += pSBP->cxText + CX_PANE_BORDER;
            if ((pSBP->nStyle & SBPS_STRETCH) && cxExtra > 0 && nStretchyCount > 0)
            {
                // Dividing by the stretching panes still to come hands out the remainder as well:
                // 11 pixels over two panes give 5, then 6. When the panes are already too wide
                // nothing is added or taken away.
                int cxAddExtra = cxExtra / nStretchyCount;
                right += cxAddExtra;
                --nStretchyCount;
                cxExtra -= cxAddExtra;
            }
            rgRights[i] = right;
            right += rgBorders[2];
        }
        DefWindowProc(SB_SETPARTS, m_nCount, (LPARAM)rgRights);
        delete[] rgRights;
    }
    if (bUpdateText)
    {
        for (int i = 0; i < m_nCount; i++)
        {
            AFX_STATUSPANE* pSBP = _GetPanePtr(i);
            if (pSBP->nFlags & SBPF_UPDATE)
                SetPaneText(i, pSBP->strText);
        }
    }
}

// Returns the first pane with the id, or -1. The text handlers below look for id 0, the message
// pane.
int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < m_nCount; i++)
    {
        if (_GetPanePtr(i)->nID == nIDFind)
            return i;
    }
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return _GetPanePtr(nIndex)->nID;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    // Called only for its index check, which throws.
    _GetPanePtr(nIndex);
    CStatusBar* pBar = (CStatusBar*)this;
    if (!pBar->DefWindowProc(SB_GETRECT, nIndex, (LPARAM)lpRect))
        ::SetRectEmpty(lpRect);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return _GetPanePtr(nIndex)->nStyle;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    AFX_STATUSPANE* pSBP = _GetPanePtr(nIndex);
    if (pSBP->nStyle != nStyle)
    {
        // A change of stretching moves the panes.
        if ((pSBP->nStyle ^ nStyle) & SBPS_STRETCH)
        {
            // The style must be stored before the layout, which reads it to find the stretching
            // panes.
            pSBP->nStyle = nStyle;
            UpdateAllPanes(TRUE, FALSE);
        }
        pSBP->nStyle = nStyle;
        // The text itself is unchanged, so without this mark SetPaneText would return early and
        // the control would not get the new style.
        pSBP->nFlags |= SBPF_UPDATE;
        SetPaneText(nIndex, pSBP->strText);
    }
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    AFX_STATUSPANE* pSBP = _GetPanePtr(nIndex);
    nID = pSBP->nID;
    nStyle = pSBP->nStyle;
    cxWidth = pSBP->cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    AFX_STATUSPANE* pSBP = _GetPanePtr(nIndex);
    BOOL bChanged = FALSE;
    pSBP->nID = nID;
    if (pSBP->nStyle != nStyle)
    {
        // A stretch or width change is only noted here, so that both together cost a single layout
        // at the end.
        if ((pSBP->nStyle ^ nStyle) & SBPS_STRETCH)
            bChanged = TRUE;
        else
        {
            pSBP->nStyle = nStyle;
            pSBP->nFlags |= SBPF_UPDATE;
            SetPaneText(nIndex, pSBP->strText);
        }
        pSBP->nStyle = nStyle;
    }
    if (cxWidth != pSBP->cxText)
    {
        pSBP->cxText = cxWidth;
        bChanged = TRUE;
    }
    if (bChanged)
        UpdateAllPanes(TRUE, FALSE);
}

void CStatusBar::GetPaneText(int nIndex, CString& s) const
{
    s = _GetPanePtr(nIndex)->strText;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return _GetPanePtr(nIndex)->strText;
}

// A pane marked SBPF_UPDATE is sent even when its text is the same. NULL counts as an empty text.
BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    AFX_STATUSPANE* pSBP = _GetPanePtr(nIndex);
    if (!(pSBP->nFlags & SBPF_UPDATE) &&
        ((lpszNewText == NULL && pSBP->strText.IsEmpty()) ||
         (lpszNewText != NULL && pSBP->strText.Compare(lpszNewText) == 0)))
        return TRUE;   // nothing changes

    if (lpszNewText != NULL)
        pSBP->strText = lpszNewText;
    else
        pSBP->strText.Empty();

    // The text is stored now and sent later by UpdateAllPanes, for example from OnPaint.
    if (!bUpdate || m_hWnd == NULL)
    {
        pSBP->nFlags |= SBPF_UPDATE;
        return TRUE;
    }
    // The WORD cast below keeps only the low style bits, the control's drawing flags, which share
    // the parameter with the part index.
    pSBP->nFlags &= ~SBPF_UPDATE;
    // A disabled pane shows nothing.
    DefWindowProc(SB_SETTEXT, ((WORD)pSBP->nStyle) | nIndex,
                  (pSBP->nStyle & SBPS_DISABLED) ? (LPARAM)"" : (LPARAM)(LPCTSTR)pSBP->strText);
    return TRUE;
}

// Only the height is measured; the width is a fixed large value.
CSize CStatusBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    TEXTMETRIC tm;
    memset(&tm, 0, sizeof(tm));
    {
        CClientDC dc(NULL);
        HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
        HGDIOBJ hOldFont = hFont != NULL ? ::SelectObject(dc.m_hDC, hFont) : NULL;
        ::GetTextMetrics(dc.m_hDC, &tm);
        if (hOldFont != NULL)
            ::SelectObject(dc.m_hDC, hOldFont);
    }
    CRect rect(0, 0, 0, 0);
    CalcInsideRect(rect, bHorz);
    int rgBorders[3] = { 0, 0, 0 };
    DefWindowProc(SB_GETBORDERS, 0, (LPARAM)rgBorders);

    CSize size;
    size.cx = 32767;
    // The empty rect has been inset, so its height is negative and subtracting it adds the bar's
    // borders. With height 16, leading 3, vertical border 2, system border 1 and rect height -2:
    // 16 - 3 - 1 + 4 + 2 + 2 = 20.
    size.cy = tm.tmHeight - tm.tmInternalLeading - 1 + rgBorders[1] * 2 +
              ::GetSystemMetrics(SM_CYBORDER) * 2 - rect.Height();
    if (size.cy < m_nMinHeight)
        size.cy = m_nMinHeight;
    return size;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)m_nCount;
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++)
    {
        state.m_nID = _GetPanePtr((int)state.m_nIndex)->nID;
        // The bar's own handlers come first; pTarget is asked only if none of them took the
        // update.
        if (CWnd::OnCmdMsg(state.m_nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL))
            continue;
        // Panes without a handler stay as they are.
        state.DoUpdate(pTarget, FALSE);
    }
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

void CStatusBar::DrawItem(LPDRAWITEMSTRUCT)
{
    // Owner-drawn panes: derived bars draw them.
}

void CStatusBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    CRect rect(0, 0, 0, 0);
    CControlBar::CalcInsideRect(rect, TRUE);
    // The control draws the top border itself.
    rect.top -= m_cyTopBorder;
    CalcNonClientBorders(lpncsp, rect);
}

void CStatusBar::OnNcPaint()
{
    EraseNonClient();
}

void CStatusBar::OnPaint()
{
    // Sends waiting texts first, so that the control's own painting in Default already shows them.
    UpdateAllPanes(FALSE, TRUE);
    Default();
}

void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    // Stretching panes depend on the bar's width, so the edges are computed again; the texts need
    // no resending.
    UpdateAllPanes(TRUE, FALSE);
}

void CStatusBar::OnWindowPosChanging(LPWINDOWPOS lpWndPos)
{
    CControlBar::OnWindowPosChanging(lpWndPos);
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    // The window text is the message pane's.
    int nIndex = CommandToIndex(0);
    if (nIndex < 0)
        return -1;
    return SetPaneText(nIndex, (LPCTSTR)lParam) ? 0 : -1;
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    int nMaxLen = (int)wParam;
    // The size counts the terminator, so a size of 10 returns at most 9 characters.
    if (nMaxLen == 0 || lParam == 0)
        return 0;
    LPTSTR lpszDest = (LPTSTR)lParam;
    int nLen = 0;
    int nIndex = CommandToIndex(0);
    if (nIndex >= 0)
    {
        AFX_STATUSPANE* pSBP = _GetPanePtr(nIndex);
        nLen = std::min(nMaxLen - 1, pSBP->strText.GetLength());
        memcpy(lpszDest, (LPCTSTR)pSBP->strText, nLen);
    }
    lpszDest[nLen] = '\0';
    return nLen;
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM)
{
    int nIndex = CommandToIndex(0);
    return nIndex >= 0 ? _GetPanePtr(nIndex)->strText.GetLength() : 0;
}

LRESULT CStatusBar::OnSetMinHeight(WPARAM wParam, LPARAM)
{
    LRESULT lResult = Default();
    // Kept as well as passed on, because CalcFixedLayout uses it as the lower limit of the height.
    m_nMinHeight = (int)wParam;
    return lResult;
}
