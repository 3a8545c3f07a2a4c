// CFindReplaceDialog: the modeless dialog and the way back from its
// notification to the object.
#include "fw/FindReplaceDialog.h"

#include <stddef.h>

// Runs the system's modeless Find or Replace dialog on a FINDREPLACE held inside the object. The
// dialog keeps writing to that structure and the two text buffers while it is open, so all three
// are members rather than locals of Create. Each notification carries the structure's address,
// from which GetNotifier computes the object, and PostNcDestroy frees it once the window is gone.
IMPLEMENT_DYNAMIC(CFindReplaceDialog, CCommonDialog)

CFindReplaceDialog::CFindReplaceDialog()
    : CCommonDialog(NULL)
{
    memset(&m_fr, 0, sizeof(m_fr));
    memset(m_szFindWhat, 0, sizeof(m_szFindWhat));
    memset(m_szReplaceWith, 0, sizeof(m_szReplaceWith));
    m_fr.lStructSize = sizeof(m_fr);
    m_fr.Flags = FR_ENABLEHOOK;
    m_fr.lpfnHook = (LPFRHOOKPROC)&CCommonDialog::HookProc;
    m_fr.lpstrFindWhat = m_szFindWhat;
    m_fr.wFindWhatLen = _countof(m_szFindWhat);
    m_fr.lpstrReplaceWith = m_szReplaceWith;
    m_fr.wReplaceWithLen = _countof(m_szReplaceWith);
}

CFindReplaceDialog::~CFindReplaceDialog()
{
}

void CFindReplaceDialog::PostNcDestroy()
{
    delete this;
}

BOOL CFindReplaceDialog::Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat,
                                LPCTSTR lpszReplaceWith, DWORD dwFlags, CWnd* pParentWnd)
{
    m_fr.lpstrFindWhat = m_szFindWhat;
    m_fr.wFindWhatLen = _countof(m_szFindWhat);
    m_fr.lpstrReplaceWith = m_szReplaceWith;
    m_fr.wReplaceWithLen = _countof(m_szReplaceWith);
    // The flags are added to FR_ENABLEHOOK from the constructor, without which lpfnHook would be
    // ignored.
    m_fr.Flags |= dwFlags;
    if (lpszFindWhat != NULL)
        lstrcpyn(m_szFindWhat, lpszFindWhat, _countof(m_szFindWhat));
    if (lpszReplaceWith != NULL)
        lstrcpyn(m_szReplaceWith, lpszReplaceWith, _countof(m_szReplaceWith));

    // The notifications go to the given window itself (a view handles them);
    // without one, to the safe owner.
    HWND hWndOwner = pParentWnd != NULL ? pParentWnd->GetSafeHwnd() : CWnd::GetSafeOwner_(NULL, NULL);
    if (hWndOwner == NULL)
        return FALSE;   // the notifications need an owner
    m_fr.hwndOwner = hWndOwner;
    ArmHook(this);
    HWND hWnd = bFindDialogOnly ? ::FindText(&m_fr) : ::ReplaceText(&m_fr);
    ArmHook(NULL);
    return hWnd != NULL;
}

CFindReplaceDialog* PASCAL CFindReplaceDialog::GetNotifier(LPARAM lParam)
{
    if (lParam == 0)
        return NULL;
    // The lParam is the address of m_fr, so taking away the member's offset gives the object: with
    // an offset of 0x64, 0x5064 leads to 0x5000.
    return (CFindReplaceDialog*)(lParam - offsetof(CFindReplaceDialog, m_fr));
}
