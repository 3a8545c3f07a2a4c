/*
 * Draws one volume bar per point and keeps the top of the axis. OnUpdate borrows the volumes and,
 * if present, the points whose prices colour the bars, then finds the top and the step and tells
 * the view. Draw reads the borrowed arrays again, so they must stay alive until the next update.
 * ExchangeScale lets a caller read the top or impose another one.
 */
#include "chart/trend/DrawTVolume.h"
#include "base/StockEntry.h"
#include "chart/objects/CutBase.h"
#include "chart/trend/TrendFigureTools.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"

CDrawTVolume::CDrawTVolume(const RECT& rect, DWORD dwExtraPainterFlags)
    : CDrawTechKLine(rect, -1, 2), m_lPointCount(0), m_pVolumes(NULL), m_pPoints(NULL), m_lTop(0),
      m_dValueStep(0.0)
{
    m_pPainter->AddFlags(0x24000 | dwExtraPainterFlags);
    m_pPainter->SetColorRef(FPC_AXIS_TEXT, CFigurePainter::ColorItem(TREND_COLOR_VOLUME_TEXT));
    // Volumes are whole numbers, so the axis gets a unit of 1 and no decimals.
    m_nValueUnit = 1;
    m_nDecimals = 0;
    Recalc();
    SetName("[分时成交量]");
}

CDrawTVolume::~CDrawTVolume()
{
}

void CDrawTVolume::OnUpdate(const TrendSeriesUpdate* pUpdate, CKqView* pView)
{
    if (pUpdate == NULL)
        return;
    m_lPointCount = pUpdate->lCount;
    // An empty update clears top, step and pointers, and returns without telling the view.
    if (pUpdate->lCount <= 0)
    {
        m_lTop = 0;
        m_dValueStep = 0.0;
        m_pVolumes = NULL;
        m_pPoints = NULL;
        return;
    }
    m_pVolumes = pUpdate->lArrayCount >= 1 ? (const long*)pUpdate->ppArrays[0] : NULL;
    m_pPoints = pUpdate->lArrayCount == 2 ? (const TrendPoint*)pUpdate->ppArrays[1] : NULL;
    // An update from index 0 searches the top afresh, so it may fall. Any other start keeps the
    // old top as the least value: top 500 and a new volume of 800 give 800, while a new volume of
    // 300 leaves 500.
    const long lStart = pUpdate->lFirstIndex != 0 ? m_lTop : 0;
    long lTop = lStart;
    for (int i = pUpdate->lFirstIndex < 0 ? 0 : pUpdate->lFirstIndex; m_pVolumes != NULL && i < pUpdate->lCount; ++i)
        if (m_pVolumes[i] != TREND_NO_VALUE && m_pVolumes[i] > lTop)
            lTop = m_pVolumes[i];
    m_lTop = lTop;
    // Compared with the starting value, not the old top, so a full update with any volume above 0
    // repaints the whole pane. With 4 rows a top of 800 gives a step of 200.
    if (lTop != lStart)
    {
        if (GetRowCount() > 0)
            m_dValueStep = (double)lTop / GetRowCount();
        m_rectRepaint = m_rect;
    }
    else
        m_rectRepaint = m_pPainter->GetDrawRect();
    if (pView != NULL)
        pView->OnObjectChanged(this);
}

void CDrawTVolume::Recalc()
{
    CDrawTechKLine::Recalc();
    if (GetDataCount() != 0 && GetRowCount() > 0)
        m_dValueStep = (double)m_lTop / GetRowCount();
}

int CDrawTVolume::ExchangeScale(TrendScaleRecord* pRecord, int bWrite)
{
    if (pRecord == NULL)
        return 0;
    if (!bWrite)
    {
        pRecord->lBase = m_lTop;
        return 1;
    }
    if (pRecord->lBase != TREND_NO_VALUE)
    {
        m_lTop = pRecord->lBase;
        // The record carries only the top here, so the step has to be worked out again from it.
        Recalc();
    }
    if (GetView() != NULL)
        GetView()->OnObjectChanged(this);
    return 1;
}

void CDrawTVolume::Draw(CDC* pDC, int, int)
{
    if (pDC == NULL || GetRowCount() < 1 || GetDataCount() < 1 || !IsVisible() ||
        (IsStyle(0x4000) && IsStyle(0x800000)))
        return;
    m_pPainter->BeginDraw(pDC);
    m_pPainter->SetAxisRange(0.0, m_lTop, 0.0, 0.0, m_nValueUnit, m_nDecimals, 0);
    m_pPainter->DrawGrid();
    m_pPainter->DrawFrameAndAxes(false);
    const int n = TrendDrawCount(*this, m_lPointCount);
    // A top of 0 means there is no volume to scale bars against; the grid and frame are still
    // drawn.
    if (n > 0 && m_pVolumes != NULL && m_lTop > 0)
    {
        const int nFirst = GetFirstBar();
        VolumeBarRequest request;
        // Zeroes the fields that are not filled in below.
        memset(&request, 0, sizeof(request));
        request.pPositions = m_pBarPositions;
        // The prices sit inside TrendPoint records, so the painter gets the address of the first
        // one and the record size as stride. Prices and volumes must both start at the first
        // visible bar, or bars take the colour of another point.
        request.pPrices = m_pPoints != NULL ? &m_pPoints[nFirst].lPrice : NULL;
        request.nPriceStride = sizeof(TrendPoint);
        request.pVolumes = m_pVolumes + nFirst;
        request.nCount = n;
        request.lMax = m_lTop;
        request.lMin = 0;
        request.pUpPen = CFigurePainter::ColorItem(TREND_COLOR_VOLUME_UP);
        request.pDownPen = CFigurePainter::ColorItem(TREND_COLOR_VOLUME_DOWN);
        m_pPainter->DrawVolumeBars(request);
    }
    if (m_pPainter->TestFlags(FP_MARGIN_TOP))
    {
        const StockEntry* pStock = m_pParent != NULL ? m_pParent->GetStock() : NULL;
        TitleValueItem item;
        // Forex instruments get a label for tick counts; a figure without a parent or stock falls
        // back to the ordinary volume label.
        item.strText = pStock != NULL && MarketClassOf(pStock->m_key.wMarketType) == MARKET_CLASS_FOREX
                           ? "跳动量   "
                           : "成交量   ";
        item.dValue = 0.0;
        item.crColor = TrendItemColor(TREND_COLOR_VOLUME_TEXT);
        item.nDecimals = 0;
        item.cFlags = 0;
        // The null entry ends the list, and the item must live until DrawTitleItems returns.
        TitleValueItem* apItems[] = {&item, NULL};
        m_nTitleOffset = m_pPainter->DrawTitleItems(apItems) - 70;
    }
    m_pPainter->EndDraw();
}
