// The bitmap button with tool tip.
#include "controls/PimButton.h"
#include "controls/XpDrawHelpers.h"
#include "controls/ControlsRes.h"
#include "base/ControlGdiData.h"

#include <algorithm>

// Draws an owner-drawn push button from its own press and hover flags, with an optional image,
// caption and tool tip. The setters replace the image and its measured size; the mouse handlers
// update the flags, force an immediate repaint and pass the message on to the standard button
// procedure. DrawItem then reads those flags to pick the border, and DrawContent places image and
// text in what the border leaves. Mouse capture ties hovering together: it is taken on entry so
// that the move which leaves the button still arrives here.
IMPLEMENT_DYNAMIC(CPimButton, CButton)

BEGIN_MESSAGE_MAP(CPimButton, CButton)
    ON_WM_ERASEBKGND()
    ON_WM_CANCELMODE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace {
// AddTool and UpdateTipText must use the same id, or the update would not find the tool.
const UINT_PTR kToolId = 1;
}

// Font and colours are pointers into the shared GDI data, not copies. Colours are read at each
// paint, so a changed value shows at the next repaint, and whatever a caller substitutes must
// outlive the button.
CPimButton::CPimButton()
    : m_nBorderStyle(PIMBUTTON_BORDER_NORMAL), m_pFont(&GetControlGdiData()->m_fontNormal),
      m_bPressed(FALSE), m_bHover(FALSE), m_bCaptured(FALSE), m_bMouseInside(FALSE),
      m_cxImage(0), m_cyImage(0), m_hIcon(NULL), m_hBitmap(NULL), m_hIconHover(NULL),
      m_hBitmapHover(NULL), m_bOwnImages(FALSE), m_nGlyphIndex(-1), m_hCursor(NULL),
      m_ptPressedOffset(2, 2), m_pBkColor(&GetControlGdiData()->m_crBtnFace),
      m_pTextColor(&GetControlGdiData()->m_crBtnText)
{
}

CPimButton::~CPimButton()
{
    // A virtual call in a destructor runs this class's version, so a derived class that overrides
    // FreeResources must release its own things in its own destructor.
    FreeResources();
    if (m_toolTip.m_hWnd != NULL)
        m_toolTip.DestroyWindow();
    if (m_hWnd != NULL)
        DestroyWindow();
}

// ---------------------------------------------------------------------------
// Images, tool tip, font

void CPimButton::FreeResources()
{
    // Images that are not owned are merely forgotten; the caller still has to delete them.
    if (m_bOwnImages)
    {
        if (m_hBitmap != NULL)
            ::DeleteObject(m_hBitmap);
        if (m_hBitmapHover != NULL)
            ::DeleteObject(m_hBitmapHover);
        if (m_hIcon != NULL)
            ::DestroyIcon(m_hIcon);
        if (m_hIconHover != NULL)
            ::DestroyIcon(m_hIconHover);
    }
    // Clearing handles and ownership flag makes a repeated call harmless, which the resource form
    // of SetBitmaps relies on: it frees here and then again through the handle form.
    m_hIcon = NULL;
    m_hBitmap = NULL;
    m_hIconHover = NULL;
    m_hBitmapHover = NULL;
    m_bOwnImages = FALSE;
    m_nGlyphIndex = -1;
    m_cxImage = 0;
    m_cyImage = 0;
}

void CPimButton::SetBitmaps(UINT nBitmap, UINT nBitmapHover)
{
    FreeResources();
    HINSTANCE hInst = AfxGetResourceHandle();
    HBITMAP hBitmap = (HBITMAP)::LoadImage(hInst, MAKEINTRESOURCE(nBitmap), IMAGE_BITMAP, 0, 0, 0);
    if (hBitmap == NULL)
    {
        // The old images are already gone at this point, so the button is hidden instead of
        // showing empty. A later successful load does not show it again; the caller must.
        if (m_hWnd != NULL)
            ShowWindow(SW_HIDE);
        return;
    }
    HBITMAP hHover = NULL;
    if (nBitmapHover != 0)
        hHover = (HBITMAP)::LoadImage(hInst, MAKEINTRESOURCE(nBitmapHover), IMAGE_BITMAP, 0, 0, 0);
    SetBitmaps(hBitmap, TRUE, hHover);
}

void CPimButton::SetBitmaps(HBITMAP hBitmap, BOOL bOwn, HBITMAP hBitmapHover)
{
    // The old images go before the new ones are stored, so do not pass a handle the button already
    // owns. A null hBitmap just leaves the button without an image, and hBitmapHover is then not
    // taken over.
    FreeResources();
    if (hBitmap == NULL)
        return;
    m_hBitmap = hBitmap;
    m_hBitmapHover = hBitmapHover;
    m_bOwnImages = bOwn;
    BITMAP bm;
    if (::GetObject(hBitmap, sizeof(bm), &bm) != 0)
    {
        // Only the normal image is measured; the hover image is placed with the same size, so both
        // should match.
        m_cxImage = bm.bmWidth;
        m_cyImage = bm.bmHeight;
    }
    if (m_hWnd != NULL)
        Invalidate();
}

void CPimButton::SetIcon(HICON hIcon, BOOL bOwn, HICON hIconHover)
{
    FreeResources();
    if (hIcon == NULL)
        return;
    m_hIcon = hIcon;
    m_hIconHover = hIconHover;
    m_bOwnImages = bOwn;
    ICONINFO ii;
    if (::GetIconInfo(hIcon, &ii))
    {
        BITMAP bm;
        // A monochrome icon has no colour bitmap, and its mask holds two masks stacked vertically.
        // A 32x32 icon then gives a 32x64 mask, and 64 / 2 yields the real height of 32.
        HBITMAP hColor = ii.hbmColor != NULL ? ii.hbmColor : ii.hbmMask;
        if (::GetObject(hColor, sizeof(bm), &bm) != 0)
        {
            m_cxImage = bm.bmWidth;
            m_cyImage = ii.hbmColor != NULL ? bm.bmHeight : bm.bmHeight / 2;
        }
        // GetIconInfo creates new bitmaps for the caller, so both are deleted here whoever owns
        // the icon.
        if (ii.hbmColor != NULL)
            ::DeleteObject(ii.hbmColor);
        if (ii.hbmMask != NULL)
            ::DeleteObject(ii.hbmMask);
    }
    if (m_hWnd != NULL)
        Invalidate();
}

void CPimButton::SetTooltipText(LPCTSTR lpszText)
{
    // The text is not remembered, so a call made before the window exists has no effect.
    if (m_hWnd == NULL)
        return;
    if (lpszText != NULL)
    {
        if (m_toolTip.m_hWnd == NULL)
        {
            if (!m_toolTip.Create(this, TTS_ALWAYSTIP))
                return;
            CRect rc;
            // The tool's rectangle is the client area at this moment; give the button its size
            // before its first tip text.
            GetClientRect(&rc);
            m_toolTip.AddTool(this, lpszText, &rc, kToolId);
        }
        else
        {
            m_toolTip.UpdateTipText(lpszText, this, kToolId);
        }
    }
    if (m_toolTip.m_hWnd != NULL)
        m_toolTip.Activate(lpszText != NULL);
}

void CPimButton::SetFont(CFont* pFont, BOOL bRedraw)
{
    // Only the pointer is kept, so the font must live as long as the button uses it. With null,
    // DrawContent leaves the font already selected in the device context.
    m_pFont = pFont;
    if (m_hWnd != NULL)
        SendMessage(WM_SETFONT, (WPARAM)(pFont != NULL ? pFont->m_hObject : NULL), bRedraw);
}

void CPimButton::SetHandCursor()
{
    static HCURSOR s_hHand = NULL;
    // The cursor is loaded once and shared by all buttons. If loading fails, the next call tries
    // again, and OnSetCursor meanwhile falls back to the default cursor.
    if (s_hHand == NULL)
        s_hHand = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_HAND_CURSOR));
    m_hCursor = s_hHand;
}

CSize CPimButton::SizeToContent(BOOL bMeasureOnly)
{
    CString strCaption;
    if (m_hWnd != NULL)
        GetWindowText(strCaption);
    CSize sizeText(0, 0);
    HDC hDC = ::GetDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hDC, GetControlGdiData()->m_fontNormal.m_hObject);
    ::GetTextExtentPoint32(hDC, strCaption, strCaption.GetLength(), &sizeText);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(NULL, hDC);

    CSize size;
    // A 16x16 image with a 40x13 caption gives 16 + 40 + 10 + 10 = 76 wide and max(16, 13) + 10 =
    // 26 high; without the caption it is 26x26. Before the window exists the caption counts as
    // empty.
    size.cx = m_cxImage + sizeText.cx + 10;
    if (!strCaption.IsEmpty())
        size.cx += 10;
    size.cy = std::max((int)m_cyImage, (int)sizeText.cy) + 10;
    if (!bMeasureOnly && m_hWnd != NULL)
        SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    return size;
}

// ---------------------------------------------------------------------------
// Style and routing

void CPimButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // MFC calls this for created windows as well as for subclassed dialog controls. The owner-draw
    // style is what makes the parent's draw request reach DrawItem.
    ModifyStyle(BS_DEFPUSHBUTTON, BS_OWNERDRAW);
}

BOOL CPimButton::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style &= ~0x1UL;
    cs.style |= 0x0AUL;
    return CButton::PreCreateWindow(cs);
}

BOOL CPimButton::PreTranslateMessage(MSG* pMsg)
{
    // The tip does not watch the button by itself; it learns of mouse movement and clicks only
    // through this relay, so the messages must come through a loop that calls PreTranslateMessage.
    if (m_toolTip.m_hWnd != NULL &&
        (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONUP))
        m_toolTip.RelayEvent(pMsg);
    return CButton::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------------------
// Drawing

void CPimButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CRect rc(lpDIS->rcItem);
    const ControlGdiData* pGdi = GetControlGdiData();

    // The whole rectangle must be filled, since OnEraseBkgnd erases nothing.
    pDC->FillSolidRect(&rc, *m_pBkColor);
    if (lpDIS->itemState & ODS_FOCUS)
        DrawFocus(pDC, &rc);

    CRect rcContent(rc);
    if (m_nBorderStyle != PIMBUTTON_BORDER_NONE)
    {
        // The button's own flags cover the mouse, while ODS_SELECTED also covers a press the
        // system reports, such as the space bar.
        const BOOL bPushed = (m_bPressed && m_bHover) || (lpDIS->itemState & ODS_SELECTED);
        if (bPushed)
        {
            pDC->Draw3dRect(&rcContent, pGdi->m_cr3DDkShadow, pGdi->m_crBtnHighlight);
            rcContent.DeflateRect(1, 1);
            if (m_nBorderStyle != PIMBUTTON_BORDER_FLAT)
                pDC->Draw3dRect(&rcContent, pGdi->m_crBtnShadow, pGdi->m_cr3DLight);
            rcContent.DeflateRect(1, 1);
            // The content shifts on top of the two-pixel border: in an 80x24 button it moves from
            // (2,2)-(78,22) to (4,4)-(80,24).
            rcContent.OffsetRect(m_ptPressedOffset);
        }
        else if (m_nBorderStyle == PIMBUTTON_BORDER_FLAT && !m_bHover)
        {
            // No border is drawn, but its two pixels are still reserved so that the content does
            // not jump when hovering brings the border in.
            rcContent.DeflateRect(2, 2);
        }
        else
        {
            pDC->Draw3dRect(&rcContent, pGdi->m_crBtnHighlight, pGdi->m_cr3DDkShadow);
            rcContent.DeflateRect(1, 1);
            if (m_nBorderStyle == PIMBUTTON_BORDER_NORMAL || (m_nBorderStyle == PIMBUTTON_BORDER_SINGLE && m_bHover))
                pDC->Draw3dRect(&rcContent, pGdi->m_cr3DLight, pGdi->m_crBtnShadow);
            rcContent.DeflateRect(1, 1);
        }
    }
    DrawContent(pDC, &rcContent, lpDIS->itemState);
}

void CPimButton::DrawFocus(CDC* pDC, RECT* pRect)
{
    CRect rc(*pRect);
    const int nInset = m_nBorderStyle == PIMBUTTON_BORDER_FLAT ? 2 : 3;
    rc.DeflateRect(nInset, nInset);
    pDC->DrawFocusRect(&rc);
}

void CPimButton::DrawContent(CDC* pDC, RECT* pRect, UINT nItemState)
{
    CString strCaption;
    GetWindowText(strCaption);
    const BOOL bImage = m_nGlyphIndex != -1 || m_hIcon != NULL || m_hBitmap != NULL;

    CRect rcText(*pRect);
    CRect rcImage(0, 0, 0, 0);
    if (bImage)
    {
        if (!strCaption.IsEmpty())
        {
            // With the content starting at x = 2 and a 16-pixel image, the image gets 7 to 23 and
            // the text is centred in what remains from 23 on.
            rcText.left = pRect->left + m_cxImage + 5;
            rcImage.SetRect(pRect->left + 5, pRect->top, rcText.left, pRect->bottom);
        }
        else
        {
            rcImage = *pRect;
        }
    }

    const ControlGdiData* pGdi = GetControlGdiData();
    CFont* pOldFont = m_pFont != NULL ? pDC->SelectObject(m_pFont) : NULL;
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    if (!strCaption.IsEmpty())
    {
        if (nItemState & ODS_DISABLED)
        {
            // A highlight copy one pixel down and right, under the normal text, gives the disabled
            // caption its embossed look.
            CRect rcShadow(rcText);
            rcShadow.OffsetRect(1, 1);
            pDC->SetTextColor(pGdi->m_crBtnHighlight);
            pDC->DrawText(strCaption, &rcShadow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        pDC->SetTextColor(*m_pTextColor);
        pDC->DrawText(strCaption, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    pDC->SetBkMode(nOldMode);
    if (pOldFont != NULL)
        pDC->SelectObject(pOldFont);

    if (!bImage || m_nGlyphIndex != -1)
        return;
    // The image is centred, but one taller than its space starts at the top edge, so that only its
    // bottom is cut.
    CPoint pt(rcImage.left + (rcImage.Width() - m_cxImage) / 2, rcImage.top);
    if (m_cyImage <= rcImage.Height())
        pt.y = rcImage.top + (rcImage.Height() - m_cyImage) / 2;
    const UINT nFlags = (nItemState & ODS_DISABLED) ? DSS_DISABLED : DSS_NORMAL;
    const CSize size(m_cxImage, m_cyImage);
    if (m_hIcon != NULL)
        DrawStateIcon(pDC, pt, size, (m_bHover && m_hIconHover != NULL) ? m_hIconHover : m_hIcon, nFlags);
    else
        DrawStateBitmap(pDC, pt, size, (m_bHover && m_hBitmapHover != NULL) ? m_hBitmapHover : m_hBitmap, nFlags);
}

// ---------------------------------------------------------------------------
// Mouse

void CPimButton::Repaint()
{
    // UpdateWindow paints at once, so the new state is visible before the handlers go on to
    // Default, which may run a lengthy click handler.
    Invalidate();
    UpdateWindow();
}

void CPimButton::ReleaseMouse()
{
    if (m_bCaptured)
    {
        // The standard button procedure or another window may have changed the capture meanwhile,
        // so the flag is always cleared but the capture is released only if this window still
        // holds it.
        m_bCaptured = FALSE;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
}

BOOL CPimButton::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CPimButton::OnMouseMove(UINT nFlags, CPoint point)
{
    m_bMouseInside = FALSE;
    // A normal border looks the same with or without hovering, so plain moves are not tracked for
    // it; its hover image appears only during a press.
    if ((nFlags & MK_LBUTTON) || m_nBorderStyle != PIMBUTTON_BORDER_NORMAL)
    {
        const BOOL bHover = m_bHover;
        const BOOL bPressed = m_bPressed;
        CRect rc;
        GetClientRect(&rc);
        if (rc.PtInRect(point))
        {
            m_bMouseInside = TRUE;
            m_bHover = TRUE;
            if (nFlags & MK_LBUTTON)
                m_bPressed = TRUE;
            if (!m_bCaptured)
            {
                SetCapture();
                m_bCaptured = TRUE;
                Repaint();
            }
        }
        else
        {
            // Dragging out with the left button down lifts the button but keeps the hover flag,
            // and dragging back in presses it again. Without the button, leaving ends the hover.
            if (nFlags & MK_LBUTTON)
                m_bPressed = FALSE;
            else
                m_bHover = FALSE;
            // While a mouse button, Shift or Ctrl is held the capture stays; a later move outside
            // without them releases it.
            if (!(nFlags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL)))
                ReleaseMouse();
        }
        if (bHover != m_bHover || bPressed != m_bPressed)
            Repaint();
    }
    Default();
}

void CPimButton::OnLButtonDown(UINT, CPoint)
{
    m_bPressed = TRUE;
    m_bHover = TRUE;
    SetCapture();
    m_bCaptured = TRUE;
    Repaint();
    Default();
}

void CPimButton::OnLButtonUp(UINT, CPoint)
{
    m_bPressed = FALSE;
    m_bHover = FALSE;
    // The raised look is painted before Default, which can notify the parent of the click.
    // ReleaseMouse still uses the object afterwards, so a click handler must not delete the button
    // directly.
    Repaint();
    Default();
    ReleaseMouse();
}

void CPimButton::OnCancelMode()
{
    Default();
    // Clearing the capture flag matters here: OnMouseMove takes the capture only when the flag is
    // off, so a stale one would stop hover tracking.
    ReleaseMouse();
    Repaint();
}

BOOL CPimButton::OnSetCursor(CWnd*, UINT, UINT)
{
    if (m_hCursor != NULL)
    {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        CRect rc;
        GetClientRect(&rc);
        if (rc.PtInRect(pt))
        {
            ::SetCursor(m_hCursor);
            // TRUE ends the processing, so the default handling does not put the class cursor
            // back.
            return TRUE;
        }
    }
    return (BOOL)Default();
}
