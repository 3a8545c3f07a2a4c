// The colour-picking toolbar button.
#include "uilib/docking/UxBarColorButton.h"
#include "uilib/docking/UxToolControlBar.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/docking/UxCommandItem.h"
#include "uilib/docking/UxCommandIcon.h"
#include "uilib/theme/UxDrawHelpers.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPopupColorMenuWnd.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/UxGlobals.h"
#include "base/RegisteredMessages.h"

// Dynamic creation uses the default constructor, which leaves a separator without a bar, so
// OnSyncIcon returns early for such an object until both are set.
IMPLEMENT_DYNCREATE(CUxBarColorButton, CUxBarButton)

CUxBarColorButton::CUxBarColorButton()
    : m_clrSelected(0), m_clrDefault(0), m_lParamCookie(0), m_nOptions(0x03), m_nIconStyle(UXBCB_ICON_SQUARE)
{
}

// The two switches are packed into m_nOptions, bit 0 for the default-colour button and bit 1 for
// the custom one: default on and custom off gives 1. A NULL caption is stored as an empty string,
// which Configure takes as "keep the popup's own caption".
CUxBarColorButton::CUxBarColorButton(CUxToolControlBar* pBar, UINT nCmdID, UINT nStyle, COLORREF clrSelected,
    COLORREF clrDefault, LPARAM lParamCookie, bool bEnableBtnColorDefault, bool bEnableBtnColorCustom,
    LPCTSTR lpszBtnTextColorDefault, LPCTSTR lpszBtnTextColorCustom, int nIconStyle)
    : CUxBarButton(pBar, nCmdID, nStyle), m_clrSelected(clrSelected), m_clrDefault(clrDefault),
      m_lParamCookie(lParamCookie), m_nOptions((BYTE)((bEnableBtnColorDefault ? 1 : 0) | (bEnableBtnColorCustom ? 2 : 0))),
      m_sBtnTextColorDefault(lpszBtnTextColorDefault ? lpszBtnTextColorDefault : ""),
      m_sBtnTextColorCustom(lpszBtnTextColorCustom ? lpszBtnTextColorCustom : ""), m_nIconStyle(nIconStyle)
{
    // A virtual call made during construction stops at this class, so a derived class that
    // overrides OnSyncIcon or OnGenerateColorIcon must sync again from its own constructor.
    OnSyncIcon();
}

CUxBarColorButton::~CUxBarColorButton() {}

// Hands back a new icon that the caller must destroy; OnSyncIcon does so. An override has to keep
// to this and must not return a shared handle.
void CUxBarColorButton::OnGenerateColorIcon(HICON* phIcon)
{
    if (phIcon == NULL)
        return;
    switch (m_nIconStyle)
    {
    case UXBCB_ICON_FRAME:
        *phIcon = MakeColorFrameIcon(m_clrSelected);
        break;
    case UXBCB_ICON_LETTER:
    {
        LOGFONTA lf;
        memset(&lf, 0, sizeof(lf));
        CUxPaintManager* pm = CUxPaintManagerPtr::Instance().GetInstalled();
        // Without a paint manager or a readable font, the zeroed LOGFONT still needs a height, so
        // -12 is used.
        if (pm == NULL || !pm->GetFont(CUxPaintManager::FONT_NORMAL).GetLogFont(&lf))
            lf.lfHeight = -12;
        // Enlarges the letter by half in integer arithmetic: -12 becomes -18, and -13 becomes -19
        // because the division truncates toward zero.
        lf.lfHeight = lf.lfHeight * 3 / 2;
        lf.lfWidth = 0;
        lf.lfWeight = 900;
        lstrcpynA(lf.lfFaceName, "Times New Roman", LF_FACESIZE);
        CFont font;
        font.CreateFontIndirect(&lf);
        *phIcon = MakeLetterColorIcon(m_clrSelected, (HFONT)font.GetSafeHandle(), 'A');
        break;
    }
    default:
        *phIcon = MakeColorSquareIcon(m_clrSelected);
        break;
    }
}

// The icon is stored in the bar's command profile under the effective id, not in the button, so
// whatever reads that command's icon sees the new colour.
void CUxBarColorButton::OnSyncIcon()
{
    if (m_pBar == NULL || IsSeparator())
        return;
    HICON hIcon = NULL;
    OnGenerateColorIcon(&hIcon);
    if (hIcon == NULL)
        return;
    if (LPCTSTR lpszProfile = UxCommandManager()->ProfileNameFromWnd(m_pBar->GetSafeHwnd()))
        UxCommandManager()->SetCommandIcon(lpszProfile, GetCmdID(true), hIcon, true);
    ::DestroyIcon(hIcon);
}

void CUxBarColorButton::SetColor(COLORREF clr, bool bSelected)
{
    // The reference lets one path serve both colours. An unchanged colour returns before the icon
    // is rebuilt and the button redrawn.
    COLORREF& target = bSelected ? m_clrSelected : m_clrDefault;
    if (target == clr)
        return;
    target = clr;
    OnSyncIcon();
    RedrawButton();
}

void CUxBarColorButton::EnableBtnColorDefault(bool bEnable)
{
    m_nOptions = bEnable ? (BYTE)(m_nOptions | 0x01) : (BYTE)(m_nOptions & ~0x01);
}

void CUxBarColorButton::EnableBtnColorCustom(bool bEnable)
{
    m_nOptions = bEnable ? (BYTE)(m_nOptions | 0x02) : (BYTE)(m_nOptions & ~0x02);
}

void CUxBarColorButton::Configure(CUxPopupColorMenuWnd* pPopup) const
{
    pPopup->m_lParamCookie = m_lParamCookie;
    pPopup->m_nButtonFlags = (BYTE)(m_nOptions & (UXCLR_BTN_DEFAULT | UXCLR_BTN_CUSTOM));
    pPopup->m_clrDefault = m_clrDefault;
    pPopup->m_clrInitial = m_clrSelected;
    // Captions are copied only when set, so an empty one does not wipe the caption the popup
    // already has.
    if (!m_sBtnTextColorDefault.IsEmpty())
        pPopup->m_sBtnTextColorDefault = m_sBtnTextColorDefault;
    if (!m_sBtnTextColorCustom.IsEmpty())
        pPopup->m_sBtnTextColorCustom = m_sBtnTextColorCustom;
}

int CUxBarColorButton::PutToPopupMenu(CUxPopupMenuWnd* pPopup)
{
    CWnd* pTarget = GetCmdTargetWnd();
    HWND hTarget = pTarget != NULL ? pTarget->GetSafeHwnd() : NULL;
    // A disabled button goes in as a plain command item, so no colour submenu can be opened from
    // it.
    if (IsDisabled())
        return pPopup->InsertItem((int)m_nEffectiveCmdID, -1, NULL, NULL, hTarget) ? 1 : 0;
    CUxCommandItem* pCmd = GetCommand(true);
    CString strText;
    if (pCmd != NULL)
        strText = !pCmd->m_strMenuText.IsEmpty() ? pCmd->m_strMenuText : pCmd->m_strToolbarText;
    CUxCommandIcon* pIcon = GetIconPtr();
    HICON hIcon = pIcon != NULL ? pIcon->GetIcon(false) : NULL;
    CUxPopupColorMenuWnd* pChild = new CUxPopupColorMenuWnd;
    pChild->MakeRootMenu(hTarget);
    Configure(pChild);
    // Until the insert succeeds the child menu belongs to this method, which deletes it on failure
    // and returns 0 for nothing added.
    if (!pPopup->InsertSubMenu(pChild, -1, strText, hIcon))
    {
        delete pChild;
        return 0;
    }
    return 1;
}

int CUxBarColorButton::OnTrackPopup(CPoint, bool bSelectAny)
{
    if (HoldsWholeRow() || m_pBar == NULL || IsDisabled())
        return -1;
    const int nIndex = m_pBar->GetButtonIndex(this);
    // This button's menu is already open, so a second request must not cancel and reopen it.
    if (g_bMenuTracking && m_pBar->m_nBtnIdxMenuTracking == nIndex)
        return -1;
    CUxToolControlBar::CancelAllTracking();
    if (m_pBar->IsFloating())
    {
        if (CFrameWnd* pFrame = m_pBar->GetParentFrame())
        {
            pFrame->ActivateTopParent();
            pFrame->BringWindowToTop();
        }
    }
    CWnd* pTarget = GetCmdTargetWnd();
    CUxPopupColorMenuWnd* pPopup = new CUxPopupColorMenuWnd;
    pPopup->MakeRootMenu(pTarget != NULL ? pTarget->GetSafeHwnd() : NULL);
    Configure(pPopup);
    DWORD dwFlags = UXTPM_OWNER_DRAW | UXTPM_COMBINE_FLAT;
    if (bSelectAny)
        dwFlags |= UXTPM_SELECT_FIRST;
    // TrackBuiltPopup deletes the popup itself on failure, so pPopup must not be touched
    // afterwards. The tracking state is set only once the menu is really shown.
    if (TrackBuiltPopup(pPopup, dwFlags, NULL))
    {
        g_bMenuTracking = true;
        m_pBar->SetMenuTrackingButton(nIndex);
    }
    return -1;
}

void CUxBarColorButton::OnDeliverCmd()
{
    CWnd* pTarget = GetCmdTargetWnd();
    // SendMessage returns only after the target has handled the colour. The COLORREF travels in
    // wParam, red being 0x000000FF, and the cookie in lParam lets the target tell its colour
    // buttons apart.
    if (pTarget != NULL && pTarget->GetSafeHwnd() != NULL)
        pTarget->SendMessage(g_nMsgUxColorMenuNotifyColorChangedFinally, (WPARAM)m_clrSelected, m_lParamCookie);
}
