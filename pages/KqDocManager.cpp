// The document manager of the pages and the page-opening roads.
#include "pages/KqDocManager.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/KqDoc.h"
#include "pages/KqMultiDocTemplate.h"
#include "pages/PageConfig.h"
#include "pages/PageFrames.h"
#include "pages/SystemPages.h"
#include "pages/TabBarUpdateLock.h"
#include "base/SysPath.h"
#include "fw/afxres.h"
#include "fw/afxdlgs.h"

// Finds, reuses or opens page frames by page type, by page name or by file path. Templates are
// registered by type in one process-wide map. OpenPageByType looks there first, falls back to the
// manager's first template, and leaves the choice between reuse and a new page to
// FindOrOpenPageFrame. OpenPageByName asks the page configuration what a name stands for, then
// opens a stored page through its template or any other page by type. The manager's commands end
// in these functions, so templates must be registered before a page is opened.
IMPLEMENT_DYNAMIC(CKqDocManager, CDocManager)

namespace {

const UINT VIEW_COMMAND_STOCK = 30013;
const UINT VIEW_COMMAND_QUOTE_BOARD = 26203;

// Kept to the end of the process: page frames and templates may ask for it
// from exit routines of any order.
CMapWordToPtr& PageTemplateMap()
{
    static CMapWordToPtr* s_pMap = new CMapWordToPtr;
    return *s_pMap;
}

// The cast relies on the IsKindOf test: the application may hold a plain CDocManager, for which
// the result is null.
CKqDocManager* GetPageDocManager()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || pApp->m_pDocManager == NULL || !pApp->m_pDocManager->IsKindOf(RUNTIME_CLASS(CKqDocManager)))
        return NULL;
    return (CKqDocManager*)pApp->m_pDocManager;
}

BOOL IsMdiActive(CFrameWnd* pFrame)
{
    CWnd* pMain = AfxGetMainWnd();
    // Without an MDI main window no frame counts as active, so the caller goes on to activate its
    // frame.
    if (pMain == NULL || !pMain->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        return FALSE;
    return ((CMDIFrameWnd*)pMain)->MDIGetActive() == pFrame;
}

CKqChildFrame* OpenNewPage(CKqMultiDocTemplate* pTemplate)
{
    // The template hands back a document, not a frame, so the frame is taken as the active child
    // after opening. This relies on the new page having become the active one.
    if (pTemplate->OpenDocumentFile(NULL, TRUE, NULL) == NULL)
        return NULL;
    return GetActiveChildFrame(NULL);
}

} // namespace

CKqDocManager::CKqDocManager() {}

CKqDocManager::~CKqDocManager() {}

CKqMultiDocTemplate* CKqDocManager::RegisterPageTemplate(long nPageType, CKqMultiDocTemplate* pTemplate)
{
    if (pTemplate == NULL)
        return NULL;
    // The key keeps just the low 16 bits of the type, so 65537 and 1 share an entry, and a later
    // registration replaces an earlier one. FindPageTemplate cuts the type the same way.
    PageTemplateMap().SetAt((WORD)nPageType, pTemplate);
    return pTemplate;
}

CKqMultiDocTemplate* FindPageTemplate(long nPageType)
{
    void* p = NULL;
    return PageTemplateMap().Lookup((WORD)nPageType, p) ? (CKqMultiDocTemplate*)p : NULL;
}

void ClearPageTemplateMap()
{
    // Drops only the stored pointers; the templates themselves are not deleted.
    PageTemplateMap().RemoveAll();
}

// With documents open, the first frame showing a system page is returned, and activated if bOpen
// asks for it and it is not active yet. That reused frame is given neither pCommand nor pArgument;
// a caller that needs a command run on it must do so itself, as OpenPageByName does for the quote
// board.
CKqChildFrame* FindOrOpenPageFrame(CKqMultiDocTemplate* pTemplate, long nPageType, int bOpen, void* pArgument,
                                   const UINT* pCommand)
{
    if (pTemplate == NULL)
        return NULL;
    POSITION pos = pTemplate->GetFirstDocPosition();
    if (pos != NULL)
    {
        BOOL bAnyFrame = FALSE;
        while (pos != NULL)
        {
            CKqChildFrame* pFrame = GetDocumentPageFrame(pTemplate->GetNextDoc(pos));
            if (pFrame == NULL)
                continue;
            bAnyFrame = TRUE;
            CPageDefine define(pFrame->GetPageDefineRef());
            if (!IsSystemPage(&define))
                continue;   // a frame of a user page is never reused
            if (bOpen && !IsMdiActive(pFrame))
                pFrame->ActivateFrame();
            return pFrame;
        }
        // Reached when no open document shows a system page. If user pages were found, a new page
        // opens beside them; if no document had a page frame, the result is null.
        return bAnyFrame ? OpenNewPage(pTemplate) : NULL;
    }
    if (!bOpen)
        return NULL;
    CKqChildFrame* pFrame = OpenNewPage(pTemplate);
    if (pFrame != NULL && nPageType == PAGE_TYPE_TECHNICAL)
    {
        static const UINT s_nStockCommand = VIEW_COMMAND_STOCK;
        // The caller's command wins. With an argument but no command the stock command 30013
        // carries it, and with neither a null command is passed on.
        const UINT* pRun = pCommand != NULL ? pCommand : (pArgument != NULL ? &s_nStockCommand : NULL);
        pFrame->RunViewCommand(pRun, 0, 0, pArgument);
        pFrame->ActivateFrame();
        pFrame->OnUpdateFrameTitle(TRUE);
    }
    return pFrame;
}

CKqChildFrame* OpenPageByType(long nPageType, int bOpen, void* pArgument, const UINT* pCommand, void*)
{
    CKqMultiDocTemplate* pTemplate = FindPageTemplate(nPageType);
    if (pTemplate != NULL)
    {
        CKqChildFrame* pFrame = FindOrOpenPageFrame(pTemplate, nPageType, bOpen, pArgument, pCommand);
        // Covers the null that comes back when the template's documents have no page frame: a
        // caller that asked for opening still gets a new page.
        if (pFrame == NULL && bOpen)
            pFrame = OpenNewPage(pTemplate);
        return pFrame;
    }
    CKqDocManager* pManager = GetPageDocManager();
    if (pManager == NULL)
        return NULL;
    // A type without a registered template is served by the manager's first template, provided
    // that it is a CKqMultiDocTemplate.
    POSITION pos = pManager->GetFirstDocTemplatePosition();
    if (pos == NULL)
        return NULL;
    CDocTemplate* pFirst = pManager->GetNextDocTemplate(pos);
    if (!pFirst->IsKindOf(RUNTIME_CLASS(CKqMultiDocTemplate)))
        return NULL;
    return FindOrOpenPageFrame((CKqMultiDocTemplate*)pFirst, nPageType, bOpen, pArgument, pCommand);
}

// Returns 1 with the frame in *ppFrame, or 0 with *ppFrame untouched. A null or empty name stands
// for the default page.
int OpenPageByName(LPCSTR lpszName, CKqChildFrame** ppFrame)
{
    CString strName = lpszName != NULL ? lpszName : "";
    if (strName.IsEmpty())
        strName = GetDefaultPageName();
    // Tested after the default name is filled in, so a default page of this name is refused as
    // well; OnFileNew then falls back to the quote board.
    if (strName == "动态显示牌")
        return 0;
    // A local object, so it is destroyed on every return path below.
    TabBarUpdateLock tabLock;
    CPageDefine define;
    // 0 means the name is unknown, 1 a page opened from its own definition through its template;
    // other results are opened by page type alone.
    int nKind = GetPageConfig()->GetPageDefine(strName, define);
    if (nKind == 0)
        return 0;
    CKqChildFrame* pFrame = NULL;
    if (nKind == 1)
    {
        CKqMultiDocTemplate* pTemplate = FindPageTemplate(define.pageType);
        if (pTemplate == NULL)
            return 0;
        // A failure here does not prove that the page is gone: CKqDoc also refuses a damaged file,
        // which stays on disk. That is why the file is checked before the page is dropped from the
        // store.
        CFrameWnd* pOpened = pTemplate->OpenPage(&define);
        if (pOpened == NULL || !pOpened->IsKindOf(RUNTIME_CLASS(CKqChildFrame)))
        {
            // Only a page whose file is gone leaves the store.
            const CString strFile = GetPageFilePath(define, ".qte");
            if (strFile.IsEmpty() || GetFileAttributesA(strFile) == INVALID_FILE_ATTRIBUTES)
                GetPageConfig()->DeletePage(&define, PAGE_DROP_SECTION);
            return 0;
        }
        pFrame = (CKqChildFrame*)pOpened;
    }
    else
    {
        pFrame = CreatePageFrame(define.pageType, 1, NULL, NULL, NULL);
        if (pFrame == NULL)
            return 0;
        if (define.pageType == PAGE_TYPE_QUOTE_BOARD)
        {
            static const UINT s_nQuoteBoard = VIEW_COMMAND_QUOTE_BOARD;
            // Runs for a reused frame too, since CreatePageFrame may return a quote board that is
            // already open.
            pFrame->RunViewCommand(&s_nQuoteBoard, 0, 0, NULL);
        }
    }
    // The frame gets its definition before its connections are started.
    pFrame->SetPageDefine(define, TRUE);
    pFrame->StartConnectionsOnce();
    if (ppFrame != NULL)
        *ppFrame = pFrame;
    return 1;
}

CDocument* CKqDocManager::OpenDocumentFile(LPCTSTR lpszFileName)
{
    CWinApp* pApp = AfxGetApp();
    // Written before the path is cleaned or opened, so the profile holds the name as given, even
    // if opening fails. A null name deletes the entry.
    if (pApp != NULL)
        pApp->WriteProfileString("System", "LastOpenDoc", lpszFileName);
    char szPath[MAX_PATH];
    lstrcpynA(szPath, lpszFileName != NULL ? lpszFileName : "", MAX_PATH);
    char* pStart = szPath;
    // Strips command-line quoting: "C:\a b.qte" in quotes loses the leading quote here, and the
    // text is cut at the last quote below, leaving C:\a b.qte.
    if (*pStart == '"')
        pStart++;
    char* pQuote = strrchr(pStart, '"');
    if (pQuote != NULL)
        *pQuote = '\0';
    char szFull[MAX_PATH];
    // When the path cannot be expanded, the text is used as it was given.
    if (::GetFullPathNameA(pStart, MAX_PATH, szFull, NULL) == 0)
        lstrcpynA(szFull, pStart, MAX_PATH);
    char szTarget[MAX_PATH];
    // A shell shortcut is replaced by the file it points to, so the template opens the target and
    // not the link.
    if (AfxResolveShortcut(AfxGetMainWnd(), szFull, szTarget, MAX_PATH))
        lstrcpynA(szFull, szTarget, MAX_PATH);
    // Files opened by path use the split page's template whatever page they hold; without that
    // template nothing opens.
    CKqMultiDocTemplate* pTemplate = FindPageTemplate(PAGE_TYPE_SPLIT);
    if (pTemplate == NULL)
        return NULL;
    return pTemplate->OpenDocumentFile(szFull, TRUE, NULL);
}

void CKqDocManager::OnFileNew()
{
    if (m_templateList.IsEmpty())
    {
        AfxMessageBox(AfxLoadFrameworkString(AFX_IDP_FAILED_TO_CREATE_DOC), MB_OK, AFX_IDP_FAILED_TO_CREATE_DOC);
        return;
    }
    // The empty name asks for the default page. Only when that fails does a plain quote board
    // open, with its view command run and its connections started here.
    if (OpenPageByName("", NULL))
        return;
    CKqChildFrame* pFrame = CreatePageFrame(PAGE_TYPE_QUOTE_BOARD, 1, NULL, NULL, NULL);
    if (pFrame == NULL)
        return;
    static const UINT s_nQuoteBoard = VIEW_COMMAND_QUOTE_BOARD;
    pFrame->RunViewCommand(&s_nQuoteBoard, 0, 0, NULL);
    pFrame->StartConnectionsOnce();
}

void CKqDocManager::OnFileOpen()
{
    CString strFile;
    if (!DoPromptFileName(strFile, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, NULL))
        return;
    // The application passes the path on to the manager's OpenDocumentFile, so a file picked here
    // is recorded as LastOpenDoc too.
    AfxGetApp()->OpenDocumentFile(strFile);
}

BOOL CKqDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                     CDocTemplate*)
{
    CFileDialog dialog(bOpenFileDialog, "qte", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | lFlags,
                       "页面文件 (*.qte)|*.qte|所有文件 (*.*)|*.*||", AfxGetMainWnd());
    // The dialog structure keeps only pointers, so strTitle and strDir must live until DoModal
    // returns. On cancel, fileName is left unchanged.
    CString strTitle = AfxLoadFrameworkString(nIDSTitle);
    dialog.m_ofn.lpstrTitle = strTitle;
    dialog.m_ofn.lpstrInitialDir = NULL;
    CString strDir = GetPageDir();
    dialog.m_ofn.lpstrInitialDir = strDir;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    fileName = dialog.GetPathName();
    return TRUE;
}

CString CKqDocManager::GetPageDir()
{
    return GetSysPath(SYSPATH_SELFDIR);
}
