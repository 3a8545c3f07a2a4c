// The colour-picking push button.
#include "uilib/theme/UxColorButton.h"
#include "base/RegisteredMessages.h"
#include "fw/ColorDialog.h"
#include "fw/ControlBar.h"
#include "uilib/docking/UxToolControlBar.h"
#include "uilib/theme/UxColorPickerDlg.h"
#include "uilib/theme/UxDrawHelpers.h"
#include "uilib/theme/UxPopupColorMenuWnd.h"
#include "uilib/theme/UxPopupMenuSite.h"

// Opens a colour popup and keeps the colour chosen through it. A click either tracks the popup or,
// on the main part of a separated button, sends the current colour to the parent again without a
// popup. Colour messages reach the button through WindowProc, which passes an interim change on,
// stores a final one and starts a dialog for a custom one. The icon, the popup's initial colour
// and the dialog's starting colour are all read from m_clrSelected.
IMPLEMENT_DYNCREATE(CUxColorButton, CUxButton)

CUxColorButton::CUxColorButton()
    : m_bEnableBtnColorDefault(true), m_bEnableBtnColorCustom(true), m_bUseStdColorDlg(true),
      m_clrDefault((COLORREF)-1), m_clrSelected(0), m_lParamCookie(0)
{
}

CUxColorButton::~CUxColorButton() {}

void CUxColorButton::GenerateColorIcon(HICON* phIcon, bool* pbOwned)
{
    if (phIcon == NULL)
        return;
    *phIcon = MakeColorSquareIcon(m_clrSelected);
    // A null icon is reported as not owned, so a caller that tests the flag does not destroy a
    // handle that was never made.
    if (pbOwned != NULL)
        *pbOwned = *phIcon != NULL;
}

void CUxColorButton::OnClick(bool bSelectAny, bool bDropDownPart)
{
    if (!m_bSeparatedDropDown || bDropDownPart)
    {
        TrackButtonMenu(bSelectAny);
        return;
    }
    CWnd* pParent = GetParent();
    if (pParent != NULL)
        pParent->SendMessage(g_nMsgUxColorMenuNotifyColorChangedFinally, (WPARAM)m_clrSelected, m_lParamCookie);
}

// The result is true even when there is no window or the popup fails to open, so it does not tell
// a caller whether a menu is up.
bool CUxColorButton::TrackButtonMenu(bool bSelectAny)
{
    if (m_hWnd == NULL)
        return true;
    CWnd* pReceiver = NULL;
    DWORD dwFlags = (DWORD)m_nMenuTrackFlags;
    const DWORD dwAlign = MenuAlignment(&pReceiver);
    // The top bit of dwAlign marks an alignment to be used. Only the bits under UXTPM_ALIGN_MASK
    // are then replaced; the other track flags stay as set.
    if (dwAlign & 0x80000000u)
        dwFlags = (dwFlags & ~(DWORD)UXTPM_ALIGN_MASK) | (dwAlign & UXTPM_ALIGN_MASK);
    CWnd* pParent = GetParent();
    const bool bInBar = pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CControlBar));
    // On a control bar the parent frame, if there is one, takes the button's place as the popup's
    // root window and gets the focus.
    CWnd* pNotify = this;
    if (bInBar)
    {
        CFrameWnd* pFrame = GetParentFrame();
        if (pFrame != NULL)
            pNotify = pFrame;
    }
    CUxPopupColorMenuWnd* pPopup = new CUxPopupColorMenuWnd;
    pPopup->SetLeftAreaWidth(m_nMenuLeftAreaWidth);
    pPopup->m_lParamCookie = m_lParamCookie;
    pPopup->MakeRootMenu(pNotify->GetSafeHwnd());
    pPopup->m_nButtonFlags = (BYTE)((m_bEnableBtnColorDefault ? UXCLR_BTN_DEFAULT : 0)
        | (m_bEnableBtnColorCustom ? UXCLR_BTN_CUSTOM : 0));
    pPopup->m_clrDefault = m_clrDefault;
    pPopup->m_clrInitial = m_clrSelected;
    if (!m_sBtnTextColorDefault.IsEmpty())
        pPopup->m_sBtnTextColorDefault = m_sBtnTextColorDefault;
    if (!m_sBtnTextColorCustom.IsEmpty())
        pPopup->m_sBtnTextColorCustom = m_sBtnTextColorCustom;
    pNotify->SetFocus();
    if (bInBar)
        CUxToolControlBar::CancelAllTracking();
    CRect rc;
    GetWindowRect(&rc);
    dwFlags |= UXTPM_COMBINE_FLAT;
    if (bSelectAny)
        dwFlags |= UXTPM_SELECT_FIRST;
    // The popup gets this button as the cookie for PaintCombined. It is deleted here only when
    // tracking fails; after a success this method must not touch it again.
    if (!pPopup->TrackPopupMenu(dwFlags, rc.CenterPoint().x, rc.CenterPoint().y, &rc, (LPARAM)this, PaintCombined,
            NULL, false))
        delete pPopup;
    else if (bInBar)
        g_bMenuTracking = true;
    return true;
}

void CUxColorButton::RenderButton(CDC& dc, bool bTransparent)
{
    HICON hIcon = NULL;
    bool bOwned = false;
    GenerateColorIcon(&hIcon, &bOwned);
    CString strText;
    GetWindowText(strText);
    const bool bTracking = IsMenuTracking();
    // No focus mark while the menu is up or when the button has no text.
    const bool bFocused = ::GetFocus() == m_hWnd && !bTracking && !strText.IsEmpty();
    FillPaintData(dc, bTransparent, hIcon, bFocused, m_bDrawBorder && !bTracking);
    if (bOwned && hIcon != NULL)
        ::DestroyIcon(hIcon);
}

void CUxColorButton::OnCustomColor(LPARAM lParam)
{
    // The handle is copied because the modal dialog runs its own message loop, in which the window
    // can be destroyed. The IsWindow test below can then run without reading a member.
    HWND hWnd = m_hWnd;
    COLORREF clrChosen = m_clrSelected;
    if (m_bUseStdColorDlg)
    {
        CColorDialog dlg(m_clrSelected, CC_FULLOPEN, this);
        if (dlg.DoModal() != IDOK)
            return;
        clrChosen = dlg.GetColor();
    }
    else
    {
        CUxColorPickerDlg dlg(m_clrSelected, m_clrSelected, this);
        if (dlg.DoModal() != IDOK)
            return;
        clrChosen = dlg.GetSelectedColor();
    }
    if (!::IsWindow(hWnd))
        return;
    // Stored before the parent is told, so a parent that reads the colour back in its handler gets
    // the new one.
    m_clrSelected = clrChosen;
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(g_nMsgUxColorMenuNotifyColorChangedFinally, (WPARAM)m_clrSelected, lParam);
    Repaint();
}

LRESULT CUxColorButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The test against 0 keeps a message id that was never registered from matching WM_NULL, which
    // is 0. An interim change leaves m_clrSelected as it was.
    if (message != 0 && message == g_nMsgUxColorMenuNotifyColorChanged)
    {
        CWnd* pParent = GetParent();
        return pParent != NULL ? pParent->SendMessage(message, wParam, lParam) : 0;
    }
    if (message != 0 && message == g_nMsgUxColorMenuNotifyColorChangedFinally)
    {
        // (COLORREF)-1 is no RGB value, so black is stored for it. The parent still gets the
        // original wParam and can tell the two apart.
        m_clrSelected = (COLORREF)wParam == (COLORREF)-1 ? RGB(0, 0, 0) : (COLORREF)wParam;
        Repaint();
        CWnd* pParent = GetParent();
        return pParent != NULL ? pParent->SendMessage(message, wParam, lParam) : 0;
    }
    if (message != 0 && message == g_nMsgUxColorMenuNotifyCustColor)
    {
        OnCustomColor(lParam);
        return 0;
    }
    return CUxButton::WindowProc(message, wParam, lParam);
}
