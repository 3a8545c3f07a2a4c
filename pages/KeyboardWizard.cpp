#include "pages/KeyboardWizard.h"
#include "base/ZizeDavDll.h"

BOOL g_bSkipNextWizardChar = FALSE;

namespace {

BOOL IsKeyDown(int nVirtKey)
{
    return (GetKeyState(nVirtKey) & 0x8000) != 0;
}

// Steps common to both filters: whether the message qualifies, and its key.
BOOL QualifyingKey(CWnd* pWnd, MSG* pMsg, UINT& nKey)
{
    nKey = 0;
    if (pWnd == NULL || pWnd->m_hWnd == NULL || pMsg == NULL)
        return FALSE;
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_CHAR)
        return FALSE;
    if (IsKeyDown(VK_MENU) || IsKeyDown(VK_SHIFT) || IsKeyDown(VK_CONTROL))
        return FALSE;
    nKey = (UINT)pMsg->wParam;
    if ((nKey >= 12 && nKey <= 20) || (nKey >= 33 && nKey <= 47) || nKey == 8 || nKey == 9 || nKey == 13 || nKey == 27 ||
        nKey == 91 || nKey == 92 || (nKey >= 112 && nKey <= 135))
        return FALSE;
    // No key has the code 0; a character 0 is how the dialogs' "add a
    // stock" buttons open the wizard with no text typed yet.
    if (nKey == 0 && pMsg->message != WM_CHAR)
        return FALSE;
    // Keypad digits arrive as key-down messages; a typed 'a' to 'i' (the
    // same numbers as characters) stays a letter.
    if (pMsg->message == WM_KEYDOWN && nKey >= VK_NUMPAD0 && nKey <= VK_NUMPAD9)
    {
        nKey -= 48;
        pMsg->wParam = nKey;
    }
    return TRUE;
}

} // namespace

HWND OpenKeyboardWizardText(char chKey, DllPopupPlacement* pPlacement)
{
    CZizeDavDll* pDll = GetZizeDavDll();
    if (pDll == NULL || pPlacement == NULL)
        return NULL;
    if ((pPlacement->GetFlags() & 0xC) == 0xC)
        pPlacement->rect.top = pPlacement->rect.bottom;
    char szText[2] = {chKey, '\0'};
    FormulaDllMessage message(0x600);
    message.pParam = szText;
    message.pOwner = pPlacement;
    return pDll->OpenExpress(5, &message);
}

BOOL IsFrameWizardChar(UINT nChar)
{
    switch (nChar)
    {
    case 8:
    case 9:
    case 13:
    case 16:
    case 27:
    case '*':
    case '+':
    case '-':
    case '.':
    case '/':
        return FALSE;
    default:
        return nChar != 0;
    }
}

HWND OpenKeyboardWizardForKey(CWnd* pWnd, MSG* pMsg)
{
    UINT nKey = 0;
    if (!QualifyingKey(pWnd, pMsg, nKey))
        return NULL;
    DllPopupPlacement placement;
    pWnd->GetWindowRect(&placement.rect);
    placement.SetTarget(pWnd->m_hWnd);
    placement.SetFlags(0xC);
    return OpenKeyboardWizardText((char)nKey, &placement);
}

HWND OpenKeyboardWizardAt(CWnd* pWnd, MSG* pMsg, DllPopupPlacement* pPlacement)
{
    UINT nKey = 0;
    if (pPlacement == NULL || !QualifyingKey(pWnd, pMsg, nKey))
        return NULL;
    pPlacement->SetTarget(pWnd->m_hWnd);
    return OpenKeyboardWizardText((char)nKey, pPlacement);
}
