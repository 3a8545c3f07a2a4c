// The multi-window page: the ranking layout.
#include "chart/views/ViewMulti.h"
#include "base/CommEventRecord.h"
#include "base/DragData.h"
#include "base/DragDataParam.h"
#include "base/PublicData.h"
#include "chart/objects/KqBase.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "controls/KqSplitterWnd.h"
#include "chart/objects/CutBase.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/requests/RequestGatherScope.h"
#include "chart/requests/RequestSubmitter.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "pages/PageCommandHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageFrames.h"
#include <string.h>

// Runs a page of several panes in a ranking, a securities or a periods layout, chosen by
// m_dwLayout, which also steers reloading, answers, keys and saving. In the last two layouts this
// class is both the page and its panes: the page holds m_panes and m_securities, and a pane finds
// its page through GetOwnerPage. The Show methods stop the timer, set layout and record, create
// the panes and fill them, then lay out, reload and set the title. That order matters, because a
// reload asks the pages which the filling has made.
IMPLEMENT_DYNCREATE(CViewMulti, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewMulti, CViewCutPage)
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_COMMAND(MULTI_EXRIGHTS_FORWARD, OnExRightsCommandForward)
    ON_COMMAND(MULTI_EXRIGHTS_BACKWARD, OnExRightsCommandBackward)
    ON_COMMAND(MULTI_EXRIGHTS_OFF, OnExRightsCommandOff)
END_MESSAGE_MAP()

namespace {

// The close of the Shanghai market, minutes after midnight.
const int MARKET_CLOSE_MINUTE = 15 * 60;

// The securities of the key's sub-market.
void AddSubMarket(WORD wType, CPtrArray& list)
{
    // The table may hold several sub-markets, so each entry's full type is compared. The list
    // takes pointers to the table's entries, not copies.
    if (MarketTable* pTable = GetMarketTableOfType(wType))
        for (int i = 0; i < pTable->GetStockCount(); i++)
        {
            StockEntry* pEntry = pTable->GetStockAt(i);
            if (pEntry != NULL && pEntry->m_key.wMarketType == wType)
                list.Add(pEntry);
        }
}

// The page's securities, or without them those of the record's
// sub-market; then the multi-window page shows them.
int ShowSecuritiesPage(CWnd* pView, const StockInfoRecord* pRecord, CPtrArray* pStocks)
{
    CViewMulti* pMulti = DYNAMIC_DOWNCAST(CViewMulti, pView);
    if (pMulti == NULL || pRecord == NULL)
        return 0;
    // A local list is enough, since ShowSecurities copies the pointers into m_securities before it
    // returns.
    CPtrArray list;
    if (pStocks != NULL)
        list.Append(*pStocks);
    if (list.GetSize() == 0)
        AddSubMarket(pRecord->key.wMarketType, list);
    if (list.GetSize() == 0)
        return 0;
    return pMulti->ShowSecurities(pRecord, (StockEntry**)list.GetData(), (int)list.GetSize()) ? 1 : 0;
}

int ShowPeriodsPage(CWnd* pView, const StockInfoRecord* pRecord)
{
    CViewMulti* pMulti = DYNAMIC_DOWNCAST(CViewMulti, pView);
    return pMulti != NULL && pMulti->ShowPeriods(pRecord) ? 1 : 0;
}

} // namespace

void CViewMulti::InstallHooks()
{
    // Until this has run, the page commands do not reach the two functions above through the
    // hooks.
    g_pageCommandHooks.pfnShowSecuritiesPage = &ShowSecuritiesPage;
    g_pageCommandHooks.pfnShowPeriodsPage = &ShowPeriodsPage;
}

CViewMulti::CViewMulti()
    : m_cState(1), m_dwLayout(0), m_wRankingType(0), m_nStart(0), m_bReloadOnSize(1), m_nTimer(0)
{
}

CViewMulti::~CViewMulti() {}

BOOL CViewMulti::IsFrameActive()
{
    CKqChildFrame* pFrame = GetChildFrame();
    return pFrame != NULL && GetActiveChildFrame(NULL) == pFrame;
}

int CViewMulti::ShowRecordPage(StockInfoRecord* pInfo)
{
    // The low byte of the kind word has to be 'J' (74): 330 is 256 + 74 and passes. Other records
    // are left to the base.
    if (pInfo == NULL || pInfo->lValue != 272 || (pInfo->lKindWord & 0xFF) != 'J')
        return CViewCutPage::ShowRecordPage(pInfo);
    return ShowRanking(pInfo) ? 1 : 0;
}

BOOL CViewMulti::ShowRanking(const StockInfoRecord* pRecord)
{
    if (pRecord == NULL || m_hWnd == NULL)
        return FALSE;
    // Copied first, so FillRanking gets the requested record even if pRecord points at m_record or
    // the record changes while the panes are made.
    const StockInfoRecord record = *pRecord;
    if (m_nTimer != 0)
    {
        KillTimer(m_nTimer);
        // Zero also matters to DispatchData, which starts a timer only when none is noted here.
        m_nTimer = 0;
    }
    m_dwLayout = MULTI_LAYOUT_RANKING;
    m_record = record;
    if (!CreateSplitPanes(RUNTIME_CLASS(CPimGridTableSpe), MULTI_RANKING_COMMAND, 0, 0))
        return FALSE;
    FillRanking(&record);
    return TRUE;
}

// Left empty on purpose for the flow here: the Show methods fill the panes themselves once
// CreateSplitPanes has returned.
void CViewMulti::OnSplitPanesCreated(UINT, int, UINT, int) {}

void CViewMulti::FillRanking(const StockInfoRecord* pRecord)
{
    ST_SplitterWnd* pSplitter = GetSplitter();
    if (pRecord == NULL || pSplitter == NULL)
        return;
    SetStockInfo(pRecord);
    m_record = *pRecord;
    m_wRankingType = pRecord->key.wMarketType;
    // State 1 means that no full ranking answer has come since this fill; DispatchData moves it to
    // 2.
    m_cState = 1;
    const int nRows = pSplitter->GetRowCount(), nCols = pSplitter->GetColumnCount();
    CKqChildFrame* pFrame = GetChildFrame();
    for (int r = 0; r < nRows; r++)
        for (int c = 0; c < nCols; c++)
        {
            CPimGridTableSpe* pGrid = DYNAMIC_DOWNCAST(CPimGridTableSpe, pSplitter->GetPane(r, c));
            // Items are numbered row by row: with 3 columns, row 1 and column 2 take item 5. A
            // pane without an item, or of another class, is skipped.
            RankingItem* pItem = m_table.GetItem(r * nCols + c);
            if (pGrid == NULL || pItem == NULL)
                continue;
            pGrid->SetRankingItem(pItem);
            GridInitInfo info;
            info.nUnused1 = 1;
            pGrid->InitGrid(&info);
            if (r == 0 && c == 0 && pFrame != NULL)
                pSplitter->SetActivePane(0, 0);
        }
    CRect rc;
    GetClientRect(&rc);
    LayoutPage(rc, 0);
    ReloadData();
    UpdateFrameTitle(0);
}

void CViewMulti::LayoutPage(RECT rect, int nValue)
{
    ST_SplitterWnd* pSplitter = GetSplitter();
    if (pSplitter == NULL || m_hWnd == NULL)
    {
        CViewCutPage::LayoutPage(rect, nValue);
        return;
    }
    CRect rc;
    // With a splitter the given rectangle is not used; the panes share the client area. A height
    // of 601 over 2 rows gives each an ideal height of 300.
    GetClientRect(&rc);
    const int nRows = pSplitter->GetRowCount(), nCols = pSplitter->GetColumnCount();
    if (nRows <= 0 || nCols <= 0)
        return;
    for (int r = 0; r < nRows; r++)
        pSplitter->SetRowInfo(r, rc.Height() / nRows, 0);
    for (int c = 0; c < nCols; c++)
        pSplitter->SetColumnInfo(c, rc.Width() / nCols, 0);
    pSplitter->MoveWindow(&rc, FALSE);
    // The row and column sizes are only noted until the layout is recalculated, and MoveWindow
    // sends no size message when the splitter keeps its size.
    pSplitter->RecalcLayout();
}

void CViewMulti::ReloadData()
{
    if ((m_dwLayout == MULTI_LAYOUT_SECURITIES || m_dwLayout == MULTI_LAYOUT_PERIODS) && GetSplitter() != NULL)
    {
        // One cycle for every pane's chart page: the answers of a pane's own
        // cycle would be stale once the next pane asked.
        const BYTE cIndex = AdvanceRequestIndex(1);
        CPtrArray packets, stocks;
        CDWordArray lengths;
        {
            // While this scope lives, the requests of the pane pages are collected in the three
            // lists. The inner braces end it before the batch is submitted.
            RequestGatherScope gather(cIndex, &packets, &lengths, &stocks);
            for (INT_PTR k = 0; k < m_panes.GetSize(); k++)
                if (CCutBase* pPage = ((CViewMulti*)m_panes[k])->GetCurrentPage())
                    pPage->RequestData();
        }
        if (packets.GetSize() > 0)
            SubmitRequests(cIndex, &packets, &lengths, &stocks, 1);
        for (INT_PTR k = 0; k < packets.GetSize(); k++)
            delete[] (BYTE*)packets[k];
        return;
    }
    if ((m_dwLayout == MULTI_LAYOUT_SECURITIES || m_dwLayout == MULTI_LAYOUT_PERIODS) && GetOwnerPage() != NULL)
    {
        // A pane passes the reload to its page, so the panes are asked for together under one
        // request index.
        GetOwnerPage()->ReloadData();
        return;
    }
    if (m_dwLayout != MULTI_LAYOUT_RANKING)
    {
        CViewCutPage::ReloadData();
        m_cState = 1;
        return;
    }
    // The ranking needs one request for the whole page: the first grid able to build it supplies
    // the packet and the loop returns. Its answer is later spread over the items by
    // DistributeAnswer.
    const BYTE cIndex = AdvanceRequestIndex(1);
    for (int i = 0; i < RANKING_KINDS; i++)
    {
        RankingItem* pItem = m_table.GetItem(i);
        if (pItem == NULL || pItem->pGrid == NULL)
            continue;
        short nLength = 0;
        BYTE* pRequest = pItem->pGrid->MakeRankingRequest(cIndex, nLength, m_wRankingType);
        if (pRequest == NULL)
            continue;
        // The cast to DWORD keeps the shift free of sign extension: 0x0500014A gives 5. The value
        // goes into bytes 26 and 27 of the packet, so the buffer must reach at least that far.
        const WORD wTop = (WORD)((DWORD)m_record.lKindWord >> 24);
        memcpy(pRequest + 26, &wTop, 2);
        CPtrArray packets;
        CDWordArray lengths;
        packets.Add(pRequest);
        lengths.Add((DWORD)nLength);
        SubmitRequests(cIndex, &packets, &lengths, NULL, m_cState);
        // Whatever the submitter did not take is ours to free.
        for (INT_PTR k = 0; k < packets.GetSize(); k++)
            delete[] (BYTE*)packets[k];
        return;
    }
}

int CViewMulti::DispatchData(WPARAM wParam, LPARAM lParam)
{
    if (m_dwLayout == MULTI_LAYOUT_SECURITIES || m_dwLayout == MULTI_LAYOUT_PERIODS)
    {
        // The page hands every answer to its panes; a pane leaves it to the page.
        if (GetOwnerPage() != NULL)
            return 0;
        for (INT_PTR k = 0; k < m_panes.GetSize(); k++)
        {
            CViewMulti* pPane = (CViewMulti*)m_panes[k];
            // The qualified call skips this override. A virtual call would come back here, find
            // the owner page and return 0 without handling the answer.
            if (::IsWindow(pPane->m_hWnd))
                pPane->CViewCutPage::DispatchData(wParam, lParam);
        }
        return 0;
    }
    if (m_dwLayout != MULTI_LAYOUT_RANKING)
    {
        CViewCutPage::DispatchData(wParam, lParam);
        return 0;
    }
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    // The size test guards the reads at offsets 0 and 16 below; a partial answer is ignored.
    if (pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL ||
        pEvent->lReceived < RANKING_HEAD_SIZE)
        return 0;
    const BYTE* p = pEvent->pPacket;
    WORD wType = 0;
    short nMasks = 0;
    // memcpy reads the fields without needing the packet bytes to be aligned.
    memcpy(&wType, p, 2);
    memcpy(&nMasks, p + 16, 2);
    // The answer of the page's latest ranking request counts also when other
    // pages asked after it (the request index moved on meanwhile); an answer
    // to an earlier request does not.
    if (wType != RANKING_PACKET || !IsAnswerOfLastRequest(p) || nMasks <= 0 || GetTickVolumeMode() == 0)
        return 0;
    if (!m_table.DistributeAnswer(p, pEvent->lReceived))
        return 0;
    if ((nMasks & 0x0100) != 0 && m_hWnd != NULL)
    {
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        const int nMinute = now.wHour * 60 + now.wMinute;
        // The first answer after a fill starts a timer at any hour, later ones only before 15:00
        // (minute 900). At 14:59, minute 899, a further refresh is planned; after the close the
        // page refreshes once more, and that answer finds state 2 and plans none.
        if ((m_cState == 1 || nMinute < MARKET_CLOSE_MINUTE) && m_nTimer == 0)
            m_nTimer = SetTimer(MULTI_RANKING_TIMER, MULTI_RANKING_REFRESH_MS, NULL);
        m_cState = 2;
    }
    return 0;
}

void CViewMulti::OnTimer(UINT_PTR nIDEvent)
{
    // The page view base's timers do not run here.
    if (nIDEvent != MULTI_RANKING_TIMER || m_nTimer == 0)
        return;
    // Returning before KillTimer leaves the timer running, so a page in the background tries again
    // at the next tick and reloads once it is active.
    if (!IsFrameActive() || m_dwLayout != MULTI_LAYOUT_RANKING)
        return;
    KillTimer(m_nTimer);
    // Each timer serves one refresh. The answer to the reload starts the next, so requests do not
    // pile up while an answer is outstanding.
    m_nTimer = 0;
    ReloadData();
}

void CViewMulti::OnSize(UINT nType, int cx, int cy)
{
    CViewCutPage::OnSize(nType, cx, cy);
    if (m_dwLayout != MULTI_LAYOUT_RANKING)
        return;
    if (!IsFrameActive())
    {
        // A resize in the background sends no request and clears the flag. The first resize after
        // the page is active again just sets it back, and the one after that reloads.
        m_bReloadOnSize = 0;
        return;
    }
    if (m_bReloadOnSize == 0)
    {
        m_bReloadOnSize = 1;
        return;
    }
    ReloadData();
}

void CViewMulti::OnDestroy()
{
    if (m_nTimer != 0)
    {
        // Stopped while the window still exists, before the base's own teardown.
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    CViewCutPage::OnDestroy();
}

BOOL CViewMulti::OnEraseBkgnd(CDC*)
{
    // TRUE tells Windows that the background is done, which avoids a flash before the panes paint.
    return TRUE;
}

void CViewMulti::FocusContent()
{
    ST_SplitterWnd* pSplitter = GetSplitter();
    if (m_dwLayout == MULTI_LAYOUT_RANKING && pSplitter != NULL)
    {
        CWnd* pPane = pSplitter->GetActivePane();
        // Without an active pane the top left one takes the focus; in the other layouts this
        // method does nothing.
        if (pPane == NULL)
            pPane = pSplitter->GetPane(0, 0);
        if (pPane != NULL)
            pPane->SetFocus();
    }
}

CString CViewMulti::GetPageTitle()
{
    switch (m_dwLayout)
    {
    case MULTI_LAYOUT_RANKING:
        // This one type has a fixed title; other types put the market's name in front of the
        // suffix.
        if (m_wRankingType == MULTI_RANKING_ALL_A)
            return "A股综合排名";
        return GetDisplaySettings()->GetMarketTypeName(&m_record) + "综合排名";
    case MULTI_LAYOUT_SECURITIES:
        return "多股票组合";
    case MULTI_LAYOUT_PERIODS:
        return "多周期组合";
    case MULTI_LAYOUT_TRENDS:
        return "多分时组合";
    default:
        return "多图组合";
    }
}

int CViewMulti::AddPageStyle(DWORD dwBits, int bCurrentOnly)
{
    if (dwBits & (MULTI_LAYOUT_SECURITIES | MULTI_LAYOUT_PERIODS | MULTI_LAYOUT_TRENDS))
        m_dwLayout |= dwBits;
    return CViewCutPage::AddPageStyle(dwBits, bCurrentOnly);
}

BOOL CViewMulti::ShowSecurities(const StockInfoRecord* pRecord, StockEntry** ppList, int nCount)
{
    if (pRecord == NULL || ppList == NULL || nCount <= 0 || m_hWnd == NULL)
        return FALSE;
    if (m_nTimer != 0)
    {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    m_dwLayout = MULTI_LAYOUT_SECURITIES;
    m_panes.RemoveAll();
    m_nStart = 0;
    m_securities.RemoveAll();
    // Null entries are dropped here, so the later loops can use the stored pointers without a
    // test.
    for (int i = 0; i < nCount; i++)
        if (ppList[i] != NULL)
            m_securities.Add(ppList[i]);
    if (m_securities.GetSize() == 0)
        return FALSE;
    StockInfoRecord record = *pRecord;
    SetStockInfo(&record);
    m_record = record;
    // The record's security starts the page when the list holds it.
    if (record.key.szCode[0] != '\0')
        for (INT_PTR i = 0; i < m_securities.GetSize(); i++)
        {
            const StockEntry* pEntry = (const StockEntry*)m_securities[i];
            // Both market type and code must match, since a code alone can occur in more than one
            // market. With no match the page starts at entry 0 and m_savedFirst keeps its former
            // value.
            if (pEntry->m_key.wMarketType == record.key.wMarketType &&
                memcmp(pEntry->m_key.szCode, record.key.szCode, sizeof(record.key.szCode)) == 0)
            {
                m_nStart = (int)i;
                m_savedFirst.CopyFrom(pEntry);
                break;
            }
        }
    if (!CreateSplitPanes(RUNTIME_CLASS(CViewMulti), 29856, 0, 0))
        return FALSE;
    ST_SplitterWnd* pSplitter = GetSplitter();
    const int nRows = pSplitter->GetRowCount(), nCols = pSplitter->GetColumnCount();
    // With 4 panes and 3 securities the first three panes are taken. If the fourth were added too,
    // the wrap in ShowPanesFromStart would show the first security twice.
    for (int r = 0; r < nRows; r++)
        for (int c = 0; c < nCols; c++)
            if (CViewMulti* pPane = DYNAMIC_DOWNCAST(CViewMulti, pSplitter->GetPane(r, c)))
            {
                // Only as many panes as the list has entries show a security.
                if (m_panes.GetSize() < m_securities.GetSize())
                    m_panes.Add(pPane);
            }
    ShowPanesFromStart();
    CRect rc;
    GetClientRect(&rc);
    LayoutPage(rc, 0);
    ReloadData();
    UpdateFrameTitle(0);
    return TRUE;
}

void CViewMulti::ShowPanesFromStart()
{
    const INT_PTR L = m_securities.GetSize();
    if (L <= 0)
        return;
    StockInfoRecord record = m_record;
    // A K-line record keeps a period from 1 to 9 and otherwise gets 6: 0x10003 becomes 0x20003,
    // 0x1000C becomes 0x20006. Any other page code is replaced by the intraday trend, 96 with
    // 0x30.
    if (record.lValue == 105 || record.lValue == 36)
    {
        const DWORD dwPeriod = (DWORD)record.lKindWord & 0xFF;
        record.lKindWord = (long)((dwPeriod >= 1 && dwPeriod <= 9 ? dwPeriod : 6) | 0x20000);
    }
    else
    {
        record.lValue = 96;
        record.lKindWord = 0x30;
    }
    for (INT_PTR k = 0; k < m_panes.GetSize(); k++)
    {
        CViewMulti* pPane = (CViewMulti*)m_panes[k];
        // The index wraps: with 5 securities and a start of 4, four panes show entries 4, 0, 1 and
        // 2.
        const StockEntry* pEntry = (const StockEntry*)m_securities[(m_nStart + k) % L];
        StockInfoRecord paneRecord = record;
        paneRecord.key = pEntry->m_key;
        pPane->m_record = paneRecord;
        pPane->SwitchPage(&paneRecord, 1, 0, 0, 0);
        if (k == 0)
            if (CKqChildFrame* pFrame = GetChildFrame())
                pFrame->SetActiveView(pPane, FALSE);
    }
}

CViewMulti* CViewMulti::GetOwnerPage()
{
    // A pane sits in a splitter whose parent is the page, so two steps up are needed. NULL means
    // that this view is itself the page, or that the splitter belongs to another kind of view.
    CWnd* pParent = GetParent();
    if (pParent == NULL || !pParent->IsKindOf(RUNTIME_CLASS(CKqSplitterWnd)))
        return NULL;
    return DYNAMIC_DOWNCAST(CViewMulti, pParent->GetParent());
}

BOOL CViewMulti::TurnPeriodsSecurity(BOOL bForward)
{
    StockEntry* pCurrent = FindStockByKey(&m_record.key, FALSE);
    ShowPeriodsSecurity(GetNeighbourStock(pCurrent, bForward ? 1 : 0));
    // TRUE even when no neighbour was found, so the key counts as used and does not go on to the
    // base.
    return TRUE;
}

void CViewMulti::ShowPeriodsSecurity(StockEntry* pNext)
{
    if (pNext == NULL)
        return;
    // Every pane shows the one security, each in its own period.
    for (INT_PTR k = 0; k < m_panes.GetSize(); k++)
    {
        CViewMulti* pPane = (CViewMulti*)m_panes[k];
        // The pane's own record supplies page code and period; only the key is exchanged.
        StockInfoRecord paneRecord = pPane->m_record;
        paneRecord.key = pNext->m_key;
        pPane->m_record = paneRecord;
        pPane->SwitchPage(&paneRecord, 1, 0, 0, 0);
    }
    // The page's record follows the panes, because TurnPeriodsSecurity looks for the next
    // neighbour from this key.
    m_record.key = pNext->m_key;
    if (StockInfoRecord* pInfo = GetStockInfo())
        pInfo->key = pNext->m_key;
    ReloadData();
}

BOOL CViewMulti::TakeWizardKey(UINT nChar)
{
    CViewMulti* pOwner = GetOwnerPage();
    CViewMulti* pPage = pOwner != NULL ? pOwner : this;
    if (pPage->m_dwLayout != MULTI_LAYOUT_PERIODS)
        return FALSE;
    // Short texts (the quick numbers) and F10 are the page's own keys.
    DragDataParam* pChoice = GetDragData();
    // The length is bounded by the buffer, so a text that fills it without a terminator is not
    // read past its end.
    const size_t nText = strnlen(pChoice->szText, sizeof(pChoice->szText));
    if (nText == 1 || nText == 2 || nChar == VK_F10)
        return FALSE;
    // The chosen security in every pane of the periods page.
    pPage->ShowPeriodsSecurity(FindStockByKey(&pChoice->key, FALSE));
    // The key is used up even if the chosen security was not found; the panes then stay as they
    // are.
    return TRUE;
}

void CViewMulti::OpenQuotePageWithKey(UINT nKey, UINT nRepCnt, UINT nFlags)
{
    CKqChildFrame* pFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    CView* pView = pFrame != NULL ? pFrame->GetActivePageView() : NULL;
    CViewCutPage* pQuote = DYNAMIC_DOWNCAST(CViewCutPage, pView);
    if (pQuote == NULL)
        return;
    StockInfoRecord record = m_record;
    // The security is switched before the key is sent, so the key acts on this view's security and
    // not on the one shown before.
    pQuote->SwitchPage(&record, 1, 1, 0, 0);
    // Repeat count and flags are packed back into the low and high word, the form in which the
    // message carries them.
    pQuote->SendMessage(WM_KEYDOWN, nKey, MAKELPARAM(nRepCnt, nFlags));
}

BOOL CViewMulti::HandlePaneKey(UINT nKey)
{
    if (m_dwLayout == MULTI_LAYOUT_PERIODS)
    {
        // PageUp and PageDown take the stock list's neighbour to every
        // pane; the other page keys are not the periods page's.
        if (nKey == VK_PRIOR || nKey == VK_NEXT)
            return TurnPeriodsSecurity(nKey == VK_NEXT);
        return FALSE;
    }
    if (m_dwLayout != MULTI_LAYOUT_SECURITIES)
        return FALSE;
    // m_panes never holds more than m_securities. When both are equal, PageUp and PageDown are
    // consumed without any change, as there is nothing further to show.
    const int L = (int)m_securities.GetSize(), P = (int)m_panes.GetSize();
    switch (nKey)
    {
    case VK_PRIOR:
        // Adding L first keeps the remainder from going negative: with 10 securities, 4 panes and
        // a start of 2 the new start is 8. PageDown from there gives 12 % 10 = 2 again.
        if (P > 0 && P < L)
            m_nStart = (L + m_nStart - P) % L;
        else
            return TRUE;
        break;
    case VK_NEXT:
        if (P > 0 && P < L)
            m_nStart = (m_nStart + P) % L;
        else
            return TRUE;
        break;
    case VK_END:
        // The last screen is a full one: 10 securities in 4 panes start at 6 and show 6 to 9.
        m_nStart = L - P < 0 ? 0 : L - P;
        break;
    case VK_HOME:
        m_nStart = 0;
        break;
    default:
        return FALSE;
    }
    // The switched panes ask for their securities themselves: their
    // requests leave as one batch (the page's reload when they asked for
    // nothing).
    const BYTE cIndex = AdvanceRequestIndex(1);
    CPtrArray packets, stocks;
    CDWordArray lengths;
    {
        RequestGatherScope gather(cIndex, &packets, &lengths, &stocks);
        ShowPanesFromStart();
        if (gather.GetCount() == 0)
            ReloadData();
    }
    if (packets.GetSize() > 0)
        SubmitRequests(cIndex, &packets, &lengths, &stocks, 1);
    for (INT_PTR k = 0; k < packets.GetSize(); k++)
        delete[] (BYTE*)packets[k];
    return TRUE;
}

void CViewMulti::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CViewMulti* pOwner = GetOwnerPage();
    CViewMulti* pPage = pOwner != NULL ? pOwner : this;
    // A security the keyboard wizard chose.
    if (nRepCnt == WIZARD_KEY_DATA && nFlags == 0)
    {
        // Wizard keys are handled before the tests below, so an Enter sent by the wizard is not
        // taken for the Enter that opens the quote page.
        if (!TakeWizardKey(nChar))
            CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // Enter opens the quote page as a double click on the current pane does.
    if (nChar == VK_RETURN && (m_dwLayout == MULTI_LAYOUT_SECURITIES || m_dwLayout == MULTI_LAYOUT_PERIODS))
    {
        CKqChildFrame* pFrame = GetChildFrame();
        CView* pCurrent = pFrame != NULL ? pFrame->CFrameWnd::GetActiveView() : NULL;
        // The active pane is the target, so its record decides which security opens; without a
        // live active view this one takes the message.
        CWnd* pTarget = pCurrent != NULL && pCurrent->m_hWnd != NULL ? (CWnd*)pCurrent : (CWnd*)this;
        pTarget->SendMessage(WM_LBUTTONDBLCLK, 0, 0);
        return;
    }
    // F3, F4 and F5 of the periods page are the quote page's, for this
    // pane's security.
    if (pPage->m_dwLayout == MULTI_LAYOUT_PERIODS && (nChar == VK_F3 || nChar == VK_F4 || nChar == VK_F5))
    {
        OpenQuotePageWithKey(nChar, nRepCnt, nFlags);
        return;
    }
    // A pane's page keys turn the whole page.
    if (pOwner != NULL && pOwner->HandlePaneKey(nChar))
        return;
    // The page itself handles its keys directly. What neither a pane's owner nor the page takes
    // falls through to the base.
    if (pOwner == NULL && HandlePaneKey(nChar))
        return;
    CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CViewMulti::OnLButtonDblClk(UINT, CPoint)
{
    // The quote page of this view's security.
    CKqChildFrame* pFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    CView* pView = pFrame != NULL ? pFrame->GetActivePageView() : NULL;
    CViewCutPage* pQuote = DYNAMIC_DOWNCAST(CViewCutPage, pView);
    // Without the test against this, the view would switch and reload itself as if it were the
    // quote page.
    if (pQuote == NULL || pQuote == this)
        return;
    StockInfoRecord record = m_record;
    pQuote->SwitchPage(&record, 1, 1, 0, 0);
    RECT rcEmpty = { 0, 0, 0, 0 };
    pQuote->LayoutPage(rcEmpty, -1);
    pQuote->ReloadData();
}

CViewCutPage* CViewMulti::CreateViewFromArchive(CArchive& ar, int)
{
    CString strClass;
    // The class name is read just to move the archive past it. No view is made from it, since
    // RebuildFromPageFile creates the panes.
    ar >> strClass;
    return NULL;
}

void CViewMulti::Serialize(CArchive& ar)
{
    CViewCutPage::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << (LONG)m_dwLayout;
        // The security follows the layout in this layout alone. Loading tests the same value, so
        // both branches must keep the same order and condition or the archive gets out of step.
        if (m_dwLayout == MULTI_LAYOUT_SECURITIES)
            m_savedFirst.Serialize(ar);
        return;
    }
    LONG lLayout = 0;
    ar >> lLayout;
    m_dwLayout = (DWORD)lLayout;
    if (m_dwLayout == MULTI_LAYOUT_SECURITIES)
        m_savedFirst.Serialize(ar);
    // Rebuilding waits until the layout and the saved security have both been read, as it depends
    // on them.
    RebuildFromPageFile();
}

void CViewMulti::RebuildFromPageFile()
{
    if (m_hWnd == NULL)
        return;
    StockInfoRecord record = m_record;
    if (m_dwLayout == MULTI_LAYOUT_RANKING)
    {
        record.lValue = 272;
        // A word without the 'J' byte is replaced by 330 (0x14A), whose low byte is 'J', the form
        // ShowRecordPage accepts.
        if ((record.lKindWord & 0xFF) != 'J')
            record.lKindWord = 330;
        ShowRanking(&record);
        return;
    }
    const CString strCode = m_savedFirst.GetCode();
    if (m_dwLayout == MULTI_LAYOUT_SECURITIES && !strCode.IsEmpty() && strCode != "000000")
    {
        // With the saved key in the record, ShowSecurities finds that security in the list and
        // starts the panes at it.
        record.key = m_savedFirst.m_key;
        CPtrArray list;
        AddSubMarket(record.key.wMarketType, list);
        if (list.GetSize() > 0 && ShowSecurities(&record, (StockEntry**)list.GetData(), (int)list.GetSize()))
            return;
    }
    // Nothing the page can show: no panes.
    m_panes.RemoveAll();
    m_securities.RemoveAll();
    DeleteSplitter();
}

void CViewMulti::ApplyExRights(UINT nCommand)
{
    // First option word: 0x40000 on, 0x80000 backward; second word: 0x20000
    // forward, 0x40000 backward.
    const DWORD ON = 0x40000, BACKWARD = 0x80000, FORWARD2 = 0x20000, BACKWARD2 = 0x40000;
    CPublicData* pData = GetDisplaySettings();
    if (pData == NULL)
        return;
    const DWORD dwOptions = pData->GetDisplayOptions();
    // Forward is in force when the on bit is set and the backward bit is clear. Choosing forward
    // again then switches the adjustment off, while choosing backward twice leaves it on.
    const BOOL bForwardNow = (dwOptions & ON) != 0 && (dwOptions & BACKWARD) == 0;
    BOOL bOn = TRUE;
    if (nCommand == MULTI_EXRIGHTS_OFF || (nCommand == MULTI_EXRIGHTS_FORWARD && bForwardNow))
    {
        pData->ClearOptionBits(ON | BACKWARD, FORWARD2 | BACKWARD2);
        bOn = FALSE;
    }
    else if (nCommand == MULTI_EXRIGHTS_FORWARD)
    {
        // The two modes exclude each other, so setting one clears the other's bits in both words.
        // From 0, forward gives 0x40000 in the first word; backward after it gives 0xC0000.
        pData->SetOptionBits(ON, FORWARD2);
        pData->ClearOptionBits(BACKWARD, BACKWARD2);
    }
    else if (nCommand == MULTI_EXRIGHTS_BACKWARD)
    {
        pData->SetOptionBits(ON | BACKWARD, BACKWARD2);
        pData->ClearOptionBits(0, FORWARD2);
    }
    else
        return;
    (void)bOn;
    // Every pane's chart takes the ex-rights records anew with its data.
    for (INT_PTR k = 0; k < m_panes.GetSize(); k++)
        ((CViewMulti*)m_panes[k])->CWnd::Invalidate(FALSE);
    ReloadData();
}

void CViewMulti::RouteExRights(UINT nCommand)
{
    // The page holds the list of panes, so a command that arrives at one pane is applied there and
    // reaches its neighbours as well.
    CViewMulti* pOwner = GetOwnerPage();
    (pOwner != NULL ? pOwner : this)->ApplyExRights(nCommand);
}

void CViewMulti::OnExRightsCommandForward()
{
    RouteExRights(MULTI_EXRIGHTS_FORWARD);
}

void CViewMulti::OnExRightsCommandBackward()
{
    RouteExRights(MULTI_EXRIGHTS_BACKWARD);
}

void CViewMulti::OnExRightsCommandOff()
{
    RouteExRights(MULTI_EXRIGHTS_OFF);
}

BOOL CViewMulti::ShowPeriods(const StockInfoRecord* pRecord)
{
    if (pRecord == NULL || m_hWnd == NULL)
        return FALSE;
    if (m_nTimer != 0)
    {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    m_dwLayout = MULTI_LAYOUT_PERIODS;
    m_panes.RemoveAll();
    m_securities.RemoveAll();
    m_nStart = 0;
    StockInfoRecord record = *pRecord;
    SetStockInfo(&record);
    m_record = record;
    // PageUp and PageDown page through the security's sub-market.
    CPtrArray list;
    AddSubMarket(record.key.wMarketType, list);
    // An empty sub-market is passed as NULL and not as an empty list.
    SetStockList(&record, list.GetSize() > 0 ? &list : NULL, -1);
    if (!CreateSplitPanes(RUNTIME_CLASS(CViewMulti), 29857, 0, 0))
        return FALSE;
    ST_SplitterWnd* pSplitter = GetSplitter();
    // The first pane the intraday trend, then one period after another.
    record.lValue = 96;
    record.lKindWord = 0x20030;
    // The second pane gets this period, the later ones what NextPeriod yields from it. Each turn
    // of the loop prepares the record for the following pane: after the first it holds 105 with
    // 0x10002.
    int nPeriod = 2;
    for (int r = 0; r < pSplitter->GetRowCount(); r++)
        for (int c = 0; c < pSplitter->GetColumnCount(); c++)
        {
            CViewMulti* pPane = DYNAMIC_DOWNCAST(CViewMulti, pSplitter->GetPane(r, c));
            if (pPane == NULL)
                continue;
            StockInfoRecord paneRecord = record;
            pPane->m_record = paneRecord;
            pPane->SwitchPage(&paneRecord, 1, 0, 0, 0);
            // The test comes before the pane is added, so it is true for the first pane alone;
            // that pane becomes the active view and does not advance the period.
            if (m_panes.GetSize() == 0)
            {
                if (CKqChildFrame* pFrame = GetChildFrame())
                    pFrame->SetActiveView(pPane, FALSE);
            }
            else
                nPeriod = NextPeriod((short)nPeriod);
            m_panes.Add(pPane);
            record.lValue = 105;
            record.lKindWord = nPeriod + 0x10000;
        }
    CRect rc;
    GetClientRect(&rc);
    LayoutPage(rc, 0);
    // Runs after the loop, when each pane has its page, so their requests can leave as one batch.
    ReloadData();
    UpdateFrameTitle(0);
    return TRUE;
}
