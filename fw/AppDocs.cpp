// The document side of CWinApp: it hands the document commands to the
// document manager (created by the first AddDocTemplate; a program may
// install its own CDocManager-derived one in m_pDocManager first).
#include "fw/WinApp.h"
#include "fw/Wnd.h"
#include "fw/CmdUI.h"
#include "fw/DocManager.h"
#include "fw/DocTemplate.h"
#include "fw/afxres.h"

// Forwards the application's document commands to m_pDocManager and gives a neutral answer while
// that pointer is NULL: no template, no document, a count of 0, or TRUE for saving. AddDocTemplate
// is the one place here that creates the manager, so a replacement has to be installed before it;
// DeleteDocManager ends its life. The recent-file, shell and DDE entry points do nothing or
// refuse, and LoadStdProfileSettings reads just the preview page count.
BOOL CWinApp::InitApplication()
{
    // The 0 has no effect: this class's LoadStdProfileSettings leaves its parameter unnamed.
    LoadStdProfileSettings(0);
    return TRUE;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (m_pDocManager == NULL)
        m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_pDocManager != NULL ? m_pDocManager->GetFirstDocTemplatePosition() : NULL;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    if (m_pDocManager == NULL)
    {
        // Clearing pos ends a caller's loop that runs while pos is not NULL, such as the one in
        // IdleDocTemplates.
        pos = NULL;
        return NULL;
    }
    return m_pDocManager->GetNextDocTemplate(pos);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    return m_pDocManager != NULL ? m_pDocManager->OpenDocumentFile(lpszFileName) : NULL;
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags,
    BOOL bOpenFileDialog, CDocTemplate* pTemplate)
{
    if (m_pDocManager == NULL)
        return FALSE;
    return m_pDocManager->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    if (m_pDocManager != NULL)
        m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount()
{
    return m_pDocManager != NULL ? m_pDocManager->GetOpenDocumentCount() : 0;
}

BOOL CWinApp::SaveAllModified()
{
    // Without a manager there are no documents to save, so TRUE lets the caller go on.
    return m_pDocManager != NULL ? m_pDocManager->SaveAllModified() : TRUE;
}

void CWinApp::OnFileNew()
{
    if (m_pDocManager != NULL)
        m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen()
{
    if (m_pDocManager != NULL)
        m_pDocManager->OnFileOpen();
}

void CWinApp::IdleDocTemplates()
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != NULL)
    {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        if (pTemplate != NULL)
            pTemplate->OnIdle();
    }
}

void CWinApp::DeleteDocManager()
{
    delete m_pDocManager;
    // Cleared so that later calls take the no-manager path and a second call deletes NULL, which
    // does nothing.
    m_pDocManager = NULL;
    m_pRecentFileList = NULL;
}

// Recent files, shell registration and DDE are not used by the program:
// these keep the framework's interface without doing anything.

void CWinApp::AddToRecentFileList(LPCTSTR)
{
}

void CWinApp::LoadStdProfileSettings(UINT)
{
    m_nNumPreviewPages = GetProfileInt(_T("Settings"), _T("PreviewPages"), 0);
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

BOOL CWinApp::OnDDECommand(LPTSTR)
{
    return FALSE;
}

BOOL CWinApp::OnOpenRecentFile(UINT)
{
    return FALSE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}
