/*
 * Implements a page object that holds a set of figures, hands mouse input, quote data and notices
 * on to them, and enters them in a view. AddFigure puts a figure into m_figures, which is used for
 * ownership and view entry, and into m_children, which is searched for mouse input; m_pageChildren
 * is owned too but is not searched. RegisterWithView sets m_pView and adds the figures, the page,
 * the cursor labels and the side table. Zooming and changing the side table empty the view and
 * fill it again, so the labels and the table are kept in members and added anew each time.
 */
#include "chart/objects/CutBase.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "chart/figure/KqMinuteFigure.h"
#include "chart/objects/DrawCursorLabel.h"
#include "chart/painter/FigurePainter.h"
#include "chart/viewhost/KqView.h"
#include "market/MarketTables.h"
#include "market/StockLookup.h"
#include "market/TradingTime.h"

IMPLEMENT_SERIAL(CCutBase, CKqDrawObj, 0)

CreateSideTableFn g_pfnCreateSideTable = NULL;

namespace {

// The right and bottom edges do not belong to a rectangle, so of two figures that share an edge
// just one contains a point on it.
bool Contains(CKqBase* pObject, POINT point)
{
    CRect rect;
    pObject->GetBoundRect(&rect);
    return rect.PtInRect(point) != FALSE;
}

} // namespace

// Both constructors run this first, because RemoveAll, CreateAuxFigures and CreateSideTable decide
// by null pointers what exists. Kind 0 means that no side table is wanted.
void CCutBase::InitCutFields()
{
    m_pAuxFirst = NULL;
    m_pAuxSecond = NULL;
    m_pSideTable = NULL;
    m_pDataBuffer = NULL;
    m_pZoomed = NULL;
    m_lCurrentIndex = -1;
    m_lCursorMode = 0;
    m_cAuxFlag = 0;
    m_lSideTableKind = 0;
    memset(m_alCursorState, 0, sizeof(m_alCursorState));
}

CCutBase::CCutBase()
{
    InitCutFields();
}

// Storing the view does not enter the page in it; that is left to RegisterWithView. The two
// unnamed arguments are unused.
CCutBase::CCutBase(const RECT* pRect, int, CKqView* pView, int) : CKqDrawObj(pRect)
{
    InitCutFields();
    m_pView = pView;
}

CCutBase::~CCutBase()
{
    CCutBase::RemoveAll();
}

// The archive holds the base part, one byte telling whether a stock follows, and then the stock.
// Reading must keep this order. A zero byte leaves the page without a stock, the previous one
// having been deleted.
void CCutBase::Serialize(CArchive& ar)
{
    CKqDrawObj::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << (BYTE)(m_pStock != NULL ? 1 : 0);
        if (m_pStock != NULL)
            m_pStock->Serialize(ar);
        return;
    }
    BYTE cPresent = 0;
    ar >> cPresent;
    delete m_pStock;
    m_pStock = NULL;
    if (cPresent == 0)
        return;
    m_pStock = new StockEntry;
    m_pStock->Serialize(ar);
    // Names and values come from the current tables; a security they no
    // longer know becomes the default one.
    StockEntry* pCurrent = FindStockByKey(&m_pStock->m_key, TRUE);
    // When the lookup finds nothing, the values read from the archive stay in place.
    if (pCurrent != NULL)
        m_pStock->CopyFrom(pCurrent);
}

BOOL CCutBase::IsOwnClass() const
{
    // IsKindOf is also true for classes derived from CCutBase.
    return IsKindOf(RUNTIME_CLASS(CCutBase));
}

// m_children is emptied without destroying anything, as AddFigure puts the same pointers into
// m_figures. For the same reason an object must not be added both as a figure and as a page child,
// or it would be destroyed twice. All arrays and pointers are cleared, so a second run, such as
// the one from the destructor, finds nothing left to do.
void CCutBase::RemoveAll()
{
    delete m_pStock;
    m_pStock = NULL;
    for (INT_PTR i = 0; i < m_pageChildren.GetSize(); i++)
        CKqBase::Destroy(static_cast<CKqBase*>(m_pageChildren[i]));
    for (INT_PTR i = 0; i < m_figures.GetSize(); i++)
        CKqBase::Destroy(static_cast<CKqBase*>(m_figures[i]));
    m_pageChildren.RemoveAll();
    m_figures.RemoveAll();
    m_children.RemoveAll();
    m_pZoomed = NULL;
    // Addresses of the members are listed so that the loop can set the members themselves to NULL.
    // Each object leaves the view before it is destroyed, so the view is not left with a pointer
    // to it.
    CKqDrawObj** apSlots[] = {&m_pAuxFirst, &m_pAuxSecond, &m_pSideTable};
    for (CKqDrawObj** ppSlot : apSlots)
    {
        if (*ppSlot == NULL)
            continue;
        if (m_pView != NULL)
            m_pView->RemoveFigure(*ppSlot);
        CKqBase::Destroy(*ppSlot);
        *ppSlot = NULL;
    }
}

// Takes over the figure, which RemoveAll destroys later. The view does not learn of it here;
// RegisterWithView or AddFigureToView enters it.
void CCutBase::AddFigure(CKqBase* pFigure)
{
    if (pFigure == NULL)
        return;
    pFigure->SetParent(this);
    m_figures.Add(pFigure);
    m_children.Add(pFigure);
}

// Page children are left out of m_children, so the mouse methods here do not reach them.
void CCutBase::AddPageChild(CKqBase* pChild)
{
    if (pChild == NULL)
        return;
    pChild->SetParent(this);
    m_pageChildren.Add(pChild);
}

void CCutBase::OnActivate()
{
    for (INT_PTR i = 0; i < m_pageChildren.GetSize(); i++)
    {
        CKqBase* pChild = static_cast<CKqBase*>(m_pageChildren[i]);
        if (pChild != NULL && pChild->TestState(KQSTATE_ACTIVE))
            pChild->OnActivate();
    }
}

// A null view stands for the one already stored, and a given view is not stored. The repaint
// rectangle is set to the whole page before the view is told of the change.
void CCutBase::AttachToView(CKqView* pView, int nA, int nB)
{
    if (pView == NULL)
        pView = m_pView;
    if (pView == NULL)
        return;
    for (INT_PTR i = 0; i < m_figures.GetSize(); i++)
        static_cast<CKqBase*>(m_figures[i])->AttachToView(pView, nA, nB);
    m_rectRepaint = m_rect;
    pView->OnObjectChanged(this);
}

// The first matching child in the order of adding gets the call, and its answer is final: a 0 from
// it does not pass the drag on to a child below. The other mouse methods work the same way but
// differ in the states they ask for.
int CCutBase::TrackDrag(int nA, int x, int y, int nB)
{
    POINT point = {x, y};
    for (INT_PTR i = 0; i < m_children.GetSize(); i++)
    {
        CKqBase* pChild = static_cast<CKqBase*>(m_children[i]);
        if (pChild != NULL && pChild->IsVisible() && pChild->TestState(KQSTATE_ACTIVE | KQSTATE_DRAG) &&
            Contains(pChild, point))
            return pChild->TrackDrag(nA, x, y, nB);
    }
    return 0;
}

int CCutBase::OnMouseButton(int nA, int x, int y, int nB)
{
    POINT point = {x, y};
    for (INT_PTR i = 0; i < m_children.GetSize(); i++)
    {
        CKqBase* pChild = static_cast<CKqBase*>(m_children[i]);
        // Unlike dragging and moving, a button press needs no state bit, just a visible child
        // under the point.
        if (pChild != NULL && pChild->IsVisible() && Contains(pChild, point))
            return pChild->OnMouseButton(nA, x, y, nB);
    }
    return 0;
}

int CCutBase::OnMouseMove(int nA, int x, int y, int nB)
{
    POINT point = {x, y};
    for (INT_PTR i = 0; i < m_children.GetSize(); i++)
    {
        CKqBase* pChild = static_cast<CKqBase*>(m_children[i]);
        if (pChild != NULL && pChild->IsVisible() && pChild->TestState(KQSTATE_ACTIVE | KQSTATE_CURSOR) &&
            Contains(pChild, point))
            return pChild->OnMouseMove(nA, x, y, nB);
    }
    return 0;
}

// Adds without emptying the view first, so callers that register again, such as ToggleZoom and
// SetSideTable, call RemoveAllFigures before it. A null view returns 0 and changes nothing.
int CCutBase::RegisterWithView(CKqView* pView, int bAddSelf)
{
    if (pView == NULL)
        return 0;
    m_pView = pView;
    // Page children are told their view but are not added to it as figures.
    for (INT_PTR i = 0; i < m_pageChildren.GetSize(); i++)
        static_cast<CKqBase*>(m_pageChildren[i])->SetView(pView);
    for (INT_PTR i = 0; i < m_figures.GetSize(); i++)
    {
        CKqBase* pFigure = static_cast<CKqBase*>(m_figures[i]);
        pFigure->SetView(pView);
        pView->AddFigure(pFigure);
    }
    if (bAddSelf)
        pView->AddFigure(this);
    // The flag and the kind outlast an emptied view, which is how the labels and the side table
    // come back on each new registration.
    if (m_cAuxFlag)
        CreateAuxFigures(pView);
    if (m_lSideTableKind != 0)
        CreateSideTable(m_lSideTableKind, m_pSideTable);
    return 1;
}

// Reads and clears the code in one step: after SetPendingAction(5) the first call returns 5 and
// the next 0. Code 2 is cleared too but reported as 0.
int CCutBase::TakePendingAction()
{
    if (m_pView != NULL)
        MoveCrossHair(-1, -1, m_pView);
    long lOld = m_lCursorMode;
    m_lCursorMode = 0;
    return lOld == 2 ? 0 : lOld;
}

void CCutBase::SetPendingAction(int nCode)
{
    m_lCursorMode = nCode;
}

// A null or empty rectangle leaves the table where it is and just changes its visibility;
// SetSideTable uses this.
void CCutBase::PlaceSideTable(int bShow, const RECT* pRect)
{
    if (m_pSideTable == NULL)
        return;
    if (pRect != NULL && !::IsRectEmpty(pRect))
    {
        CRect rectTable;
        m_pSideTable->GetRect(&rectTable);
        int h = rectTable.Height();
        CRect rectNew;
        // The table keeps its height. For a page from 0,0 to 800,600 and a height of 100, the
        // right-hand place is 750 to 799 across and 0 to 100 down; the left-hand place is 0 to 50
        // across and 14 to 114 down.
        if (GetDisplaySettings()->TestPageStyle(0x100000) && (m_lSideTableKind & 4))
            rectNew.SetRect(pRect->right - 50, pRect->top, pRect->right - 1, pRect->top + h);
        else
            rectNew.SetRect(0, pRect->top + 14, 50, pRect->top + 14 + h);
        m_pSideTable->SetRect(&rectNew, m_pView);
    }
    m_pSideTable->Show(bShow, NULL);
}

// Both strings end up with the same label, and both are empty for a negative minute, a missing
// stock, an unknown market or a minute without a time.
CString& CCutBase::FormatTimeLabel(CString& strOut, int nMinute, CString& strText, int nType)
{
    strText.Empty();
    strOut.Empty();
    if (nMinute < 0 || m_pStock == NULL)
        return strOut;
    // The market table is looked up without the low four bits of the type, while GetTimeOfMinute
    // below gets the full type.
    WORD wType = (WORD)(m_pStock->m_key.wMarketType & 0xFFF0);
    if (FindMarketTable(wType) == NULL)
        return strOut;
    CTime time;
    if (!GetTimeOfMinute(time, m_pStock->m_key.wMarketType, nMinute, nType == 4))
        return strOut;
    // The local time once for all its parts (an axis makes a label for
    // every minute it may show).
    struct tm local;
    const bool bLocal = time.GetLocalTm(&local) != NULL;
    const int nMonth = bLocal ? local.tm_mon + 1 : 0, nDay = bLocal ? local.tm_mday : 0;
    const int nHour = bLocal ? local.tm_hour : 0, nClockMinute = bLocal ? local.tm_min : 0;
    // For 5 March, 09:31, types 3 and 4 give "09:31", type 1 gives "03/05-09:31" and other types
    // "03050931". Type 4 differs from 3 in the flag passed to GetTimeOfMinute.
    if (nType == 3 || nType == 4)
        strText.Format("%02d:%02d", nHour, nClockMinute);
    else if (nType == 1)
        strText.Format("%02d/%02d-%02d:%02d", nMonth, nDay, nHour, nClockMinute);
    else
        strText.Format("%02d%02d%02d%02d", nMonth, nDay, nHour, nClockMinute);
    strOut = strText;
    return strOut;
}

void CCutBase::OnQuoteData(CommEventRecord* pEvent, CKqView* pHost)
{
    for (INT_PTR i = 0; i < m_figures.GetSize(); i++)
        static_cast<CKqBase*>(m_figures[i])->OnQuoteData(pEvent, pHost);
}

void CCutBase::OnLinkNotify(WPARAM wParam, LPARAM lParam)
{
    for (INT_PTR i = 0; i < m_figures.GetSize(); i++)
        static_cast<CKqBase*>(m_figures[i])->OnLinkNotify(wParam, lParam);
}

// Places the zoomed figure over the whole rectangle and returns 1; 0 means that nothing is zoomed
// and nothing was placed.
int CCutBase::LayoutChildren(const RECT* pRect, CKqView*, int)
{
    if (m_pZoomed == NULL)
        return 0;
    m_pZoomed->Move(pRect);
    return 1;
}

int CCutBase::IsZoomed()
{
    return m_pZoomed != NULL;
}

// A null child removes the hidden style from all children, including one hidden before the zoom.
// With a child given, the others are hidden and its own style is left as it is.
void CCutBase::ShowOnlyChild(CKqBase* pChild)
{
    for (INT_PTR i = 0; i < m_children.GetSize(); i++)
    {
        CKqBase* pEach = static_cast<CKqBase*>(m_children[i]);
        if (pEach == NULL)
            continue;
        if (pChild == NULL)
            pEach->RemoveStyle(KQSTYLE_HIDDEN);
        else if (pEach != pChild)
            pEach->AddStyle(KQSTYLE_HIDDEN);
    }
}

// With a figure already zoomed the argument just has to be non-null: any figure ends the zoom.
void CCutBase::ToggleZoom(CKqBase* pFigure)
{
    if (pFigure == NULL || m_pView == NULL)
        return;
    if (m_pZoomed == NULL)
    {
        m_pZoomed = pFigure;
        ShowOnlyChild(pFigure);
        m_pView->RemoveAllFigures();
        AddFigureToView(pFigure);
    }
    else
    {
        m_pZoomed = NULL;
        m_pView->RemoveAllFigures();
        RegisterWithView(m_pView, 1);
        ShowOnlyChild(NULL);
    }
    // m_pZoomed is already settled at this point, since LayoutChildren and IsZoomed answer from
    // it.
    m_pView->LayoutPage(CRect(0, 0, 0, 0), -1);
}

// The zoomed counterpart of RegisterWithView: one figure enters the view instead of all, followed
// by the page, the labels and the side table. The view must have been set before.
int CCutBase::AddFigureToView(CKqBase* pFigure)
{
    if (pFigure == NULL || m_pView == NULL)
        return 0;
    pFigure->SetView(m_pView);
    m_pView->AddFigure(pFigure);
    RemoveStyle(KQSTYLE_HIDDEN);
    m_pView->AddFigure(this);
    if (m_cAuxFlag)
        CreateAuxFigures(m_pView);
    if (m_lSideTableKind != 0)
        CreateSideTable(m_lSideTableKind, m_pSideTable);
    return 1;
}

void CCutBase::DetachFiguresFromView(CKqBase* pFigure, int bWithPage)
{
    // A given figure makes the call do nothing; the work is done for a null one. The figures leave
    // the view but stay alive in m_figures.
    if (m_pView == NULL || pFigure != NULL)
        return;
    for (INT_PTR i = 0; i < m_figures.GetSize(); i++)
        m_pView->RemoveFigure(static_cast<CKqBase*>(m_figures[i]));
    if (bWithPage)
        m_pView->RemoveFigure(this);
    AttachToView(m_pView, 0, 0);
}

void CCutBase::ClearRefreshMarks()
{
    // A figure is marked by the style bit or, for a figure pane, by a
    // selected item of its painter. A style mark repaints the whole view,
    // a selection only the figure.
    for (INT_PTR i = 0; i < m_figures.GetSize(); i++)
    {
        CKqBase* pFigure = static_cast<CKqBase*>(m_figures[i]);
        if (pFigure == NULL)
            continue;
        // Figures of other classes have no painter here and can be marked by the style bit alone.
        CKqMinuteFigure* pPane = dynamic_cast<CKqMinuteFigure*>(pFigure);
        CFigurePainter* pPainter = pPane != NULL ? pPane->GetPainter() : NULL;
        // Both marks are read before either is cleared, because the kind of repaint below depends
        // on the style mark that was there.
        BOOL bStyleMark = pFigure->IsStyle(KQSTYLE_REFRESH) != 0;
        BOOL bSelected = pPainter != NULL && pPainter->GetSelectedItem() != -1;
        if (!bStyleMark && !bSelected)
            continue;
        pFigure->RemoveStyle(KQSTYLE_REFRESH);
        if (pPainter != NULL)
            pPainter->SetSelectedItem(-1);
        if (!bStyleMark)
            pFigure->NotifyChanged(NULL);
        else if (m_pView != NULL)
            m_pView->Invalidate();
    }
}

void CCutBase::SetFigurePainterFlags(DWORD dwSet, DWORD dwClear, int)
{
    for (INT_PTR i = 0; i < m_figures.GetSize(); i++)
    {
        CKqMinuteFigure* pPane = dynamic_cast<CKqMinuteFigure*>(static_cast<CKqBase*>(m_figures[i]));
        CFigurePainter* pPainter = pPane != NULL ? pPane->GetPainter() : NULL;
        if (pPainter == NULL)
            continue;
        // Clearing comes second, so a bit given in both masks ends up cleared.
        pPainter->AddFlags(dwSet);
        pPainter->RemoveFlags(dwClear);
    }
}

int CCutBase::RouteContextMenu(UINT nFlags, int x, int y)
{
    POINT point = {x, y};
    for (INT_PTR i = 0; i < m_children.GetSize(); i++)
    {
        CKqBase* pChild = static_cast<CKqBase*>(m_children[i]);
        if (pChild != NULL && pChild->IsVisible() && Contains(pChild, point))
            return pChild->OnContextMenu(nFlags, x, y, NULL, 0);
    }
    return 0;
}

// Does nothing at this level; TakePendingAction calls it with -1, -1 before it reads the code.
void CCutBase::MoveCrossHair(int, int, CKqView*)
{
}

int CCutBase::HasDataBuffer()
{
    return m_pDataBuffer != NULL;
}

void CCutBase::SetSideTable(int nA, int, int nKind, StockEntry* pStock, int)
{
    // The table is rebuilt when there is none, or when a stock arrives with a new kind other than
    // 0. With a table of kind 1, a stock and kind 4 replace it, while a stock and kind 0 keep it
    // and just change its stock.
    if ((pStock != NULL && nKind != 0 && nKind != m_lSideTableKind) || m_pSideTable == NULL)
    {
        if (m_pSideTable != NULL)
        {
            if (m_pView != NULL)
                m_pView->RemoveFigure(m_pSideTable);
            CKqBase::Destroy(m_pSideTable);
            m_pSideTable = NULL;
        }
        m_lSideTableKind = nKind;
        if (m_pView != NULL)
        {
            // RegisterWithView adds everything again and creates the table through
            // CreateSideTable, so the view is emptied first and the kind must already be stored.
            m_pView->RemoveAllFigures();
            RegisterWithView(m_pView, 1);
        }
        LayoutChildren(&m_rect, m_pView, 0);
    }
    // Still null when the kind is 0, when there is no view, or when the creating function is not
    // set or returns null.
    if (m_pSideTable == NULL)
        return;
    // Without a stock an existing table keeps its contents and is merely reported as changed.
    if (pStock == NULL)
    {
        if (m_pView != NULL)
            m_pView->OnObjectChanged(m_pSideTable);
        return;
    }
    PlaceSideTable(1, CRect(0, 0, 0, 0));
    (void)nA;
    m_pSideTable->SetStock(pStock);
}

int CCutBase::OnPageCommand(UINT)
{
    return 0;
}

// Searches m_figures alone, so the labels, the side table and page children are not found. Where
// figures overlap, the one added first wins.
CKqBase* CCutBase::FindFigureAt(POINT point) const
{
    for (INT_PTR i = 0; i < m_figures.GetSize(); i++)
    {
        CKqBase* pFigure = static_cast<CKqBase*>(m_figures[i]);
        if (pFigure->IsVisible() && Contains(pFigure, point))
            return pFigure;
    }
    return NULL;
}

// Creates each label once and reuses it on later calls, which hide it and enter it in the view
// again after the view was emptied.
void CCutBase::CreateAuxFigures(CKqView* pView)
{
    CRect rectEmpty(0, 0, 0, 0);
    // The two cursor labels: the vertical-axis one and the horizontal-axis
    // one, hidden until the cursor places them.
    if (m_pAuxFirst == NULL)
        m_pAuxFirst = new CDrawCursorLabel(&rectEmpty);
    if (m_pAuxSecond == NULL)
        m_pAuxSecond = new CDrawCursorLabel(&rectEmpty);
    m_pAuxFirst->AddStyle(KQSTYLE_AUX_FIRST);
    m_pAuxSecond->AddStyle(KQSTYLE_AUX_SECOND);
    CKqDrawObj* apAux[] = {m_pAuxFirst, m_pAuxSecond};
    for (CKqDrawObj* pAux : apAux)
    {
        pAux->Show(0, NULL);
        pAux->SetView(pView);
        if (pView != NULL)
            pView->AddFigure(pAux);
    }
}

// Creates through g_pfnCreateSideTable and fills the caller's slot; if that fails the slot stays
// null and nothing is added. An existing table is entered again as it is, whatever kind is given.
// It works with m_pView, which RegisterWithView sets beforehand.
void CCutBase::CreateSideTable(int nKind, CKqDrawObj*& pSlot)
{
    if (pSlot == NULL)
    {
        if (g_pfnCreateSideTable == NULL)
            return;
        pSlot = g_pfnCreateSideTable(m_pView, nKind);
        if (pSlot == NULL)
            return;
    }
    pSlot->SetView(m_pView);
    if (m_pView != NULL)
        m_pView->AddFigure(pSlot);
}

void CCutBase::ShowDataWindow(const CStringArray* pValues, int nFlags)
{
    if (m_pView != NULL)
        m_pView->ShowCursorData(pValues, GetStock(), nFlags);
}
