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

InfoBrowseFn g_pfnShowInfoDataBrowse = NULL;

namespace {
// The minute (hhmm) of an item's time field (hhmmss).
int ClockOf(const InfoIndexRecord* pRecord)
{
    return (int)(pRecord->lSecondId / 100);
}
// The sink of a pushed index: each group of one minute becomes an
// InfoDateGroup of its date holding copies of the items.
int __cdecl TakePushedGroup(void* pContext, long lDate, int, const InfoIndexRecord* pItems, int nItems)
{
    CPtrArray* pGroups = static_cast<CPtrArray*>(pContext);
    if (pGroups == NULL || pItems == NULL || nItems <= 0)
        return 0;
    InfoDateGroup* pGroup = new InfoDateGroup;
    pGroup->nDate = (int)lDate;
    pGroups->Add(pGroup);
    for (int i = 0; i < nItems; ++i)
        pGroup->arrRecords.Add(new InfoIndexRecord(pItems[i]));
    return 1;
}
} // namespace

int CCutStockTrend::OnInfoPush(CommEventRecord* pEvent, CKqView*)
{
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
    InfoPushSink sink = {&groups, TakePushedGroup};
    if (pDll->GetOutData(&buffer, &sink, INFO_PUSH_KIND) == 0)
    {
        FreeInfoDateGroupList(groups);
        return 0;
    }
    FreeInfoDateGroupList(m_infoMine);
    m_infoMine.Append(groups);
    groups.RemoveAll();
    MarkInfoMinePoints(m_pPoints, m_nPointCapacity);
    return 1;
}

int CCutStockTrend::OnInfoIndexAnswer(const CommEventRecord* pEvent)
{
    if (pEvent == NULL || pEvent->pPacket == NULL || m_pStock == NULL ||
        !IsMyStockAnswer(pEvent->pPacket, NULL))
        return 0;
    CPtrArray groups;
    if (!ParseInfoIndexAnswer(INFO_KIND_INTRADAY, pEvent, NULL, &groups, FALSE))
    {
        FreeInfoDateGroupList(groups);
        return 0;
    }
    m_cInfoMineLoaded = 1;
    FreeInfoDateGroupList(m_infoMine);
    m_infoMine.Append(groups);
    groups.RemoveAll();
    MarkInfoMinePoints(m_pPoints, m_nPointCapacity);
    return 1;
}

void CCutStockTrend::MarkInfoMinePoints(TrendPoint* pPoints, int nCapacity)
{
    if (pPoints == NULL || nCapacity <= 0)
        return;
    // A tick page's points keep their tick minutes.
    if (IsStyle(TREND_STYLE_TICK))
        return;
    for (int k = 0; k < nCapacity; ++k)
    {
        pPoints[k].nFlags = 0;
        pPoints[k].lExtra = 0;
    }
    const int d = m_nPointsPerDay > 0 ? m_nPointsPerDay : TREND_DEFAULT_POINTS;
    for (INT_PTR g = 0; g < m_infoMine.GetSize(); ++g)
    {
        const InfoDateGroup* pGroup = static_cast<const InfoDateGroup*>(m_infoMine[g]);
        for (INT_PTR i = 0; pGroup != NULL && i < pGroup->arrRecords.GetSize(); ++i)
        {
            const InfoIndexRecord* pRecord = static_cast<const InfoIndexRecord*>(pGroup->arrRecords[i]);
            if (pRecord == NULL)
                continue;
            const int m = GetMinuteIndex(ClockOf(pRecord));
            // The item's minute on each day shown (one day but in multi-day
            // mode), taken where the point's date is the item's.
            for (int k = m; m >= 0 && m < d && k < nCapacity; k += d)
            {
                CString strStamp, strScratch;
                FormatTimeLabel(strStamp, k, strScratch, 0);   // MMDDhhmm
                if (atol(strStamp) / 10000 != pRecord->lDate % 10000)
                    continue;
                pPoints[k].nFlags |= 1;
                pPoints[k].lExtra = (long)g + 1;
            }
        }
    }
    RedrawView();
}

int CCutStockTrend::GetInfoMineLines(int nIndex, CStringArray& lines)
{
    lines.RemoveAll();
    if (m_pPoints == NULL || nIndex < 0 || nIndex >= m_nPointCapacity || (m_pPoints[nIndex].nFlags & 1) == 0)
        return 0;
    const long lGroup = m_pPoints[nIndex].lExtra - 1;
    if (lGroup < 0 || lGroup >= (long)m_infoMine.GetSize())
        return 0;
    const int d = m_nPointsPerDay > 0 ? m_nPointsPerDay : TREND_DEFAULT_POINTS;
    const InfoDateGroup* pGroup = static_cast<const InfoDateGroup*>(m_infoMine[lGroup]);
    for (INT_PTR i = 0; pGroup != NULL && i < pGroup->arrRecords.GetSize(); ++i)
    {
        const InfoIndexRecord* pRecord = static_cast<const InfoIndexRecord*>(pGroup->arrRecords[i]);
        if (pRecord == NULL || GetMinuteIndex(ClockOf(pRecord)) != nIndex % d)
            continue;
        char szTitle[sizeof(pRecord->szTitle) + 1] = {0};
        memcpy(szTitle, pRecord->szTitle, sizeof(pRecord->szTitle));
        CString strLine;
        strLine.Format("%d、%s", (int)lines.GetSize() + 1, szTitle);
        lines.Add(strLine);
    }
    return (int)lines.GetSize();
}

int CCutStockTrend::FindInfoMinePoint(POINT point)
{
    if (m_pTrendFigure == NULL || m_pPoints == NULL || !::PtInRect(&m_pTrendFigure->m_rect, point))
        return -1;
    const int nIndex = (int)m_pTrendFigure->PointToValue(point.x, point.y).x;
    if (nIndex >= 0 && nIndex < m_nPointCapacity && (m_pPoints[nIndex].nFlags & 1) != 0 &&
        m_pPoints[nIndex].lExtra > 0)
        return nIndex;
    for (int k = std::max(0, nIndex - 3); k <= nIndex + 3 && k < m_nPointCapacity; ++k)
        if ((m_pPoints[k].nFlags & 1) != 0 && m_pPoints[k].lExtra > 0)
            return k;
    return -1;
}

CString CCutStockTrend::GetInfoMineText(POINT point)
{
    CStringArray lines;
    CString strText;
    GetInfoMineLines(FindInfoMinePoint(point), lines);
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
    {
        CString strLine = lines[i];
        strLine.TrimLeft();
        strLine.TrimRight();
        strText += (i > 0 ? "\r\n" : "") + strLine;
    }
    return strText;
}

int CCutStockTrend::ShowInfoMine(POINT point)
{
    return OpenInfoMineItem(FindInfoMinePoint(point));
}

int CCutStockTrend::OpenInfoMineItem(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nPointCapacity || m_pPoints == NULL || m_pStock == NULL ||
        (m_pPoints[nIndex].nFlags & 1) == 0 || m_pPoints[nIndex].lExtra <= 0 ||
        m_pPoints[nIndex].lExtra > (long)m_infoMine.GetSize())
        return 0;
    const int d = m_nPointsPerDay > 0 ? m_nPointsPerDay : TREND_DEFAULT_POINTS;
    const InfoDateGroup* pGroup = static_cast<const InfoDateGroup*>(m_infoMine[m_pPoints[nIndex].lExtra - 1]);
    for (INT_PTR i = 0; i < pGroup->arrRecords.GetSize(); ++i)
    {
        const InfoIndexRecord* pRecord = static_cast<const InfoIndexRecord*>(pGroup->arrRecords[i]);
        if (pRecord == NULL || GetMinuteIndex(ClockOf(pRecord)) != nIndex % d)
            continue;
        if (g_pfnShowInfoDataBrowse != NULL)
            g_pfnShowInfoDataBrowse(m_pView != NULL ? CWnd::FromHandle(m_pView->GetHwnd()) : NULL,
                                    INFO_KEY_INTRADAY, pRecord, m_pStock, &m_infoMine, "infopath.ini");
        return 1;
    }
    return 0;
}
