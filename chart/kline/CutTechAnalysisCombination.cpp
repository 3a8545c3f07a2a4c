// The page's indicator combination: the pane areas and formula names it
// keeps in the profile, the double-click toggle between the main pane alone
// and the saved panes, and the rebuild of the panes from a combination.
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/KLinePeriods.h"
#include "chart/kline/KqPaneSplitter.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/viewhost/KqView.h"
#include "formula/IndicatorCombinations.h"
#include "formula/IndicatorGroup.h"
#include "fw/WinApp.h"
#include "fw/afxwin.h"

namespace {

// Each profile string is passed as both section and entry name, so changing one makes the settings
// already stored under it unreachable.
const char PROFILE_AREAS[] = "日线初始图元区域";
const char PROFILE_COMBINATION[] = "日线初始指标组合";
const char DEFAULT_COMBINATION[] = "缺省";

// The page's saved combination: the profile's list, read as a combination
// text (empty parts dropped).
int ReadSavedCombination(CPtrArray& groups)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return 0;
    // A missing entry reads as an empty text. The caller treats a result of 0 as nothing saved and
    // loads the default combination instead. The groups placed in the array belong to the caller,
    // which must release them.
    return ParseIndicatorCombination(pApp->GetProfileString(PROFILE_COMBINATION, PROFILE_COMBINATION, ""), groups);
}

} // namespace

// A page without a view may always keep its names. With a view, any one of the three option tests
// forbids it, and SaveLayout then stores the areas but no combination.
bool CCutTechAnalysis::MayKeepFormulaNames() const
{
    return m_pView == NULL ||
           (!m_pView->HasOption(2) && !m_pView->HasOptionBits(0x1000000) && !m_pView->HasSpecialOptions());
}

// The pane areas are written even when this returns false. The combination is only kept in memory
// here; SaveCombination writes it to the profile. When the names may not be kept or the text is
// empty, m_strKeptCombination stays as it was.
bool CCutTechAnalysis::SaveLayout()
{
    const bool bNames = MayKeepFormulaNames();
    CString strAreas;
    for (int i = 0; i < GetPaneCount(); ++i)
    {
        const CRect& rect = GetPane(i)->m_rect;
        CString strToken;
        // The order is top, bottom, left, right, not the order of CRect's fields: left 0, top 10,
        // right 300, bottom 200 gives "10,200,0,300;".
        strToken.Format("%d,%d,%d,%d;", (int)rect.top, (int)rect.bottom, (int)rect.left, (int)rect.right);
        strAreas += strToken;
    }
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
        pApp->WriteProfileString(PROFILE_AREAS, PROFILE_AREAS, strAreas);
    const CString strCombination = bNames ? GetCombinationText() : CString();
    if (strCombination.IsEmpty())
        return false;
    m_strKeptCombination = strCombination;
    return true;
}

int CCutTechAnalysis::SaveCombination()
{
    // Copied first because SaveLayout overwrites m_strKeptCombination, and the hidden panes are
    // then known only from this copy.
    const CString strPrevious = m_strKeptCombination;
    if (!SaveLayout())
        return 0;
    if (m_nUseDefaultCombination != 0)
    {
        // The panes the toggle hides stay in the saved combination.
        const int nEnd = strPrevious.Find(';');
        // Only the part before the first separator is replaced. If the kept text was "A;B;C;" and
        // the visible pane now yields "X;", Mid returns "B;C;" and the result is "X;B;C;".
        m_strKeptCombination += nEnd >= 0 ? strPrevious.Mid(nEnd + 1) : strPrevious;
    }
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return 0;
    pApp->WriteProfileString(PROFILE_COMBINATION, PROFILE_COMBINATION, m_strKeptCombination);
    return 1;
}

// Despite its name, a nonzero m_nUseDefaultCombination means the main pane stands alone. Each call
// flips it and rebuilds the panes.
int CCutTechAnalysis::SwitchIndicatorCombination()
{
    CPtrArray groups;
    if (m_nUseDefaultCombination != 0)
    {
        if (ReadSavedCombination(groups) == 0)
            LoadIndicatorCombination(DEFAULT_COMBINATION, groups);
        m_nUseDefaultCombination = 0;
    }
    else
    {
        // Saving must come before the panes are cut down, or the current set would be lost. If
        // nothing could be saved, the read returns the older stored combination.
        SaveCombination();
        ReadSavedCombination(groups);
        while (groups.GetSize() > 1)
        {
            // Removing a pointer from a CPtrArray does not free its object, so each dropped group
            // is deleted first.
            delete static_cast<IndicatorGroup*>(groups[groups.GetSize() - 1]);
            groups.RemoveAt(groups.GetSize() - 1);
        }
        m_nUseDefaultCombination = 1;
    }
    // The groups are freed only after the rebuild, which works on the same pointers.
    ApplyCombination(1, &groups);
    FreeIndicatorGroups(groups);
    return 0;
}

// nFlags is only passed on, not tested here, so every call the main figure does not take toggles
// the panes. Returns 1 when the figure took it, otherwise 0.
int CCutTechAnalysis::OnMouseButton(int nFlags, int x, int y, int nExtra)
{
    // A double click on a mark of the main figure opens its tool.
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    if (pMain != NULL && pMain->IsVisible() && pMain->m_rect.PtInRect(CPoint(x, y)) &&
        pMain->OnMouseButton(nFlags, x, y, nExtra))
        return 1;
    return SwitchIndicatorCombination();
}

// Needs a current holder; without one, or without groups, it returns 0 before touching any figure.
// The unnamed first argument has no effect.
int CCutTechAnalysis::ApplyCombination(int, const CPtrArray* pGroups)
{
    if (pGroups == NULL || m_pCurHolder == NULL)
        return 0;
    DeleteOtherFigures();
    while (m_figures.GetSize() > 0)
    {
        CKqBase* pFigure = static_cast<CKqBase*>(m_figures[m_figures.GetSize() - 1]);
        // The new panes are laid out once at the end.
        if (DeleteFigure(pFigure->GetId(), 2 | DELETE_FIGURE_NO_LAYOUT) == 0)
            break;
    }
    // The main pane always leads.
    CPtrArray groups;
    // Lives on the stack and is added to the local array by address, so that array must never be
    // freed as owned groups.
    IndicatorGroup mainGroup;
    const IndicatorGroup* pFirst = pGroups->GetSize() > 0 ? static_cast<const IndicatorGroup*>(pGroups->GetAt(0)) : NULL;
    // Case is ignored. Groups VOL and MACD become KLINE, VOL, MACD, while a list already starting
    // with "kline" gets nothing added.
    if (pFirst == NULL || pFirst->name.CompareNoCase("KLINE") != 0)
    {
        mainGroup.name = "KLINE";
        mainGroup.indicators.Add("MA");
        mainGroup.indicators.Add("净值");
        groups.Add(&mainGroup);
    }
    for (INT_PTR i = 0; i < pGroups->GetSize(); ++i)
        if (pGroups->GetAt(i) != NULL && !static_cast<const IndicatorGroup*>(pGroups->GetAt(i))->name.IsEmpty())
            groups.Add(pGroups->GetAt(i));
    m_pTopFigure = m_pBottomFigure = NULL;
    CDrawTechKLine* pLast = NULL;
    for (INT_PTR j = 0; j < groups.GetSize(); ++j)
    {
        const IndicatorGroup* pGroup = static_cast<const IndicatorGroup*>(groups[j]);
        // False when there is only one group, so a lone main pane is not treated as the last one.
        const bool bLastPane = j + 1 == groups.GetSize() && groups.GetSize() > 1;
        CDrawTechKLine* pPaneFirst = NULL;
        // Index -1 stands for the group's own name, so KLINE with MA yields KLINE first, then MA.
        for (INT_PTR k = -1; k < pGroup->indicators.GetSize(); ++k)
        {
            const CString strName = k < 0 ? pGroup->name : pGroup->indicators[k];
            if (strName.IsEmpty())
                continue;
            long lId = 0;
            if (strName == "净值")
                lId = TECH_ID_NET_VALUE;
            else if (m_pTopFigure == NULL)
                lId = TECH_ID_KLINE;
            // A fixed id already in use is not requested again, for example when a second group
            // also lists the net value.
            if (lId != 0 && GetFigureById(lId) != NULL)
                lId = 0;
            CDrawTechKLine* pFigure = AddTechFigure(strName, m_pCurHolder, lId, true, true, !bLastPane);
            if (pFigure == NULL)
                continue;
            pLast = pFigure;
            if (m_pTopFigure == NULL)
            {
                m_pTopFigure = pFigure;
                m_pCurHolder->m_pMainFigure = pFigure;
            }
            // The first figure actually created leads the pane, even if the group's own name
            // produced none; later ones are overlaid on it.
            if (pPaneFirst == NULL)
                pPaneFirst = pFigure;
            else
            {
                pFigure->m_cOverlaid = 1;
                MoveFigure(pFigure->GetId(), pPaneFirst->GetId());
            }
        }
    }
    // The lowest pane's first figure draws the dates and is selected.
    if (GetPaneCount() > 0)
        m_pBottomFigure = dynamic_cast<CDrawTechKLine*>(GetPane(GetPaneCount() - 1)->GetFirstMember());
    if (m_pTopFigure == NULL)
        m_pTopFigure = pLast;
    if (m_pBottomFigure == NULL)
        m_pBottomFigure = pLast;
    if (m_pBottomFigure != NULL && m_pBottomFigure != m_pTopFigure && m_pBottomFigure->GetAnalysisObject() != NULL)
        m_pBottomFigure->GetAnalysisObject()->GetInfo().AddFlags(ANALYSIS_FLAG_SELECTED);
    ApplyNetValueTest();
    LayoutChildren(&m_rect, m_pView, 0);
    ClearZoomStack();
    // The bars are derived already: the new figures only take them.
    FeedAllFigures();
    SetZoomLevel(0, 1);
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
    return 1;
}

void CCutTechAnalysis::BuildFromPageDefinition(const PageCreation& creation, const CPtrArray& groups)
{
    m_cDisplayMode = 0;
    m_cPageOption = (BYTE)creation.nPageType;
    // Periods outside 1 to 9, such as 0 or 12, fall back to the daily period.
    const int nPeriod = creation.nPeriod >= 1 && creation.nPeriod <= 9 ? creation.nPeriod : KLINE_PERIOD_DAY;
    m_nPeriod = nPeriod;
    StockKey key;
    memset(&key, 0, sizeof(key));
    if (creation.pEntry != NULL)
        key = creation.pEntry->m_key;
    // The holder must exist before ApplyCombination, which otherwise builds nothing.
    m_pCurHolder = new KLineDataHolder(this, 0, key);
    m_holders.insert(m_holders.begin(), m_pCurHolder);
    ApplyCombination(0, &groups);
    ChangePeriod(nPeriod, creation.pEntry, m_pView, 0);
}

void CCutTechAnalysis::AddMainPaneFormulas(const CStringArray& names)
{
    CKqFigureGroup* pMainPane = GetPane(0);
    // The member count is tested once, before the loop, so several names can still be added in one
    // call.
    if (pMainPane == NULL || pMainPane->GetMemberCount() >= 2)
        return;
    CDrawTechKLine* pCurrent = FindCurrentIndicator();
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
    {
        if (m_pTopFigure == NULL)
            break;
        const CString& strName = names[i];
        // Find matches substrings: a current key name containing "MACD" also skips "MA".
        if (strName.IsEmpty() || (pCurrent != NULL && pCurrent->GetKeyName().Find(strName) >= 0))
            continue;
        CDrawTechKLine* pFigure = AddTechFigure(strName, m_pCurHolder, 0, true, true);
        if (pFigure != NULL)
            MoveFigure(pFigure->GetId(), m_pTopFigure->GetId());
    }
    FeedAllFigures();
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
    {
        RegisterWithView(m_pView, 1);
        m_pView->OnObjectChanged(this);
    }
}
