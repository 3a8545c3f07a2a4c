// CDocManager.
#include "fw/DocManager.h"
#include "fw/DocTemplate.h"
#include "fw/Document.h"
#include "fw/View.h"
#include "fw/FrameWnd.h"
#include "fw/WinApp.h"
#include "fw/FileDialog.h"
#include "fw/afxres.h"

#include <shlobj.h>
#include <vector>

// Keeps the list of document templates and routes file commands through it. Opening a file cleans
// up the name, asks the templates how well they match, and then either activates the document
// already open or lets the best template open the file. The file prompt builds its filter list
// from the same templates, so their order decides the default extension, ties between matches and
// the template used for a new document. Saving, closing and counting walk the list in turn.
IMPLEMENT_DYNAMIC(CDocManager, CObject)

namespace {

// Appends the template's filter ("name" then "*.ext;*.ext2") to the list;
// the first extension of the first template is the default.
void AppendFilterSuffix(std::vector<TCHAR>& filter, CDocTemplate* pTemplate,
                        CString* pstrDefaultExt, int& nFilters, DWORD& nFilterIndex)
{
    CString strFilterExt, strFilterName;
    // A template lacking either string gets no entry and is not counted, which keeps nFilters
    // equal to the number of entries in the list.
    if (!pTemplate->GetDocString(strFilterExt, CDocTemplate::filterExt) || strFilterExt.IsEmpty() ||
        !pTemplate->GetDocString(strFilterName, CDocTemplate::filterName) || strFilterName.IsEmpty())
        return;

    CString strPatterns;
    int iStart = 0;
    while (iStart != -1)
    {
        CString strExt = strFilterExt.Tokenize(";", iStart);
        // Tokenize sets iStart to -1 when it finds no further token, so the string returned by
        // that call is not an extension.
        if (iStart == -1)
            break;
        if (pstrDefaultExt != NULL && pstrDefaultExt->IsEmpty())
        {
            *pstrDefaultExt = strExt.Mid(strExt[0] == '.' ? 1 : 0);
            // Filter indexes in the file dialog start at 1. With no entries yet and ".txt;.log",
            // the default extension becomes "txt", the index 1 and the pattern "*.txt;*.log".
            nFilterIndex = nFilters + 1;
        }
        if (!strPatterns.IsEmpty())
            strPatterns += ';';
        strPatterns += '*';
        strPatterns += strExt;
    }
    if (strPatterns.IsEmpty())
        return;

    // Each entry is two zero-terminated strings, name then patterns. The terminators are pushed by
    // hand because the copied ranges stop before them.
    filter.insert(filter.end(), (LPCTSTR)strFilterName, (LPCTSTR)strFilterName + strFilterName.GetLength());
    filter.push_back('\0');
    filter.insert(filter.end(), (LPCTSTR)strPatterns, (LPCTSTR)strPatterns + strPatterns.GetLength());
    filter.push_back('\0');
    ++nFilters;
}

} // namespace

CDocManager::CDocManager()
{
}

CDocManager::~CDocManager()
{
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != NULL)
    {
        // GetNext moves pos on, so the old position is kept for RemoveAt; pos already points past
        // the removed node. Templates without m_bAutoDelete are left for their owner to delete.
        POSITION posTemplate = pos;
        CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetNext(pos);
        if (pTemplate->m_bAutoDelete)
        {
            m_templateList.RemoveAt(posTemplate);
            delete pTemplate;
        }
    }
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate)
{
    // A template listed twice would be deleted twice by the destructor, so a repeated add does
    // nothing.
    if (pTemplate == NULL || m_templateList.Find(pTemplate) != NULL)
        return;
    pTemplate->LoadTemplate();
    m_templateList.AddTail(pTemplate);
}

POSITION CDocManager::GetFirstDocTemplatePosition() const
{
    return m_templateList.GetHeadPosition();
}

CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const
{
    return (CDocTemplate*)m_templateList.GetNext(pos);
}

// Returns NULL for a NULL name, for a path that cannot be expanded and when no template accepts
// the file; otherwise the result is the open document or whatever the chosen template returns.
CDocument* CDocManager::OpenDocumentFile(LPCTSTR lpszFileName)
{
    if (lpszFileName == NULL)
        return NULL;

    // Quotes around the name go; the name becomes a full path; a shortcut
    // stands for its target.
    TCHAR szTemp[_MAX_PATH];
    if (lpszFileName[0] == '\"')
        ++lpszFileName;
    lstrcpyn(szTemp, lpszFileName, _MAX_PATH);
    LPTSTR lpszLast = strrchr(szTemp, '\"');   // '"' is never a trail byte
    if (lpszLast != NULL)
        *lpszLast = '\0';

    TCHAR szPath[_MAX_PATH];
    if (!AfxFullPath(szPath, szTemp))
        return NULL;
    // Matching has to see the target, since the .lnk name would hide the real extension. When the
    // file is not a shortcut or cannot be resolved, szPath stays as it is.
    TCHAR szLinkName[_MAX_PATH];
    if (AfxResolveShortcut(AfxGetMainWnd(), szPath, szLinkName, _MAX_PATH))
        lstrcpy(szPath, szLinkName);

    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocTemplate* pBestTemplate = NULL;
    CDocument* pOpenDocument = NULL;
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != NULL)
    {
        CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetNext(pos);
        CDocument* pMatch = NULL;
        CDocTemplate::Confidence match = pTemplate->MatchDocType(szPath, pMatch);
        // The strict comparison lets the template added first win a tie, and one that answers
        // noAttempt is never chosen.
        if (match > bestMatch)
        {
            bestMatch = match;
            pBestTemplate = pTemplate;
        }
        // No later template can improve on a document that is already open, so the search ends
        // here.
        if (match == CDocTemplate::yesAlreadyOpen)
        {
            pOpenDocument = pMatch;
            break;
        }
    }

    if (pOpenDocument != NULL)
    {
        // Already open: its first frame comes to the front.
        POSITION posView = pOpenDocument->GetFirstViewPosition();
        if (posView != NULL)
        {
            CView* pView = pOpenDocument->GetNextView(posView);
            CFrameWnd* pFrame = pView->GetParentFrame();
            if (pFrame != NULL)
            {
                pFrame->ActivateFrame();
                // A frame with a parent sits inside or under another window, so the main frame has
                // to be activated as well for the document to be seen.
                if (pFrame->GetParent() != NULL)
                {
                    CWnd* pMainWnd = AfxGetMainWnd();
                    if (pMainWnd != NULL && pMainWnd != pFrame &&
                        pMainWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
                        ((CFrameWnd*)pMainWnd)->ActivateFrame();
                }
            }
        }
        return pOpenDocument;
    }

    if (pBestTemplate == NULL)
    {
        AfxMessageBox(AfxLoadFrameworkString(AFX_IDP_FAILED_TO_OPEN_DOC), MB_OK,
                      AFX_IDP_FAILED_TO_OPEN_DOC);
        return NULL;
    }
    return pBestTemplate->OpenDocumentFile(szPath);
}

// Stops at the first template that refuses, and the ones after it are not asked. Saves made before
// the refusal stand.
BOOL CDocManager::SaveAllModified()
{
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != NULL)
    {
        CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetNext(pos);
        if (!pTemplate->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession)
{
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != NULL)
    {
        CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetNext(pos);
        pTemplate->CloseAllDocuments(bEndSession);
    }
}

int CDocManager::GetOpenDocumentCount()
{
    int nOpen = 0;
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != NULL)
    {
        CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetNext(pos);
        POSITION posDoc = pTemplate->GetFirstDocPosition();
        while (posDoc != NULL)
        {
            // Called for its effect on posDoc, which it advances; the document itself is not
            // needed.
            pTemplate->GetNextDoc(posDoc);
            ++nOpen;
        }
    }
    return nOpen;
}

// fileName supplies the initial name and is replaced just when the user confirms. With a template
// given, its filter alone is offered beside "all files"; with NULL, those of the whole list are.
BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags,
                                   BOOL bOpenFileDialog, CDocTemplate* pTemplate)
{
    CFileDialog dlgFile(bOpenFileDialog, NULL, fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        NULL, NULL, 0);
    CString strTitle = AfxLoadFrameworkString(nIDSTitle);
    dlgFile.m_ofn.Flags |= lFlags;

    std::vector<TCHAR> filter;
    CString strDefault;
    int nFilters = 0;
    DWORD nFilterIndex = 0;
    if (pTemplate != NULL)
    {
        AppendFilterSuffix(filter, pTemplate, &strDefault, nFilters, nFilterIndex);
    }
    else
    {
        BOOL bFirst = TRUE;
        POSITION pos = m_templateList.GetHeadPosition();
        while (pos != NULL)
        {
            CDocTemplate* pEach = (CDocTemplate*)m_templateList.GetNext(pos);
            // Just the first template may set the default. If it has no usable filter, strDefault
            // stays empty and neither the default extension nor the filter index is set below.
            AppendFilterSuffix(filter, pEach, bFirst ? &strDefault : NULL, nFilters, nFilterIndex);
            bFirst = FALSE;
        }
    }

    CString strAll = AfxLoadFrameworkString(AFX_IDS_ALLFILTER);
    filter.insert(filter.end(), (LPCTSTR)strAll, (LPCTSTR)strAll + strAll.GetLength());
    filter.push_back('\0');
    static const TCHAR szAllPattern[] = "*.*";
    // Copies the three characters of the pattern without its terminator. Of the two zeros pushed
    // next, the first ends the string and the second ends the whole list.
    filter.insert(filter.end(), szAllPattern, szAllPattern + 3);
    filter.push_back('\0');
    filter.push_back('\0');

    // The dialog structure holds bare pointers into filter, strDefault and strTitle, so none of
    // them may change or go out of scope before DoModal returns.
    dlgFile.m_ofn.lpstrFilter = filter.data();
    if (!strDefault.IsEmpty())
    {
        dlgFile.m_ofn.lpstrDefExt = strDefault;
        dlgFile.m_ofn.nFilterIndex = nFilterIndex;
    }
    if (!strTitle.IsEmpty())
        dlgFile.m_ofn.lpstrTitle = strTitle;

    INT_PTR nResult = dlgFile.DoModal();
    if (nResult == IDOK)
        fileName = dlgFile.GetPathName();
    return nResult == IDOK;
}

void CDocManager::OnFileNew()
{
    if (m_templateList.IsEmpty())
    {
        TRACE("CDocManager: no document templates.\n");
        AfxMessageBox(AfxLoadFrameworkString(AFX_IDP_FAILED_TO_CREATE_DOC), MB_OK,
                      AFX_IDP_FAILED_TO_CREATE_DOC);
        return;
    }
    // With several templates the first one is used.
    CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetHead();
    // With no file name, the template makes a new document instead of reading one.
    pTemplate->OpenDocumentFile(NULL);
}

void CDocManager::OnFileOpen()
{
    CString strNewName;
    if (!DoPromptFileName(strNewName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                          TRUE, NULL))
        return;
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
        pApp->OpenDocumentFile(strNewName);
    else
        OpenDocumentFile(strNewName);
}

// Returns TRUE with the target in pszPath for a .lnk file, the extension being compared without
// regard to case. On FALSE the caller should not use pszPath.
BOOL AFXAPI AfxResolveShortcut(CWnd* pWnd, LPCTSTR pszShortcutFile, LPTSTR pszPath, int cchPath)
{
    (void)pWnd;
    if (pszShortcutFile == NULL || pszPath == NULL || cchPath <= 0)
        return FALSE;
    LPCTSTR lpszDot = strrchr(pszShortcutFile, '.');   // nor is '.'
    if (lpszDot == NULL || lstrcmpi(lpszDot, ".lnk") != 0)
        return FALSE;

    // A success code, including S_FALSE for a thread already initialised, must be matched by
    // CoUninitialize. If the thread uses another threading model the call fails, yet COM is still
    // usable, so the work goes on and the final call is skipped.
    HRESULT hrInit = ::CoInitialize(NULL);
    BOOL bResolved = FALSE;
    IShellLinkA* pShellLink = NULL;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER,
                                     IID_IShellLinkA, (void**)&pShellLink)))
    {
        IPersistFile* pPersistFile = NULL;
        if (SUCCEEDED(pShellLink->QueryInterface(IID_IPersistFile, (void**)&pPersistFile)))
        {
            WCHAR wszPath[_MAX_PATH];
            ::MultiByteToWideChar(CP_ACP, 0, pszShortcutFile, -1, wszPath, _MAX_PATH);
            if (SUCCEEDED(pPersistFile->Load(wszPath, STGM_READ)))
            {
                WIN32_FIND_DATAA wfd;
                // GetPath can succeed with an empty string when the link points to something that
                // is not a file, hence the extra test.
                if (SUCCEEDED(pShellLink->GetPath(pszPath, cchPath, &wfd, 0)) && pszPath[0] != '\0')
                    bResolved = TRUE;
            }
            pPersistFile->Release();
        }
        // Both interfaces have to be released before CoUninitialize may close COM on this thread.
        pShellLink->Release();
    }
    if (SUCCEEDED(hrInit))
        ::CoUninitialize();
    return bResolved;
}
