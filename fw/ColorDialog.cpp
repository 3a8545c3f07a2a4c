// CColorDialog: the shared custom colours and the modal run.
#include "fw/ColorDialog.h"

// Runs the system colour chooser modally and turns two of its registered messages into C++ calls.
// The constructor fills m_cc, DoModal hands it to ChooseColor, and the hook reaches OnHookMessage,
// which asks OnColorOK whether the dialog may close.
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)

namespace {
// Registered message numbers are known only at run time, so they are compared with if and cannot
// be case labels.
const UINT kMsgColorOK = ::RegisterWindowMessage(COLOROKSTRING);
const UINT kMsgSetRGB = ::RegisterWindowMessage(SETRGBSTRING);

struct CustomColors
{
    COLORREF colors[16];
    CustomColors()
    {
        for (COLORREF& cr : colors)
            cr = RGB(255, 255, 255);
    }
};
}

COLORREF* PASCAL CColorDialog::GetSavedCustomColors()
{
    // Built white on the first call and kept until the program ends; m_cc.lpCustColors points
    // straight at it, so colours edited in one dialog appear in the next.
    static CustomColors s_custom;
    return s_custom.colors;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd)
{
    memset(&m_cc, 0, sizeof(m_cc));
    m_cc.lStructSize = sizeof(m_cc);
    m_cc.lpCustColors = GetSavedCustomColors();
    m_cc.Flags = dwFlags | CC_ENABLEHOOK;
    m_cc.lpfnHook = (LPCCHOOKPROC)&CCommonDialog::HookProc;
    if ((m_cc.rgbResult = clrInit) != 0)
        m_cc.Flags |= CC_RGBINIT;
}

CColorDialog::~CColorDialog()
{
}

INT_PTR CColorDialog::DoModal()
{
    m_cc.hwndOwner = BeginCommonModal();
    BOOL bResult = ::ChooseColor(&m_cc);
    EndCommonModal();
    return bResult ? IDOK : IDCANCEL;
}

void CColorDialog::SetCurrentColor(COLORREF clr)
{
    if (m_hWnd != NULL)
        ::SendMessage(m_hWnd, kMsgSetRGB, 0, (LPARAM)clr);
}

BOOL CColorDialog::OnColorOK()
{
    return FALSE;
}

BOOL CColorDialog::OnHookMessage(HWND, UINT message, WPARAM, LPARAM, UINT_PTR* pResult)
{
    if (message == kMsgColorOK) {
        *pResult = (UINT_PTR)OnColorOK();
        return TRUE;
    }
    return FALSE;
}
