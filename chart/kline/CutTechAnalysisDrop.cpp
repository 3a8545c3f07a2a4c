// Choices of the keyboard wizard and items dropped on the K-line page: a
// combination, a formula (a pane of its own, over a pane, or in place of a
// pane's formula; the formulas drawn over the prices toggle), a security
// (overlaid with KLINE).
#include "chart/kline/CutTechAnalysis.h"
#include "base/Expression.h"
#include "base/StockEntry.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/IndicatorDropRecord.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/KqPaneSplitter.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/pageview/ViewCutPage.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"

namespace {

// Formula kinds drawn over the prices: conditions, trading systems and
// colour K-lines.
bool IsOverPrices(const CExpression* pFormula)
{
    const int nKind = pFormula->GetKind();
    return nKind == 2 || nKind == 4 || nKind == 8 || (pFormula->GetStyle() & FORMULA_STYLE_MAIN_FIGURE) != 0;
}

bool ShowsFormula(CDrawTechKLine* pFigure, const CExpression* pFormula)
{
    CTechAnalysisObj* pObject = pFigure != NULL ? pFigure->GetAnalysisObject() : NULL;
    return pObject != NULL && (pObject->GetExpression() == pFormula ||
                               pObject->GetFormulaName().CompareNoCase(pFormula->GetName()) == 0);
}

// The figure shows the formula from now on (a new analysis object of the
// formula's kind); false when the formula cannot be shown.
bool PutFormula(CDrawTechKLine* pFigure, const CExpression* pFormula)
{
    CTechAnalysisObj* pObject = CreateAnalysisObject(NULL, 0);
    pObject->m_pOwner = pFigure;
    if (!pObject->SetFormula(pFormula->GetName(), pFormula->GetKind()))
    {
        delete pObject;
        return false;
    }
    pFigure->ReplaceAnalysisObject(pObject);
    pFigure->SetKeyName(pFormula->GetName());
    return true;
}

// The kind of the formula a figure shows (0 none).
int ShownKind(CDrawTechKLine* pFigure)
{
    CTechAnalysisObj* pObject = pFigure != NULL ? pFigure->GetAnalysisObject() : NULL;
    return pObject != NULL ? pObject->GetFormulaKind() : 0;
}

const WPARAM LINK_CODE_FORMULA = 4098;   // a formula of the tabs, menus or the wizard
const WPARAM LINK_CODE_CHART_FORMULA = 4099;   // a formula for the chart page (a service link)
const WPARAM LINK_CODE_MERGED_FORMULA = 4100;  // the same, merged into the current indicator

} // namespace

void CCutTechAnalysis::OnLinkNotify(WPARAM wParam, LPARAM lParam)
{
    const DragDataWrapper* pWrapper = reinterpret_cast<const DragDataWrapper*>(lParam);
    // The page view hands an indicator combination (its "Compile Drag Data"
    // 0x1007) over as code 4096 with the group array itself, any other code
    // in the 14-byte wrapper: an array starts with its (aligned) vtable
    // pointer, whose first word is never the wrapper's size.
    if (wParam == (WPARAM)DROP_CODE_COMBINATION && pWrapper != NULL && pWrapper->wSize != sizeof(DragDataWrapper))
    {
        OnWizardChoice(DROP_CODE_COMBINATION, reinterpret_cast<const CPtrArray*>(lParam));
        m_rectRepaint = m_rect;
        if (m_pView != NULL)
            m_pView->OnObjectChanged(this);
        return;
    }
    const bool bFormula =
        wParam == LINK_CODE_FORMULA || wParam == LINK_CODE_CHART_FORMULA || wParam == LINK_CODE_MERGED_FORMULA;
    if (!bFormula || pWrapper == NULL || pWrapper->pRecord == NULL)
    {
        CCutBase::OnLinkNotify(wParam, lParam);
        return;
    }
    // The formula as a wizard choice of kind 14 (no owner window).
    IndicatorDropRecord record(DROP_KIND_FORMULA, NULL, const_cast<void*>(pWrapper->pRecord));
    OnWizardChoice((int)wParam, &record);
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
}

long CCutTechAnalysis::GetPaneAtCursor(int bHighlight, const long* plPrevious)
{
    HWND hWnd = m_pView != NULL ? m_pView->GetHwnd() : NULL;
    if (hWnd == NULL)
        return -1;
    POINT pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(hWnd, &pt);
    m_pView->DeviceToLogicalPoint(&pt);
    if (m_children.GetSize() == 0)
    {
        m_pView->OnObjectChanged(this);
        return -1;
    }
    long lTarget = -1;
    RECT rcTarget = {0, 0, 0, 0};
    bool bSplitter = false;
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
    {
        CKqBase* pChild = static_cast<CKqBase*>(m_children[i]);
        if (pChild == NULL || dynamic_cast<CKqFigureGroup*>(pChild) != NULL)
            continue;
        if (pt.y <= 19)
        {
            lTarget = DROP_TOP;
            break;
        }
        if (pt.y > m_rect.bottom - 24)
        {
            lTarget = DROP_BOTTOM;
            break;
        }
        if (!pChild->m_rect.PtInRect(pt))
            continue;
        lTarget = pChild->GetId();
        rcTarget = pChild->m_rect;
        if (dynamic_cast<CKqPaneSplitter*>(pChild) != NULL)
        {
            bSplitter = true;
            break;
        }
    }
    if (bHighlight && lTarget >= 0 && !::IsRectEmpty(&rcTarget))
    {
        CRect frame(rcTarget.left + 70, rcTarget.top, rcTarget.right - 2, rcTarget.bottom - (bSplitter ? 0 : 20));
        m_pView->LogicalToDeviceRect(&frame);
        if (HDC hDC = ::GetDC(hWnd))
        {
            CDC* pDC = CDC::FromHandle(hDC);
            // Light on the page's dark ground.
            const COLORREF crFrame = RGB(192, 192, 192);
            pDC->Draw3dRect(&frame, crFrame, crFrame);
            ::ReleaseDC(hWnd, hDC);
        }
    }
    else
        m_pView->OnObjectChanged(this);
    if (plPrevious != NULL && *plPrevious != lTarget)
        m_pView->OnObjectChanged(this);
    return lTarget;
}

int CCutTechAnalysis::DropItemAt(int x, int y, long lKind, void* pPayload)
{
    HWND hWnd = m_pView != NULL ? m_pView->GetHwnd() : NULL;
    if (hWnd == NULL)
        return 0;
    long lTarget = TECH_ID_KLINE;
    const POINT pt = {x, y};
    for (int i = 0; i < GetPaneCount(); ++i)
    {
        CKqBase* pFirst = GetPane(i)->GetFirstMember();
        if (pFirst != NULL && pFirst->IsVisible() && ::PtInRect(&pFirst->m_rect, pt))
        {
            lTarget = pFirst->GetId();
            break;
        }
    }
    IndicatorDropRecord record(lKind, hWnd, pPayload);
    const int nResult = OnWizardChoice((int)lTarget, &record);
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
    return nResult;
}

CDrawTechKLine* CCutTechAnalysis::FindCurrentIndicator() const
{
    CDrawTechKLine* pFirstVisible = NULL;
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        if (pFigure == NULL || pFigure->GetId() == TECH_ID_KLINE || !pFigure->IsVisible())
            continue;
        if (pFigure->GetAnalysisObject() != NULL &&
            pFigure->GetAnalysisObject()->GetInfo().TestFlags(ANALYSIS_FLAG_SELECTED) != 0)
            return pFigure;
        if (pFirstVisible == NULL)
            pFirstVisible = pFigure;
    }
    return pFirstVisible;
}

int CCutTechAnalysis::OnWizardChoice(int nCode, const void* pChoice)
{
    if (nCode == DROP_CODE_COMBINATION)
    {
        const int nResult = ApplyCombination(DROP_CODE_COMBINATION, static_cast<const CPtrArray*>(pChoice));
        SaveCombination();
        m_nUseDefaultCombination = 0;
        return nResult;
    }
    const IndicatorDropRecord* pRecord = static_cast<const IndicatorDropRecord*>(pChoice);
    if (pRecord == NULL || nCode == -1)
        return 0;
    const long lKind = pRecord->lKind;
    long lTarget = -1;
    if (lKind == DROP_KIND_MERGE || lKind == DROP_KIND_FORMULA_ON_PANE || lKind == DROP_KIND_REPLACE ||
        lKind == DROP_KIND_SECURITY)
    {
        // Only items of this view's own window, which carry an item.
        HWND hWnd = m_pView != NULL ? m_pView->GetHwnd() : NULL;
        if (hWnd == NULL || !pRecord->IsForWindow(hWnd))
            return 0;
        lTarget = nCode;
    }
    else if (lKind != DROP_KIND_FORMULA)
        return 0;
    if (lKind == DROP_KIND_SECURITY)
    {
        AddOverlay(static_cast<StockEntry*>(pRecord->pPayload), lTarget, "KLINE", 0);
        return 0;
    }
    CExpression* pFormula = static_cast<CExpression*>(pRecord->pPayload);
    if (pFormula == NULL)
        return 0;
    bool bReplace = lKind == DROP_KIND_REPLACE;
    if (lKind == DROP_KIND_FORMULA)
    {
        CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
        CKqFigureGroup* pMainGroup = GetPane(0);
        if (IsOverPrices(pFormula) && pMain != NULL && pMainGroup != NULL)
        {
            // The main pane's member of the same kind (a style-8 formula of
            // another kind: the member showing it) toggles or is replaced.
            CDrawTechKLine* pSame = NULL;
            for (int k = 1; k < pMainGroup->GetMemberCount() && pSame == NULL; ++k)
            {
                CDrawTechKLine* pMember = dynamic_cast<CDrawTechKLine*>(pMainGroup->GetMember(k));
                const bool bSameKind = pFormula->GetKind() == 2 || pFormula->GetKind() == 4 || pFormula->GetKind() == 8
                                           ? ShownKind(pMember) == pFormula->GetKind()
                                           : ShowsFormula(pMember, pFormula);
                if (bSameKind)
                    pSame = pMember;
            }
            if (pSame != NULL && ShowsFormula(pSame, pFormula))
            {
                if (m_cDisplayMode == 1)
                    return 0;
                DeleteFigure(pSame->GetId(), 0);
                SaveCombination();
                return 0;
            }
            lTarget = pSame != NULL ? pSame->GetId() : TECH_ID_KLINE;
            bReplace = pSame != NULL;
        }
        else if (nCode == DROP_CODE_AT_POINT)
        {
            lTarget = GetPaneAtCursor(0, NULL);
            bReplace = lTarget != TECH_ID_KLINE;
        }
        else
        {
            CDrawTechKLine* pCurrent = FindCurrentIndicator();
            if ((GetPaneCount() <= 1 && (pFormula->GetStyle() & FORMULA_STYLE_OWN_PANE) != 0) || pCurrent == NULL)
                lTarget = -1;
            else if (nCode == DROP_CODE_CURRENT_PANE)
                lTarget = pCurrent->GetId();
            else if (pCurrent->GetId() != TECH_ID_KLINE && GetPane(0) != NULL && !GetPane(0)->HasMember(pCurrent->GetId()))
                lTarget = pCurrent->GetId();
            else
            {
                CKqBase* pLastFirst = GetPane(GetPaneCount() - 1)->GetFirstMember();
                lTarget = pLastFirst != NULL ? pLastFirst->GetId() : pCurrent->GetId();
            }
            bReplace = nCode != DROP_CODE_CURRENT_PANE && lTarget != TECH_ID_KLINE;
        }
    }
    // Ctrl, or no pane to use: a pane of its own.
    if (::GetKeyState(VK_CONTROL) < 0 || lTarget == -1)
    {
        CString strName;
        strName.Format("%s", (LPCSTR)pFormula->GetName());
        CDrawTechKLine* pNew = AddTechFigure(strName, m_pCurHolder, 0, true, true, true);
        if (pNew == NULL)
            return 0;
        LayoutChildren(&m_rect, m_pView, 0);
        FeedAllFigures();
        SaveCombination();
        return 0;
    }
    CDrawTechKLine* pTarget = lTarget >= 0 ? GetFigureById(lTarget) : NULL;
    if (pTarget == NULL)
        return 0;
    if (bReplace && lKind != DROP_KIND_MERGE && lKind != DROP_KIND_FORMULA_ON_PANE)
    {
        if (pTarget->TestState(KQSTATE_ACTIVE))
            return 0;
        if (!PutFormula(pTarget, pFormula))
            return 0;
        FeedAllFigures();
        SaveCombination();
        return 1;
    }
    // Drawn over the target's pane; a pane showing MIKE takes nothing.
    if (pTarget->HasKeyText("MIKE"))
        return 0;
    CDrawTechKLine* pNew = AddTechFigure(pFormula->GetName(), m_pCurHolder, 0, true, true, true);
    if (pNew == NULL)
        return 0;
    if (pFormula->GetKind() != 1)
        PutFormula(pNew, pFormula);
    MoveFigure(pNew->GetId(), lTarget, 0);
    FeedAllFigures();
    SaveCombination();
    return 0;
}
