/*
 * Shows a futures or overseas quote together with its order book, in one of four row layouts
 * chosen by market type. BuildFields creates the rows and records a name for each, and the fill
 * methods write by name, so a figure whose row the current layout lacks is simply dropped.
 * OnQuoteData sorts the packets: real-time ones go to FillQuoteValues, which writes the prices and
 * level 1, and book ones go through TakeBook to FillBookValues, which writes the deeper levels.
 * BuildFields has to run before any packet can show, and again when the market type changes the
 * layout.
 */
#include "chart/side/DrawRFuturesQuoteTable.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "base/RealTimeRecord.h"
#include "base/StockEntry.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/side/SideTexts.h"
#include "market/PacketHead.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"

namespace {
const char* const s_apszAsk[] = {"卖①", "卖②", "卖③", "卖④", "卖⑤"};
const char* const s_apszBid[] = {"买①", "买②", "买③", "买④", "买⑤"};

// Copies the bytes because packet fields may be unaligned. It checks no bounds, so the callers
// test the packet length first.
long ReadLong(const BYTE* p, int nOffset)
{
    long l;
    memcpy(&l, p + nOffset, 4);
    return l;
}

// Makes the hidden name of a volume row, such as "#a3" for the third ask. The leading '#' tells
// BuildFields to leave the label blank.
CString VolumeName(bool bAsk, int nLevel)
{
    CString str;
    str.Format("#%c%d", bAsk ? 'a' : 'b', nLevel);
    return str;
}

// A row while the layout is being put together: the name serves as label and lookup key, and bLine
// asks for a ruled line on its cell.
struct RowLayout
{
    CString strName;
    WORD wFlags;
    COLORREF* pValue;
    bool bLine;
};
} // namespace

int FuturesLayoutOf(WORD wType)
{
    if (wType == 0x5900)
        return FUTURES_LAYOUT_OVERSEAS;
    // The mask ignores the third hex digit: 0x4521 becomes 0x4501 and is a five-level type.
    if ((wType & 0xFF0F) == 0x4501)
        return FUTURES_LAYOUT_FIVE;
    if ((wType & 0xFF0F) == 0x4401)
        return FUTURES_LAYOUT_THREE;
    return FUTURES_LAYOUT_OTHER;
}

// The overseas layout has rows for five levels too, but it is not among the types that ask for a
// book.
bool HasFuturesOrderBook(WORD wType)
{
    const int nLayout = FuturesLayoutOf(wType);
    return nLayout == FUTURES_LAYOUT_FIVE || nLayout == FUTURES_LAYOUT_THREE;
}

// The layout stays -1, which is none of the four, until BuildFields runs. Until then m_names is
// empty and the fill methods find no row to write.
CDrawRFuturesQuoteTable::CDrawRFuturesQuoteTable() : m_nLayout(-1)
{
    if (GetDisplaySettings()->TestPageStyle(1) != 0)
    {
        RemoveStyle(0x300);
        AddStyle(0x9C00);
    }
    else
    {
        RemoveStyle(0xB00);
        AddStyle(0x9000);
    }
    SetName("[期货-右小图基本信息]");
}

// Builds a left and a right column of equal length and joins them, left first. A five-level type
// gets 6 + 2 * 5 = 16 rows on each side, 32 in all. A null stock gives the layout without a book.
int CDrawRFuturesQuoteTable::BuildFields(CKqView* pView, const StockEntry* pStock)
{
    m_nLayout = FuturesLayoutOf(pStock != NULL ? pStock->m_key.wMarketType : 0);
    const int nLevels = m_nLayout == FUTURES_LAYOUT_THREE ? 3 : m_nLayout == FUTURES_LAYOUT_OTHER ? 0 : 5;
    COLORREF* pVolume = SideColor(22);    // "现手"
    std::vector<RowLayout> left, right;
    auto Add = [](std::vector<RowLayout>& rows, LPCSTR lpsz, WORD wFlags = 0x0A00, COLORREF* pValue = NULL,
                  bool bLine = false) { rows.push_back(RowLayout{lpsz, wFlags, pValue, bLine}); };
    // The book: asks from the highest level down, then the bids; the
    // volume rows beside them in the same order.
    std::vector<RowLayout> book, volumes;
    // Three levels give asks 3, 2, 1 and then bids 1, 2, 3, so the best prices meet in the middle.
    // The line goes on ask 1, between the two halves.
    for (int n = nLevels; n >= 1; n--)
    {
        Add(book, s_apszAsk[n - 1], 0x0A00, NULL, n == 1);
        Add(volumes, VolumeName(true, n), 0x0A00, pVolume, n == 1);
    }
    for (int n = 1; n <= nLevels; n++)
    {
        Add(book, s_apszBid[n - 1]);
        Add(volumes, VolumeName(false, n), 0x0A00, pVolume);
    }
    if (m_nLayout == FUTURES_LAYOUT_OVERSEAS)
    {
        left = book;
        Add(left, "涨跌", 0x2A00);
        Add(left, "最新");
        Add(left, "最低");
        Add(left, "最高");
        Add(left, "总手", 0x0A00, SideColor(21));
        Add(left, "现手", 0x0A00, pVolume);
        Add(left, "涨停", 0x0A00, SideColor(SIDE_COLOR_RISE));
        Add(left, "外盘", 0x0A00, SideColor(SIDE_COLOR_RISE));
        right = volumes;
        Add(right, " 涨幅");
        Add(right, " 开盘");
        Add(right, " 昨结");
        Add(right, " 均价");
        Add(right, " 委比");
        Add(right, " 委差");
        Add(right, " 跌停", 0x0A00, SideColor(SIDE_COLOR_FALL));
        Add(right, " 内盘", 0x0A00, SideColor(SIDE_COLOR_FALL));
    }
    else
    {
        // The leading blank in the right-hand labels is part of their names: the fill methods must
        // use the same blank, or FindRow finds nothing.
        Add(left, "涨跌", 0x2A00);
        Add(left, "最新");
        Add(left, "最低");
        Add(left, "最高");
        Add(left, "卖价");
        Add(left, "买价");
        left.insert(left.end(), book.begin(), book.end());
        Add(right, " 涨幅");
        Add(right, " 开盘");
        Add(right, " 昨结");
        Add(right, " 均价");
        Add(right, " 卖量", 0x0A00, pVolume);
        Add(right, " 买量");
        right.insert(right.end(), volumes.begin(), volumes.end());
    }
    std::vector<RowLayout> all(left);
    all.insert(all.end(), right.begin(), right.end());
    std::vector<RTableCell> rows;
    // Entry i of m_names must belong to table row i. Clearing it first keeps a rebuild from
    // leaving the names of the old layout in front of the new ones.
    m_names.clear();
    for (const RowLayout& row : all)
    {
        RTableCell cell = MakeRTableCell(row.strName[0] == '#' ? "" : (LPCSTR)row.strName, row.wFlags, row.pValue);
        cell.pTextColor = SideColor(SIDE_COLOR_FIXED);
        if (row.bLine)
        {
            cell.lPenStyle = 6;
            cell.pHorzColor = SideColor(SIDE_COLOR_HLINE);
            cell.pVertColor = SideColor(SIDE_COLOR_VLINE);
        }
        rows.push_back(cell);
        m_names.push_back(row.strName);
    }
    RTableCell column = MakeRTableCell("1234.7890", 0x0300);
    column.wAlign = 1;
    column.pTextColor = SideColor(SIDE_COLOR_FIXED);
    // Half of the rows form one column, so both sides must keep the same number of entries; a
    // label added on one side needs a partner on the other.
    const int nRows = (int)rows.size();
    const int nResult =
        InitTable(0, 1, nRows / 2, 2, GetDisplaySettings()->FindFontItem(2003), 6, 1, 1, SideColor(SIDE_COLOR_HLINE),
                  SideColor(SIDE_COLOR_VLINE), &column, 1, rows.data(), nRows, pView);
    SetRowCount(nRows);
    return nResult;
}

int CDrawRFuturesQuoteTable::FindRow(LPCSTR lpszName) const
{
    for (size_t i = 0; i < m_names.size(); i++)
        if (m_names[i] == lpszName)
            return (int)i;
    return -1;
}

CString CDrawRFuturesQuoteTable::GetRowText(LPCSTR lpszName) const
{
    const int nRow = FindRow(lpszName);
    return nRow >= 0 ? GetCellText(nRow) : CString();
}

// A name without a row is ignored. This lets the fill methods write level 1 even in the 12-row
// layout, which has no book rows.
void CDrawRFuturesQuoteTable::SetRowText(LPCSTR lpszName, const CString& strText)
{
    const int nRow = FindRow(lpszName);
    if (nRow >= 0)
        SetCellText(0, nRow, strText);
}

BYTE* CDrawRFuturesQuoteTable::MakeBookRequest(BYTE cIndex, int* pnLength)
{
    *pnLength = 0;
    if (m_pStock == NULL || !HasFuturesOrderBook(m_pStock->m_key.wMarketType))
        return NULL;
    // The book request has the form of the real-time request; only the type word differs.
    BYTE* pPacket = MakeRealTimeRequest(cIndex, pnLength);
    if (pPacket != NULL)
        reinterpret_cast<PacketHead*>(pPacket)->wType = 0x0209;
    return pPacket;
}

// Needs the full 96 bytes, since the last field read is at offset 92. pExtra may be null; the rows
// for the latest trade, outer and inner volume then keep their old texts.
void CDrawRFuturesQuoteTable::FillQuoteValues(const BYTE* pBody, const BYTE* pExtra)
{
    if (pBody == NULL || m_pStock == NULL)
        return;
    const StockKey& key = m_pStock->m_key;
    const long U = GetPriceUnit(&key);
    const int D = GetDisplayDecimals(&key);
    short nUnitField;
    memcpy(&nUnitField, pBody + 68, 2);
    long H = GetVolumeUnit(&key, nUnitField);
    // Volumes are divided by this unit below, so it must not be zero.
    if (H < 1)
        H = 1;
    const long lSettle = ReadLong(pBody, 40);
    // Prices are shown against the settlement price at offset 40, or against the stock's reference
    // price when there is no settlement.
    const long R = lSettle > 0 ? lSettle : m_pStock->m_lRefPrice;
    const long lNewest = ReadLong(pBody, 12);
    const long lAsk = ReadLong(pBody, 32), lBid = ReadLong(pBody, 24);
    const bool bOverseas = m_nLayout == FUTURES_LAYOUT_OVERSEAS;
    SetRowText("卖①", QuoteText(lAsk, R, U, D));
    SetRowText("买①", QuoteText(lBid, R, U, D));
    // Outside the overseas layout the best ask and bid have rows of their own, so a three- or
    // five-level table shows them twice: here and as level 1 of the book.
    if (!bOverseas)
    {
        SetRowText("卖价", QuoteText(lAsk, R, U, D));
        SetRowText("买价", QuoteText(lBid, R, U, D));
        SetRowText(" 卖量", QuoteText(ReadLong(pBody, 36) / H, 0, 1, 0));
        SetRowText(" 买量", QuoteText(ReadLong(pBody, 28) / H, 0, 1, 0));
    }
    // The change needs the settlement itself and does not use the fallback reference. With a
    // settlement of 4000 and a newest price of 4050 it shows 50 and 1.25 percent.
    const bool bChange = lNewest > 0 && lSettle > 0;
    SetRowText("涨跌", bChange ? QuoteText(lNewest - lSettle, 0, U, D) : GetNoValueText());
    SetRowText(" 涨幅", bChange ? QuoteTextDouble((double)(lNewest - lSettle) * 100.0 / lSettle, 0, 1, 2, QUOTE_PERCENT)
                                : GetNoValueText());
    SetRowText("最新", QuoteText(lNewest, R, U, D));
    SetRowText("最低", QuoteText(ReadLong(pBody, 8), R, U, D));
    SetRowText("最高", QuoteText(ReadLong(pBody, 4), R, U, D));
    SetRowText(" 开盘", QuoteText(ReadLong(pBody, 0), R, U, D));
    SetRowText(" 昨结", QuoteText(lSettle, R, U, D));
    SetRowText(" 均价", QuoteText(ReadLong(pBody, 92), R, U, D));
    SetRowText(VolumeName(true, 1), QuoteText(ReadLong(pBody, 36) / H, 0, 1, 0));
    SetRowText(VolumeName(false, 1), QuoteText(ReadLong(pBody, 28) / H, 0, 1, 0));
    if (!bOverseas)
        return;
    DWORD dwTotal;
    memcpy(&dwTotal, pBody + 16, 4);
    // Dividing unsigned keeps a total above the range of a signed long right: 3000000000 with a
    // unit of 10 gives 300000000.
    SetRowText("总手", QuoteText((long)(dwTotal / (DWORD)H), 0, 1, 0, 3));
    SetRowText("涨停", QuoteText(ReadLong(pBody, 60), R, U, D));
    SetRowText(" 跌停", QuoteText(ReadLong(pBody, 64), R, U, D));
    const long B = ReadLong(pBody, 64) + ReadLong(pBody, 88) + ReadLong(pBody, 28);
    const long A = ReadLong(pBody, 52) + ReadLong(pBody, 76) + ReadLong(pBody, 36);
    // An empty book would divide by zero, and equal sides also show the no-value text instead of
    // 0.
    if (A + B != 0 && A != B)
    {
        // The factor 10000 gives percent with two decimals: B 300 and A 100 make 200 * 10000 / 400
        // = 5000, shown as 50.00. The 64-bit product keeps large volumes from overflowing.
        const long lRatio = (long)((long long)(B - A) * 10000 / (A + B));
        SetRowText(" 委比", QuoteText(lRatio, 0, 100, 2, QUOTE_PERCENT));
    }
    else
        SetRowText(" 委比", GetNoValueText());
    SetRowText(" 委差", QuoteText((B - A) / H, 0, 1, 0));
    if (pExtra != NULL)
    {
        const long lOuter = ReadLong(pExtra, 8);
        SetRowText("现手", QuoteText(ReadLong(pExtra, 4) / H, 0, 1, 0, 3));
        SetRowText("外盘", QuoteText(lOuter / H, 0, 1, 0, 3));
        // Depending on the volume mode, the inner volume is read from the record or is what the
        // outer volume leaves of the total: 1000 less 600 is 400.
        const long lInner = GetTickVolumeMode() ? ReadLong(pExtra, 12) : (long)dwTotal - lOuter;
        SetRowText(" 内盘", QuoteText(lInner / H, 0, 1, 0, 3));
    }
}

// Each level takes 8 bytes, price then volume, with the bids from offset 0 and the asks from 40.
// Level 2 has its bid at 8 and 12 and its ask at 48 and 52; the volume of ask 5 ends at byte 80.
void CDrawRFuturesQuoteTable::FillBookValues(const BYTE* pBook)
{
    if (pBook == NULL || m_pStock == NULL)
        return;
    const int nLevels = m_nLayout == FUTURES_LAYOUT_THREE ? 3 : m_nLayout == FUTURES_LAYOUT_OTHER ? 0 : 5;
    const StockKey& key = m_pStock->m_key;
    const long U = GetPriceUnit(&key);
    const int D = GetDisplayDecimals(&key);
    long H = GetVolumeUnit(&key, 0);
    if (H < 1)
        H = 1;
    const long P = m_pStock->m_lRefPrice;
    // Level 1 comes with the quote; the book gives the levels below it.
    for (int n = 2; n <= nLevels; n++)
    {
        SetRowText(s_apszBid[n - 1], QuoteText(ReadLong(pBook, 8 * (n - 1)), P, U, D));
        SetRowText(VolumeName(false, n), QuoteText(ReadLong(pBook, 8 * (n - 1) + 4) / H, 0, 1, 0, 3));
        SetRowText(s_apszAsk[n - 1], QuoteText(ReadLong(pBook, 40 + 8 * (n - 1)), P, U, D));
        SetRowText(VolumeName(true, n), QuoteText(ReadLong(pBook, 44 + 8 * (n - 1)) / H, 0, 1, 0, 3));
    }
}

// Looks for the entry of the table's own security and stops at the first match; without one the
// rows keep their texts. m_pStock must be set, which OnQuoteData checks before calling.
void CDrawRFuturesQuoteTable::TakeBook(const BYTE* pPacket, int nLength)
{
    if (nLength < 20)
        return;
    const long lCount = ReadLong(pPacket, 16);
    // Entries from offset 20: a count that runs past the bytes ends the walk.
    for (long i = 0; i < lCount; i++)
    {
        // An entry is an 8-byte key and the 80-byte book, so entry 2 starts at 20 + 2 * 88 = 196.
        // The 64-bit offset keeps a huge count from wrapping past the length test.
        const long long nAt = 20 + (long long)i * ORDER_BOOK_ENTRY_SIZE;
        if (nAt + ORDER_BOOK_ENTRY_SIZE > nLength)
            return;
        StockKey key;
        memcpy(&key, pPacket + nAt, sizeof(key));
        if (key == m_pStock->m_key)
        {
            FillBookValues(pPacket + nAt + 8);
            return;
        }
    }
}

// Accepts complete data packets only. Those that write nothing mostly return early, so the repaint
// at the end is reached only after a quote was filled or a book was searched.
void CDrawRFuturesQuoteTable::OnQuoteData(CommEventRecord* pEvent, CKqView*)
{
    if (pEvent == NULL || pEvent->lEvent != COMM_EVENT_DATA || pEvent->lValue != COMM_DATA_COMPLETE ||
        pEvent->pPacket == NULL || pEvent->lReceived < (long)sizeof(PacketHead) || m_pStock == NULL)
        return;
    const BYTE* pPacket = pEvent->pPacket;
    const int nLength = (int)pEvent->lReceived;
    if (!IsAnswerOfLastRequest(pPacket))
        return;
    // The no-mouse style marks a table that shows history. Live quotes and pushed books must not
    // overwrite it, while a 0x0209 answer is still taken.
    const bool bHistory = IsStyle(RTABLE_NO_MOUSE) != 0;
    WORD wType;
    memcpy(&wType, pPacket, 2);
    switch (wType)
    {
    case 0x0A0A:
    case 0x0209:
        if (wType == 0x0A0A && bHistory)
            return;
        TakeBook(pPacket, nLength);
        break;
    case 0x0A01:
    {
        if (bHistory)
            return;
        const BYTE* pRecord = NULL;
        // The record must have the futures body size and end inside the packet, because
        // FillQuoteValues reads fixed offsets without any length.
        if (FindQuoteRecordByKey(pPacket, nLength, &pRecord, &m_pStock->m_key) < 0 || pRecord == NULL ||
            GetRealTimeBodySize(m_pStock->m_key.wMarketType) != FUTURES_BODY_SIZE ||
            pRecord + 32 + FUTURES_BODY_SIZE > pPacket + nLength)
            return;
        FillQuoteValues(pRecord + 32, pRecord + 8);
        break;
    }
    case 0x0201:
    case 0x0301:
    {
        // 0x0305 and the history answers 0x0304/0x0309 do not write this
        // table: their rows follow no layout of it.
        if (bHistory || !IsMyStockAnswer(pPacket, NULL))
            return;
        if (wType == 0x0201)
        {
            short nCount = 0;
            memcpy(&nCount, pPacket + 16, 2);
            StockKey first;
            // The first record starts at offset 20 and has a 32-byte header, so its body is at 52
            // and the extra fields, 8 bytes into the record, are at 28.
            if (nCount < 1 || nLength < 52 + FUTURES_BODY_SIZE)
                return;
            memcpy(&first, pPacket + 20, sizeof(first));
            if (GetRealTimeBodySize(first.wMarketType) != FUTURES_BODY_SIZE)
                return;
            FillQuoteValues(pPacket + 52, pPacket + 28);
        }
        else
        {
            // This answer has no count to test. Its body is at 44 and its extra fields at 20, the
            // same 24 bytes apart as in a record.
            if (nLength < 44 + FUTURES_BODY_SIZE)
                return;
            FillQuoteValues(pPacket + 44, pPacket + 20);
        }
        break;
    }
    default:
        return;
    }
    m_rectRepaint = m_rect;
    Repaint();
}
