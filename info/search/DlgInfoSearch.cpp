// CDlgInfoSearch.
#include "info/search/DlgInfoSearch.h"
#include "info/search/FavoritesFileShow.h"
#include "info/trees/InfoNodeOperation.h"
#include "info/trees/InfoPageEnvelope.h"
#include "base/IniFile.h"
#include "base/InfoConfig.h"
#include "base/InfoSearch.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "fw/DataExchange.h"
#include "fw/FileFind.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "toolbars/DlgToolBarInfoTree.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DockBarHost.h"
#include "toolbars/InfoTreeNode.h"

// The variable is one for all dialogs, so a second dialog cannot start while any search runs. OnOK
// takes it from idle to starting, the worker sets running and puts it back to idle at the end of
// RunSearch. The two stop values are requests: the search loops look at them between steps and
// wind down by themselves.
volatile LONG g_InfoSearchState = INFO_SEARCH_IDLE;

namespace {

const char START_TEXT[] = "开始检索";
const char STOP_TEXT[] = "停止检索";
// This must stay the beginning of the text that BuildResultName formats for a date search, or
// FillSearchNameLists would offer old date searches as keywords.
const char DATE_SEARCH_MARK[] = "时间查找：从";
const char NOTHING_FOUND[] = "没有找到任何数据!";
const char RESULT_CAPTION[] = "资讯检索结果 - ";
// In seconds: 3 * 86400 = 259200.
const int THREE_DAYS = 259200;
const int INFO_TREE_PANE = 1;

// Turns the picked day into one number whose order is the order of the dates: 5 March 2024 becomes
// "20240305" and then 20240305. A picker without a valid date gives 0, which OnOK rejects.
long PickerDate(CDateTimeCtrl& picker)
{
    SYSTEMTIME st;
    memset(&st, 0, sizeof(st));
    if (picker.GetTime(&st) != GDT_VALID)
        return 0;
    CString strDate;
    strDate.Format("%04d%02d%02d", st.wYear, st.wMonth, st.wDay);
    return atol(strDate);
}

CString FileTitleOf(const CString& strName)
{
    // Only the last dot counts: "a.b.fav" gives "a.b", and a name without a dot comes back whole.
    const int nDot = strName.ReverseFind('.');
    return nDot >= 0 ? strName.Left(nDot) : strName;
}

} // namespace

IMPLEMENT_DYNAMIC(CDlgInfoSearch, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgInfoSearch, CPimBaseDialog)
    ON_COMMAND_RANGE(IDC_INFO_SEARCH_BY_DATE, IDC_INFO_SEARCH_BY_PUBLISHER, OnModeButton)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnSearchDone)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgInfoSearch::CDlgInfoSearch(CWnd* pParent, CDlgInfoSearch** ppOwner)
    : CPimBaseDialog(IDD_INFO_SEARCH, pParent), m_nMode(IDC_INFO_SEARCH_BY_WORDS), m_ppOwner(ppOwner),
      m_lFirstDate(0), m_lLastDate(0), m_pSelf(NULL), m_nHolds(1), m_hStatus(NULL), m_hDialog(NULL)
{
    // Open passes NULL here, so that it can set the slot first and see for itself whether Create
    // worked.
    if (m_ppOwner != NULL)
        Create(IDD_INFO_SEARCH, pParent);
}

CDlgInfoSearch::~CDlgInfoSearch()
{
}

CDlgInfoSearch* CDlgInfoSearch::Open(CWnd* pParent)
{
    CDlgInfoSearch* pDialog = new CDlgInfoSearch(pParent, NULL);
    // The slot lies inside the object itself. A non-null m_ppOwner is what makes CloseNow destroy
    // the window and PostNcDestroy let go of the object, so it has to be set before the window
    // exists.
    pDialog->m_pSelf = pDialog;
    pDialog->m_ppOwner = &pDialog->m_pSelf;
    if (!pDialog->Create(IDD_INFO_SEARCH, pParent) || pDialog->GetSafeHwnd() == NULL)
    {
        delete pDialog;
        return NULL;
    }
    pDialog->ShowWindow(SW_SHOW);
    return pDialog;
}

void CDlgInfoSearch::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INFO_SEARCH_FIRST_DATE, m_firstDate);
    DDX_Control(pDX, IDC_INFO_SEARCH_LAST_DATE, m_lastDate);
    DDX_Control(pDX, IDC_INFO_SEARCH_WORDS, m_keywordBox);
    DDX_Control(pDX, IDC_INFO_SEARCH_PUBLISHER, m_publisherBox);
    DDX_Control(pDX, IDC_INFO_SEARCH_STATUS, m_status);
}

BOOL CDlgInfoSearch::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the control members; before it they have
    // no window to set up.
    CPimBaseDialog::OnInitDialog();
    // The worker uses these plain handles, because MFC keeps its window objects per thread and the
    // dialog's own CWnd members belong to the thread that made them.
    m_hDialog = m_hWnd;
    m_hStatus = m_status.GetSafeHwnd();
    const CTime first(1978, 1, 1, 0, 0, 0);
    const CTime last(2038, 1, 1, 0, 0, 0);
    for (CDateTimeCtrl* pPicker : {&m_firstDate, &m_lastDate})
    {
        pPicker->SetRange(&first, &last);
        pPicker->SetFormat("yyyy年MM月dd日 dddd");
    }
    const CTime earlier(CTime::GetCurrentTime().GetTime() - THREE_DAYS);
    m_firstDate.SetTime(&earlier);
    CenterWindow();
    ApplySearchMode(m_nMode);
    FillSearchNameLists(GetInfoSearchDir());
    // ApplySearchMode has already placed the focus; TRUE would let Windows move it to the first
    // control.
    return FALSE;
}

// The mode is the ID of its radio button. The message map and CheckRadioButton both treat the
// three IDs as a range (10284 to 10286), so they must stay consecutive with date first and
// publisher last. Boxes are enabled before the focus moves, since a disabled window cannot take
// it.
void CDlgInfoSearch::ApplySearchMode(int nMode)
{
    m_nMode = nMode;
    m_firstDate.EnableWindow(nMode == IDC_INFO_SEARCH_BY_DATE);
    m_lastDate.EnableWindow(nMode == IDC_INFO_SEARCH_BY_DATE);
    m_keywordBox.EnableWindow(nMode == IDC_INFO_SEARCH_BY_WORDS);
    m_publisherBox.EnableWindow(nMode == IDC_INFO_SEARCH_BY_PUBLISHER);
    CheckRadioButton(IDC_INFO_SEARCH_BY_DATE, IDC_INFO_SEARCH_BY_PUBLISHER, nMode);
    if (nMode == IDC_INFO_SEARCH_BY_DATE)
        m_firstDate.SetFocus();
    else if (nMode == IDC_INFO_SEARCH_BY_WORDS)
        m_keywordBox.SetFocus();
    else
        m_publisherBox.SetFocus();
}

// Neither box is emptied first, so a second call would add the titles again. A null, empty or
// missing folder, or a path that is a file, leaves the boxes as they are.
void CDlgInfoSearch::FillSearchNameLists(LPCSTR lpszFolder)
{
    CString strFolder = lpszFolder != NULL ? lpszFolder : "";
    // Brings the path to one form before the check and the search: "C:/a/" becomes "C:\a", and
    // exactly one backslash is added back below.
    strFolder.Replace('/', '\\');
    strFolder.TrimRight('\\');
    const DWORD dwAttr = ::GetFileAttributesA(strFolder);
    if (strFolder.IsEmpty() || dwAttr == INVALID_FILE_ATTRIBUTES || (dwAttr & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return;
    strFolder += '\\';
    CFileFind finder;
    BOOL bWorking = finder.FindFile(strFolder + "*.*");
    while (bWorking)
    {
        // CFileFind has file data only after this call. The result tells whether another file
        // follows, so the last file is still handled while bWorking is already FALSE.
        bWorking = finder.FindNextFile();
        if (finder.IsDots() || finder.IsDirectory())
            continue;
        const CString strTitle = FileTitleOf(finder.GetFileName());
        if (strTitle.Find(DATE_SEARCH_MARK) >= 0)
            continue;
        m_keywordBox.AddString(strTitle);
        m_publisherBox.AddString(strTitle);
    }
    finder.Close();
}

void CDlgInfoSearch::OnModeButton(UINT nID)
{
    ApplySearchMode((int)nID);
}

CString CDlgInfoSearch::BuildResultName() const
{
    CString strName;
    // No keywords means a date search, because OnOK empties the array and refills it only in the
    // two text modes. The worker and OnSearchDone both build the name from these members, which
    // hold still because OnOK starts nothing until the state is idle again.
    if (m_keywords.GetSize() == 0)
    {
        strName.Format("时间查找：从%i到%i", (int)m_lFirstDate, (int)m_lLastDate);
        return strName;
    }
    for (INT_PTR i = 0; i < m_keywords.GetSize(); ++i)
    {
        if (i > 0)
            strName += '+';
        strName += m_keywords[i];
    }
    return strName;
}

void CDlgInfoSearch::OnOK()
{
    CString strButton;
    GetDlgItemText(IDOK, strButton);
    // The button's caption decides what the click means: with the stop text on it, the click is a
    // request to end the search.
    if (strButton.CompareNoCase(STOP_TEXT) == 0)
    {
        if (MessageBox("是否停止检索?", "提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES)
        {
            g_InfoSearchState = INFO_SEARCH_STOP;
            SetDlgItemText(IDOK, START_TEXT);
        }
        return;
    }
    // Catches a search of another dialog, and also one of this dialog that was asked to stop but
    // has not ended yet, though the button already shows the start text.
    if (g_InfoSearchState != INFO_SEARCH_IDLE)
        return;
    m_lFirstDate = 0;
    m_lLastDate = 0;
    CString strText;
    if (m_nMode == IDC_INFO_SEARCH_BY_DATE)
    {
        m_lFirstDate = PickerDate(m_firstDate);
        m_lLastDate = PickerDate(m_lastDate);
        // Each date must be present, and the range may not run backwards. Two equal dates pass and
        // search a single day.
        if (m_lLastDate < 1 || m_lFirstDate < 1 || m_lLastDate < m_lFirstDate)
        {
            MessageBox("日期输入不合法!");
            m_firstDate.SetFocus();
            return;
        }
    }
    else
    {
        CComboBox& box = m_nMode == IDC_INFO_SEARCH_BY_WORDS ? m_keywordBox : m_publisherBox;
        box.GetWindowText(strText);
        if (strText.IsEmpty())
        {
            MessageBox("请输入关键字!");
            box.SetFocus();
            return;
        }
    }
    SetDlgItemText(IDOK, STOP_TEXT);
    m_keywords.RemoveAll();
    if (m_nMode != IDC_INFO_SEARCH_BY_DATE)
    {
        CStringArray parts;
        SplitString(strText, "+", parts);
        for (INT_PTR i = 0; i < parts.GetSize(); ++i)
        {
            CString strPart = parts[i];
            // Typing "A + B" therefore searches for "A" and "B" and names the result "A+B".
            strPart.TrimLeft();
            strPart.TrimRight();
            m_keywords.Add(strPart);
        }
    }
    // State and hold are both set before the thread exists. If the hold came later, a quick worker
    // could release the last one and delete the dialog under this method.
    g_InfoSearchState = INFO_SEARCH_STARTING;
    ::InterlockedIncrement(&m_nHolds);
    if (AfxBeginThread(&CDlgInfoSearch::InfoSearchWorker, this) == NULL)
    {
        // No worker: nothing runs, and the next search may start.
        ::InterlockedDecrement(&m_nHolds);
        g_InfoSearchState = INFO_SEARCH_IDLE;
        SetDlgItemText(IDOK, START_TEXT);
        m_status.SetWindowText("检索不能启动!");
        return;
    }
    // Waits until the worker has set the running state, so that this late write cannot wipe out a
    // stop request made after OnOK returns. The worker must leave the starting state before it
    // sends any window message, since this thread answers none while it sleeps here.
    while (g_InfoSearchState == INFO_SEARCH_STARTING)
        ::Sleep(20);
}

UINT AFX_CDECL CDlgInfoSearch::InfoSearchWorker(LPVOID pParam)
{
    CDlgInfoSearch* pDialog = (CDlgInfoSearch*)pParam;
    g_InfoSearchState = INFO_SEARCH_RUNNING;
    pDialog->RunSearch();
    // This may delete the dialog, so nothing may touch pDialog afterwards.
    pDialog->Release();
    return 0;
}

void CDlgInfoSearch::RunSearch()
{
    const CString strName = BuildResultName();
    m_strResultPath = GetInfoSearchDir() + strName + ".fav";
    // A name that cannot stand as a file name finds nothing.
    if (IsSafeNameComponent(strName))
    {
        // The inner scope ends the result object before the dialog is told, and OnSearchDone then
        // looks for the file on disk.
        CInfoSearchResultFile result(m_strResultPath);
        const CString strSetting = GetSysPath(SYSPATH_SETTING);
        SearchConfiguredFolders(strSetting + INFO_PATH_FILE, result, INFO_PATH_FILE);
        SearchConfiguredFolders(strSetting + INFO_TREE_FILE, result, INFO_TREE_FILE);
    }
    // The window calls go by handle: a dialog whose window is gone takes
    // none of them.
    ::SetWindowTextA(m_hStatus, "查找完毕!");
    ::SendMessageA(m_hDialog, g_nMsgCommData, 0, 0);
    // SendMessage returns only after OnSearchDone has run, so this sees the close request that it
    // or an earlier OnCancel left.
    if (g_InfoSearchState == INFO_SEARCH_STOP_CLOSE)
    {
        // Idle has to come before WM_CLOSE. The worker still holds the dialog here, so OnCancel
        // would otherwise take the search for a running one, ask for a stop again and leave the
        // window open.
        g_InfoSearchState = INFO_SEARCH_IDLE;
        ::SendMessageA(m_hDialog, WM_CLOSE, 0, 0);
    }
    g_InfoSearchState = INFO_SEARCH_IDLE;
}

// Walks one configuration file: every key with a usable value stands for the folder
// InfoData\section\key, searched with the words or dates in the members. Sections run from last to
// first, keys in file order, and both loops end once a stop is asked.
void CDlgInfoSearch::SearchConfiguredFolders(LPCSTR lpszConfigPath, CInfoSearchResultFile& result,
                                             LPCSTR lpszConfigName)
{
    CStringArray sections;
    if (!ReadIniSectionKeys(NULL, sections, lpszConfigPath))
        return;
    const CString strInfoData = GetSysPath(SYSPATH_INFODATA);
    CWnd status;
    // A temporary wrapper lends the status label to the search on this thread. It stays empty when
    // the label's window is gone, and a null pointer is passed on instead.
    status.m_hWnd = ::IsWindow(m_hStatus) ? m_hStatus : NULL;
    for (INT_PTR s = sections.GetSize() - 1; s >= 0 && !IsInfoSearchStopped(&g_InfoSearchState); --s)
    {
        const CString& strSection = sections[s];
        CStringArray keys;
        ReadIniSectionKeys(strSection, keys, lpszConfigPath);
        for (INT_PTR k = 0; k < keys.GetSize() && !IsInfoSearchStopped(&g_InfoSearchState); ++k)
        {
            const CString& strKey = keys[k];
            CString strValue;
            ReadIniString(strSection, strKey, strValue, lpszConfigPath);
            if (strValue.IsEmpty())
                continue;
            CStringArray parts;
            if (SplitString(strValue, ";", parts) < 2)
                continue;
            // Names from the files name folders only when each stays one
            // folder below InfoData\.
            if (!IsSafeNameComponent(strSection) || !IsSafeNameComponent(strKey))
                continue;
            // The first part of the value supplies the file extension, and a dot counts only after
            // the last separator. "data\list.txt" gives ".txt" (dot at 9, slash at 4);
            // "data\news.v2\list" gives an empty one (dot at 9, slash at 12).
            const int nDot = parts[0].ReverseFind('.');
            const int nSlash = std::max(parts[0].ReverseFind('\\'), parts[0].ReverseFind('/'));
            const CString strExtension = nDot > nSlash ? parts[0].Mid(nDot) : CString();
            SearchInfoFiles(strInfoData + strSection + "\\" + strKey, m_keywords, m_lFirstDate, m_lLastDate,
                            strSection, strKey, lpszConfigName, result, strExtension,
                            status.m_hWnd != NULL ? &status : NULL, &g_InfoSearchState);
        }
    }
    // The wrapper does not own the label. A CWnd destroyed with a handle still in it would destroy
    // the window too.
    status.m_hWnd = NULL;
}

// Runs on the dialog's thread while the worker waits in SendMessage. Success is judged by the
// result file being on disk, not by a count, so a search stopped early still shows the hits it
// wrote.
LRESULT CDlgInfoSearch::OnSearchDone(WPARAM, LPARAM)
{
    const CString strName = BuildResultName();
    const BOOL bResult = !m_strResultPath.IsEmpty() &&
                         ::GetFileAttributesA(m_strResultPath) != INVALID_FILE_ATTRIBUTES;
    if (bResult)
    {
        DockBarHost* pHost = dynamic_cast<DockBarHost*>(AfxGetMainWnd());
        CDlgToolBarInfoTree* pBar =
            pHost != NULL ? DYNAMIC_DOWNCAST(CDlgToolBarInfoTree, FindDockBar(pHost->GetDockBarMap(), DOCKBAR_KIND_INFO_TREE))
                          : NULL;
        if (pBar != NULL && pBar->GetSafeHwnd() != NULL)
            pBar->AddInfoItem(INFO_SEARCH_BRANCH, strName, INFONODE_FAVOURITES, m_strResultPath, TRUE);
        CKqChildFrame* pFrame = GetActiveChildFrame();
        if (pFrame != NULL && pFrame->GetSafeHwnd() != NULL)
        {
            // One operation on the stack serves all three tabs. Only its address travels, which
            // works because SendMessage returns before the variable goes away; a posted message
            // would outlive it.
            InfoNodeOperation operation;
            operation.strParent = INFO_SEARCH_BRANCH;
            operation.strName = strName;
            operation.nKind = INFONODE_FAVOURITES;
            operation.strSecond = m_strResultPath;
            operation.bSelect = 1;
            operation.nOperation = INFO_NODE_ADD;
            for (int nTab : {INFO_TAB_SECRET_TREE, INFO_TAB_INFO_TREE, INFO_TAB_STOCK_TREE})
            {
                InfoPageEnvelope envelope = {m_hWnd, INFO_TREE_PANE, nTab, INFO_ENVELOPE_NO_CREATE,
                                             g_nMsgInfoModuleOperate, INFO_NODE_OPERATION_MESSAGE,
                                             (LPARAM)&operation};
                pFrame->SendMessage(g_nMsgInfoModuleOperate, INFO_ENVELOPE_ROUTE, (LPARAM)&envelope);
            }
        }
        ShowFavoritesFile(RESULT_CAPTION + strName, m_strResultPath);
    }
    SetDlgItemText(IDOK, START_TEXT);
    // Without a result the window stays open for another try, unless OnCancel asked for closing;
    // the worker acts on that as soon as this returns.
    if (!bResult)
    {
        m_status.SetWindowText(NOTHING_FOUND);
        return 0;
    }
    // The worker is still inside RunSearch when it sends this message, so closing is left to it:
    // it sees the request, sets idle and sends WM_CLOSE.
    if (g_InfoSearchState != INFO_SEARCH_IDLE)
        g_InfoSearchState = INFO_SEARCH_STOP_CLOSE;
    else
        CloseNow();
    return 0;
}

// A dialog with an owner slot is modeless and needs DestroyWindow, which leads to PostNcDestroy
// and Release. Without a slot the base class ends it.
void CDlgInfoSearch::CloseNow()
{
    if (m_ppOwner != NULL)
        DestroyWindow();
    else
        CPimBaseDialog::OnCancel();
}

void CDlgInfoSearch::OnCancel()
{
    // Only the dialog whose worker runs asks it to stop and close; another
    // dialog closes at once.
    if (g_InfoSearchState != INFO_SEARCH_IDLE && m_nHolds > 1)
    {
        // The window stays up for now; RunSearch closes it when the search has wound down.
        g_InfoSearchState = INFO_SEARCH_STOP_CLOSE;
        return;
    }
    CloseNow();
}

void CDlgInfoSearch::OnDestroy()
{
    // A window destroyed with its search running (its owner went): the
    // search stops at its next look.
    if (m_nHolds > 1 && g_InfoSearchState != INFO_SEARCH_IDLE)
        g_InfoSearchState = INFO_SEARCH_STOP_CLOSE;
    CPimBaseDialog::OnDestroy();
}

void CDlgInfoSearch::PostNcDestroy()
{
    CPimBaseDialog::PostNcDestroy();
    // The slot is cleared only if it still names this dialog, so a newer one stored there is kept.
    // Release comes last because it may delete the object, and with it the slot of a dialog made
    // by Open.
    if (m_ppOwner != NULL && *m_ppOwner != NULL)
    {
        if (*m_ppOwner == this)
            *m_ppOwner = NULL;
        Release();
    }
}

// Both threads come here, so the count is interlocked and just one caller sees zero. It starts at
// 1 and a search makes it 2; if the window goes first it falls to 1, and the worker's release at
// the end deletes the dialog.
void CDlgInfoSearch::Release()
{
    if (::InterlockedDecrement(&m_nHolds) == 0)
        delete this;
}
