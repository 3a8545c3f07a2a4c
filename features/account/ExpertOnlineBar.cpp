/*
 * Lets a logged-in user type a stock code and a question into a status bar, posts them to the
 * information site on a worker thread, and polls the site's answer list on another. Both threads
 * report back by window messages, so their results are handled on the window's own thread. A
 * confirmed question is stored as unanswered, and that stored state is what later makes its answer
 * pop up. The pending item's lSequence marks a running question thread; s_nListStop asks the list
 * thread to end before another starts or the window goes.
 */
#include "features/account/ExpertOnlineBar.h"
#include "features/account/ExpertHttp.h"
#include "features/account/ViewExportOnline.h"
#include "base/AppProfile.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "base/StockEntry.h"
#include "base/StockKey.h"
#include "info/advanced/InfoAdvanceViewBase.h"
#include "info/popups/KqFloatWnd.h"
#include "info/trees/InfoPageEnvelope.h"
#include "market/CommDataManager.h"
#include "market/ServerKind.h"
#include "pages/InfoSite.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include <string>

// Made at the first send and reused by later ones. Its lSequence doubles as the question thread's
// running flag: -1 from just before the thread starts, 0 once the exchange has ended.
ExpertQaItem* CExpertOnlineBar::s_pPendingItem = NULL;

namespace {

const char CAPTION[] = "提示";
const char PANE_CAPTION[] = "专家在线";
const int FLOAT_TEMPLATE = 465;
const UINT CAPTION_ICON = 10159;
const UINT LIST_THREAD_WAIT_MS = 45000;   // past the fetch's 30 s time-outs
const DWORD FETCH_TIMEOUT_MS = 30000;
volatile long s_nListStop = 0;

// What the question thread needs, its own copy.
struct SendJob
{
    HWND hWnd;
    CString strServer;
    int nPort;
    std::string strRequest;
    volatile long* pnState;
};

// Owns the job it is given: SendQuestion lets go of it once CreateThread succeeds. The outcome
// reaches the window as EXPERT_SEND_RESULT, not through the exit code.
DWORD WINAPI SendThreadProc(LPVOID pParam)
{
    SendJob* pJob = (SendJob*)pParam;
    if (pJob == NULL)
        return 0;
    RunQuestionExchange(pJob->hWnd, pJob->strServer, pJob->nPort, pJob->strRequest, pJob->pnState);
    delete pJob;
    return 0;
}

struct ListJob
{
    HWND hWnd;
    DWORD nLastSize;
    CString strServer;
    int nPort;
    CString strObject;
};

DWORD WINAPI QuestionListThreadProc(LPVOID pParam)
{
    ListJob* pJob = (ListJob*)pParam;
    if (pJob == NULL)
        return 0;
    FetchQuestionList(pJob->hWnd, pJob->strServer, pJob->nPort, pJob->strObject, pJob->nLastSize, FETCH_TIMEOUT_MS,
                      &s_nListStop);
    delete pJob;
    return 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CExpertOnlineBar, CStatusBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR()
    ON_WM_PAINT()
    ON_MESSAGE(EXPERT_LIST_PAGE, OnListPage)
    ON_MESSAGE(EXPERT_SEND_RESULT, OnSendResult)
END_MESSAGE_MAP()

CExpertOnlineBar::CExpertOnlineBar()
    : m_pFloatWnd(NULL), m_nLastListSize(0), m_nTimerId(-1), m_crEditBack(::GetSysColor(COLOR_BTNFACE)),
      m_crEditText(::GetSysColor(COLOR_BTNTEXT)), m_nPollInterval(300000),
      m_crPaneFrame(::GetSysColor(COLOR_BTNSHADOW)), m_hListThread(NULL), m_nListThreadId(0)
{
    // LayoutControls puts control i into pane i + 1, so this order has to match the panes set up
    // in OnCreate.
    m_paneControls[0] = &m_codeBox;
    m_paneControls[1] = &m_questionBox;
    m_paneControls[2] = &m_sendButton;
    m_brushEdit.CreateSolidBrush(m_crEditBack);
    m_codeBox.m_nKind = 1;
    m_questionBox.m_nKind = 2;
    CWinApp* pApp = AfxGetApp();
    m_nShowFlag = pApp != NULL ? pApp->GetProfileInt("UserData", "ShowExpertOnlineBar", 1) : 1;
}

CExpertOnlineBar::~CExpertOnlineBar()
{
    delete m_pFloatWnd;
    delete s_pPendingItem;
    s_pPendingItem = NULL;
}

BOOL CExpertOnlineBar::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style &= ~SBARS_SIZEGRIP;
    return CStatusBar::PreCreateWindow(cs);
}

CSize CExpertOnlineBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CStatusBar::CalcFixedLayout(bStretch, bHorz);
    if (bHorz && size.cy < 21)
        size.cy = 21;
    return size;
}

int CExpertOnlineBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CStatusBar::OnCreate(lpcs) == -1)
        return -1;
    // Pane 0 shows the caption and icon; panes 1 to 3 only reserve places for the code box, the
    // question box and the button. Pane 2 stretches and takes the width the fixed panes leave.
    static const UINT indicators[4] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
    if (!SetIndicators(indicators, 4))
        return -1;
    SetPaneInfo(0, ID_SEPARATOR, SBPS_NOBORDERS, 76);
    SetPaneText(0, PANE_CAPTION);
    SetPaneInfo(1, ID_SEPARATOR, SBPS_NOBORDERS, 119);
    SetPaneInfo(2, ID_SEPARATOR, SBPS_STRETCH, 0);
    SetPaneInfo(3, ID_SEPARATOR, SBPS_NOBORDERS, 57);
    ModifyStyle(SBARS_SIZEGRIP, 0);
    if (!m_codeBox.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 119, 16), this, EXPERT_CODE_BOX) ||
        !m_questionBox.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_MULTILINE, CRect(0, 0, 240, 16), this,
                              EXPERT_QUESTION_BOX) ||
        !m_sendButton.Create("发送", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 50, 16), this,
                             EXPERT_SEND_BUTTON))
        return -1;
    // The button type is a value in the low style bits and not a set of flags, so the whole field
    // is cleared before owner drawing is set.
    m_sendButton.ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    m_sendButton.m_crFrame = m_crPaneFrame;
    m_codeBox.SetMargins(1, 1);
    m_questionBox.SetMargins(1, 1);
    CFont* pFont = CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT));
    m_codeBox.SetFont(pFont);
    m_questionBox.SetFont(pFont);
    m_sendButton.SetFont(pFont);
    m_nTimerId = (int)SetTimer(EXPERT_POLL_TIMER, m_nPollInterval, NULL);
    return 0;
}

// Called from OnSize after the base class has laid out the panes. The edit boxes are shrunk by one
// pixel so that the frame drawn in OnPaint stays visible, but the question box keeps its pane's
// right edge: a pane from 195 to 500 gives a box from 196 to 500. The button fills its pane.
void CExpertOnlineBar::LayoutControls()
{
    for (int i = 0; i < 3; ++i)
    {
        if (m_paneControls[i]->GetSafeHwnd() == NULL)
            continue;
        CRect rect;
        GetItemRect(i + 1, &rect);
        if (i < 2)
        {
            const LONG nRight = rect.right;
            rect.DeflateRect(1, 1);
            if (i == 1)
                rect.right = nRight;
        }
        m_paneControls[i]->MoveWindow(&rect);
    }
}

void CExpertOnlineBar::OnSize(UINT nType, int cx, int cy)
{
    CStatusBar::OnSize(nType, cx, cy);
    LayoutControls();
}

// Draws into a memory bitmap and copies it in one step, which avoids flicker. The status control
// paints first, then the caption pane is redrawn with its icon, then the frames go on top; in
// another order the control would paint over them.
void CExpertOnlineBar::OnPaint()
{
    // Made before the early returns because CPaintDC validates the update region; without that
    // Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    if (rcClient.IsRectEmpty())
        return;
    CDC memDC;
    CBitmap bitmap;
    if (!memDC.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, rcClient.Width(), rcClient.Height()))
        return;
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    const COLORREF crFace = ::GetSysColor(COLOR_BTNFACE);
    memDC.FillSolidRect(&rcClient, crFace);
    // the status control paints its panes into the memory bitmap
    UpdateAllPanes(FALSE, TRUE);
    DefWindowProc(WM_PAINT, (WPARAM)memDC.m_hDC, 0);

    const int nPanes = GetCount();
    if (nPanes > 0)
    {
        CRect rcPane;
        GetItemRect(0, &rcPane);
        rcPane.DeflateRect(1, 1);
        memDC.FillSolidRect(&rcPane, crFace);
        HICON hIcon = (HICON)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(CAPTION_ICON), IMAGE_ICON, 16, 16, 0);
        if (hIcon != NULL)
        {
            ::DrawIconEx(memDC.m_hDC, rcPane.left, rcPane.top + (rcPane.Height() - 15) / 2, hIcon, 16, 16, 0, NULL,
                         DI_NORMAL);
            ::DestroyIcon(hIcon);
        }
        CRect rcText(rcPane);
        rcText.left += 18;
        CFont* pOldFont = memDC.SelectObject(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
        memDC.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        memDC.SetBkColor(crFace);
        memDC.SetBkMode(OPAQUE);
        memDC.DrawText(GetPaneText(0), &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        memDC.SelectObject(pOldFont);
    }
    CBrush frame;
    frame.CreateSolidBrush(m_crPaneFrame);
    for (int i = 0; i < nPanes - 1; ++i)
    {
        CRect rcPane;
        GetItemRect(i, &rcPane);
        rcPane.right += 1;
        memDC.FrameRect(&rcPane, &frame);
    }
    dc.BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(pOldBitmap);
}

HBRUSH CExpertOnlineBar::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_EDIT)
    {
        pDC->SetTextColor(m_crEditText);
        pDC->SetBkColor(m_crEditBack);
        return m_brushEdit;
    }
    return CStatusBar::OnCtlColor(pDC, pWnd, nCtlColor);
}

int CExpertOnlineBar::SetStock(StockEntry* pEntry)
{
    if (pEntry != NULL && m_codeBox.GetSafeHwnd() != NULL)
        m_codeBox.SetWindowText(CExpertEdit::StockText(pEntry));
    return 1;
}

// TRUE means that a link with a handle exists, not that the user id is filled: SendQuestion tests
// for an empty id separately.
BOOL CExpertOnlineBar::GetInfoLinkUser(CString& strUser)
{
    CCommConnection* pLink = HasCommDataManager() ? GetCommDataManager()->GetConnection(SERVER_KIND_INFO) : NULL;
    if (pLink == NULL || pLink->GetHandle() == 0)
        return FALSE;
    GetLoginUserId(&strUser, pLink);
    return TRUE;
}

BOOL CExpertOnlineBar::GetQuoteLinkUser(CString& strUser)
{
    CCommConnection* pLink = HasCommDataManager() ? GetCommDataManager()->GetConnection(SERVER_KIND_QUOTE) : NULL;
    if (pLink == NULL)
        return FALSE;
    GetLoginUserId(&strUser, pLink);
    return TRUE;
}

CString CExpertOnlineBar::SiteUrl() const
{
    if (!m_strSiteUrl.IsEmpty())
        return m_strSiteUrl;
    CString strUrl;
    GetInfoSiteUrl(strUrl, "", "");
    strUrl.TrimRight('/');
    return strUrl;
}

void CExpertOnlineBar::Warn(LPCSTR lpszText)
{
    MessageBox(lpszText, CAPTION, MB_OK | MB_ICONWARNING);
}

void CExpertOnlineBar::SendQuestion()
{
    if (s_pPendingItem != NULL && s_pPendingItem->lSequence == -1)
    {
        WriteRunLog(FormatErrorReport("Velmoran", "expertonlinestatusbar", 386, "线程运行中..."));
        return;
    }
    CString strUser;
    if (!GetInfoLinkUser(strUser))
    {
        Warn("您没有登录到资讯服务器！");
        return;
    }
    CString strCode, strQuestion;
    m_codeBox.GetWindowText(strCode);
    strCode.TrimLeft(' ');
    // A longer text is cut to its first six characters, so "600000 ABC" becomes "600000".
    if (strCode.GetLength() >= 6)
        strCode = strCode.Left(6);
    m_questionBox.GetWindowText(strQuestion);
    m_strUserName = strUser;
    m_strSpecialName = "全部专家";
    if (strCode.IsEmpty())
    {
        Warn("您必须指定一个股票代码！");
        return;
    }
    if (strQuestion.IsEmpty())
    {
        Warn("您必须输入提问内容！");
        return;
    }
    if (m_strUserName.IsEmpty())
    {
        Warn("您没有以有效的用户名登录到资讯服务器！");
        return;
    }
    // Kept for OnSendResult, which saves the question from these copies; the boxes may have been
    // edited by then.
    m_strLastCode = strCode;
    m_strLastQuestion = strQuestion;
    if (s_pPendingItem == NULL)
        s_pPendingItem = new ExpertQaItem;
    // PrepareNew clears the item, lSequence included, so the -1 that marks the thread as running
    // can be set only after it.
    if (!s_pPendingItem->PrepareNew(m_strUserName, strCode, strQuestion))
    {
        Warn("您试图发送相同问题失败!");
        return;
    }
    CString strServer, strObject;
    int nPort = 80;
    SplitHttpUrl(SiteUrl() + EXPERT_SUBMIT_PATH, strServer, strObject, nPort);
    m_sendButton.EnableWindow(FALSE);
    s_pPendingItem->lOwnerWindow = (long)(LONG_PTR)m_hWnd;
    // the thread is running from here on: a second send waits for it
    s_pPendingItem->lSequence = -1;
    SendJob* pJob = new SendJob{m_hWnd, strServer, nPort,
                                BuildPostRequest(strObject, strServer, nPort, s_pPendingItem->BuildPostBody()),
                                (volatile long*)&s_pPendingItem->lSequence};
    DWORD nThreadId = 0;
    HANDLE hThread = ::CreateThread(NULL, 0, SendThreadProc, pJob, 0, &nThreadId);
    // No thread took the job, so it is deleted here, and the state goes back to 0; otherwise each
    // later send would be turned away as still running.
    if (hThread == NULL)
    {
        s_pPendingItem->lSequence = 0;
        delete pJob;
        WriteRunLog(FormatErrorReport("Velmoran", "expertonlinestatusbar", (int)::GetLastError(),
                                      "ExpertOnline CreateThread Failed!"));
    }
    else
        ::CloseHandle(hThread);
    m_sendButton.EnableWindow(TRUE);
}

// With wParam 0 lParam is the system error, with wParam 1 it is the site's verdict. No answer at
// all (wParam -1) shows no message and saves nothing.
LRESULT CExpertOnlineBar::OnSendResult(WPARAM wParam, LPARAM lParam)
{
    if (!m_sendButton.IsWindowEnabled())
        m_sendButton.EnableWindow(TRUE);
    if (wParam == 0)
    {
        CString strText;
        strText.Format("问题发送失败！ 错误号: (%u)，请检查您的网络设置...", (unsigned)lParam);
        Warn(strText);
    }
    else if (wParam == 1 && lParam == -1)
        Warn("问题提交失败");
    else if (wParam == 1 && lParam == 1)
    {
        // Stored without expert or answer, the question reads as unanswered, which is the state
        // ProcessQuestionList looks for when a list arrives.
        ExpertQaItem item;
        item.PrepareNew(m_strUserName, m_strLastCode, m_strLastQuestion);
        item.Save();
        NotifyPages(item.lDate, NULL);
    }
    return 0;
}

void CExpertOnlineBar::NotifyPages(long lDate, const void* pFavouriteRecord)
{
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (pFrame == NULL)
        return;
    // SendMessage returns only after the frame has handled the message, so the envelope can live
    // on this stack and the tree panes can be given the caller's record by address.
    InfoPageEnvelope envelope = {m_hWnd, 0, INFO_TAB_EXPERT, 4, g_nMsgInfoModuleOperate,
                                 EXPERT_OPERATE_RELOAD, (LPARAM)lDate};
    pFrame->SendMessage(g_nMsgInfoModuleOperate, 0, (LPARAM)&envelope);
    if (pFavouriteRecord == NULL)
        return;
    for (int nTab : {INFO_TAB_SECRET_TREE, INFO_TAB_INFO_TREE, INFO_TAB_STOCK_TREE})
    {
        InfoPageEnvelope tree = {m_hWnd, 0, nTab, 1, g_nMsgInfoModuleOperate, 1, (LPARAM)pFavouriteRecord};
        pFrame->SendMessage(g_nMsgInfoModuleOperate, 0, (LPARAM)&tree);
    }
}

void CExpertOnlineBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != EXPERT_POLL_TIMER)
    {
        CStatusBar::OnTimer(nIDEvent);
        return;
    }
    CString strUser;
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    // A poll that fails these tests is dropped, and the next chance comes one interval later
    // (300000 ms, five minutes). Without an active child frame the bar still polls; with one, the
    // frame's class has to match.
    if (!IsWindowVisible() || (pFrame != NULL && strcmp(pFrame->GetRuntimeClass()->m_lpszClassName, "CInfoAdvanceFrame") != 0) ||
        !GetInfoLinkUser(strUser))
        return;
    StartListThread();
}

// Does nothing without a thread, leaving the flag as it is. OnDestroy passes TRUE, which leaves
// the flag at 1 afterwards; StartListThread needs it lowered again, or the next fetch would stop
// early.
void CExpertOnlineBar::StopListThread(BOOL bKeepFlagRaised)
{
    if (m_hListThread == NULL)
        return;
    if (s_nListStop == 0 || bKeepFlagRaised)
    {
        s_nListStop = 1;
        // the thread's steps end within their time-outs: the wait is bounded,
        // and the messages it sends are taken meanwhile
        const DWORD dwEnd = ::GetTickCount() + LIST_THREAD_WAIT_MS;
        // Wakes when the thread ends, when a sent message waits, or after 100 ms. The signed
        // difference stays right when the tick count wraps: an end of 0x10 and a present count of
        // 0xFFFFFFF0 give 0x20, so 32 ms remain.
        while (::MsgWaitForMultipleObjects(1, &m_hListThread, FALSE, 100, QS_SENDMESSAGE) != WAIT_OBJECT_0 &&
               (LONG)(dwEnd - ::GetTickCount()) > 0)
        {
            // PeekMessage delivers messages sent by other threads as a side effect. Without it the
            // list thread, blocked in its send of EXPERT_LIST_PAGE, and this thread would wait for
            // each other until the time ran out. PM_NOREMOVE leaves queued messages in place.
            MSG msg;
            ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        ::CloseHandle(m_hListThread);
        m_hListThread = NULL;
        if (!bKeepFlagRaised)
            s_nListStop = 0;
    }
}

void CExpertOnlineBar::StartListThread()
{
    StopListThread();
    ListJob* pJob = new ListJob;
    pJob->hWnd = m_hWnd;
    // Read after StopListThread, since a page taken during that wait changes m_nLastListSize.
    pJob->nLastSize = m_nLastListSize;
    pJob->nPort = 80;
    if (!SplitHttpUrl(SiteUrl() + EXPERT_LIST_PATH, pJob->strServer, pJob->strObject, pJob->nPort))
    {
        delete pJob;
        return;
    }
    m_hListThread = ::CreateThread(NULL, 0, QuestionListThreadProc, pJob, 0, &m_nListThreadId);
    if (m_hListThread == NULL)
        delete pJob;
}

// Takes the list as growing at its front: only as many bytes as were added are parsed, counted
// from the start. With 1000 bytes last time and 1300 now, the first 300 are processed; the first
// list is processed whole.
LRESULT CExpertOnlineBar::OnListPage(WPARAM wParam, LPARAM lParam)
{
    const DWORD nBytes = (DWORD)wParam;
    if (nBytes > m_nLastListSize && lParam != 0)
    {
        const DWORD nNew = m_nLastListSize == 0 ? nBytes : nBytes - m_nLastListSize;
        ProcessQuestionList((const char*)lParam, (int)nNew);
    }
    m_nLastListSize = nBytes;
    return 0;
}

// Shows answers first and stores them second. The pop-up needs the question still unanswered in
// the store, and WriteExpertFavourites replaces that entry with the answer, so in the other order
// the test would find it already answered.
void CExpertOnlineBar::ProcessQuestionList(const char* pText, int nLength)
{
    CStringArray lines;
    SplitAnswerList(pText, nLength, lines);
    if (lines.GetSize() == 0)
        return;
    if (m_pFloatWnd == NULL)
    {
        m_pFloatWnd = new CKqFloatWnd(FLOAT_TEMPLATE, this, &m_pFloatWnd);
        if (m_pFloatWnd->GetSafeHwnd() == NULL)
        {
            delete m_pFloatWnd;
            m_pFloatWnd = NULL;
            return;
        }
    }
    CString strUser;
    GetInfoLinkUser(strUser);
    BOOL bAdded = FALSE;
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
    {
        ExpertQaItem item;
        item.ParseLine(lines[i]);
        if (!strUser.IsEmpty() && item.strAsker.CompareNoCase(strUser) == 0 && item.GetStoreState() == 1)
        {
            m_pFloatWnd->AddTextItem(item.strAsker, item.strQuestion, item.strExpert, item.strAnswer, "");
            bAdded = TRUE;
        }
    }
    if (bAdded)
    {
        if (m_pFloatWnd->IsIconic())
            m_pFloatWnd->ShowWindow(SW_RESTORE);
        m_pFloatWnd->ShowWindow(SW_SHOW);
    }
    BYTE record[520];
    memset(record, 0, sizeof(record));
    CString strQuoteUser;
    const BOOL bQuoteLink = GetQuoteLinkUser(strQuoteUser);
    // The record is filled whatever the result, so the date read from it below is set even when
    // nothing went to the favourites.
    const int nResult = WriteExpertFavourites(lines, record, bQuoteLink ? (LPCSTR)strQuoteUser : NULL);
    long lDate = 0;
    // The date starts at byte 3 of the record, off a long's natural boundary, hence the memcpy.
    memcpy(&lDate, record + 3, sizeof(lDate));
    NotifyPages(lDate, nResult == 1 ? record : NULL);
}

// The timer and the list thread are ended before the base class handles the message, while the
// window the thread sends to still exists.
void CExpertOnlineBar::OnDestroy()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
        pApp->WriteProfileInt("UserData", "ShowExpertOnlineBar", m_nShowFlag);
    KillTimer(EXPERT_POLL_TIMER);
    m_nTimerId = -1;
    StopListThread(TRUE);
    CStatusBar::OnDestroy();
}
