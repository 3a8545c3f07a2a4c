// Small drawing helpers shared by the trend figures: colour items of the
// display settings by member place, and the number of points a figure draws.
#pragma once
#include "chart/kline/DrawTechKLine.h"
#include "chart/painter/FigurePainter.h"

// Member places of the trend colour items in the display settings.
enum
{
    TREND_COLOR_BACK = 15,          // 背景
    TREND_COLOR_RISE = 17,          // 上涨
    TREND_COLOR_FALL = 18,          // 下跌
    TREND_COLOR_VOLUME_TEXT = 42,   // 成交量纵坐标文本
    TREND_COLOR_RATIO_TEXT = 43,    // 量比纵坐标文本
    TREND_COLOR_BUYSELL_TEXT = 44,  // 买卖力道纵坐标文本
    TREND_COLOR_PRICE = 52,         // 分时图, 价格线
    TREND_COLOR_AVERAGE = 53,       // 均线
    TREND_COLOR_RATIO = 55,         // 量比指标
    TREND_COLOR_VOLUME_DOWN = 56,   // 成交量跌
    TREND_COLOR_VOLUME_UP = 57,     // 成交量涨
    TREND_COLOR_BUY = 60,           // 买卖力道之买量
    TREND_COLOR_SELL = 61,          // 买卖力道之卖量
    TREND_COLOR_DIFF = 62,          // 买卖差值
};

inline COLORREF TrendItemColor(int nPlace)
{
    const LineStyleItem* pItem = CFigurePainter::ColorItem(nPlace);
    return pItem != NULL ? pItem->GetColor() : RGB(255, 255, 255);
}

// Points drawn from the first visible one: min(visible, data count - first,
// valid count - first); 0 or less draws nothing.
inline int TrendDrawCount(const CDrawTechKLine& figure, int nValidCount)
{
    const int nFirst = figure.GetFirstBar();
    int n = figure.GetVisibleCount();
    if (figure.GetDataCount() - nFirst < n)
        n = figure.GetDataCount() - nFirst;
    if (nValidCount - nFirst < n)
        n = nValidCount - nFirst;
    return n;
}

// A curve request over the figure's positions for n values from the first
// visible one (stride 4 for int32 arrays; the painter's marked curve reads
// 10-byte points).
inline CurveRequest TrendCurve(const CKqMinuteFigure& figure, const void* pValues, int n, long lBottom, long lTop,
                               int nPlace)
{
    CurveRequest request;
    memset(&request, 0, sizeof(request));
    request.pPositions = figure.m_pBarPositions;
    request.pValues = (const long*)pValues;
    request.nCount = n;
    request.lMax = lTop;
    request.lMin = lBottom;
    request.pPen = CFigurePainter::ColorItem(nPlace);
    return request;
}
