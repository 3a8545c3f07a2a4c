/*
 * Places the address box beside the go control and turns the go command into a navigation of the
 * bar's parent view. That view is reached only through two function pointers, which
 * SetAddressViewLink copies into one static. Until they are set, AsAddressWebView answers NULL and
 * NavigateAddressView FALSE, so the go command does nothing. The address box uses the same two
 * functions for Enter.
 */
#include "controls/AddressBar.h"

namespace {

AddressViewLink s_link = {NULL, NULL};

} // namespace

void SetAddressViewLink(const AddressViewLink& link)
{
    s_link = link;
}

CWnd* AsAddressWebView(CWnd* pWnd)
{
    if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL || s_link.pfnIsWebView == NULL)
        return NULL;
    return s_link.pfnIsWebView(pWnd) ? pWnd : NULL;
}

BOOL NavigateAddressView(CWnd* pView, LPCSTR lpszAddress)
{
    if (pView == NULL || lpszAddress == NULL || *lpszAddress == '\0' || s_link.pfnNavigateTo == NULL)
        return FALSE;
    s_link.pfnNavigateTo(pView, lpszAddress);
    return TRUE;
}

IMPLEMENT_DYNAMIC(CAddressBar, CDialogBarBase)

BEGIN_MESSAGE_MAP(CAddressBar, CDialogBarBase)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_COMMAND(ADDRESS_GO_ID, OnGo)
END_MESSAGE_MAP()

CAddressBar::CAddressBar()
{
}

void CAddressBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
}

int CAddressBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialogBarBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL, CRect(0, 0, 10, 120), this,
                   ADDRESS_COMBO_ID);
    return 0;
}

void CAddressBar::OnSize(UINT nType, int cx, int cy)
{
    CDialogBarBase::OnSize(nType, cx, cy);
    CWnd* pGo = GetDlgItem(ADDRESS_GO_ID);
    // Sizing can come before the box or the go control exists; then there is nothing to place.
    if (m_combo.GetSafeHwnd() == NULL || pGo == NULL)
        return;
    CRect rcGo, rcClient;
    pGo->GetWindowRect(&rcGo);
    ScreenToClient(&rcGo);
    GetClientRect(&rcClient);
    // With the go control ending at 50 in a client area 300 wide, the box starts at 60 and is 239
    // wide, which leaves the last pixel column free.
    const int x = rcGo.right + ADDRESS_COMBO_GAP;
    m_combo.MoveWindow(x, rcGo.top, rcClient.right - 1 - x, rcGo.Height(), TRUE);
}

void CAddressBar::OnGo()
{
    CWnd* pView = AsAddressWebView(GetParent());
    if (pView != NULL)
        NavigateAddressView(pView, m_combo.GetAddress());
}

void CAddressBar::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CDialogBarBase::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CAddressBar::OnChar(UINT, UINT, UINT)
{
    Default();
}
