// The daily-bar detail table.
#include "grid/detail/GridTechDetail.h"
#include "grid/detail/DetailAnswerRecords.h"
#include "grid/detail/DetailRequests.h"
#include "base/CommEventRecord.h"
#include "base/GdiHelpers.h"
#include "base/MarketHelpers.h"

// Lists a security's bars for one period and fetches older ones as the user pages toward the
// front. MakeRequest fills m_block with the number of bars wanted and the number received,
// HandleAnswer checks the reply, and TakeBars merges it and returns to the page in view. OnPageKey
// sets m_bMoreWanted near the first page, and OnPageChanged then sends the next request.
// m_lServerCount steers this: -1 before any request, 0 while the first is on its way, above 0 once
// bars have arrived.
IMPLEMENT_DYNCREATE(CGridTechDetail, CGridTableDetailBase)

namespace {

// The texts of a row, written without a redraw of each cell: a page is
// filled whole and then painted once.
const short FILL_FLAGS = CELLW_COLUMN_ID | CELLW_GROW;

enum
{
    SMALL_SCREEN_STYLE = 0x80000,
    FIRST_SCREENS = 3,          // the first request asks for three screens of bars
    FEWEST_WANTED = 24,
    WANTED_WHEN_FEW = 50,
};

template <class T> T Read(const BYTE* p)
{
    T value;
    memcpy(&value, p, sizeof(T));
    return value;
}

} // namespace

CGridTechDetail::CGridTechDetail(CWnd* pOwner)
    : CGridTableDetailBase(pOwner), m_lServerCount(-1), m_nPeriodType(0), m_bMoreWanted(TRUE)
{
    if (IsSmallScreen())
    {
        AddStyleFlags(SMALL_SCREEN_STYLE);
        m_nColumnPages = 1;
    }
    else
        m_nColumnPages = 2;
    SetName("[F1日线成交明细]");
    // MakeRequest sets only some of the block's fields, so the rest must start as zero.
    memset(&m_block, 0, sizeof(m_block));
}

CGridTechDetail::~CGridTechDetail()
{
}

// Puts the request state back to its start, so the next MakeRequest counts as a first one. The
// kept row of -1 stops TakeBars from jumping to a page of the earlier display. The period is the
// low byte of the flags: 0x0105 gives period type 5.
void CGridTechDetail::SetReportDataParam(const ReportDataParam& param)
{
    CGridTableDetailBase::SetReportDataParam(param);
    m_lServerCount = -1;
    m_block.wHeld = 0;
    m_bMoreWanted = TRUE;
    m_bars.SetKeptRow(-1);
    m_nPeriodType = (int)(param.dwFlags & 0xFF);
}

int CGridTechDetail::InitColumns(LPCSTR lpszColumnSet)
{
    RemoveColumns();
    // Relies on the column ids being consecutive from date to average volume, in display order.
    for (WORD wId = TECH_COL_DATE; wId <= TECH_COL_AVERAGE_VOLUME; wId++)
        AddColumn(wId);
    return CKqGridTable::InitColumns(lpszColumnSet);
}

BYTE* CGridTechDetail::MakeRequest(int*, BYTE cIndex, short& nLength, int, CPtrArray*, CPtrArray*, CDWordArray*)
{
    nLength = 0;
    if (m_pStock == NULL)
        return NULL;
    WORD wMultiplier = 1, wBase = 0;
    GetPeriodTypeInfo(m_nPeriodType, wMultiplier, wBase, &m_strPeriodName);
    m_block.wMultiplier = wMultiplier;
    m_block.wPeriodCode = wBase;
    int nWanted;
    // Once bars have arrived, each further request asks for as many as the grid has body rows.
    if (m_lServerCount > 0)
        nWanted = GetRowCount() - m_nFixedRows;
    else
    {
        // Marks the first request as made. OnPageChanged asks for more only above 0, so it stays
        // quiet until the answer comes.
        m_lServerCount = 0;
        CRect rcGrid;
        GetGridRect(&rcGrid);
        const int nRowHeight = GetDefaultRowHeight(m_nFixedRows);
        const int nPages = m_nColumnPages > 1 ? m_nColumnPages : 1;
        // A grid 600 pixels high with two blocks and rows of 20 pixels asks for 600 * 2 * 3 / 20 =
        // 180 bars. A row height of 0 gives 0, which the next test raises to 50.
        nWanted = nRowHeight > 0 ? rcGrid.Height() * nPages * FIRST_SCREENS / nRowHeight : 0;
    }
    // Anything below 24 becomes 50, while 24 itself stays.
    if (nWanted < FEWEST_WANTED)
        nWanted = WANTED_WHEN_FEW;
    m_block.wWanted = (WORD)(nWanted > 0x7FFF ? 0x7FFF : nWanted);
    // The request carries the count of bars received so far as four bytes starting at wReserved1;
    // it is 0 the first time.
    memcpy(&m_block.wReserved1, &m_lServerCount, 4);
    m_block.key = m_pStock->m_key;
    nLength = DETAIL_BAR_REQUEST_SIZE;
    return MakeBarRequest(cIndex, this, m_pStock->m_key, m_block);
}

void CGridTechDetail::HandleAnswer(const CommEventRecord* pEvent)
{
    if (m_pStock == NULL || pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL)
        return;
    const long lBytes = GetAnswerBytes(pEvent);
    const BYTE* pPacket = pEvent->pPacket;
    if (lBytes < DETAIL_RECORDS_OFFSET || g_pfnGridAnswerFilter == NULL || !g_pfnGridAnswerFilter(pPacket))
        return;
    const WORD wType = Read<WORD>(pPacket);
    // Real-time pushes are dropped, so the bars change only through answers to requests.
    if (wType == REPORT_PUSH_REALTIME || !IsMyAnswer(pPacket) || !IsAnswerForRow(pPacket))
        return;
    if (wType != DETAIL_REQ_BARS && wType != DETAIL_ANS_BARS_LOCAL)
        return;
    DetailAnswerRecords records;
    if (!GetCountedRecords(pPacket, lBytes, DETAIL_BAR_SIZE, records))
        return;     // a count past the answer's bytes: the answer is ignored whole
    TakeBars(records.pFirst, records.nCount, FALSE);
}

void CGridTechDetail::TakeBars(const BYTE* pRecords, int nCount, BOOL bLocal)
{
    // Cleared before InitGrid, which can report page changes: with the count already raised below,
    // OnPageChanged would otherwise send another request at once.
    m_bMoreWanted = FALSE;
    if (bLocal)
        m_block.wHeld = (WORD)(m_block.wHeld + nCount);
    else
        m_lServerCount += nCount;
    m_bars.Merge(pRecords, nCount, &m_block);
    GridInitInfo info;
    info.dwFlags = 0x100000;
    info.nRows = m_bars.GetCount();
    info.nColumns = 1;
    info.nFixedRows = 1;
    info.nUnused1 = 3;
    info.nUnused2 = 0;
    InitGrid(&info);
    // The page the user was on stays in view.
    const int nKept = m_bars.GetKeptRow();
    // OnPageKey stores the row without the heading rows, so they are added back here. A kept row
    // of 0 or -1 leaves the page InitGrid has chosen.
    if (nKept > 0)
    {
        FindPageOfRow(nKept + m_nFixedRows);
        ShowPage(GetCurPageRange());
        SetScrollPos32(SB_VERT, GetCurrentPage(), TRUE);
    }
}

int CGridTechDetail::FillDetailRow(int nRow, int nPosition, CKqChildFrame*, long lPriceUnit, short nDecimals,
                                   long lPrevClose)
{
    const TechDisplayBar* pBar = m_bars.GetBar(nPosition - m_nFixedRows);
    if (pBar == NULL)
        return 0;
    const KLineRecord& bar = pBar->bar;
    SetCellText(nRow, TECH_COL_DATE, CTechBarList::FormatDate(bar.dwTime, m_nPeriodType), FILL_FLAGS);
    // The change is taken within the bar, close less open: an open of 1000 and a close of 1012
    // give 12. The four prices are compared with the stock's previous close instead.
    SetCellNumber(nRow, TECH_COL_CHANGE, bar.lClose - bar.lOpen, 0, lPriceUnit, nDecimals, FILL_FLAGS);
    SetCellNumber(nRow, TECH_COL_OPEN, bar.lOpen, lPrevClose, lPriceUnit, nDecimals, FILL_FLAGS);
    SetCellNumber(nRow, TECH_COL_HIGH, bar.lHigh, lPrevClose, lPriceUnit, nDecimals, FILL_FLAGS);
    SetCellNumber(nRow, TECH_COL_LOW, bar.lLow, lPrevClose, lPriceUnit, nDecimals, FILL_FLAGS);
    SetCellNumber(nRow, TECH_COL_CLOSE, bar.lClose, lPrevClose, lPriceUnit, nDecimals, FILL_FLAGS);
    // Passed as a double, which holds an unsigned 32-bit count exactly, including those above
    // 2147483647 that a long cannot hold.
    const double dVolume = (double)bar.dwVolume;
    SetCellDouble(nRow, TECH_COL_VOLUME, &dVolume, 0, 1, 0, FILL_FLAGS);
    SetCellNumber(nRow, TECH_COL_AVERAGE_CLOSE, pBar->lAverageClose, 0, lPriceUnit, nDecimals, FILL_FLAGS);
    const double dAverage = (double)pBar->dwAverageVolume;
    SetCellDouble(nRow, TECH_COL_AVERAGE_VOLUME, &dAverage, 0, 1, 0, FILL_FLAGS);
    return 1;
}

void CGridTechDetail::ShowCurPage(int nColumnId)
{
    if (m_bars.GetCount() == 0)
        return;
    // Sorted first, since the base then fetches the bars by position.
    m_bars.SortByColumn(nColumnId, m_bAscending != 0);
    CGridTableDetailBase::ShowCurPage(nColumnId);
}

void CGridTechDetail::OnPageKey(UINT nChar, UINT, UINT)
{
    const int nLast = GetPageCount() - 1;
    int nPage = GetCurrentPage();
    switch (nChar)
    {
    case VK_PRIOR:
        nPage = nPage > 0 ? nPage - 1 : 0;
        // Older bars are already asked for on the second page, one page before the user reaches
        // the front.
        if (nPage <= 1)
            m_bMoreWanted = TRUE;
        break;
    case VK_NEXT:
        nPage = nPage < nLast ? nPage + 1 : nLast;
        break;
    case VK_END:
        nPage = nLast;
        break;
    case VK_HOME:
        nPage = 0;
        m_bMoreWanted = TRUE;
        break;
    default:
        return;
    }
    // With no pages the last index is -1, which is raised to 0 here.
    m_nCurrentPage = nPage < 0 ? 0 : nPage;
    // The first bar of the page now shown stays in view when older bars
    // arrive in front of it.
    GridPageRange* pPage = GetCurPageRange();
    // Has to be set before OnPageChanged below, whose request brings the bars that shift this row.
    m_bars.SetKeptRow(pPage != NULL ? pPage->first - m_nFixedRows : -1);
    ShowPage(pPage);
    SetScrollPos32(SB_VERT, m_nCurrentPage, TRUE);
    // Comes last, when the page is already shown; a request for older bars goes out from there.
    OnPageChanged(0, 0);
}

void CGridTechDetail::OnPageChanged(WPARAM wParam, LPARAM lParam)
{
    CGridTableDetailBase::OnPageChanged(wParam, lParam);
    // The grid also reports page changes of its own layout: before the first
    // bars arrive the first request is still on its way, and is not sent twice.
    if (m_bMoreWanted && m_lServerCount > 0)
        RequestData(-1, -1, 1, 0);
}
