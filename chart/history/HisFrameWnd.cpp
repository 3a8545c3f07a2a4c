/*
 * Shows one past day of one security in a frame split into a quote view on the left and a side
 * panel on the right. ShowHistory is the centre: it builds the splitter on first use, keeps a copy
 * of the request in m_pRecall, and points both views at the stock. ChangeDate replays that copy
 * with another date, while the paging keys only send commands to the parent frame. Data answers
 * arrive through the listener registered in OnCreate and are passed to both views while the window
 * is visible.
 */
#include "chart/history/HisFrameWnd.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/StockInfoRecord.h"
#include "chart/history/HistoryRecallRes.h"
#include "chart/objects/CutBase.h"
#include "chart/side/CutRBottom.h"
#include "chart/side/CutRMainManager.h"
#include "chart/trend/CutStockTrend.h"
#include "chart/views/TabRight.h"
#include "chart/views/ViewQuote.h"
#include "chart/views/ViewRight.h"
#include "fw/CreateContext.h"
#include "fw/SplitterWnd.h"
#include "grid/detail/DlgHisBuySellSetDate.h"
#include "pages/CommDataListeners.h"

IMPLEMENT_DYNCREATE(CHisFrameWnd, CKqChildFrame)

BEGIN_MESSAGE_MAP(CHisFrameWnd, CKqChildFrame)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_KEYDOWN()
    ON_WM_MOUSEWHEEL()
    ON_WM_ERASEBKGND()
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnHistoryCommData)
END_MESSAGE_MAP()

namespace {

// Reads m_hWnd, so the object itself must still exist; only its window may be missing or already
// destroyed.
bool IsLive(const CWnd* pWnd)
{
    return pWnd != NULL && pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd);
}

// The date a step of calendar days away (no trading-day calendar); the date
// itself when it is no calendar date.
long StepCalendarDay(long lDate, int nStep)
{
    const int nYear = (int)(lDate / 10000), nMonth = (int)(lDate / 100 % 100), nDay = (int)(lDate % 100);
    if (nYear < 1971 || nYear > 2037 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31)
        return lDate;
    // Starts from noon because the span adds blocks of 24 hours: a daylight saving shift of one
    // hour then cannot land on a neighbouring day. Stepping 20240229 by 1 gives 20240301.
    CTime time(nYear, nMonth, nDay, 12, 0, 0);
    time += CTimeSpan(nStep, 0, 0, 0);
    return time.GetYear() * 10000L + time.GetMonth() * 100L + time.GetDay();
}

} // namespace

CHisFrameWnd::CHisFrameWnd()
    : m_pSplitter(NULL), m_pQuoteView(NULL), m_pRightView(NULL), m_lDayCount(0), m_pRecall(NULL)
{
}

CHisFrameWnd::~CHisFrameWnd()
{
    delete m_pRecall;
    delete m_pSplitter;
}

BOOL CHisFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CKqChildFrame::PreCreateWindow(cs))
        return FALSE;
    // No system menu, sizing border, minimise or maximise box.
    cs.style &= ~0x000F0000;
    return TRUE;
}

void CHisFrameWnd::PostNcDestroy()
{
    CKqChildFrame::PostNcDestroy();
}

int CHisFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    // Goes straight to CMDIChildWnd, past any OnCreate of CKqChildFrame.
    if (CMDIChildWnd::OnCreate(lpcs) == -1)
        return -1;
    // The page frames' answer fan-out reaches this frame.
    AddCommDataListener(this, this);
    return 0;
}

void CHisFrameWnd::OnDestroy()
{
    // Must match the registration in OnCreate, or the answer fan-out would keep a pointer to a
    // destroyed frame.
    RemoveCommDataListener(this);
    CKqChildFrame::OnDestroy();
}

// Hides CWnd::GetTopWindow, which returns the topmost child: this one returns the parent frame, or
// null when that has no live window.
CWnd* CHisFrameWnd::GetTopWindow() const
{
    CWnd* pTop = GetParentFrame();
    return IsLive(pTop) ? pTop : NULL;
}

BOOL CHisFrameWnd::CreateSplitter()
{
    // Held in a local until both panes exist, so a non-null m_pSplitter means a complete splitter.
    // A failure removes the partial one, and the next ShowHistory can try again.
    CSplitterWnd* pSplitter = new CSplitterWnd;
    CCreateContext context;
    context.m_pCurrentFrame = this;
    const CSize sizeInit(100, 100);
    if (!pSplitter->CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST) ||
        !pSplitter->CreateView(0, 0, RUNTIME_CLASS(CViewQuote), sizeInit, &context) ||
        !pSplitter->CreateView(0, 1, RUNTIME_CLASS(CViewRight), sizeInit, &context))
    {
        if (pSplitter->m_hWnd != NULL)
            pSplitter->DestroyWindow();
        delete pSplitter;
        return FALSE;
    }
    m_pSplitter = pSplitter;
    return TRUE;
}

// Returns 0 on every path, so the result does not tell whether the day was shown. Later calls
// reuse the splitter and views and change only their content.
int CHisFrameWnd::ShowHistory(int nCommand, const ViewCommandParam* pParam)
{
    if (pParam == NULL || pParam->pStock == NULL)
        return 0;
    if (m_pSplitter == NULL && !CreateSplitter())
        return 0;
    ViewCommandParam* pRecall = new ViewCommandParam(*pParam);
    pRecall->lCommand = nCommand;
    delete m_pRecall;
    m_pRecall = pRecall;
    m_lDayCount = pParam->plDayCount != NULL ? *pParam->plDayCount : 0;

    StockInfoRecord block;
    block.lValue = HISTORY_PAGE_KIND;
    block.lKindWord = HISTORY_PAGE_OPTION;
    block.key = pParam->pStock->m_key;

    // The day's trend on the left.
    if (m_pQuoteView == NULL)
    {
        // Done once per window. The frame sends the initial update itself, after the view mode and
        // page kind have been set.
        m_pQuoteView = DYNAMIC_DOWNCAST(CViewQuote, m_pSplitter->GetPane(0, 0));
        if (m_pQuoteView == NULL)
            return 0;
        m_pQuoteView->SetViewMode(HISTORY_VIEW_MODE);
        m_pQuoteView->SetPageKind(HISTORY_VIEW_MODE);
        m_pQuoteView->SendMessage(WM_INITIALUPDATE);
    }
    m_pQuoteView->ShowRecord(&block);
    CCutStockTrend* pTrend = dynamic_cast<CCutStockTrend*>(m_pQuoteView->GetCurrentPage());
    if (pTrend != NULL)
    {
        pTrend->AddStyle(HISTORY_TREND_STYLE);
        pTrend->OpenHistoryDate(pParam->lDate);
    }

    // The security's panel on the right: its quote table only.
    if (m_pRightView == NULL)
    {
        m_pRightView = DYNAMIC_DOWNCAST(CViewRight, m_pSplitter->GetPane(0, 1));
        if (m_pRightView == NULL)
            return 0;
        m_pRightView->SetViewMode(HISTORY_VIEW_MODE);
        m_pRightView->SetPageKind(HISTORY_VIEW_MODE);
        m_pRightView->SendMessage(WM_INITIALUPDATE);
    }
    m_pRightView->m_record = block;
    if (CTabRight* pStrip = m_pRightView->GetTabRight())
    {
        // Read before ClearTabs drops the old tabs. An index that the rebuilt strip no longer has
        // falls back to 0.
        const int nSelected = pStrip->GetCurSel();
        CArray<UINT, UINT> ids;
        ids.Add(HISTORY_RIGHT_TAB);
        pStrip->ClearTabs();
        pStrip->InitTabs(m_pRightView, &ids);
        pStrip->SetCurSel(nSelected >= 0 && nSelected < pStrip->GetItemCount() ? nSelected : 0, FALSE);
    }
    m_pRightView->AddOptions(HISTORY_RIGHT_STYLE, 0);
    m_pRightView->ChangeStock(pParam->pStock, 0, 0, NULL);
    if (CCutRMainManager* pPanel = dynamic_cast<CCutRMainManager*>(m_pRightView->GetRightPanelPage()))
    {
        pPanel->AddStyle(HISTORY_RIGHT_STYLE);
        if (CCutRBottom* pBottom = pPanel->GetBottomPage())
            pBottom->AddStyle(HISTORY_TREND_STYLE);
    }
    m_pRightView->OnLinkedViewCommand(HISTORY_RIGHT_TAB);

    CViewCutPage::LinkView(m_pQuoteView, m_pRightView);
    SetActiveView(m_pQuoteView, FALSE);
    RecalcSplitLayout();

    CWnd* pTop = GetTopWindow();
    if (pTop != NULL)
    {
        // A visible, maximised window is left alone, because SW_SHOWNORMAL would restore it to its
        // smaller size.
        if (!pTop->IsWindowVisible() || !pTop->IsZoomed())
            pTop->ShowWindow(SW_SHOWNORMAL);
        pTop->SetForegroundWindow();
        pTop->SetFocus();
    }
    if (!IsWindowVisible())
        ShowWindow(SW_SHOWMAXIMIZED);

    m_strTitle = CCutStockTrend::HistoryTitleOf(pParam->lDate);
    if (pTop != NULL)
        pTop->SetWindowText(m_strTitle);
    // Comes after the windows are shown, since OnHistoryCommData drops answers that reach a hidden
    // window.
    ReloadPageData();
    // The views' page switch may have raised the main window: the recalled
    // day stays in front of it.
    if (pTop != NULL && pTop->IsWindowVisible())
        pTop->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 0;
}

// A nonzero step moves by calendar days; 0 asks for a date, and cancelling or choosing the same
// day leaves the display unchanged.
void CHisFrameWnd::ChangeDate(int nStep)
{
    if (m_pRecall == NULL)
        return;
    long lDate = m_pRecall->lDate;
    if (nStep != 0)
        lDate = StepCalendarDay(lDate, nStep);
    else
    {
        CDlgHisBuySellSetDate dialog(GetTopWindow());
        const int nYear = (int)(lDate / 10000), nMonth = (int)(lDate / 100 % 100), nDay = (int)(lDate % 100);
        if (nYear >= 1971 && nYear <= 2037 && nMonth >= 1 && nMonth <= 12 && nDay >= 1 && nDay <= 31)
            dialog.m_time = CTime(nYear, nMonth, nDay, 12, 0, 0);
        if (dialog.DoModal() != IDOK)
            return;
        const long lChosen = CDlgHisBuySellSetDate::DayOfTime(dialog.m_time);
        if (lChosen == 0 || lChosen == lDate)
            return;
        lDate = lChosen;
    }
    // ShowHistory deletes m_pRecall and then goes on reading its argument, so it must be given a
    // separate copy, never m_pRecall itself.
    ViewCommandParam record = *m_pRecall;
    record.lDate = lDate;
    // Keeps ShowHistory from reading the first caller's counter again; m_lDayCount becomes 0.
    record.plDayCount = NULL;
    ShowHistory(VIEW_COMMAND_HISTORY_RECALL, &record);
}

void CHisFrameWnd::RecalcSplitLayout()
{
    // OnSize can run before ShowHistory has created the splitter.
    if (!IsLive(m_pSplitter))
        return;
    CRect rect;
    GetClientRect(&rect);
    m_pSplitter->MoveWindow(&rect, FALSE);
    const int nRows = m_pSplitter->GetRowCount(), nCols = m_pSplitter->GetColumnCount();
    for (int r = 0; r < nRows; ++r)
        m_pSplitter->SetRowInfo(r, nRows > 0 ? rect.Height() / nRows : 0, 0);
    for (int c = 0; c < nCols; ++c)
    {
        // The panel has a fixed width and the quote pane takes the rest: a client width of 1000
        // gives 800 and 200, and one of 150 gives 0 and 200.
        const int nWidth = c == 0 ? std::max(0, (int)rect.Width() - (int)HISTORY_RIGHT_PANE_WIDTH)
                                  : (int)HISTORY_RIGHT_PANE_WIDTH;
        m_pSplitter->SetColumnInfo(c, nWidth, 0);
    }
    m_pSplitter->RecalcLayout();
    // The split bar between the panes comes out of the quote pane: the
    // panel keeps its 200 pixels.
    CWnd* pLast = nCols > 1 ? m_pSplitter->GetPane(0, nCols - 1) : NULL;
    if (IsLive(pLast))
    {
        CRect rcLast;
        pLast->GetWindowRect(&rcLast);
        // Compares the panel's real width with the wanted one and corrects the quote pane by the
        // difference. If the panel came out at 193, nShort is 7 and a first column of 800 becomes
        // 793. A correction that would make the column negative is left out.
        const int nShort = (int)HISTORY_RIGHT_PANE_WIDTH - rcLast.Width();
        int nFirst = 0, nMin = 0;
        m_pSplitter->GetColumnInfo(0, nFirst, nMin);
        if (nShort != 0 && nFirst - nShort >= 0)
        {
            m_pSplitter->SetColumnInfo(0, nFirst - nShort, 0);
            m_pSplitter->RecalcLayout();
        }
    }
}

void CHisFrameWnd::ReloadPageData()
{
    if (IsLive(m_pQuoteView))
        m_pQuoteView->ReloadData();
}

void CHisFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CKqChildFrame::OnSize(nType, cx, cy);
    RecalcSplitLayout();
}

BOOL CHisFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Page Up and Page Down anywhere in the window step the day.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT))
    {
        CWnd* pTop = GetTopWindow();
        if (pTop != NULL)
        {
            // Returning TRUE stops the message here, so OnKeyDown does not step the day a second
            // time.
            pTop->SendMessage(WM_COMMAND, pMsg->wParam == VK_PRIOR ? ID_HISTORY_PREV_DAY : ID_HISTORY_NEXT_DAY, 0);
            return TRUE;
        }
    }
    return CKqChildFrame::PreTranslateMessage(pMsg);
}

void CHisFrameWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_ESCAPE)
    {
        // The current page decides what Escape does; the frame hides itself only when there is no
        // page.
        CCutBase* pPage = IsLive(m_pQuoteView) ? m_pQuoteView->GetCurrentPage() : NULL;
        if (pPage != NULL)
            pPage->OnKey(VK_ESCAPE, (int)nRepCnt, nFlags);
        else
            ShowWindow(SW_HIDE);
    }
    else if (nChar == VK_PRIOR || nChar == VK_NEXT)
    {
        CWnd* pTop = GetTopWindow();
        if (pTop != NULL)
            pTop->SendMessage(WM_COMMAND, nChar == VK_PRIOR ? ID_HISTORY_PREV_DAY : ID_HISTORY_NEXT_DAY, 0);
    }
    const bool bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    if (IsLive(m_pRightView) && ((bCtrl && (nChar == VK_UP || nChar == VK_DOWN)) || nChar == VK_ADD))
    {
        // Rebuilds the LPARAM that was split for this handler: repeat count in the low word, flags
        // in the high word.
        m_pRightView->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
        return;
    }
    CKqChildFrame::OnKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CHisFrameWnd::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // The quote view gets the wheel wherever the pointer is, even over the right panel.
    if (IsLive(m_pQuoteView))
        return (BOOL)m_pQuoteView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(nFlags, zDelta), MAKELPARAM(pt.x, pt.y));
    return CKqChildFrame::OnMouseWheel(nFlags, zDelta, pt);
}

BOOL CHisFrameWnd::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, which avoids flicker; the splitter fills the client area.
    return TRUE;
}

LRESULT CHisFrameWnd::OnHistoryCommData(WPARAM, LPARAM lParam)
{
    // A hidden window's views take no answers.
    CWnd* pTop = GetTopWindow();
    if (!IsWindowVisible() || (pTop != NULL && !pTop->IsWindowVisible()) || lParam == 0)
        return 0;
    // SendMessage waits, so the quote view has finished with the answer before the right view
    // receives it.
    if (IsLive(m_pQuoteView))
        m_pQuoteView->SendMessage(g_nMsgCommData, 0, lParam);
    if (IsLive(m_pRightView))
        m_pRightView->SendMessage(g_nMsgCommData, 0, lParam);
    return 0;
}
