/*
 * Runs a two-pane minute chart page for a market index: prices above, volume below, with a divider
 * bar between. A new stock enters through TakeEntry, both at construction and in ChangeStock,
 * which sets units, empties the point arrays and fixes the base price. The figures must exist
 * before that, and data is requested only after it. Resizing and title changes both end in
 * LayoutChildren. Keys go to the cursor handler first, then to zoom and stock paging; the cursor
 * index they share with drawing is -1 when there is no cursor.
 */
#include "chart/trend/CutMajorIndexTrend.h"
#include "base/PublicData.h"
#include "chart/trend/DrawDividerBar.h"
#include "chart/trend/DrawTMajorIndexTrend.h"
#include "chart/trend/DrawTVolume.h"
#include "chart/trend/TrendFigureTools.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "market/StockRules.h"

// MFC creates serialized objects through the default constructor, so such a page starts with null
// figure pointers and no view.
IMPLEMENT_SERIAL(CCutMajorIndexTrend, CCutBase, 0)

namespace {
// Painter flags of the time axis (bottom labels, time labels, bottom margin).
const DWORD TIME_AXIS_FLAGS = 0x88080;
// The leading views' legend bit of the index pane.
const DWORD LEADING_LEGEND_FLAG = 0x20000;
// Contains the 0x20000 bit of LEADING_LEGEND_FLAG plus 0x20, so removing these flags also removes
// the leading legend. ShowTitle therefore does nothing in a leading view.
const DWORD TITLE_FLAGS = 0x20020;
const int DIVIDER_HEIGHT = 5;
const int COLOR_CURSOR_LINE = 40;   // "移动光标线"
// Sent as the wParam of WM_COMMAND with lParam 0. The value fits in the low word, so the high word
// is 0, as for a menu choice.
const UINT INDEX_COMMAND_INFO_MARK = 29875;

// Complements each channel, so the first title text stands out from the back colour: RGB(0, 0, 0)
// becomes RGB(255, 255, 255).
COLORREF Inverse(COLORREF cr)
{
    return RGB(255 - GetRValue(cr), 255 - GetGValue(cr), 255 - GetBValue(cr));
}

// GetKeyState sets the high bit of its SHORT while the key is down, which makes the result
// negative.
bool CtrlDown()
{
    return ::GetKeyState(VK_CONTROL) < 0;
}
} // namespace

CCutMajorIndexTrend::CCutMajorIndexTrend()
{
    InitMembers();
}

// InitMembers must come before BuildFigures, because it nulls the pointers that BuildFigures
// fills. No data is requested here; CreateMajorIndexTrendPage does that once the object is
// complete.
CCutMajorIndexTrend::CCutMajorIndexTrend(CKqView* pView, StockEntry* pEntry) : CCutBase(NULL, 0, pView, 0)
{
    InitMembers();
    m_dwStyle |= 1;
    BuildFigures(pEntry, pView);
    m_rectRepaint = m_rect;
}

// The -1 values mean "not chosen yet": no cursor, no zoom level, and a title state that lets the
// first ShowTitle call through whether it shows or hides.
void CCutMajorIndexTrend::InitMembers()
{
    m_pPriceFigure = NULL;
    m_pVolumeFigure = NULL;
    m_pDivider = NULL;
    m_nPointCapacity = 0;
    m_nPointCount = 0;
    m_lBasePrice = 0;
    m_dLastCumVolume = m_dCumAmount = 0.0;
    m_nCursorIndex = -1;
    m_nZoomLevel = -1;
    m_cInfoRequested = m_cInfoReceived = 0;
    m_nCursorVisible = 0;
    m_nTitleShown = -1;
    m_pInfoTip = NULL;
    SetName("[大盘-分时走势]");
}

CCutMajorIndexTrend::~CCutMajorIndexTrend()
{
    TrendInfoMine::DropTip(m_pInfoTip, m_pView);
}

// Copies the key first, so the target is usable even when the result is 0; 1 means that the code
// was replaced. The type needs high nibble 1, a nonzero second nibble and kind 0 or 14: 0x1100
// passes, 0x1101 does not.
int CCutMajorIndexTrend::GetMarketIndexCode(const StockKey* pSource, StockKey* pTarget)
{
    if (pSource == NULL || pTarget == NULL)
        return 0;
    *pTarget = *pSource;
    const WORD wType = pSource->wMarketType;
    const WORD wKind = wType & 0x000F;
    if ((wType & 0xF000) != 0x1000 || (wType & 0x0F00) == 0 || (wKind != 0 && wKind != 14))
        return 0;
    // The seventh byte stays 0 and terminates the six copied characters. Trailing blanks are cut
    // so that "2A01" padded to six characters still matches.
    char szCode[7] = {};
    memcpy(szCode, pSource->szCode, 6);
    for (int i = 5; i >= 0 && (szCode[i] == ' ' || szCode[i] == 0); --i)
        szCode[i] = 0;
    LPCSTR lpszOther = NULL;
    if (_stricmp(szCode, "1A0001") == 0)
        lpszOther = "000001";
    else if (_stricmp(szCode, "2A01") == 0)
        lpszOther = "399001";
    if (lpszOther == NULL)
        return 0;
    memcpy(pTarget->szCode, lpszOther, 6);
    return 1;
}

// Asks the view each time instead of caching, so a change of the view's record takes effect at the
// next call. Without a view or record the answer is 0.
int CCutMajorIndexTrend::IsLeadingView() const
{
    StockInfoRecord* pRecord = m_pView != NULL ? m_pView->GetStockInfo() : NULL;
    return pRecord != NULL && (pRecord->lValue == INDEX_VIEW_LEADING_SH || pRecord->lValue == INDEX_VIEW_LEADING_SZ);
}

// Returns 1 only when the market table of the stock has a date. On 0 the arrays and base price are
// left alone, though the stock itself may already have changed. A null entry deletes the current
// stock.
int CCutMajorIndexTrend::TakeEntry(StockEntry* pEntry)
{
    if (pEntry != NULL)
    {
        CKqDrawObj::SetStock(pEntry);
        m_indexEntry.CopyFrom(pEntry);
        // Overwrites the key just copied, so m_indexEntry may carry the exchange's numeric code
        // while m_pStock keeps the original one.
        GetMarketIndexCode(&pEntry->m_key, &m_indexEntry.m_key);
    }
    else
    {
        delete m_pStock;
        m_pStock = NULL;
    }
    if (m_pPriceFigure != NULL)
    {
        if (IsLeadingView())
            m_pPriceFigure->GetPainter()->AddFlags(LEADING_LEGEND_FLAG);
        else
            m_pPriceFigure->GetPainter()->RemoveFlags(LEADING_LEGEND_FLAG);
    }
    if (m_pView != NULL && m_pStock != NULL)
        m_pView->OnPageStockChanged(m_pStock);
    if (m_pStock == NULL)
        return 0;
    MarketTable* pTable = GetMarketTableOfType(m_pStock->m_key.wMarketType);
    if (pTable == NULL || pTable->m_lDate < 1)
        return 0;
    int nDecimals = GetPriceDecimals(&m_pStock->m_key);
    if (nDecimals < 0)
        nDecimals = 2;
    m_pPriceFigure->SetValueUnit(GetPriceUnit(&m_pStock->m_key), nDecimals, 0);
    m_pVolumeFigure->SetValueUnit(1, 0, 0);
    AllocateArrays(INDEX_TREND_POINTS);
    m_lBasePrice = m_pStock->m_lRefPrice;
    m_pPriceFigure->SetBasePrice(m_lBasePrice);
    return 1;
}

// The figures come first because the divider refers to them by id, and their ids exist only once
// they are created.
void CCutMajorIndexTrend::BuildFigures(StockEntry* pEntry, CKqView* pView)
{
    const RECT rectEmpty = {0, 0, 0, 0};
    m_pPriceFigure = new CDrawTMajorIndexTrend(rectEmpty, 0x40);
    m_pVolumeFigure = new CDrawTVolume(rectEmpty, TIME_AXIS_FLAGS);
    CKqBase* apFigures[] = {m_pPriceFigure, m_pVolumeFigure};
    for (CKqBase* pFigure : apFigures)
    {
        pFigure->SetView(pView);
        AddFigure(pFigure);
    }
    m_pDivider = new CDrawHorzDivider(pView, this);
    m_pDivider->AddUpperFigure((DWORD)m_pPriceFigure->GetId());
    m_pDivider->AddLowerFigure((DWORD)m_pVolumeFigure->GetId());
    m_pDivider->AddStyle(0x10000);
    AddPageChild(m_pDivider);
    AddChild(m_pDivider);
    m_nZoomLevel = -1;
    // Comes last because TakeEntry uses both figures without a null test when it sets their units
    // and counts.
    TakeEntry(pEntry);
}

// Assigning may move the buffers, so pointers taken from these vectors earlier must not be used
// afterwards. The point count drops to 0 while the capacity becomes nCount.
void CCutMajorIndexTrend::AllocateArrays(int nCount)
{
    m_nPointCount = 0;
    m_points.assign(nCount, TrendPoint());
    // Requires TrendPoint to stay plain data; a member with its own constructor or virtual
    // functions would be overwritten.
    memset(m_points.data(), 0, m_points.size() * sizeof(TrendPoint));
    m_minuteVolume.assign(nCount, 0);
    // The optional series keep their state: an empty one stays empty, one in use is cleared to the
    // new size.
    if (!m_differences.empty())
        m_differences.assign(nCount, 0);
    if (!m_leading.empty())
        m_leading.assign(nCount, 0);
    m_nPointCapacity = nCount;
    m_pPriceFigure->SetDataCount(nCount);
    m_pVolumeFigure->SetDataCount(nCount);
}

// Returns -1 for a null entry, 0 when TakeEntry refuses it and 1 after a full switch. TakeEntry
// must run first, since the updates below use its base price and fresh arrays.
int CCutMajorIndexTrend::ChangeStock(StockEntry* pEntry)
{
    if (pEntry == NULL)
        return -1;
    if (!TakeEntry(pEntry))
        return 0;
    m_dLastCumVolume = m_dCumAmount = 0.0;
    m_nCursorIndex = -1;
    TrendSeriesUpdate update = {0, 0, m_lBasePrice, m_lBasePrice, m_lBasePrice, 0, NULL};
    m_pPriceFigure->OnUpdate(&update, m_pView);
    // Minute volume goes first, the points second. The table is local, so it is valid only until
    // this method returns.
    void* apVolume[2] = {m_minuteVolume.data(), m_points.data()};
    update.lArrayCount = 2;
    update.ppArrays = apVolume;
    m_pVolumeFigure->OnUpdate(&update, m_pView);
    m_rectRepaint = m_rect;
    m_cInfoRequested = m_cInfoReceived = 0;
    m_infoMine.Clear();
    TrendInfoMine::DropTip(m_pInfoTip, m_pView);
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
    // Requested last, when the counters, cursor and information marks of the previous stock are
    // already cleared.
    RequestData();
    return 1;
}

// Passes 0 for the ratio, so each resize returns to the default split. A null rectangle reaches
// the base class only.
int CCutMajorIndexTrend::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    const int nResult = CKqDrawObj::SetRect(pRect, pNotifyTarget);
    if (pRect != NULL)
        LayoutChildren(pRect, pNotifyTarget, 0);
    return nResult;
}

int CCutMajorIndexTrend::LayoutChildren(const RECT* pRect, CKqView* pView, int bKeepRatio)
{
    if (pRect == NULL || m_pPriceFigure == NULL)
        return 1;
    if (pView == NULL)
        pView = m_pView;
    const CRect rect(*pRect);
    const int h = rect.Height();
    const CRect rectOldPrice = m_pPriceFigure->m_rect, rectOldVolume = m_pVolumeFigure->m_rect;
    // The division comes first: a height of 302 gives 100 * 2 = 200 for the index pane and leaves
    // 102 for the volume pane.
    int nPriceH = h / 3 * 2;
    if (bKeepRatio && !rectOldPrice.IsRectEmpty())
    {
        // The old share is measured over both panes: 150 of 300 pixels is one half, so a new
        // height of 400 gives 200. An empty union keeps the default split.
        CRect rectUnion;
        rectUnion.UnionRect(&rectOldPrice, &rectOldVolume);
        if (rectUnion.Height() > 0)
            nPriceH = (int)((double)rectOldPrice.Height() / rectUnion.Height() * h);
    }
    CRect rectPrice = rect, rectVolume = rect;
    rectPrice.bottom = rect.top + nPriceH;
    rectVolume.top = rectPrice.bottom;
    m_pPriceFigure->Move(&rectPrice);
    m_pVolumeFigure->Move(&rectVolume);
    // The bar covers the top 5 pixels of the volume pane; neither pane is shortened for it.
    CRect rectBar(rect.left, rectVolume.top, rect.right, rectVolume.top + DIVIDER_HEIGHT);
    // The qualified call bypasses any SetRect override in the divider; ApplyPosition then follows
    // with the new bounds in place.
    m_pDivider->CKqDrawObj::SetRect(&rectBar, NULL);
    m_pDivider->ApplyPosition();
    m_rectRepaint = m_rect;
    if (pView != NULL)
        pView->OnObjectChanged(this);
    return 1;
}

int CCutMajorIndexTrend::IsTitleShown() const
{
    return IsLeadingView() ? 1 : m_nTitleShown;
}

// A repeated state returns early, avoiding a needless layout. The layout keeps the current pane
// ratio, so toggling the title does not reset the split.
void CCutMajorIndexTrend::ShowTitle(int bShow)
{
    if (IsLeadingView() || m_pPriceFigure == NULL)
        return;
    if (m_nTitleShown != -1 && (bShow != 0) == (m_nTitleShown != 0))
        return;
    m_nTitleShown = bShow ? 1 : 0;
    if (bShow)
        m_pPriceFigure->GetPainter()->AddFlags(TITLE_FLAGS);
    else
        m_pPriceFigure->GetPainter()->RemoveFlags(TITLE_FLAGS);
    LayoutChildren(&m_rect, m_pView, 1);
}

// The order must match the colour list in Draw, which pairs them by index: three texts normally,
// five in a leading view.
void CCutMajorIndexTrend::GetTitleTexts(CStringArray& texts) const
{
    texts.RemoveAll();
    if (m_pStock == NULL)
        return;
    texts.Add(m_pStock->GetName());
    texts.Add("分时");
    if (IsLeadingView())
    {
        texts.Add("均线");
        texts.Add("领先");
    }
    texts.Add("成交量");
}

void CCutMajorIndexTrend::Draw(CDC* pDC, int, int)
{
    if (pDC == NULL)
        return;
    if (m_pDivider != NULL && m_pDivider->HasFigures())
        m_pDivider->Draw(pDC, 0, 0);
    CStringArray texts;
    GetTitleTexts(texts);
    if (texts.GetSize() > 0 && m_pPriceFigure != NULL && m_pPriceFigure->IsVisible())
    {
        std::vector<COLORREF> colours = {Inverse(TrendItemColor(TREND_COLOR_BACK)), TrendItemColor(TREND_COLOR_PRICE)};
        if (IsLeadingView())
        {
            colours.push_back(TrendItemColor(TREND_COLOR_AVERAGE));
            colours.push_back(TrendItemColor(TREND_COLOR_RISE));
        }
        colours.push_back(TrendItemColor(TREND_COLOR_VOLUME_TEXT));
        // Sized once before any address is taken; growing this vector in the loop could invalidate
        // the pointers already collected.
        std::vector<TitleValueItem> items(texts.GetSize());
        std::vector<TitleValueItem*> pointers;
        for (INT_PTR i = 0; i < texts.GetSize(); i++)
        {
            items[i].strText = texts[i];
            items[i].dValue = 0.0;
            items[i].crColor = i < (INT_PTR)colours.size() ? colours[i] : RGB(255, 255, 255);
            items[i].nDecimals = 0;
            items[i].cFlags = 0;
            pointers.push_back(&items[i]);
        }
        // The list is passed without a count, so a null pointer marks its end.
        pointers.push_back(NULL);
        CFigurePainter* pPainter = m_pPriceFigure->GetPainter();
        pPainter->BeginDraw(pDC);
        pPainter->DrawTitleItems(pointers.data());
        pPainter->EndDraw();
    }
    // Drawn last because the XOR pen combines with the pixels already there; anything painted
    // later would cover it.
    DrawCursorLine(pDC);
}

// XOR drawing makes a second call at the same index erase the line, provided the pixels below are
// unchanged. The volume figure supplies x for both panes.
void CCutMajorIndexTrend::DrawCursorLine(CDC* pDC)
{
    if (pDC == NULL || !m_nCursorVisible || m_nCursorIndex < 0 || m_pVolumeFigure == NULL)
        return;
    const int x = (int)m_pVolumeFigure->GetBarX(m_nCursorIndex);
    const CRect rectPrice(m_pPriceFigure->GetPainter()->GetDrawRect());
    const CRect rectVolume(m_pVolumeFigure->GetPainter()->GetDrawRect());
    const LineStyleItem* pItem = CFigurePainter::ColorItem(COLOR_CURSOR_LINE);
    // Without a colour item the pen is solid, one pixel wide and grey. Configured widths below 1
    // are raised to 1.
    CPen pen(pItem != NULL && pItem->m_nPenStyle >= 0 ? (int)pItem->m_nPenStyle : PS_SOLID,
             pItem != NULL ? std::max(1, (int)pItem->m_nPenWidth) : 1, pItem != NULL ? pItem->GetColor() : RGB(128, 128, 128));
    CPen* pOld = pDC->SelectObject(&pen);
    const int nOldRop = pDC->SetROP2(R2_XORPEN);
    pDC->MoveTo(x, rectPrice.top + 1);
    pDC->LineTo(x, rectVolume.bottom);
    pDC->SetROP2(nOldRop);
    pDC->SelectObject(pOld);
}

int CCutMajorIndexTrend::VisibleFirst() const
{
    return std::max(0, m_pPriceFigure->GetFirstBar());
}

// The result is inclusive and limited to existing points: first 60 with 120 visible gives 179, but
// with 100 points it gives 99. With no points it is -1.
int CCutMajorIndexTrend::VisibleLast() const
{
    const int nLast = VisibleFirst() + std::max(1, m_pPriceFigure->GetVisibleCount()) - 1;
    return std::min(nLast, m_nPointCount - 1);
}

void CCutMajorIndexTrend::SetCursorIndex(int nIndex, CKqView* pView)
{
    if (nIndex == m_nCursorIndex)
        return;
    if (pView == NULL)
        pView = m_pView;
    CWnd* pWnd = pView != NULL ? pView->GetHostWnd() : NULL;
    CClientDC* pDC = pWnd != NULL && pWnd->GetSafeHwnd() != NULL ? new CClientDC(pWnd) : NULL;
    // The old line must be erased before the index and visible flag change, since DrawCursorLine
    // reads both. A null DC is allowed; the state still changes.
    if (m_nCursorIndex >= 0)
        DrawCursorLine(pDC);
    m_nCursorVisible = nIndex >= 0 ? 1 : 0;
    m_nCursorIndex = nIndex;
    if (nIndex >= 0)
        DrawCursorLine(pDC);
    delete pDC;
}

// Clamps to 0 through INDEX_TREND_MAX_ZOOM, so the initial -1 cannot return through this method.
void CCutMajorIndexTrend::SetZoomLevel(int nLevel)
{
    m_nZoomLevel = std::max(0, std::min((int)INDEX_TREND_MAX_ZOOM, nLevel));
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
}

// Any nonzero cursor result, including 2, goes straight back to the caller; only unhandled keys
// reach OnKey.
int CCutMajorIndexTrend::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView*)
{
    const int nResult = OnCursorKey(nKey, nFlags);
    if (nResult != 0)
        return nResult;
    return OnKey((int)nKey, (int)nRepeat, nFlags);
}

int CCutMajorIndexTrend::OnKey(int nKey, int, UINT)
{
    switch (nKey)
    {
    // From the unset level -1, either arrow key starts at 0; after that they step by one.
    case VK_UP: SetZoomLevel(m_nZoomLevel < 0 ? 0 : m_nZoomLevel + 1); return 1;
    case VK_DOWN: SetZoomLevel(m_nZoomLevel < 0 ? 0 : m_nZoomLevel - 1); return 1;
    case VK_PRIOR:
    case VK_NEXT:
    {
        if (IsLeadingView() || m_pView == NULL || m_pStock == NULL)
            return 0;
        StockEntry* pNext = m_pView->GetNeighbourStock(m_pStock, nKey == VK_NEXT ? 1 : 0);
        if (pNext == NULL)
            return 0;
        // Works on a local copy, so the entry stays valid while ChangeStock replaces the page's
        // stock and notifies the view.
        StockEntry entry;
        entry.CopyFrom(pNext);
        ChangeStock(&entry);
        return 1;
    }
    default: return 0;
    }
}

// Returns 0 for a key left to OnKey and 1 for one that was handled. Ctrl+Enter gives 2 when there
// are no information groups.
int CCutMajorIndexTrend::OnCursorKey(UINT nKey, UINT)
{
    if (nKey == VK_RETURN)
    {
        if (::GetKeyState(VK_SHIFT) < 0)
        {
            // The information-mark command of the frame.
            if (CWnd* pMain = AfxGetMainWnd())
                pMain->SendMessage(WM_COMMAND, INDEX_COMMAND_INFO_MARK, 0);
            return 1;
        }
        if (!CtrlDown())
            return 0;
        if (m_infoMine.GetGroupCount() == 0)
            return 2;
        OpenInfoMineItem(m_nCursorIndex);
        return 1;
    }
    // With no points there is nothing to move over, so only Escape is handled, to hide a cursor
    // still showing.
    if (m_pStock == NULL || m_pPriceFigure == NULL || m_nPointCount <= 0)
        return nKey == VK_ESCAPE && m_nCursorVisible ? (SetCursorIndex(-1, m_pView), 1) : 0;
    const bool bCtrl = CtrlDown();
    const bool bShown = m_nCursorVisible && m_nCursorIndex >= 0;
    // The Ctrl step is a quarter of the visible bars: 120 gives 30. The minimum of 1 keeps the
    // cursor moving when fewer than four are visible.
    const int nQuarter = std::max(1, m_pPriceFigure->GetVisibleCount() / 4);
    int nTarget;
    switch (nKey)
    {
    case VK_ESCAPE:
        if (!bShown)
            return 0;
        SetCursorIndex(-1, m_pView);
        return 1;
    // A hidden cursor appears at the edge of the visible range: End and Left at its last bar, Home
    // and Right at its first. Once shown, Ctrl widens End and Home to the whole series.
    case VK_END: nTarget = !bShown ? VisibleLast() : (bCtrl ? m_nPointCount - 1 : VisibleLast()); break;
    case VK_HOME: nTarget = !bShown ? VisibleFirst() : (bCtrl ? 0 : VisibleFirst()); break;
    case VK_LEFT: nTarget = !bShown ? VisibleLast() : m_nCursorIndex - (bCtrl ? nQuarter : 1); break;
    case VK_RIGHT: nTarget = !bShown ? VisibleFirst() : m_nCursorIndex + (bCtrl ? nQuarter : 1); break;
    default: return 0;
    }
    // Steps past either end stop there: with 100 points, 90 + 30 becomes 99.
    nTarget = std::max(0, std::min(m_nPointCount - 1, nTarget));
    SetCursorIndex(nTarget, m_pView);
    return 1;
}

// Stores nothing beyond the base class; points, cursor and zoom are not archived.
void CCutMajorIndexTrend::Serialize(CArchive& ar)
{
    CCutBase::Serialize(ar);
}

// The request follows construction, when the figures and arrays that an answer fills are in place.
CCutBase* CreateMajorIndexTrendPage(const PageCreation& creation)
{
    CCutMajorIndexTrend* pPage = new CCutMajorIndexTrend(creation.pHost, creation.pEntry);
    pPage->RequestData();
    return pPage;
}
