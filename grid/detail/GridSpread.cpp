// The price distribution table.
#include "grid/detail/GridSpread.h"
#include "grid/detail/DetailAnswerRecords.h"
#include "grid/detail/DetailRequests.h"
#include "grid/ColumnRecord.h"
#include "grid/GridCell.h"
#include "grid/GridColors.h"
#include "grid/GridItemInfo.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "market/MarketBlock.h"
#include "market/MarketTables.h"
#include "market/StockRules.h"
#include "pages/PageFrames.h"

#include <math.h>
#include <stdlib.h>

// Turns tick answers and real-time records into price rows held in m_rows, and paints two of the
// columns as bars. HandleAnswer sorts arriving packets by type: a full tick answer replaces the
// rows, a Hong Kong tick push adds to them, and a real-time record goes through AddRealTimeQuote.
// The base's ShowPage has FillDetailRow write a page's values as cell texts, and DrawBarCell later
// reads those texts back to size the bars. Texts and bar scale must therefore use the same volume
// unit, the one GetVolumeUnit gives.
IMPLEMENT_DYNCREATE(CGridSpread, CGridTableDetailBase)

BEGIN_MESSAGE_MAP(CGridSpread, CGridTableDetailBase)
    ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

enum
{
    SPREAD_STYLE_FLAGS = 0x100 | 0x80000,
    BAR_INSET = 3,
    COLOR_AFTER_FLAT = GRIDCOLOR_FLAT + 1,   // the item that follows "平盘"
    // Texts are written without a redraw of each cell: a page is filled
    // whole and then painted once (a push shows its row the same way).
    SPREAD_CELL_FLAGS = CELLW_COLUMN_ID,
};

// Copies the bytes out, so a field at any offset of a packet can be read without regard to
// alignment. It checks no length; the caller has to.
template <class T> T Read(const BYTE* p)
{
    T value;
    memcpy(&value, p, sizeof(T));
    return value;
}

// A column without a record gives 0, which is none of the SPREAD_COL ids, so such a column is
// treated as an ordinary one.
WORD ColumnId(CKqGridCtrl* pGrid, int nCol)
{
    ColumnRecord* pRecord = pGrid->GetColumnRecord(nCol);
    return pRecord != NULL ? pRecord->m_wColumnId : 0;
}

// The cell's number without its sign character.
CString NumberText(const CString& strText)
{
    // At most one leading character is removed, so "+1234" becomes "1234" and a text that starts
    // with a digit comes back unchanged. DrawBarCell needs this form both for drawing and for
    // atof.
    if (!strText.IsEmpty() && (strText[0] == '+' || strText[0] == '-' || strText[0] == ' ' || strText[0] == '?'))
        return strText.Mid(1);
    return strText;
}

} // namespace

CGridSpread::CGridSpread(CWnd* pOwner) : CGridTableDetailBase(pOwner)
{
    SetName("[F2分价报表]");
    // Replaces the two side-by-side blocks set by the base constructor. ChooseColumnPageCount then
    // also answers 1, which leaves the full width to the bars.
    m_nColumnPages = 1;
}

CGridSpread::~CGridSpread()
{
}

int CGridSpread::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CGridTableDetailBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetColumnPageCount(1);
    AddStyleFlags(SPREAD_STYLE_FLAGS);
    return 0;
}

BOOL CGridSpread::IsForex() const
{
    return m_pStock != NULL && MarketClassOf(m_pStock->m_key.wMarketType) == MARKET_CLASS_FOREX;
}

// Passed to AddTicks as a flag, so the market class is judged here and not in the rows.
BOOL CGridSpread::TakesPerTradeVolumes() const
{
    const WORD wClass = m_pStock != NULL ? MarketClassOf(m_pStock->m_key.wMarketType) : 0;
    return wClass == MARKET_CLASS_HK || wClass == MARKET_CLASS_OVERSEAS;
}

int CGridSpread::CloseMinute() const
{
    const SubMarketInfo* pSub = m_pStock != NULL ? GetSubMarketInfo(m_pStock->m_key.wMarketType) : NULL;
    // Without a stock, a sub-market or a positive total, a day of 240 minutes (four hours) is
    // assumed.
    return pSub != NULL && pSub->nTotalMinutes > 0 ? pSub->nTotalMinutes : 240;
}

// FillDetailRow and DrawBarCell both take the unit from here. If they used different ones, the
// numbers read back from the cells would not fit the bar maximum.
long CGridSpread::GetVolumeUnit()
{
    return m_pStock != NULL ? GetVolumeUnitOfType(m_pStock->m_key.wMarketType, 0) : 100;
}

int CGridSpread::InitColumns(LPCSTR lpszColumnSet)
{
    RemoveColumns();
    // The order on screen is the order of this list, not of the ids. Outer and inner have to stay
    // neighbours, in this order, because the outer bar starts at its cell's right edge and the
    // inner one at its left.
    for (WORD wId : {SPREAD_COL_PRICE, SPREAD_COL_VOLUME, SPREAD_COL_SHARE, SPREAD_COL_OUTER, SPREAD_COL_INNER})
        AddColumn(wId);
    // the price is a value like the others, coloured by its sign
    SetFixedColumnCount(0);
    return CKqGridTable::InitColumns(lpszColumnSet);
}

BOOL CGridSpread::CanResizeColumn(int nRow, int nCol)
{
    const WORD wId = ColumnId(this, nCol);
    // The range covers all five columns, since the outer column has the highest id. A width
    // dragged by the user would be lost anyway, as FitBarColumns sets the widths again with each
    // page shown.
    if (wId >= SPREAD_COL_PRICE && wId <= SPREAD_COL_OUTER)
        return FALSE;
    return CGridTableDetailBase::CanResizeColumn(nRow, nCol);
}

BYTE* CGridSpread::MakeRequest(int*, BYTE cIndex, short& nLength, int, CPtrArray* pOutStocks, CPtrArray* pPackets,
                               CDWordArray* pLengths)
{
    // Stays 0 unless a request is built, so a NULL result goes with a zero length.
    nLength = 0;
    if (m_pStock == NULL)
        return NULL;
    if (MarketClassOf(m_pStock->m_key.wMarketType) == MARKET_CLASS_HK && pPackets != NULL && pLengths != NULL)
    {
        // Hong Kong securities need a second request beside the returned one. Packet and length
        // are added together so that both arrays stay in step.
        pPackets->Add(MakeKeyRequest(DETAIL_REQ_HK_TICKS, cIndex, this, m_pStock->m_key));
        pLengths->Add(DETAIL_KEY_REQUEST_SIZE);
    }
    // The list receives the table's own pointer, not a copy; the stock is still deleted by the
    // base destructor.
    if (pOutStocks != NULL)
        pOutStocks->Add(m_pStock);
    nLength = DETAIL_KEY_REQUEST_SIZE;
    return MakeKeyRequest(DETAIL_REQ_TICKS, cIndex, this, m_pStock->m_key);
}

void CGridSpread::AddAnswerTicks(const BYTE* pTicks, int nCount)
{
    if (!m_rows.AddTicks(pTicks, nCount, TakesPerTradeVolumes(), CloseMinute()))
        return;     // a row could not be made: reported, the grid left as it was
    ReloadRows();
}

void CGridSpread::ReloadRows()
{
    GridInitInfo info;
    info.dwFlags = 0x400000;
    // Only the row count is handed over. The values are fetched later, by position, through
    // FillDetailRow.
    info.nRows = m_rows.GetCount();
    InitGrid(&info);
}

void CGridSpread::HandleAnswer(const CommEventRecord* pEvent)
{
    if (pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL || IsForex())
        return;
    const long lBytes = GetAnswerBytes(pEvent);
    // The length is tested before any field is read, because Read does not test it. A filter that
    // is not set drops the answer just as a refusing one does.
    if (lBytes < DETAIL_RECORDS_OFFSET || g_pfnGridAnswerFilter == NULL || !g_pfnGridAnswerFilter(pEvent->pPacket))
        return;
    const BYTE* pPacket = pEvent->pPacket;
    const WORD wType = Read<WORD>(pPacket);
    // Pushes are handled ahead of the two answer tests below; their record is looked up with
    // FindRowRecords instead.
    if (wType == REPORT_PUSH_REALTIME)
    {
        if (m_pStock == NULL || MarketClassOf(m_pStock->m_key.wMarketType) == MARKET_CLASS_HK)
            return;     // Hong Kong securities are fed by their tick push
        const BYTE* pRecord = NULL;
        if (FindRowRecords(pEvent, &pRecord) >= 0 && pRecord != NULL)
            AddRealTimeQuote(pRecord, RealTimeRecordSize(m_pStock->m_key));
        return;
    }
    if (!IsAnswerForRow(pPacket) || !IsMyAnswer(pPacket))
        return;
    if (wType == DETAIL_REQ_HK_TICKS)
    {
        if (GetStyleFlags() & 0x800000)
            return;
        const int nOffset = FindRowRecordOffset(pEvent);
        if (nOffset < 0)
            return;
        const long lCount = Read<long>(pPacket + nOffset + 8);
        if (lCount > 0)
            AddAnswerTicks(pPacket + nOffset + 12, (int)lCount);
    }
    else if (wType == DETAIL_REQ_TICKS)
    {
        DetailAnswerRecords records;
        if (!GetCountedRecords(pPacket, lBytes, DETAIL_TICK_SIZE, records))
            return;     // a count past the answer's bytes: the answer is ignored whole
        // Ticks are added to whatever rows exist, so without this a repeated answer would count
        // the day's volumes twice. It comes after the count check, so a rejected answer leaves the
        // old rows in place.
        m_rows.Clear();
        AddAnswerTicks(records.pFirst, records.nCount);
        FitBarColumns();
    }
    else
        return;
    Refresh();
}

void CGridSpread::AddRealTimeQuote(const BYTE* pRecord, int nRecordBytes)
{
    if (pRecord == NULL || m_pStock == NULL)
        return;
    const WORD wType = m_pStock->m_key.wMarketType;
    const WORD wClass = MarketClassOf(wType);
    // The ask price sits at a different offset in the futures and overseas records. It is the last
    // field read, so one length test covers them all: 68 bytes for those two classes, 100 for the
    // others.
    const int nAskAt = wClass == MARKET_CLASS_FUTURES || wClass == MARKET_CLASS_OVERSEAS ? 64 : 96;
    if (nRecordBytes < nAskAt + 4)
        return;
    SpreadQuote quote;
    quote.lPrice = Read<long>(pRecord + 44);
    quote.dwVolume = Read<DWORD>(pRecord + 48);
    quote.lBid = Read<long>(pRecord + 56);
    quote.lAsk = Read<long>(pRecord + nAskAt);
    const CSpreadRows::QuoteResult result = m_rows.AddQuote(quote, IsExchangeIndex(wType));
    if (result == CSpreadRows::QUOTE_NOTHING)
        return;
    if (result == CSpreadRows::QUOTE_ROW_ADDED && AppendPageRows(1))
        return;     // a new page was opened (and shown when the user was on the last one)
    // The whole page is filled again, not just the row that traded, since new volume also changes
    // the day's total behind the other rows' shares.
    ShowPage(GetCurPageRange());
}

int CGridSpread::FillDetailRow(int nRow, int nPosition, CKqChildFrame*, long lPriceUnit, short nDecimals,
                               long lPrevClose)
{
    // Positions count the heading rows while records start at 0: with one heading row, position 1
    // is record 0. Only the price is compared with the previous close; the volumes are written
    // against 0.
    const SpreadRow* pRow = m_rows.GetRow(nPosition - m_nFixedRows);
    if (pRow == NULL || m_pStock == NULL)
        return 0;
    const long lVolumeUnit = GetVolumeUnit();
    SetCellNumber(nRow, SPREAD_COL_PRICE, pRow->lPrice, lPrevClose, lPriceUnit, nDecimals, SPREAD_CELL_FLAGS);
    SetCellNumber(nRow, SPREAD_COL_VOLUME, pRow->lVolume, 0, lVolumeUnit, 0, SPREAD_CELL_FLAGS);
    double dShare = 0;
    CString strShare;
    if (m_rows.GetShare(nPosition - m_nFixedRows, dShare))
        strShare.Format("%4.2f  ", dShare);
    else
        strShare = GetNoValueText();
    SetCellText(nRow, SPREAD_COL_SHARE, strShare, SPREAD_CELL_FLAGS);
    SetCellNumber(nRow, SPREAD_COL_OUTER, pRow->lOuter, 0, lVolumeUnit, 0, SPREAD_CELL_FLAGS);
    SetCellNumber(nRow, SPREAD_COL_INNER, pRow->lInner, 0, lVolumeUnit, 0, SPREAD_CELL_FLAGS);
    return 1;
}

void CGridSpread::ShowCurPage(int nColumnId)
{
    if (m_rows.GetCount() == 0)
        return;
    // The records must be in their new order before the base fills the page, since FillDetailRow
    // fetches them by position.
    m_rows.SortByColumn(nColumnId, m_bAscending != 0);
    CGridTableDetailBase::ShowCurPage(nColumnId);
}

void CGridSpread::ShowPage(GridPageRange* pPage)
{
    // The base fits the column widths to the texts; the bar columns are set afterwards, or that
    // fitting would undo them.
    CGridTableDetailBase::ShowPage(pPage);
    FitBarColumns();
}

void CGridSpread::FitBarColumns()
{
    if (m_hWnd == NULL || m_nCols <= 0)
        return;
    const int nOuter = GetColumnIndex(SPREAD_COL_OUTER);
    const int nInner = GetColumnIndex(SPREAD_COL_INNER);
    if (nOuter < 0 || nInner < 0)
        return;
    // The other columns are sized to their texts first, and the bar columns divide what remains.
    int nOthers = 0;
    for (int c = 0; c < m_nCols; c++)
    {
        if (c == nOuter || c == nInner)
            continue;
        AutoSizeColumn(c, FALSE);
        nOthers += GetColumnWidth(c);
    }
    CRect rcGrid;
    GetGridRect(&rcGrid);
    // With a grid 501 pixels wide and 200 taken by the others, 299 are left: 149 for the outer
    // column and 150 for the inner, so the odd pixel is not lost. The minimum of 2 keeps each at
    // least one pixel wide.
    int nLeft = rcGrid.Width() - nOthers - 2;
    if (nLeft < 2)
        nLeft = 2;
    SetColumnWidth(nOuter, nLeft / 2);
    SetColumnWidth(nInner, nLeft - nLeft / 2);
    if (GetStyleFlags() & GVS_DRAWING)
        Refresh();
    UpdateScrollBars();
}

void CGridSpread::OnSize(UINT nType, int cx, int cy)
{
    // The base goes first so that the grid rectangle measured next is the new one.
    CGridTableDetailBase::OnSize(nType, cx, cy);
    FitBarColumns();
}

BOOL CGridSpread::DrawCellText(CDC* pDC, int nRow, int nCol, RECT rect, GridItemInfo& item, COLORREF crText,
                               const GridHighlightStyle* pHighlight)
{
    // The first character of a number gives its colour and is not drawn.
    if (nRow >= m_nFixedRows)
        item.state |= GVIS_STRIP_SIGN;
    // On paper the caller's colour is kept. On screen the price keeps it too, through the default
    // case.
    if (nRow >= m_nFixedRows && !pDC->IsPrinting())
    {
        switch (ColumnId(this, nCol))
        {
        case SPREAD_COL_VOLUME:
        case SPREAD_COL_SHARE:
            crText = GridColor(COLOR_AFTER_FLAT);
            break;
        case SPREAD_COL_OUTER:
            crText = GridColor(GRIDCOLOR_RISE);
            break;
        case SPREAD_COL_INNER:
            crText = GridColor(GRIDCOLOR_FALL);
            break;
        default:
            break;
        }
    }
    // The report grid's own rule (values of local columns drawn with their
    // sign in the level colour) is not this table's.
    return CKqGridCtrl::DrawCellText(pDC, nRow, nCol, rect, item, crText, pHighlight);
}

BOOL CGridSpread::DrawNormalCell(CDC* pDC, int nRow, int nCol, RECT rect, BOOL bErase, int nMark,
                                 const GridHighlightStyle* pHighlight)
{
    const WORD wId = ColumnId(this, nCol);
    // Headings, the other columns, printing and a grid with drawing switched off go to the base,
    // so on paper the two columns appear as plain numbers.
    if (nRow < m_nFixedRows || (wId != SPREAD_COL_OUTER && wId != SPREAD_COL_INNER) || pDC->IsPrinting() ||
        !(GetStyleFlags() & GVS_DRAWING))
        return CGridTableDetailBase::DrawNormalCell(pDC, nRow, nCol, rect, bErase, nMark, pHighlight);
    DrawBarCell(pDC, nRow, nCol, rect, bErase, nMark);
    return TRUE;
}

// Draws background, line, number and bar in that order. The value is taken from the cell's text,
// so the bar always matches the number beside it.
void CGridSpread::DrawBarCell(CDC* pDC, int nRow, int nCol, const RECT& rect, BOOL bErase, int nMark)
{
    const bool bOuter = ColumnId(this, nCol) == SPREAD_COL_OUTER;
    const CGridCell* pCell = GetCell(nRow, nCol);
    const bool bHighlight = pCell != NULL && (pCell->m_dwState & (GVIS_HIGHLIGHT | GVIS_SELECTED));
    // A highlighted cell is filled even when no erase was asked for; otherwise the background is
    // left alone without bErase.
    if (bHighlight)
        FillCellBox(pDC, rect, GridColor(GRIDCOLOR_HIGHLIGHT_BACK), nMark);
    else if (bErase)
        FillCellBox(pDC, rect, GridColor(GRIDCOLOR_BACKGROUND), nMark);
    // The centre line between the two bar columns.
    if (!(GetStyleFlags() & 0x4))
    {
        CPen pen(PS_SOLID, 1, GridColor(GRIDCOLOR_HORZ_LINE));
        CPen* pOldPen = pDC->SelectObject(&pen);
        const int x = bOuter ? rect.left : rect.right + 1;
        pDC->MoveTo(x, rect.top);
        pDC->LineTo(x, rect.bottom);
        pDC->SelectObject(pOldPen);
    }
    const CString strText = GetItemText(nRow, nCol);
    const COLORREF crBar = GridColor(bOuter ? GRIDCOLOR_RISE : GRIDCOLOR_FALL);
    const int nWidth = rect.right - rect.left;
    const int nTextWidth = nWidth * 30 / 100;
    // The number in the outer 30% of the cell.
    const CString strNumber = NumberText(strText);
    if (!strNumber.IsEmpty())
    {
        CFont* pOldFont = SelectCellFont(pDC, GetCellFont(nRow, nCol));
        RECT rcText = rect;
        rcText.left += BAR_INSET;
        rcText.right -= BAR_INSET;
        if (bOuter)
            rcText.right = rect.left + nTextWidth;
        else
            rcText.left = rect.right - nTextWidth;
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(crBar);
        pDC->DrawText(strNumber, &rcText, (bOuter ? DT_LEFT : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (pOldFont != NULL)
            pDC->SelectObject(pOldFont);
    }
    // The bar, on the scale both bar columns share.
    long lMaximum = 0;
    // Without a number or a maximum there is nothing to scale, and the cell ends with its text.
    if (strNumber.IsEmpty() || strText == GetNoValueText() || !m_rows.GetBarMaximum(GetVolumeUnit(), lMaximum))
        return;
    const double dValue = fabs(atof(strNumber));
    // A longer bar than the maximum allows would run over the number, so none is drawn.
    if (dValue > (double)lMaximum)
        return;
    const double dShare = dValue / (double)lMaximum;
    // In a 200 pixel cell with a maximum of 1000, a value of 500 gives an outer bar of 0.5 * (140
    // - 6) = 67 pixels and an inner one of 70. Results below 1 are raised to one pixel so that
    // small values remain visible.
    int nLength = bOuter ? (int)(dShare * (0.7 * nWidth - 6)) : (int)(dShare * 0.7 * nWidth);
    if (nLength < 1)
        nLength = 1;
    const int nTop = rect.top + BAR_INSET;
    const int nBottom = rect.bottom - BAR_INSET;
    // A row of six pixels or less has no height left between the insets and shows only its number.
    if (nBottom <= nTop)
        return;
    int nLeft, nRight;
    if (bOuter)
    {
        // The outer bar is fixed at its right end and grows to the left; the inner one below is
        // fixed at its left end and grows to the right.
        nRight = rect.right - BAR_INSET;
        nLeft = nRight - nLength;
    }
    else
    {
        nLeft = rect.left + BAR_INSET;
        nRight = nLeft + nLength;
    }
    // Both gradient colours are the same, which gives a plain fill.
    GetDisplaySettings()->FillGradientRect(pDC, nLeft, nTop, nRight, nBottom, 0, crBar, crBar);
}
