/*
 * Keeps the last prompt and shows one of its two longer texts in a popup whose single text control
 * fills the client area. ShowTip stores the prompt even while no window exists, then hides or
 * shows the popup by the kind given. Showing never activates the window, and keys that reach it
 * are offered to the active page's view first.
 */
#include "app/DlgTipPopup.h"
#include "app/ActivePageKeys.h"
#include "app/DlgTipPopupRes.h"
#include "controls/DisplayColors.h"
#include "base/PublicData.h"

BEGIN_MESSAGE_MAP(CDlgTipPopup, CPimBaseDialog)
    ON_WM_SIZE()
    ON_WM_KEYDOWN()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDlgTipPopup::CDlgTipPopup(CWnd* pParent) : CPimBaseDialog(IDD_TIP_POPUP, pParent) {}

namespace {
// Compares the same five fields that ShowTip copies. A field added to one place must be added to
// the other, or changes to it would be missed.
bool SamePrompt(const TipPrompt& a, const TipPrompt& b)
{
    return a.strKey == b.strKey && a.strText == b.strText && a.strExtraText == b.strExtraText &&
           a.strPopupText == b.strPopupText && a.nValue == b.nValue;
}
} // namespace

// TRUE only when a prompt was given and equals the stored one. With NULL the stored prompt is kept
// and used, and the result is FALSE. A kind other than hide or the two show kinds only stores.
BOOL CDlgTipPopup::ShowTip(int nKind, const TipPrompt* pPrompt)
{
    BOOL bSame = FALSE;
    if (pPrompt != NULL)
    {
        bSame = SamePrompt(*pPrompt, m_prompt);
        if (!bSame)
        {
            m_prompt.strKey = pPrompt->strKey;
            m_prompt.strText = pPrompt->strText;
            m_prompt.strExtraText = pPrompt->strExtraText;
            m_prompt.strPopupText = pPrompt->strPopupText;
            m_prompt.nValue = pPrompt->nValue;
        }
    }
    if (m_hWnd == NULL)
        return bSame;
    const UINT nFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (nKind == TIP_POPUP_HIDE)
    {
        if (IsWindowVisible())
            SetWindowPos(NULL, 0, 0, 0, 0, nFlags | SWP_HIDEWINDOW);
        return bSame;
    }
    if (nKind == TIP_POPUP_SHOW_POPUP_TEXT || nKind == TIP_POPUP_SHOW_EXTRA_TEXT)
    {
        SetWindowPos(NULL, 0, 0, 0, 0, nFlags | SWP_SHOWWINDOW);
        SetDlgItemText(IDC_TIP_POPUP_TEXT,
                       nKind == TIP_POPUP_SHOW_POPUP_TEXT ? m_prompt.strPopupText : m_prompt.strExtraText);
    }
    return bSame;
}

void CDlgTipPopup::OnSize(UINT nType, int cx, int cy)
{
    CPimBaseDialog::OnSize(nType, cx, cy);
    CWnd* pText = GetDlgItem(IDC_TIP_POPUP_TEXT);
    // The text may not exist yet when the first size message arrives, and a minimised window
    // reports 0 by 0.
    if (pText != NULL && cx > 0 && cy > 0)
        pText->MoveWindow(0, 0, cx, cy);
}

void CDlgTipPopup::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!SendKeyToActivePageView(nChar, nRepCnt))
        CPimBaseDialog::OnKeyDown(nChar, nRepCnt, nFlags);
}

HBRUSH CDlgTipPopup::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC || pWnd == NULL || pWnd->GetDlgCtrlID() != IDC_TIP_POPUP_TEXT)
        return CPimBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    const COLORREF crText = DisplayColorMember(COLOR_MEMBER_BACKGROUND);
    // Each channel is inverted so the back contrasts with the text: (10, 20, 30) gives (245, 235,
    // 225).
    const COLORREF crBack = RGB(255 - GetRValue(crText), 255 - GetGValue(crText), 255 - GetBValue(crText));
    // The brush is remade on each call, so a changed display colour shows at the next repaint. The
    // old one must be deleted before the member can hold another.
    if (m_brush.m_hObject != NULL)
        m_brush.DeleteObject();
    m_brush.CreateSolidBrush(crBack);
    pDC->SetTextColor(crText);
    pDC->SetBkColor(crBack);
    return (HBRUSH)m_brush.m_hObject;
}
