// The document side of CWinApp: document templates, the recent file list
// and the shell commands. The application works without a document
// manager; the document layer installs one in m_pDocManager.
#include "fw/WinApp.h"
#include "fw/Wnd.h"
#include "fw/CmdUI.h"
#include "fw/afxres.h"

BOOL CWinApp::InitApplication()
{
    LoadStdProfileSettings(0);
    return TRUE;
}

void CWinApp::AddDocTemplate(CDocTemplate*)
{
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return NULL;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    pos = NULL;
    return NULL;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR)
{
    return NULL;
}

void CWinApp::AddToRecentFileList(LPCTSTR)
{
}

BOOL CWinApp::DoPromptFileName(CString&, UINT, DWORD, BOOL, CDocTemplate*)
{
    return FALSE;
}

void CWinApp::CloseAllDocuments(BOOL)
{
}

int CWinApp::GetOpenDocumentCount()
{
    return 0;
}

void CWinApp::LoadStdProfileSettings(UINT)
{
}

void CWinApp::SaveStdProfileSettings()
{
}

void CWinApp::EnableShellOpen()
{
}

void CWinApp::RegisterShellFileTypes(BOOL)
{
}

void CWinApp::UnregisterShellFileTypes()
{
}

BOOL CWinApp::SaveAllModified()
{
    return TRUE;
}

BOOL CWinApp::OnDDECommand(LPTSTR)
{
    return FALSE;
}

void CWinApp::OnFileNew()
{
}

void CWinApp::OnFileOpen()
{
}

BOOL CWinApp::OnOpenRecentFile(UINT)
{
    return FALSE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

void CWinApp::IdleDocTemplates()
{
}

void CWinApp::DeleteDocManager()
{
    m_pDocManager = NULL;
    m_pRecentFileList = NULL;
}
