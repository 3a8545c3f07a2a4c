/*
 * Builds the 22-row figure table of an index and fills it from the packets the view passes on.
 * BuildFields sets labels, colours and group lines once; OnQuoteData then checks each packet,
 * finds the 80-byte body inside it and hands that to FillValues, which writes the cell texts by
 * row number. The row order in BuildFields and the numbers in FillValues must therefore change
 * together. A table with the RTABLE_NO_MOUSE style shows a recalled day and takes the history
 * packets alone; other tables take the live ones.
 */
#include "chart/side/DrawRIndexTable.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "base/StockEntry.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/side/SideHistory.h"
#include "chart/side/SideTexts.h"
#include "chart/viewhost/KqView.h"
#include "market/PacketHead.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"

namespace {
// FillValues refuses anything shorter. Its furthest read, the short at offset 58, ends at byte 60,
// so the limit covers every field.
enum
{
    INDEX_BODY_SIZE = 80
};

// Copies the bytes because a field may lie at an address not aligned for a long.
long ReadLong(const BYTE* p, int nOffset)
{
    long l;
    memcpy(&l, p + nOffset, 4);
    return l;
}

short ReadShort(const BYTE* p, int nOffset)
{
    short n;
    memcpy(&n, p + nOffset, 2);
    return n;
}
} // namespace

CDrawRIndexTable::CDrawRIndexTable()
{
    RemoveStyle(0x300);
    AddStyle(0x9C00);
    m_alStateValues[1] = 1;
    SetName("[大盘-右小图基本信息]");
}

// The rows form two halves of eleven, so row i and row i + 11 are partners. The last five have no
// label of their own: they hold the figures for labels 6 to 10.
int CDrawRIndexTable::BuildFields(CKqView* pView)
{
    struct Row
    {
        const char* pszLabel;
        WORD wFlags;
        int nColor;    // colour member, 0: by sign
        bool bLine;
    };
    static const Row s_aRows[] = {
        {"成交", 0x0A00, 0, false},
        {"涨跌", 0x2A00, 0, false},
        // A change that rounds to nought keeps its minus, as the stock
        // table's 幅度 does: "0.01%" in the fall colour reads as a rise.
        {"涨幅", 0x8A00, 0, false},
        {"总手", 0x0A00, 0, false},
        {"金额", 0x0A00, 0, true},
        {"委比", 0x0A00, 0, true},
        {"委买手数", 0x0A00, SIDE_COLOR_RISE, false},
        {"委卖手数", 0x0A00, SIDE_COLOR_FALL, true},
        {"上涨家数", 0x0A00, SIDE_COLOR_RISE, false},
        {"平盘家数", 0x0A00, SIDE_COLOR_FLAT, false},
        {"下跌家数", 0x0A00, SIDE_COLOR_FALL, true},
        {" 昨收", 0x0A00, 0, false},
        {" 开盘", 0x0A00, 0, false},
        {" 最高", 0x0A00, 0, false},
        {" 最低", 0x0A00, 0, false},
        {" 振幅", 0x0A00, SIDE_COLOR_RISE, true},
        {" 委差", 0x0A00, 0, true},
        {"", 0x0A00, SIDE_COLOR_RISE, false},
        {"", 0x0A00, SIDE_COLOR_FALL, true},
        {"", 0x0A00, SIDE_COLOR_RISE, false},
        {"", 0x0A00, SIDE_COLOR_FLAT, false},
        {"", 0x0A00, SIDE_COLOR_FALL, false},
    };
    const int nRows = (int)(sizeof(s_aRows) / sizeof(s_aRows[0]));
    RTableCell aCells[sizeof(s_aRows) / sizeof(s_aRows[0])];
    for (int i = 0; i < nRows; i++)
    {
        aCells[i] = MakeRTableCell(s_aRows[i].pszLabel, s_aRows[i].wFlags,
                                   s_aRows[i].nColor != 0 ? SideColor(s_aRows[i].nColor) : NULL);
        // Rows 4, 5 and 7 are flagged like their partners 15, 16 and 18; change such a pair
        // together.
        if (s_aRows[i].bLine)
        {
            aCells[i].lPenStyle = 6;
            aCells[i].pHorzColor = SideColor(SIDE_COLOR_HLINE);
            aCells[i].pVertColor = SideColor(SIDE_COLOR_VLINE);
        }
    }
    RTableCell column = MakeRTableCell("", 0x0300);
    column.wAlign = 1;
    const int nResult =
        InitTable(0, 1, nRows / 2, 2, GetDisplaySettings()->FindFontItem(2003), 6, 1, 1, SideColor(SIDE_COLOR_HLINE),
                  SideColor(SIDE_COLOR_VLINE), &column, 1, aCells, nRows, pView);
    SetRowCount(nRows);
    return nResult;
}

void CDrawRIndexTable::FillValues(const BYTE* pBody, int nBodySize, long lPrevClose)
{
    if (pBody == NULL || nBodySize < INDEX_BODY_SIZE || m_pStock == NULL)
        return;
    const StockKey& key = m_pStock->m_key;
    // Live packets pass 0 and so compare with the index's own reference price, while a recalled
    // day brings the close that preceded it.
    const long P = lPrevClose >= 1 ? lPrevClose : m_pStock->m_lRefPrice;
    const long U = GetPriceUnit(&key);
    const int D = GetDisplayDecimals(&key);
    const long lNewest = ReadLong(pBody, 12);
    const long lHigh = ReadLong(pBody, 4);
    const long lLow = ReadLong(pBody, 8);
    SetCellText(0, 0, QuoteText(lNewest, P, U, D));
    // Without a newest price the difference would read as a fall of the whole previous close.
    SetCellText(0, 1, lNewest > 0 ? QuoteText(lNewest - P, 0, U, D) : GetNoValueText());
    SetCellText(0, 2, P != 0 ? QuoteTextDouble((double)(lNewest - P) * 100.0 / P, 0, 1, D, QUOTE_PERCENT)
                             : GetNoValueText());
    SetCellText(0, 3, IndexHandsText(ReadLong(pBody, 16)));
    float fAmount;
    memcpy(&fAmount, pBody + 20, 4);
    // The amount comes in hundreds: 2500000 gives 2.5 with 亿, 2500 gives 25 with 万, and 80 is
    // written out as 8000.
    if (fAmount > 1000000.0f)
        SetCellText(0, 4, QuoteTextDouble(fAmount / 1000000.0, 0, 1, 2, 3) + "亿");
    else if (fAmount > 100.0f)
        SetCellText(0, 4, QuoteTextDouble(fAmount / 100.0, 0, 1, 0, 3) + "万");
    else
        SetCellText(0, 4, QuoteTextDouble(fAmount * 100.0, 0, 1, 0, 3));
    const long B = ReadLong(pBody, 32);
    const long A = ReadLong(pBody, 36);
    // The ratio is worked out in hundredths of a percent. B = 600 and A = 400 give 200 * 10000 /
    // 1000 = 2000, shown as 20 percent. Equal totals show the no-value text, and the zero sum must
    // not reach the division.
    if (B + A != 0 && B != A)
        SetCellText(0, 5, QuoteText((long)((double)(B - A) * 10000.0 / (double)(B + A)), 0, 100, 2, QUOTE_PERCENT));
    else
        SetCellText(0, 5, GetNoValueText());
    // These five labels have their figures in rows 17 to 21, so their own value cells stay blank.
    for (int r = 6; r <= 10; r++)
        SetCellText(0, r, " ");
    SetCellText(0, 11, QuoteText(P, P, U, D));
    SetCellText(0, 12, QuoteText(ReadLong(pBody, 0), P, U, D));
    SetCellText(0, 13, QuoteText(lHigh, P, U, D));
    SetCellText(0, 14, QuoteText(lLow, P, U, D));
    SetCellText(0, 15, P > 0 ? QuoteTextDouble((double)(lHigh - lLow) * 100.0 / P, 0, 1, 2, QUOTE_PERCENT | 3)
                             : GetNoValueText());
    SetCellText(0, 16, QuoteText(B - A, 0, 1, 0));
    SetCellText(0, 17, QuoteText(B, 0, 1, 0, 3));
    SetCellText(0, 18, QuoteText(A, 0, 1, 0, 3));
    const long lRising = ReadShort(pBody, 24);
    const long lFalling = ReadShort(pBody, 26);
    // The total at offset 58 is preferred, the one at 28 stands in when it is zero. With 1000 in
    // total, 600 rising and 300 falling, 100 are unchanged; a total smaller than the two counts
    // gives 0 and not a negative number.
    long lCount = ReadShort(pBody, 58);
    if (lCount == 0)
        lCount = ReadShort(pBody, 28);
    long lUnchanged = lCount - lFalling - lRising;
    if (lUnchanged < 0)
        lUnchanged = 0;
    SetCellText(0, 19, CountText(lRising));
    SetCellText(0, 20, CountText(lUnchanged));
    SetCellText(0, 21, CountText(lFalling));
}

// Each accepted packet type keeps the body at its own offset, so the type is settled before
// anything is read. Whatever is refused returns early and leaves the old texts standing.
void CDrawRIndexTable::OnQuoteData(CommEventRecord* pEvent, CKqView*)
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
    if (wType == 0x0A01 || wType == 0x0201)
    {
        if (bHistory || (wType == 0x0201 && !IsMyStockAnswer(pPacket, NULL)))
            return;
        const BYTE* pRecord = NULL;
        // A packet can hold records of other securities, so the key decides which record is used.
        if (FindQuoteRecordByKey(pPacket, nLength, &pRecord, &m_pStock->m_key) < 0 || pRecord == NULL)
            return;
        // The body starts 32 bytes into the record and must end inside the packet.
        if (pRecord + 32 + INDEX_BODY_SIZE > pPacket + nLength)
            return;
        FillValues(pRecord + 32, INDEX_BODY_SIZE, 0);
    }
    else if (!IsMyStockAnswer(pPacket, NULL))
        return;
    else if (wType == 0x0304 || wType == 0x0309)
    {
        // A recalled day's packet carries the day at 16, the previous close at 20 and the body
        // from 24.
        if (!bHistory || nLength < 24 + INDEX_BODY_SIZE)
            return;
        long lDay, lPrevClose;
        memcpy(&lDay, pPacket + 16, 4);
        memcpy(&lPrevClose, pPacket + 20, 4);
        // An answer for a day the trend page is not showing would put wrong figures beside its
        // chart.
        if (IsOtherDayOfTrendPage(m_pView, lDay))
            return;
        FillValues(pPacket + 24, INDEX_BODY_SIZE, lPrevClose);
    }
    else if (wType >= 0x0702 && wType <= 0x0706)
    {
        if (bHistory || nLength < 16 + INDEX_BODY_SIZE)
            return;
        FillValues(pPacket + 16, INDEX_BODY_SIZE, 0);
    }
    else
        return;
    // Reached after FillValues was called, so a refused packet causes no repaint.
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
}
