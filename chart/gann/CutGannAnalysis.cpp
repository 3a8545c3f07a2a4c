/*
 * Hosts a Gann square or hexagon as a page. CreateTool picks the tool by the page's sub-kind,
 * reuses one made earlier or builds it, and gives it price, decimals and rectangle. Mouse, key,
 * dialog and menu calls are passed on to m_pTool, which is null until CreateTool succeeds, so the
 * handlers test it first. Tools that are switched away from are hidden, not destroyed; they stay
 * registered with the page until RemoveAll.
 */
#include "chart/gann/CutGannAnalysis.h"
#include "base/RunLog.h"
#include "base/StockEntry.h"
#include "chart/gann/DrawGannHexagon.h"
#include "chart/gann/DrawGannSquare.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "market/PimMain.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"

IMPLEMENT_DYNCREATE(CCutGannAnalysis, CCutBase)

CCutBase* CreateGannPage(const PageCreation& creation)
{
    return new CCutGannAnalysis(creation);
}

CCutGannAnalysis::CCutGannAnalysis() : m_pTool(NULL)
{
}

CCutGannAnalysis::CCutGannAnalysis(const PageCreation& creation) : CCutBase(NULL, 0, creation.pHost, 0), m_pTool(NULL)
{
    AddStyle(0x3000);
    SetStock(creation.pEntry);
}

CCutGannAnalysis::~CCutGannAnalysis()
{
    // A virtual call in a destructor reaches this class's version, so the view drops the figures
    // while the page's members still exist.
    RemoveAll();
}

void CCutGannAnalysis::RemoveAll()
{
    // The tools are the page's figures: the base destroys them; the view
    // lets go of them first.
    if (m_pView != NULL)
        for (INT_PTR i = 0; i < m_figures.GetSize(); i++)
            m_pView->RemoveFigure(static_cast<CKqBase*>(m_figures[i]));
    // m_pTool merely points at one of the figures, so it is cleared before the base destroys them.
    m_pTool = NULL;
    CCutBase::RemoveAll();
}

// A null record keeps the previous information.
void CCutGannAnalysis::SetStockInfo(const StockInfoRecord* pRecord)
{
    if (pRecord != NULL)
        m_stockInfo = *pRecord;
}

// Returns 1 when a tool is ready and 0 for a null entry or a sub-kind that is neither square nor
// hexagon. The former tool is hidden before the search, so switching between the two leaves only
// one shown.
int CCutGannAnalysis::CreateTool(StockEntry* pEntry)
{
    if (pEntry == NULL)
        return 0;
    if (m_pTool != NULL)
        m_pTool->Show(0, NULL);
    m_pTool = NULL;
    BOOL bNew = FALSE;
    const int nSubKind = GetSubKind();
    if (nSubKind == GANN_SUBKIND_SQUARE || nSubKind == GANN_SUBKIND_HEXAGON)
    {
        const int nId = nSubKind == GANN_SUBKIND_SQUARE ? GANN_SQUARE_ID : GANN_HEXAGON_ID;
        // A child of another type with the same id gives null in the cast, and a new tool is then
        // made.
        m_pTool = dynamic_cast<CDrawGannBase*>(FindChildById(nId));
        if (m_pTool != NULL)
            m_pTool->Show(1, NULL);
        else
        {
            if (nSubKind == GANN_SUBKIND_SQUARE)
                m_pTool = new CDrawGannSquare;
            else
                m_pTool = new CDrawGannHexagon;
            bNew = TRUE;
        }
    }
    if (m_pTool == NULL)
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_DRAWBASELIB, "CutGannAnalysis.cpp", 104, "分配内存错误"));
        return 0;
    }
    m_pTool->SetView(m_pView);
    m_pTool->SetParent(this);
    // Divisor and decimals change together or not at all: a unit of 0 keeps both defaults and so
    // never reaches the division. A reference price of 12340 with divisor 1000 starts the tool at
    // 12.34.
    long lDivisor = 1000;
    int nDecimals = 2;
    if (GetPimMain(m_pView) != NULL)
    {
        const int nUnit = GetPriceUnit(&pEntry->m_key);
        if (nUnit != 0)
        {
            lDivisor = nUnit;
            nDecimals = GetDisplayDecimals(&pEntry->m_key);
        }
    }
    m_pTool->m_fStartPrice = (float)((double)pEntry->m_lRefPrice / (double)lDivisor);
    m_pTool->m_nDecimals = (short)nDecimals;
    m_pTool->m_nCalculated = 0;
    m_pTool->SetRect(&m_rect, NULL);
    // A tool found by its id is registered already; adding it again would list the same object
    // twice among the figures the base destroys.
    if (bNew)
    {
        // A figure and a child of the page.
        AddFigure(m_pTool);
        AddFigureToView(m_pTool);
    }
    if (m_pView != NULL)
    {
        m_rectRepaint = m_rect;
        m_pView->OnObjectChanged(this);
    }
    return 1;
}

int CCutGannAnalysis::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    const int nResult = CCutBase::SetRect(pRect, pNotifyTarget);
    // Hidden tools are resized too. A null rectangle goes to the base only.
    if (pRect != NULL)
        for (INT_PTR i = 0; i < m_children.GetSize(); i++)
            if (CDrawGannBase* pTool = dynamic_cast<CDrawGannBase*>(static_cast<CKqBase*>(m_children[i])))
                pTool->SetRect(pRect, NULL);
    return nResult;
}

// The page treats this call as the button press that may start the tool's drag; OnMouseMove or
// OnButtonUp ends it.
int CCutGannAnalysis::TrackDrag(int, int x, int y, int)
{
    if (m_pTool == NULL)
        return 0;
    POINT point = { x, y };
    return m_pTool->OnButtonDown(point);
}

int CCutGannAnalysis::OnMouseMove(int nA, int x, int y, int nB)
{
    CKqBase::OnMouseMove(nA, x, y, nB);
    if (m_pTool == NULL)
        return 0;
    // The view hands the page no button release: a move without the
    // button ends a drag.
    if (m_pTool->m_nDragging && !(nB & MK_LBUTTON))
        m_pTool->OnButtonUp();
    POINT point = { x, y };
    // A move the tool uses itself shows no tip, and neither does a point with a negative
    // coordinate.
    if (m_pTool->OnToolMouseMove(point))
        return 1;
    if (x >= 0 && y >= 0)
        ShowTipAt(point);
    return 0;
}

int CCutGannAnalysis::OpenParamDialog()
{
    return m_pTool != NULL ? m_pTool->OpenParamDialog() : 0;
}

int CCutGannAnalysis::OnDoubleClick(POINT point)
{
    return m_pTool != NULL ? m_pTool->OnDoubleClick(point) : 0;
}

int CCutGannAnalysis::OnButtonUp()
{
    return m_pTool != NULL ? m_pTool->OnButtonUp() : 0;
}

// Without a tool the answer is -1, unlike the 0 of the other handlers.
int CCutGannAnalysis::GetMenuId()
{
    return m_pTool != NULL ? m_pTool->GetMenuId() : -1;
}

int CCutGannAnalysis::ShowTipAt(POINT point)
{
    if (m_pTool == NULL || m_pView == NULL)
        return 0;
    if (m_pTool->GetTipText(&m_tip, point) != 1)
        return 0;
    // The view receives the address of the member m_tip, not of a local, and its answer becomes
    // the result.
    return m_pView->OnPageCommand(GANN_NOTIFY_TIP, (LPARAM)&m_tip);
}

// Page keys zoom, Home and End pass a flag with a zero offset, and the arrows shift by 2 in their
// direction. Once a view and a tool exist, 1 is returned even for keys that do nothing.
int CCutGannAnalysis::OnKeyDown(UINT nKey, UINT, UINT, CKqView*)
{
    if (m_pView == NULL || m_pTool == NULL)
        return 0;
    const POINT none = { 0, 0 };
    switch (nKey)
    {
    case VK_PRIOR: m_pTool->Zoom(FALSE); break;
    case VK_NEXT: m_pTool->Zoom(TRUE); break;
    case VK_END: m_pTool->Shift(none, FALSE, TRUE); break;
    case VK_HOME: m_pTool->Shift(none, TRUE, FALSE); break;
    case VK_LEFT: { const POINT d = { -2, 0 }; m_pTool->Shift(d, FALSE, FALSE); break; }
    case VK_UP: { const POINT d = { 0, -2 }; m_pTool->Shift(d, FALSE, FALSE); break; }
    case VK_RIGHT: { const POINT d = { 2, 0 }; m_pTool->Shift(d, FALSE, FALSE); break; }
    case VK_DOWN: { const POINT d = { 0, 2 }; m_pTool->Shift(d, FALSE, FALSE); break; }
    default: break;
    }
    return 1;
}

int CCutGannAnalysis::ChangeStock(StockEntry* pEntry)
{
    // The qualified call goes directly to CKqDrawObj's version. A null entry is passed on as well,
    // but the view is not told of it, and the result is 1 in both cases.
    CKqDrawObj::SetStock(pEntry);
    if (pEntry != NULL && m_pView != NULL)
        m_pView->OnPageStockChanged(pEntry);
    return 1;
}

int CCutGannAnalysis::OnPageCommand(UINT nId)
{
    if (nId == GANN_COMMAND_PARAMS)
        return OpenParamDialog();
    return CCutBase::OnPageCommand(nId);
}

int CCutGannAnalysis::IsPageCommandEnabled(UINT nId)
{
    // The parameter command needs a tool; without one the base class decides, as for the other
    // commands.
    return nId == GANN_COMMAND_PARAMS && m_pTool != NULL ? 1 : CCutBase::IsPageCommandEnabled(nId);
}
