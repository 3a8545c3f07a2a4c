// The link commands 28795-28825: [system] <id> of the profile opened with
// the shell, when it is a web address or an existing file.
#include "pages/KqChildFrame.h"
#include "pages/ExternalPrograms.h"
#include <shellapi.h>

namespace {

CString LinkTarget(UINT nID)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return CString();
    CString strKey;
    strKey.Format("%u", nID);
    CString strTarget = pApp->GetProfileString("system", strKey, "");
    strTarget.Trim();
    return strTarget;
}

} // namespace

void CKqChildFrame::OnLinkCommand(UINT nID)
{
    const CString strTarget = LinkTarget(nID);
    if (!IsOpenableLink(strTarget))
        return;
    CWnd* pMain = AfxGetMainWnd();
    ::ShellExecuteA(pMain != NULL ? pMain->m_hWnd : NULL, "open", strTarget, NULL, NULL, SW_SHOWNORMAL);
}

void CKqChildFrame::OnUpdateLinkCommand(CCmdUI* pCmdUI)
{
    // Toolbar buttons are asked on every idle pass: the profile and the
    // file are looked at only for a menu that opens.
    if (pCmdUI->m_pMenu == NULL)
    {
        pCmdUI->Enable(TRUE);
        return;
    }
    pCmdUI->Enable(IsOpenableLink(LinkTarget(pCmdUI->m_nID)));
}
