// The block hot-spot page.
#include "chart/views/FLHomeView.h"
#include "chart/views/ViewBlockPage.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "chart/objects/CutBase.h"
#include "chart/requests/RequestGatherScope.h"
#include "chart/requests/RequestSubmitter.h"
#include "base/CommEventRecord.h"
#include "base/StockEntry.h"
#include "grid/KqGridTable.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "market/PimMain.h"
#include "market/StockRules.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include <string.h>

// Builds a fixed 2 x 2 splitter of block-page views and loads it in timed steps. OnInitialUpdate
// creates the panes, opens both tables and both index pages, then starts the first timer. That
// timer calls ReloadData, which sends one batch for all panes and moves the start state to ASKED.
// DispatchData hands complete answers to the panes, and the first one in that state starts the
// second timer, which reopens the linked lower table. m_cTimers records which timers are pending,
// and OnDestroy stops them before the splitter goes.
IMPLEMENT_DYNCREATE(CFLHomeView, CViewCutPage)

BEGIN_MESSAGE_MAP(CFLHomeView, CViewCutPage)
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Initial pane sizes: the left column 300 x 300, the right 100 x 300.
const SIZE LEFT_PANE = { 300, 300 };
const SIZE RIGHT_PANE = { 100, 300 };
const BYTE TIMER_FIRST = 1;
const BYTE TIMER_SECOND = 2;

COLORREF s_crBars = RGB(255, 255, 255);

// Returns the pane's table only while its window exists; a null pane, a missing table and a dead
// window all give null, so callers need a single test.
CTableBaseWnd* LiveTable(CViewCutPage* pPane)
{
    CTableBaseWnd* pTable = pPane != NULL ? pPane->GetTableBaseWnd() : NULL;
    return pTable != NULL && pTable->m_hWnd != NULL && ::IsWindow(pTable->m_hWnd) ? pTable : NULL;
}

} // namespace

CFLHomeView::CFLHomeView() : m_pHomeSplitter(NULL), m_cStartState(HOME_STATE_NEW), m_cTimers(0) {}

CFLHomeView::~CFLHomeView()
{
    // DestroyHomeSplitter nulls the pointer, so after a normal OnDestroy this deletes nothing.
    delete m_pHomeSplitter;
}

CViewBlockPage* CFLHomeView::GetHomePane(int nRow, int nCol) const
{
    if (m_pHomeSplitter == NULL || m_pHomeSplitter->m_hWnd == NULL)
        return NULL;
    return DYNAMIC_DOWNCAST(CViewBlockPage, m_pHomeSplitter->GetPane(nRow, nCol));
}

BOOL CFLHomeView::IsTimerWaiting(UINT_PTR nId) const
{
    if (nId == GetFirstTimerId())
        return (m_cTimers & TIMER_FIRST) != 0;
    if (nId == GetSecondTimerId())
        return (m_cTimers & TIMER_SECOND) != 0;
    return FALSE;
}

void CFLHomeView::OnDraw(CDC* pDC)
{
    CViewCutPage::OnDraw(pDC);
}

void CFLHomeView::OnInitialUpdate()
{
    CViewCutPage::OnInitialUpdate();
    // A repeated initial update must not build a second splitter over the first.
    if (m_pHomeSplitter != NULL || m_hWnd == NULL)
        return;
    if (!CreateHomePanes())
    {
        // CreateHomePanes can fail with some panes already made; destroying the splitter also
        // clears the pointer, which the other methods test before they touch a pane.
        DestroyHomeSplitter();
        return;
    }
    m_pHomeSplitter->SetActivePane(0, 0);
    CViewBlockPage* pBlocks = GetHomePane(0, 0);
    CViewBlockPage* pMembers = GetHomePane(1, 0);

    StockInfoRecord blocks;
    blocks.lValue = HOME_BLOCK_KIND;
    blocks.lKindWord = HOME_BLOCK_FLAGS;
    blocks.key.wMarketType = HOME_BLOCK_MARKET;
    OpenPaneTable(pBlocks, blocks);

    // The upper table has to be open by now, because its current row supplies the block code for
    // the lower one.
    CTableBaseWnd* pBlockTable = LiveTable(pBlocks);
    CKqGridTable* pGrid = pBlockTable != NULL ? pBlockTable->GetGridTable() : NULL;
    if (pGrid != NULL)
    {
        StockInfoRecord members;
        members.lValue = HOME_BLOCK_KIND;
        members.lKindWord = HOME_MEMBER_FLAGS;
        // Only the six code bytes are copied, and none when the grid has no current row.
        if (StockEntry* pCurrent = pGrid->GetCurStock())
            memcpy(members.szName, pCurrent->m_key.szCode, 6);
        OpenPaneTable(pMembers, members);
        pGrid->SetLinkedReport(LiveTable(pMembers));
    }
    ShowIndexPane(GetHomePane(0, 1), HOME_SHANGHAI_INDEX_KIND);
    ShowIndexPane(GetHomePane(1, 1), HOME_SHENZHEN_INDEX_KIND);
    LayoutHomePanes();
    // The bit is set only if the timer really started, so IsTimerWaiting does not report one that
    // failed.
    if (SetTimer(GetFirstTimerId(), HOME_STEP_MS, NULL) != 0)
        m_cTimers |= TIMER_FIRST;
}

BOOL CFLHomeView::CreateHomePanes()
{
    m_pHomeSplitter = new ST_SplitterWnd;
    if (!m_pHomeSplitter->CreateStatic(this, 2, 2, WS_CHILD | WS_VISIBLE, HOME_SPLITTER_ID))
        return FALSE;
    m_pHomeSplitter->SetSplitterStyle(KQSPLIT_PAGE_FRAME, &s_crBars);
    CCreateContext context;
    memset(&context, 0, sizeof(context));
    context.m_pCurrentDoc = CView::GetDocument();
    context.m_pCurrentFrame = GetParentFrame();
    // Without a document the panes are created with no context at all rather than with a
    // half-filled one.
    CCreateContext* pContext = context.m_pCurrentDoc != NULL ? &context : NULL;
    const struct { int nRow, nCol; SIZE size; } panes[] = {
        { 0, 0, LEFT_PANE }, { 1, 0, LEFT_PANE }, { 0, 1, RIGHT_PANE }, { 1, 1, RIGHT_PANE } };
    for (const auto& pane : panes)
    {
        if (!m_pHomeSplitter->CreateView(pane.nRow, pane.nCol, RUNTIME_CLASS(CViewBlockPage), pane.size, pContext))
            return FALSE;
        CViewBlockPage* pView = GetHomePane(pane.nRow, pane.nCol);
        if (pView == NULL)
            return FALSE;
        // Sent at once for each pane, so all four are initialised before OnInitialUpdate starts
        // opening tables in them.
        pView->SendMessage(WM_INITIALUPDATE);
    }
    return TRUE;
}

void CFLHomeView::CollectFramePanes(CPtrArray& panes)
{
    static const int s_order[4][2] = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } };
    for (const auto& cell : s_order)
        if (CViewBlockPage* pPane = GetHomePane(cell[0], cell[1]))
            panes.Add(pPane);
}

void CFLHomeView::DestroyHomeSplitter()
{
    if (m_pHomeSplitter == NULL)
        return;
    // The window is destroyed while its C++ object still exists; only then is the object deleted.
    if (m_pHomeSplitter->m_hWnd != NULL)
        m_pHomeSplitter->DestroyWindow();
    delete m_pHomeSplitter;
    m_pHomeSplitter = NULL;
}

void CFLHomeView::OpenPaneTable(CViewBlockPage* pPane, const StockInfoRecord& record)
{
    if (pPane == NULL)
        return;
    // Both calls take a non-const pointer, so each gets its own copy and a change made by
    // SwitchPage cannot reach OpenReport.
    StockInfoRecord shown = record;
    // The option is needed only during SwitchPage and is taken off again straight afterwards.
    pPane->AddOptions(HOME_VIEW_OPTION_OWN_TABLE, 1);
    pPane->SwitchPage(&shown, 1, 1, 0, 0);
    pPane->RemoveOptions(HOME_VIEW_OPTION_OWN_TABLE, 1);
    CTableBaseWnd* pTable = LiveTable(pPane);
    if (pTable == NULL)
        return;
    // The table lays itself out without its tab strip.
    pTable->m_bShowTabBar = 0;
    if (pTable->m_tabBar.m_hWnd != NULL)
        pTable->m_tabBar.ShowWindow(SW_HIDE);
    StockInfoRecord opened = record;
    pTable->OpenReport(&opened, 0, 1);
    pTable->RecalcLayout();
}

void CFLHomeView::ShowIndexPane(CViewBlockPage* pPane, int nIndexKind)
{
    if (pPane == NULL)
        return;
    StockInfoRecord record;
    record.lValue = nIndexKind;
    // An index the stock tables lack leaves the pane without a security.
    if (StockEntry* pIndex = FindIndexStock(nIndexKind))
        record.key = pIndex->m_key;
    pPane->SwitchPage(&record, 1, 1, 0, 0);
}

void CFLHomeView::LayoutHomePanes()
{
    if (m_pHomeSplitter == NULL || m_pHomeSplitter->m_hWnd == NULL)
        return;
    CRect rc;
    GetClientRect(&rc);
    // The splitter is sized first, without a repaint, because the loop below reads pane rectangles
    // that are valid only after RecalcLayout.
    m_pHomeSplitter->MoveWindow(&rc, FALSE);
    m_pHomeSplitter->RecalcLayout();
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 2; c++)
            if (CViewBlockPage* pPane = GetHomePane(r, c))
            {
                CRect rcPane;
                pPane->GetClientRect(&rcPane);
                pPane->LayoutPage(rcPane, 0);
            }
}

void CFLHomeView::OnSize(UINT nType, int cx, int cy)
{
    // Size messages can arrive before OnInitialUpdate has made the splitter; the base class
    // handles those.
    if (m_pHomeSplitter == NULL || m_pHomeSplitter->m_hWnd == NULL)
    {
        CViewCutPage::OnSize(nType, cx, cy);
        return;
    }
    LayoutHomePanes();
}

void CFLHomeView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == GetFirstTimerId())
    {
        // Windows timers repeat until killed, so each of the two is stopped on its first tick to
        // act once.
        KillTimer(nIDEvent);
        m_cTimers &= ~TIMER_FIRST;
        // With no child frame nothing is requested and the state stays NEW, so later answers will
        // not start the second timer.
        if (GetChildFrame() != NULL)
        {
            ReloadData();
            // Set after ReloadData returns: an answer dispatched during that call would not count
            // as the first one.
            m_cStartState = HOME_STATE_ASKED;
        }
        return;
    }
    if (nIDEvent == GetSecondTimerId())
    {
        KillTimer(nIDEvent);
        m_cTimers &= ~TIMER_SECOND;
        CTableBaseWnd* pTable = LiveTable(GetHomePane(0, 0));
        if (CKqGridTable* pGrid = pTable != NULL ? pTable->GetGridTable() : NULL)
            pGrid->OpenLinkedReport(TRUE);
        return;
    }
    CViewCutPage::OnTimer(nIDEvent);
}

void CFLHomeView::OnDestroy()
{
    if ((m_cTimers & TIMER_FIRST) != 0)
        KillTimer(GetFirstTimerId());
    if ((m_cTimers & TIMER_SECOND) != 0)
        KillTimer(GetSecondTimerId());
    m_cTimers = 0;
    // A parent receives WM_DESTROY before its children are destroyed, so the pane windows still
    // exist here and can be taken down in order.
    DestroyHomeSplitter();
    CViewCutPage::OnDestroy();
}

void CFLHomeView::ReloadData()
{
    if (m_pHomeSplitter == NULL || !IsRequestSendEnabled())
        return;
    // One index serves the whole batch: the tables, the gathered index pages and the final submit
    // all use it.
    const BYTE cIndex = AdvanceRequestIndex(1);
    CPtrArray packets, stocks;
    CDWordArray lengths;
    {
        // The index pages build and submit their own requests: gathered
        // into this one batch.
        RequestGatherScope gather(cIndex, &packets, &lengths, &stocks);
        for (int r = 0; r < 2; r++)
            for (int c = 0; c < 2; c++)
            {
                CViewBlockPage* pPane = GetHomePane(r, c);
                if (pPane == NULL)
                    continue;
                if (CTableBaseWnd* pTable = LiveTable(pPane))
                {
                    int nSecond = 0;
                    short nLength = 0;
                    BYTE* pPacket = pTable->MakeRequest(&nSecond, cIndex, nLength, -1, NULL, &packets, &lengths);
                    if (pPacket != NULL && nLength > 0)
                    {
                        // The two arrays grow in step: entry k of lengths belongs to entry k of
                        // packets. A packet without a positive length is freed instead of listed.
                        packets.Add(pPacket);
                        lengths.Add((DWORD)nLength);
                    }
                    else
                        delete[] pPacket;
                }
                else if (CCutBase* pPage = pPane->GetCurrentPage())
                    pPage->RequestData();
            }
    }
    // The inner block has ended, so the gather scope is closed before the batch is submitted. If
    // no pane produced a request, nothing is sent.
    if (packets.GetSize() > 0)
        SubmitRequests(cIndex, &packets, &lengths, &stocks, 1);
    // The submitter takes the packets it routes; the rest are ours.
    for (INT_PTR k = 0; k < packets.GetSize(); k++)
        delete[] (BYTE*)packets[k];
}

int CFLHomeView::CheckAnswer(const CommEventRecord* pEvent)
{
    return pEvent != NULL && pEvent->lValue == COMM_DATA_COMPLETE && pEvent->pPacket != NULL ? 0 : 1;
}

int CFLHomeView::DispatchData(WPARAM wParam, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    if (m_pHomeSplitter == NULL || GetChildFrame() == NULL || pEvent == NULL ||
        pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL)
        return -2;
    try
    {
        for (int r = 0; r < 2; r++)
            for (int c = 0; c < 2; c++)
                if (CViewBlockPage* pPane = GetHomePane(r, c))
                    pPane->DispatchData(wParam, lParam);
    }
    catch (CException* pEx)
    {
        // A pane that failed on the answer ends its distribution.
        pEx->Delete();
    }
    // Also reached after a pane has thrown, so a failed distribution still counts as the first
    // answer. Leaving ASKED keeps later answers from starting the timer again.
    if (m_cStartState == HOME_STATE_ASKED && CheckAnswer(pEvent) == 0)
    {
        m_cStartState = HOME_STATE_ANSWERED;
        if (m_hWnd != NULL && SetTimer(GetSecondTimerId(), HOME_STEP_MS, NULL) != 0)
            m_cTimers |= TIMER_SECOND;
    }
    return -2;
}

int CFLHomeView::BroadcastStockChange(int, StockEntry*, int, CPtrArray*)
{
    return 0;
}
