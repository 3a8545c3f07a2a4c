/*
 * Lays out seven labelled price rows and fills them from a single answer packet. BuildFields
 * prepares the cells, MakeAverageRequest builds the request, and OnQuoteData checks that an answer
 * is complete, belongs to the last request and names the current stock before FillValues writes
 * it. Cells are found by row number alone, so the order of the labels and the order of the values
 * in the packet must agree.
 */
#include "chart/side/DrawRAverageTable.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/side/SideTexts.h"
#include "chart/viewhost/KqView.h"
#include "market/PacketHead.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"

namespace {
enum
{
    // The values start at offset 52, so seven of 4 bytes end at 52 + 7 * 4 = 80, the shortest
    // answer that holds them all.
    AVERAGE_ANSWER_SIZE = 80,
    AVERAGE_ROWS = 7,
};
} // namespace

CDrawRAverageTable::CDrawRAverageTable()
{
    RemoveStyle(0xF00);
    AddStyle(KQSTYLE_INACTIVE);
}

int CDrawRAverageTable::BuildFields(CKqView* pView)
{
    static const char* const s_apszLabels[AVERAGE_ROWS] = {"10天均价", "20天均价", "50天均价", "月最高",
                                                           "月最低",   "52周最高", "52周最低"};
    const bool bWide = GetDisplaySettings()->TestPageStyle(4) != 0;
    RTableCell aRows[AVERAGE_ROWS];
    for (int i = 0; i < AVERAGE_ROWS; i++)
        aRows[i] = MakeRTableCell(bWide ? (CString("  ") + s_apszLabels[i]).GetString() : s_apszLabels[i], 0x0A00);
    RTableCell column = MakeRTableCell("", 0x0300, SideColor(SIDE_COLOR_FIXED));
    const int nResult = InitTable(RTABLE_LABELS, 1, AVERAGE_ROWS, bWide ? 2 : 1, GetDisplaySettings()->FindFontItem(2003),
                                  6, 1, 1, SideColor(SIDE_COLOR_HLINE), SideColor(SIDE_COLOR_VLINE), &column, 1, aRows,
                                  AVERAGE_ROWS, pView);
    SetRowCount(AVERAGE_ROWS);
    return nResult;
}

BYTE* CDrawRAverageTable::MakeAverageRequest(BYTE cIndex, int* pnLength)
{
    // Apart from its type word the packet stays as the real-time helper built it, length included;
    // a null result is passed on to the caller.
    BYTE* pPacket = MakeRealTimeRequest(cIndex, pnLength);
    if (pPacket != NULL)
        reinterpret_cast<PacketHead*>(pPacket)->wType = 0x060A;
    return pPacket;
}

void CDrawRAverageTable::FillValues(const BYTE* pAnswer, int nLength)
{
    if (pAnswer == NULL || nLength < AVERAGE_ANSWER_SIZE || m_pStock == NULL)
        return;
    long lReference;
    memcpy(&lReference, pAnswer + 28, 4);
    const long lUnit = GetPriceUnit(&m_pStock->m_key);
    const int nDecimals = GetDisplayDecimals(&m_pStock->m_key);
    for (int i = 0; i < AVERAGE_ROWS; i++)
    {
        long lValue;
        // Row 0 reads offset 52 and row 6 offset 76; memcpy keeps the read independent of the
        // packet's alignment.
        memcpy(&lValue, pAnswer + 52 + 4 * i, 4);
        SetCellText(0, i, QuoteText(lValue, lReference, lUnit, nDecimals));
    }
}

void CDrawRAverageTable::OnQuoteData(CommEventRecord* pEvent, CKqView*)
{
    // Only the averages answer writes this table; real-time answers leave it.
    if (pEvent == NULL || pEvent->lEvent != COMM_EVENT_DATA || pEvent->lValue != COMM_DATA_COMPLETE ||
        pEvent->pPacket == NULL || pEvent->lReceived < AVERAGE_ANSWER_SIZE || m_pStock == NULL)
        return;
    const BYTE* pPacket = pEvent->pPacket;
    WORD wType;
    memcpy(&wType, pPacket, 2);
    if (wType != 0x060A || !IsAnswerOfLastRequest(pPacket) || IsStyle(RTABLE_NO_MOUSE))
        return;
    StockKey key;
    // The key at offset 20 must match, or a late answer for the previous stock would fill this
    // table.
    memcpy(&key, pPacket + 20, sizeof(key));
    if (!(key == m_pStock->m_key))
        return;
    FillValues(pPacket, (int)pEvent->lReceived);
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
}
