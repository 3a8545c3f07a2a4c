/*
 * Keeps a list of text buttons and places, draws, finds and runs them. Add appends a button with
 * an empty rectangle, and Layout fills the rectangles from the right edge leftwards in the order
 * of adding. Paint and HitTest only read those rectangles, so Layout has to run first and again
 * whenever the band changes size. Run takes the index that HitTest gave and acts on the button's
 * kind.
 */
#include "app/CaptionLinkButtons.h"
#include "pages/ExternalPrograms.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DockBarHost.h"
#include <shellapi.h>

CaptionLinkButtons::CaptionLinkButtons()
{
}

CaptionLinkButtons::~CaptionLinkButtons()
{
    RemoveAll();
}

void CaptionLinkButtons::Add(LPCSTR lpszText, int nKind, LPCSTR lpszTarget, int nCommand)
{
    CaptionLinkButton* pButton = new CaptionLinkButton;
    pButton->strText = lpszText;
    pButton->rect.SetRectEmpty();
    pButton->nKind = nKind;
    pButton->strTarget = lpszTarget;
    pButton->nCommand = nCommand;
    pButton->hFont = NULL;
    m_buttons.Add(pButton);
}

void CaptionLinkButtons::RemoveAll()
{
    // The array holds untyped pointers, so each is cast back for delete to run the button's
    // destructor and free its strings.
    for (INT_PTR i = 0; i < m_buttons.GetSize(); i++)
        delete (CaptionLinkButton*)m_buttons[i];
    m_buttons.RemoveAll();
}

const CaptionLinkButton* CaptionLinkButtons::GetAt(int i) const
{
    return i >= 0 && i < m_buttons.GetSize() ? (const CaptionLinkButton*)m_buttons[i] : NULL;
}

int CaptionLinkButtons::Layout(CDC* pDC, const CRect& rcBand)
{
    int nRight = rcBand.right;
    for (INT_PTR i = 0; i < m_buttons.GetSize(); i++)
    {
        CaptionLinkButton* pButton = (CaptionLinkButton*)m_buttons[i];
        HGDIOBJ hOld = pDC != NULL && pButton->hFont != NULL ? ::SelectObject(pDC->GetSafeHdc(), pButton->hFont)
                                                             : NULL;
        // Without a device context the width of "A" is taken as 8 pixels.
        SIZE size = {8, 0};
        if (pDC != NULL)
            ::GetTextExtentPoint32A(pDC->GetSafeHdc(), "A", 1, &size);
        if (hOld != NULL)
            ::SelectObject(pDC->GetSafeHdc(), hOld);
        // With "A" 8 pixels wide, "News" takes (4 + 1) * 8 = 40 pixels: in a band ending at 500 it
        // covers 460 to 500, and the next button ends at 457.
        const int nWidth = (pButton->strText.GetLength() + 1) * size.cx;
        pButton->rect.SetRect(nRight - nWidth, rcBand.top, nRight, rcBand.bottom);
        nRight -= nWidth + CAPTION_LINK_GAP;
    }
    // The loop leaves a gap after the last button too, so one is taken off: two 40-pixel buttons
    // give 500 - 414 - 3 = 83.
    return m_buttons.GetSize() > 0 ? rcBand.right - nRight - CAPTION_LINK_GAP : 0;
}

void CaptionLinkButtons::Paint(CDC* pDC) const
{
    if (pDC == NULL)
        return;
    const int nMode = pDC->SetBkMode(TRANSPARENT);
    for (INT_PTR i = 0; i < m_buttons.GetSize(); i++)
    {
        const CaptionLinkButton* pButton = (const CaptionLinkButton*)m_buttons[i];
        // Buttons that have not been laid out yet are skipped.
        if (pButton->rect.IsRectEmpty())
            continue;
        HGDIOBJ hOld = pButton->hFont != NULL ? ::SelectObject(pDC->GetSafeHdc(), pButton->hFont) : NULL;
        CRect rc = pButton->rect;
        ::DrawTextA(pDC->GetSafeHdc(), pButton->strText, pButton->strText.GetLength(), &rc,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (hOld != NULL)
            ::SelectObject(pDC->GetSafeHdc(), hOld);
    }
    pDC->SetBkMode(nMode);
}

int CaptionLinkButtons::HitTest(CPoint pt) const
{
    for (INT_PTR i = 0; i < m_buttons.GetSize(); i++)
    {
        const CaptionLinkButton* pButton = (const CaptionLinkButton*)m_buttons[i];
        // PtInRect leaves out the right and bottom edges, and an empty rectangle contains no
        // point, so HitTest cannot find a button before Layout.
        if (pButton->rect.PtInRect(pt))
            return (int)i;
    }
    return -1;
}

BOOL CaptionLinkButtons::Run(int nIndex, CFrameWnd* pMain) const
{
    const CaptionLinkButton* pButton = GetAt(nIndex);
    if (pButton == NULL)
        return FALSE;
    switch (pButton->nKind)
    {
    case CAPTION_LINK_TRADING_BAR:
    {
        // Cross-casts from the frame to its dock bar interface; a frame without one gives NULL and
        // nothing is toggled, yet the press counts as handled.
        DockBarHost* pHost = dynamic_cast<DockBarHost*>(pMain);
        if (pHost != NULL)
            ToggleDockBar(pHost->GetDockBarMap(), pMain, DOCKBAR_KIND_TRADING);
        return TRUE;
    }
    case CAPTION_LINK_SHELL:
        ::ShellExecuteA(pMain != NULL ? pMain->GetSafeHwnd() : NULL, "open", pButton->strTarget, NULL, NULL,
                        SW_SHOWNORMAL);
        return TRUE;
    case CAPTION_LINK_PROGRAM:
        RunExternalProgram(pButton->strTarget, "", "", "");
        return TRUE;
    case CAPTION_LINK_COMMAND:
        // The command is sent, not posted, so it has been carried out when Run returns.
        if (pMain != NULL && pMain->GetSafeHwnd() != NULL)
            pMain->SendMessage(WM_COMMAND, (WPARAM)pButton->nCommand, 0);
        return TRUE;
    default:
        ::WinExec(pButton->strTarget, SW_SHOWNORMAL);
        return TRUE;
    }
}
