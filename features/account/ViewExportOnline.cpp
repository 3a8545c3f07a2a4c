/*
 * Shows the question-and-answer store in a child text window and exports it as a picture or a file
 * copy. OnCreate makes the text window and loads it through ReloadStore, which the registered
 * message also reaches; the layout handlers keep it on the content rectangle. The view can live
 * without the text window, so methods test m_pTextWindow before using it. Exports run from
 * ExportFile through ExportToFile, which checks the target path before anything is written.
 */
#include "features/account/ViewExportOnline.h"
#include "features/account/ExpertQaItem.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "controls/DataOutput.h"
#include "info/advanced/InfoTextCtrl.h"
#include "pages/PageViewClasses.h"

IMPLEMENT_DYNCREATE(CViewExportOnline, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewExportOnline, CViewCutPage)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_RBUTTONUP()
    ON_REGISTERED_MESSAGE(g_nMsgInfoModuleOperate, OnInfoModuleOperate)
END_MESSAGE_MAP()

void RegisterExpertPageView()
{
    RegisterPageViewClass(RUNTIME_CLASS(CViewExportOnline));
}

CViewExportOnline::CViewExportOnline() : m_pTextWindow(NULL)
{
}

CViewExportOnline::~CViewExportOnline()
{
}

int CViewExportOnline::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CViewCutPage::OnCreate(lpcs) == -1)
        return -1;
    m_pTextWindow = new CInfoTextCtrl;
    if (!m_pTextWindow->CreatePane(this))
    {
        // A failed pane does not fail the view: the pointer goes back to NULL and the view stays
        // blank.
        delete m_pTextWindow;
        m_pTextWindow = NULL;
    }
    ReloadStore(-1);
    return 0;
}

void CViewExportOnline::OnDestroy()
{
    if (m_pTextWindow != NULL && m_pTextWindow->m_hWnd != NULL)
        m_pTextWindow->DestroyWindow();   // the text view deletes itself with its window
    // Cleared before the base class runs, so a late size or reload message finds NULL and not a
    // deleted object.
    m_pTextWindow = NULL;
    CViewCutPage::OnDestroy();
}

void CViewExportOnline::OnDraw(CDC*)
{
}

void CViewExportOnline::BuildContextMenu(UINT, int, int)
{
}

void CViewExportOnline::OnRButtonUp(UINT, CPoint)
{
    // In what's-this mode the release ends the mode through the main
    // window's context-help command; else the keyboard goes back there.
    CPublicData* pData = GetDisplaySettings();
    CWnd* pMain = AfxGetMainWnd();
    const BOOL bMain = pMain != NULL && pMain->m_hWnd != NULL;
    if (pData != NULL && (pData->GetDisplayOptions() & CONTEXT_HELP_SWITCH) != 0)
    {
        // The command goes to the main window when there is one; without it the option bit is
        // cleared here, or the mode would stay on.
        if (bMain)
            pMain->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
        else
            pData->ClearOptionBits(CONTEXT_HELP_SWITCH, 0);
        return;
    }
    if (bMain)
        pMain->SetFocus();
}

void CViewExportOnline::ReloadStore(long lDate)
{
    if (m_pTextWindow == NULL || m_pTextWindow->m_hWnd == NULL)
        return;
    int nSize = 0;
    long lStoreDate = 0;
    // The buffer belongs to this method and is released with delete[] below, also when the text is
    // not shown; delete[] accepts NULL. A date that does not match the store empties the pane
    // instead of leaving the old text.
    char* pText = LoadQaStoreText(&nSize, &lStoreDate);
    if ((lDate == -1 || lDate == lStoreDate) && pText != NULL && pText[0] != '\0')
        m_pTextWindow->SetInfoText(pText);
    else
        m_pTextWindow->SetInfoText("");
    m_pTextWindow->Invalidate();
    delete[] pText;
}

void CViewExportOnline::ReloadData()
{
    ReloadStore(-1);
}

void CViewExportOnline::LayoutText()
{
    if (m_pTextWindow == NULL || m_pTextWindow->m_hWnd == NULL || m_hWnd == NULL)
        return;
    CRect rect;
    GetContentRect(rect);
    m_pTextWindow->MoveWindow(&rect);
}

void CViewExportOnline::LayoutPage(RECT rect, int nValue)
{
    CViewCutPage::LayoutPage(rect, nValue);
    LayoutText();
}

void CViewExportOnline::OnSize(UINT nType, int cx, int cy)
{
    CViewCutPage::OnSize(nType, cx, cy);
    LayoutText();
}

LRESULT CViewExportOnline::OnInfoModuleOperate(WPARAM wParam, LPARAM lParam)
{
    if (m_pTextWindow == NULL || m_pTextWindow->m_hWnd == NULL)
        return -1;
    // lParam is a date for a reload and a text pointer for an append. Unknown operations return 0;
    // -1 means no text window or a NULL text.
    switch ((int)wParam)
    {
    case EXPERT_OPERATE_RELOAD:
        ReloadStore((long)lParam);
        return 0;
    case EXPERT_OPERATE_APPEND:
    {
        LPCSTR lpszText = (LPCSTR)lParam;
        if (lpszText == NULL)
            return -1;
        m_pTextWindow->SetInfoText(m_pTextWindow->GetInfoText() + "\r\n" + lpszText);
        return 0;
    }
    default:
        return 0;
    }
}

// ---- export ------------------------------------------------------------------

namespace {

// A full path (drive and root, or a network share) whose last part names a
// file: a relative name would land in whatever folder is current.
BOOL IsExportTarget(LPCSTR lpszPath, CString& strFull)
{
    if (lpszPath == NULL || lpszPath[0] == '\0' || strlen(lpszPath) >= MAX_PATH)
        return FALSE;
    // The tests stop at the terminator, so a one-letter path is not read past its end. "C:x.txt"
    // is refused because it depends on the current folder of the drive.
    const BOOL bDrive = isalpha((unsigned char)lpszPath[0]) && lpszPath[1] == ':' &&
                        (lpszPath[2] == '\\' || lpszPath[2] == '/');
    const BOOL bShare = (lpszPath[0] == '\\' || lpszPath[0] == '/') && (lpszPath[1] == '\\' || lpszPath[1] == '/');
    if (!bDrive && !bShare)
        return FALSE;
    char szFull[MAX_PATH];
    LPSTR pszName = NULL;
    const DWORD dwLength = ::GetFullPathNameA(lpszPath, MAX_PATH, szFull, &pszName);
    // A result of MAX_PATH or more means the buffer was too small. The name part is NULL when the
    // path ends in a backslash, as in "C:\out\".
    if (dwLength == 0 || dwLength >= MAX_PATH || pszName == NULL || *pszName == '\0')
        return FALSE;
    // A device name ("CON", "NUL", ...) comes back as "\\.\name".
    if (strncmp(szFull, "\\\\.\\", 4) == 0 || strncmp(szFull, "\\\\?\\", 4) == 0)
        return FALSE;
    // "C:\out" passes the name test even if it is an existing folder, so that is refused here; a
    // file that does not exist yet has no attributes and passes.
    const DWORD dwAttributes = ::GetFileAttributesA(szFull);
    if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return FALSE;
    strFull = szFull;
    return TRUE;
}

BOOL CopyStoreTo(const CString& strTarget)
{
    char szStore[MAX_PATH];
    // Expanded to a full path like the target, so the two can be compared as text, ignoring case.
    const DWORD dwLength = ::GetFullPathNameA(GetQaStorePath(), MAX_PATH, szStore, NULL);
    // Never over the store itself.
    if (dwLength == 0 || dwLength >= MAX_PATH || strTarget.CompareNoCase(szStore) == 0)
        return FALSE;
    return ::CopyFileA(szStore, strTarget, FALSE);
}

} // namespace

int CViewExportOnline::ExportToFile(LPCSTR lpszPath, int nKind)
{
    CString strTarget;
    BOOL bDone = FALSE;
    if (IsExportTarget(lpszPath, strTarget))
        bDone = nKind == EXPORT_FORMAT_PICTURE ? SaveAsBitmap(strTarget, this) == 1 : CopyStoreTo(strTarget);
    if (bDone)
        return 0;
    ::MessageBoxA(m_hWnd, "导出文件失败!", "提示", MB_OK | MB_ICONWARNING);
    return -1;
}

int CViewExportOnline::ExportFile()
{
    CDataOutput dlg(this, DATAOUTPUT_TEXT | DATAOUTPUT_PICTURE);
    if (dlg.DoModal() != IDOK || dlg.m_strFilePath.IsEmpty())
        return 0;
    const int nKind = ExportFormatOf(dlg.m_strFilePath) == EXPORT_FORMAT_PICTURE ? EXPORT_FORMAT_PICTURE : 0;
    // Turns the result round: ExportToFile gives 0 on success, this method gives 1, and 0 for both
    // cancel and failure.
    return ExportToFile(dlg.m_strFilePath, nKind) == 0 ? 1 : 0;
}

BOOL CViewExportOnline::PaintPicture(CDC* pDC, CDC* pWindowDC, const CRect& rect)
{
    // Pending painting must finish first, because the picture is copied from what the window shows
    // at this moment.
    UpdateWindow();
    if (m_pTextWindow != NULL && m_pTextWindow->m_hWnd != NULL)
        m_pTextWindow->UpdateWindow();
    return pDC->BitBlt(0, 0, rect.Width(), rect.Height(), pWindowDC, rect.left, rect.top, SRCCOPY);
}
