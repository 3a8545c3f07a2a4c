/*
 * Runs a research search for a list of stocks from a modeless dialog and shows the resulting page.
 * SearchStocks builds the codes text and OnStartStop starts the worker; RunWorker calls Search,
 * then sends g_nMsgCommData so that OnCommData does the window work on the dialog's own thread.
 * Both threads steer each other through m_nState: the window side asks with RESEARCH_STOP or
 * RESEARCH_CLOSE, and the worker looks between steps. The dialogs are kept in one list, whose
 * functions create, tidy and delete them.
 */
#include "info/research/QajStockYjbg.h"
#include "info/popups/DlgAutoInfoPrompt.h"
#include "base/DragDataParam.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "base/UserServiceInfo.h"
#include "datastore/DataPaths.h"
#include "fw/DataExchange.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/InfoCommandHooks.h"
#include "base/StringTokens.h"
#include "market/StockLookup.h"
#include <process.h>

IMPLEMENT_DYNAMIC(CQajStockYjbg, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CQajStockYjbg, CPimBaseDialog)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
END_MESSAGE_MAP()

namespace {

const char START_TEXT[] = "开始";
const char STOP_TEXT[] = "停止";
const char EXPRESS_SERVICE[] = "信息速递";
const int MAX_LISTED = 9;

} // namespace

CQajStockYjbg::CQajStockYjbg(CWnd* pParent)
    : CPimBaseDialog(IDD_RESEARCH_REPORT, pParent), m_lKind(RESEARCH_KIND_REPORTS), m_lArchived(0),
      m_lRowCounter(0), m_nState(RESEARCH_IDLE), m_hWorker(NULL)
{
}

CQajStockYjbg::~CQajStockYjbg()
{
    // The handle stays set after a worker has ended, so a finished search also comes through here;
    // the wait then returns at once.
    if (m_hWorker != NULL)
    {
        // The window goes first: the worker's window calls then fail at
        // once, and it ends at its next look.
        SetState(RESEARCH_STOP);
        if (m_hWnd != NULL)
            DestroyWindow();
        ::WaitForSingleObject(m_hWorker, INFINITE);
        ::CloseHandle(m_hWorker);
        m_hWorker = NULL;
    }
}

void CQajStockYjbg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RESEARCH_STATUS, m_status);
}

BOOL CQajStockYjbg::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    return TRUE;
}

BOOL CQajStockYjbg::IsStopRequested() const
{
    // The state is read once, so both comparisons judge the same value even if another thread
    // changes it meanwhile.
    const LONG nState = GetState();
    return nState == RESEARCH_STOP || nState == RESEARCH_CLOSE;
}

void CQajStockYjbg::SetStatus(LPCSTR lpszText)
{
    // Called from the worker too. The handle is copied so that the test and the call use the same
    // value.
    HWND hStatus = m_status.m_hWnd;
    if (hStatus != NULL)
        ::SetWindowTextA(hStatus, lpszText);
}

void CQajStockYjbg::SetButtonText(LPCSTR lpszText)
{
    HWND hWnd = m_hWnd;
    if (hWnd != NULL)
        ::SetDlgItemTextA(hWnd, IDOK, lpszText);
}

void CQajStockYjbg::SearchStocks(const CPtrArray& stocks)
{
    // OnStartStop decides by the button's label and the state, so both are reset before it is
    // called below.
    SetButtonText(START_TEXT);
    SetState(RESEARCH_IDLE);
    // An empty list ends silently with the dialog left open; the message further down is for
    // stocks that yield no code.
    if (stocks.GetSize() == 0)
        return;
    const CUserServiceInfo* pInfo = GetUserServiceInfo();
    long lLimit = 0;
    if (pInfo != NULL)
        lLimit = m_lKind == RESEARCH_KIND_SEARCH ? pInfo->m_lSearchCount : pInfo->m_lStockCount;
    m_strSearchText.Empty();
    for (INT_PTR i = 0; i < stocks.GetSize(); i++)
    {
        // The limit counts list positions, including stocks without a code; zero or less means no
        // limit. With limit 2, the codes 600000, 000001 and 600036 give "600000,000001,".
        if (lLimit > 0 && i >= lLimit)
            break;
        const StockEntry* pStock = (const StockEntry*)stocks[i];
        // A stock without a code adds nothing (a lone "," would be searched).
        const CString strCode = pStock != NULL ? pStock->GetCode() : CString();
        if (!strCode.IsEmpty())
            m_strSearchText += strCode + ",";
    }
    if (!m_strSearchText.IsEmpty())
    {
        OnStartStop();
        return;
    }
    AfxMessageBox("没有要检索的股票信息！", MB_OK | MB_ICONINFORMATION);
    // The state is idle here, so this destroys the window at once.
    OnCancel();
}

void CQajStockYjbg::OnOK()
{
    // The OK button starts or stops the search; the default handling, which would end the dialog,
    // is not called.
    OnStartStop();
}

void CQajStockYjbg::OnStartStop()
{
    CString strButton;
    GetDlgItemText(IDOK, strButton);
    // The label tells which action a click means: the stop text asks for confirmation, another
    // text tries to start.
    if (strButton == STOP_TEXT)
    {
        if (MessageBox("是否停止?", "提示", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES)
        {
            // This is a request. The label changes at once, but a new start is refused until the
            // state is idle again.
            SetState(RESEARCH_STOP);
            SetButtonText(START_TEXT);
        }
        return;
    }
    if (GetState() != RESEARCH_IDLE)
        return;
    if (m_hWorker != NULL)
    {
        // The worker of the last search has set the state and is ending.
        ::WaitForSingleObject(m_hWorker, INFINITE);
        ::CloseHandle(m_hWorker);
        m_hWorker = NULL;
    }
    SetButtonText(STOP_TEXT);
    // Set before the thread exists; set afterwards, it could overwrite the worker's
    // RESEARCH_RUNNING and the loop below would not end.
    SetState(RESEARCH_STARTING);
    m_hWorker = (HANDLE)_beginthreadex(NULL, 0, &CQajStockYjbg::ResearchReportWorker, this, 0, NULL);
    if (m_hWorker == NULL)
    {
        SetState(RESEARCH_IDLE);
        SetButtonText(START_TEXT);
        return;
    }
    // No messages are handled during this wait. RunWorker must therefore leave RESEARCH_STARTING
    // before it makes any call into a window of this thread.
    while (GetState() == RESEARCH_STARTING)
        ::Sleep(20);
}

void CQajStockYjbg::OnCancel()
{
    // During a search the wish to close is just recorded. The worker returns the state to idle and
    // sends WM_CLOSE, which leads back here to destroy the window.
    if (GetState() != RESEARCH_IDLE)
    {
        SetState(RESEARCH_CLOSE);
        return;
    }
    DestroyWindow();
}

unsigned __stdcall CQajStockYjbg::ResearchReportWorker(void* pParam)
{
    ((CQajStockYjbg*)pParam)->RunWorker();
    return 0;
}

void CQajStockYjbg::RunWorker()
{
    SetState(RESEARCH_RUNNING);
    const CString strProfile = GetAppProfilePath();
    CString strName;
    if (m_lKind == RESEARCH_KIND_ANNOUNCEMENTS)
        strName = GetIniString("SETURL", "Xxsd_FILENAME", "XxsdHtml.html", strProfile);
    else
        strName = GetIniString("SETURL", "FILENAME",
                               m_lKind == RESEARCH_KIND_SEARCH ? "SearChHtml.html" : "GgyjHtml.html", strProfile);
    // Stored before g_nMsgCommData is sent, because OnCommData takes the path from this member.
    m_strPageFile = GetSysPath(SYSPATH_SETTING) + strName;
    const CString strPage = Search(m_strPageFile, m_strSearchText);
    if (!strPage.IsEmpty())
        SetStatus("获取成功！");
    else
    {
        const LONG nState = GetState();
        // A failure nobody asked for: the dialog stays open for another try, with the reason
        // Search left in the status text.
        if (nState != RESEARCH_STOP && nState != RESEARCH_CLOSE)
        {
            SetState(RESEARCH_IDLE);
            SetButtonText(START_TEXT);
            return;
        }
    }
    // A stopped search ends without g_nMsgCommData, so a page that was fetched anyway is not
    // shown.
    if (GetState() == RESEARCH_STOP)
    {
        SetState(RESEARCH_IDLE);
        return;
    }
    HWND hWnd = m_hWnd;
    // Passed as lParam: 1 asks OnCommData for the prompt, 0 for opening the page.
    const BOOL bPrompt = hWnd != NULL && !::IsWindowVisible(hWnd) && !strPage.IsEmpty() &&
                         m_lKind == RESEARCH_KIND_ANNOUNCEMENTS;
    // SendMessageA returns after OnCommData has finished, so the test below sees a RESEARCH_CLOSE
    // set there.
    if (hWnd != NULL)
        ::SendMessageA(hWnd, g_nMsgCommData, 0, bPrompt ? 1 : 0);
    if (GetState() == RESEARCH_CLOSE)
    {
        // Idle must come before WM_CLOSE, since OnCancel destroys the window in that state alone.
        SetState(RESEARCH_IDLE);
        if (hWnd != NULL)
            ::SendMessageA(hWnd, WM_CLOSE, 0, 0);
    }
    else
        SetState(RESEARCH_IDLE);
}

LRESULT CQajStockYjbg::OnCommData(WPARAM wParam, LPARAM lParam)
{
    if (wParam != 0)
        return 0;
    // When the page file exists but no frame is active, control drops to the end and the dialog
    // stays open, ready for another start.
    if (lParam == 0 && !m_strPageFile.IsEmpty() && ::GetFileAttributesA(m_strPageFile) != INVALID_FILE_ATTRIBUTES)
    {
        CKqChildFrame* pFrame = GetActiveChildFrame();
        if (pFrame != NULL && pFrame->m_hWnd != NULL)
        {
            DragDataParam param;
            // The copy is cut to the buffer's size and stays terminated. The structure lives on
            // the stack, so the message must be sent, not posted.
            lstrcpynA(param.szText, m_strPageFile, sizeof(param.szText));
            pFrame->SendMessage(g_nMsgCompileDragData, RESEARCH_OPEN_PAGE_CODE, (LPARAM)&param);
            SetState(RESEARCH_CLOSE);
            return 1;
        }
    }
    else if (lParam == 1)
    {
        const CUserServiceInfo* pInfo = GetUserServiceInfo();
        // Without a service record or with the service closed there is no prompt, and the state is
        // not set to RESEARCH_CLOSE.
        if (pInfo == NULL || pInfo->IsServiceItemClosed(EXPRESS_SERVICE))
            return 1;
        CString strText;
        // The counter starts at 1 and grows after each row, so five rows leave 6 and the text says
        // 5.
        strText.Format("获取信息速递%d条,点击打开信息速递！", (int)(m_lRowCounter - 1));
        CWnd* pMain = AfxGetMainWnd();
        CDlgAutoInfoPrompt* pPrompt = GetAutoInfoPrompt(pMain, TRUE);
        if (pPrompt != NULL)
            pPrompt->ShowTextPrompt(strText, m_strPageFile, pMain);
        SetState(RESEARCH_CLOSE);
        return 1;
    }
    SetButtonText(START_TEXT);
    SetStatus("获取..");
    return 0;
}

void CQajStockYjbg::StopAndClose()
{
    // The window must go before the wait: a worker inside SendMessageA needs this thread to
    // answer, while this thread would be waiting for the worker.
    SetState(RESEARCH_STOP);
    if (m_hWnd != NULL)
        DestroyWindow();
    if (m_hWorker != NULL)
    {
        ::WaitForSingleObject(m_hWorker, INFINITE);
        ::CloseHandle(m_hWorker);
        m_hWorker = NULL;
    }
}

CPtrArray& GetResearchReportList()
{
    // The array holds plain pointers and frees no dialog itself; TidyResearchReportList and
    // CloseResearchReports delete them.
    static CPtrArray s_list;
    return s_list;
}

void TidyResearchReportList()
{
    CPtrArray& list = GetResearchReportList();
    // Runs backwards so that RemoveAt does not shift entries still to be visited.
    for (INT_PTR i = list.GetSize() - 1; i >= 0; i--)
    {
        CQajStockYjbg* p = (CQajStockYjbg*)list[i];
        if (p == NULL)
        {
            list.RemoveAt(i);
            continue;
        }
        if (p->m_hWnd != NULL && ::IsWindow(p->m_hWnd))
        {
            // Stopped and closed; removed at a later tidying (a worker
            // still downloading ends at its next look).
            p->SetState(RESEARCH_STOP);
            p->DestroyWindow();
            continue;
        }
        // Without a window the dialog can go now; its destructor waits if a worker is still
        // ending.
        list.RemoveAt(i);
        delete p;
    }
}

CQajStockYjbg* ShowStockResearchReport(CWnd* pParent, BOOL bCreate)
{
    CPtrArray& list = GetResearchReportList();
    if (list.GetSize() > MAX_LISTED)
        TidyResearchReportList();
    if (bCreate)
    {
        for (INT_PTR i = 0; i < list.GetSize(); i++)
            if (list[i] != NULL)
                ((CQajStockYjbg*)list[i])->SetState(RESEARCH_IDLE);
        CQajStockYjbg* pDialog = new CQajStockYjbg(pParent);
        if (!pDialog->Create(IDD_RESEARCH_REPORT, pParent))
        {
            delete pDialog;
            // After a failed Create the caller gets the dialog already first in the list, if there
            // is one.
            return list.GetSize() > 0 ? (CQajStockYjbg*)list[0] : NULL;
        }
        list.InsertAt(0, pDialog);
    }
    return list.GetSize() > 0 ? (CQajStockYjbg*)list[0] : NULL;
}

void CloseResearchReports()
{
    CPtrArray& list = GetResearchReportList();
    for (INT_PTR i = 0; i < list.GetSize(); i++)
    {
        CQajStockYjbg* p = (CQajStockYjbg*)list[i];
        if (p == NULL)
            continue;
        // The worker is stopped and waited for; the object goes with it.
        p->StopAndClose();
        // Each non-null entry is deleted, with or without a window; the list is emptied afterwards
        // because its pointers are then dead.
        delete p;
    }
    list.RemoveAll();
}

void StocksOfCodesText(LPCSTR lpszCodes, CPtrArray& stocks)
{
    // Earlier contents are dropped. If no code is found the array stays empty, and SearchStocks
    // then starts nothing.
    stocks.RemoveAll();
    CStringArray codes;
    TokenizeString(lpszCodes, ",; \t\r\n", codes);
    for (INT_PTR i = 0; i < codes.GetSize(); i++)
    {
        StockEntry* pStock = FindStockAnyMarket(codes[i], 0, TEXT_SEARCH_CODE);
        if (pStock != NULL)
            stocks.Add(pStock);
    }
}

void ShowResearchReportsForCodes(CWnd*, LPCSTR lpszCodes)
{
    CQajStockYjbg* pDialog = ShowStockResearchReport(NULL, TRUE);
    if (pDialog == NULL || pDialog->GetSafeHwnd() == NULL)
        return;
    // Set before SearchStocks, since the kind selects the stock limit there and the addresses and
    // title on the worker.
    pDialog->m_lKind = RESEARCH_KIND_SEARCH;
    pDialog->ShowWindow(SW_SHOW);
    CPtrArray stocks;
    StocksOfCodesText(lpszCodes, stocks);
    pDialog->SearchStocks(stocks);
}

void InstallResearchReportLink()
{
    g_infoCommandHooks.pfnShowResearchReports = &ShowResearchReportsForCodes;
}
