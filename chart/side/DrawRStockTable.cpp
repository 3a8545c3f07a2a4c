/*
 * Builds a two-half quote table and fills it from binary quote answers. BuildFields must run
 * first, because the texts are written by label and FindRow looks the labels up in the row
 * definitions made there. OnQuoteData checks an answer's length, security and day, finds the quote
 * body at the offset of its packet type and hands it to FillQuoteValues, which writes the rows and
 * leaves the repaint to its caller. The no-mouse style also marks history mode, in which live
 * packets are dropped and day answers are taken.
 */
#include "chart/side/DrawRStockTable.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "base/StockEntry.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/side/SideHistory.h"
#include "chart/side/SideTexts.h"
#include "datastore/FinanceMap.h"
#include "market/MarketTables.h"
#include "market/TradingTime.h"
#include "chart/viewhost/KqView.h"
#include "market/PacketHead.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include <vector>

namespace {
// Both arrays run in screen order: index 4 is the best ask, index 0 of the next one the best bid.
const char* const s_apszAsk[] = {"卖⑤", "卖④", "卖③", "卖②", "卖①"};
const char* const s_apszBid[] = {"买①", "买②", "买③", "买④", "买⑤"};

// Copies the four bytes instead of casting, so the offset needs no alignment; the caller has
// checked the length.
long ReadLong(const BYTE* p, int nOffset)
{
    long l;
    memcpy(&l, p + nOffset, 4);
    return l;
}

// Internal names of the unlabelled volume rows (the label is empty on screen).
CString VolumeRowName(bool bAsk, int n)
{
    // The result has exactly five characters for levels 1 to 5, the length by which FindRow
    // recognises these names.
    CString str;
    str.Format("%s%d", bAsk ? "#ask" : "#bid", n);
    return str;
}
} // namespace

CDrawRStockTable::CDrawRStockTable(int nKind) : m_nKind(nKind)
{
    RemoveStyle(0x300);
    // The order counts: 0x9C00 contains the 0xC00 bits that the next test may take away again.
    AddStyle(0x9C00);
    if (GetDisplaySettings()->TestPageStyle(1) == 0)
        RemoveStyle(0xC00);
    if (GetDisplaySettings()->TestPageStyle(4) != 0)
        AddStyle(KQSTYLE_INACTIVE);
    SetName("[个股-右小图基本信息]");
}

// Makes the left half and then the right half, since the table numbers its rows group by group.
// Both halves must have the same length, for FindRow and the two-group layout split the rows in
// the middle: a share and a fund have 18 rows a side, a bond 17.
int CDrawRStockTable::BuildFields(CKqView* pView)
{
    const bool bSwitchLines = GetDisplaySettings()->TestPageStyle(4) == 0;
    COLORREF* pVolume = SideColor(SIDE_COLOR_FIXED);
    std::vector<RTableCell> left, right;
    auto row = [](const CString& lpszLabel, WORD wFlags, COLORREF* pValue, bool bLine) {
        RTableCell cell = MakeRTableCell(lpszLabel, wFlags, pValue);
        if (bLine)
        {
            // A ruled row gets its own pen and colours; the other rows keep what MakeRTableCell
            // gave them.
            cell.lPenStyle = 6;
            cell.pHorzColor = SideColor(SIDE_COLOR_HLINE);
            cell.pVertColor = SideColor(SIDE_COLOR_VLINE);
        }
        return cell;
    };
    left.push_back(row("委比", 0x8A00, NULL, true));
    for (int i = 0; i < 5; i++)
        left.push_back(row(s_apszAsk[i], 0x0A00, NULL, i == 4 && bSwitchLines));
    for (int i = 0; i < 5; i++)
        left.push_back(row(s_apszBid[i], 0x0A00, NULL, i == 4));
    left.push_back(row("成交", 0x0A00, NULL, false));
    left.push_back(row("涨跌", 0x2A00, NULL, false));
    left.push_back(row("幅度", 0x8A00, NULL, false));
    left.push_back(row("总手", 0x0A00, pVolume, false));
    if (m_nKind == STOCK_TABLE_BOND)
    {
        left.push_back(row("换手", 0x0A00, pVolume, bSwitchLines));
        left.push_back(row("利息", 0x0A00, SideColor(SIDE_COLOR_FIXED), false));
    }
    else if (m_nKind == STOCK_TABLE_FUND)
    {
        left.push_back(row("净值", 0x0A00, pVolume, bSwitchLines));
        left.push_back(row("外盘", 0x0A00, SideColor(SIDE_COLOR_RISE), bSwitchLines));
        left.push_back(row("累计净值", 0x0A00, pVolume, false));
    }
    else
    {
        left.push_back(row("换手", 0x0A00, pVolume, false));
        left.push_back(row("现手", 0x0A00, pVolume, bSwitchLines));
        left.push_back(row("外盘", 0x0A00, SideColor(SIDE_COLOR_RISE), bSwitchLines));
    }
    // Labels of the right half start with a space. It is part of the name, so SetRowText has to
    // pass it too.
    right.push_back(row(" 委差", 0x0A00, NULL, true));
    for (int i = 0; i < 5; i++)
        right.push_back(row(VolumeRowName(true, 5 - i), 0x0A00, pVolume, i == 4 && bSwitchLines));
    for (int i = 0; i < 5; i++)
        right.push_back(row(VolumeRowName(false, i + 1), 0x0A00, pVolume, i == 4));
    right.push_back(row(" 均价", 0x0A00, NULL, false));
    right.push_back(row(" 开盘", 0x0A00, NULL, false));
    right.push_back(row(" 最高", 0x0A00, NULL, false));
    right.push_back(row(" 最低", 0x0A00, NULL, false));
    right.push_back(row(" 量比", 0x0A00, pVolume, m_nKind != STOCK_TABLE_SHARE && bSwitchLines));
    if (m_nKind == STOCK_TABLE_SHARE)
        right.push_back(row(" 总额", 0x0A00, pVolume, bSwitchLines));
    if (m_nKind == STOCK_TABLE_BOND)
        right.push_back(row(" 全价", 0x0A00, SideColor(SIDE_COLOR_FIXED), false));
    else
        right.push_back(row(" 内盘", 0x0A00, SideColor(SIDE_COLOR_FALL), bSwitchLines));
    // This blank row brings the fund's right half from 17 to the 18 rows of its left half.
    if (m_nKind == STOCK_TABLE_FUND)
        right.push_back(row(" ", 0x0A00, pVolume, false));
    std::vector<RTableCell> rows(left);
    rows.insert(rows.end(), right.begin(), right.end());
    // The volume rows show no label of their own.
    for (size_t i = 0; i < rows.size(); i++)
        if (rows[i].szText[0] == '#')
            memset(rows[i].szText, 0, sizeof(rows[i].szText));
    // The sample text gives the value column its starting width, which InitTable measures in the
    // table font.
    RTableCell column = MakeRTableCell("12345", 0x0300);
    column.wAlign = 1;
    const int nRows = (int)rows.size();
    const int nResult =
        InitTable(0, 1, nRows / 2, 2, GetDisplaySettings()->FindFontItem(2003), 6, 1, 1, SideColor(SIDE_COLOR_HLINE),
                  SideColor(SIDE_COLOR_VLINE), &column, 1, rows.data(), nRows, pView);
    SetRowCount(nRows);
    return nResult;
}

// Ordinary labels are compared as whole strings and the first match wins. The volume rows have had
// their labels wiped, so they are computed from the middle of the table.
int CDrawRStockTable::FindRow(LPCSTR lpszLabel) const
{
    // The volume rows are found by their place: "#ask5".."#ask1", "#bid1".."#bid5".
    const int nHalf = (int)m_rowDefs.GetSize() / 2;
    if (lpszLabel[0] == '#' && strlen(lpszLabel) == 5)
    {
        const int n = lpszLabel[4] - '0';
        if (n < 1 || n > 5)
            return -1;
        // With 18 rows a side, "#ask5" is row 19, "#ask1" row 23, "#bid1" row 24 and "#bid5" row
        // 28; row 18 is the one above them.
        return lpszLabel[1] == 'a' ? nHalf + 1 + (5 - n) : nHalf + 5 + n;
    }
    for (INT_PTR i = 0; i < m_rowDefs.GetSize(); i++)
        if (strcmp(static_cast<const RTableCell*>(m_rowDefs[i])->szText, lpszLabel) == 0)
            return (int)i;
    return -1;
}

// A label that this kind of table lacks is skipped silently, which lets FillQuoteValues write the
// rows of the three kinds without asking for the kind.
void CDrawRStockTable::SetRowText(LPCSTR lpszLabel, const CString& strText)
{
    const int nRow = FindRow(lpszLabel);
    if (nRow >= 0)
        SetCellText(0, nRow, strText);
}

CString CDrawRStockTable::TurnoverText(const StockKey& key, DWORD dwVolume, long lVolumeUnit)
{
    const FinanceRecord* pFinance = FindFinanceData(&key);
    const double T = pFinance != NULL ? pFinance->GetTradableShares(&key) : 0.0;
    if (pFinance == NULL || IsMissingFinanceValue(T) || T == 0.0)
        return GetNoValueText();
    // The scaling makes the quotient count hundredths of a percent. With T 1000000 and unit 100,
    // T2 is 10000, and a volume of 5000000 gives 500, that is 5.00 percent. A T up to 10000 is
    // taken as already counted in ten thousands.
    const double T2 = T > 10000.0 ? T * lVolumeUnit * 0.0001 : T * lVolumeUnit;
    const double dTurnover = (double)dwVolume / T2;
    // Less than 0.005 percent would round to 0.00 at two decimals.
    if (dTurnover / 100.0 < 0.005)
        return GetNoValueText();
    return QuoteTextDouble(dTurnover, 0, 100, 2, QUOTE_NO_PLUS | QUOTE_NO_MINUS | QUOTE_PERCENT);
}

CString CDrawRStockTable::VolumeRatioText(const StockKey& key, DWORD dwVolume, int nMinutes, long lAverage)
{
    const int M = GetTrendPointCount(key.wMarketType);
    if (lAverage == 0 || M <= 0)
        return GetNoValueText();
    // Counts hundredths: 240 points, minute 119, average 1000 and volume 75000 give 75000 * 240 /
    // (120 * 1000) = 150, shown as 1.50. The added one keeps minute 0 from dividing by zero.
    const double r = (double)dwVolume * M / ((double)(nMinutes + 1) * lAverage);
    const long lRatio = (long)(r < 0 ? r - 0.5 : r + 0.5);
    return QuoteText(lRatio, 0, 100, 2);
}

// The body holds open, high, low and newest price at 0 to 12, volume at 16, amount as a float at
// 20, five bid price and volume pairs from 24, five ask pairs from 64, the unit field at 104 and a
// kind-dependent value at 108. Without pExtra the current, outer and inner volume rows keep their
// former texts.
void CDrawRStockTable::FillQuoteValues(const BYTE* pBody, const BYTE* pExtra, long lPrevClose)
{
    if (pBody == NULL || m_pStock == NULL)
        return;
    const StockKey& key = m_pStock->m_key;
    const long P = lPrevClose >= 1 ? lPrevClose : m_pStock->m_lRefPrice;
    const long U = GetPriceUnit(&key);
    const int D = GetDisplayDecimals(&key);
    short nUnitField;
    memcpy(&nUnitField, pBody + 104, 2);
    long H = GetVolumeUnit(&key, nUnitField);
    // H divides the volumes below, so it must not be zero.
    if (H < 1)
        H = 100;
    // The order book has its own divisor; the day's volumes go on using H.
    long H2 = H;
    if ((key.wMarketType & 0xFFF0) == 0x1100 && MarketKindOf(key.wMarketType) == 0xA)
        H2 = 100;
    long B = 0, A = 0;
    for (int i = 0; i < 5; i++)
    {
        B += ReadLong(pBody, 28 + 8 * i);
        A += ReadLong(pBody, 68 + 8 * i);
    }
    // Bids of 300 against asks of 100 give 200 * 10000 / 400 = 5000, shown as 50.00 percent. An
    // empty book would divide by zero, and a balanced one shows the no-value text as well.
    if (B + A != 0 && B != A)
    {
        const double w = (double)(B - A) * 10000.0 / (double)(B + A);
        const long lw = (long)(w < 0 ? w - 0.5 : w + 0.5);
        SetRowText("委比", QuoteText(lw, 0, 100, 2, QUOTE_PERCENT));
    }
    else
        SetRowText("委比", GetNoValueText());
    for (int i = 0; i < 5; i++)
    {
        // The asks are stored best first but shown worst first, hence the reversed index 4 - i.
        SetRowText(s_apszAsk[i], QuoteText(ReadLong(pBody, 64 + 8 * (4 - i)), P, U, D));
        SetRowText(s_apszBid[i], QuoteText(ReadLong(pBody, 24 + 8 * i), P, U, D));
        SetRowText(VolumeRowName(true, 5 - i), QuoteText(ReadLong(pBody, 68 + 8 * (4 - i)) / H2, 0, 1, 0, 3));
        SetRowText(VolumeRowName(false, i + 1), QuoteText(ReadLong(pBody, 28 + 8 * i) / H2, 0, 1, 0, 3));
    }
    const long lNewest = ReadLong(pBody, 12);
    SetRowText("成交", QuoteText(lNewest, P, U, D));
    // Without a trade or a reference price there is no change to show, and P is the divisor of the
    // percentage.
    if (lNewest < 1 || P < 1)
    {
        SetRowText("涨跌", GetNoValueText());
        SetRowText("幅度", GetNoValueText());
    }
    else
    {
        SetRowText("涨跌", QuoteText(lNewest - P, 0, U, D));
        SetRowText("幅度", QuoteTextDouble((double)(lNewest - P) * 100.0 / P, 0, 1, 2, QUOTE_PERCENT));
    }
    DWORD dwVolume;
    memcpy(&dwVolume, pBody + 16, 4);
    SetRowText("总手", HandsText((long)(dwVolume / (DWORD)H)));
    SetRowText("换手", TurnoverText(key, dwVolume, H));
    if (pExtra != NULL)
    {
        SetRowText("现手", QuoteText(ReadLong(pExtra, 4) / H, 0, 1, 0, 3));
        SetRowText("外盘", HandsText(ReadLong(pExtra, 8) / H));
        SetRowText(" 内盘", HandsText(ReadLong(pExtra, 12) / H));
        SetRowText("累计净值", QuoteText(ReadLong(pExtra, 16), 0, 10000, 2, 3));
    }
    // One field serves two rows: as 净值 it counts ten-thousandths, as 利息 hundredths.
    const long lTail = ReadLong(pBody, 108);
    SetRowText("净值", QuoteText(lTail, 0, 10000, 2));
    SetRowText("利息", QuoteText(lTail, 0, 100, 2, 3));
    if (m_nKind == STOCK_TABLE_BOND && lNewest != 0)
        SetRowText(" 全价", QuoteText(lNewest + lTail * 10, 0, U, D));
    SetRowText(" 委差", QuoteText((B - A) / H2, 0, 1, 0));
    float fAmount;
    memcpy(&fAmount, pBody + 20, 4);
    if (dwVolume != 0)
    {
        // Amount over volume, brought to price units: 1000000 over 100000 shares with U 1000 and H
        // 100 gives 10000, that is 10.000.
        double dAverage = (double)fAmount * U / ((double)dwVolume * 100.0 / H);
        long lAverage = (long)dAverage;
        if (MarketClassOf(key.wMarketType) == MARKET_CLASS_SHSZ && MarketKindOf(key.wMarketType) == 3)
            lAverage *= 10;
        SetRowText(" 均价", QuoteText(lAverage, P, U, D));
    }
    else
        SetRowText(" 均价", GetNoValueText());
    SetRowText(" 开盘", QuoteText(ReadLong(pBody, 0), P, U, D));
    SetRowText(" 最高", QuoteText(ReadLong(pBody, 4), P, U, D));
    SetRowText(" 最低", QuoteText(ReadLong(pBody, 8), P, U, D));
    WORD wMinutes = 0;
    if (pExtra != NULL)
        memcpy(&wMinutes, pExtra, 2);
    SetRowText(" 量比", VolumeRatioText(key, dwVolume, wMinutes, m_pStock->m_lAvgVolume5));
    // 250000000 is shown as 2.50 with 亿, 250000 as 25 with 万; exactly 10000 still appears in full.
    if (fAmount > 100000000.0f)
        SetRowText(" 总额", QuoteTextDouble(fAmount / 100000000.0, 0, 1, 2, 3) + "亿");
    else if (fAmount > 10000.0f)
        SetRowText(" 总额", QuoteTextDouble(fAmount / 10000.0, 0, 1, 0, 3) + "万");
    else
        SetRowText(" 总额", QuoteTextDouble(fAmount, 0, 1, 0, 3));
}

// In the live cases the extra block is the 24 bytes just before the body, whatever the packet
// type. An answer that fails a check returns before the first row is written, so the old figures
// stay as they were.
void CDrawRStockTable::OnQuoteData(CommEventRecord* pEvent, CKqView*)
{
    if (pEvent == NULL || pEvent->lEvent != COMM_EVENT_DATA || pEvent->lValue != COMM_DATA_COMPLETE ||
        pEvent->pPacket == NULL || pEvent->lReceived < (long)sizeof(PacketHead) || m_pStock == NULL)
        return;
    const BYTE* pPacket = pEvent->pPacket;
    const int nLength = (int)pEvent->lReceived;
    if (!IsAnswerOfLastRequest(pPacket))
        return;
    const bool bHistory = IsStyle(RTABLE_NO_MOUSE) != 0;
    WORD wType;
    memcpy(&wType, pPacket, 2);
    if (wType == 0x0A01)
    {
        if (bHistory)
            return;
        const BYTE* pRecord = NULL;
        // A push can carry several securities, so the record is searched by key, and its body must
        // end inside the packet.
        if (FindQuoteRecordByKey(pPacket, nLength, &pRecord, &m_pStock->m_key) < 0 || pRecord == NULL ||
            pRecord + 32 + QuoteBodySize() > pPacket + nLength)
            return;
        FillQuoteValues(pRecord + 32, pRecord + 8, 0);
    }
    else
    {
        if (!IsMyStockAnswer(pPacket, NULL))
            return;
        switch (wType)
        {
        case 0x0201:
        {
            short nCount = 0;
            memcpy(&nCount, pPacket + 16, 2);
            if (bHistory || nCount < 1 || nLength < 52 + QuoteBodySize())
                return;
            FillQuoteValues(pPacket + 52, pPacket + 28, 0);
            break;
        }
        case 0x0301:
            if (bHistory || nLength < 44 + QuoteBodySize())
                return;
            FillQuoteValues(pPacket + 44, pPacket + 20, 0);
            break;
        case 0x0305:
            if (bHistory || nLength < 40 + QuoteBodySize())
                return;
            FillQuoteValues(pPacket + 40, pPacket + 16, 0);
            break;
        case 0x0304:
        case 0x0309:
        {
            // The day answer has the body at 24 to 135 and a two-byte minute count at 136, hence
            // 138 bytes.
            if (nLength < 138)
                return;
            const long lDay = ReadLong(pPacket, 16);
            const MarketTable* pTable = GetMarketTableOfType(m_pStock->m_key.wMarketType);
            // A live table takes a day answer when its date is the market's current one; without a
            // market table it cannot tell and drops it.
            if (!bHistory && (pTable == NULL || pTable->m_lDate != lDay))
                return;
            if (IsOtherDayOfTrendPage(m_pView, lDay))
                return;
            const long lPrevClose = ReadLong(pPacket, 20);
            HistoryReferencePrice() = lPrevClose;
            // Day answers have no extra block. A zeroed one carries the minute count for 量比, so
            // the current, outer and inner volumes are filled from zeros.
            BYTE extra[24];
            memset(extra, 0, sizeof(extra));
            memcpy(extra, pPacket + 136, 2);
            FillQuoteValues(pPacket + 24, extra, lPrevClose);
            break;
        }
        default:
            return;
        }
    }
    // SetCellText left the rectangle of the last written cell here; the whole table has changed.
    m_rectRepaint = m_rect;
    Repaint();
}
