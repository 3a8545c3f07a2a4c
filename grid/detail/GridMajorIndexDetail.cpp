// The index minute detail table.
#include "grid/detail/GridMajorIndexDetail.h"
#include "grid/detail/DetailAnswerRecords.h"
#include "grid/detail/DetailRequests.h"
#include "base/CommEventRecord.h"
#include "base/GdiHelpers.h"
#include "base/QuoteFormat.h"
#include "market/StockRules.h"
#include "market/TradingTime.h"
#include "pages/PageFrames.h"

// Lists an index minute by minute, in steps of one or five minutes, with value, change, advancing
// and declining counts, amounts and volumes. The rows live in m_minutes: an answer rebuilds them
// through Build, and a push goes through TakePush. The grid is then reloaded or extended by one
// row, and FillDetailRow writes a row's cells from m_minutes by index. Sorting reorders m_minutes
// before the page is shown, so grid positions and stored rows keep matching.
IMPLEMENT_DYNCREATE(CGridMajorIndexDetail, CGridTableDetailBase)

BEGIN_MESSAGE_MAP(CGridMajorIndexDetail, CGridTableDetailBase)
    ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

// The texts of a row, written without a redraw of each cell: a page is
// filled whole and then painted once.
const short FILL_FLAGS = CELLW_COLUMN_ID | CELLW_GROW;

enum
{
    INDEX_STYLE = 0x80000,
    PUSH_RECORD_BYTES = 60,     // the push fields end with the declining count at 58
};

// Packet fields may be unaligned, so the value is copied out byte by byte.
template <class T> T Read(const BYTE* p)
{
    T value;
    memcpy(&value, p, sizeof(T));
    return value;
}

} // namespace

CGridMajorIndexDetail::CGridMajorIndexDetail(CWnd* pOwner, int nStep)
    : CGridTableDetailBase(pOwner), m_minutes(nStep)
{
    // The name follows the step that m_minutes holds, not the argument. A step other than 5 gets
    // the one-minute name.
    SetName(m_minutes.GetStep() == 5 ? "[大盘-五分钟成交明细]" : "[大盘-一分钟成交明细]");
    if (IsSmallScreen())
        AddStyleFlags(INDEX_STYLE);
}

CGridMajorIndexDetail::~CGridMajorIndexDetail()
{
}

int CGridMajorIndexDetail::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CGridTableDetailBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetColumnPageCount(1);
    AddStyleFlags(INDEX_STYLE);
    return 0;
}

int CGridMajorIndexDetail::InitColumns(LPCSTR lpszColumnSet)
{
    RemoveColumns();
    // Relies on the column ids from INDEX_COL_TIME to INDEX_COL_VOLUME being consecutive; each id
    // in between becomes a column in that order.
    for (WORD wId = INDEX_COL_TIME; wId <= INDEX_COL_VOLUME; wId++)
        AddColumn(wId);
    return CKqGridTable::InitColumns(lpszColumnSet);
}

// Builds the request from the security's key. Without a security it returns NULL with a length of
// 0 and adds nothing to pOutStocks.
BYTE* CGridMajorIndexDetail::MakeRequest(int*, BYTE cIndex, short& nLength, int, CPtrArray* pOutStocks, CPtrArray*,
                                         CDWordArray*)
{
    nLength = 0;
    if (m_pStock == NULL)
        return NULL;
    if (pOutStocks != NULL)
        pOutStocks->Add(m_pStock);
    nLength = DETAIL_KEY_REQUEST_SIZE;
    return MakeKeyRequest(DETAIL_REQ_INDEX_MINUTES, cIndex, this, m_pStock->m_key);
}

void CGridMajorIndexDetail::HandleAnswer(const CommEventRecord* pEvent)
{
    if (pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL)
        return;
    const long lBytes = GetAnswerBytes(pEvent);
    const BYTE* pPacket = pEvent->pPacket;
    // The length check comes first, so the filter and the type read below see a packet that
    // reaches at least to its records. With no filter installed, every packet is ignored, pushes
    // included.
    if (lBytes < DETAIL_RECORDS_OFFSET || g_pfnGridAnswerFilter == NULL || !g_pfnGridAnswerFilter(pPacket))
        return;
    const WORD wType = Read<WORD>(pPacket);
    if (wType == REPORT_PUSH_REALTIME)
    {
        const BYTE* pRecord = NULL;
        if (m_pStock != NULL && FindRowRecords(pEvent, &pRecord) >= 0 && pRecord != NULL)
            TakePush(pRecord, RealTimeRecordSize(m_pStock->m_key));
        return;
    }
    // An answer must be for this security, belong to this table's request and be of the minute
    // type before it may replace the rows.
    if (!IsAnswerForRow(pPacket) || !IsMyAnswer(pPacket) || wType != DETAIL_REQ_INDEX_MINUTES)
        return;
    DetailAnswerRecords records;
    if (!GetShortCountedRecords(pPacket, lBytes, DETAIL_INDEX_MINUTE_SIZE, records))
        return;     // a count past the answer's bytes: the answer is ignored whole
    // The rows are built before the grid is reloaded, because ReloadRows takes its row count from
    // m_minutes.
    m_minutes.Build(records.pFirst, records.nCount);
    if (ReloadHook() == 0)
        ReloadRows();
}

void CGridMajorIndexDetail::ReloadRows()
{
    GridInitInfo info;
    info.dwFlags = 0x200000;
    info.nRows = m_minutes.GetCount();
    InitGrid(&info);
}

// Takes one pushed record into m_minutes and, when that calls for a new row, brings it into the
// grid. Records shorter than 60 bytes are ignored, as the last field read ends there.
void CGridMajorIndexDetail::TakePush(const BYTE* pRecord, int nRecordBytes)
{
    if (pRecord == NULL || m_pStock == NULL || nRecordBytes < PUSH_RECORD_BYTES)
        return;
    IndexMinutePush push;
    push.nMinute = Read<short>(pRecord + 8);
    push.lValue = Read<long>(pRecord + 44);
    push.dwVolume = Read<DWORD>(pRecord + 48);
    push.fAmount = Read<float>(pRecord + 52);
    push.nAdvancing = Read<short>(pRecord + 56);
    push.nDeclining = Read<short>(pRecord + 58);
    // Must be read before AppendPageRows, which can open a page and so raise the page count. With
    // three pages, page 2 is the last: 2 >= 3 - 1.
    const bool bOnLastPage = GetCurrentPage() >= GetPageCount() - 1;
    if (!m_minutes.TakePush(push))
        return;
    if (AppendPageRows(1))
        return;     // a new page was opened (and shown when the user was on the last one)
    // The new row shows at once only on the last page; another page keeps its rows.
    if (!bOnLastPage)
        return;
    const int nRow = InsertRow("", -1);
    if (nRow < 0)
        return;
    // The last stored row is passed as a position that counts the heading rows; FillDetailRow
    // subtracts them again.
    FillDetailRow(nRow, m_minutes.GetCount() - 1 + m_nFixedRows, GetActiveChildFrame(),
                  GetPriceUnit(&m_pStock->m_key), GetPriceDecimalsOfEntry(m_pStock), GetPrevClose());
    // FillDetailRow writes its cells without redrawing, so the new row needs this call to appear.
    Refresh();
}

int CGridMajorIndexDetail::FillDetailRow(int nRow, int nPosition, CKqChildFrame*, long lPriceUnit, short nDecimals,
                                         long lPrevClose)
{
    const int nIndex = nPosition - m_nFixedRows;
    const IndexMinuteRow* pRow = m_minutes.GetRow(nIndex);
    // A position outside the stored rows gives no row, and the grid is left untouched.
    if (pRow == NULL || m_pStock == NULL)
        return 0;
    const long lValue = m_minutes.ResolveValue(nIndex, lPrevClose);
    const short nClock = MinuteToClockTime(m_pStock->m_key.wMarketType, pRow->nMinute, NULL);
    CString strTime;
    strTime.Format("%02d:%02d", nClock / 60, nClock % 60);
    SetCellText(nRow, INDEX_COL_TIME, strTime, FILL_FLAGS);
    SetCellNumber(nRow, INDEX_COL_VALUE, lValue, lPrevClose, lPriceUnit, nDecimals, FILL_FLAGS);
    // A value of 0 shows a change of 0; subtracting would show the whole previous close as a loss.
    SetCellNumber(nRow, INDEX_COL_CHANGE, lValue != 0 ? lValue - lPrevClose : 0, 0, lPriceUnit, nDecimals,
                  FILL_FLAGS);
    // The previous close is the divisor, so it must not be 0. A value of 3030 against 3000 gives
    // 30 * 100 / 3000 = 1 percent.
    if (lValue != 0 && lPrevClose != 0)
    {
        const double dPercent = ((double)lValue - lPrevClose) * 100.0 / (double)lPrevClose;
        SetCellDouble(nRow, INDEX_COL_PERCENT, &dPercent, 0, 1, nDecimals, FILL_FLAGS);
    }
    else
        SetCellNumber(nRow, INDEX_COL_PERCENT, 0, 0, lPriceUnit, nDecimals, FILL_FLAGS);
    SetCellNumber(nRow, INDEX_COL_ADVANCING, pRow->nAdvancing, 0, 1, 0, FILL_FLAGS);
    SetCellNumber(nRow, INDEX_COL_DECLINING, pRow->nDeclining, 0, 1, 0, FILL_FLAGS);
    const double dTotalAmount = (double)pRow->fAmount * 100.0;
    SetCellDouble(nRow, INDEX_COL_TOTAL_AMOUNT, &dTotalAmount, 0, 10000, nDecimals, FILL_FLAGS);
    const double dAmount = (double)pRow->fStepAmount;
    SetCellDouble(nRow, INDEX_COL_AMOUNT, &dAmount, 0, 10000, nDecimals, FILL_FLAGS);
    // Volumes are unsigned 32-bit numbers. As doubles, those above 2147483647 stay positive.
    const double dTotalVolume = (double)pRow->dwVolume;
    SetCellDouble(nRow, INDEX_COL_TOTAL_VOLUME, &dTotalVolume, 0, 100, 0, FILL_FLAGS);
    const double dVolume = (double)pRow->dwStepVolume;
    SetCellDouble(nRow, INDEX_COL_VOLUME, &dVolume, 0, 100, 0, FILL_FLAGS);
    return 1;
}

void CGridMajorIndexDetail::ShowCurPage(int nColumnId)
{
    if (m_minutes.GetCount() == 0)
        return;
    // The previous close is passed along for the sort. The order must be settled before the base
    // shows the page, since the cells are filled by index; with no rows there is nothing to sort
    // or show.
    m_minutes.SortByColumn(nColumnId, m_bAscending != 0, GetPrevClose());
    CGridTableDetailBase::ShowCurPage(nColumnId);
}
