// Overlaid securities of the K-line page: the holders beyond the own one,
// their local bars, their working bars (ex-rights with their own price unit,
// the period multiple of weeks, months and multi-day bars) aligned to the
// own dates, and the start of the running bar that realtime updates keep.
#include "chart/kline/CutTechAnalysis.h"
#include "base/DateTimeHelpers.h"
#include "base/StockEntry.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/KLinePeriods.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/viewhost/KqView.h"
#include "datastore/ExRights.h"
#include "datastore/KqDisk.h"
#include "datastore/PeriodConverter.h"
#include "fw/afxwin.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockKeyHelpers.h"

namespace {

const int MAX_HOLDERS = 4;

} // namespace

bool CCutTechAnalysis::IsOverlayNumberUsed(int n) const
{
    for (size_t i = 1; i < m_holders.size(); ++i)
        if (m_holders[i]->GetOverlay() == n)
            return true;
    return false;
}

void CCutTechAnalysis::DeleteOtherFigures()
{
    const int nOverlay = m_pCurHolder != NULL ? m_pCurHolder->GetOverlay() : 0;
    std::vector<long> ids;
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        if (pFigure != NULL && pFigure->m_cKind != nOverlay)
            ids.push_back((long)pFigure->GetId());
    }
    for (long lId : ids)
        DeleteFigure(lId, 2);
}

int CCutTechAnalysis::AddOverlay(StockEntry* pEntry, long lTarget, LPCSTR lpszName, int nMode,
                                 CDrawTechKLine** ppFigure)
{
    if (ppFigure != NULL)
        *ppFigure = NULL;
    if (lpszName == NULL || *lpszName == '\0' || pEntry == NULL || m_pCurHolder == NULL || m_holders.empty())
        return -1;
    // The overlay hidden while its security is the page's own keeps its
    // place among the overlays, and comes back without a question.
    const bool bHidden = !m_hiddenOverlay.IsBlank() && memcmp(&m_hiddenOverlay.m_key, &pEntry->m_key, sizeof(StockKey)) == 0;
    if (nMode != 1)
    {
        if (m_pCurHolder->GetWorkingCount() == 0 || FindHolder(&pEntry->m_key) != NULL)
            return -1;
        if ((int)m_holders.size() >= MAX_HOLDERS ||
            ((int)m_holders.size() >= MAX_HOLDERS - 1 && !m_hiddenOverlay.IsBlank() && !bHidden))
        {
            AfxMessageBox("超出最大叠加支数，不能再叠加！", MB_OK | MB_ICONWARNING);
            return -1;
        }
    }
    if ((int)m_holders.size() >= MAX_HOLDERS)
        return -1;
    int nOverlay = 1;
    while (IsOverlayNumberUsed(nOverlay))
        ++nOverlay;
    KLineDataHolder* pHolder = new KLineDataHolder(this, nOverlay, pEntry->m_key);
    if (!LoadAdjustedBars(pHolder))
        pHolder->RestoreCopy();
    pHolder->AlignTo(*m_pCurHolder);
    m_holders.push_back(pHolder);
    // Until MoveFigure places it, the new figure lies on the main pane's
    // rectangle: the date strip and the period box stay with the bottom
    // pane (also while the question below is on the screen).
    CDrawTechKLine* pBottom = m_pBottomFigure;
    CDrawTechKLine* pFigure = AddTechFigure(lpszName, pHolder, 0, true, true);
    if (pBottom != NULL)
        m_pBottomFigure = pBottom;
    if (pFigure == NULL)
    {
        m_holders.pop_back();
        delete pHolder;
        return -1;
    }
    pFigure->m_dwStyle |= TECH_FIGURE_STYLE_OVERLAY;
    pHolder->m_pMainFigure = pFigure;
    pFigure->SetBarData(pHolder->GetWorkingBars(), pHolder->GetWorkingCount(), NULL, false);
    if (ppFigure != NULL)
        *ppFigure = pFigure;
    if (nMode != 1)
    {
        // Prices of two securities share the pane on the percentage axis.
        CKqFigureGroup* pFirst = GetPane(0);
        bool bAbsolute = false;
        for (int i = 0; pFirst != NULL && i < pFirst->GetMemberCount(); ++i)
        {
            CDrawTechKLine* pMember = dynamic_cast<CDrawTechKLine*>(pFirst->GetMember(i));
            if (pMember != NULL && pMember != pFigure && pMember->GetPainter() != NULL &&
                (pMember->GetPainter()->GetFlags() & TECH_PAINTER_ABSOLUTE) != 0)
                bAbsolute = true;
        }
        if (bAbsolute && !bHidden && AfxMessageBox("是否切换到百分比坐标?", MB_YESNO | MB_ICONQUESTION) == IDYES)
        {
            pFirst->RemovePainterFlags(TECH_PAINTER_ABSOLUTE);
            pFigure->GetPainter()->RemoveFlags(TECH_PAINTER_ABSOLUTE);
        }
    }
    MoveFigure((long)pFigure->GetId(), lTarget);
    // The overlay's own bars from the server, all it wants at once.
    if (AskForAllBars(pHolder->GetKey()))
        pHolder->m_lFirstRequest = 1;
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
    return 0;
}

bool CCutTechAnalysis::AskForAllBars(const StockKey& key)
{
    if (m_pView == NULL || m_cDisplayMode == 1)
        return false;
    const BYTE cSerial = AdvanceRequestIndex(1);
    std::vector<BYTE> packet = BuildKLineRequest(&key, cSerial, false);
    if (packet.empty())
        return false;
    PeriodRequest body;
    memcpy(&body, packet.data() + sizeof(PacketHead), sizeof(body));
    long lWanted = (long)body.wWanted + GetHeldBarCount(body);
    if (lWanted < KLINE_WANTED_MIN_VISIBLE)
        lWanted = KLINE_WANTED_FEW;
    body.wWanted = (WORD)(lWanted > KLINE_WANTED_MAX ? KLINE_WANTED_MAX : lWanted);
    SetHeldBarCount(body, 0);
    memcpy(packet.data() + sizeof(PacketHead), &body, sizeof(body));
    // The submitter takes over (and frees) a block of its own.
    BYTE* pBlock = new BYTE[packet.size()];
    memcpy(pBlock, packet.data(), packet.size());
    CPtrArray packets, stocks;
    CDWordArray lengths;
    packets.Add(pBlock);
    lengths.Add((DWORD)packet.size());
    SubmitRequests(cSerial, &packets, &lengths, &stocks, 1);
    for (INT_PTR i = 0; i < packets.GetSize(); ++i)
        delete[] static_cast<BYTE*>(packets[i]);
    return true;
}

int CCutTechAnalysis::ReapplyHiddenOverlay()
{
    if (m_hiddenOverlay.IsBlank() || m_holders.empty())
        return 0;
    StockEntry entry;
    entry.CopyFrom(&m_hiddenOverlay);
    // The own holder still holds that security: its key is blank for the
    // time of the call.
    KLineDataHolder* pOwn = m_holders[0];
    const StockKey keep = pOwn->GetKey();
    StockKey blank;
    memset(&blank, 0, sizeof(blank));
    pOwn->SetKey(blank);
    const int nResult = AddOverlay(&entry, TECH_ID_KLINE, "KLINE", 0);
    pOwn->SetKey(keep);
    m_hiddenOverlay.MakeBlank();
    return nResult;
}

void CCutTechAnalysis::HideOverlayOf(const StockEntry* pEntry)
{
    if (pEntry == NULL)
        return;
    for (size_t i = 1; i < m_holders.size(); ++i)
    {
        KLineDataHolder* pHolder = m_holders[i];
        if (pHolder->m_pMainFigure == NULL || memcmp(&pHolder->GetKey(), &pEntry->m_key, sizeof(StockKey)) != 0)
            continue;
        m_hiddenOverlay.CopyFrom(pEntry);
        DeleteFigure((long)pHolder->m_pMainFigure->GetId(), 0);
        return;
    }
}

bool CCutTechAnalysis::LoadAdjustedBars(KLineDataHolder* pHolder)
{
    if (pHolder == NULL || GetPimMain(m_pView) == NULL || !HasKqDisk())
        return false;
    PeriodRequest block = m_requestBlock;
    block.key = pHolder->GetKey();
    block.wMultiplier = 1;
    std::vector<BYTE> packet = BuildKLineRequestPacket(block, pHolder->GetKey(), 0, RequesterFieldOf(this));
    if (packet.size() < sizeof(PacketHead))
        return false;
    KLineRecordBuffer* pBuffer =
        GetKqDisk()->ReadStockDataForRequest((const PacketHead*)packet.data(), &block, 1, 0);
    if (pBuffer == NULL || pBuffer->GetCount() <= 0)
        return false;
    pHolder->Saved().assign(pBuffer->GetData(), pBuffer->GetData() + pBuffer->GetCount());
    pHolder->RestoreCopy();
    const DWORD dwMode = IsDayBasedPeriod(m_nPeriod) ? ChartExRightsMode() : 0;
    PeriodRequest period = m_requestBlock;
    period.key = pHolder->GetKey();
    std::vector<KLineRecord>& working = pHolder->Working();
    if (period.wMultiplier > 1 || dwMode != 0)
    {
        KLineRecordBuffer* pCombined = CombinePeriodData(working.data(), (int)working.size(), &period, 0, dwMode);
        if (pCombined != NULL && pCombined->GetCount() > 0)
            working.assign(pCombined->GetData(), pCombined->GetData() + pCombined->GetCount());
    }
    return true;
}

void CCutTechAnalysis::ProcessOverlayHolder(KLineDataHolder* pHolder)
{
    if (pHolder == NULL)
        return;
    pHolder->Working() = pHolder->Saved();
    std::vector<KLineRecord>& working = pHolder->Working();
    const DWORD dwMode = ChartExRightsMode();
    // Adjusted with the overlay's own price unit, which its key gives.
    if (!working.empty() && dwMode != 0 && IsDayBasedPeriod(m_nPeriod))
        ApplyExRightsToBars(working.data(), (int)working.size(), &pHolder->GetKey(), dwMode);
    // Weeks, months and multi-day bars are combined; the rest stay in the
    // base period.
    if ((m_nPeriod == 7 || m_nPeriod == 8 || m_nPeriod == KLINE_PERIOD_MULTI) && !working.empty() &&
        m_requestBlock.wMultiplier > 1)
    {
        PeriodRequest period = m_requestBlock;
        period.key = pHolder->GetKey();
        KLineRecordBuffer* pBuffer = CombinePeriodData(working.data(), (int)working.size(), &period, 0, 0);
        if (pBuffer != NULL && pBuffer->GetCount() > 0)
        {
            working.assign(pBuffer->GetData(), pBuffer->GetData() + pBuffer->GetCount());
            pHolder->SaveCopy();
        }
    }
    if (m_nBarMode == BAR_MODE_RUNS)
        pHolder->MergeBarRuns();
}

void CCutTechAnalysis::SetHolderBarStart(const StockKey* pKey, KLineDataHolder* pHolder)
{
    if (pHolder == NULL)
        pHolder = FindHolder(pKey);
    if (pHolder == NULL || pHolder->GetSavedCount() < 2)
        return;
    const int n = pHolder->GetSavedCount();
    const KLineRecord* pSaved = pHolder->GetSavedBars();
    const KLineRecord& last = pSaved[n - 1];
    const KLineRecord& secondLast = pSaved[n == 2 ? n - 1 : n - 2];
    if (m_nPeriod == KLINE_PERIOD_MULTI && m_nPeriodSubKind == 2)
    {
        // Second bars carry the time of day in their last six digits; the
        // date is the market's trading date.
        MarketTable* pTable = GetMarketTableOfType(pHolder->GetKey().wMarketType);
        const long lDate = pTable != NULL ? pTable->m_lDate : 0;
        if (lDate <= 0)
            return;
        const DWORD dwClock = secondLast.dwTime % 1000000u;
        const CTime day = DateNumberToTime((unsigned long)lDate, 0);
        if (day.GetTime() == 0)
            return;
        const CTime start(day.GetYear(), day.GetMonth(), day.GetDay(), (int)(dwClock / 10000), (int)(dwClock / 100 % 100),
                          (int)(dwClock % 100));
        pHolder->m_llBarStart = (LONGLONG)start.GetTime();
        return;
    }
    const bool bDayBased = IsDayBasedPeriod(m_nPeriod) && !(m_nPeriod == KLINE_PERIOD_MULTI && m_nPeriodSubKind == 1);
    const KLineRecord& bar = bDayBased || n == 2 ? last : secondLast;
    pHolder->m_llBarStart = (LONGLONG)DateNumberToTime(bar.dwTime, 0).GetTime();
}
