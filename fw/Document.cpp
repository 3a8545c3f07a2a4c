// CDocument.
#include "fw/Document.h"
#include "fw/View.h"
#include "fw/FrameWnd.h"
#include "fw/DocTemplate.h"
#include "fw/WinApp.h"
#include "fw/Archive.h"
#include "fw/File.h"
#include "fw/FileException.h"
#include "fw/ArchiveException.h"
#include "fw/afxres.h"
#include "fw/MirrorFile.h"

// Holds a document's title, path, modified flag and list of views, and drives its opening, saving
// and closing. Adding or removing a view ends in OnChangedViewList, which renumbers the frames or,
// with the last view gone and m_bAutoDelete set, closes and deletes the document. Opening and
// saving follow one pattern: GetFile, an archive handed to Serialize, then ReleaseFile, with
// errors going to ReportSaveLoadException. The save commands reach OnSaveDocument through DoSave,
// and the close command asks SaveModified first. Removing a view or closing may delete the object,
// so callers must not use it afterwards without knowing that it survived.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

namespace {

// A framework prompt with "%1" replaced.
CString FormatPrompt(UINT nID, LPCTSTR lpsz1)
{
    CString strPrompt = AfxLoadFrameworkString(nID);
    // An empty prompt stays empty here; ReportSaveLoadException relies on that to move on to its
    // next fallback.
    strPrompt.Replace("%1", lpsz1);
    return strPrompt;
}

} // namespace

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument()
    : m_pDocTemplate(NULL), m_bModified(FALSE), m_bAutoDelete(TRUE), m_bEmbedded(FALSE)
{
}

CDocument::~CDocument()
{
    // Views still attached forget the document (DeleteContents is not
    // called here).
    DisconnectViews();
    if (m_pDocTemplate != NULL)
        m_pDocTemplate->RemoveDocument(this);
}

// Clears the back pointers and the list directly instead of calling RemoveView, whose
// OnChangedViewList could start a close, and with it a second delete, from inside the destructor.
void CDocument::DisconnectViews()
{
    POSITION pos = m_viewList.GetHeadPosition();
    while (pos != NULL)
    {
        CView* pView = (CView*)m_viewList.GetNext(pos);
        pView->m_pDocument = NULL;
    }
    m_viewList.RemoveAll();
}

// --- Title and path ---------------------------------------------------------

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    // Stored before UpdateFrameCounts, because that call has the frames update their titles.
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    TCHAR szFullPath[_MAX_PATH];
    AfxFullPath(szFullPath, lpszPathName);
    // The full path is kept so that a later change of the current directory does not redirect a
    // save.
    m_strPathName = szFullPath;
    m_bEmbedded = FALSE;

    CString strTitle = AfxGetFileNamePart(szFullPath);
    // A path with no file name part leaves the old title in place.
    if (!strTitle.IsEmpty())
        SetTitle(strTitle);

    if (bAddToMRU)
    {
        CWinApp* pApp = AfxGetApp();
        if (pApp != NULL)
            pApp->AddToRecentFileList(m_strPathName);
    }
}

BOOL CDocument::IsModified()
{
    return m_bModified;
}

void CDocument::SetModifiedFlag(BOOL bModified)
{
    m_bModified = bModified;
}

HMENU CDocument::GetDefaultMenu()
{
    return NULL;
}

HACCEL CDocument::GetDefaultAccelerator()
{
    return NULL;
}

void CDocument::OnIdle()
{
}

void CDocument::PreCloseFrame(CFrameWnd*)
{
}

// --- Views ------------------------------------------------------------------

void CDocument::AddView(CView* pView)
{
    ASSERT(pView->m_pDocument == NULL);
    // A view is listed once at most, so a single RemoveView is enough to detach it.
    if (m_viewList.Find(pView) != NULL)
        return;
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();   // last: may close the document
}

void CDocument::RemoveView(CView* pView)
{
    ASSERT(pView->m_pDocument == this);
    POSITION pos = m_viewList.Find(pView);
    if (pos != NULL)
        m_viewList.RemoveAt(pos);
    pView->m_pDocument = NULL;
    OnChangedViewList();   // last: may delete the document
}

POSITION CDocument::GetFirstViewPosition() const
{
    return m_viewList.GetHeadPosition();
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    return (CView*)m_viewList.GetNext(rPosition);
}

void CDocument::OnChangedViewList()
{
    // An empty list with m_bAutoDelete off, as during OnCloseDocument, falls through to
    // UpdateFrameCounts, which then has nothing to walk.
    if (m_viewList.IsEmpty() && m_bAutoDelete)
    {
        OnCloseDocument();
        // The document may be deleted by now, so no member is used after the close.
        return;
    }
    UpdateFrameCounts();
}

// The hints are passed on unread; their meaning is agreed between the sender and the views. A NULL
// pSender matches no view, so all of them are updated.
void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL)
    {
        // GetNextView moves pos on before OnUpdate runs, so the loop no longer depends on pView's
        // own place in the list.
        CView* pView = GetNextView(pos);
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::SendInitialUpdate()
{
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL)
    {
        CView* pView = GetNextView(pos);
        pView->OnInitialUpdate();
    }
}

// Three passes give a frame with several views a single number. With visible views in frames A, A,
// B, the first pass sets both frames to -1; the second gives A 1, skips it at its second view
// because it is no longer -1, and gives B 2; the third retitles A, then B.
void CDocument::UpdateFrameCounts()
{
    // Mark the frames of visible views, number them in view order, then
    // retitle them; a frame alone gets no number.
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL)
    {
        CView* pView = GetNextView(pos);
        if (pView->IsWindowVisible())
        {
            CFrameWnd* pFrame = pView->GetParentFrame();
            if (pFrame != NULL)
                pFrame->m_nWindow = -1;
        }
    }

    int nFrames = 0;
    pos = GetFirstViewPosition();
    while (pos != NULL)
    {
        CView* pView = GetNextView(pos);
        if (pView->IsWindowVisible())
        {
            CFrameWnd* pFrame = pView->GetParentFrame();
            if (pFrame != NULL && pFrame->m_nWindow == -1)
                pFrame->m_nWindow = ++nFrames;
        }
    }

    int iFrame = 1;
    pos = GetFirstViewPosition();
    while (pos != NULL)
    {
        CView* pView = GetNextView(pos);
        if (pView->IsWindowVisible())
        {
            CFrameWnd* pFrame = pView->GetParentFrame();
            if (pFrame != NULL && pFrame->m_nWindow == iFrame)
            {
                // A lone frame was numbered 1 by the second pass and goes back to 0; CanCloseFrame
                // takes a positive number as a sign of further frames.
                if (nFrames == 1)
                    pFrame->m_nWindow = 0;
                pFrame->OnUpdateFrameTitle(TRUE);
                // Moving to the next number keeps a frame from being retitled again at its second
                // view.
                iFrame++;
            }
        }
    }
}

// --- Life cycle -------------------------------------------------------------

void CDocument::DeleteContents()
{
}

// The emptied path makes a later DoFileSave ask for a name. The title is left alone.
BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The caller owns the returned file and hands it back through ReleaseFile; NULL means the open
// failed, with the reason left to pError.
CFile* CDocument::GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // A save writes a file beside the document's and puts it in place when
    // complete.
    CFile* pFile = new CMirrorFile;
    if (!pFile->Open(lpszFileName, nOpenFlags, pError))
    {
        delete pFile;
        pFile = NULL;
    }
    return pFile;
}

// Close may throw, and then the delete is not reached: the caller still owns pFile and has to call
// again with bAbort TRUE.
void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort)
{
    if (bAbort)
        pFile->Abort();
    else
        pFile->Close();
    delete pFile;
}

// Replaces the contents with those of the file. The path and title are not set here; that takes a
// separate SetPathName.
BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
    if (pFile == NULL)
    {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }

    // Emptied only after the open succeeded, so a file that cannot be opened leaves the old
    // contents and flag untouched.
    DeleteContents();
    SetModifiedFlag();   // dirty while reading

    try
    {
        // The archive lives inside the try block, so an exception destroys it before the handler
        // deletes the file it uses; bNoFlushOnDelete keeps that destruction from flushing.
        CArchive loadArchive(pFile, CArchive::load | CArchive::bNoFlushOnDelete);
        loadArchive.m_pDocument = this;
        // A zero-length file opens as an empty document; Serialize could otherwise run into the
        // end of the file at its first read.
        if (pFile->GetLength() != 0)
            Serialize(loadArchive);
        loadArchive.Close();
    }
    catch (CException* e)
    {
        ReleaseFile(pFile, TRUE);
        DeleteContents();   // no half-read contents
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    }
    ReleaseFile(pFile, FALSE);

    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName,
        CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe);
    if (pFile == NULL)
    {
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_INVALID_FILENAME);
        return FALSE;
    }

    try
    {
        CArchive saveArchive(pFile, CArchive::store | CArchive::bNoFlushOnDelete);
        saveArchive.m_pDocument = this;
        Serialize(saveArchive);
        // Flushes what the archive still buffers, so it must come before ReleaseFile closes and
        // deletes the file.
        saveArchive.Close();
        // Closing puts the saved file in place, and may fail doing so.
        ReleaseFile(pFile, FALSE);
    }
    catch (CException* e)
    {
        // If Close threw inside ReleaseFile, the file object still exists, and this second call
        // aborts and frees it.
        ReleaseFile(pFile, TRUE);
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }

    SetModifiedFlag(FALSE);
    return TRUE;
}

// Picks the text in steps: the file exception's own message, the prompt for the cause, the
// caller's general prompt, and last the bare file name. The exception is not deleted here, which
// matters because the callers also pass one that lives on their stack.
void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e,
                                        BOOL bSaving, UINT nIDPDefault)
{
    // A user exception has been reported already.
    if (e != NULL && e->IsKindOf(RUNTIME_CLASS(CUserException)))
        return;

    CString strPrompt;
    // Kept because the switches overwrite nIDPDefault, and the more specific prompt may turn out
    // empty.
    UINT nIDPGeneral = nIDPDefault;
    if (e != NULL)
    {
        if (e->IsKindOf(RUNTIME_CLASS(CArchiveException)))
        {
            switch (((CArchiveException*)e)->m_cause)
            {
            case CArchiveException::badSchema:
            case CArchiveException::badClass:
            case CArchiveException::badIndex:
            // A file that ends too early is reported as a bad format, like a wrong class or
            // schema.
            case CArchiveException::endOfFile:
                nIDPDefault = AFX_IDP_FAILED_INVALID_FORMAT;
                break;
            default:
                break;
            }
        }
        else if (e->IsKindOf(RUNTIME_CLASS(CFileException)))
        {
            CFileException* pFileException = (CFileException*)e;
            // Filled in before GetErrorMessage, so that the message can name the file.
            if (pFileException->m_strFileName.IsEmpty())
                pFileException->m_strFileName = lpszPathName;
            TCHAR szMessage[_MAX_PATH + 256];
            if (e->GetErrorMessage(szMessage, _countof(szMessage)))
                strPrompt = szMessage;
            else
            {
                switch (pFileException->m_cause)
                {
                case CFileException::fileNotFound:
                case CFileException::badPath:
                    nIDPDefault = AFX_IDP_FAILED_INVALID_PATH;
                    break;
                case CFileException::diskFull:
                    nIDPDefault = AFX_IDP_FAILED_DISK_FULL;
                    break;
                case CFileException::accessDenied:
                    nIDPDefault = bSaving ? AFX_IDP_FAILED_ACCESS_WRITE : AFX_IDP_FAILED_ACCESS_READ;
                    break;
                default:
                    break;
                }
            }
        }
    }

    CString strFileName = AfxGetFileNamePart(lpszPathName);
    if (strPrompt.IsEmpty())
        strPrompt = FormatPrompt(nIDPDefault, strFileName);
    if (strPrompt.IsEmpty())
        strPrompt = FormatPrompt(nIDPGeneral, strFileName);
    if (strPrompt.IsEmpty())
        strPrompt = strFileName;
    AfxMessageBox(strPrompt, MB_ICONEXCLAMATION, nIDPDefault);
}

void CDocument::OnCloseDocument()
{
    // Not deleted while its views go; each frame destroyed takes its views.
    BOOL bAutoDelete = m_bAutoDelete;
    // With the flag off, views removed by the destroyed frames can empty the list without
    // OnChangedViewList starting a second close.
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty())
    {
        // The head is fetched anew each round, because destroying one frame can remove several
        // views.
        CView* pView = (CView*)m_viewList.GetHead();
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != NULL)
        {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        }
        else
        {
            pView->DestroyWindow();
        }
        // A view that outlives its window leaves the document here.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView)
        {
            m_viewList.RemoveHead();
            pView->m_pDocument = NULL;
        }
    }
    // Restored before the test that decides on deletion; a document whose owner turned the flag
    // off survives, emptied and without views.
    m_bAutoDelete = bAutoDelete;

    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

// --- Saving -----------------------------------------------------------------

BOOL CDocument::CanCloseFrame(CFrameWnd*)
{
    // Another frame keeps the document open: nothing to ask.
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL)
    {
        // UpdateFrameCounts leaves 0 in a lone frame, so a positive number means it counted at
        // least two.
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != NULL && pFrame->m_nWindow > 0)
            return TRUE;
    }
    return SaveModified();
}

// TRUE lets the caller go on: nothing was modified, the save succeeded, or the user chose No.
// After Yes, a failed save or a cancelled name prompt gives FALSE as Cancel does, so the changes
// are not lost by closing.
BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;

    CString strName;
    if (m_strPathName.IsEmpty())
    {
        strName = m_strTitle;
        if (strName.IsEmpty())
            strName = AfxLoadFrameworkString(AFX_IDS_UNTITLED);
    }
    else
    {
        strName = AfxGetFileNamePart(m_strPathName);
    }

    CString strPrompt = FormatPrompt(AFX_IDP_ASK_TO_SAVE, strName);
    switch (AfxMessageBox(strPrompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE))
    {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        if (!DoFileSave())
            return FALSE;
        break;
    default:   // IDNO: the changes are dropped
        break;
    }
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    // A read-only or vanished file is saved under a name the user picks.
    DWORD dwAttrib = ::GetFileAttributes(m_strPathName);
    // DoSave(NULL) starts its prompt from m_strPathName, so the old name is still offered when
    // there is one.
    if (m_strPathName.IsEmpty() || dwAttrib == INVALID_FILE_ATTRIBUTES ||
        (dwAttrib & FILE_ATTRIBUTE_READONLY))
        return DoSave(NULL);
    return DoSave(m_strPathName);
}

// FALSE means cancelled or failed. The document takes the new path only after OnSaveDocument
// succeeds; with bReplace FALSE, for a copy, its path and title stay as they are.
BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    CString strNewName = lpszPathName;
    if (strNewName.IsEmpty())
    {
        CDocTemplate* pTemplate = GetDocTemplate();
        strNewName = m_strPathName;
        if (bReplace && strNewName.IsEmpty())
        {
            // The title without characters a file name cannot hold, with
            // the template's first extension.
            strNewName = m_strTitle;
            // The title is cut at the first such character, and the rest is dropped: "Sales 3/4"
            // gives "Sales 3", and with the extension list ".txt;.text" the name offered is "Sales
            // 3.txt".
            int iBad = strNewName.FindOneOf(":/\\");
            if (iBad != -1)
                strNewName = strNewName.Left(iBad);
            CString strExt;
            if (pTemplate != NULL && pTemplate->GetDocString(strExt, CDocTemplate::filterExt) &&
                !strExt.IsEmpty())
            {
                int iStart = 0;
                strNewName += strExt.Tokenize(";", iStart);
            }
        }

        CWinApp* pApp = AfxGetApp();
        if (pApp == NULL ||
            !pApp->DoPromptFileName(strNewName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                    OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, pTemplate))
            return FALSE;
    }

    if (!OnSaveDocument(strNewName))
    {
        // A file made for a name the user just chose does not stay.
        if (lpszPathName == NULL)
            ::DeleteFile(strNewName);
        return FALSE;
    }

    if (bReplace)
        SetPathName(strNewName);
    return TRUE;
}

// --- Commands ---------------------------------------------------------------

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (m_pDocTemplate != NULL && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return FALSE;
}

void CDocument::OnFileClose()
{
    // OnCloseDocument does not ask about changes, so the question has to come first.
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(NULL);
}
