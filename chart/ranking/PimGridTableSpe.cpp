// The ranking grid of the comprehensive ranking page.
#include "chart/ranking/PimGridTableSpe.h"
#include "base/AddressField.h"
#include "base/QuoteFormat.h"
#include "base/StockEntry.h"
#include "base/StockKey.h"
#include "chart/objects/KqBase.h"
#include "fw/SplitterWnd.h"
#include "base/LineStyleItem.h"
#include "base/PublicData.h"
#include "chart/pageview/ViewCutPage.h"
#include "grid/ColumnRecord.h"
#include "pages/KqChildFrame.h"
#include "pages/PageBlockMenus.h"
#include "pages/PageFrames.h"
#include "pages/ThemedPopupMenu.h"
#include "market/StockLookup.h"
#include "market/StockRules.h"
#include <new>
#include <stdlib.h>
#include <string.h>

IMPLEMENT_DYNCREATE(CPimGridTableSpe, CKqGridTable)

BEGIN_MESSAGE_MAP(CPimGridTableSpe, CKqGridTable)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

short CPimGridTableSpe::s_nSharedRows = 0;

namespace {

const COLORREF RANKING_TITLE_COLOR = RGB(0xE5, 0xE5, 0xE5);   // 固定文本
// The colour items of the display settings: "平盘" and the one after it
// in the table, the text colour of the volume-ratio and amount rankings.
const short COLOR_ITEM_FLAT = 11;
const short COLOR_ITEM_AFTER_FLAT = COLOR_ITEM_FLAT + 1;
// The block list of the "加入到板块" popup (every block file).
const int ADD_TO_BLOCK_LIST = 243;

} // namespace

CPimGridTableSpe::CPimGridTableSpe()
    : m_pRankingItem(NULL), m_nRankingColumnId(0), m_nReserved(0), m_bFocused(FALSE)
{
    SetName("[综合排名报表]");
    m_nDefaultRowHeight = RANKING_ROW_HEIGHT;
}

CPimGridTableSpe::~CPimGridTableSpe()
{
    // The item may have been bound to another grid since; only a link that still points here is
    // cut.
    if (m_pRankingItem != NULL && m_pRankingItem->pGrid == this)
        m_pRankingItem->pGrid = NULL;
}

BOOL CPimGridTableSpe::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                              CCreateContext*)
{
    if (!CKqGridCtrl::Create(rect, pParentWnd, nID, dwStyle | WS_CHILD))
        return FALSE;
    m_nDefaultRowHeight = RANKING_ROW_HEIGHT;
    return TRUE;
}

void CPimGridTableSpe::SetRankingItem(RankingItem* pItem)
{
    m_pRankingItem = pItem;
    if (pItem != NULL)
        pItem->pGrid = this;
}

// The order of the AddColumn calls matters: the ranking value comes third because GetColumnRecord
// and GetCellTemplateItem recognise it by RANKING_COLUMN_INDEX (2), not by its column id.
int CPimGridTableSpe::InitColumns(LPCSTR lpszColumnSet)
{
    RemoveColumns();
    AddColumn(10047);
    AddColumn(10049);
    m_nRankingColumnId = RANKING_VALUE_COLUMN;
    AddColumn((WORD)m_nRankingColumnId);
    return CKqGridTable::InitColumns(lpszColumnSet);
}

void CPimGridTableSpe::ResetRows()
{
    GridInitInfo info;
    info.dwFlags = GRIDINIT_ROWS;
    info.nRows = info.nColumns = info.nFixedRows = info.nUnused1 = 1;
    info.nUnused2 = 0;
    InitGrid(&info);
}

// Asks for as many rows as the window shows and writes the request field by field at fixed
// offsets. The index at byte 2 and the requester at byte 4 are where NoteRequestOfRequester and
// IsAnswerOfLastRequest read them. The caller releases the block with delete[].
BYTE* CPimGridTableSpe::MakeRankingRequest(BYTE cIndex, short& nLength, WORD wMarketType)
{
    nLength = 0;
    if (m_pRankingItem == NULL)
        return NULL;
    short nRows = RANKING_DEFAULT_ROWS;
    if (m_hWnd != NULL && GetParent() != NULL && GetParent()->GetParent() != NULL)
    {
        CRect rc;
        GetClientRect(&rc);
        // One row is taken off for the heading, and the half pixel keeps an exact multiple from
        // counting as one row more: height 210 gives 209.5 / 21 = 9.97, so 9 - 1 = 8 rows, while
        // 211 gives 9. A window of no height gives -1 and falls back to the default below.
        nRows = (short)((int)((rc.Height() - 0.5) / RANKING_ROW_HEIGHT) - 1);
    }
    if (nRows < 1)
        nRows = RANKING_DEFAULT_ROWS;
    // FillFromAnswer of every ranking grid cuts its rows to this number, so the grid that made the
    // latest request decides for all of them.
    s_nSharedRows = nRows;
    if (wMarketType & 0x40)
        wMarketType = 0x1301;
    // The closing parentheses zero the block, so bytes not written below go out as 0.
    BYTE* p = new (std::nothrow) BYTE[RANKING_REQUEST_SIZE]();
    if (p == NULL)
        return NULL;
    const WORD wType = RANKING_PACKET;
    const long lRequester = (long)AddressToField32(this);
    const short nCount = 2;
    const WORD wMasks = RANKING_ALL_MASKS;
    memcpy(p, &wType, 2);
    p[2] = cIndex;
    memcpy(p + 4, &lRequester, 4);
    memcpy(p + 8, &wMarketType, 2);
    memcpy(p + 16, &nCount, 2);
    memcpy(p + 20, &wMarketType, 2);
    memcpy(p + 22, &nRows, 2);
    memcpy(p + 24, &wMasks, 2);
    nLength = RANKING_REQUEST_SIZE;
    return p;
}

BOOL CPimGridTableSpe::IsPlainRanking() const
{
    return m_pRankingItem != NULL && m_pRankingItem->nIndex > 6;
}

// Uses the ranking item without testing it; FillFromAnswer, the caller, has already returned when
// there is none. The cases follow the item's index: 0, 1, 3 and 4 take the stock's own price
// decimals, the others two. The default case, reached by the plain rankings, passes the value on
// without the factor m.
CString CPimGridTableSpe::FormatRankingValue(long lValue, const StockEntry* pStock) const
{
    const long m = GetTickVolumeMode() != 0 ? 1 : 10000;
    char sz[64] = "";
    switch (m_pRankingItem->nIndex)
    {
    case 0:
    case 1:
    case 3:
    case 4:
        // The cast comes before the product, so it is computed in double: 300000 * 10000 would not
        // fit a 32-bit long.
        FormatQuoteDouble((double)m * lValue, 0, 100, GetPriceDecimalsOfEntry(pStock), sz, 4);
        break;
    case 2:
    case 5:
        FormatQuoteDouble((double)m * lValue, 0, 100, 2, sz, 4);
        break;
    case 6:
        // The day's amplitude is a size, never a rise: no plus sign.
        FormatQuoteDouble((double)m * lValue, 0, 100, 2, sz, QUOTE_PERCENT | QUOTE_NO_PLUS);
        break;
    default:
        FormatQuoteValue(lValue, 0, 100, 2, sz, 0);
        break;
    }
    return sz;
}

// Replaces the grid's rows with the entries of one block. The first loop builds the stock list
// with prices and values beside it; the second writes the cells, once the row count is known.
void CPimGridTableSpe::FillFromAnswer(const BYTE* pBlock, long lBytes, int nIndex)
{
    if (m_pRankingItem == NULL || pBlock == NULL || lBytes < RANKING_HEAD_SIZE)
        return;
    WORD wMask = 0;
    short n = 0;
    memcpy(&wMask, pBlock + 16, 2);
    memcpy(&n, pBlock + 18, 2);
    // The mask in the block must be this ranking's own; otherwise the rows shown so far stay as
    // they are.
    if (wMask != m_pRankingItem->wMask || n < 0)
        return;
    // Only the entries the bytes hold.
    const long lHeld = (lBytes - RANKING_HEAD_SIZE) / RANKING_ENTRY_SIZE;
    // The smallest of three counts wins: the block's n, the rows asked for and the entries held.
    // With n = 10, 8 rows asked for and bytes for 3 entries, 3 are read.
    int nTake = n < s_nSharedRows ? n : s_nSharedRows;
    if (nTake > lHeld)
        nTake = (int)lHeld;

    ResetStockList();
    const RankingEntry* pEntries = (const RankingEntry*)(pBlock + RANKING_HEAD_SIZE);
    CDWordArray prices, values;
    for (int i = 0; i < nTake; i++)
    {
        const RankingEntry& entry = pEntries[i];
        if (entry.wMarketType == 0)
            continue;
        StockKey key;
        memset(&key, 0, sizeof(key));
        key.wMarketType = entry.wMarketType;
        // One byte longer than the six copied, so the code stays terminated even when it fills its
        // field.
        char szCode[7] = "";
        memcpy(szCode, entry.szCode, 6);
        SetStockCode(key, szCode);
        StockEntry* pStock = FindStockByKey(&key, FALSE);
        // The first stock that is not found ends the list; entries after it are not shown.
        if (pStock == NULL)
            break;
        // Stock, price and value are added together, because the second loop pairs prices[i] and
        // values[i] with the stock of row m_nFixedRows + i. An entry left out must be missing from
        // all three.
        AddStock(pStock);
        prices.Add((DWORD)entry.lPrice);
        values.Add((DWORD)entry.lValue);
    }

    const int nStocks = GetStockCount();
    SetRowCount(m_nFixedRows + nStocks);
    // A focus in the heading, or the -1 left by MoveFocusBetweenGrids, goes to the first stock,
    // but only in the grid that has the keyboard, so the other rankings show no focus cell of
    // their own.
    if (GetFocusCell().row < m_nFixedRows && nStocks > 0 && m_bFocused)
        SetFocusCell(m_nFixedRows, 0);
    const int nNameCol = GetColumnIndex(10047);
    const int nPriceCol = GetColumnIndex(10049);
    const int nValueCol = GetColumnIndex((WORD)m_nRankingColumnId);
    for (int i = 0; i < nStocks; i++)
    {
        const int r = m_nFixedRows + i;
        StockEntry* pStock = GetStockAt(r);
        if (nNameCol >= 0)
            FillCell(r, nNameCol, pStock, -1, FALSE);
        // An entry without a price shows the reference price instead of zero.
        const long lPrice = (long)prices[i] != 0 ? (long)prices[i] : pStock->m_lRefPrice;
        char sz[64] = "";
        FormatQuoteValue(lPrice, pStock->m_lRefPrice, GetPriceUnit(&pStock->m_key),
                         GetPriceDecimalsOfEntry(pStock), sz, 0);
        if (nPriceCol >= 0)
            SetCellText(r, 10049, sz, CELLW_COLUMN_ID | CELLW_GROW);
        if (nValueCol >= 0)
            SetCellText(r, (WORD)m_nRankingColumnId, FormatRankingValue((long)values[i], pStock),
                        CELLW_COLUMN_ID | CELLW_GROW);
    }
    (void)nIndex;
    // The cells are filled even before the window exists; only the steps that need a window wait
    // for it.
    if (m_hWnd != NULL)
    {
        UpdateScrollBars();
        FitColumnWidths();
        Refresh();
    }
}

int CPimGridTableSpe::CollectRowStocks(CPtrArray& stocks)
{
    stocks.RemoveAll();
    // Rows without a stock are passed over, so the count can be smaller than the number of data
    // rows.
    for (int r = m_nFixedRows; r < m_nRows; r++)
        if (StockEntry* pStock = GetStockAt(r))
            stocks.Add(pStock);
    return (int)stocks.GetSize();
}

ColumnRecord* CPimGridTableSpe::GetColumnRecord(int nCol)
{
    ColumnRecord* pRecord = CKqGridTable::GetColumnRecord(nCol);
    if (pRecord != NULL && nCol == RANKING_COLUMN_INDEX && m_pRankingItem != NULL)
    {
        // The heading mask's drawing bits by the ranking: signed rankings
        // keep their sign, the volume ratio and the amount lose it. The
        // word is this grid's own: the amount column of other grids keeps
        // the catalogue's.
        const BOOL bPlain = IsPlainRanking();
        pRecord->UseOwnMask();
        pRecord->SetCellMask(bPlain ? RANKING_MASK_PLAIN : RANKING_MASK_SIGNED, FALSE);
        // The record gets the address of the colour in the display settings, not a copy, so that
        // settings item must live as long as the record uses it.
        if (bPlain)
            if (LineStyleItem* pItem = GetDisplaySettings()->FindColorItem(COLOR_ITEM_AFTER_FLAT))
                pRecord->textColor = &pItem->m_crColor;
    }
    return pRecord;
}

GridItemInfo* CPimGridTableSpe::GetCellTemplateItem(int nRow, int nCol)
{
    // The data cells of the ranking column of the volume-ratio and amount
    // rankings are drawn with the column's heading item: its text colour.
    if (nRow < m_nFixedRows || nCol != RANKING_COLUMN_INDEX || m_pRankingItem == NULL || !IsPlainRanking())
        return NULL;
    return GetColumnRecord(nCol);
}

void CPimGridTableSpe::OnSetFocus(CWnd* pOldWnd)
{
    m_bFocused = TRUE;
    CKqGridTable::OnSetFocus(pOldWnd);
}

void CPimGridTableSpe::OnKillFocus(CWnd* pNewWnd)
{
    m_bFocused = FALSE;
    CKqGridTable::OnKillFocus(pNewWnd);
}

void CPimGridTableSpe::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    const UINT GRID_KEY_FLAGS = 13;
    // OnKeyDown sends F5 here with the key code 116 as flags. A real double click carries
    // MK_LBUTTON (1), a bit that 116 lacks, so the two cannot be confused.
    if (nFlags == VK_F5)
    {
        CKqGridTable::OnLButtonDblClk(GRID_KEY_FLAGS, CPoint(VK_F5, 0));
        return;
    }
    CKqGridTable::OnLButtonDblClk(nFlags, point);
}

void CPimGridTableSpe::OnRButtonUp(UINT nFlags, CPoint point)
{
    const GridCellPos cell = GetCellFromPt(point.x, point.y, TRUE);
    // A click outside all cells is not valid and also gets the ranking's menu; only heading cells
    // go to the base.
    if (IsCellValid(cell) && cell.row < m_nFixedRows)
    {
        CKqGridTable::OnRButtonUp(nFlags, point);
        return;
    }
    ShowContextMenu(point.x, point.y, cell);
}

void CPimGridTableSpe::ShowContextMenu(int, int, GridCellPos)
{
    CMenu menu;
    if (!menu.LoadMenu(RANKING_CONTEXT_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == NULL)
        return;
    // Collects the CMenu objects made for the block list. They are released only after the popup
    // has been tracked.
    CPtrArray owned;
    if (CMenu* pAddTo = CViewCutPage::FindSubMenu(pPopup, "加入到板块"))
        CViewCutPage::CreateBlockMenu(NULL, pAddTo, BLOCK_MENU_ADD_TO, &owned, ADD_TO_BLOCK_LIST, "", 0, "",
                                      "block.def");
    // The page frame carries the commands out.
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
        TrackThemedPopupMenu(pFrame, pPopup, cursor.x, cursor.y, THEMED_MENU_DELIVER);
    for (INT_PTR i = 0; i < owned.GetSize(); ++i)
    {
        CMenu* pOwned = (CMenu*)owned[i];
        // Without Detach, deleting the CMenu would destroy the menu handle as well; handles hung
        // into the popup are destroyed together with the loaded menu.
        pOwned->Detach();
        delete pOwned;
    }
}

DWORD CPimGridTableSpe::GetGridLineStyle(void*)
{
    return RANKING_GRID_LINE_STYLE;
}

int CPimGridTableSpe::GetDefaultRowHeight(int)
{
    return RANKING_ROW_HEIGHT;
}

void CPimGridTableSpe::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_F5)
    {
        SendMessage(WM_LBUTTONDBLCLK, VK_F5, 0);
        return;
    }
    // Down on the last row and Up on the first data row enter the ranking
    // below or above in the page's splitter.
    const GridCellPos focus = GetFocusCell();
    // With the single heading row set by ResetRows this is the last row: 8 stocks make 9 rows, and
    // 9 - 1 = 8. MoveFocusBetweenGrids repeats the formula for its own test, so the two must
    // change together.
    const BOOL bLastRow = focus.row == m_nRows - m_nFixedRows;
    const BOOL bFirstRow = focus.row == m_nFixedRows;
    if ((nChar == VK_DOWN && bLastRow) || (nChar == VK_UP && bFirstRow))
    {
        CSplitterWnd* pSplitter = DYNAMIC_DOWNCAST(CSplitterWnd, GetParent());
        int nRow = 0, nCol = 0;
        if (pSplitter != NULL && pSplitter->IsChildPane(this, &nRow, &nCol))
        {
            const int nNext = nChar == VK_DOWN ? nRow + 1 : nRow - 1;
            // Past the splitter's first or last row, or when the neighbour is no ranking grid,
            // this is NULL and the key goes to the base as usual.
            CPimGridTableSpe* pEntered =
                nNext >= 0 && nNext < pSplitter->GetRowCount()
                    ? DYNAMIC_DOWNCAST(CPimGridTableSpe, pSplitter->GetPane(nNext, nCol))
                    : NULL;
            if (pEntered != NULL && MoveFocusBetweenGrids(pEntered, this, nChar))
                return;
        }
    }
    CKqGridTable::OnKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CPimGridTableSpe::DrawFixedCell(CDC* pDC, int nRow, int nCol, RECT rect, BOOL bErase, int nMark, int nLimit)
{
    // The heading row shows the ranking's title instead of its cells.
    if (nRow < m_nFixedRows)
        return TRUE;
    return CKqGridTable::DrawFixedCell(pDC, nRow, nCol, rect, bErase, nMark, nLimit);
}

void CPimGridTableSpe::OnDraw(CDC* pDC)
{
    // The base paints first, so the title lies on top of the heading that DrawFixedCell left
    // without text.
    CKqGridTable::OnDraw(pDC);
    if (m_pRankingItem == NULL || m_pRankingItem->pszTitle == NULL || m_nFixedRows < 1)
        return;
    CRect rc;
    GetClientRect(&rc);
    // Limits the rectangle to the heading, so that the title is centred there and not in the whole
    // window.
    rc.bottom = rc.top + GetFixedRowsHeight();
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(RANKING_TITLE_COLOR);
    CFont* pOldFont = pDC->SelectObject(GetGridFont(0));
    pDC->DrawText(m_pRankingItem->pszTitle, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The DC belongs to the caller, so font, colour and mode are put back.
    pDC->SelectObject(pOldFont);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
}

// Checks that the key really leaves the left grid, clears that grid, then picks the row to enter
// and hands over the keyboard. After a FALSE nothing has changed, and OnKeyDown lets the base
// handle the key.
BOOL CPimGridTableSpe::MoveFocusBetweenGrids(CPimGridTableSpe* pEntered, CKqGridTable* pLeft, UINT nKey)
{
    if (pEntered == NULL || pLeft == NULL || (CKqGridTable*)pEntered == pLeft || !::IsWindow(pEntered->m_hWnd) ||
        !::IsWindow(pLeft->m_hWnd))
        return FALSE;
    const GridCellPos focus = pLeft->GetFocusCell();
    if (!pLeft->IsCellValid(focus.row, focus.col))
        return FALSE;
    const int nLeftLast = pLeft->GetRowCount() - pLeft->GetFixedRowCount();
    // The edge test applies only when the left grid has data rows; one with just its heading may
    // be left from any valid cell.
    if (pLeft->GetRowCount() > pLeft->GetFixedRowCount())
    {
        if (nKey == VK_DOWN && focus.row != nLeftLast)
            return FALSE;
        if (nKey == VK_UP && focus.row != pLeft->GetFixedRowCount())
            return FALSE;
    }
    pLeft->SetSelectedRange(-1, -1, -1, -1);
    pLeft->SetFocusCell(-1, -1);
    if (nKey != 0)
    {
        const int nFixed = pEntered->GetFixedRowCount();
        const int nLast = pEntered->GetRowCount() - nFixed;
        int nRow;
        if (nKey == VK_UP)
            nRow = nLast;
        else if (nKey == VK_DOWN)
            nRow = nFixed;
        else
            nRow = focus.row < pEntered->GetRowCount() ? focus.row : nLast;
        // An entered grid without data rows fails this test (1 row, 1 fixed: Up gives 0, Down
        // gives 1). No cell is selected then, but the keyboard focus still moves.
        if (nRow >= nFixed && nRow < pEntered->GetRowCount())
        {
            pEntered->ScrollToRow(nRow, 0);
            pEntered->SetFocusCell(nRow, focus.col);
            pEntered->SelectRows(GridCellPos{ nRow, focus.col });
        }
    }
    // The focus message this causes sets m_bFocused in the entered grid, which its next
    // FillFromAnswer relies on.
    pEntered->SetFocus();
    pEntered->Invalidate(FALSE);
    pLeft->Invalidate(FALSE);
    return TRUE;
}
