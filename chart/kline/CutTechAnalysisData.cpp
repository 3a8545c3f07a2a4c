// The data side of the K-line page: period and security changes, the bar
// requests, the intake of answers and pushes, and the derivation of the
// working bars that the figures draw.
#include "chart/kline/CutTechAnalysis.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/DateTimeHelpers.h"
#include "base/InfoIndexAnswer.h"
#include "base/MarketHelpers.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineAnswer.h"
#include "chart/kline/KLineBarTime.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/KLinePeriods.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/side/CutRBottom.h"
#include "chart/side/CutRMainManager.h"
#include "chart/viewhost/KqView.h"
#include "datastore/AfterHoursData.h"
#include "datastore/ExRights.h"
#include "datastore/KqDisk.h"
#include "datastore/PeriodConverter.h"
#include "formula/FormulaSourceSwitch.h"
#include "formula/KqDataSource.h"
#include "fw/afxwin.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockKeyHelpers.h"
#include "market/StockRules.h"
#include "market/TradingTime.h"
#include "market/MemoIndex.h"
#include <algorithm>

namespace {

// Turns period and security changes into bar requests, and the answers into the bars that the
// figures draw. ChangePeriod leads to SelectStock, which empties the page's state and sends
// through SendKLineRequests; OnQuoteData filters what comes back and TakeAnswer merges bars into a
// holder's saved list. RecalcHolder derives the working bars from the saved ones and feeds the
// figures, and quote pushes get there through UpdateLastBarFromQuote. m_holders[0] is the page's
// own security, the rest are overlays. m_requestBlock counts the own bars, while m_bRequestPending
// and m_nOlderBarsPending hold back repeated requests.
enum
{
    QUOTE_HEAD_SIZE = 32,
    QUOTE_OPEN = 0,
    QUOTE_HIGH = 4,
    QUOTE_LOW = 8,
    QUOTE_NEWEST = 12,
    QUOTE_VOLUME = 16,
    QUOTE_AMOUNT = 20,
    QUOTE_BODY_MIN = 24,
};

// Formula parameters of this many bars and more are not waited for.
const int LOOK_BACK_LIMIT = 360;

long ReadLong(const BYTE* p)
{
    long l = 0;
    memcpy(&l, p, sizeof(l));
    return l;
}

// UpdateLastBarFromQuote divides by the result, so a period without an entry gives 1 and not 0.
int PeriodMinutes(int nPeriod)
{
    switch (nPeriod)
    {
    case 2: return 5;
    case 3: return 15;
    case 4: return 30;
    case 5: return 60;
    case 10: return 180;
    default: return 1;
    }
}

} // namespace

KLineDataHolder* CCutTechAnalysis::GetHolder(int n) const
{
    return n >= 0 && n < (int)m_holders.size() ? m_holders[(size_t)n] : NULL;
}

KLineDataHolder* CCutTechAnalysis::FindHolder(const StockKey* pKey) const
{
    for (KLineDataHolder* pHolder : m_holders)
        if (pKey != NULL && IsSameCode(&pHolder->GetKey(), pKey))
            return pHolder;
    return NULL;
}

// The key starts at byte 8 of the packet, the place TakeAnswer reads too. Securities named by
// formulas are accepted beside those of the holders, or TakeAnswer would never get to pass their
// bars on.
int CCutTechAnalysis::IsMyStockAnswer(const BYTE* pPacket, StockEntry*)
{
    if (pPacket == NULL)
        return 0;
    StockKey key;
    memcpy(&key, pPacket + 8, sizeof(key));
    return FindHolder(&key) != NULL || IsReferencedKey(&key) ? 1 : 0;
}

// Period -1 keeps the period and just selects the security. A changed period alone loads no new
// bars: SelectStock returns early for the same security unless m_nReloadAll is set, so callers
// pass nReloadAll or set the member first. A mark already set is not overwritten by 0 and lasts
// until SelectStock has used it.
void CCutTechAnalysis::ChangePeriod(int nPeriod, StockEntry* pEntry, CKqView* pHost, int nReloadAll)
{
    if (m_nReloadAll == 0)
        m_nReloadAll = nReloadAll;
    if (pHost != NULL && m_pView == NULL)
        m_pView = pHost;
    if (nPeriod != -1)
    {
        m_nPeriod = nPeriod;
        if (m_pView != NULL)
            m_pView->SetPeriod((short)nPeriod);
        m_strPeriodName = GetKLinePeriodName(nPeriod, GetMultiDayCount());
        m_nVolumeUnit = 1;
        // The period's base bars and multiple, also for pages that send no
        // request.
        WORD wMultiplier = 1, wKind = 0;
        int nSubKind = 0;
        if (GetPeriodTypeInfo(nPeriod, wMultiplier, wKind, NULL, &nSubKind))
        {
            m_requestBlock.wMultiplier = wMultiplier;
            m_requestBlock.wPeriodCode = wKind;
            if (nPeriod == KLINE_PERIOD_MULTI)
                m_nPeriodSubKind = nSubKind;
        }
    }
    if (pEntry == NULL)
        pEntry = m_pStock;
    SelectStock(pEntry);
}

void CCutTechAnalysis::ApplyPriceScales()
{
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        if (pFigure == NULL)
            continue;
        // Volume figures are told apart by VOL in their key name and take the volume unit without
        // decimals; the others take the price unit. SelectStock therefore calls this after it has
        // set the units.
        if (pFigure->GetKeyName().Find("VOL") >= 0)
            pFigure->SetValueUnit(m_nVolumeUnit, 0, 0);
        else
            pFigure->SetValueUnit(m_nPriceUnit, m_nPriceDecimals, 1);
    }
}

// Returns 0 for no security or for the one already shown, else the result of SetZoomLevel. The
// order matters: the overlay hidden for the old security is put back before SetStock, the new
// one's is hidden once the own holder has its key, and the counts are zeroed before the request is
// built.
int CCutTechAnalysis::SelectStock(StockEntry* pEntry)
{
    if (pEntry == NULL)
        return 0;
    // The whole key is compared. The view is still told, but bars, cursor and zoom stay as they
    // are.
    if (m_nReloadAll == 0 && m_pStock != NULL && memcmp(&m_pStock->m_key, &pEntry->m_key, sizeof(StockKey)) == 0)
    {
        if (m_pView != NULL)
            m_pView->OnPageStockChanged(pEntry);
        return 0;
    }
    // The overlay hidden while it was the page's own security comes back.
    ReapplyHiddenOverlay();
    SetStock(pEntry);
    if (m_nReloadAll != 0)
    {
        for (KLineDataHolder* pHolder : m_holders)
            pHolder->Clear();
        m_nReloadAll = 0;
    }
    if (!m_holders.empty())
    {
        m_holders[0]->Clear();
        m_holders[0]->SetKey(pEntry->m_key);
        m_pCurHolder = m_holders[0];
        HideOverlayOf(pEntry);
    }
    // A request still under way belongs to the old security. With its mark left set,
    // SendKLineRequests would refuse the new request below.
    m_bRequestPending = false;
    m_cInfoIndexLoaded = 0;
    FreeInfoRecordList(m_infoRecords);
    m_memoReader.Cancel();
    FreeMemoIndex(m_memoRecords);
    m_memoStamp = MemoIndexStamp();
    m_pickDates.clear();
    LoadLineStudies(pEntry);
    InstallMainDataSource()->SetUserData(0, NULL);
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        if (pFigure != NULL && pFigure->m_cKind == 0)
            pFigure->SetBarData(NULL, 0, NULL, false);
    }
    if (m_pView != NULL)
        m_pView->OnPageStockChanged(pEntry);
    const int nUnit = GetPriceUnit(&pEntry->m_key);
    const short nDecimals = GetPriceDecimals(&pEntry->m_key);
    if (nUnit > 0)
        m_nPriceUnit = nUnit;
    if (nDecimals >= 0)
        m_nPriceDecimals = nDecimals;
    ApplyPriceScales();
    m_nCursorBar = -1;
    if ((::GetKeyState(VK_SHIFT) & 0x8000) == 0)
        m_nZoomLevel = -1;
    m_requestBlock.wHeld = 0;
    SetHeldBarCount(m_requestBlock, 0);
    m_nOlderBarsPending = 0;
    m_bAreaShort = false;
    ApplyNetValueTest();
    const int nResult = SetZoomLevel(0, 1);
    // Mode 1 loads its bars itself; BuildKLineRequest and SendKLineRequests both refuse it.
    if (m_cDisplayMode == 1)
        LoadKLineData();
    else if (m_pView != NULL)
        SendKLineRequests(-1);
    return nResult;
}

// An empty packet means no request: mode 1, no key or an unknown period. With bOwn the block is
// made ready first: it gets the key and, while no bars are held, a wanted count sized to the main
// figure's visible bars. Once bars are held, the wanted count set by RequestOlderBars stays.
std::vector<BYTE> CCutTechAnalysis::BuildKLineRequest(const StockKey* pKey, BYTE cSerial, bool bOwn)
{
    std::vector<BYTE> packet;
    if (m_cDisplayMode == 1 || pKey == NULL)
        return packet;
    WORD wMultiplier = 1, wKind = 0;
    CString strName;
    int nSubKind = 0;
    if (!GetPeriodTypeInfo(m_nPeriod, wMultiplier, wKind, &strName, &nSubKind))
        return packet;
    m_requestBlock.wMultiplier = wMultiplier;
    m_requestBlock.wPeriodCode = wKind;
    m_strPeriodName = strName;
    if (m_nPeriod == KLINE_PERIOD_MULTI)
        m_nPeriodSubKind = nSubKind;
    if (bOwn)
    {
        if (GetHeldBarCount(m_requestBlock) <= 0)
        {
            SetHeldBarCount(m_requestBlock, 0);
            m_nOlderBarsPending = 0;
            CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
            m_requestBlock.wWanted = WantedBarCount(pMain != NULL ? pMain->GetVisibleCount() : 0, wMultiplier);
        }
        m_requestBlock.key = *pKey;
    }
    return BuildKLineRequestPacket(m_requestBlock, *pKey, cSerial, RequesterFieldOf(this));
}

// One set of requests may be under way: m_bRequestPending stops a second, and callers that mean to
// ask again, such as RequestOlderBars and Rerequest, clear it first. Serial -1 starts a new
// request cycle; another value is used as the serial itself. Once m_pCurHolder is set, m_holders
// must not be empty, as its first entry is read without a check.
int CCutTechAnalysis::SendKLineRequests(int nSerial)
{
    if (m_cDisplayMode == 1 || m_bRequestPending || m_pCurHolder == NULL)
        return 0;
    const BYTE cSerial = nSerial == -1 ? AdvanceRequestIndex(1) : (BYTE)nSerial;
    CPtrArray packets, stocks;
    CDWordArray lengths;
    // Copies the packet to the heap, since the array holds bare pointers and the vector ends
    // before the requests are submitted. An empty packet adds nothing.
    auto add = [&](const std::vector<BYTE>& packet) {
        if (packet.empty())
            return;
        BYTE* p = new BYTE[packet.size()];
        memcpy(p, packet.data(), packet.size());
        packets.Add(p);
        lengths.Add((DWORD)packet.size());
    };
    AddInfoIndexRequest(cSerial, packets, lengths);
    const StockKey key = m_pCurHolder->GetKey();
    add(BuildKLineRequest(&key, cSerial, m_pCurHolder == m_holders[0]));
    for (size_t i = 1; i < m_holders.size(); ++i)
    {
        std::vector<BYTE> packet = BuildKLineRequest(&m_holders[i]->GetKey(), cSerial, false);
        // An overlay's first request has to fetch what the own security already holds as well.
        // With 240 wanted and 480 held, it asks for 720 with none held; m_lFirstRequest makes this
        // happen once.
        if (!packet.empty() && m_holders[i]->m_lFirstRequest == 0)
        {
            PeriodRequest body;
            memcpy(&body, packet.data() + sizeof(PacketHead), sizeof(body));
            body.wWanted = (WORD)(body.wWanted + GetHeldBarCount(body));
            SetHeldBarCount(body, 0);
            memcpy(packet.data() + sizeof(PacketHead), &body, sizeof(body));
            m_holders[i]->m_lFirstRequest = 1;
        }
        add(packet);
    }
    if (packets.GetSize() == 0)
        return 0;
    if (m_pStock != NULL)
        stocks.Add(m_pStock);
    AddCompanionRequests(cSerial, packets, lengths, stocks);
    SubmitRequests(cSerial, &packets, &lengths, &stocks, 1);
    // Frees the packets that AddCompanionRequests added too, so whatever goes into this array must
    // come from new BYTE[].
    for (INT_PTR i = 0; i < packets.GetSize(); ++i)
        delete[] static_cast<BYTE*>(packets[i]);
    m_bRequestPending = true;
    return 1;
}

void CCutTechAnalysis::AddCompanionRequests(BYTE cSerial, CPtrArray& packets, CDWordArray& lengths, CPtrArray& stocks)
{
    if (m_pView == NULL || m_pStock == NULL)
        return;
    // The side panel beside the page asks for what it shows in the same
    // cycle: answers of an older cycle are not taken.
    CCutRMainManager::AddCompanionRequests(m_pView, cSerial, packets, lengths, &stocks);
    // The page's own quote: the running values of its securities.
    BYTE* pQuote = new BYTE[sizeof(PacketHead) + sizeof(StockKey)];
    // One head and one key, zeroed first so that the fields not set here go out as 0. From Add on
    // the packet belongs to the array. TakeRealTimeValues takes the 0x0201 answer.
    memset(pQuote, 0, sizeof(PacketHead) + sizeof(StockKey));
    PacketHead* pHead = reinterpret_cast<PacketHead*>(pQuote);
    pHead->wType = 0x0201;
    pHead->cRequestIndex = cSerial;
    pHead->lRequester = RequesterFieldOf(this);
    pHead->key = m_pStock->m_key;
    pHead->nCount = 1;
    memcpy(pQuote + sizeof(PacketHead), &m_pStock->m_key, sizeof(StockKey));
    packets.Add(pQuote);
    lengths.Add((DWORD)(sizeof(PacketHead) + sizeof(StockKey)));
    if (CPimMain* pMain = GetPimMain(m_pView))
        pMain->AddBatchRequests(&stocks, &packets, &lengths);
}

// Asks for the bars from the start again: a held count of 0 makes BuildKLineRequest size a first
// request. The current holder's first-request mark is 0 during the send and put back after it. The
// saved bars stay until an answer is merged.
void CCutTechAnalysis::RequestData()
{
    if (m_cDisplayMode == 1 || m_pStock == NULL || m_pCurHolder == NULL)
        return;
    m_bRequestPending = false;
    m_requestBlock.wHeld = 0;
    SetHeldBarCount(m_requestBlock, 0);
    m_nOlderBarsPending = 0;
    m_bAreaShort = false;
    const long lFirst = m_pCurHolder->m_lFirstRequest;
    m_pCurHolder->m_lFirstRequest = 0;
    SendKLineRequests(-1);
    m_pCurHolder->m_lFirstRequest = lFirst;
}

// The current holder is swapped for this one send and then put back, so the page's choice does not
// change. NULL asks for the current one.
int CCutTechAnalysis::Rerequest(KLineDataHolder* pHolder)
{
    KLineDataHolder* pOld = m_pCurHolder;
    if (pHolder != NULL)
        m_pCurHolder = pHolder;
    m_bRequestPending = false;
    const int nSent = SendKLineRequests(-1);
    m_pCurHolder = pOld;
    return nSent;
}

// Not a plain getter: a count above 0 sets m_nOlderBarsPending, and further calls give 0 until it
// is cleared, for instance by an own answer or a new security. Whoever takes the count must
// therefore send the request.
int CCutTechAnalysis::GetOlderBarCount()
{
    if (m_nOlderBarsPending == 1)
        return 0;
    const int nCount = OlderBarCount(m_requestBlock, OlderBarFactor(m_nPeriod, GetMultiDayCount()));
    if (nCount > 0)
        m_nOlderBarsPending = 1;
    return nCount;
}

int CCutTechAnalysis::RequestOlderBars()
{
    return RequestOlderBars(GetOlderBarCount());
}

int CCutTechAnalysis::RequestOlderBars(int nCount)
{
    if (nCount <= 0)
        return 0;
    // Capped because wWanted is a WORD. The pending mark is cleared so that a request under way
    // does not block this one.
    m_requestBlock.wWanted = (WORD)(nCount < KLINE_WANTED_MAX ? nCount : KLINE_WANTED_MAX);
    m_bRequestPending = false;
    return SendKLineRequests(-1);
}

// The bars needed for the indicators to be complete from the first visible bar: 120 visible bars
// and a largest parameter of 60 give 180. Overlay figures are left out, and without a main figure
// the answer is 0.
int CCutTechAnalysis::GetRequestCount() const
{
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    if (pMain == NULL)
        return 0;
    // The formulas look back as far as their largest parameter (a day count
    // of a year and more is not waited for).
    int nLookBack = 0;
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        CTechAnalysisObj* pObject = pFigure != NULL ? pFigure->GetAnalysisObject() : NULL;
        if (pObject != NULL && pFigure->m_cKind == 0)
            nLookBack = std::max(nLookBack, pObject->GetLargestParam(LOOK_BACK_LIMIT));
    }
    return pMain->GetVisibleCount() + nLookBack;
}

// Asks for older bars while the area has more room than bars. m_bAreaShort records the shortage
// even if a request is already pending, so that TakeAnswer calls this again with the look-back
// included. One call sends at most one request, and the chain ends when nothing is short, no older
// bars are to be had or an answer brings none.
int CCutTechAnalysis::FillAreaWithOlderBars(bool bLookBack)
{
    m_bAreaShort = false;
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    const long lHeld = GetHeldBarCount(m_requestBlock);
    // Only the server's bars are counted on (none yet: the first request
    // is on its way).
    if (m_cDisplayMode == 1 || pMain == NULL || pMain->GetVisibleCount() <= 0 || lHeld <= 0)
        return 0;
    const int nShort = (bLookBack ? GetRequestCount() : pMain->GetVisibleCount()) - pMain->GetDataCount();
    if (nShort <= 0)
        return 0;
    // Looked at again when the bars come (one request at a time).
    m_bAreaShort = true;
    const int nStep = GetOlderBarCount();
    if (nStep <= 0)
        return 0;
    // The missing bars in base bars, at least one step of the period.
    const int nMultiplier = m_requestBlock.wMultiplier > 0 ? m_requestBlock.wMultiplier : 1;
    // The shortage is counted in drawn bars, the request in base bars: 30 missing at a multiplier
    // of 5 are 150, and a period step of 200 would raise that to 200. The value is capped before
    // it is narrowed to int.
    const long long llMissing = (long long)nShort * nMultiplier;
    return RequestOlderBars((int)std::min<long long>(std::max<long long>(nStep, llMissing), KLINE_WANTED_MAX));
}

int CCutTechAnalysis::CyclePeriod()
{
    m_nReloadAll = 1;
    m_pCurHolder = m_holders.empty() ? NULL : m_holders[0];
    ChangePeriod(NextKLinePeriod(m_nPeriod), m_pStock, m_pView, 0);
    return m_nPeriod;
}

int CCutTechAnalysis::OnKey(int nKey, int nRepeat, UINT nFlags)
{
    switch (nKey)
    {
    case VK_F8:
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
        OnFrameKey(nKey, 0, 0);
        return 1;
    default:
        return CCutBase::OnKey(nKey, nRepeat, nFlags);
    }
}

void CCutTechAnalysis::OnQuoteData(CommEventRecord* pEvent, CKqView* pHost)
{
    if (m_cDisplayMode == 1 || pEvent == NULL || pEvent->lEvent != COMM_EVENT_DATA ||
        pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL ||
        pEvent->lReceived < (long)sizeof(PacketHead))
        return;
    const BYTE* pPacket = pEvent->pPacket;
    const int nLength = (int)pEvent->lReceived;
    if (!IsAnswerOfLastRequest(pPacket))
        return;
    WORD wType = 0;
    memcpy(&wType, pPacket, sizeof(wType));
    // A push goes to the own running bar and returns before the requester and security tests,
    // which apply to the answers below.
    if (wType == 0x0A01)
    {
        if (m_pCurHolder == NULL || m_pCurHolder->GetOverlay() != 0 || m_nPeriod == KLINE_PERIOD_180MIN)
            return;
        const BYTE* pRecord = NULL;
        if (FindQuoteRecord(pPacket, nLength, &pRecord, NULL, NULL, 0) >= 0 && pRecord != NULL)
            UpdateLastBarFromQuote(pRecord, (int)(pPacket + nLength - pRecord));
        return;
    }
    // The information index answers the view's request.
    if ((wType == 0x0501 || wType == 0x0502) && TakeInfoIndex(pEvent))
        return;
    if (!IsMyRequest(pPacket) || !IsMyStockAnswer(pPacket, NULL))
        return;
    // The local link signs its answers with the local data object.
    CPimMain* pMain = GetPimMain(pHost != NULL ? pHost : m_pView);
    // The origin matters in TakeAnswer: server bars are corrected, added to the held count and
    // saved to disk, while local bars are counted in wHeld and not written back.
    const bool bLocal = (HasKqDisk() && pEvent->lLink == (long)AddressToField32(GetKqDisk())) ||
                        (pMain != NULL && pMain->IsLocalOrIdleLink((void*)(INT_PTR)pEvent->lLink));
    TakeAnswer(pPacket, nLength, bLocal);
}

// Count answers, quotes and formula data are finished inside the switch; the three bar types go on
// to the parser. The own security's counts are updated before its bars are merged, and its server
// bars may end in a request for older ones.
void CCutTechAnalysis::TakeAnswer(const BYTE* pPacket, int nLength, bool bLocal)
{
    if (pPacket == NULL || nLength < (int)sizeof(PacketHead))
        return;
    WORD wType = 0;
    memcpy(&wType, pPacket, sizeof(wType));
    // The request block counts the page's own security: the counts of an
    // overlay's answer are not the own security's and leave it alone.
    StockKey key;
    memcpy(&key, pPacket + 8, sizeof(key));
    KLineDataHolder* pHolder = FindHolder(&key);
    const bool bOwn = pHolder != NULL && pHolder == m_holders[0];
    switch (wType)
    {
    case 0x020C:
        if (nLength >= 20 && bOwn)
            SetHeldBarCount(m_requestBlock, ReadLong(pPacket + 16));
        return;
    case 0x0206:
        if (bOwn)
        {
            // -1 is no count of bars: FillAreaWithOlderBars then treats the page as holding none,
            // and the next own request starts over from 0 in BuildKLineRequest.
            SetHeldBarCount(m_requestBlock, -1);
            m_nOlderBarsPending = 0;
        }
        return;
    case 0x0201:
        TakeRealTimeValues(pPacket, nLength);
        return;
    case 0x0509:
        TakeFormulaData(pPacket, nLength);
        return;
    case 0x0400:
    case 0x0402:
    case 0x0409:
        break;
    default:
        return;
    }
    KLineAnswer answer;
    if (!ParseKLineAnswer(pPacket, nLength, answer))
        return;
    if (pHolder == NULL)
    {
        // The bars of a security the formulas name, from the server.
        if (!bLocal && IsReferencedKey(&key))
        {
            std::vector<KLineRecord> bars = CopyAnswerBars(answer, false);
            // The first bar decides for the whole answer: a day bar carries an eight-digit date
            // number, at most 99999999, and a minute bar a larger number.
            if (!bars.empty() && bars[0].dwTime <= 100000000u)
                CorrectServerDayBars(bars, key.wMarketType);
            else if (!bars.empty())
                CorrectServerMinuteBars(bars, FirstTradingHhmm());
            TakeReferencedBars(key, bars);
        }
        return;
    }
    if (!bLocal && bOwn)
    {
        m_nOlderBarsPending = 0;
        // Type 0x0409 states the total itself; the other types add to it, so 240 held and 120 in
        // the answer make 360. FillAreaWithOlderBars reads this count at the end.
        SetHeldBarCount(m_requestBlock, answer.wType == 0x0409 ? answer.lServerTotal
                                                               : GetHeldBarCount(m_requestBlock) + answer.nCount);
    }
    std::vector<KLineRecord> bars = CopyAnswerBars(answer, bLocal);
    if (bLocal)
    {
        if (!IsStandardPeriodMultiple(m_requestBlock.wMultiplier) && m_nPeriod >= 3 && m_nPeriod <= 5)
            return;
        if (bOwn)
            m_requestBlock.wHeld = (WORD)(m_requestBlock.wHeld + answer.nCount);
    }
    else if (!bars.empty() && bars[0].dwTime <= 100000000u)
        CorrectServerDayBars(bars, pHolder->GetKey().wMarketType);
    else if (!bars.empty())
        CorrectServerMinuteBars(bars, FirstTradingHhmm());
    MergeAnswerBars(pHolder, bars, bLocal);
    // Bars that do not fill the area (a first request sized before the
    // page was laid out, say) are followed by older ones; a grown area's
    // fill goes on as its bars come (an answer without bars ends it).
    if (!bLocal && bOwn && answer.nCount > 0)
        FillAreaWithOlderBars(m_bAreaShort);
}

// Keeps the running volume and amount for each holder, the base from which UpdateLastBarFromQuote
// works out what was traded since. A security that is missing in the answer, or whose record is
// cut short, keeps its old values. Forex records are given zeros.
void CCutTechAnalysis::TakeRealTimeValues(const BYTE* pPacket, int nLength)
{
    for (KLineDataHolder* pHolder : m_holders)
    {
        const BYTE* pRecord = NULL;
        if (FindQuoteRecordByKey(pPacket, nLength, &pRecord, &pHolder->GetKey()) < 0 || pRecord == NULL ||
            pRecord + QUOTE_HEAD_SIZE + QUOTE_BODY_MIN > pPacket + nLength)
            continue;
        memcpy(pHolder->m_alRealTime, pRecord + 8, sizeof(pHolder->m_alRealTime));
        const WORD wClass = MarketClassOf(pHolder->GetKey().wMarketType);
        const BYTE* pBody = pRecord + QUOTE_HEAD_SIZE;
        if (wClass == MARKET_CLASS_FOREX)
        {
            pHolder->m_lLastVolume = 0;
            pHolder->m_fLastAmount = 0.0f;
            continue;
        }
        pHolder->m_lLastVolume = ReadLong(pBody + QUOTE_VOLUME);
        memcpy(&pHolder->m_fLastAmount, pBody + QUOTE_AMOUNT, sizeof(float));
    }
}

void CCutTechAnalysis::TakeFormulaData(const BYTE* pPacket, int nLength)
{
    if (nLength < 24)
        return;
    WORD wKind = 0;
    memcpy(&wKind, pPacket + 16, sizeof(wKind));
    // Compared below with nLength - 24 instead of adding 24 to it, so a huge size cannot overflow.
    // An answer of 124 bytes may carry at most 100.
    const long lSize = ReadLong(pPacket + 20);
    // The data must lie within the answer.
    if (wKind < 1 || wKind > 99 || lSize <= 0 || lSize > nLength - 24)
        return;
    UserDataBlock block;
    block.data = (void*)(pPacket + 24);
    block.size = lSize;
    CKqDataSource* pSource = InstallMainDataSource();
    pSource->SetUserData(wKind, &block);
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        if (pFigure != NULL && pFigure->m_cKind == 0)
            pFigure->CalcFormula(pSource);
    }
    RefreshPaneRanges();
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
}

// Hours times 100 plus minutes, so half past nine is 930. That is also the answer when there is no
// holder or no trading time.
int CCutTechAnalysis::FirstTradingHhmm() const
{
    if (m_holders.empty())
        return 930;
    CTime time;
    if (!GetTimeOfMinute(time, m_holders[0]->GetKey().wMarketType, 0, FALSE) || time.GetTime() == 0)
        return 930;
    return time.GetHour() * 100 + time.GetMinute();
}

void CCutTechAnalysis::MergeAnswerBars(KLineDataHolder* pHolder, std::vector<KLineRecord>& bars, bool bLocal)
{
    if (bars.empty())
        return;
    // The last saved bar is dropped when the answer reaches past it, since it may still stand as
    // the pushes left it. Older history that ends before it leaves it alone.
    std::vector<KLineRecord>& saved = pHolder->Saved();
    // The running bar that the new data replace.
    if (!saved.empty() && saved.back().dwTime < bars.back().dwTime)
        saved.pop_back();
    pHolder->MergeBars(bars.data(), (int)bars.size());
    SetHolderBarStart(NULL, pHolder);
    // New bars can shift the indexes, so the recalculation has to place the cursor again. Pushes
    // clear this mark for their own recalculation.
    m_nMoveCursorOnData = 1;
    // Saved first: formulas that name the security read it from the files.
    if (!bLocal && pHolder->GetSavedCount() > 1 && GetPimMain(m_pView) != NULL && HasKqDisk())
    {
        // A copy, because the key may have to be an overlay's while the page's block keeps that of
        // the own security.
        PeriodRequest period = m_requestBlock;
        period.key = pHolder->GetKey();
        SaveAfterHoursData(&period, pHolder->GetSavedBars(), pHolder->GetSavedCount());
    }
    RecalcHolder(pHolder, false);
}

void CCutTechAnalysis::MemoIndexReadEnded(void* pContext)
{
    static_cast<CCutTechAnalysis*>(pContext)->TakeMemoIndex();
}

void CCutTechAnalysis::TakeMemoIndex()
{
    // Counted before TakeRead changes the list: memos that have gone must still cause one
    // recalculation, to take their marks off the bars.
    const INT_PTR nMarkedBefore = m_memoRecords.GetSize();
    if (!m_memoReader.TakeRead(m_memoRecords, m_memoStamp))
        return;
    // No memo before and none now (a security without an index): the bars
    // stay as they are. Without bars yet the memos mark them when they come.
    if (nMarkedBefore == 0 && m_memoRecords.GetSize() == 0)
        return;
    if (!m_holders.empty() && m_holders[0]->GetSavedCount() > 0)
        RecalcHolder(m_holders[0], false);
}

// Derives the own working bars anew from the saved ones, which stay untouched, so no adjustment is
// applied twice. Ex-rights come before the combination, so that a combined bar is built from
// adjusted prices, and runs are merged from the finished bars. The data source is loaded last
// because it takes the final list. m_holders must not be empty.
void CCutTechAnalysis::ProcessMainHolder()
{
    KLineDataHolder* pHolder = m_holders[0];
    const int nOldCount = pHolder->GetWorkingCount();
    pHolder->Working() = pHolder->Saved();
    PrepareBarMarks(NULL);
    std::vector<KLineRecord>& working = pHolder->Working();
    const DWORD dwMode = ChartExRightsMode();
    if (!working.empty() && dwMode != 0 && IsDayBasedPeriod(m_nPeriod))
        ApplyExRightsToBars(working.data(), (int)working.size(), &pHolder->GetKey(), dwMode);
    if (m_nPeriod != KLINE_PERIOD_DAY && !working.empty() && m_requestBlock.wMultiplier > 1)
    {
        PeriodRequest period = m_requestBlock;
        period.key = pHolder->GetKey();
        KLineRecordBuffer* pBuffer = CombinePeriodData(working.data(), (int)working.size(), &period, 0, 0);
        if (pBuffer != NULL && pBuffer->GetCount() > 0)
            working.assign(pBuffer->GetData(), pBuffer->GetData() + pBuffer->GetCount());
    }
    if (m_nBarMode == BAR_MODE_RUNS)
        pHolder->MergeBarRuns();
    if (m_nMoveCursorOnData && m_nCursorBar >= 0)
    {
        // Keeps the cursor on the same bar when older ones come in front: with 200 bars grown to
        // 300, cursor 150 becomes 250. The old count is therefore read before the working list is
        // replaced.
        m_nCursorBar += pHolder->GetWorkingCount() - nOldCount;
        if (m_nCursorBar > pHolder->GetWorkingCount() - 1)
            m_nCursorBar = pHolder->GetWorkingCount() - 1;
    }
    LoadMainDataSource(pHolder);
}

CKqDataSource* CCutTechAnalysis::LoadMainDataSource(KLineDataHolder* pHolder)
{
    CKqDataSource* pSource = InstallMainDataSource();
    DataRequestRecord record;
    memset(&record, 0, sizeof(record));
    record.key = pHolder->GetKey();
    record.wPeriodType = (WORD)m_nPeriod;
    pSource->SetStockRecord(&record, m_nPeriod);
    pSource->LoadData(pHolder->GetWorkingBars(), pHolder->GetWorkingCount(), m_nVolumeUnit, 1, 0, m_nPriceUnit,
                      m_nPriceDecimals, 0, 0);
    return pSource;
}

void CCutTechAnalysis::LoadPickDates(const StockKey& key)
{
    // The data source keeps the dates the last stock selection picked the
    // security on; the page keeps them sorted for the bar marks.
    CKqDataSource* pSource = InstallMainDataSource();
    pSource->SetQuoteInfo(&key);
    const CDWordArray& picks = pSource->GetQuoteInfo();
    m_pickDates.assign(picks.GetData(), picks.GetData() + picks.GetSize());
    std::sort(m_pickDates.begin(), m_pickDates.end());
}

void CCutTechAnalysis::MarkBarsComplete()
{
    m_requestBlock.wHeld = 32767;
    SetHeldBarCount(m_requestBlock, 0x0FFFFFFF);
}

void CCutTechAnalysis::RecalcFromData(bool bRunning)
{
    if (!m_holders.empty())
        RecalcHolder(m_holders[0], bRunning);
}

// Shows a holder's working bars as they are, without deriving them again as RecalcHolder does. A
// holder that is not one of the page's is refused with 0.
int CCutTechAnalysis::ApplyHolderData(KLineDataHolder* pHolder)
{
    if (pHolder == NULL || std::find(m_holders.begin(), m_holders.end(), pHolder) == m_holders.end())
        return 0;
    // The formulas compute on the main data source: it takes the bars too.
    FeedHolderFigures(pHolder, pHolder == m_holders[0] ? LoadMainDataSource(pHolder) : NULL, false);
    m_nCursorBar = -1;
    SyncFirstBars();
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
    return 1;
}

void CCutTechAnalysis::FeedAllFigures()
{
    if (m_holders.empty() || m_holders[0]->GetWorkingCount() == 0)
        return;
    CKqDataSource* pSource = InstallMainDataSource();
    for (size_t h = m_holders.size(); h-- > 0;)
        FeedHolderFigures(m_holders[h], h == 0 ? pSource : NULL, false);
    // The figures made anew take the cursor at the last bar.
    MoveFigureCursors(m_holders[0]->GetWorkingCount() - 1);
    m_nCursorBar = -1;
    SyncFirstBars();
}

// Brings the page up to date after the saved bars changed. A change of the own bars derives the
// overlays again too, an overlay's change just that overlay; then all holders are fed. bRunning
// marks a push, for which no files are read and the own figures are told the first changed bar.
// The cursor is placed after the feeding, when the figures have their new bars.
void CCutTechAnalysis::RecalcHolder(KLineDataHolder* pHolder, bool bRunning)
{
    if (m_holders.empty() || pHolder == NULL)
        return;
    m_nRecalcCount++;
    KLineDataHolder* pOwn = m_holders[0];
    const bool bOverlay = pHolder != pOwn;
    if (bOverlay)
        ProcessOverlayHolder(pHolder);
    else
    {
        // The security's memos mark their days, once their index is read
        // (off this thread: see TakeMemoIndex); a push reads no file.
        if (!bRunning)
        {
            m_memoReader.Refresh(&pOwn->GetKey(), m_memoStamp);
            LoadPickDates(pOwn->GetKey());
        }
        ProcessMainHolder();
        // The overlays follow the own dates: their local bars again, or,
        // without local data and for a running-bar update (no file reads
        // per push), their own bars derived again.
        for (size_t i = 1; i < m_holders.size(); ++i)
            if (bRunning || !LoadAdjustedBars(m_holders[i]))
                ProcessOverlayHolder(m_holders[i]);
    }
    CKqDataSource* pSource = InstallMainDataSource();
    // What earlier calculations noted as missing is taken and dropped before the figures compute,
    // so that it does not mix with what this pass finds.
    std::vector<FormulaSourceSwitch::MissingBars> stale;
    FormulaSourceSwitch::TakeMissingBars(stale);
    for (size_t h = m_holders.size(); h-- > 0;)
    {
        KLineDataHolder* pEach = m_holders[h];
        if (h > 0)
            pEach->AlignTo(*pOwn);
        // Overlay formulas have no data source of their own bars.
        FeedHolderFigures(pEach, h == 0 ? pSource : NULL, bRunning && h == 0);
    }
    AskForReferencedBars();
    // New bars put every figure's cursor on the last bar (the cross-hair's
    // bar while it is shown): each figure keeps its cursor in view whatever
    // its width, so the newest bar stays at the right edge. Without an
    // active cross-hair no bar is the page's cursor bar.
    if (m_nMoveCursorOnData)
    {
        // Set for the call below and withdrawn after it: without a cross-hair the page's cursor
        // bar is -1 again once the figures stand on the last bar.
        if (!IsCrossHairActive())
            m_nCursorBar = pOwn->GetWorkingCount() - 1;
        MoveFigureCursors(m_nCursorBar);
    }
    if (!IsCrossHairActive())
        m_nCursorBar = -1;
    SyncFirstBars();
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
}

void CCutTechAnalysis::MoveFigureCursors(int nBar)
{
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        if (pFigure != NULL)
            pFigure->MoveCursorTo(nBar, NULL, NULL);
    }
}

void CCutTechAnalysis::FeedHolderFigures(KLineDataHolder* pHolder, CKqDataSource* pSource, bool bRunning)
{
    int nFirstChanged = -1;
    if (pSource != NULL && !m_holders.empty() && pHolder == m_holders[0])
    {
        // Compared before m_calcBars is overwritten, or the new bars would be measured against
        // themselves. The snapshot is also taken on full runs, since the next push is compared
        // with it.
        if (bRunning)
            nFirstChanged = FirstChangedBar(pHolder);
        m_calcBars.assign(pHolder->GetWorkingBars(), pHolder->GetWorkingBars() + pHolder->GetWorkingCount());
        m_anCalcUnits[0] = m_nVolumeUnit;
        m_anCalcUnits[1] = m_nPriceUnit;
        m_anCalcUnits[2] = m_nPriceDecimals;
    }
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        if (pFigure != NULL && pFigure->m_cKind == pHolder->GetOverlay())
            pFigure->SetBarData(pHolder->GetWorkingBars(), pHolder->GetWorkingCount(), pSource, bRunning,
                                nFirstChanged);
    }
}

// -1 means that no comparison is possible, as on the first run or after a change of units.
// Otherwise it is the first differing index: 500 bars with a changed last one give 499, and a
// 501st bar added gives 500.
int CCutTechAnalysis::FirstChangedBar(const KLineDataHolder* pHolder) const
{
    if (m_calcBars.empty() || m_anCalcUnits[0] != m_nVolumeUnit || m_anCalcUnits[1] != m_nPriceUnit ||
        m_anCalcUnits[2] != m_nPriceDecimals)
        return -1;
    const KLineRecord* pBars = pHolder->GetWorkingBars();
    const int nCount = pHolder->GetWorkingCount();
    const int nCommon = nCount < (int)m_calcBars.size() ? nCount : (int)m_calcBars.size();
    if (pBars == NULL)
        return -1;
    int i = 0;
    while (i < nCommon && memcmp(&pBars[i], &m_calcBars[(size_t)i], sizeof(KLineRecord)) == 0)
        ++i;
    return i;
}

// Works on a copy of the last saved bar, which is either updated or appended as a new bar, and
// recalculates just if the result differs from what is saved. The quote's volume and amount are
// remembered even when the bar stays the same, as the next quote's differences start from them. A
// newest price or trading date of 0 ends the call before anything is touched.
void CCutTechAnalysis::UpdateLastBarFromQuote(const BYTE* pRecord, int nLength)
{
    if (pRecord == NULL || nLength < QUOTE_HEAD_SIZE + QUOTE_BODY_MIN || m_holders.empty())
        return;
    KLineDataHolder* pHolder = m_holders[0];
    const BYTE* pBody = pRecord + QUOTE_HEAD_SIZE;
    const long lNewest = ReadLong(pBody + QUOTE_NEWEST);
    if (lNewest == 0)
        return;
    std::vector<KLineRecord>& saved = pHolder->Saved();
    KLineRecord candidate;
    memset(&candidate, 0, sizeof(candidate));
    if (!saved.empty())
        candidate = saved.back();
    candidate.wFlags = 0;
    candidate.dwLink = 0;
    // The bar time of the quote: the trading date, and for minute periods
    // the end of the period that holds the quote's minute.
    const WORD wType = pHolder->GetKey().wMarketType;
    MarketTable* pTable = GetMarketTableOfType(wType);
    const long lDate = pTable != NULL ? pTable->m_lDate : 0;
    if (lDate <= 0)
        return;
    BarCalendar cal;
    memset(&cal, 0, sizeof(cal));
    cal.nYear = (int)(lDate / 10000);
    cal.nMonth = (int)(lDate / 100 % 100);
    cal.nDay = (int)(lDate % 100);
    if (!IsDayBasedPeriod(m_nPeriod))
    {
        WORD wMinute = 0;
        memcpy(&wMinute, pRecord + 8, sizeof(wMinute));
        const int nStep = PeriodMinutes(m_nPeriod);
        // Rounds up to the end of the step: with 5 minutes, minutes 6 to 10 give 10 and minute 11
        // gives 15.
        const int nEnd = (wMinute + nStep - 1) / nStep * nStep;
        CTime time;
        if (GetTimeOfMinute(time, wType, nEnd, FALSE))
        {
            cal.nHour = time.GetHour();
            cal.nMinute = time.GetMinute();
        }
    }
    const DWORD dwTime = EncodeBarTime(cal, m_nPeriod, m_nPeriodSubKind);
    BarCalendar last;
    BarNumberToCalendar(candidate.dwTime, m_nPeriod, m_nPeriodSubKind, last);
    bool bNew;
    if (candidate.dwTime == 0)
        bNew = true;
    else if (m_nPeriod == 8)
        bNew = last.nMonth != cal.nMonth || last.nYear != cal.nYear;
    else if (m_nPeriod == 7)
    {
        const int nLastDay = DayOfWeek(last.nYear, last.nMonth, last.nDay);
        const int nDay = DayOfWeek(cal.nYear, cal.nMonth, cal.nDay);
        const long lDays = (long)(lDate - (long)candidate.dwTime);
        bNew = !(nDay >= nLastDay && lDays >= 0 && lDays < 7);
    }
    else if (m_nPeriod == KLINE_PERIOD_MULTI)
        bNew = false;
    else
        bNew = dwTime != candidate.dwTime;
    const bool bIndex = IsExchangeIndex(wType);
    const WORD wClass = MarketClassOf(wType);
    const bool bForex = wClass == MARKET_CLASS_FOREX;
    // Futures and overseas quotes carry their amount as it stands; the
    // others carry yuan (an index hundreds of yuan), which the bars keep in
    // thousands whatever the price unit.
    const bool bPlainAmount = wClass == MARKET_CLASS_FUTURES || wClass == MARKET_CLASS_OVERSEAS;
    // Turns the quote's volume into the bars' unit; forex and indexes are taken as they are. The
    // correction to 1 keeps the divisions below from dividing by 0.
    long lDivisor = bForex || bIndex ? 1 : GetVolumeUnit(&pHolder->GetKey(), 0);
    if (lDivisor <= 0)
        lDivisor = 1;
    const double dFactor = bIndex ? 100.0 : 1.0;
    const DWORD dwVolume = (DWORD)ReadLong(pBody + QUOTE_VOLUME);
    float fAmount = 0.0f;
    memcpy(&fAmount, pBody + QUOTE_AMOUNT, sizeof(fAmount));
    const bool bDay = IsDayBasedPeriod(m_nPeriod);
    // A last volume of 0 means that none is known yet. The difference would then be the whole
    // day's volume, so it does not count as movement.
    const bool bVolumeMoved = pHolder->m_lLastVolume != 0 && (DWORD)pHolder->m_lLastVolume != dwVolume;
    // The amount traded since the last quote, in the bars' unit; 0 when no
    // earlier amount is known.
    const double dAmountMoved = bPlainAmount ? (double)fAmount - pHolder->m_fLastAmount
                                : pHolder->m_fLastAmount > 0.0f
                                    ? ((double)fAmount - pHolder->m_fLastAmount) * dFactor * 0.001
                                    : 0.0;
    if (bNew)
    {
        if (saved.empty())
        {
            KLineRecord zero;
            memset(&zero, 0, sizeof(zero));
            saved.push_back(zero);
            return;
        }
        candidate.dwTime = dwTime;
        // The quote's open, high and low are those of the day, so a minute bar starts with all
        // four prices at the newest one.
        candidate.lOpen = bDay ? ReadLong(pBody + QUOTE_OPEN) : lNewest;
        candidate.lHigh = bDay ? ReadLong(pBody + QUOTE_HIGH) : lNewest;
        candidate.lLow = bDay ? ReadLong(pBody + QUOTE_LOW) : lNewest;
        candidate.lClose = lNewest;
        if (!bForex)
        {
            // A volume going from 12000 to 12500 with a divisor of 100 gives the new bar 5.
            // Without a movement to measure, a day-based bar takes the day's whole volume and a
            // minute bar 0.
            candidate.dwVolume = bVolumeMoved ? (dwVolume - (DWORD)pHolder->m_lLastVolume) / (DWORD)lDivisor
                                              : (bDay ? dwVolume / (DWORD)lDivisor : 0);
            candidate.lAmount = (long)dAmountMoved;
        }
        saved.push_back(candidate);
        saved.back().dwTime = 0;   // differs from the candidate: written below
    }
    else
    {
        candidate.dwTime = dwTime;
        candidate.lClose = lNewest;
        if (bDay)
        {
            candidate.lHigh = ReadLong(pBody + QUOTE_HIGH);
            candidate.lLow = ReadLong(pBody + QUOTE_LOW);
        }
        else
        {
            if (lNewest > candidate.lHigh)
                candidate.lHigh = lNewest;
            if (lNewest < candidate.lLow)
                candidate.lLow = lNewest;
        }
        if (!bForex && m_nPeriod == KLINE_PERIOD_DAY)
        {
            // The day's running bar holds the day's whole figures; longer
            // and shorter bars grow by what was traded since the last quote.
            candidate.dwVolume = dwVolume / (DWORD)lDivisor;
            candidate.lAmount = bPlainAmount ? (long)fAmount : (long)(dFactor * fAmount * 0.001);
        }
        else if (!bForex && bVolumeMoved)
        {
            candidate.dwVolume += (dwVolume - (DWORD)pHolder->m_lLastVolume) / (DWORD)lDivisor;
            if (bPlainAmount)
                candidate.lAmount = (long)dAmountMoved;
            else
                candidate.lAmount += (long)dAmountMoved;
        }
    }
    if (!bForex)
    {
        pHolder->m_lLastVolume = (long)dwVolume;
        pHolder->m_fLastAmount = fAmount;
    }
    if (saved.size() < 2)
        return;
    if (memcmp(&candidate, &saved.back(), sizeof(KLineRecord)) == 0)
        return;
    saved.back() = candidate;
    // A push must not move the cursor: with the mark at 0, neither ProcessMainHolder nor
    // RecalcHolder places it anew. The mark is 1 again for the next recalculation.
    m_nMoveCursorOnData = 0;
    RecalcFromData(true);
    m_nMoveCursorOnData = 1;
}
