// The report grid's answers: real-time lists of its request, sorted pages,
// pushed quotes with the price-change flash, the statistics columns, and
// the grid's timers. Answers are outside input: every record is read only
// when it lies whole inside the event's received bytes.
#include "grid/KqGridTable.h"
#include "grid/ColumnRecord.h"
#include "grid/GridColors.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/LineStyleItem.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "datastore/KqDisk.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include "pages/CommDataWindowParts.h"
#include "fw/MessageMapCache.h"
#include "fw/WndWatch.h"
#include <math.h>
#include <stdlib.h>
#include <algorithm>
#include <map>
#include <vector>
#include <string.h>

// HandleAnswer is the hub: it drops incomplete events and filtered packets, then chooses a path by
// the packet's type word. Pushes go to ApplyAnswerRecords, which matches rows by security key and
// redraws single cells. Answers to the grid's own requests must carry its address, and go on to
// UpdateRowsFromRealTime, UpdatePageFromAnswer or OnStatAnswer. Those three end in
// RepaintAfterAnswer, which TakeAnswerParts holds back while it delivers a batch, so many parts
// cost one repaint. Flash state is shared between the push path, the drawing overrides and
// OnTimer, all keyed by row number.
BEGIN_MESSAGE_MAP(CKqGridTable, CKqGridCtrl)
    ON_WM_TIMER()
    ON_WM_RBUTTONUP()
    ON_WM_CONTEXTMENU()
    ON_WM_SYSKEYDOWN()
    ON_WM_CHAR()
    ON_WM_SYSCHAR()
    ON_MESSAGE(WM_USER + 100, OnPageMessage)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_COMMAND_RANGE(27432, 27474, OnGridCommand)
END_MESSAGE_MAP()

int CKqGridTable::TakeAnswerParts(WPARAM wParam, const CommEventRecord* pParts, int nParts)
{
    // Only the address is compared once the grid may be gone.
    CWndWatch self(this);
    // While this counter is above 0, RepaintAfterAnswer only notes what is wanted. It is a count
    // and not a flag so that batches can nest, and every way out must lower it again unless the
    // grid itself is gone.
    m_nAnswerBatch++;
    int nTaken = 0;
    try
    {
        // The first lookup starts at the object's most derived message map, the second at this
        // class's own. Equal entries mean that no derived class handles the message itself, so
        // calling HandleAnswer directly gives the same result as dispatching. Otherwise the found
        // entry is called, so that an override still gets its parts.
        const AFX_MSGMAP_ENTRY* pEntry = AfxGetMessageMapCache().Find(GetMessageMap(), g_nMsgCommData);
        // The grid's own handler takes each part straight to HandleAnswer.
        if (pEntry != NULL && pEntry == AfxGetMessageMapCache().Find(GetThisMessageMap(), g_nMsgCommData))
            nTaken = TakeCommDataPartsInFrame(this, wParam, pParts, nParts,
                                              [this](const CommEventRecord& part) { HandleAnswer(&part); });
        else
            nTaken = TakeCommDataPartsByEntry(this, pEntry, wParam, pParts, nParts);
    }
    catch (...)
    {
        // A handler may have destroyed the grid before throwing. EndAnswerBatch touches members,
        // so it runs only if the object is still there, and the exception goes on to the caller
        // either way.
        if (self.IsSame())
            EndAnswerBatch();
        throw;
    }
    if (self.IsSame())
        EndAnswerBatch();
    return nTaken;
}

void CKqGridTable::RepaintAfterAnswer(bool bFit)
{
    // Inside a batch the request to fit is sticky: one part asking for it is enough, and a later
    // part passing false does not cancel it.
    if (m_nAnswerBatch > 0)
    {
        m_bFitAfterAnswers = m_bFitAfterAnswers || bFit;
        m_bRepaintAfterAnswers = true;
        return;
    }
    if (bFit)
        FitColumnWidths();
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

void CKqGridTable::EndAnswerBatch()
{
    // Only the outermost batch repaints. With two nested batches the inner end takes the counter
    // from 2 to 1 and returns, and the outer one takes it to 0 and goes on if a repaint was noted.
    if (--m_nAnswerBatch > 0 || !m_bRepaintAfterAnswers)
        return;
    const bool bFit = m_bFitAfterAnswers;
    // The flags are cleared before the call so that the next batch starts with nothing pending.
    // The counter is 0 by now, so RepaintAfterAnswer paints instead of noting the request again.
    m_bFitAfterAnswers = m_bRepaintAfterAnswers = false;
    RepaintAfterAnswer(bFit);
}

namespace {

// Packet fields can stand at any byte offset, so the value is copied out instead of being read
// through a cast pointer, which could be misaligned. There is no length check here; the caller
// must have made sure that sizeof(T) bytes can be read.
template <class T> T Read(const BYTE* p)
{
    T value;
    memcpy(&value, p, sizeof(T));
    return value;
}

// The bytes of the event's packet that may be read.
long PacketBytes(const CommEventRecord* pEvent)
{
    if (pEvent == NULL || pEvent->pPacket == NULL)
        return 0;
    // The smaller of the two lengths counts once some bytes are reported as received: a total of
    // 500 with 300 received gives 300. A received length of 0 or less leaves the total in force,
    // and a total that is not positive gives 0.
    long lBytes = pEvent->lTotal;
    if (pEvent->lReceived > 0 && pEvent->lReceived < lBytes)
        lBytes = pEvent->lReceived;
    return lBytes > 0 ? lBytes : 0;
}

// Cells row by row, each row's from the left.
bool CellBefore(const GridCellPos& a, const GridCellPos& b)
{
    // This is the strict order that the sort, the removal of duplicates and the binary search in
    // DrawNormalCell share. They must all use the same one, or the search would not find cells
    // that are in the list.
    return a.row != b.row ? a.row < b.row : a.col < b.col;
}

bool IsOverseasRecord(const BYTE* pRecord)
{
    // A record starts with its key, a two-byte market type and then the code, so the code is
    // compared from offset 2.
    return memcmp(pRecord + 2, "XGX", 3) == 0;
}

} // namespace

int CKqGridTable::RealTimeRecordSize(const StockKey& key)
{
    // The size depends on the market type alone. A type without a known body size gives 0, which
    // the record loops take as the end of the list, since they cannot tell where the next record
    // would start.
    const int nBody = GetRealTimeBodySize(key.wMarketType);
    return nBody > 0 ? REPORT_REALTIME_HEAD + nBody : 0;
}

// Checks one record and hands back its key and size; the caller then steps p by nSize. FALSE ends
// the caller's loop, so records after a bad or cut one are not read. An overseas record is also
// applied here to the rows that depend on it, whether or not its own security is shown in the
// grid.
BOOL CKqGridTable::TakeRecord(const BYTE* p, const BYTE* pEnd, StockKey& key, int& nSize)
{
    // The head must fit before the key is copied, because the key decides the full size that is
    // checked next.
    if (p + REPORT_REALTIME_HEAD > pEnd)
        return FALSE;
    memcpy(&key, p, 8);
    nSize = RealTimeRecordSize(key);
    if (nSize <= 0 || p + nSize > pEnd)
        return FALSE;
    if (IsOverseasRecord(p))
        ApplyOverseasRecord(p, nSize);
    return TRUE;
}

// TakeAnswerParts hands the parts of a packet straight to HandleAnswer, as
// this does.
LRESULT CKqGridTable::OnCommData(WPARAM, LPARAM lParam)
{
    HandleAnswer(reinterpret_cast<const CommEventRecord*>(lParam));
    return 0;
}

BOOL CKqGridTable::IsMyAnswer(const BYTE* pPacket)
{
    if (pPacket == NULL)
        return FALSE;
    // The grid's address in its 32-bit field form is worked out on first use and kept. An answer
    // belongs to this grid when the long at offset 4 of the packet equals it.
    if (m_dwAddressField == 0)
        m_dwAddressField = AddressToField32(this);
    return (DWORD)Read<long>(pPacket + 4) == m_dwAddressField;
}

BOOL CKqGridTable::AcceptAnswer(BYTE cIndex, WORD wType)
{
    // Only pushes are tested against the request index; other types are accepted whatever their
    // index. The short circuit also means that AdvanceRequestIndex is called for pushes alone.
    return !(wType == REPORT_PUSH_REALTIME && cIndex != AdvanceRequestIndex(0));
}

void CKqGridTable::HandleAnswer(const CommEventRecord* pEvent)
{
    if (pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL)
        return;
    const long lBytes = PacketBytes(pEvent);
    if (lBytes < (long)sizeof(PacketHead))
        return;
    const BYTE* pPacket = pEvent->pPacket;
    // The filter has to be installed: while the pointer is NULL, every packet is dropped here.
    if (g_pfnGridAnswerFilter == NULL || !g_pfnGridAnswerFilter(pPacket))
        return;
    const WORD wType = Read<WORD>(pPacket);
    if (wType == REPORT_PUSH_0AAA)
    {
        ApplyAnswerRecords(pPacket, NULL, 0, pEvent);
        return;
    }
    // Pushes are handled before the address test because they do not answer one grid's request;
    // their records find their rows by key. Their count is a long at offset 16, while the answers
    // below are read with a short there.
    if (wType == REPORT_PUSH_REALTIME)
    {
        const long lCount = Read<long>(pPacket + 16);
        if (lCount > 0)
            ApplyAnswerRecords(pPacket, pPacket + 20, lCount, pEvent);
        return;
    }
    if (!IsMyAnswer(pPacket))
        return;
    const short nCount = Read<short>(pPacket + 16);
    switch (wType)
    {
    case REPORT_REQ_REALTIME:
        if (nCount > 0)
            UpdateRowsFromRealTime(pPacket, pPacket + 20, nCount, pEvent);
        break;
    case REPORT_REQ_SORTED_PAGE:
    {
        GridPageRange* pPage = GetCurPageRange();
        if (nCount <= 0 || pPage == NULL)
            break;
        const short nTotal = Read<short>(pPacket + 18);
        // A total below 1, or equal to the present stock count, leaves the list's length as it is.
        // Only a page that came back short then rebuilds the pages: for a page from 1 to 20 with
        // 12 records, 12 is less than 20 and BuildPages gets 13 and 12.
        if (nTotal < 1 || nTotal == GetStockCount())
        {
            if (nCount < pPage->last - pPage->first + 1 && IsRowPaging())
                BuildPages(pPage->first + nCount, pPage->first + nCount - 1, 0);
        }
        else
        {
            if (IsRowPaging())
                BuildPages(nTotal + 1, 1, 0);
            // The list takes its new size before UpdatePageFromAnswer runs, because that method
            // stores a stock only at an index below the list's size.
            m_stocks.SetSize(nTotal + 1);
        }
        UpdatePageFromAnswer(pEvent, pPacket);
        break;
    }
    case REPORT_ANS_LIST_0207:
    case REPORT_ANS_LIST_0606:
        UpdateRowsFromRealTime(pPacket, NULL, 0, pEvent);
        break;
    case REPORT_ANS_STAT:
        OnStatAnswer(pEvent);
        break;
    case REPORT_ANS_LIST_0901:
        // The count is a long at offset 144 and so ends at byte 147, which is why at least 148
        // bytes are needed before it is read.
        if (lBytes >= 148 && Read<long>(pPacket + 144) > 0)
            UpdateRowsFromRealTime(pPacket, pPacket, Read<long>(pPacket + 144), pEvent);
        break;
    default:
        break;
    }
}

void CKqGridTable::UpdateRowsFromRealTime(const BYTE* pPacket, const BYTE* pRecords, int nCount,
                                          const CommEventRecord* pEvent)
{
    if (pRecords == NULL || nCount < 1)
        return;
    const BYTE* pEnd = pPacket + PacketBytes(pEvent);
    const BYTE* p = pRecords;
    VisibleRowIndex rowsOfKeys;
    // The rows are indexed once before the loop, and FindRowOfStock then looks each key up through
    // that index.
    const VisibleRowIndex* pRows = IndexVisibleRows(nCount, rowsOfKeys);
    StockKey key;
    int nSize = 0;
    for (int i = 0; i < nCount && TakeRecord(p, pEnd, key, nSize); i++)
    {
        StockEntry* pStock = NULL;
        const int nRow = FindRowOfStock(pRows, key, &pStock);
        // A record without a matching row, or with an empty key, fills nothing but is still
        // stepped over, so the records after it are read from the right place.
        if (nRow >= 0 && pStock != NULL && key.wMarketType != 0 && key.szCode[0] != '\0')
            FillRow(nRow, pStock, GetPriceUnit(&pStock->m_key), GetDisplayDecimals(&pStock->m_key),
                    pStock->m_lRefPrice, p + REPORT_REALTIME_HEAD, p + 8, 0, 24);
        p += nSize;
    }
    RepaintAfterAnswer(true);
}

// Puts the answer's securities into the page in the order they arrive. Row and list index move on
// together, and only for a security that is found, so an unknown one leaves no gap. With one fixed
// row and a page starting at 21, the first record goes to row 1 and index 21; if the second is
// unknown, the third goes to row 2 and index 22.
void CKqGridTable::UpdatePageFromAnswer(const CommEventRecord* pEvent, const BYTE* pPacket)
{
    GridPageRange* pPage = GetCurPageRange();
    if (pPage == NULL || pPacket == NULL)
        return;
    const BYTE* pEnd = pPacket + PacketBytes(pEvent);
    const short nCount = Read<short>(pPacket + 16);
    int nRow = m_nFixedRows;
    int nIndex = pPage->first;
    const BYTE* p = pPacket + 20;
    StockKey key;
    int nSize = 0;
    for (int i = 0; i < nCount && nRow < m_nRows && TakeRecord(p, pEnd, key, nSize); i++)
    {
        StockEntry* pStock = FindStockByKeyOrCurrent(&key, FALSE);
        if (pStock != NULL)
        {
            if (nIndex >= 0 && nIndex < m_stocks.GetSize())
                m_stocks[nIndex] = pStock;
            // The row may have shown another security until now, so every column is refilled for
            // the new one before FillRow writes the quote values. The last argument is the running
            // number: index 21 with one fixed row gives 21.
            for (int c = 0; c < m_nCols; c++)
                RefillCell(nRow, c, pStock, nIndex - m_nFixedRows + 1);
            FillRow(nRow, pStock, GetPriceUnit(&pStock->m_key), GetDisplayDecimals(&pStock->m_key),
                    pStock->m_lRefPrice, p + REPORT_REALTIME_HEAD, p + 8, 0, 24);
            nRow++;
            nIndex++;
        }
        p += nSize;
    }
    RepaintAfterAnswer(true);
    // The server is told to push the securities the page now shows.
    if (IsSortedLocally() && g_pfnSubmitRequests != NULL)
    {
        // Collected after the loop, when the list already holds the securities from this answer.
        CPtrArray stocks;
        CollectShownStocks(stocks);
        g_pfnSubmitRequests(0, NULL, NULL, &stocks, 0x402);
    }
}

void CKqGridTable::ApplyAnswerRecords(const BYTE* pPacket, const BYTE* pRecords, int nCount,
                                      const CommEventRecord* pEvent)
{
    // Nothing has been changed yet at this point, so a push without records, or one to an empty
    // grid, leaves the flash and the noted cells as they were.
    if (pRecords == NULL || nCount < 1 || GetStockCount() <= 0)
        return;
    const BYTE* pEnd = pPacket + PacketBytes(pEvent);
    const BYTE* p = pRecords;
    std::vector<int> rows;                      // rows filled
    std::map<int, GridHighlightStyle> styles;   // rows whose price moved, in the style of the move
    m_changedCells.clear();
    // Cells are noted only while the rows of this push are being filled. The list is emptied
    // first, so it cannot hold cells of an earlier push that returned early.
    m_bNoteChangedCells = true;
    VisibleRowIndex rowsOfKeys;
    const VisibleRowIndex* pRows = IndexVisibleRows(nCount, rowsOfKeys);
    StockKey key;
    int nSize = 0;
    for (int i = 0; i < nCount && TakeRecord(p, pEnd, key, nSize); i++)
    {
        StockEntry* pStock = NULL;
        const int nRow = FindRowOfStock(pRows, key, &pStock);
        if (nRow >= 0 && pStock != NULL)
        {
            const long lUnit = GetPriceUnit(&pStock->m_key);
            const GridHighlightStyle* pStyle = NULL;
            // Rows outside this range are still filled, but they get no flash, no style and the
            // plain write flags.
            if (nRow >= 1 && nRow <= REPORT_FLASH_LAST_ROW)
            {
                // The pushed price against the price shown, in price units.
                const long lPrice = Read<long>(p + 44);
                // The shown text must be read before FillRow overwrites it. Without this column
                // the shown price counts as 0, so any pushed price above 0 is taken as a rise.
                const int nCol = GetColumnIndex(10049);
                const double dShown = nCol >= 0 ? atof(GetDisplayText(nRow, nCol)) : 0.0;
                // The small addend keeps the cast from cutting off a whole unit: with a unit of
                // 100, a shown 12.34 may come out as 1233.9999999 and would become 1233, making an
                // unchanged price look like a rise. The sign of the shown text is ignored.
                const long lShown = (long)(fabs(dShown) * lUnit + 1e-6);
                COLORREF crMove = RGB(255, 255, 255);
                if (lPrice > lShown)
                    crMove = GridColor(GRIDCOLOR_RISE);
                else if (lPrice < lShown)
                    crMove = GridColor(GRIDCOLOR_FALL);
                ShowFlash(nRow, crMove);
                // The pointer goes into the map, whose elements stay in place when others are
                // added. A second record for the same row overwrites the style, so the redraw
                // below uses the latest move.
                pStyle = &(styles[nRow] = GetFlashStyle(crMove));
            }
            // The changed cells are drawn at once (CELLW_REDRAW), a moved
            // price in the style of its move.
            FillRow(nRow, pStock, lUnit, GetDisplayDecimals(&pStock->m_key), pStock->m_lRefPrice,
                    p + REPORT_REALTIME_HEAD, p + 8, pStyle,
                    pStyle != NULL ? REPORT_PUSH_CELL_FLAGS : CELLW_COLUMN_INDEX | CELLW_GROW);
            rows.push_back(nRow);
        }
        p += nSize;
    }
    m_bNoteChangedCells = false;
    if (m_hWnd == NULL || rows.empty())
        return;
    // Each row took its own security's push; the order the server sorted
    // them in is asked for again once the burst of pushes is over.
    if (IsSortedOnServer() && m_nSortedPageTimer == 0)
        m_nSortedPageTimer = SetTimer(REPORT_TIMER_SORTED_PAGE, REPORT_SORTED_PAGE_DELAY_MS, NULL);
    // A pushed text that grew past its column widens it (never narrows
    // one); the columns then stand elsewhere and the grid is repainted
    // whole, the changed cells of the flashing rows in their style.
    if (WidenColumnsToTexts())
    {
        // Styles and cells move into members because the repaint comes later, through OnDraw.
        // DrawNormalCell looks them up there by row and cell.
        m_repaintFlashStyles.swap(styles);
        m_repaintFlashCells.swap(m_changedCells);
        // Sorted because DrawNormalCell finds its cell by binary search.
        std::sort(m_repaintFlashCells.begin(), m_repaintFlashCells.end(), CellBefore);
        // After the swap this list holds whatever cells the earlier repaint list still had, so it
        // is emptied.
        m_changedCells.clear();
        Invalidate(FALSE);
        return;
    }
    // Only the cells whose text changed are redrawn, and the value-bar
    // cells, whose bar depends on the whole column.
    std::vector<BYTE> barColumn(m_nCols > 0 ? m_nCols : 0, 0);
    bool bBars = false;
    for (int c = 0; c < m_nCols; c++)
    {
        ColumnRecord* pRecord = GetColumnRecord(c);
        if (pRecord != NULL && pRecord->mask != NULL && (*pRecord->mask & (COLMASK_HBAR | COLMASK_VBAR)))
            barColumn[c] = 1, bBars = true;
    }
    std::vector<GridCellPos> cells;
    cells.reserve(m_changedCells.size());
    // Changed cells in bar columns are left out here because the next step adds the bar cells of
    // every filled row, changed or not.
    for (const GridCellPos& cell : m_changedCells)
        if (!(cell.col < (int)barColumn.size() && barColumn[cell.col]))
            cells.push_back(cell);
    if (bBars)
        for (int nRow : rows)
            for (int c = 0; c < m_nCols; c++)
                if (barColumn[c])
                    cells.push_back(GridCellPos{nRow, c});
    std::sort(cells.begin(), cells.end(), CellBefore);
    // A security that occurs twice in one push puts its row into the list twice, and so its bar
    // cells too. Sorting has brought equal cells together, which unique needs, and each cell is
    // then drawn once.
    cells.erase(std::unique(cells.begin(), cells.end(),
                            [](const GridCellPos& a, const GridCellPos& b) { return a.row == b.row && a.col == b.col; }),
                cells.end());
    m_changedCells.clear();
    if (cells.empty())
        return;
    // Everything through one DC and one font batch.
    CDC* pDC = GetGridDC();
    if (pDC == NULL)
        return;
    // The batch begins only once there is a DC, and it must end before that DC is released.
    BeginDrawBatch(pDC);
    for (const GridCellPos& cell : cells)
    {
        auto it = styles.find(cell.row);
        RedrawCell(cell.row, cell.col, pDC, it != styles.end() ? &it->second : NULL);
    }
    EndDrawBatch();
    ReleaseDC(pDC);
}

void CKqGridTable::OnDraw(CDC* pDC)
{
    // The base class paints first, since its cell drawing uses the two lists. They serve one
    // repaint only; left in place, they would colour the same cells again in later ordinary
    // paints.
    CKqGridCtrl::OnDraw(pDC);
    m_repaintFlashCells.clear();
    m_repaintFlashStyles.clear();
}

BOOL CKqGridTable::DrawNormalCell(CDC* pDC, int nRow, int nCol, RECT rect, BOOL bErase, int nMark,
                                  const GridHighlightStyle* pHighlight)
{
    // A highlight given by the caller wins. Otherwise only the cells noted for the pending repaint
    // take the row's style, not the whole row.
    if (pHighlight == NULL && !m_repaintFlashStyles.empty())
    {
        auto it = m_repaintFlashStyles.find(nRow);
        if (it != m_repaintFlashStyles.end() &&
            std::binary_search(m_repaintFlashCells.begin(), m_repaintFlashCells.end(), GridCellPos{nRow, nCol},
                               CellBefore))
            pHighlight = &it->second;
    }
    return CKqGridCtrl::DrawNormalCell(pDC, nRow, nCol, rect, bErase, nMark, pHighlight);
}

void CKqGridTable::ShowFlash(int nRow, COLORREF crColor)
{
    // A new push to a row that is still flashing replaces its colour and starts its time again.
    m_flash[nRow] = RowFlash{crColor, ::GetTickCount() + REPORT_FLASH_MS};
    // A push flashes many rows at once: one timer serves them all (setting
    // a timer is a call to the system each time).
    if (m_hWnd != NULL && m_hFlashTimerWnd != m_hWnd)
    {
        SetTimer(REPORT_TIMER_FLASH, REPORT_FLASH_MS, NULL);
        m_hFlashTimerWnd = m_hWnd;
    }
}

void CKqGridTable::EndFlashes()
{
    // The timer repeats by itself, so it is stopped first and set again below only if some row is
    // still flashing.
    KillTimer(REPORT_TIMER_FLASH);
    m_hFlashTimerWnd = NULL;
    const DWORD dwNow = ::GetTickCount();
    std::vector<int> ended;
    LONG nNext = 0;   // the least time left of the others (0: none)
    for (auto it = m_flash.begin(); it != m_flash.end();)
    {
        // The signed difference stays right when the tick count wraps round: an end at 0x10 seen
        // from 0xFFFFFFF0 gives 32 ms left, not a huge or negative time.
        const LONG nLeft = (LONG)(it->second.dwUntil - dwNow);
        if (nLeft <= 0)
        {
            ended.push_back(it->first);
            // A repaint that is still pending must not bring back the colour of a flash that has
            // ended.
            m_repaintFlashStyles.erase(it->first);
            it = m_flash.erase(it);
            continue;
        }
        if (nNext == 0 || nLeft < nNext)
            nNext = nLeft;
        ++it;
    }
    // The redraw waits until the ended entries are out of the map, so GetRowFlashColor no longer
    // gives their colour. The grid may have lost rows since the push, hence the range test.
    for (int nRow : ended)
        if (nRow < m_nRows)
            RedrawRow(nRow);
    // The timer is set for the row that ends soonest: with 120 and 300 ms left it fires after 120,
    // and the next pass handles the other.
    if (nNext > 0 && m_hWnd != NULL && m_hFlashTimerWnd != m_hWnd)
    {
        SetTimer(REPORT_TIMER_FLASH, (UINT)nNext, NULL);
        m_hFlashTimerWnd = m_hWnd;
    }
}

COLORREF CKqGridTable::GetRowFlashColor(int nRow) const
{
    auto it = m_flash.find(nRow);
    return it != m_flash.end() ? it->second.crColor : GRID_NO_COLOR;
}

GridHighlightStyle CKqGridTable::GetFlashStyle(COLORREF crMove) const
{
    // An equal price is drawn white; the other moves in the display
    // settings' own rise and fall items.
    static LineStyleItem s_equal(RGB(255, 255, 255), -1, 1);
    CPublicData* pSettings = GetDisplaySettings();
    GridHighlightStyle style;
    style.pBack = pSettings->GetDataTipBackItem();
    style.pText = &s_equal;
    if (LineStyleItem* pRise = GridColorItem(GRIDCOLOR_RISE))
        if (crMove == pRise->m_crColor)
            style.pText = pRise;
    // The fall item is taken only if the rise item did not match, so when both settings have the
    // same colour the rise item is used.
    if (LineStyleItem* pFall = GridColorItem(GRIDCOLOR_FALL))
        if (crMove == pFall->m_crColor && style.pText == &s_equal)
            style.pText = pFall;
    style.pFont = (m_dwStyle & GVS_BIG_FONT) ? pSettings->FindFontItem(GRIDFONT_ITEM_BIG)
                                             : pSettings->GetDataTipFontItem();
    return style;
}

BOOL CKqGridTable::DrawCellText(CDC* pDC, int nRow, int nCol, RECT rect, GridItemInfo& item, COLORREF crText,
                                const GridHighlightStyle* pHighlight)
{
    // A finance value is drawn with its sign, in the level colour.
    ColumnRecord* pRecord = GetColumnRecord(nCol);
    // Fixed rows are left to the base class, as are the two excluded column ids, although
    // IsLocalSortColumn may accept them.
    const bool bFinance = pRecord != NULL && nRow >= m_nFixedRows && IsLocalSortColumn(pRecord->m_wColumnId) &&
                          pRecord->m_wColumnId != 10047 && pRecord->m_wColumnId != 10058;
    if (bFinance)
    {
        // The text keeps one pixel clear on the left and right. The row's highlight and the passed
        // text colour are not used on this path.
        RECT rcText = {rect.left + 1, rect.top, rect.right - 1, rect.bottom};
        pDC->SetTextColor(GridColor(GRIDCOLOR_FLAT));
        pDC->DrawText(item.text, &rcText, item.GetFormat() | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
        return TRUE;
    }
    return CKqGridCtrl::DrawCellText(pDC, nRow, nCol, rect, item, crText, pHighlight);
}

// One overseas record feeds up to six other rows, one for each entry of the table, in a single
// column. A target that is not shown is passed over and the rest are still filled.
void CKqGridTable::ApplyOverseasRecord(const BYTE* pRecord, int nSize)
{
    // The highest offset in the table is 40 and each value takes 4 bytes, so the body needs 44
    // bytes.
    if (nSize < REPORT_REALTIME_HEAD + 44)
        return;
    const int nCol = GetColumnIndex(11324);
    if (nCol < 0)
        return;
    const BYTE* pBody = pRecord + REPORT_REALTIME_HEAD;
    struct Target
    {
        WORD wType;
        const char* pszCode;
        int nOffset;   // -1: the constant 1000
    };
    static const Target kTargets[] = {{0x5C00, "XAU", -1}, {0x5C00, "XAG", 12}, {0x5900, "AGT+D", 24},
                                      {0x5900, "AUT+D", 4}, {0x5400, "CONC", 8}, {0x5130, "SP500", 40}};
    for (const Target& t : kTargets)
    {
        StockKey key;
        key.wMarketType = t.wType;
        SetStockCode(key, t.pszCode);
        const int nRow = FindVisibleRowOfStock(key, NULL);
        if (nRow < 0)
            continue;
        // The stored value lies 1000 above the one shown, so 1025 in the body gives 25. An offset
        // of -1 reads nothing and gives the constant 1000.
        const long lValue = t.nOffset < 0 ? 1000 : Read<long>(pBody + t.nOffset) - 1000;
        SetCellNumber(nRow, nCol, lValue, 0, 1000, 3, CELLW_COLUMN_INDEX);
    }
}

void CKqGridTable::OnStatAnswer(const CommEventRecord* pEvent)
{
    if (pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL)
        return;
    const BYTE* pPacket = pEvent->pPacket;
    const long lBytes = PacketBytes(pEvent);
    if (lBytes < 24 || Read<WORD>(pPacket) != REPORT_ANS_STAT)
        return;
    const short nSubType = Read<short>(pPacket + 16);
    const long lCount = Read<long>(pPacket + 20);
    if (lCount <= 0 || (nSubType != 100 && nSubType != 101))
        return;
    // Both sizes start with the 8-byte key: three longs after it make 20 bytes, five shorts make
    // 18.
    const int nSize = nSubType == 100 ? 20 : 18;
    // The loop ends at the count or at the last whole record, whichever comes first. With 18-byte
    // records and 60 bytes in all, the second ends exactly at 60 and a third would need 78, so two
    // are read whatever the count says.
    for (long i = 0; i < lCount && 24 + (i + 1) * nSize <= lBytes; i++)
    {
        const BYTE* pRecord = pPacket + 24 + i * nSize;
        StockKey key;
        memcpy(&key, pRecord, 8);
        const int nRow = FindVisibleRowOfStock(key, NULL);
        if (nRow >= m_nRows)
            break;
        if (nRow >= 0)
            FillStatColumns(nRow, pRecord, nSubType);
    }
    RepaintAfterAnswer(false);
}

void CKqGridTable::FillStatColumns(int nRow, const BYTE* pRecord, int nSubType)
{
    // Large enough for the longest 32-bit number, which takes 11 characters with its sign, and the
    // closing zero.
    char szText[16];
    if (nSubType == 100)
    {
        static const WORD kIds[] = {10138, 10141, 10144};
        for (int i = 0; i < 3; i++)
        {
            wsprintfA(szText, "%i", Read<long>(pRecord + 8 + 4 * i));
            SetCellText(nRow, kIds[i], szText, CELLW_COLUMN_ID);
        }
        return;
    }
    // Each field goes to its rising column when above 0, its falling column
    // when below; a field failing both tests leaves its cells alone.
    static const WORD kRising[] = {10128, 10129, 10132, 10133, 10134};
    static const WORD kFalling[] = {10130, 10131, 10135, 10136, 10137};
    static const int kOffsets[] = {8, 10, 12, 14, 16};
    // The three arrays go together by index. A value of -7 at offset 12 is field 2 and goes to
    // column 10135 as "-7", while 7 would go to 10132.
    for (int i = 0; i < 5; i++)
    {
        const short nValue = Read<short>(pRecord + kOffsets[i]);
        if (nValue == 0)
            continue;
        wsprintfA(szText, "%i", (int)nValue);
        SetCellText(nRow, nValue > 0 ? kRising[i] : kFalling[i], szText, CELLW_COLUMN_ID);
    }
}

void CKqGridTable::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == REPORT_TIMER_FLASH)
    {
        EndFlashes();
        return;
    }
    if (nIDEvent == REPORT_TIMER_ROW_COUNT)
    {
        // This timer is used once. The id is reset before the waiting row count is applied, and
        // the count is cleared only after it has been passed on.
        KillTimer(nIDEvent);
        m_nRowCountTimer = 0;
        SetDataRowCount(m_nWaitingRowCount);
        m_nWaitingRowCount = 0;
        return;
    }
    if (nIDEvent == REPORT_TIMER_SORTED_PAGE)
    {
        KillTimer(nIDEvent);
        m_nSortedPageTimer = 0;
        // Sorting or visibility may have changed since the push set the timer, so both are tested
        // again before the server is asked.
        if (IsSortedOnServer() && IsWindowVisible())
            RequestPageData(m_nSortColumn, -1, FALSE);
        return;
    }
    if (nIDEvent == REPORT_TIMER_AUTO_PAGE)
    {
        // A hidden grid switches automatic paging off altogether; it does not resume when shown
        // until SetAutoPageMode is called again.
        if (!IsWindowVisible())
        {
            m_nAutoPageMode = -1;
            KillTimer(nIDEvent);
            return;
        }
        if (IsRowPaging() && m_nPageCount > 0)
        {
            // The mode is a vertical scroll code: 0 and 2 are line up and page up, 1 and 3 the
            // same downwards. With row paging the ends wrap round, so with 5 pages, moving down
            // from page 4 shows page 0.
            const bool bUp = m_nAutoPageMode == 0 || m_nAutoPageMode == 2;
            if (bUp && m_nCurrentPage <= 0)
            {
                m_nCurrentPage = m_nPageCount - 1;
                ShowCurrentPage(TRUE);
                return;
            }
            if (!bUp && m_nCurrentPage >= m_nPageCount - 1)
            {
                m_nCurrentPage = 0;
                ShowCurrentPage(TRUE);
                return;
            }
        }
        if (m_nAutoPageMode >= 0)
            OnVScroll((UINT)m_nAutoPageMode, 0, NULL);
        return;
    }
    CKqGridCtrl::OnTimer(nIDEvent);
}

void CKqGridTable::SetAutoPageMode(int nMode)
{
    // Without a window only the mode is stored and no timer starts. With one, setting the same
    // timer id again replaces the running timer, so repeated calls do not add up.
    m_nAutoPageMode = nMode;
    if (m_hWnd == NULL)
        return;
    if (nMode < 0)
    {
        KillTimer(REPORT_TIMER_AUTO_PAGE);
        return;
    }
    // Page steps would take their interval from the system options; the
    // line and page steps both move once a second until that option exists.
    SetTimer(REPORT_TIMER_AUTO_PAGE, 1000, NULL);
}

LRESULT CKqGridTable::OnPageMessage(WPARAM wParam, LPARAM)
{
    if (wParam == 1)
        OnPageChanged(1, 0);
    else
        RequestData();
    return 0;
}

void CKqGridTable::OnDestroy()
{
    CKqGridCtrl::OnDestroy();
    if (m_nRowCountTimer != 0)
        KillTimer(REPORT_TIMER_ROW_COUNT);
    m_nRowCountTimer = 0;
    KillTimer(REPORT_TIMER_AUTO_PAGE);
    m_nAutoPageMode = -1;
    if (m_nSortedPageTimer != 0)
        KillTimer(REPORT_TIMER_SORTED_PAGE);
    // The id must go back to 0, because ApplyAnswerRecords starts this timer only when it is 0.
    m_nSortedPageTimer = 0;
}

// --- Records of one row in a push or a list answer --------------------------------------

long CKqGridTable::GetAnswerBytes(const CommEventRecord* pEvent)
{
    return PacketBytes(pEvent);
}

BOOL CKqGridTable::IsAnswerForRow(const BYTE* pPacket, StockEntry* pStock)
{
    // Without a stock the current one is meant. The length is not known here, so the caller must
    // have made sure that the packet reaches past the key at offset 8.
    if (pStock == NULL)
        pStock = GetCurStock();
    if (pPacket == NULL || pStock == NULL)
        return FALSE;
    StockKey key;
    memcpy(&key, pPacket + 8, sizeof(key));
    return key == pStock->m_key;
}

// Returns the position of the stock's first record, counted from 0, or -1 if it is not found or a
// record before it is cut or of unknown size. The pointer handed back goes into the event's packet
// and is good only as long as that is. Unlike TakeRecord, this walk changes nothing in the grid.
int CKqGridTable::FindRowRecords(const CommEventRecord* pEvent, const BYTE** ppRecord, StockEntry* pStock)
{
    if (ppRecord != NULL)
        *ppRecord = NULL;
    if (pStock == NULL)
        pStock = GetCurStock();
    // An event that is NULL or has no packet gives 0 bytes, so the length test below also guards
    // the use of pEvent.
    const long lBytes = PacketBytes(pEvent);
    if (pStock == NULL || lBytes < 20)
        return -1;
    const BYTE* pPacket = pEvent->pPacket;
    const BYTE* pEnd = pPacket + lBytes;
    const long lCount = Read<long>(pPacket + 16);
    const BYTE* p = pPacket + 20;
    for (long i = 0; i < lCount; i++)
    {
        if (p + REPORT_REALTIME_HEAD > pEnd)
            return -1;
        StockKey key;
        memcpy(&key, p, sizeof(key));
        const int nSize = RealTimeRecordSize(key);
        if (nSize <= 0 || nSize > pEnd - p)
            return -1;
        if (key == pStock->m_key)
        {
            if (ppRecord != NULL)
                *ppRecord = p;
            return (int)i;
        }
        p += nSize;
    }
    return -1;
}

// Walks blocks made of a key, a count and that many 24-byte records, and returns the offset of the
// matching block's key, not of its first record. The walk goes on after a match, so a damaged
// block further on makes the whole answer count as not found.
int CKqGridTable::FindRowRecordOffset(const CommEventRecord* pEvent, StockEntry* pStock)
{
    if (pStock == NULL)
        pStock = GetCurStock();
    const long lBytes = PacketBytes(pEvent);
    if (pStock == NULL || lBytes < 20)
        return -1;
    const BYTE* pPacket = pEvent->pPacket;
    const long lBlocks = Read<long>(pPacket + 16);
    if (lBlocks < 0)
        return -1;
    const long kBlockHead = (long)sizeof(StockKey) + 4;
    const long kRecord = 24;
    long lOffset = 20;
    int nFound = -1;
    for (long i = 0; i < lBlocks; i++)
    {
        if (lBytes - lOffset < kBlockHead)
            return -1;
        const long n = Read<long>(pPacket + lOffset + sizeof(StockKey));
        // Dividing the space left avoids multiplying an unchecked count, which could overflow.
        // With 100 bytes, an offset of 20 and a 12-byte block head, 68 bytes are left for 2
        // records, so a count of 3 is refused.
        if (n < 0 || n > (lBytes - lOffset - kBlockHead) / kRecord)
            return -1;
        StockKey key;
        memcpy(&key, pPacket + lOffset, sizeof(key));
        // If a key occurs in several blocks, the first one is kept.
        if (nFound < 0 && key == pStock->m_key)
            nFound = (int)lOffset;
        lOffset += kBlockHead + n * kRecord;
    }
    return nFound;
}
