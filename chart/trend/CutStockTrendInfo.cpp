// The trend page's information mine: the information items of the day's
// minutes (the view asks for their index with the page's first request);
// a marked point shows its items and opens them.
#include "chart/trend/CutStockTrend.h"
#include "base/CommEventRecord.h"
#include "base/InfoConfig.h"
#include "base/InfoIndexAnswer.h"
#include "base/InfoPushIndex.h"
#include "base/OutDataBuffer.h"
#include "base/OutDataDll.h"
#include "base/StockEntry.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/trend/DrawTStockTrend.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include <algorithm>


namespace {
// The sink of a pushed index: each group of one minute becomes an
// InfoDateGroup of its date holding copies of the items.
int __cdecl TakePushedGroup(void* pContext, long lDate, int, const InfoIndexRecord* pItems, int nItems)
{
    CPtrArray* pGroups = static_cast<CPtrArray*>(pContext);
    if (pGroups == NULL || pItems == NULL || nItems <= 0)
        return 0;
    // The group and its item copies are heap objects that the list holds as bare pointers, so the
    // list's owner has to free them. OnInfoPush does this itself when decoding fails.
    InfoDateGroup* pGroup = new InfoDateGroup;
    pGroup->nDate = (int)lDate;
    // Added before its items are copied in, so from here on whoever frees the list reaches the
    // group too.
    pGroups->Add(pGroup);
    for (int i = 0; i < nItems; ++i)
        pGroup->arrRecords.Add(new InfoIndexRecord(pItems[i]));
    return 1;
}
} // namespace

// Takes a pushed index in stages: the packet is checked by event kind, length, type and stock,
// then decoded into a local list, and only a successful decode replaces the mine's groups and
// marks the points. A return of 0 means the push was not taken and the old items stay.
int CCutStockTrend::OnInfoPush(CommEventRecord* pEvent, CKqView*)
{
    // The length is tested here because the type is read from the packet next, and the two filters
    // get the packet without its length.
    if (pEvent == NULL || pEvent->lEvent != COMM_EVENT_DATA || pEvent->lValue != COMM_DATA_COMPLETE ||
        pEvent->pPacket == NULL || pEvent->lReceived < (long)INFO_PUSH_HEAD_SIZE || m_pStock == NULL)
        return 0;
    WORD wType = 0;
    memcpy(&wType, pEvent->pPacket, 2);
    if (!IsInfoPushType(wType) || !IsAnswerOfLastRequest(pEvent->pPacket) ||
        !IsMyStockAnswer(pEvent->pPacket, NULL))
        return 0;
    if ((m_pView != NULL && m_pView->GetViewMode() != 0) ||
        IsStyle(TREND_STYLE_HISTORY_DAY | TREND_STYLE_MULTI_DAY | TREND_STYLE_TICK | TREND_STYLE_HELD_DATE))
        return 0;
    COutDataDll* pDll = GetInfoDllLoader();
    if (pDll == NULL)
        return 0;
    // Exactly the bytes that came.
    COutDataBuffer buffer(TRUE);
    buffer.SetSize((int)pEvent->lReceived);
    if (!buffer.IsValid())
        return 0;
    memcpy(buffer.GetData(), pEvent->pPacket, (size_t)buffer.GetSize());
    CPtrArray groups;
    // TakePushedGroup casts this context back to a CPtrArray, so the two must keep the same type.
    InfoPushSink sink = {&groups, TakePushedGroup};
    // Decoding can fail after some groups were already added, so the partial list is freed before
    // leaving.
    if (pDll->GetOutData(&buffer, &sink, INFO_PUSH_KIND) == 0)
    {
        FreeInfoDateGroupList(groups);
        return 0;
    }
    m_infoMine.Replace(groups);
    MarkInfoMinePoints(m_pPoints, m_nPointCapacity);
    return 1;
}

int CCutStockTrend::OnInfoIndexAnswer(const CommEventRecord* pEvent)
{
    if (pEvent == NULL || pEvent->pPacket == NULL || m_pStock == NULL ||
        !IsMyStockAnswer(pEvent->pPacket, NULL))
        return 0;
    if (!m_infoMine.TakeIndexAnswer(pEvent))
        return 0;
    // Set only once the mine has accepted the answer; a refused one leaves the flag as it was.
    m_cInfoMineLoaded = 1;
    MarkInfoMinePoints(m_pPoints, m_nPointCapacity);
    return 1;
}

TrendInfoMine::MinuteOfClock CCutStockTrend::InfoMinuteOf()
{
    // The lambda holds this page's pointer, so it must not be kept beyond the page's life.
    return [this](int nClock) { return GetMinuteIndex(nClock); };
}

int CCutStockTrend::InfoPointsPerDay() const
{
    return m_nPointsPerDay > 0 ? m_nPointsPerDay : TREND_DEFAULT_POINTS;
}

void CCutStockTrend::MarkInfoMinePoints(TrendPoint* pPoints, int nCapacity)
{
    if (pPoints == NULL || nCapacity <= 0)
        return;
    // A tick page's points keep their tick minutes.
    if (IsStyle(TREND_STYLE_TICK))
        return;
    // The item's minute on each day shown (one day but in multi-day mode),
    // taken where the point's date is the item's.
    m_infoMine.Mark(pPoints, nCapacity, InfoPointsPerDay(), InfoMinuteOf(), [this](int k, long lDate) {
        CString strStamp, strScratch;
        FormatTimeLabel(strStamp, k, strScratch, 0);   // MMDDhhmm
        // The label starts with month and day: "03150935" reads as 3150935, divided by 10000 gives
        // 315, and 20240315 % 10000 is 315 as well. The year takes no part in the match.
        return atol(strStamp) / 10000 == lDate % 10000;
    });
    RedrawView();
}

int CCutStockTrend::GetInfoMineLines(int nIndex, CStringArray& lines)
{
    return m_infoMine.GetLines(m_pPoints, m_nPointCapacity, nIndex, InfoPointsPerDay(), InfoMinuteOf(), lines);
}

int CCutStockTrend::FindInfoMinePoint(POINT point)
{
    // Outside the trend pane there is no point, which the callers get as index -1.
    if (m_pTrendFigure == NULL || m_pPoints == NULL || !::PtInRect(&m_pTrendFigure->m_rect, point))
        return -1;
    return TrendInfoMine::FindMarkedNear(m_pPoints, m_nPointCapacity,
                                         (int)m_pTrendFigure->PointToValue(point.x, point.y).x);
}

CString CCutStockTrend::GetInfoMineText(POINT point)
{
    CStringArray lines;
    GetInfoMineLines(FindInfoMinePoint(point), lines);
    return TrendInfoMine::JoinLines(lines);
}

int CCutStockTrend::ShowInfoMine(POINT point)
{
    return OpenInfoMineItem(FindInfoMinePoint(point));
}

int CCutStockTrend::OpenInfoMineItem(int nIndex)
{
    if (m_pStock == NULL)
        return 0;
    const InfoIndexRecord* pRecord =
        m_infoMine.GetFirstItem(m_pPoints, m_nPointCapacity, nIndex, InfoPointsPerDay(), InfoMinuteOf());
    if (pRecord == NULL)
        return 0;
    if (g_pfnShowInfoDataBrowse != NULL)
        g_pfnShowInfoDataBrowse(m_pView != NULL ? CWnd::FromHandle(m_pView->GetHwnd()) : NULL, INFO_KEY_INTRADAY,
                                pRecord, m_pStock, &m_infoMine.GetGroups(), "infopath.ini");
    // The result tells whether the point has an item; it is 1 even when no browse function is
    // installed.
    return 1;
}
