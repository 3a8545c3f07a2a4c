// The K-line page's record in page files and the profile value that storing
// writes.
#include "chart/kline/CutTechAnalysis.h"
#include "base/StockEntry.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/KqFigureGroup.h"
#include "fw/WinApp.h"
#include "fw/afxwin.h"
#include <vector>

namespace {

// Bounds of a page record: a larger value means a damaged file.
const LONG MAX_PANES = 32;
const LONG MAX_MEMBERS = 16;
const int MAX_NAME = 64;
const int MAX_PERIOD_NAME = 256;
// Serves as both the section and the entry name of the profile value.
const char PROFILE_COMBINATION[] = "日线初始指标组合";

// One figure as read from the record, held here until the whole record has passed its checks. The
// rebuild hands strName and lId to AddTechFigure.
struct SavedMember
{
    CString strName;
    LONG lKind;
    LONG lId;
};

} // namespace

// Both directions handle the same fields in the same order and widths, so a change to one side
// needs the same change on the other, and records already stored would no longer match.
void CCutTechAnalysis::Serialize(CArchive& ar)
{
    CCutBase::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << m_cPageOption;
        ar << (LONG)m_nPeriod;
        ar << m_strPeriodName;
        ar << (LONG)m_nZoomLevel;
        ar << (LONG)m_paneGroups.GetSize();
        for (INT_PTR i = 0; i < m_paneGroups.GetSize(); ++i)
        {
            CKqFigureGroup* pGroup = GetPane((int)i);
            ar << (LONG)pGroup->GetMemberCount();
            for (int k = 0; k < pGroup->GetMemberCount(); ++k)
            {
                CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(pGroup->GetMember(k));
                CTechAnalysisObj* pObject = pFigure != NULL ? pFigure->GetAnalysisObject() : NULL;
                // A figure without an analysis object still counts as a member and leaves a lone
                // 0. Three members with the second one empty give: 3, then 1 name kind id, then 0,
                // then 1 name kind id.
                ar << (LONG)(pObject != NULL ? 1 : 0);
                if (pObject == NULL)
                    continue;
                ar << pObject->GetFormulaName();
                ar << (LONG)(BYTE)pObject->GetFormulaKind();
                ar << (LONG)pFigure->GetId();
            }
        }
        const CString strCombination = GetCombinationText();
        CWinApp* pApp = AfxGetApp();
        // An empty combination leaves the profile value as it was.
        if (!strCombination.IsEmpty() && pApp != NULL)
            pApp->WriteProfileString(PROFILE_COMBINATION, PROFILE_COMBINATION, strCombination);
        return;
    }
    // The whole record first.
    BYTE cOption = 0;
    LONG lPeriod = 0, lZoom = 0, lPanes = 0;
    CString strPeriodName;
    ar >> cOption;
    ar >> lPeriod;
    ar >> strPeriodName;
    ar >> lZoom;
    ar >> lPanes;
    // Checked before lPanes sizes the vector, so a damaged count cannot ask for a huge allocation.
    // Up to the end of the reading a throw leaves the page's period and figures unchanged.
    if (lPanes < 0 || lPanes > MAX_PANES || strPeriodName.GetLength() > MAX_PERIOD_NAME || lZoom < -2 ||
        lZoom > TECH_ZOOM_MAX)
        AfxThrowArchiveException(CArchiveException::badIndex);
    std::vector<std::vector<SavedMember>> panes((size_t)lPanes);
    for (LONG i = 0; i < lPanes; ++i)
    {
        LONG lMembers = 0;
        ar >> lMembers;
        if (lMembers < 0 || lMembers > MAX_MEMBERS)
            AfxThrowArchiveException(CArchiveException::badIndex);
        for (LONG k = 0; k < lMembers; ++k)
        {
            LONG lPresent = 0;
            ar >> lPresent;
            // Empty members are not kept, so index 0 in the rebuild below is the first member that
            // had a formula.
            if (lPresent == 0)
                continue;
            SavedMember member;
            ar >> member.strName;
            ar >> member.lKind;
            ar >> member.lId;
            if (member.strName.IsEmpty() || member.strName.GetLength() > MAX_NAME)
                AfxThrowArchiveException(CArchiveException::badIndex);
            panes[(size_t)i].push_back(member);
        }
    }
    // Then the figures are replaced.
    m_cPageOption = cOption;
    // A period outside 1 to 10 does not reject the record: 0 or 11 simply becomes 6.
    m_nPeriod = lPeriod >= 1 && lPeriod <= 10 ? (int)lPeriod : 6;
    m_strPeriodName = strPeriodName;
    // Deletes from the end of the list. Any result other than 2 stops the loop, which would
    // otherwise spin forever on a figure that stays.
    while (m_figures.GetSize() > 0)
    {
        CKqBase* pFigure = static_cast<CKqBase*>(m_figures[m_figures.GetSize() - 1]);
        if (DeleteFigure(pFigure->GetId(), 2) != 2)
            break;
    }
    // These pointed at figures that have just been deleted.
    m_pTopFigure = m_pBottomFigure = NULL;
    CDrawTechKLine* pLast = NULL;
    for (size_t i = 0; i < panes.size(); ++i)
    {
        long lFirstId = 0;
        for (size_t k = 0; k < panes[i].size(); ++k)
        {
            const SavedMember& member = panes[i][k];
            CDrawTechKLine* pFigure = AddTechFigure(member.strName, m_pCurHolder, member.lId, true, false, k == 0);
            if (pFigure == NULL)
                continue;
            pLast = pFigure;
            if (pFigure->GetId() == TECH_ID_KLINE)
            {
                m_pTopFigure = pFigure;
                if (m_pCurHolder != NULL)
                    m_pCurHolder->m_pMainFigure = pFigure;
            }
            // The first member gives the pane its id, and the later ones are created and then
            // moved to that id.
            if (k == 0)
                lFirstId = pFigure->GetId();
            else
                MoveFigure(pFigure->GetId(), lFirstId);
        }
    }
    // Without a K-line figure the last figure added takes this place.
    if (m_pTopFigure == NULL)
        m_pTopFigure = pLast;
    if (m_pBottomFigure == NULL)
        m_pBottomFigure = pLast;
    ApplyNetValueTest();
    if (m_pView != NULL)
        RegisterWithView(m_pView, 0);
    LayoutChildren(&m_rect, m_pView, 0);
    // Every negative level is stored as -1, so -2 also becomes -1. The level is then applied with
    // a step of 0.
    m_nZoomLevel = lZoom >= 0 ? (int)lZoom : -1;
    SetZoomLevel(0, 1);
}
