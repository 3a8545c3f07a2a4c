/*
 * Keeps a private copy of the last quote body and shows it twice: as cell texts held by the base
 * table, and as a layer painted by hand over that table. An answer passes from OnQuoteData to
 * FillQueue, which copies the body and derives the two price texts, and then to a repaint. Draw
 * and GetRatio decode the copied body again instead of reading the cells, so the byte offsets used
 * in FillQueue, GetRatio and Draw have to change together. SetStocks clears the copy for a new
 * security, so that the old levels are not painted under the new code and name.
 */
#include "chart/side/DrawRHKBidAsk.h"
#include "base/FontStyleItem.h"
#include "base/HKDetailBlock.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "base/StockEntry.h"
#include "chart/side/HKQuoteRecord.h"
#include "chart/side/SideTexts.h"
#include "chart/viewhost/KqView.h"
#include "market/PimMain.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include <algorithm>

namespace {
enum
{
    COLOR_BUY_TITLE = 116,      // "港股买盘标题背景"
    COLOR_SELL_TITLE = 117,     // "港股卖盘标题背景"
    FONT_QUEUE = 2027,          // "港股买卖盘字体"
    FONT_CODE = 2020,           // "标题代码字体"
    FONT_NAME = 2004,           // "名称标题文本"
    BAND_COLOR = 0x9C949C,
};

// Null when the font item or its font is missing; callers then leave the font that is already
// selected in the DC.
HFONT FontOf(int nId)
{
    FontStyleItem* pItem = GetDisplaySettings()->FindFontItem(nId);
    CFont* pFont = pItem != NULL ? pItem->GetFont() : NULL;
    return pFont != NULL ? (HFONT)*pFont : NULL;
}

void Fill(HDC hDC, const RECT& rect, COLORREF cr)
{
    HBRUSH hBrush = ::CreateSolidBrush(cr);
    ::FillRect(hDC, &rect, hBrush);
    ::DeleteObject(hBrush);
}

// Shares or orders of a level as the list shows them.
CString AmountText(long l, bool bOrders)
{
    // The blank sits on the outer side of the text, because shares are drawn left aligned and
    // orders right aligned, and it keeps them off the cell edge. For example 1234 gives " 1.23K"
    // as shares and "1.23K " as orders, while 999 is printed in full.
    CString str;
    if (l >= 1000000)
        str.Format(bOrders ? "%.2fM " : " %.2fM", l / 1000000.0);
    else if (l < 1000)
        str.Format(bOrders ? "%d " : " %d", (int)l);
    else
        str.Format(bOrders ? "%.2fK " : " %.2fK", l / 1000.0);
    return str;
}
} // namespace

CDrawRHKBidAsk::CDrawRHKBidAsk()
{
    memset(m_body, 0, sizeof(m_body));
    AddStyle(0x4001000);
    SetName("[港股-买卖盘报价]");
}

int CDrawRHKBidAsk::BuildFields(CKqView* pView)
{
    RTableCell column = MakeRTableCell("", 0x8A00);
    column.wAlign = 2;
    RTableCell rows[HK_BID_ASK_ITEMS];
    for (int i = 0; i < HK_BID_ASK_ITEMS; i++)
    {
        WORD wFlags = 0x4A00;
        WORD wAlign = 2;
        if (i == 1 || i == 3 || i == 11 || i == 13)
            wFlags = 0xCA00, wAlign = 1;
        else if (i == 2 || i == 12)
            wAlign = 1;
        rows[i] = MakeRTableCell("", wFlags);
        rows[i].wAlign = wAlign;
    }
    const int nResult = InitTable(0, 1, 11, 2, GetDisplaySettings()->FindFontItem(2003), 6, 1, 1,
                                  SideColor(SIDE_COLOR_HLINE), SideColor(SIDE_COLOR_VLINE), &column, 1, rows,
                                  HK_BID_ASK_ITEMS, pView);
    SetRowCount(HK_BID_ASK_ITEMS);
    return nResult;
}

void CDrawRHKBidAsk::SetStocks(const StockEntry* pStocks, int nCount, CKqView* pView)
{
    CDrawRTable::SetStocks(pStocks, nCount, pView);
    if (m_pView == NULL || m_pStock == NULL)
        return;
    // Until the next answer arrives, Draw shows each level as 0, prints no prices and splits the
    // ratio bar in the middle.
    memset(m_body, 0, sizeof(m_body));
    m_strBid.Empty();
    m_strAsk.Empty();
    SetCellText(0, 1, "买入价");
    SetCellText(0, 3, "股数(盘数)");
    SetCellText(0, 10, "卖出价");
    SetCellText(0, 12, "股数(盘数)");
}

BYTE* CDrawRHKBidAsk::MakeRequest(CPtrArray* pStocks)
{
    if (pStocks != NULL && m_pStock != NULL)
        pStocks->Add(m_pStock);
    return NULL;
}

CString CDrawRHKBidAsk::QueueCellText(long v, long n)
{
    // Shares keep two decimals, but orders from 1000 up are cut to whole units by integer
    // division: v = 12340 and n = 7 give " 12.34K (007)", while n = 1999 gives "(01K)".
    if (v <= 0 || n <= 0)
        return CString();
    CString strOrders;
    if (n < 1000)
        strOrders.Format("(%03d)", (int)n);
    else if (n > 999999)
        strOrders.Format("(%02d%s)", (int)(n / 1000000), "M");
    else
        strOrders.Format("(%02d%s)", (int)(n / 1000), "K");
    CString strVolume;
    if (v < 1000)
        strVolume.Format(" %d", (int)v);
    else if (v >= 1000000)
        strVolume.Format(" %.2fM", v / 1000000.0);
    else
        strVolume.Format(" %.2fK", v / 1000.0);
    return strVolume + " " + strOrders;
}

void CDrawRHKBidAsk::FillQueue(const BYTE* pBody)
{
    // On any of these conditions the earlier copy and texts stay as they are. Otherwise the copy
    // below reads the full 108 bytes, so the caller must pass a body at least that long.
    if (pBody == NULL || m_pStock == NULL || HKDetailBlock() != 0 || GetPimMain(m_pView) == NULL)
        return;
    memcpy(m_body, pBody, sizeof(m_body));
    const StockKey& key = m_pStock->m_key;
    const long P = m_pStock->m_lRefPrice;
    const long U = GetPriceUnit(&key);
    const int D = GetDisplayDecimals(&key);
    const CString strBid = QuoteText(HKLong(m_body, 24), P, U, D);
    const CString strAsk = QuoteText(HKLong(m_body, 28), P, U, D);
    // The trailing blank keeps the right-aligned price off the edge of its box. The first
    // character must stay the sign position, since DrawPrice picks the colour from it and then
    // drops it.
    m_strBid = strBid + " ";
    m_strAsk = strAsk + " ";
    SetCellText(0, 1, "买入价");
    SetCellText(0, 2, strBid);
    SetCellText(0, 3, "股数(盘数)");
    SetCellText(0, 10, "卖出价");
    SetCellText(0, 11, strAsk);
    SetCellText(0, 12, "股数(盘数)");
    for (int i = 0; i < 5; i++)
    {
        // Shares are longs with the bids at 36 and the asks at 56, but the order counts are words
        // in the opposite order, asks at 76 and bids at 86. For i = 2 the bid uses offsets 44 and
        // 90, the ask 64 and 80.
        SetCellText(0, 4 + i, QueueCellText(HKLong(m_body, 36 + 4 * i), HKWord(m_body, 86 + 2 * i)));
        SetCellText(0, 13 + i, QueueCellText(HKLong(m_body, 56 + 4 * i), HKWord(m_body, 76 + 2 * i)));
    }
}

double CDrawRHKBidAsk::GetRatio() const
{
    // Sums in double, and the cast below makes each addition double too, so that large volumes
    // cannot overflow a long. Bids of 300 in total against asks of 100 give 0.75.
    double dBid = 0, dAll = 0;
    for (int i = 0; i < 5; i++)
    {
        dBid += HKLong(m_body, 36 + 4 * i);
        dAll += (double)HKLong(m_body, 36 + 4 * i) + HKLong(m_body, 56 + 4 * i);
    }
    return dAll != 0 ? dBid / dAll : 0.5;
}

void CDrawRHKBidAsk::OnQuoteData(CommEventRecord* pEvent, CKqView*)
{
    HKQuoteParts quote = {NULL, NULL};
    const BYTE* pStatic = NULL;
    if (ReadHKAnswer(this, pEvent, &quote, &pStatic) != HK_ANSWER_QUOTE)
        return;
    FillQueue(quote.pBody);
    // The levels, prices and bar are painted outside the cell texts, so the whole table is marked
    // for repainting and not just changed cells.
    m_rectRepaint = m_rect;
    Repaint();
}

void CDrawRHKBidAsk::DrawPrice(HDC hDC, RECT rect, LPCSTR lpszSide, COLORREF crSide, const CString& strPrice)
{
    Fill(hDC, rect, *SideColor(SIDE_COLOR_BACK));
    HFONT hQueue = FontOf(FONT_QUEUE);
    HGDIOBJ hOld = hQueue != NULL ? ::SelectObject(hDC, hQueue) : NULL;
    ::SetTextColor(hDC, crSide);
    ::DrawTextA(hDC, lpszSide, -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    // The queue font is for the side word only; the price below is printed in the font the caller
    // had selected.
    if (hOld != NULL)
        ::SelectObject(hDC, hOld);
    // Empty after SetStocks and before the first answer: the side word then stands alone.
    if (strPrice.IsEmpty())
        return;
    // The first character only selects the colour and is not printed: "+12.34 " appears as "12.34
    // " in the rise colour.
    const char c = strPrice[0];
    ::SetTextColor(hDC, *SideColor(c == '+' ? SIDE_COLOR_RISE : c == '-' ? SIDE_COLOR_FALL : SIDE_COLOR_FLAT));
    ::DrawTextA(hDC, strPrice.Mid(1), -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
}

void CDrawRHKBidAsk::Draw(CDC* pDC, int, int)
{
    if (pDC == NULL || !IsVisible())
        return;
    HDC hDC = pDC->m_hDC;
    HFONT hFont = TableFont();
    HGDIOBJ hOldFont = hFont != NULL ? ::SelectObject(hDC, hFont) : NULL;
    // The DC belongs to the caller, so its font, text colour and background mode are saved here
    // and put back at the end.
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF crOld = ::GetTextColor(hDC);
    DrawTable(pDC);
    RECT clip;
    // An empty clip box would fail the intersection test below and suppress the painting, so the
    // whole table stands in for it.
    if (::GetClipBox(hDC, &clip) == NULLREGION)
        clip = m_rect;
    RECT item2, item3, common;
    // Everything painted by hand hangs on the price row: when that row has no rectangle, lies
    // outside the clip or is cut off at the bottom, only the base table appears.
    if (GetCellRect(0, 2, &item2) && GetCellRect(0, 3, &item3) && ::IntersectRect(&common, &item2, &clip) &&
        item2.bottom <= clip.bottom)
    {
        // The line between the sides.
        HPEN hPen = ::CreatePen(PS_SOLID, 1, *SideColor(SIDE_COLOR_HLINE));
        HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
        ::MoveToEx(hDC, item2.right, item2.top - 1, NULL);
        ::LineTo(hDC, item2.right, clip.bottom);
        ::SelectObject(hDC, hOldPen);
        ::DeleteObject(hPen);
        // The band behind the titles, and the code and name above it.
        RECT band = {m_rect.left, item2.top - 1, m_rect.right + 1, item3.bottom - 5};
        // FillRect leaves out the right and bottom edges, hence the extra pixel in the band's
        // right side.
        Fill(hDC, band, BAND_COLOR);
        if (m_pStock != NULL)
        {
            RECT strip = {m_rect.left, m_rect.top, m_rect.right, item2.top - 1};
            RECT left = strip, right = strip;
            // The strip is halved, with the code centred in the left part and the name in the
            // right.
            left.right = right.left = (strip.left + strip.right) / 2;
            HFONT hCode = FontOf(FONT_CODE);
            HGDIOBJ hOld = hCode != NULL ? ::SelectObject(hDC, hCode) : NULL;
            ::SetTextColor(hDC, *SideColor(SIDE_COLOR_NAME));
            ::DrawTextA(hDC, GetCodeOrEmpty(&m_pStock->m_key), -1, &left,
                        DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
            HFONT hName = FontOf(FONT_NAME);
            if (hName != NULL)
                ::SelectObject(hDC, hName);
            ::DrawTextA(hDC, m_pStock->GetName(), -1, &right, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
            if (hOld != NULL)
                ::SelectObject(hDC, hOld);
        }
        RECT buy = {item2.left + 2, item2.top + 1, item2.right, item3.bottom - 7};
        DrawPrice(hDC, buy, "买", *SideColor(COLOR_BUY_TITLE), m_strBid);
        RECT sell = {item2.right + 2, item2.top + 1, m_rect.right - 2, item3.bottom - 7};
        DrawPrice(hDC, sell, "卖", *SideColor(COLOR_SELL_TITLE), m_strAsk);
        // The levels: a header pair, then shares and orders of each level.
        ::SetTextColor(hDC, *SideColor(SIDE_COLOR_FIXED));
        for (int side = 0; side < 2; side++)
        {
            for (int i = 0; i < 6; i++)
            {
                RECT cell;
                // An ask row is the bid row plus 11, the number of rows in one group, so the sides
                // start at 4 and 15. A row without a rectangle is skipped and the others are still
                // drawn.
                if (!GetCellRect(0, (side == 0 ? 4 : 15) + i, &cell))
                    continue;
                // Keeps the ask texts to the right of the dividing line.
                if (side == 1)
                    cell.left = std::max(cell.left, item2.right + 1);
                CString strVolume = " 股 数", strOrders = "盘 数 ";
                if (i > 0)
                {
                    // Row 0 is the header pair, so level data starts at i - 1: on the ask side i =
                    // 3 reads shares at 64 and orders at 80.
                    const long v = HKLong(m_body, (side == 0 ? 36 : 56) + 4 * (i - 1));
                    const long n = HKWord(m_body, (side == 0 ? 86 : 76) + 2 * (i - 1));
                    strVolume = AmountText(v, false);
                    strOrders = AmountText(n, true);
                }
                ::DrawTextA(hDC, strVolume, -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
                ::DrawTextA(hDC, strOrders, -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
            }
        }
        // The ratio bar.
        RECT row;
        if (GetCellRect(0, 10, &row))
        {
            // Cell 10 supplies only the bar's height; its width comes from the whole table. With a
            // width of 200 and a ratio of 0.75 the split lies 150 pixels from the left edge.
            const int nSplit = m_rect.left + (int)(m_rect.Width() * GetRatio());
            RECT buyBar = {m_rect.left, row.top, nSplit, row.bottom};
            RECT sellBar = {nSplit, row.top, m_rect.right + 6, row.bottom};
            Fill(hDC, buyBar, *SideColor(COLOR_BUY_TITLE));
            Fill(hDC, sellBar, *SideColor(COLOR_SELL_TITLE));
        }
    }
    ::SetTextColor(hDC, crOld);
    ::SetBkMode(hDC, nOldMode);
    if (hOldFont != NULL)
        ::SelectObject(hDC, hOldFont);
}
