// The multi-window page: the ranking layout.
#include "chart/views/ViewMulti.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "chart/objects/KqBase.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "chart/requests/RequestSubmitter.h"
#include "market/PimMain.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include <string.h>

IMPLEMENT_DYNCREATE(CViewMulti, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewMulti, CViewCutPage)
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

// The close of the Shanghai market, minutes after midnight.
const int MARKET_CLOSE_MINUTE = 15 * 60;

} // namespace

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
    if (pInfo == NULL || pInfo->lValue != 272 || (pInfo->lKindWord & 0xFF) != 'J')
        return CViewCutPage::ShowRecordPage(pInfo);
    return ShowRanking(pInfo) ? 1 : 0;
}

BOOL CViewMulti::ShowRanking(const StockInfoRecord* pRecord)
{
    if (pRecord == NULL || m_hWnd == NULL)
        return FALSE;
    const StockInfoRecord record = *pRecord;
    if (m_nTimer != 0)
    {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    m_dwLayout = MULTI_LAYOUT_RANKING;
    m_record = record;
    if (!CreateSplitPanes(RUNTIME_CLASS(CPimGridTableSpe), MULTI_RANKING_COMMAND, 0, 0))
        return FALSE;
    FillRanking(&record);
    return TRUE;
}

void CViewMulti::OnSplitPanesCreated(UINT, int, UINT, int) {}

void CViewMulti::FillRanking(const StockInfoRecord* pRecord)
{
    ST_SplitterWnd* pSplitter = GetSplitter();
    if (pRecord == NULL || pSplitter == NULL)
        return;
    SetStockInfo(pRecord);
    m_record = *pRecord;
    m_wRankingType = pRecord->key.wMarketType;
    m_cState = 1;
    const int nRows = pSplitter->GetRowCount(), nCols = pSplitter->GetColumnCount();
    CKqChildFrame* pFrame = GetChildFrame();
    for (int r = 0; r < nRows; r++)
        for (int c = 0; c < nCols; c++)
        {
            CPimGridTableSpe* pGrid = DYNAMIC_DOWNCAST(CPimGridTableSpe, pSplitter->GetPane(r, c));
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
    GetClientRect(&rc);
    const int nRows = pSplitter->GetRowCount(), nCols = pSplitter->GetColumnCount();
    if (nRows <= 0 || nCols <= 0)
        return;
    for (int r = 0; r < nRows; r++)
        pSplitter->SetRowInfo(r, rc.Height() / nRows, 0);
    for (int c = 0; c < nCols; c++)
        pSplitter->SetColumnInfo(c, rc.Width() / nCols, 0);
    pSplitter->MoveWindow(&rc, FALSE);
    pSplitter->RecalcLayout();
}

void CViewMulti::ReloadData()
{
    if (m_dwLayout != MULTI_LAYOUT_RANKING)
    {
        CViewCutPage::ReloadData();
        m_cState = 1;
        return;
    }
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
    if (m_dwLayout != MULTI_LAYOUT_RANKING)
    {
        CViewCutPage::DispatchData(wParam, lParam);
        return 0;
    }
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    if (pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL ||
        pEvent->lReceived < RANKING_HEAD_SIZE)
        return 0;
    const BYTE* p = pEvent->pPacket;
    WORD wType = 0;
    short nMasks = 0;
    memcpy(&wType, p, 2);
    memcpy(&nMasks, p + 16, 2);
    if (wType != RANKING_PACKET || p[2] != AdvanceRequestIndex(0) || nMasks <= 0 || GetTickVolumeMode() == 0)
        return 0;
    if (!m_table.DistributeAnswer(p, pEvent->lReceived))
        return 0;
    if ((nMasks & 0x0100) != 0 && m_hWnd != NULL)
    {
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        const int nMinute = now.wHour * 60 + now.wMinute;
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
    if (!IsFrameActive() || m_dwLayout != MULTI_LAYOUT_RANKING)
        return;
    KillTimer(m_nTimer);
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
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    CViewCutPage::OnDestroy();
}

BOOL CViewMulti::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CViewMulti::FocusContent()
{
    ST_SplitterWnd* pSplitter = GetSplitter();
    if (m_dwLayout == MULTI_LAYOUT_RANKING && pSplitter != NULL)
    {
        CWnd* pPane = pSplitter->GetActivePane();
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
