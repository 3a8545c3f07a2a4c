/*
 * Makes random K-line bars once and draws them on request through a figure painter. The
 * constructor lays out the painter before it makes the bars, because their x positions are spread
 * over the plot that the layout yields. Draw copies the bars into the painter's records, picks
 * colours from the display settings or from defaults, and draws axes, bars and title between
 * BeginDraw and EndDraw.
 */
#include "features/dormant/PreviewSampleChart.h"
#include "base/LineStyleItem.h"
#include "base/PublicData.h"
#include "chart/painter/FigurePainter.h"
#include <algorithm>
#include <stdlib.h>
#include <string.h>

PreviewSampleChart::PreviewSampleChart(int nLeft, int nTop, int nRight, int nBottom, int nCount)
    : m_nCount(nCount > 0 ? nCount : 0), m_pPainter(new CFigurePainter)
{
    m_rect.left = nLeft;
    m_rect.top = nTop;
    m_rect.right = nRight;
    m_rect.bottom = nBottom;
    m_plot = m_rect;
    Layout();
    MakeBars();
}

PreviewSampleChart::~PreviewSampleChart()
{
    delete m_pPainter;
}

int PreviewSampleChart::RandomValue()
{
    // Each call has its own declarator, which fixes the order; inside one expression the compiler
    // could choose it, and one seed could give different values. The sum runs from -1999 to 18 +
    // 180 + 1800 + 2000 - 1999 = 1999.
    const int a = rand(), b = rand(), c = rand(), d = rand();
    return (d % 19) + (c % 19) * 10 + (b % 19) * 100 + (a % 3) * 1000 - 1999;
}

void PreviewSampleChart::Layout()
{
    m_pPainter->SetFlags(0xF5890);
    m_pPainter->SetLayoutRect(m_rect);
    RECT measured = {0, 0, 0, 0};
    CDC dc;
    // No window is at hand here, so the axis text is measured on a memory context that matches the
    // screen.
    dc.CreateCompatibleDC(NULL);
    m_pPainter->CalcAxisMargins(&measured, 0, &dc);
    const long nBottom = m_pPainter->GetMargins().bottom;
    RECT margins = {MARGIN_LEFT, MARGIN_TOP, MARGIN_RIGHT, nBottom};
    m_pPainter->SetMarginRect(margins);
    m_pPainter->SetFrameRect(MARGIN_LEFT, MARGIN_TOP, MARGIN_RIGHT, nBottom);
    m_plot.left = m_rect.left + MARGIN_LEFT;
    m_plot.top = m_rect.top + MARGIN_TOP;
    m_plot.right = m_rect.right - MARGIN_RIGHT;
    m_plot.bottom = m_rect.bottom - nBottom;
    // The painter takes the rectangle again with these margins; its values
    // are the plot's pixels.
    m_pPainter->SetValueBox(0, 0, m_plot.right - m_plot.left, m_plot.bottom - m_plot.top);
    m_pPainter->SetLayoutRect(m_rect);
    m_pPainter->SetColumnCount(4);
    m_pPainter->SetRowCount(10);
}

void PreviewSampleChart::MakeBars()
{
    m_bars.assign((size_t)m_nCount, KLineRecord());
    m_positions.assign((size_t)m_nCount, 0.0f);
    for (int i = 0; i < m_nCount; i++)
    {
        int r[4];
        for (int& v : r)
            v = RandomValue();
        // Sorting guarantees that low and high enclose open and close. From -500, 100, 300 and
        // 900, an even bar gets low 5500, open 6300, close 6100 and high 6900; odd bars swap open
        // and close, so falling and rising bars alternate.
        std::sort(r, r + 4);
        KLineRecord& bar = m_bars[(size_t)i];
        memset(&bar, 0, sizeof(bar));
        bar.dwTime = FIRST_DATE + i;
        bar.lHigh = r[3] + PRICE_BASE;
        bar.lLow = r[0] + PRICE_BASE;
        bar.lOpen = (i % 2 == 0 ? r[2] : r[1]) + PRICE_BASE;
        bar.lClose = (i % 2 == 0 ? r[1] : r[2]) + PRICE_BASE;
        // With a plot from 40 to 345 and 10 bars, the first stands at 45 and the others follow
        // every 30 pixels.
        m_positions[(size_t)i] =
            (float)(m_plot.left + 5) + (float)i * (float)(m_plot.right - m_plot.left - 5) / (float)m_nCount;
    }
}

void PreviewSampleChart::Draw(CDC* pDC)
{
    if (pDC == NULL)
        return;
    m_pPainter->BeginDraw(pDC);
    m_pPainter->SetSecondAxisRange(0.0, 4.0, 1.0, 0.0, 1, 0, 0);
    m_pPainter->SetAxisRange(AXIS_MIN, AXIS_MAX, 1000.0, 0.0, 1, 0, 0);
    m_pPainter->DrawFrameAndAxes(true);
    if (m_nCount > 0)
    {
        // The painter reads 36-byte bar records.
        std::vector<KLineBarRecord> records((size_t)m_nCount);
        // The request holds bare pointers into both vectors, so they must live until DrawKLineBars
        // returns.
        std::vector<FigurePosition> positions((size_t)m_nCount);
        for (int i = 0; i < m_nCount; i++)
        {
            const KLineRecord& bar = m_bars[(size_t)i];
            KLineBarRecord& record = records[(size_t)i];
            memset(&record, 0, sizeof(record));
            record.lDate = (long)bar.dwTime;
            record.lOpen = bar.lOpen;
            record.lHigh = bar.lHigh;
            record.lLow = bar.lLow;
            record.lClose = bar.lClose;
            positions[(size_t)i].x = m_positions[(size_t)i];
            positions[(size_t)i].nIndex = i;
        }
        CPublicData* pData = GetDisplaySettings();
        // Used where the settings are absent or hold no such colour.
        LineStyleItem up(RGB(255, 60, 60), 0, 1), down(RGB(0, 255, 230), 0, 1), fill(RGB(0, 0, 0), 0, 1);
        const LineStyleItem* pUp = pData != NULL && pData->GetColorMember(63) != NULL ? pData->GetColorMember(63) : &up;
        const LineStyleItem* pDown =
            pData != NULL && pData->GetColorMember(64) != NULL ? pData->GetColorMember(64) : &down;
        const LineStyleItem* pUpFill =
            pData != NULL && pData->GetColorMember(65) != NULL ? pData->GetColorMember(65) : &fill;
        KLineBarRequest request;
        memset(&request, 0, sizeof(request));
        request.dwFlags = 0x2000;
        request.nChartType = CHART_CANDLE;
        request.pPositions = positions.data();
        request.pBars = records.data();
        request.nCount = m_nCount;
        // Half of each bar's room is its body.
        const float fWidth = (float)(m_plot.right - m_plot.left) / (float)m_nCount * 0.5f;
        // A plot 300 wide with 20 bars gives 7.5, cut to 7; crowded bars stay at least one pixel
        // wide.
        request.nBarWidth = fWidth < 1.0f ? 1 : (int)fWidth;
        request.pUpPen = pUp;
        request.pDownPen = pDown;
        request.pUpBrush = pUpFill;
        request.pDownBrush = pDown;
        request.lMarks = -1;
        m_pPainter->DrawKLineBars(request);
    }
    const LineStyleItem* pBack = m_pPainter->GetColorRef(FPC_BACK);
    const COLORREF crBack = pBack != NULL ? pBack->GetColor() : RGB(0, 0, 0);
    TitleValueItem title;
    title.strText = "技术分析图";
    title.dValue = 0.0;
    // The complement of the background keeps the title readable: white on black, black on white.
    title.crColor = RGB(255 - GetRValue(crBack), 255 - GetGValue(crBack), 255 - GetBValue(crBack));
    title.nDecimals = 0;
    title.cFlags = 0;
    // The NULL entry ends the list.
    TitleValueItem* apItems[2] = {&title, NULL};
    m_pPainter->DrawTitleItems(apItems);
    m_pPainter->EndDraw();
}
