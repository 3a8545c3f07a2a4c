/*
 * Shows the trading day of one market index in three stacked figures: price, volume and a bottom
 * figure chosen by the page variant. The variant gives the request type, which in turn decides the
 * bottom arrays, the title and the fields read from an answer. Creation builds the figures first,
 * then takes the stock, which sizes the arrays, and only then asks for data. Answers fill the
 * arrays and pushed minutes extend them, both ending in UpdateFigures, which lends the page's
 * arrays to the figures. Cursor and data window use the same minute index as the arrays.
 */
#include "chart/trend/CutMajorIndexADLBBI.h"
#include "chart/trend/PacketFields.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/trend/DrawDividerBar.h"
#include "chart/trend/DrawTBuySellStrength.h"
#include "chart/trend/DrawTIndexADL.h"
#include "chart/trend/DrawTIndexLongShort.h"
#include "chart/trend/DrawTMajorIndexTrend.h"
#include "chart/trend/DrawTVolume.h"
#include "chart/trend/IndexPageTools.h"
#include "chart/trend/TrendFigureTools.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockRules.h"
#include <stdlib.h>

IMPLEMENT_SERIAL(CCutMajorIndexADLBBI, CCutBase, 0)

namespace {

using packetfields::Long;
using packetfields::Short;

enum
{
    DIVIDER_HEIGHT = 5,
    COLOR_CURSOR_LINE = 40,     // "移动光标线"
    COLOR_ADL_TEXT = 45,        // "ＡＤＬ纵坐标文本"
    COLOR_LONG_SHORT_TEXT = 46, // "多空纵坐标文本"
};
const DWORD TIME_AXIS_FLAGS = 0x88080;
const DWORD BOTTOM_AXIS_FLAGS = 0xA8080;
const DWORD TITLE_FLAGS = 0x20020;

// Turns each channel round: (20, 30, 40) becomes (235, 225, 215). The title uses it to set the
// index name off from the background.
COLORREF Inverse(COLORREF cr)
{
    return RGB(255 - GetRValue(cr), 255 - GetGValue(cr), 255 - GetBValue(cr));
}
} // namespace

// Two variants share each request type. For any other the result is 0: no bottom figure is made,
// TakeStock refuses the stock and MakeIndexRequest gives no packet.
WORD CCutMajorIndexADLBBI::RequestTypeOf(int nVariant)
{
    switch (nVariant)
    {
    case 21: case 30: return 0x0704;
    case 22: case 31: return 0x0705;
    case 23: case 32: return 0x0706;
    default: return 0;
    }
}

CCutMajorIndexADLBBI::CCutMajorIndexADLBBI()
{
    InitMembers();
}

CCutMajorIndexADLBBI::CCutMajorIndexADLBBI(CKqView* pView, StockEntry* pEntry, int nVariant)
    : CCutBase(NULL, 0, pView, 0)
{
    // The order matters: InitMembers sets the variant to 0, so it runs before the assignment;
    // CreateFigures reads the variant, and TakeStock needs the figures.
    InitMembers();
    m_nVariant = nVariant;
    m_dwStyle |= 1;
    CreateFigures(pView);
    TakeStock(pEntry);
}

void CCutMajorIndexADLBBI::InitMembers()
{
    m_pTrendFigure = NULL;
    m_pVolumeFigure = NULL;
    m_pBuySellFigure = NULL;
    m_pAdlFigure = NULL;
    m_pLongShortFigure = NULL;
    m_pBottomFigure = NULL;
    m_apDividers[0] = m_apDividers[1] = NULL;
    m_nPointCapacity = 0;
    m_nPointCount = 0;
    m_lBasePrice = 0;
    m_dLastCumVolume = 0.0;
    m_nCursorIndex = -1;
    m_nCursorVisible = 0;
    m_nZoomLevel = -1;
    m_nVariant = 0;
    m_wRequestType = 0;
    // Neither shown nor hidden yet, so the first ShowTitle call takes effect whichever state it
    // asks for.
    m_nTitleShown = -1;
    SetName("[大盘-分时走势]");
}

CCutMajorIndexADLBBI::~CCutMajorIndexADLBBI()
{
}

void CCutMajorIndexADLBBI::CreateFigures(CKqView* pView)
{
    const RECT rectEmpty = {0, 0, 0, 0};
    m_pTrendFigure = new CDrawTMajorIndexTrend(rectEmpty, 0x40);
    m_pVolumeFigure = new CDrawTVolume(rectEmpty, TIME_AXIS_FLAGS);
    m_wRequestType = RequestTypeOf(m_nVariant);
    // Each case stores one object under two pointers: the common one for layout, and the typed
    // one, whose being non-null tells the rest of the class which kind of page this is.
    switch (m_wRequestType)
    {
    case 0x0704: m_pBottomFigure = m_pAdlFigure = new CDrawTIndexADL(rectEmpty); break;
    case 0x0705: m_pBottomFigure = m_pLongShortFigure = new CDrawTIndexLongShort(rectEmpty); break;
    case 0x0706: m_pBottomFigure = m_pBuySellFigure = new CDrawTBuySellStrength(rectEmpty); break;
    default: break;
    }
    CKqBase* apFigures[] = {m_pTrendFigure, m_pVolumeFigure, m_pBottomFigure};
    for (CKqBase* pFigure : apFigures)
        if (pFigure != NULL)
        {
            pFigure->SetView(pView);
            AddFigure(pFigure);
        }
    // Without a bottom figure there are no dividers, and the volume figure keeps its time axis
    // flags.
    if (m_pBottomFigure == NULL)
        return;
    // The axis flags move from the volume figure to the lowest one, so that they apply at the foot
    // of the stack. The bottom set has the same bits and 0x20000 besides.
    m_pVolumeFigure->GetPainter()->RemoveFlags(TIME_AXIS_FLAGS);
    m_pBottomFigure->GetPainter()->AddFlags(BOTTOM_AXIS_FLAGS);
    CKqBase* apUpper[2] = {m_pTrendFigure, m_pVolumeFigure};
    CKqBase* apLower[2] = {m_pVolumeFigure, m_pBottomFigure};
    // Divider 0 lies between trend and volume, divider 1 between volume and bottom; they refer to
    // the figures by id, not by pointer.
    for (int i = 0; i < 2; ++i)
    {
        m_apDividers[i] = new CDrawHorzDivider(pView, this);
        m_apDividers[i]->AddUpperFigure((DWORD)apUpper[i]->GetId());
        m_apDividers[i]->AddLowerFigure((DWORD)apLower[i]->GetId());
        // Should the id 0x10000 + i not be accepted, the kind is still set by itself.
        if (!m_apDividers[i]->SetIdAndKind(0x10000 + i, 1))
            m_apDividers[i]->SetKind(1);
        AddPageChild(m_apDividers[i]);
        AddChild(m_apDividers[i]);
    }
}

void CCutMajorIndexADLBBI::AllocSeries(int n)
{
    m_nPointCount = 0;
    // For n of 0 or below the former capacity stays and only the contents are reset.
    if (n > 0)
        m_nPointCapacity = n;
    m_points.assign(m_nPointCapacity, TrendPoint());
    memset(m_points.data(), 0, m_points.size() * sizeof(TrendPoint));
    m_minuteVolume.assign(m_nPointCapacity, 0);
    // Only the arrays of the page's own bottom figure get a size. TakeAnswer and TakeRealtimePush
    // use empty() to tell which values the page keeps.
    m_adl.clear();
    m_longShort.clear();
    m_buy.clear();
    m_sell.clear();
    if (m_pAdlFigure != NULL)
        m_adl.assign(m_nPointCapacity, 0);
    if (m_pLongShortFigure != NULL)
        m_longShort.assign(m_nPointCapacity, 0);
    if (m_pBuySellFigure != NULL)
    {
        m_buy.assign(m_nPointCapacity, 0);
        m_sell.assign(m_nPointCapacity, 0);
    }
    // The figures must know the same capacity as the arrays they are given.
    CDrawTechKLine* apFigures[] = {m_pBottomFigure, m_pTrendFigure, m_pVolumeFigure};
    for (CDrawTechKLine* pFigure : apFigures)
        if (pFigure != NULL)
            pFigure->SetDataCount(m_nPointCapacity);
}

// Returns 1 only when the arrays have been made for the stock; ChangeStock sends a request on that
// result alone.
int CCutMajorIndexADLBBI::TakeStock(StockEntry* pEntry)
{
    if (pEntry == NULL || m_pBottomFigure == NULL)
        return 0;
    CKqDrawObj::SetStock(pEntry);
    m_lBasePrice = m_pStock->m_lRefPrice;
    if (m_pView != NULL)
        m_pView->OnPageStockChanged(m_pStock);
    int nDecimals = GetPriceDecimals(&m_pStock->m_key);
    m_pTrendFigure->SetValueUnit(GetPriceUnit(&m_pStock->m_key), nDecimals < 0 ? 2 : nDecimals, 0);
    m_pVolumeFigure->SetValueUnit(1, 0, 0);
    m_pBottomFigure->SetValueUnit(m_pBuySellFigure != NULL ? 100 : 1, 0, 0);
    MarketTable* pTable = GetMarketTableOfType(m_pStock->m_key.wMarketType);
    // Without a trading date the new stock stays set, but the arrays are left as they are and no
    // request follows.
    if (pTable == NULL || pTable->m_lDate < 1)
        return 0;
    const SubMarketInfo* pSub = GetSubMarketInfo(m_pStock->m_key.wMarketType);
    // One point more than the minutes: 240 minutes make 241 points, which is also the fallback
    // when the sub-market gives no count.
    AllocSeries(pSub != NULL && pSub->nTotalMinutes > 0 ? pSub->nTotalMinutes + 1 : 241);
    m_dLastCumVolume = 0.0;
    m_nCursorIndex = -1;
    m_nCursorVisible = 0;
    m_pTrendFigure->SetBasePrice(m_lBasePrice);
    // There are no points yet, so the base price stands in for both high and low.
    UpdateFigures(0, m_lBasePrice, m_lBasePrice);
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
    return 1;
}

int CCutMajorIndexADLBBI::ChangeStock(StockEntry* pEntry)
{
    const int nResult = TakeStock(pEntry);
    if (nResult > 0)
        RequestData();
    return nResult;
}

int CCutMajorIndexADLBBI::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    const int nResult = CKqDrawObj::SetRect(pRect, pNotifyTarget);
    if (pRect != NULL)
        LayoutChildren(pRect, pNotifyTarget, 0);
    return nResult;
}

// Splits the height into trend, volume and bottom. Without a ratio to keep, 403 pixels give 201,
// 100 and the remaining 102. With one, a trend of 150 in an old stack of 300 becomes 200 in a new
// stack of 400.
int CCutMajorIndexADLBBI::LayoutChildren(const RECT* pRect, CKqView* pView, int bKeepRatio)
{
    if (pRect == NULL || m_pBottomFigure == NULL)
        return 1;
    if (pView == NULL)
        pView = m_pView;
    const CRect rect(*pRect);
    const int h = rect.Height();
    const CRect rectOldTrend = m_pTrendFigure->m_rect, rectOldVolume = m_pVolumeFigure->m_rect;
    CRect rectUnion;
    // The union of the top and bottom figures covers the volume figure between them, so its height
    // is that of the whole old stack.
    rectUnion.UnionRect(&rectOldTrend, &m_pBottomFigure->m_rect);
    const bool bKeep = bKeepRatio && !rectOldTrend.IsRectEmpty() && rectUnion.Height() > 0;
    const int nTrendH = bKeep ? (int)((double)rectOldTrend.Height() / rectUnion.Height() * h) : h / 2;
    const int nVolumeH = bKeep && !rectOldVolume.IsRectEmpty()
                             ? (int)((double)rectOldVolume.Height() / rectUnion.Height() * h)
                             : h / 4;
    CRect rectTrend = rect, rectVolume = rect, rectBottom = rect;
    rectTrend.bottom = rect.top + nTrendH;
    rectVolume.top = rectTrend.bottom;
    rectVolume.bottom = rectVolume.top + nVolumeH;
    // The bottom figure takes what is left, so pixels lost in rounding never leave a gap.
    rectBottom.top = rectVolume.bottom;
    m_pTrendFigure->Move(&rectTrend);
    m_pVolumeFigure->Move(&rectVolume);
    m_pBottomFigure->Move(&rectBottom);
    const int anBarTops[2] = {rectTrend.bottom, rectVolume.bottom};
    for (int i = 0; i < 2; ++i)
    {
        // A divider covers the first 5 pixels of the figure below it; no height is set aside for
        // it in the split.
        CRect rectBar(rect.left, anBarTops[i], rect.right, anBarTops[i] + DIVIDER_HEIGHT);
        m_apDividers[i]->CKqDrawObj::SetRect(&rectBar, NULL);
        m_apDividers[i]->ApplyPosition();
    }
    m_rectRepaint = m_rect;
    if (pView != NULL)
        pView->OnObjectChanged(this);
    return 1;
}

void CCutMajorIndexADLBBI::ShowTitle(int bShow)
{
    // Any non-zero bShow counts as shown, and asking for the present state again does no new
    // layout.
    if (m_pTrendFigure == NULL || (m_nTitleShown != -1 && (bShow != 0) == (m_nTitleShown != 0)))
        return;
    m_nTitleShown = bShow ? 1 : 0;
    if (bShow)
        m_pTrendFigure->GetPainter()->AddFlags(TITLE_FLAGS);
    else
        m_pTrendFigure->GetPainter()->RemoveFlags(TITLE_FLAGS);
    // Keeps the present shares of the heights, so switching the title does not put the figures
    // back to a half and a quarter.
    LayoutChildren(&m_rect, m_pView, 1);
}

void CCutMajorIndexADLBBI::GetTitleTexts(CStringArray& texts) const
{
    texts.RemoveAll();
    if (m_pStock == NULL)
        return;
    texts.Add(m_pStock->GetName());
    texts.Add("分时");
    texts.Add("成交量");
    switch (m_wRequestType)
    {
    case 0x0706: texts.Add("买卖力道"); break;
    case 0x0705: texts.Add("多空指标"); break;
    case 0x0704: texts.Add("ADL 指标"); break;
    default: break;
    }
}

void CCutMajorIndexADLBBI::Draw(CDC* pDC, int, int)
{
    if (pDC == NULL)
        return;
    for (CDrawHorzDivider* pBar : m_apDividers)
        if (pBar != NULL && pBar->HasFigures())
            pBar->Draw(pDC, 0, 0);
    CStringArray texts;
    GetTitleTexts(texts);
    // Four texts exist only with a stock and a known request type; with fewer, texts and colours
    // would not pair up.
    if (texts.GetSize() == 4 && m_pTrendFigure->IsVisible())
    {
        const int nLast = m_wRequestType == 0x0706 ? (int)TREND_COLOR_BUYSELL_TEXT
                          : m_wRequestType == 0x0705 ? COLOR_LONG_SHORT_TEXT
                                                     : COLOR_ADL_TEXT;
        const COLORREF acr[4] = {Inverse(TrendItemColor(TREND_COLOR_BACK)), TrendItemColor(TREND_COLOR_PRICE),
                                 TrendItemColor(TREND_COLOR_VOLUME_TEXT), TrendItemColor(nLast)};
        TitleValueItem aItems[4];
        // The fifth place stays null and ends the list for the painter.
        TitleValueItem* apItems[5] = {};
        for (int i = 0; i < 4; ++i)
        {
            aItems[i].strText = texts[i];
            aItems[i].dValue = 0.0;
            aItems[i].crColor = acr[i];
            aItems[i].nDecimals = 0;
            aItems[i].cFlags = 0;
            apItems[i] = &aItems[i];
        }
        CFigurePainter* pPainter = m_pTrendFigure->GetPainter();
        pPainter->BeginDraw(pDC);
        pPainter->DrawTitleItems(apItems);
        pPainter->EndDraw();
    }
    // Drawn last, over the finished figures, because the line is combined with the pixels already
    // there.
    DrawCursorLine(pDC);
}

// Draws in XOR mode, so a second call at the same place erases the line. MoveCursor depends on
// this, and each paint must draw the line just once.
void CCutMajorIndexADLBBI::DrawCursorLine(CDC* pDC)
{
    if (pDC == NULL || !m_nCursorVisible || m_nCursorIndex < 0 || m_pBottomFigure == NULL)
        return;
    // The x position comes from the trend figure alone; the line then runs down through all three
    // figures.
    const int x = (int)m_pTrendFigure->GetBarX(m_nCursorIndex);
    const CRect rectTop(m_pTrendFigure->GetPainter()->GetDrawRect());
    const CRect rectBottom(m_pBottomFigure->GetPainter()->GetDrawRect());
    const LineStyleItem* pItem = CFigurePainter::ColorItem(COLOR_CURSOR_LINE);
    // Without a style item the pen is solid, 1 wide and grey; a stored width below 1 is raised to
    // 1.
    CPen pen(pItem != NULL && pItem->m_nPenStyle >= 0 ? (int)pItem->m_nPenStyle : PS_SOLID,
             pItem != NULL ? std::max(1, (int)pItem->m_nPenWidth) : 1,
             pItem != NULL ? pItem->GetColor() : RGB(128, 128, 128));
    CPen* pOld = pDC->SelectObject(&pen);
    const int nOldRop = pDC->SetROP2(R2_XORPEN);
    pDC->MoveTo(x, rectTop.top + 1);
    pDC->LineTo(x, rectBottom.bottom);
    pDC->SetROP2(nOldRop);
    // The old pen goes back in before the local pen is destroyed at the end of the method.
    pDC->SelectObject(pOld);
}

void CCutMajorIndexADLBBI::MoveCursor(int nIndex, CKqView* pView)
{
    if (nIndex == m_nCursorIndex)
        return;
    if (pView == NULL)
        pView = m_pView;
    CWnd* pWnd = pView != NULL ? pView->GetHostWnd() : NULL;
    CClientDC* pDC = pWnd != NULL && pWnd->GetSafeHwnd() != NULL ? new CClientDC(pWnd) : NULL;
    // Erases the old line, so it has to run while the index and the visible flag still hold the
    // old position. After both have changed, the second call draws the new line.
    DrawCursorLine(pDC);
    m_nCursorVisible = nIndex >= 0 ? 1 : 0;
    m_nCursorIndex = nIndex;
    if (nIndex >= 0)
    {
        if (CDrawTSubIndicator* pSub = dynamic_cast<CDrawTSubIndicator*>(m_pBottomFigure))
            pSub->SetCursor(nIndex, pView, pDC);
        DrawCursorLine(pDC);
    }
    // The DC may be null when there is no host window; deleting null does nothing, and
    // DrawCursorLine returns at once.
    delete pDC;
    RefreshDataWindow();
}

void CCutMajorIndexADLBBI::RefreshDataWindow()
{
    // A cursor outside the filled minutes has no values to show, so the data window is called with
    // no texts.
    if (m_pStock == NULL || m_nCursorIndex < 0 || m_nCursorIndex >= m_nPointCount ||
        m_nCursorIndex >= (int)m_points.size() || m_nCursorIndex >= (int)m_minuteVolume.size())
    {
        ShowDataWindow(NULL, 0);
        return;
    }
    CString strStamp, strScratch;
    FormatTimeLabel(strStamp, m_nCursorIndex, strScratch, 0);   // MMDDhhmm
    // The stamp as a number: 09301005 becomes 9301005. Divided by 10000 it gives 930, which
    // matches a table date ending in 0930, and the box then shows 10:05.
    const long t = atol(strStamp);
    MarketTable* pTable = GetMarketTableOfType(m_pStock->m_key.wMarketType);
    const long lTradingDate = pTable != NULL ? pTable->m_lDate : 0;
    CStringArray texts;
    CString str;
    // The box draws the time whole: no sign before it.
    if (t / 10000 == lTradingDate % 10000)
        str.Format("%02d:%02d", (int)(t / 100 % 100), (int)(t % 100));
    else
    {
        FormatIntValue(t, 0, 1, -8, str, 0);
        if (!str.IsEmpty() && (str[0] == '+' || str[0] == '-' || str[0] == ' '))
            str = str.Mid(1);
    }
    texts.Add(str);
    const int nDecimals = GetPriceDecimals(&m_pStock->m_key);
    const int nUnit = GetPriceUnit(&m_pStock->m_key);
    const int n = nDecimals < 0 ? 2 : nDecimals;
    const long lPrice = m_points[(size_t)m_nCursorIndex].lPrice;
    FormatIntValue(lPrice, m_lBasePrice, nUnit, n, str, 0);
    texts.Add(str);
    // A price of 0 or below means no price here; the difference would otherwise show the whole
    // base price as a loss.
    if (lPrice > 0)
        FormatIntValue(lPrice - m_lBasePrice, 0, nUnit, n, str, 0);
    else
        FormatIntValue(0, 0, 0, 0, str, 0);
    texts.Add(str);
    FormatUnsignedValue((DWORD)m_minuteVolume[(size_t)m_nCursorIndex], 0, 1, 0, str, 0);
    texts.Add(str);
    ShowDataWindow(&texts, 0x01);
}

void CCutMajorIndexADLBBI::SetZoom(int nStep)
{
    const int nLevel = NextZoomLevel(m_nZoomLevel, nStep);
    if (nLevel == m_nZoomLevel)
        return;
    m_nZoomLevel = nLevel;
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
}

int CCutMajorIndexADLBBI::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView*)
{
    // Cursor keys are tried first; zoom sees only what they leave unhandled.
    const int nResult = OnCursorKey(nKey, nFlags);
    if (nResult != 0)
        return nResult;
    return OnKey((int)nKey, (int)nRepeat, nFlags);
}

int CCutMajorIndexADLBBI::OnKey(int nKey, int, UINT)
{
    // A zoom key is still reported as unhandled, with 0.
    if (const int nStep = ZoomStepOfKey(nKey))
        SetZoom(nStep);
    return 0;
}

// Returns 1 when the key was used, even if there was no point to move to, and 0 to let OnKey try
// it.
int CCutMajorIndexADLBBI::OnCursorKey(UINT nKey, UINT)
{
    if (m_pTrendFigure == NULL)
        return 0;
    const bool bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    const bool bShown = m_nCursorVisible && m_nCursorIndex >= 0;
    const int nFirst = std::max(0, m_pTrendFigure->GetFirstBar());
    // nEnd is one past the last visible bar. With first bar 60, 80 visible and 120 points, the
    // last visible point is min(139, 119) = 119 and a Ctrl step is 20 minutes.
    const int nEnd = nFirst + m_pTrendFigure->GetVisibleCount();
    const int nQuarter = std::max(1, m_pTrendFigure->GetVisibleCount() / 4);
    const int nLastVisible = std::min(nEnd - 1, m_nPointCount - 1);
    int nTarget;
    switch (nKey)
    {
    case VK_ESCAPE:
        // Escape is used up only when there is a cursor to hide.
        if (!bShown)
            return 0;
        MoveCursor(-1, m_pView);
        return 1;
    case VK_END:
    case VK_LEFT:
        if (!bShown)
        {
            if (m_nPointCount <= 0)
                return 1;
            // With no cursor yet, both Left and End bring it in at the last visible point.
            nTarget = nLastVisible;
        }
        else if (nKey == VK_END)
            nTarget = bCtrl ? m_nPointCount - 1 : nLastVisible;
        else
        {
            nTarget = m_nCursorIndex - (bCtrl ? nQuarter : 1);
            // Ctrl+Left from minute 10 with a step of 20 gives -10. With the first bar at 0 the
            // key is left unhandled and the cursor stays; otherwise the move ends at minute 0.
            if (nTarget < 0)
            {
                if (nFirst == 0)
                    return 0;
                nTarget = 0;
            }
        }
        break;
    case VK_HOME:
        if (m_nPointCount <= 0)
            return 1;
        // Home goes to the first visible bar; only Ctrl together with a shown cursor goes to the
        // start of the day.
        nTarget = bShown && bCtrl ? 0 : nFirst;
        break;
    case VK_RIGHT:
        if (m_nPointCount <= 0)
            return 1;
        // Right brings a hidden cursor in at the first visible bar, and a shown one stops at the
        // last point.
        nTarget = !bShown ? nFirst : std::min(m_nPointCount - 1, m_nCursorIndex + (bCtrl ? nQuarter : 1));
        break;
    default: return 0;
    }
    // End with a shown cursor but no points gives -1, which MoveCursor would take as hiding the
    // cursor.
    MoveCursor(std::max(0, nTarget), m_pView);
    return 1;
}

void CCutMajorIndexADLBBI::Serialize(CArchive& ar)
{
    // The base part comes first in both directions; the variant must be read in the order in which
    // it was written.
    CCutBase::Serialize(ar);
    if (ar.IsStoring())
        ar << (LONG)m_nVariant;
    else
    {
        LONG lVariant = 0;
        ar >> lVariant;
        m_nVariant = (int)lVariant;
    }
}

BYTE* CCutMajorIndexADLBBI::MakeIndexRequest(BYTE cSerial, int* pnLength)
{
    // The length is set to 0 first, so a caller that gets null also sees no length.
    if (pnLength != NULL)
        *pnLength = 0;
    if (m_pStock == NULL || pnLength == NULL || m_wRequestType == 0)
        return NULL;
    *pnLength = INDEX_REQUEST_SIZE;
    // The page itself is the requester, unlike in the index group, where each figure is;
    // IsMyRequest in OnQuoteData is the matching test.
    return NewIndexRequest(m_wRequestType, cSerial, this, m_pStock->m_key);
}

void CCutMajorIndexADLBBI::RequestData()
{
    // A capacity of 0 means that no stock has been taken successfully, so an answer would have
    // nowhere to go.
    if (m_pView == NULL || m_pStock == NULL || m_nPointCapacity <= 0)
        return;
    CPimMain* pMain = GetPimMain(m_pView);
    // Tested before the request index moves on, so a call that cannot send leaves the index alone.
    if (pMain == NULL)
        return;
    const BYTE cSerial = AdvanceRequestIndex(1);
    int nLength = 0;
    BYTE* pPacket = MakeIndexRequest(cSerial, &nLength);
    if (pPacket == NULL)
        return;
    CPtrArray packets, stocks;
    CDWordArray lengths;
    packets.Add(pPacket);
    lengths.Add((DWORD)nLength);
    stocks.Add(m_pStock);
    SubmitIndexBatch(m_pView, cSerial, packets, lengths, stocks, true, true);
}

void CCutMajorIndexADLBBI::OnQuoteData(CommEventRecord* pEvent, CKqView* pHost)
{
    if (pEvent == NULL || pEvent->lEvent != COMM_EVENT_DATA || pEvent->lValue != COMM_DATA_COMPLETE ||
        pEvent->pPacket == NULL || pEvent->lReceived < (long)sizeof(PacketHead) || m_pStock == NULL)
        return;
    const BYTE* pPacket = pEvent->pPacket;
    const int nLength = (int)pEvent->lReceived;
    if (!IsAnswerOfLastRequest(pPacket))
        return;
    if (pHost != NULL && m_pView == NULL)
        m_pView = pHost;
    WORD wType = 0;
    memcpy(&wType, pPacket, 2);
    // A push is handled ahead of the requester test, since it is matched by stock key in
    // ReadIndexPush instead.
    if (wType == 0x0A01)
    {
        TakeRealtimePush(pPacket, nLength);
        return;
    }
    // An answer must be of an index type, addressed to this page and for the present stock; one
    // for a stock shown earlier is dropped here.
    if (wType < 0x0703 || wType > 0x0706 || !IsMyRequest(pPacket) ||
        memcmp(&reinterpret_cast<const PacketHead*>(pPacket)->key, &m_pStock->m_key, sizeof(StockKey)) != 0)
        return;
    TakeAnswer(pPacket, nLength, wType);
}

int CCutMajorIndexADLBBI::TakeAnswer(const BYTE* pPacket, int nLength, WORD wType)
{
    // The record size depends on the type, so it must be known before the records can be counted
    // or stepped through.
    const int nSize = wType >= 0x0703 && wType <= 0x0706 ? IndexRecordSize(wType) : 0;
    if (nSize == 0 || m_points.empty())
        return 0;
    const int n = IndexAnswerCount(pPacket, nLength, nSize);
    // A negative count leaves the points already held untouched.
    if (n < 0)
        return 0;
    // Records beyond the arrays are left out: 300 records with a capacity of 241 fill 241 points.
    m_nPointCount = std::min(m_nPointCapacity, n);
    // The answer starts at the first minute again, so the running total restarts at 0 and is
    // carried from record to record.
    m_dLastCumVolume = 0.0;
    const long lOpen = Long(pPacket + INDEX_ANSWER_OPEN);
    for (int i = 0; i < m_nPointCount; ++i)
    {
        const BYTE* pRecord = pPacket + INDEX_ANSWER_RECORDS + nSize * i;
        m_minuteVolume[i] =
            TakeIndexAnswerMinute(pRecord, i, m_points.data(), &m_dLastCumVolume, lOpen > 0 ? lOpen : m_pStock->m_lRefPrice);
        // A value of 0 repeats the previous minute's.
        if (wType == 0x0704 && !m_adl.empty())
        {
            const long lAdl = Long(pRecord + 8);
            // Values 120, 0, 130 are stored as 120, 120, 130; a 0 in the first minute stays, as
            // nothing comes before it.
            m_adl[i] = lAdl != 0 || i == 0 ? lAdl : m_adl[i - 1];
        }
        else if (wType == 0x0705 && !m_longShort.empty())
            m_longShort[i] = (long)Short(pRecord + 10) - (long)Short(pRecord + 12);
        else if (wType == 0x0706 && !m_buy.empty())
        {
            const long lBuy = Long(pRecord + 8), lSell = Long(pRecord + 12);
            m_buy[i] = lBuy != 0 || i == 0 ? lBuy : m_buy[i - 1];
            m_sell[i] = lSell != 0 || i == 0 ? lSell : m_sell[i - 1];
        }
    }
    m_lBasePrice = m_pStock->m_lRefPrice;
    UpdateFigures(0, Long(pPacket + INDEX_ANSWER_HIGH), Long(pPacket + INDEX_ANSWER_LOW));
    return 1;
}

int CCutMajorIndexADLBBI::TakeRealtimePush(const BYTE* pPacket, int nLength)
{
    // A push only extends an answer already taken: filling a gap below copies from the point
    // before it. The length test covers the four bytes read at offset 16.
    if (m_nPointCount <= 0 || m_points.empty() || nLength < 20 || Long(pPacket + 16) == 0)
        return 0;
    IndexPushRecord record;
    if (ReadIndexPush(this, pPacket, nLength, m_pStock->m_key, &record) < 0)
        return 0;
    const int m = record.nMinute;
    if (m >= m_nPointCapacity)
        return 0;
    // Pushes carry the day's total, and the growth is this push's share: 5300 after 5000 adds 300.
    // A smaller total adds 0, and the next line keeps the larger one.
    const double x = std::max(0.0, record.dwCumVolume - m_dLastCumVolume);
    m_dLastCumVolume = std::max(m_dLastCumVolume, (double)record.dwCumVolume);
    const int nOld = m_nPointCount;
    if (m >= m_nPointCount)
    {
        // Fills minutes without a push: with 31 points and a push for minute 34, minutes 31 to 33
        // repeat minute 30 with no volume, and the count becomes 35.
        for (int i = m_nPointCount; i < m; ++i)
        {
            m_points[i] = m_points[i - 1];
            m_minuteVolume[i] = 0;
            // The push carries no member counts: the long/short line keeps
            // the previous minute's value instead of falling to 0.
            if (!m_longShort.empty())
                m_longShort[i] = m_longShort[i - 1];
            if (!m_buy.empty())
            {
                m_buy[i] = m_buy[i - 1];
                m_sell[i] = m_sell[i - 1];
            }
            if (!m_adl.empty())
                m_adl[i] = m_adl[i - 1];
        }
        // The new minute starts as a copy of the one before, so fields other than the price carry
        // over.
        m_points[m] = m_points[m > 0 ? m - 1 : 0];
        m_minuteVolume[m] = 0;
        if (!m_longShort.empty())
            m_longShort[m] = m > 0 ? m_longShort[m - 1] : 0;
        m_nPointCount = m + 1;
    }
    m_points[m].lPrice = record.lPrice;
    // Added rather than set, because several pushes can fall in the same minute.
    m_minuteVolume[m] += (long)x;
    if (!m_buy.empty())
    {
        // ADL and buy/sell values of 0 repeat the previous minute's.
        const long lBuy = record.lBuy, lSell = record.lSell;
        m_buy[m] = lBuy != 0 || m == 0 ? lBuy : m_buy[m - 1];
        m_sell[m] = lSell != 0 || m == 0 ? lSell : m_sell[m - 1];
    }
    if (!m_adl.empty())
    {
        const long lAdl = record.lAdl;
        m_adl[m] = lAdl != 0 || m == 0 ? lAdl : m_adl[m - 1];
    }
    // Starts at the last minute known before the push, so that minute, any filled gap and the new
    // one are all passed on.
    UpdateFigures(nOld - 1, record.lHigh, record.lLow);
    return 1;
}

// The one way from the arrays to the figures. nFirst is the first changed minute and is raised to
// 0 when negative.
void CCutMajorIndexADLBBI::UpdateFigures(int nFirst, long lHigh, long lLow)
{
    if (m_pBottomFigure == NULL || m_points.empty())
        return;
    void* apTrend[1] = {m_points.data()};
    // One structure serves all three calls; the array count and list must be changed together
    // before each.
    TrendSeriesUpdate update = {m_nPointCount, std::max(0, nFirst), m_lBasePrice, lHigh, lLow, 1, apTrend};
    m_pTrendFigure->OnUpdate(&update, m_pView);
    void* apVolume[2] = {m_minuteVolume.data(), m_points.data()};
    update.lArrayCount = 2;
    update.ppArrays = apVolume;
    m_pVolumeFigure->OnUpdate(&update, m_pView);
    // Just one of the typed pointers is set, so one branch runs. Buy and sell need two arrays, buy
    // first; the others use one.
    void* apBottom[2] = {NULL, NULL};
    update.lArrayCount = 1;
    update.ppArrays = apBottom;
    if (m_pAdlFigure != NULL)
    {
        apBottom[0] = m_adl.data();
        m_pAdlFigure->OnUpdate(&update, m_pView);
    }
    else if (m_pLongShortFigure != NULL)
    {
        apBottom[0] = m_longShort.data();
        m_pLongShortFigure->OnUpdate(&update, m_pView);
    }
    else if (m_pBuySellFigure != NULL)
    {
        apBottom[0] = m_buy.data();
        apBottom[1] = m_sell.data();
        update.lArrayCount = 2;
        m_pBuySellFigure->OnUpdate(&update, m_pView);
    }
}

CCutBase* CreateMajorIndexADLBBIPage(const PageCreation& creation)
{
    CCutMajorIndexADLBBI* pPage = new CCutMajorIndexADLBBI(creation.pHost, creation.pEntry, creation.nPageCode);
    // The constructor takes the stock without asking for data, so the first request goes out here,
    // once the page is complete.
    pPage->RequestData();
    return pPage;
}
