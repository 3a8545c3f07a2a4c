// Moving panes: the drop target under a point, moving a pane into another
// pane or between panes, and the drag loop that carries a pane with the
// mouse (a drop outside the chart deletes it).
#include "chart/kline/CutTechAnalysis.h"
#include "base/Expression.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/objects/ModalCapture.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"

namespace {

// The strips at the top and bottom of a pane that mean "between panes".
const int DROP_STRIP = 20;

// Tests the FORMULA_STYLE_MAIN_FIGURE bit of the figure's formula. A missing figure, analysis
// object or formula gives false, so MoveFigure treats such a figure as an ordinary one.
bool IsStyle8(CDrawTechKLine* pFigure)
{
    CTechAnalysisObj* pObject = pFigure != NULL ? pFigure->GetAnalysisObject() : NULL;
    CExpression* pFormula = pObject != NULL ? pObject->GetExpression() : NULL;
    return pFormula != NULL && (pFormula->GetStyle() & FORMULA_STYLE_MAIN_FIGURE) != 0;
}

} // namespace

// The index holds only until m_paneGroups is next changed, and -1 means that no pane has the
// figure.
int CCutTechAnalysis::FindGroupIndexOf(long lId) const
{
    for (int i = 0; i < GetPaneCount(); ++i)
        if (GetPane(i)->HasMember(lId))
            return i;
    return -1;
}

void CCutTechAnalysis::RemoveGroupAt(int nIndex)
{
    CKqFigureGroup* pGroup = GetPane(nIndex);
    if (pGroup == NULL)
        return;
    // A group is listed in both m_paneGroups and m_children, so both entries have to go before the
    // delete or one list would keep a dangling pointer.
    m_paneGroups.RemoveAt(nIndex);
    for (INT_PTR k = 0; k < m_children.GetSize(); ++k)
        if (m_children[k] == pGroup)
        {
            m_children.RemoveAt(k);
            break;
        }
    delete pGroup;
}

// With nInsert 0 the figure joins the target's pane; otherwise it gets a new pane or the two panes
// swap. A result of 0 means the arguments were refused, while 1 is also returned when there was
// nothing to move.
int CCutTechAnalysis::MoveFigure(long lId, long lTarget, int nInsert)
{
    if (lId == lTarget || lId == -1 || lTarget == -1 || m_paneGroups.GetSize() == 0 || GetFigureById(lId) == NULL)
        return 0;
    // The top and the bottom of the page: a pane of its own there.
    if (lTarget == DROP_TOP || lTarget == DROP_BOTTOM)
    {
        CKqFigureGroup* pEdge = GetPane(lTarget == DROP_TOP ? 0 : GetPaneCount() - 1);
        if (pEdge == NULL || pEdge->GetFirstMember() == NULL)
            return 1;
        // The edge codes are turned into a real figure id here, so the rest of the method handles
        // them like any other insertion.
        lTarget = pEdge->GetFirstMember()->GetId();
        nInsert = 1;
        if (lTarget == lId)
            return 1;
    }
    const int nSource = FindGroupIndexOf(lId);
    const int nTarget = FindGroupIndexOf(lTarget);
    if (nSource < 0 || nTarget < 0 || nSource == nTarget)
        return 1;
    CKqFigureGroup* pSource = GetPane(nSource);
    CKqFigureGroup* pTarget = GetPane(nTarget);
    CDrawTechKLine* pFigure = GetFigureById(lId);
    if (nInsert != 0)
    {
        // Splitting off needs at least one member left behind, otherwise the source pane would
        // stay in the list empty. A lone figure, a style 8 figure and TECH_ID_KLINE take the swap
        // below, which moves the whole pane with all its members.
        if (pSource->GetMemberCount() > 1 && !IsStyle8(pFigure) && lId != TECH_ID_KLINE)
        {
            // A pane of its own in the upper half of the target's pane.
            pSource->RemoveMember(lId, FALSE);
            CRect rectUpper = pTarget->m_rect;
            // Integer halving gives an odd pixel to the lower part: a pane from 100 to 301 splits
            // into 100-200 and 200-301.
            rectUpper.bottom = rectUpper.top + rectUpper.Height() / 2;
            CRect rectLower = pTarget->m_rect;
            rectLower.top = rectUpper.bottom;
            CKqFigureGroup* pGroup = new CKqFigureGroup(&rectUpper, m_pView, this);
            pGroup->AddMember(lId, FALSE);
            pTarget->m_rect = rectLower;
            // Members carry their own copy of the pane rectangle, and GetDropTarget reads the
            // first member's copy, so they must change along with the group's.
            for (int k = 0; k < pTarget->GetMemberCount(); ++k)
                pTarget->GetMember(k)->m_rect = rectLower;
            pFigure->m_rect = rectUpper;
            // The new pane takes the target's index and pushes the target down by one.
            m_paneGroups.InsertAt(nTarget, pGroup);
            m_children.Add(pGroup);
        }
        else
        {
            // The two panes change places (with their heights).
            m_paneGroups[nSource] = pTarget;
            m_paneGroups[nTarget] = pSource;
        }
    }
    else
    {
        pSource->RemoveMember(lId, FALSE);
        // Removing an emptied source shifts later indices: with source 0 and target 2, the target
        // becomes 1. That is why the next step uses pTarget and not nTarget.
        if (pSource->GetMemberCount() == 0)
            RemoveGroupAt(nSource);
        pTarget->AddMember(lId, FALSE);
    }
    for (int i = 0; i < GetPaneCount(); ++i)
        GetPane(i)->BringMembersToFront();
    // Inserted panes keep the heights just given.
    LayoutChildren(&m_rect, m_pView, nInsert != 0 ? 1 : 0);
    return 1;
}

// Returns a figure id, DROP_TOP, DROP_BOTTOM, or -1 when no pane is hit or lId is unknown. Both
// output pointers may be NULL.
long CCutTechAnalysis::GetDropTarget(int x, int y, long lId, int* pnInsert, int* pnCursor)
{
    int nInsert = 0, nCursor = PANE_CURSOR_NONE;
    long lResult = -1;
    CDrawTechKLine* pDragged = GetFigureById(lId);
    const int nCount = GetPaneCount();
    for (int i = 0; pDragged != NULL && i < nCount; ++i)
    {
        CKqBase* pFirst = GetPane(i)->GetFirstMember();
        if (pFirst == NULL)
            continue;
        const CRect rect = pFirst->m_rect;
        // PtInRect leaves out the bottom edge, so a y shared by two stacked panes belongs to the
        // lower one.
        if (!rect.PtInRect(CPoint(x, y)))
            continue;
        // For a pane starting at 100 the title strip is y 100 to 119.
        const bool bTitle = y < rect.top + DROP_STRIP;
        bool bTitleDrop = false;
        // The page edges are tested before the dragged figure's own pane, so they win even over
        // that pane. nInsert stays 0 for them because MoveFigure sets it itself.
        if (i == 0 && bTitle)
        {
            lResult = DROP_TOP;
            nCursor = PANE_CURSOR_TITLE;
        }
        else if (i == nCount - 1 && i > 0 && !bTitle && y >= rect.bottom - DROP_STRIP)
        {
            lResult = DROP_BOTTOM;
            nCursor = PANE_CURSOR_TITLE;
        }
        else if (pFirst->GetId() == lId)
        {
            lResult = lId;
            nCursor = PANE_CURSOR_DRAGGED;
        }
        else if (i > 0 && bTitle)
            bTitleDrop = true;
        else
        {
            lResult = pFirst->GetId();
            nCursor = PANE_CURSOR_INSIDE;
        }
        if (bTitleDrop)
        {
            // Between this pane and the one above: moving up lands before
            // the pane above.
            CKqBase* pTitleTarget = pFirst;
            // With panes at 0, 100 and 200, dragging the last onto the title at 100 yields the
            // pane at 0, while dragging the first onto the title at 200 yields the pane at 200.
            if (pDragged->m_rect.top >= rect.top && GetPane(i - 1)->GetFirstMember() != NULL)
                pTitleTarget = GetPane(i - 1)->GetFirstMember();
            lResult = pTitleTarget->GetId();
            nInsert = 1;
            nCursor = PANE_CURSOR_TITLE;
        }
        break;
    }
    if (pnInsert != NULL)
        *pnInsert = nInsert;
    if (pnCursor != NULL)
        *pnCursor = nCursor;
    return lResult;
}

void CCutTechAnalysis::SetPaneCursor(int nCursor)
{
    m_nPaneCursor = nCursor;
    // The arrow remains for a value not listed in the switch.
    LPCTSTR lpszCursor = IDC_ARROW;
    switch (nCursor)
    {
    case PANE_CURSOR_DRAGGED:
        lpszCursor = IDC_SIZEALL;
        break;
    case PANE_CURSOR_INSIDE:
        lpszCursor = IDC_UPARROW;
        break;
    case PANE_CURSOR_TITLE:
        lpszCursor = IDC_SIZENS;
        break;
    case PANE_CURSOR_NONE:
        lpszCursor = IDC_NO;
        break;
    }
    ::SetCursor(::LoadCursor(NULL, lpszCursor));
}

// x and y must be logical coordinates, since they are compared with converted mouse points.
// Returns 1 once a drop has been carried out, 0 if the chart was left as it was.
int CCutTechAnalysis::DragPane(long lId, int x, int y)
{
    HWND hWnd = m_pView != NULL ? m_pView->GetHwnd() : NULL;
    if (!IsVisible() || hWnd == NULL || GetFigureById(lId) == NULL)
        return 0;
    RECT rectChart = {0, 0, 0, 0};
    m_pView->GetChartRect(&rectChart);
    m_pView->DeviceToLogicalRect(&rectChart);
    POINT ptLast = {x, y};
    bool bMoved = false;
    {
        // The inner block ends the capture object's lifetime before any pane is moved or deleted.
        ModalCapture capture(hWnd, m_pView);
        SetPaneCursor(PANE_CURSOR_DRAGGED);
        MSG msg;
        while (capture.Next(msg))
        {
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
                break;
            if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN)
                break;
            // Mouse coordinates are relative to the window that received the message, so moves
            // sent to other windows can't be used here.
            if (msg.message == WM_MOUSEMOVE && msg.hwnd == hWnd)
            {
                // The point of the move itself: where the mouse was when it
                // moved.
                POINT pt = {(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
                m_pView->DeviceToLogicalPoint(&pt);
                ptLast = pt;
                // Compares with the start point each time, so a drag that returns exactly there
                // counts as no move.
                bMoved = pt.x != x || pt.y != y;
                int nCursor = PANE_CURSOR_NONE;
                const long lTarget = GetDropTarget(pt.x, pt.y, lId, NULL, &nCursor);
                SetPaneCursor(lTarget == -1 || !::PtInRect(&rectChart, pt) ? PANE_CURSOR_NONE : nCursor);
                continue;
            }
            // Keystrokes are swallowed during the drag; other messages are passed on.
            if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR)
                continue;
            ModalCapture::Pass(msg);
        }
    }
    m_nPaneCursor = 0;
    if (!bMoved)
        return 0;
    if (::PtInRect(&rectChart, ptLast))
    {
        int nInsert = 0;
        // The target is worked out again from the last point because the loop kept only the
        // cursor, not nInsert.
        const long lTarget = GetDropTarget(ptLast.x, ptLast.y, lId, &nInsert, NULL);
        if (lTarget == -1 || lTarget == lId)
            return 0;
        MoveFigure(lId, lTarget, nInsert);
    }
    else
        DeleteFigure(lId, 0);
    m_pView->OnObjectChanged(this);
    return 1;
}
