/*
 * Gives a chart object a rectangle that can be moved, resized, hit and shown, and an owned copy of
 * the security it displays. MoveBy and MoveHandle only work out a new rectangle and pass it to
 * SetRect, which stores it and tells the view about the old and the new place. Handles are
 * numbered from 1 at the top left clockwise to 8 at the middle of the left side, and the point,
 * cursor and resize methods must agree on that numbering. m_pStock stays null until SetStock makes
 * the copy, so users of GetStock must expect null.
 */
#include "chart/objects/KqDrawObj.h"
#include "base/QuoteFormat.h"
#include "base/StockEntry.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"

IMPLEMENT_SERIAL(CKqDrawObj, CKqBase, 0)

void CKqDrawObj::InitDrawFields()
{
    m_cMarked = 0;
    memset(m_alStateValues, 0, sizeof(m_alStateValues));
    m_pDocument = NULL;
    m_lSpare = 0;
    m_pStock = NULL;
}

CKqDrawObj::CKqDrawObj()
{
    InitDrawFields();
}

CKqDrawObj::CKqDrawObj(const RECT* pRect) : CKqBase(pRect)
{
    InitDrawFields();
}

CKqDrawObj::~CKqDrawObj()
{
    delete m_pStock;
    m_pStock = NULL;
}

void CKqDrawObj::Serialize(CArchive& ar)
{
    CKqBase::Serialize(ar);
    // This class stores nothing of its own in the archive; on loading it only takes over the
    // archive's document pointer.
    if (ar.IsLoading())
        m_pDocument = ar.m_pDocument;
}

BOOL CKqDrawObj::IsOwnClass() const
{
    return IsKindOf(RUNTIME_CLASS(CKqDrawObj));
}

void CKqDrawObj::RemoveAll()
{
    // The pointer must become null here, because the destructor deletes it again and SetStock
    // makes a new copy only when it finds null.
    delete m_pStock;
    m_pStock = NULL;
}

int CKqDrawObj::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    if (pRect == NULL)
        return 0;
    if (pNotifyTarget == NULL)
    {
        m_rect = *pRect;
        return 1;
    }
    // The view is told twice: first while both rectangles still hold the old place, then with the
    // new one in both. Without the first call the picture left behind would not be reported.
    m_rectRepaint = m_rect;
    pNotifyTarget->OnObjectChanged(this);
    m_rect = *pRect;
    m_rectRepaint = *pRect;
    pNotifyTarget->OnObjectChanged(this);
    return 1;
}

int CKqDrawObj::Show(int nVisible, CKqView* pNotifyTarget)
{
    // An unchanged state returns before the children are touched or the view is told.
    if (m_cVisible == nVisible)
        return nVisible;
    m_cVisible = (signed char)nVisible;
    for (INT_PTR i = m_children.GetSize() - 1; i >= 0; i--)
    {
        CKqBase* pChild = static_cast<CKqBase*>(m_children.GetAt(i));
        // The qualified call runs the CKqBase version even for a child that overrides Show, so
        // this method is not entered again for children that are drawables.
        if (pChild != NULL)
            pChild->CKqBase::Show(nVisible, pNotifyTarget);
    }
    if (pNotifyTarget == NULL)
        pNotifyTarget = m_pView;
    if (pNotifyTarget != NULL)
    {
        m_rectRepaint = m_rect;
        pNotifyTarget->OnObjectChanged(this);
    }
    return nVisible;
}

StockEntry* CKqDrawObj::GetStock()
{
    return m_pStock;
}

// Refreshes the copy only when both keys are equal byte for byte, and returns 1 if it did.
// SetStock, in contrast, takes over any security.
int CKqDrawObj::UpdateStock(const StockEntry* pEntry)
{
    if (m_pStock == NULL || pEntry == NULL || memcmp(&m_pStock->m_key, &pEntry->m_key, sizeof(StockKey)) != 0)
        return 0;
    m_pStock->CopyFrom(pEntry);
    return 1;
}

int CKqDrawObj::GetHandleCount()
{
    return 8;
}

// For a rectangle from (10, 20) to (110, 60), handle 2 is (60, 20), handle 5 is (110, 60) and
// handle 8 is (10, 40). Handle 1 and any unknown number give the top left corner.
POINT* CKqDrawObj::GetHandlePoint(POINT* pOut, int nHandle)
{
    const CRect& r = m_rect;
    int xCentre = (r.left + r.right) / 2;
    int yCentre = (r.top + r.bottom) / 2;
    POINT pt = {r.left, r.top};
    switch (nHandle)
    {
    case 2: pt = {xCentre, r.top}; break;
    case 3: pt = {r.right, r.top}; break;
    case 4: pt = {r.right, yCentre}; break;
    case 5: pt = {r.right, r.bottom}; break;
    case 6: pt = {xCentre, r.bottom}; break;
    case 7: pt = {r.left, r.bottom}; break;
    case 8: pt = {r.left, yCentre}; break;
    default: break;
    }
    *pOut = pt;
    return pOut;
}

HCURSOR CKqDrawObj::GetHandleCursor(int nHandle)
{
    LPCSTR lpszId = NULL;
    switch (nHandle)
    {
    case 1: case 5: lpszId = IDC_SIZENWSE; break;
    case 2: case 6: lpszId = IDC_SIZENS; break;
    case 3: case 7: lpszId = IDC_SIZENESW; break;
    case 4: case 8: lpszId = IDC_SIZEWE; break;
    default: return NULL;
    }
    return ::LoadCursor(NULL, lpszId);
}

void CKqDrawObj::Draw(CDC*, int, int)
{
}

void CKqDrawObj::DrawTracker(CDC* pDC, int nState, const RECT* pClip)
{
    // HitTest returns 0 for a null clip rectangle and for a hidden object, so neither case draws
    // handles.
    if (pDC == NULL || !HitTest(pClip) || !(m_dwStyle & KQSTYLE_SELECTED) || (nState != 1 && nState != 2))
        return;
    int nCount = GetHandleCount();
    for (int i = 1; i <= nCount; i++)
    {
        POINT pt;
        GetHandlePoint(&pt, i);
        // The point (-1, -1) stands for a handle that does not exist; HitTestHandle passes over it
        // too.
        if (pt.x == -1 && pt.y == -1)
            continue;
        // Inverts a 5 by 5 square centred on the point. Drawing it a second time at the same place
        // restores the pixels.
        pDC->PatBlt(pt.x - 2, pt.y - 2, 5, 5, DSTINVERT);
    }
}

int CKqDrawObj::MoveBy(POINT offset, CKqView* pNotifyTarget)
{
    CRect rect = m_rect;
    rect.OffsetRect(offset.x, offset.y);
    return SetRect(&rect, pNotifyTarget);
}

int CKqDrawObj::HitTestHandle(int x, int y, CKqView* pView, int, int)
{
    int nCount = GetHandleCount();
    for (int i = 1; i <= nCount; i++)
    {
        POINT pt;
        GetHandlePoint(&pt, i);
        CRect rect;
        if (!(pt.x == -1 && pt.y == -1))
        {
            if (pView != NULL)
                pView->LogicalToDevicePoint(&pt);
            // With a view, the box is built in device units and then converted back, so the handle
            // catches the mouse over the same number of pixels at any scale. A handle at x = 100
            // covers 97 to 102, as PtInRect leaves out the right edge.
            rect.SetRect(pt.x - 3, pt.y - 3, pt.x + 3, pt.y + 3);
            if (pView != NULL)
                pView->DeviceToLogicalRect(&rect);
            // The conversion can swap edges when an axis is mirrored, and PtInRect finds nothing
            // in a rectangle with swapped edges.
            rect.NormalizeRect();
        }
        POINT hit = {x, y};
        if (rect.PtInRect(hit))
            return i;
    }
    return 0;
}

int CKqDrawObj::HitTest(const RECT* pRect)
{
    if ((m_dwStyle & KQSTYLE_NO_HITTEST) || m_cVisible == 0 || pRect == NULL)
        return 0;
    // MoveHandle may leave the rectangle with swapped edges, so a normalized copy is tested. A
    // rectangle without width or height is never hit.
    CRect own = m_rect;
    own.NormalizeRect();
    if (own.IsRectEmpty())
        return 0;
    CRect other = *pRect;
    other.NormalizeRect();
    CRect both;
    return both.IntersectRect(own, other) ? 1 : 0;
}

// The edges may cross: pulling handle 4 of a rectangle from x = 10 to 110 back to x = 5 stores
// left 10 and right 5.
int CKqDrawObj::MoveHandle(int nHandle, int x, int y, CKqView* pNotifyTarget)
{
    CRect rect = m_rect;
    switch (nHandle)
    {
    case 2: rect.top = y; break;
    case 3: rect.right = x; rect.top = y; break;
    case 4: rect.right = x; break;
    case 5: rect.right = x; rect.bottom = y; break;
    case 6: rect.bottom = y; break;
    case 7: rect.left = x; rect.bottom = y; break;
    case 8: rect.left = x; break;
    default: rect.left = x; rect.top = y; break;
    }
    return SetRect(&rect, pNotifyTarget);
}

void CKqDrawObj::OnHandleDoubleClick(int, CKqView*)
{
}

// The object must come from new, and no pointer to it may be used afterwards.
void CKqDrawObj::Delete()
{
    delete this;
}

int CKqDrawObj::OnKeyDown(UINT, UINT, UINT, CKqView*)
{
    return 0;
}

void CKqDrawObj::SetStock(const StockEntry* pEntry)
{
    if (pEntry == NULL)
        return;
    if (m_pStock == NULL)
        m_pStock = new StockEntry;
    m_pStock->CopyFrom(pEntry);
}

int CKqDrawObj::ChangeStock(StockEntry*)
{
    return 0;
}

// The member hides the free function of the same name, so its call needs the leading ::, or it
// would call itself without end.
void CKqDrawObj::FormatDoubleValue(double dValue, long lReference, int nUnit, int nDecimals, CString& strText,
                                   int nFlags)
{
    ::FormatDoubleValue(dValue, lReference, nUnit, nDecimals, strText, nFlags);
}

void FormatIntValue(long lValue, long lReference, int nUnit, int nDecimals, CString& strText, int nFlags)
{
    char szText[64] = "";
    FormatQuoteValue(lValue, lReference, nUnit, (short)nDecimals, szText, nFlags);
    strText = szText;
}

void FormatUnsignedValue(DWORD dwValue, long lReference, int nUnit, int nDecimals, CString& strText, int nFlags)
{
    // A DWORD above 2147483647 would turn negative as a long, while a double holds every 32-bit
    // value exactly.
    FormatDoubleValue((double)dwValue, lReference, nUnit, nDecimals, strText, nFlags);
}

void FormatDoubleValue(double dValue, long lReference, int nUnit, int nDecimals, CString& strText, int nFlags)
{
    char szText[64] = "";
    FormatQuoteDouble(dValue, lReference, nUnit, (short)nDecimals, szText, nFlags);
    strText = szText;
}
