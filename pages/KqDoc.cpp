// The page document.
#include "pages/KqDoc.h"
#include "pages/KqChildFrame.h"
#include "pages/KqChildFrameNotify.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "datastore/DataFiles.h"
#include "pages/PageDefine.h"
#include "pages/PageFrames.h"
#include "pages/SystemPages.h"
#include "fw/afxres.h"
#include <algorithm>

short PageFileVersion = PAGE_FILE_VERSION;

IMPLEMENT_DYNCREATE(CKqDoc, CDocument)

BEGIN_MESSAGE_MAP(CKqDoc, CDocument)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CKqDoc::CKqDoc() : m_nLoadOk(1) {}

CKqDoc::~CKqDoc() {}

CKqChildFrame* GetDocumentPageFrame(CDocument* pDoc)
{
    POSITION pos = pDoc != NULL ? pDoc->GetFirstViewPosition() : NULL;
    CView* pView = pos != NULL ? pDoc->GetNextView(pos) : NULL;
    CFrameWnd* pFrame = pView != NULL ? pView->GetParentFrame() : NULL;
    return pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CKqChildFrame)) ? (CKqChildFrame*)pFrame : NULL;
}

namespace {

int CountViews(CDocument* pDoc)
{
    int n = 0;
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos != NULL; pDoc->GetNextView(pos))
        n++;
    return n;
}

// Whether the path names a page file of the page store: SelfDir\<name>.qte.
BOOL IsPageStoreFile(LPCTSTR lpszPathName)
{
    const CString strPath(lpszPathName != NULL ? lpszPathName : "");
    const int nSlash = std::max(strPath.ReverseFind('\\'), strPath.ReverseFind('/'));
    return nSlash >= 0 && HasFileExtension(strPath.Mid(nSlash + 1), "qte") &&
           strPath.Left(nSlash + 1).CompareNoCase(GetSysPath(SYSPATH_SELFDIR)) == 0;
}

// A damaged page file of the store stays where it is, its page in the
// store for the user to rebuild; its bytes are copied aside as <file>.bad
// (once for the same bytes), so that the rebuilt page's save loses nothing.
// The run log says where they are. A file opened from elsewhere is the
// user's own and is left alone.
void KeepDamagedPageFileAside(LPCTSTR lpszPathName)
{
    if (!IsPageStoreFile(lpszPathName))
        return;
    const CString strAside = GetDamagedFileAsidePath(lpszPathName);
    CString strText;
    switch (CopyDamagedFileAside(lpszPathName))
    {
    case DAMAGED_COPY_MADE:
        strText.Format("损坏的页面文件 %s 已原样另存为 %s", lpszPathName, (LPCSTR)strAside);
        break;
    case DAMAGED_COPY_ALREADY_ASIDE:
        strText.Format("损坏的页面文件 %s 已另存过，另存文件 %s 未改动", lpszPathName, (LPCSTR)strAside);
        break;
    default:
        strText.Format("损坏的页面文件 %s 未能另存为 %s", lpszPathName, (LPCSTR)strAside);
        break;
    }
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, ".\\KqDoc.cpp", __LINE__, strText));
}

} // namespace

void CKqDoc::Serialize(CArchive& ar)
{
    CKqChildFrame* pFrame = GetDocumentPageFrame(this);
    if (ar.IsStoring())
    {
        ar << (WORD)CountViews(this);
        PageFileVersion = PAGE_FILE_VERSION;
        ar << (WORD)PAGE_FILE_VERSION;
        for (POSITION pos = GetFirstViewPosition(); pos != NULL;)
            GetNextView(pos)->Serialize(ar);
        if (pFrame != NULL)
            pFrame->Serialize(ar);
        return;
    }
    WORD wCount = 0, wVersion = 0;
    ar >> wCount >> wVersion;
    PageFileVersion = (short)wVersion;
    if ((short)wCount != CountViews(this))
    {
        m_nLoadOk = 0;
        return;
    }
    POSITION pos = GetFirstViewPosition();
    CView* pFirst = pos != NULL ? GetNextView(pos) : NULL;
    if (pFrame != NULL && pFirst != NULL)
    {
        pFrame->SetActiveView(NULL, FALSE);
        pFrame->m_pRememberedPane = NULL;
        pFrame->SetActiveView(pFirst, FALSE);
    }
    for (pos = GetFirstViewPosition(); pos != NULL;)
    {
        CView* pView = GetNextView(pos);
        if (pView->m_hWnd != NULL)
            pView->SendMessage(WM_INITIALUPDATE);
        pView->Serialize(ar);
    }
    if (pFrame != NULL)
        pFrame->Serialize(ar);
}

void CKqDoc::SetTitle(LPCTSTR)
{
}

void CKqDoc::OnChangedViewList()
{
    if (GetFirstViewPosition() == NULL && m_bAutoDelete)
    {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

BOOL CKqDoc::OnOpenDocument(LPCTSTR lpszPathName)
{
    int nOldSwitch = SetRequestSendEnabled(0);
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
    if (pFile == NULL)
    {
        SetRequestSendEnabled(nOldSwitch);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag();
    BOOL bDamaged = FALSE;
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
        pApp->DoWaitCursor(1);
    {
        try
        {
            // An empty page file names a page that opens with its default
            // views (the client folder's install gives each named page one).
            CArchive ar(pFile, CArchive::load | CArchive::bNoFlushOnDelete);
            ar.m_pDocument = this;
            if (pFile->GetLength() != 0)
                Serialize(ar);
            ar.Close();
        }
        catch (CException* e)
        {
            e->Delete();
            bDamaged = TRUE;
        }
    }
    if (pApp != NULL)
        pApp->DoWaitCursor(-1);
    ReleaseFile(pFile, bDamaged);
    if (bDamaged)
    {
        // A damaged page file stays where it is, and in the page store:
        // only the user deletes it. Its bytes are kept aside, and the user
        // is told.
        DeleteContents();
        CString strText;
        strText.Format("页面文件已损坏，不能打开: %s", lpszPathName);
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, ".\\KqDoc.cpp", __LINE__, strText));
        KeepDamagedPageFileAside(lpszPathName);
        if (g_pfnShowNoticePrompt != NULL)
            g_pfnShowNoticePrompt(strText);
        SetRequestSendEnabled(nOldSwitch);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    CKqChildFrame* pFrame = LastCreatedPageFrame;
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
    {
        CMDIFrameWnd* pMain = pFrame->GetMDIFrame();
        if (pMain != NULL)
            pMain->MDIActivate(pFrame);
    }
    SetRequestSendEnabled(nOldSwitch);
    return m_nLoadOk;
}

BOOL CKqDoc::SavePageFile(const CPageDefine* pDefine, int nMode)
{
    nMode &= 0xFFFF;
    if (nMode != PAGE_SAVE_IF_OVERWRITABLE && nMode != PAGE_SAVE_ALWAYS && nMode != PAGE_SAVE_AND_CLOSE)
        return FALSE;
    BOOL bResult = FALSE;
    if (pDefine != NULL && (nMode == PAGE_SAVE_ALWAYS || !pDefine->notOverwritable))
    {
        CString strPath = GetPageFilePath(*pDefine, ".qte");
        if (!strPath.IsEmpty())
            bResult = DoSave(strPath, TRUE);
    }
    if (nMode != PAGE_SAVE_AND_CLOSE)
        return bResult;
    if (SaveModified())
        OnCloseDocument();
    return TRUE;
}

BOOL CKqDoc::CanSavePage(CString*)
{
    return TRUE;
}

void CKqDoc::OnFileClose()
{
    if (SaveModified())
        OnCloseDocument();
}

namespace {

void RememberLastDocument(CDocument* pDoc)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
        pApp->WriteProfileString("System", "LastOpenDoc", pDoc->GetPathName());
}

} // namespace

void CKqDoc::OnFileSave()
{
    DoFileSave();
    RememberLastDocument(this);
}

void CKqDoc::OnFileSaveAs()
{
    DoSave(NULL, TRUE);
    RememberLastDocument(this);
}
