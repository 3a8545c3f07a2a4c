// The index page's information mine: the information items of the index's
// day (the page asks for their index with its request until it has come)
// mark their minutes on the index line; resting over a marked minute shows
// the items' titles under "大盘信息地雷", a click opens the first item.
#include "chart/trend/CutMajorIndexTrend.h"
#include "base/CommEventRecord.h"
#include "base/InfoIndexAnswer.h"
#include "chart/objects/DrawCursorLabel.h"
#include "chart/trend/DrawTMajorIndexTrend.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "market/PacketHead.h"
#include "market/TradingTime.h"

namespace {
const char INFO_TIP_TITLE[] = "大盘信息地雷";
} // namespace

int CCutMajorIndexTrend::OnInfoIndexAnswer(const CommEventRecord* pEvent)
{
    if (pEvent == NULL || pEvent->pPacket == NULL || m_pStock == NULL ||
        pEvent->lReceived < (long)sizeof(PacketHead))
        return 0;
    const StockKey* pKey = &reinterpret_cast<const PacketHead*>(pEvent->pPacket)->key;
    if (memcmp(pKey, &m_pStock->m_key, sizeof(StockKey)) != 0 &&
        memcmp(pKey, &m_indexEntry.m_key, sizeof(StockKey)) != 0)
        return 0;
    if (!m_infoMine.TakeIndexAnswer(pEvent))
        return 0;
    // Set after the parse has succeeded, so that an answer for another key or a broken one leaves
    // RequestData asking again.
    m_cInfoRequested = m_cInfoReceived = 1;
    MarkInfoMines();
    return 1;
}

// Does nothing, not even a repaint, until an information answer has brought groups, so the callers
// can run it after each change of the points.
void CCutMajorIndexTrend::MarkInfoMines()
{
    if (m_points.empty() || m_pStock == NULL || m_infoMine.GetGroupCount() == 0)
        return;
    const WORD wType = m_pStock->m_key.wMarketType;
    // The whole capacity is passed, not m_nPointCount, so minutes not yet traded are covered as
    // well. The first callback turns an item's clock time into a minute offset for this market;
    // the second filters nothing out.
    m_infoMine.Mark(m_points.data(), m_nPointCapacity, m_nPointCapacity,
                    [wType](int nClock) { return (int)MinuteOffsetOfClock(wType, nClock); },
                    [](int, long) { return true; });
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
}

int CCutMajorIndexTrend::FindInfoMinePoint(POINT point)
{
    if (m_pPriceFigure == NULL || m_points.empty())
        return -1;
    // A point outside the drawing area is turned away before the conversion, which would otherwise
    // be asked for a minute where there is no curve.
    const RECT rectArea = m_pPriceFigure->GetPainter()->GetDrawRect();
    if (!::PtInRect(&rectArea, point))
        return -1;
    return TrendInfoMine::FindMarkedNear(m_points.data(), m_nPointCapacity,
                                         (int)m_pPriceFigure->PointToDataPoint(point.x, point.y).x);
}

CString CCutMajorIndexTrend::GetInfoMineText(POINT point)
{
    CStringArray lines;
    const WORD wType = m_pStock != NULL ? m_pStock->m_key.wMarketType : 0;
    // The clock conversion has to match the one in MarkInfoMines, else the lines would belong to
    // another minute than the mark.
    m_infoMine.GetLines(m_points.empty() ? NULL : m_points.data(), m_nPointCapacity, FindInfoMinePoint(point),
                        m_nPointCapacity, [wType](int nClock) { return (int)MinuteOffsetOfClock(wType, nClock); },
                        lines);
    return TrendInfoMine::JoinLines(lines);
}

int CCutMajorIndexTrend::OpenInfoMineItem(int nIndex)
{
    if (m_pStock == NULL || m_points.empty())
        return 0;
    const WORD wType = m_pStock->m_key.wMarketType;
    const InfoIndexRecord* pRecord =
        m_infoMine.GetFirstItem(m_points.data(), m_nPointCapacity, nIndex, m_nPointCapacity,
                                [wType](int nClock) { return (int)MinuteOffsetOfClock(wType, nClock); });
    if (pRecord == NULL)
        return 0;
    // The browser is reached through a function pointer that may be unset; the result is 1 even
    // then, since the minute did have an item.
    if (g_pfnShowInfoDataBrowse != NULL)
        g_pfnShowInfoDataBrowse(m_pView != NULL ? CWnd::FromHandle(m_pView->GetHwnd()) : NULL, INFO_KEY_INTRADAY,
                                pRecord, m_pStock, &m_infoMine.GetGroups(), "infopath.ini");
    return 1;
}

int CCutMajorIndexTrend::OnMouseMove(int nA, int x, int y, int nB)
{
    const POINT point = {x, y};
    // The tip is handled first and the base class still gets the move, so its result is what the
    // caller sees.
    if (m_pView != NULL && m_pPriceFigure != NULL)
        TrendInfoMine::ArmTip(m_pInfoTip, m_pView, INFO_TIP_TITLE, GetInfoMineText(point), point, m_rect);
    return CCutBase::OnMouseMove(nA, x, y, nB);
}

int CCutMajorIndexTrend::TrackDrag(int nFlags, int x, int y, int nB)
{
    // The base class has the first say: a press it handles does not also open an item. The
    // position is looked up afresh here, independent of the tip on show.
    if (CCutBase::TrackDrag(nFlags, x, y, nB) != 0)
        return 1;
    const POINT point = {x, y};
    return OpenInfoMineItem(FindInfoMinePoint(point));
}
