// The K-line page's zoom stack and page messages: range zooms the figures
// ask for (1025) are undone step by step, drag zooms (1024) go to every
// figure, and the pane count comes from the frame (1026).
#include "chart/kline/CutTechAnalysis.h"
#include "base/AddressField.h"
#include "base/FormulaTable.h"
#include "base/PublicData.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/viewhost/KqView.h"
#include "formula/KqDataSource.h"

enum
{
    PAGE_MESSAGE_DRAG_ZOOM = 1024,
    PAGE_MESSAGE_RANGE_ZOOM = 1025,
    PAGE_MESSAGE_PANE_COUNT = 1026,
};

// Serves new zooms and undone ones alike. The pane ranges are refreshed after the figures have
// taken the event, since the zoom can change which bars they show.
void CCutTechAnalysis::SendZoomEvent(const TechZoomRecord& event)
{
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        if (pFigure != NULL)
            pFigure->OnZoomEvent(event);
    }
    RefreshPaneRanges();
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
}

// Codes below 1024 go to the frame handler with lParam split into two words. For 1024 and 1025
// lParam is a pointer to a zoom record, for 1026 a pane count.
int CCutTechAnalysis::OnPageKey(int nCode, LPARAM lParam)
{
    if (nCode < PAGE_MESSAGE_DRAG_ZOOM)
        return OnFrameKey(nCode, (int)LOWORD(lParam), (int)HIWORD(lParam));
    if (nCode == PAGE_MESSAGE_PANE_COUNT)
    {
        // The count must stand in both halves: 0x00030003 asks for 3 panes, while 0 or two
        // different halves are refused.
        const int nLo = (int)LOWORD(lParam), nHi = (int)HIWORD(lParam);
        if (nLo != nHi || nLo == 0)
            return 0;
        SetPaneCount(nLo);
        return 1;
    }
    if (nCode != PAGE_MESSAGE_DRAG_ZOOM && nCode != PAGE_MESSAGE_RANGE_ZOOM)
        return 0;
    const TechZoomRecord* pRecord = reinterpret_cast<const TechZoomRecord*>(lParam);
    if (pRecord == NULL)
        return 0;
    const TechZoomRecord event = *pRecord;
    if (nCode == PAGE_MESSAGE_DRAG_ZOOM)
    {
        // A reset only forgets the undo steps; the figures keep the view they have.
        if (event.cCode == TECH_ZOOM_RESET_STACK)
        {
            m_zoomStack.clear();
            return 1;
        }
        if (event.cCode != TECH_ZOOM_DRAG && event.cCode != TECH_ZOOM_DRAG_SAVED)
            return 0;
        SendZoomEvent(event);
        return 1;
    }
    if (event.cCode != TECH_ZOOM_BARS && event.cCode != TECH_ZOOM_WIDTH)
        return 0;
    // The view state before the zoom, kept as a plain copy: the figure
    // that sent it owns its own record.
    const TechZoomRecord* pSaved = static_cast<const TechZoomRecord*>(Field32ToAddress(event.dwChain));
    SendZoomEvent(event);
    // A range zoom that brings no earlier state is still carried out, but adds no step to undo.
    if (pSaved != NULL)
    {
        TechZoomRecord state = *pSaved;
        // The kept copy must not lead on to a record that belongs to a figure.
        state.dwChain = 0;
        m_zoomStack.push_back(state);
    }
    return 1;
}

// Undoes the latest zoom first. The state goes straight to SendZoomEvent and not through
// OnPageKey, so undoing pushes no new step.
int CCutTechAnalysis::PopZoom()
{
    if (m_zoomStack.empty())
        return 0;
    const TechZoomRecord state = m_zoomStack.back();
    m_zoomStack.pop_back();
    SendZoomEvent(state);
    return 1;
}

CString CCutTechAnalysis::GetBackMenuText() const
{
    return m_zoomStack.empty() ? CString("返回(&B)") : CString("取消放大(&B)");
}

// Refuses a count below 1 or above the number of ordered formulas. Overlays are removed first,
// then surplus panes from the last one back, then new panes are filled.
int CCutTechAnalysis::SetPaneCount(int n)
{
    if (n == GetPaneCount())
        return 1;
    CFormulaTable* pTable = CPublicData::GetFormulaTable();
    if (n < 1 || pTable == NULL || pTable->GetOrderedCount() < n)
        return 0;
    // Figures of other holders (overlays) go first.
    for (INT_PTR i = m_figures.GetSize() - 1; i >= 0; --i)
    {
        // The walk runs backwards so that a deletion does not shift the figures still to be looked
        // at.
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        if (pFigure != NULL && pFigure->m_pHolder != m_pCurHolder && pFigure->m_pHolder != NULL)
            DeleteFigure(pFigure->GetId(), 2);
    }
    for (int k = GetPaneCount() - 1; k >= n; --k)
    {
        CKqFigureGroup* pGroup = GetPane(k);
        // The pane with the main K-line is kept, whatever its place.
        if (pGroup == NULL || pGroup->HasMember(TECH_ID_KLINE))
            continue;
        for (int m = pGroup->GetMemberCount() - 1; m >= 0 && k < GetPaneCount(); --m)
        {
            CKqBase* pMember = pGroup->GetMember(m);
            if (pMember != NULL)
                DeleteFigure(pMember->GetId(), 2);
            // A pane can vanish with its last member, and another may then stand at k, so the
            // group is not used again unless it is still there.
            if (GetPane(k) != pGroup)
                break;
        }
    }
    for (int b = GetPaneCount(); b < n; ++b)
    {
        CPublicData* pData = GetDisplaySettings();
        // Pane 0 has no name in this list, so pane b takes name b - 1: going from 1 pane to 3 adds
        // names 0 and 1. An empty name is passed over.
        const CString strName = pData != NULL ? pData->GetFormulaNameAt(b - 1) : CString();
        if (strName.IsEmpty())
            continue;
        AddTechFigure(strName, m_pCurHolder, 0, true, true);
    }
    LayoutChildren(&m_rect, m_pView, 0);
    if (m_pCurHolder != NULL && m_pCurHolder->GetWorkingCount() > 0)
        RecalcFromData(false);
    SetZoomLevel(0, 1);
    return 1;
}
