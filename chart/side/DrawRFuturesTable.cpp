/*
 * Shows the volume, open interest and opening and closing figures of a futures contract in two
 * groups of seven rows. BuildFields creates the rows from a fixed label list, and SetRowText finds
 * a row by its position in that list. OnQuoteData checks a packet, works out where its body and
 * extra fields start and passes both to FillValues. The open interest of the last answer is kept
 * between calls, so the order of answers matters for the change row, and SetStocks clears it for a
 * new security.
 */
#include "chart/side/DrawRFuturesTable.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "base/RealTimeRecord.h"
#include "base/StockEntry.h"
#include "chart/objects/KqBase.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/side/SideHistory.h"
#include "chart/side/SideTexts.h"
#include "market/PacketHead.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include <vector>

namespace {
long ReadLong(const BYTE* p, int nOffset)
{
    long l;
    memcpy(&l, p + nOffset, 4);
    return l;
}

// The index of a label is its table row: the first seven form the left group, the rest the right.
// The right-hand labels begin with a blank that the lookups must repeat. A change in their number
// also affects the 7 and 14 used below.
const char* const s_apszRows[] = {"总量",   "持仓",     "现结",     "今开仓",   "多头开仓", "空头开仓", "外盘",
                                  " 现手", " 增仓", " 日增", " 今平仓", " 多头平仓", " 空头平仓", " 内盘"};
} // namespace

CDrawRFuturesTable::CDrawRFuturesTable() : m_lLastInterest(0)
{
    RemoveStyle(0xF00);
    AddStyle(0x4009000);
    SetName("[期货-右小图基本信息]");
}

int CDrawRFuturesTable::BuildFields(CKqView* pView)
{
    std::vector<RTableCell> rows;
    for (int i = 0; i < 14; i++)
    {
        RTableCell cell = MakeRTableCell(s_apszRows[i], i == 2 ? 0x8A00 : 0x0A00, NULL);
        cell.pTextColor = SideColor(SIDE_COLOR_FIXED);
        // These are the last rows of the left and right groups, so the ruled line runs across the
        // whole table.
        if (i == 6 || i == 13)
        {
            cell.lPenStyle = 6;
            cell.pHorzColor = SideColor(SIDE_COLOR_HLINE);
            cell.pVertColor = SideColor(SIDE_COLOR_VLINE);
        }
        rows.push_back(cell);
    }
    RTableCell column = MakeRTableCell("12345", 0x0300);
    column.wAlign = 1;
    column.pTextColor = SideColor(SIDE_COLOR_FIXED);
    const int nResult =
        InitTable(0, 1, 7, 2, GetDisplaySettings()->FindFontItem(2003), 6, 1, 1, SideColor(SIDE_COLOR_HLINE),
                  SideColor(SIDE_COLOR_VLINE), &column, 1, rows.data(), 14, pView);
    SetRowCount(14);
    return nResult;
}

void CDrawRFuturesTable::SetStocks(const StockEntry* pStocks, int nCount, CKqView* pView)
{
    // Without this, the first answer for the new security would show a change against the open
    // interest of the previous one.
    m_lLastInterest = 0;
    CDrawRTable::SetStocks(pStocks, nCount, pView);
}

// Compares the exact text, including a leading blank; an unknown label gives -1, which SetRowText
// ignores.
int CDrawRFuturesTable::FindRow(LPCSTR lpszLabel) const
{
    for (int i = 0; i < 14; i++)
        if (strcmp(s_apszRows[i], lpszLabel) == 0)
            return i;
    return -1;
}

CString CDrawRFuturesTable::GetRowText(LPCSTR lpszLabel) const
{
    const int nRow = FindRow(lpszLabel);
    return nRow >= 0 ? GetCellText(nRow) : CString();
}

void CDrawRFuturesTable::SetRowText(LPCSTR lpszLabel, const CString& strText)
{
    const int nRow = FindRow(lpszLabel);
    if (nRow >= 0)
        SetCellText(0, nRow, strText);
}

// Reads fixed offsets up to byte 92 of the body, so the caller must have checked its 96 bytes.
// Without pExtra, the rows taken from it keep their old texts.
void CDrawRFuturesTable::FillValues(const BYTE* pBody, const BYTE* pExtra)
{
    if (pBody == NULL || m_pStock == NULL)
        return;
    const StockKey& key = m_pStock->m_key;
    short nUnitField;
    memcpy(&nUnitField, pBody + 68, 2);
    long H = GetVolumeUnitOfType(key.wMarketType, nUnitField);
    // The unit is a divisor for the volumes below and must be at least 1.
    if (H < 1)
        H = 1;
    DWORD dwTotal;
    memcpy(&dwTotal, pBody + 16, 4);
    const long lInterest = ReadLong(pBody, 20);
    // The total is unsigned, and dividing it before the cast lets large totals come out positive
    // when the unit brings them into range.
    SetRowText("总量", QuoteText((long)(dwTotal / (DWORD)H), 0, 1, 0));
    SetRowText("持仓", QuoteText(lInterest / H, 0, 1, 0));
    SetRowText("现结", QuoteText(ReadLong(pBody, 44), ReadLong(pBody, 40), GetPriceUnit(&key), GetDisplayDecimals(&key)));
    SetRowText("多头开仓", QuoteText(ReadLong(pBody, 76) / H, 0, 1, 0));
    SetRowText(" 多头平仓", QuoteText(ReadLong(pBody, 80) / H, 0, 1, 0));
    SetRowText("空头开仓", QuoteText(ReadLong(pBody, 84) / H, 0, 1, 0));
    SetRowText(" 空头平仓", QuoteText(ReadLong(pBody, 88) / H, 0, 1, 0));
    SetRowText(" 日增", QuoteText(lInterest - ReadLong(pBody, 72), 0, 1, 0));
    // The change against the last answer's open interest; none before.
    SetRowText(" 增仓", m_lLastInterest != 0 ? QuoteText((lInterest - m_lLastInterest) / H, 0, 1, 0) : GetNoValueText());
    // Stored only after the change was written, since that needs the old value: 50000 followed by
    // 50200 shows 200 with a unit of 1. A stored 0 means none is known, so the next answer shows
    // no change.
    m_lLastInterest = lInterest;
    if (pExtra != NULL)
    {
        const long lOuter = ReadLong(pExtra, 8);
        SetRowText("今开仓", QuoteText(ReadLong(pExtra, 16) / H, 0, 1, 0));
        SetRowText(" 今平仓", QuoteText(ReadLong(pExtra, 20) / H, 0, 1, 0));
        SetRowText("外盘", QuoteText(lOuter / H, 0, 1, 0));
        SetRowText(" 现手", QuoteText(ReadLong(pExtra, 4) / H, 0, 1, 0));
        // The volume mode decides whether the record gives the inner volume or it is the total
        // less the outer: 900 less 500 gives 400.
        const long lInner = GetTickVolumeMode() ? ReadLong(pExtra, 12) : (long)dwTotal - lOuter;
        SetRowText(" 内盘", QuoteText(lInner / H, 0, 1, 0));
    }
}

void CDrawRFuturesTable::OnQuoteData(CommEventRecord* pEvent, CKqView*)
{
    if (pEvent == NULL || pEvent->lEvent != COMM_EVENT_DATA || pEvent->lValue != COMM_DATA_COMPLETE ||
        pEvent->pPacket == NULL || pEvent->lReceived < (long)sizeof(PacketHead) || m_pStock == NULL)
        return;
    const BYTE* pPacket = pEvent->pPacket;
    const int nLength = (int)pEvent->lReceived;
    // A table in the no-mouse style takes none of these packets, so live figures never replace
    // what it shows.
    if (!IsAnswerOfLastRequest(pPacket) || IsStyle(RTABLE_NO_MOUSE))
        return;
    WORD wType;
    memcpy(&wType, pPacket, 2);
    if (wType == 0x0A01)
    {
        const BYTE* pRecord = NULL;
        // The record's 32-byte header and 96-byte body must both lie inside the packet before
        // FillValues reads them.
        if (FindQuoteRecordByKey(pPacket, nLength, &pRecord, &m_pStock->m_key) < 0 || pRecord == NULL ||
            GetRealTimeBodySize(m_pStock->m_key.wMarketType) != 96 || pRecord + 32 + 96 > pPacket + nLength)
            return;
        FillValues(pRecord + 32, pRecord + 8);
    }
    else if (wType == 0x0201 || wType == 0x0301 || wType == 0x0305)
    {
        if (!IsMyStockAnswer(pPacket, NULL))
            return;
        // The three answers put different headers before the same body, but the extra fields start
        // 24 bytes ahead of it in each: 52 and 28, 44 and 20, 40 and 16.
        const int nBody = wType == 0x0201 ? 52 : wType == 0x0301 ? 44 : 40;
        const int nExtra = wType == 0x0201 ? 28 : wType == 0x0301 ? 20 : 16;
        if (nLength < nBody + 96)
            return;
        // This type carries a count and its own key, so an empty answer or a first record with
        // another body size is refused before its bytes are read as futures fields.
        if (wType == 0x0201)
        {
            short nCount = 0;
            StockKey first;
            memcpy(&nCount, pPacket + 16, 2);
            memcpy(&first, pPacket + 20, sizeof(first));
            if (nCount < 1 || GetRealTimeBodySize(first.wMarketType) != 96)
                return;
        }
        FillValues(pPacket + nBody, pPacket + nExtra);
    }
    else
        return;
    // Reached only after FillValues ran; the refused packets returned earlier and cause no
    // repaint.
    m_rectRepaint = m_rect;
    Repaint();
}
