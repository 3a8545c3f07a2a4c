/*
 * Builds the page of six index figures, fills its slots from the exchange's index list and lays
 * out the figures and the three bars between them. A new page and a loaded one go through the same
 * order: figures, entries, m_nListReady, then LoadSeries. The entries are chosen once or read from
 * the archive, and a change of stock only reloads their series. The layout can start from the
 * figures' present rectangles, which is how uneven columns and rows survive a resize.
 */
#include "chart/trend/CutMulIndex.h"
#include "chart/trend/DrawDividerBar.h"
#include "chart/trend/DrawTMajorIndexTrend.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "market/MarketTablesLock.h"

IMPLEMENT_SERIAL(CCutMulIndex, CCutIndexGroup, 0)

namespace {
const DWORD LOWER_ROW_STYLE = 0x80000;   // the bottom row carries the time axis
const DWORD PAINTER_CLEARED = 0x40040;
const DWORD PAINTER_SET = 0x20000;
const int DIVIDER_SIZE = 5;
const int RIGHT_INSET = 2;
} // namespace

// Leaves the figures uncreated; Serialize makes them on loading, which is why the layout methods
// test m_apTrend[0] for NULL.
CCutMulIndex::CCutMulIndex() : CCutIndexGroup(MUL_INDEX_SLOTS)
{
    SetName("[大盘-分类指数走势]");
}

CCutMulIndex::CCutMulIndex(CKqView* pView, StockEntry* pEntry) : CCutIndexGroup(MUL_INDEX_SLOTS, pView, pEntry)
{
    SetName("[大盘-分类指数走势]");
    CreateFigures(pView);
    BuildIndexList(pEntry);
    m_nListReady = 1;
    LoadSeries();
}

CCutMulIndex::~CCutMulIndex()
{
}

void CCutMulIndex::CreateFigures(CKqView* pView)
{
    // The empty rectangle also tells SetRect that the figures have not been laid out yet.
    const RECT rectEmpty = {0, 0, 0, 0};
    for (int i = 0; i < MUL_INDEX_SLOTS; ++i)
    {
        m_apTrend[i] = new CDrawTMajorIndexTrend(rectEmpty, i < 3 ? 0 : LOWER_ROW_STYLE);
        m_apTrend[i]->GetPainter()->RemoveFlags(PAINTER_CLEARED);
        m_apTrend[i]->GetPainter()->AddFlags(PAINTER_SET);
        m_apTrend[i]->SetView(pView);
        AddFigure(m_apTrend[i]);
    }
    m_pMouseFigure = m_apTrend[0];
    m_nZoomLevel = m_apTrend[0]->GetZoomLevel();
    CDrawHorzDivider* pAcross = new CDrawHorzDivider(pView, this);
    // The bars refer to figures by id, so the figures have to exist first. This one bar serves all
    // columns, pairing 0 with 3, 1 with 4 and 2 with 5.
    for (int i = 0; i < 3; ++i)
    {
        pAcross->AddUpperFigure((DWORD)m_apTrend[i]->GetId());
        pAcross->AddLowerFigure((DWORD)m_apTrend[i + 3]->GetId());
    }
    m_apBars[0] = pAcross;
    // Each upright bar serves both rows: for i = 1 it has figures 1 and 4 on its left, 2 and 5 on
    // its right.
    for (int i = 0; i < 2; ++i)
    {
        CDrawVertDivider* pDown = new CDrawVertDivider(pView, this);
        pDown->AddLeftFigure((DWORD)m_apTrend[i]->GetId());
        pDown->AddLeftFigure((DWORD)m_apTrend[i + 3]->GetId());
        pDown->AddRightFigure((DWORD)m_apTrend[i + 1]->GetId());
        pDown->AddRightFigure((DWORD)m_apTrend[i + 4]->GetId());
        m_apBars[i + 1] = pDown;
    }
    const DWORD adwIds[3] = {0x10000, 0x11000, 0x11001};
    for (int i = 0; i < 3; ++i)
    {
        if (!m_apBars[i]->SetIdAndKind(adwIds[i], 1))
            m_apBars[i]->SetKind(1);
        AddChild(m_apBars[i]);
        AddPageChild(m_apBars[i]);
    }
}

// Blanks the slots first, so a short list leaves no old entry behind. The mask clears the low four
// bits of the market type: 0x1101 would become 0x1100.
void CCutMulIndex::BuildIndexList(const StockEntry* pEntry)
{
    for (StockEntry& entry : m_entries)
        entry.MakeBlank();
    if (pEntry == NULL)
        return;
    // The exchange's index list: its first entries are the broad indexes.
    const WORD wIndexType = (WORD)(pEntry->m_key.wMarketType & 0xFFF0);
    // Held while the table's entries are read; CopyFrom fills the page's own entries, so no table
    // pointer is kept after the lock ends.
    CMarketTablesLock lock;
    MarketTable* pTable = GetMarketTableOfType(wIndexType);
    if (pTable == NULL)
        return;
    int nTaken = 0;
    for (int i = GetFirstStockIndex(wIndexType) + MUL_INDEX_SKIPPED; i < pTable->GetStockCount() && nTaken < MUL_INDEX_SLOTS;
         ++i)
    {
        const StockEntry* pStock = pTable->GetStockAt(i);
        // A skipped entry uses up no slot, so the filled slots have no gaps.
        if (pStock == NULL || pStock->m_szName[0] == '\0' || pStock->GetCode().CompareNoCase("2D01") == 0)
            continue;
        m_entries[nTaken++].CopyFrom(pStock);
    }
}

int CCutMulIndex::ChangeStock(StockEntry* pEntry)
{
    // The page's indexes stay; their series load again.
    LoadSeries();
    RequestData();
    return pEntry != NULL ? 1 : 0;
}

int CCutMulIndex::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    const CRect rectOld = m_rect;
    const int nResult = CKqDrawObj::SetRect(pRect, pNotifyTarget);
    // Passes 0 for the ratio, so a new size goes back to even thirds and halves.
    if (pRect != NULL && (rectOld != CRect(*pRect) || m_apTrend[0] == NULL || m_apTrend[0]->m_rect.IsRectEmpty()))
        LayoutChildren(pRect, pNotifyTarget, 0);
    return nResult;
}

int CCutMulIndex::LayoutChildren(const RECT* pRect, CKqView* pView, int bKeepRatio)
{
    if (pRect == NULL || m_apTrend[0] == NULL)
        return 1;
    if (pView == NULL)
        pView = m_pView;
    const CRect rect(*pRect);
    const int w = rect.Width(), h = rect.Height();
    CRect rectUnion;
    // Figures 0 and 5 are opposite corners, so their union is the area of the last layout. It must
    // not be empty, as the ratios divide by its size.
    rectUnion.UnionRect(&m_apTrend[0]->m_rect, &m_apTrend[5]->m_rect);
    const bool bRatio = bKeepRatio && rectUnion.Width() > 0 && rectUnion.Height() > 0;
    // A column 150 wide in an old area of 600 becomes 300 in a page of 1200; without the ratio it
    // would be 400.
    auto widthOf = [&](int i) {
        const CRect& r = m_apTrend[i]->m_rect;
        return bRatio && !r.IsRectEmpty() ? (int)((double)r.Width() / rectUnion.Width() * w) : w / 3;
    };
    auto heightOf = [&](int i) {
        const CRect& r = m_apTrend[i]->m_rect;
        return bRatio && !r.IsRectEmpty() ? (int)((double)r.Height() / rectUnion.Height() * h) : h / 2;
    };
    CRect rects[MUL_INDEX_SLOTS];
    int nLeft = rect.left;
    for (int i = 0; i < 3; ++i)
    {
        // The last column runs to the edge and takes up the rounding: a width of 1000 gives 333,
        // 333 and, after the inset, 332.
        const int nRight = i == 2 ? rect.right - RIGHT_INSET : nLeft + widthOf(i);
        rects[i] = CRect(nLeft, rect.top, nRight, rect.top + heightOf(i));
        nLeft = nRight;
    }
    const int nMiddle = rects[0].bottom;
    nLeft = rect.left;
    for (int i = 3; i < 6; ++i)
    {
        const int nRight = i == 5 ? rect.right - RIGHT_INSET : nLeft + widthOf(i);
        rects[i] = CRect(nLeft, nMiddle, nRight, rect.bottom);
        nLeft = nRight;
    }
    // Moved only after all six rectangles are worked out, because widthOf and heightOf read the
    // present ones.
    for (int i = 0; i < MUL_INDEX_SLOTS; ++i)
        m_apTrend[i]->Move(&rects[i]);
    const CRect rectBars[3] = {CRect(rect.left, nMiddle, rect.right, nMiddle + DIVIDER_SIZE),
                               CRect(rects[0].right, rect.top, rects[0].right + DIVIDER_SIZE, rect.bottom),
                               CRect(rects[1].right, rect.top, rects[1].right + DIVIDER_SIZE, rect.bottom)};
    for (int i = 0; i < 3; ++i)
    {
        m_apBars[i]->CKqDrawObj::SetRect(&rectBars[i], NULL);
        m_apBars[i]->ApplyPosition();
    }
    m_rectRepaint = m_rect;
    if (pView != NULL)
        pView->OnObjectChanged(this);
    return 1;
}

void CCutMulIndex::Serialize(CArchive& ar)
{
    CCutBase::Serialize(ar);
    if (ar.IsStoring())
    {
        SerializeEntries(ar);
        return;
    }
    // The same page may be loaded with its figures already there; a second set would double the
    // children.
    if (m_apTrend[0] == NULL)
        CreateFigures(NULL);
    SerializeEntries(ar);
    m_nListReady = 1;
    LoadSeries();
}

CCutBase* CreateMulIndexPage(const PageCreation& creation)
{
    CCutMulIndex* pPage = new CCutMulIndex(creation.pHost, creation.pEntry);
    // The constructor sends no request, so a page made without this function has to be asked to.
    pPage->RequestData();
    return pPage;
}
