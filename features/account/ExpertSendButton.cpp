/*
 * Paints an owner-drawn button in a disabled, a pressed and a normal look, each made of a filled
 * and framed background, an optional edge and the centred caption. DrawItem picks the look from
 * the item state and tells DrawBackground which fill to use. While the button holds the mouse
 * capture, DrawItem paints nothing and only keeps the pushed state in step with the cursor. The
 * hover flag, edge flag and text colour come from the base class.
 */
#include "features/account/ExpertSendButton.h"

namespace {
const UINT kPushedState = 0x0004;
}

CExpertSendButton::CExpertSendButton() : m_crFrame(::GetSysColor(COLOR_BTNSHADOW))
{
}

BOOL CExpertSendButton::DrawBackground(HDC hDC, RECT rc, int nState)
{
    if (hDC == NULL)
        return FALSE;
    if (nState == 1)
        ::FillRect(hDC, &rc, ::GetSysColorBrush(COLOR_WINDOW));
    else if (nState == 2)
    {
        // With the mouse tracked, state 2 leaves the pixels as they are and only the frame is
        // drawn. DrawItem itself passes just 0 and 1.
        if (!m_bHover)
            ::FillRect(hDC, &rc, ::GetSysColorBrush(COLOR_INFOBK));
    }
    else
        ::FillRect(hDC, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
    HBRUSH hFrame = ::CreateSolidBrush(m_crFrame);
    ::FrameRect(hDC, &rc, hFrame);
    ::DeleteObject(hFrame);
    return TRUE;
}

void CExpertSendButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (m_bHover && ::GetCapture() == m_hWnd)
    {
        // held down: the pushed look follows the cursor, nothing else
        POINT pt;
        if (::GetCursorPos(&pt))
        {
            const BOOL bOver = ::WindowFromPoint(pt) == m_hWnd;
            // Sent only on a change, because BM_SETSTATE makes the button redraw and can so enter
            // DrawItem again.
            if (bOver != ((GetState() & kPushedState) != 0))
                SendMessage(BM_SETSTATE, bOver, 0);
        }
        return;
    }
    CString strCaption;
    GetWindowText(strCaption);
    HDC hDC = lpDIS->hDC;
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
    // WM_GETFONT gives NULL for a control that was never given a font, so the stock GUI font
    // stands in. Neither font is owned here, so none is deleted.
    HGDIOBJ hOldFont = ::SelectObject(hDC, hFont != NULL ? (HGDIOBJ)hFont : ::GetStockObject(DEFAULT_GUI_FONT));
    RECT rc = lpDIS->rcItem;
    const UINT nState = lpDIS->itemState;
    if (nState & ODS_DISABLED)
    {
        DrawBackground(hDC, rc, 0);
        if (m_bDrawEdges)
            ::DrawEdge(hDC, &rc, EDGE_RAISED, BF_RECT);
        // embossed: highlight one pixel down-right, grey text over it
        RECT rcShadow = rc;
        ::OffsetRect(&rcShadow, 1, 1);
        ::SetTextColor(hDC, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        ::DrawText(hDC, strCaption, strCaption.GetLength(), &rcShadow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::SetTextColor(hDC, ::GetSysColor(COLOR_GRAYTEXT));
    }
    else if (nState & ODS_SELECTED)
    {
        DrawBackground(hDC, rc, 0);
        if (m_bDrawEdges)
            ::DrawEdge(hDC, &rc, EDGE_SUNKEN, BF_RECT);
        ::SetTextColor(hDC, m_crText);
    }
    else
    {
        DrawBackground(hDC, rc, m_bHover ? 1 : 0);
        if (m_bDrawEdges)
        {
            // The default button gets an extra sunken ring; the rectangle then shrinks by one
            // pixel so that the raised edge fits inside it.
            if (nState & ODS_DEFAULT)
            {
                ::DrawEdge(hDC, &rc, EDGE_SUNKEN, BF_RECT);
                ::InflateRect(&rc, -1, -1);
            }
            ::DrawEdge(hDC, &rc, EDGE_RAISED, BF_RECT);
        }
        ::SetTextColor(hDC, m_crText);
    }
    ::DrawText(hDC, strCaption, strCaption.GetLength(), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(hDC, hOldFont);
    ::SetBkMode(hDC, nOldMode);
}
