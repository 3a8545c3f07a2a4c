/*
 * Catches Enter before it is dispatched, climbs from the box to the bar and on to the bar's
 * parent, and navigates that parent if it is a web view.
 */
#include "controls/AddressCombo.h"
#include "controls/AddressBar.h"

IMPLEMENT_DYNAMIC(CAddressCombo, CComboBoxEx)

BEGIN_MESSAGE_MAP(CAddressCombo, CComboBoxEx)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
END_MESSAGE_MAP()

CAddressCombo::CAddressCombo()
{
}

CString CAddressCombo::GetAddress()
{
    CString strText;
    // The edit child holds what is being typed; the combo's own text is the fallback when there is
    // no edit window.
    CEdit* pEdit = GetSafeHwnd() != NULL ? GetEditCtrl() : NULL;
    if (pEdit != NULL && pEdit->GetSafeHwnd() != NULL)
        pEdit->GetWindowText(strText);
    else if (GetSafeHwnd() != NULL)
        GetWindowText(strText);
    return strText;
}

void CAddressCombo::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}

void CAddressCombo::OnChar(UINT, UINT, UINT)
{
    Default();
}

BOOL CAddressCombo::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN)
    {
        CWnd* pBar = GetParent();
        CWnd* pView = pBar != NULL ? AsAddressWebView(pBar->GetParent()) : NULL;
        // Without a web view Enter is swallowed, before the text is read.
        if (pView == NULL)
            return TRUE;
        const CString strAddress = GetAddress();
        if (strAddress.IsEmpty())
            return FALSE;
        NavigateAddressView(pView, strAddress);
        return TRUE;
    }
    return CComboBoxEx::PreTranslateMessage(pMsg);
}
