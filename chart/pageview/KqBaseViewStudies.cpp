// The page view and the line studies of its chart page: a press on a K-line
// figure goes to the figure first (it creates a study with the armed tool
// or hits one and answers the study handle), the view drags that handle
// until the release and then saves the main figure's studies; keys reach
// the figure that has a current study; the commands that delete and save
// the studies.
#include "chart/pageview/KqBaseView.h"
#include "chart/figure/KqMinuteFigure.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/linestudies/DrawLineObj.h"
#include "chart/objects/CutBase.h"
#include "chart/tools/DrawToolBar.h"
#include "pages/PageCommandHooks.h"

namespace {

// A NULL object fails the cast and answers false, so callers can pass GetFigure's result
// unchecked.
bool IsStudyPane(CKqBase* pObject)
{
    CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(pObject);
    return pFigure != NULL && !pFigure->IsTimeAxis() && pFigure->IsVisible();
}

} // namespace

// Answers the first visible study pane in figure order that contains the point, which is in
// logical units like the figures' rectangles.
CKqMinuteFigure* CKqBaseView::StudyPaneAt(POINT ptLogical)
{
    if (m_pCurrentPage == NULL)
        return NULL;
    for (int i = 0; i < m_pCurrentPage->GetFigureCount(); i++)
    {
        CKqBase* pObject = m_pCurrentPage->GetFigure(i);
        if (IsStudyPane(pObject) && pObject->m_rect.PtInRect(ptLogical))
            return static_cast<CKqMinuteFigure*>(static_cast<CDrawTechKLine*>(pObject));
    }
    return NULL;
}

CKqMinuteFigure* CKqBaseView::MainStudyPane()
{
    // The cast gives NULL both for no page and for a page of another class, so callers have one
    // test to make.
    CCutTechAnalysis* pPage = dynamic_cast<CCutTechAnalysis*>(m_pCurrentPage);
    return pPage != NULL ? pPage->GetFigureById(TECH_ID_KLINE) : NULL;
}

// TRUE means a study drag has begun and the mouse is captured; DragLineStudy and ReleaseLineStudy
// then carry it on. Even a FALSE answer may have changed which study is current.
BOOL CKqBaseView::PressLineStudy(POINT ptLogical)
{
    if (m_pCurrentPage != NULL && m_pCurrentPage->IsStyle(CHART_STYLE_PAN))
        return FALSE;
    CKqMinuteFigure* pPane = StudyPaneAt(ptLogical);
    // Other panes lose their current study.
    if (m_pCurrentPage != NULL)
        for (int i = 0; i < m_pCurrentPage->GetFigureCount(); i++)
        {
            CKqBase* pObject = m_pCurrentPage->GetFigure(i);
            // With no pane under the point pPane is NULL, so a press outside the panes clears the
            // current study in all of them.
            if (IsStudyPane(pObject) && pObject != pPane)
            {
                CKqMinuteFigure* pOther = static_cast<CDrawTechKLine*>(pObject);
                if (pOther->m_pCurrentStudy != NULL)
                {
                    pOther->m_pCurrentStudy = NULL;
                    if (m_hWnd != NULL)
                        CWnd::Invalidate(FALSE);
                }
            }
        }
    if (pPane == NULL)
        return FALSE;
    // Noted before the hit test because that call can change the current study. Repainting if
    // there was one before or after removes old marks as well as showing new ones.
    const BOOL bHadStudy = pPane->m_pCurrentStudy != NULL;
    const int nHandle = pPane->HitTestHandle(ptLogical.x, ptLogical.y, this, 1, 0);
    if ((bHadStudy || pPane->m_pCurrentStudy != NULL) && m_hWnd != NULL)
        CWnd::Invalidate(FALSE);
    if (nHandle != DRAG_HANDLE_STUDY)
        return FALSE;
    m_pStudyPane = pPane;
    m_nDragState = 3;
    m_nDragHandle = DRAG_HANDLE_STUDY;
    if (GetCapture() != this)
        SetCapture();
    return TRUE;
}

BOOL CKqBaseView::DragLineStudy(POINT ptLogical)
{
    // Without the capture the drag stands still, but m_pStudyPane stays set until ReleaseLineStudy
    // clears it.
    if (m_pStudyPane == NULL || GetCapture() != this)
        return FALSE;
    m_pStudyPane->MoveHandle(DRAG_HANDLE_STUDY, ptLogical.x, ptLogical.y, this);
    HCURSOR hCursor = m_pStudyPane->GetHandleCursor(DRAG_HANDLE_STUDY);
    if (hCursor != NULL)
        ::SetCursor(hCursor);
    if (m_hWnd != NULL)
        CWnd::Invalidate(FALSE);
    return TRUE;
}

BOOL CKqBaseView::ReleaseLineStudy()
{
    CKqMinuteFigure* pPane = m_pStudyPane;
    if (pPane == NULL)
        return FALSE;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; a nested call would
    // find no pane and return FALSE.
    m_pStudyPane = NULL;
    ::ClipCursor(NULL);
    m_dwToolState = 0;
    m_nDragState = 0;
    m_nDragHandle = 0;
    if (GetCapture() == this)
        ReleaseCapture();
    if (CKqMinuteFigure* pMain = MainStudyPane())
        pMain->SerializeLineStudies(GetCurrentStock(), 1);
    if (m_hWnd != NULL)
        CWnd::Invalidate(FALSE);
    return TRUE;
}

// The two Ctrl shortcuts work without a page and answer 1 even if there is no main window to send
// to. Other keys go to the first visible pane with a current study.
int CKqBaseView::LineStudyKey(UINT nKey, UINT nRepeat, UINT nFlags)
{
    if (nKey == 'X' && ::GetKeyState(VK_CONTROL) < 0)
    {
        // Ctrl+X: 画线工具条, the road of the menu item.
        CWnd* pMain = AfxGetMainWnd();
        if (pMain != NULL && pMain->m_hWnd != NULL)
            pMain->SendMessage(WM_COMMAND, DRAW_TOOLBAR_COMMAND, 0);
        return 1;
    }
    if (nKey == VK_F5 && ::GetKeyState(VK_CONTROL) < 0)
    {
        // Ctrl+F5: 财务图示, the road of the menu item.
        CWnd* pMain = AfxGetMainWnd();
        if (pMain != NULL && pMain->m_hWnd != NULL)
            pMain->SendMessage(WM_COMMAND, COMMAND_FINANCE_GRAPHICS_PAGE, 0);
        return 1;
    }
    if (m_pCurrentPage == NULL)
        return 0;
    for (int i = 0; i < m_pCurrentPage->GetFigureCount(); i++)
    {
        CKqBase* pObject = m_pCurrentPage->GetFigure(i);
        if (!IsStudyPane(pObject))
            continue;
        CKqMinuteFigure* pPane = static_cast<CDrawTechKLine*>(pObject);
        if (pPane->m_pCurrentStudy == NULL)
            continue;
        const int nResult = pPane->OnKeyDown(nKey, nRepeat, nFlags, this);
        if (nResult != 0)
            if (m_hWnd != NULL)
                CWnd::Invalidate(FALSE);
        // The first pane with a current study decides: even if it answers 0, later panes are not
        // asked.
        return nResult;
    }
    return 0;
}

// Every path with a main pane ends by saving its studies and returns that result; 30106 has no
// case of its own and so only saves.
int CKqBaseView::RunLineStudyFileCommand(UINT nCommand)
{
    CKqMinuteFigure* pMain = MainStudyPane();
    if (pMain == NULL)
        return 0;
    switch (nCommand)
    {
    case 30102:
    {
        // The studies of the period shown go; those bound to other periods
        // stay and are saved.
        int nCount = 0, nPeriod = 0;
        pMain->GetStudyBars(&nCount, &nPeriod);
        for (POSITION pos = pMain->m_lineStudies.GetHeadPosition(); pos != NULL;)
        {
            // GetNext moves pos on, so the old position is kept for RemoveAt and the walk stays
            // valid after the removal.
            const POSITION at = pos;
            CDrawLineObj* pStudy = (CDrawLineObj*)pMain->m_lineStudies.GetNext(pos);
            // A code of zero or less is bound to no period and goes as well. With period 5 shown,
            // codes 0 and 5 are deleted and 7 stays.
            const long lPeriod = pStudy->m_anchors.lPeriodCode;
            if (lPeriod > 0 && lPeriod != nPeriod)
                continue;
            pMain->m_lineStudies.RemoveAt(at);
            // Cleared before the delete, or the pane would keep a pointer to a freed study.
            if (pMain->m_pCurrentStudy == pStudy)
                pMain->m_pCurrentStudy = NULL;
            delete pStudy;
        }
        OnObjectChanged(pMain);
        break;
    }
    case 30107:
        pMain->LineStudyCommand(this, 3, 0);
        break;
    default:
        break;
    }
    if (m_hWnd != NULL)
        CWnd::Invalidate(FALSE);
    return pMain->SerializeLineStudies(GetCurrentStock(), 1);
}
