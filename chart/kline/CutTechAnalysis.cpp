/*
 * Builds and lays out a chart page of stacked panes, each holding one or more figures drawn over
 * each other, fed by bar holders. AddTechFigure creates a figure and, when asked, its pane and
 * splitter; LayoutChildren then divides the page among the panes, places the splitters and hands
 * each figure its area. SyncFirstBars copies the main figure's scroll position to the rest, and
 * RefreshPaneRanges afterwards merges the value ranges within each pane. Zooming, resizing and
 * deleting all end in one of these steps. The page draws only the cross lines, the time axis and
 * the period box.
 */
#include "chart/kline/CutTechAnalysis.h"
#include "base/IniFile.h"
#include "chart/dataedit/DlgKLineMaintain.h"
#include "base/RegisteredMessages.h"
#include "base/InfoIndexAnswer.h"
#include "base/StockEntry.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineBarTime.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/KLinePeriods.h"
#include "chart/kline/KqPaneSplitter.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/viewhost/KqView.h"
#include "datastore/AfterHoursData.h"
#include "datastore/KqDisk.h"
#include "market/PimMain.h"
#include "formula/KqDataSource.h"
#include "base/SysPath.h"
#include "fw/WinApp.h"
#include "fw/afxwin.h"
#include "market/MemoIndex.h"

namespace {

const RECT EMPTY_RECT = {0, 0, 0, 0};

// Matches any part of the key name, so a longer name that contains the text counts too. A null
// figure gives false, which spares the callers a test.
bool NameHas(CDrawTechKLine* pFigure, LPCSTR lpszText)
{
    return pFigure != NULL && pFigure->GetKeyName().Find(lpszText) >= 0;
}

} // namespace

IMPLEMENT_SERIAL(CCutTechAnalysis, CCutBase, 0)

CCutBase* CreateTechAnalysisPage(const PageCreation& creation)
{
    return new CCutTechAnalysis(creation);
}

// Builds a page without figures or panes. It still gets one holder with a zeroed key, because code
// such as DeleteFigure falls back to m_holders[0] as the current holder.
CCutTechAnalysis::CCutTechAnalysis()
{
    InitDefaults();
    StockKey key;
    memset(&key, 0, sizeof(key));
    m_pCurHolder = new KLineDataHolder(this, 0, key);
    m_holders.push_back(m_pCurHolder);
}

CCutTechAnalysis::CCutTechAnalysis(const PageCreation& creation) : CCutBase(NULL, 0, creation.pHost, 0)
{
    // Has to come first: it resets m_cPageOption and m_cDisplayMode, so the values from the
    // creation record would be lost if they were stored before it.
    InitDefaults();
    m_cPageOption = (BYTE)creation.nPageType;
    m_cDisplayMode = (BYTE)creation.nExtra;
    RECT rect = EMPTY_RECT;
    if (creation.pHost != NULL)
        creation.pHost->GetViewRect(&rect);
    if (creation.pIndicators != NULL && creation.pIndicators->GetSize() > 0)
    {
        // The page area must be known before the panes are built, since AddTechFigure gives the
        // first figure m_rect as its area. An absent or empty indicator list falls through to the
        // default panes instead.
        m_rect = rect;
        BuildFromPageDefinition(creation, *creation.pIndicators);
        SetMainChartType("");
        return;
    }
    BuildDefault(&rect, creation.pEntry, creation.nMode, creation.nPeriod);
}

CCutTechAnalysis::CCutTechAnalysis(const RECT* pRect, CKqView* pView, StockEntry* pEntry, int nPaneCount,
                                   int nPeriod, int nDisplayMode)
    : CCutBase(pRect, 0, pView, 0)
{
    InitDefaults();
    m_cDisplayMode = (BYTE)nDisplayMode;
    BuildDefault(pRect, pEntry, nPaneCount, nPeriod);
}

// The order matters. The bars are saved while the holders still exist, figures leave the view
// before they are deleted so that it keeps no dangling pointers, and the holders go after the
// figures that point to them. m_children lists panes and splitters that are deleted through their
// own lists, so it is just emptied.
CCutTechAnalysis::~CCutTechAnalysis()
{
    // The data maintenance window of this page goes with it.
    CDlgKLineMaintain* pMaintain = CDlgKLineMaintain::s_pOpen;
    // SendMessage returns only after the window has handled the message, so the window still finds
    // a complete page behind GetPage while it does so.
    if (pMaintain != NULL && pMaintain->GetPage() == this && pMaintain->m_hWnd != NULL)
        pMaintain->SendMessage(g_nMsgCompileData, 0, 0);
    // The bars stay for the next time in the local files.
    if (m_pView != NULL && GetPimMain(m_pView) != NULL && HasKqDisk())
        for (KLineDataHolder* pHolder : m_holders)
            if (pHolder->GetSavedCount() > 1)
            {
                // Each holder is saved under its own key with the period data of the page's last
                // request block, copied so that the block itself stays unchanged. A holder with no
                // bar or a single bar is not written.
                PeriodRequest period = m_requestBlock;
                period.key = pHolder->GetKey();
                SaveAfterHoursData(&period, pHolder->GetSavedBars(), pHolder->GetSavedCount());
            }
    if (m_pView != NULL)
        m_pView->RemoveFigure(this);
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
    {
        CKqBase* pFigure = static_cast<CKqBase*>(m_figures[i]);
        if (m_pView != NULL)
            m_pView->RemoveFigure(pFigure);
        delete pFigure;
    }
    m_figures.RemoveAll();
    for (INT_PTR i = 0; i < m_paneGroups.GetSize(); ++i)
        delete static_cast<CKqFigureGroup*>(m_paneGroups[i]);
    m_paneGroups.RemoveAll();
    for (CKqPaneSplitter* pSplitter : m_splitters)
        delete pSplitter;
    m_splitters.clear();
    m_children.RemoveAll();
    for (KLineDataHolder* pHolder : m_holders)
        delete pHolder;
    m_holders.clear();
    FreeInfoRecordList(m_infoRecords);
    m_memoReader.Cancel();
    FreeMemoIndex(m_memoRecords);
    m_memoStamp = MemoIndexStamp();
}

// Only sets members and frees nothing, and it sets m_pCurHolder to null. It is therefore meant for
// constructors, before the first holder is created; a later call would lose the current holder and
// the figure pointers.
void CCutTechAnalysis::InitDefaults()
{
    m_nPeriod = KLINE_PERIOD_DAY;
    m_nVolumeUnit = 1;
    m_nPriceUnit = 1000;
    m_nPriceDecimals = (short)GetFigureDecimalsLimit();
    m_calcBars.clear();
    m_anCalcUnits[0] = m_anCalcUnits[1] = m_anCalcUnits[2] = 0;
    m_nCursorBar = -1;
    m_nZoomLevel = -1;
    m_nPeriodSubKind = 0;
    m_bRequestPending = false;
    m_nReloadAll = 0;
    m_nMoveCursorOnData = 0;
    memset(&m_requestBlock, 0, sizeof(m_requestBlock));
    m_cPageOption = 0;
    m_nOlderBarsPending = 0;
    m_nBarMode = BAR_MODE_PLAIN;
    m_pCurHolder = NULL;
    m_pTopFigure = NULL;
    m_pBottomFigure = NULL;
    m_cDisplayMode = 0;
    m_nRecalcCount = 0;
    m_nCrossY = -1;
    m_nCrossActive = 0;
    m_lCurrentFigure = 0;
    m_nUseDefaultCombination = 0;
    m_nPaneCursor = 0;
    m_nInfoLayout = 0;
    m_cInfoIndexLoaded = 0;
    SetName("[技术分析]");
}

// Creates the standard set of figures for the security, lays them out and, if there is an entry,
// starts its period. A period outside 1 to 9 becomes the daily one, and a pane count outside 1 to
// 3 becomes 3. Display mode 1 gets the main figure alone. Without an entry the holder has a zeroed
// key and no period is started.
void CCutTechAnalysis::BuildDefault(const RECT* pRect, StockEntry* pEntry, int nPaneCount, int nPeriod)
{
    if (pRect != NULL)
        m_rect = *pRect;
    if (nPeriod < 1 || nPeriod > 9)
        nPeriod = KLINE_PERIOD_DAY;
    if (nPaneCount < 1 || nPaneCount > 3)
        nPaneCount = 3;
    m_nPeriod = nPeriod;
    StockKey key;
    memset(&key, 0, sizeof(key));
    if (pEntry != NULL)
        key = pEntry->m_key;
    m_pCurHolder = new KLineDataHolder(this, 0, key);
    m_holders.push_back(m_pCurHolder);
    // The main figure has to be the first one, because AddTechFigure looks it up by TECH_ID_KLINE
    // to give later figures their starting area and price axis flag.
    m_pTopFigure = AddTechFigure("KLINE", m_pCurHolder, TECH_ID_KLINE, true, false, m_cDisplayMode != 1);
    if (m_pTopFigure != NULL)
        m_pCurHolder->m_pMainFigure = m_pTopFigure;
    if (m_cDisplayMode != 1)
    {
        // The market decides the lower panes. With nPaneCount 3, a future gets VOL and OPI, forex
        // gets MACD and KDJ in place of a volume pane, and the other classes get VOL and MACD.
        const WORD wClass = MarketClassOf(key.wMarketType);
        if (wClass != MARKET_CLASS_FOREX && nPaneCount != 1)
            AddTechFigure("VOL", m_pCurHolder, TECH_ID_VOL, true, false, true);
        if (nPaneCount == 3)
        {
            CDrawTechKLine* pThird = wClass == MARKET_CLASS_FUTURES
                                         ? AddTechFigure("OPI", m_pCurHolder, 0, true, false, true)
                                         : AddTechFigure("MACD", m_pCurHolder, TECH_ID_MACD, true, false);
            if (pThird != NULL && pThird->GetAnalysisObject() != NULL)
                pThird->GetAnalysisObject()->GetInfo().AddFlags(ANALYSIS_FLAG_SELECTED);
            if (wClass == MARKET_CLASS_FOREX)
                AddTechFigure("KDJ", m_pCurHolder, 0, true, false, true);
        }
        // MA and the net value figure are created with a pane of their own like the others and
        // then moved to the main figure, whose scale they share.
        CDrawTechKLine* pMa = AddTechFigure("MA", m_pCurHolder, 0, true, false, true);
        if (pMa != NULL)
            MoveFigure(pMa->GetId(), TECH_ID_KLINE);
        CDrawTechKLine* pNet = AddTechFigure("净值", m_pCurHolder, TECH_ID_NET_VALUE, true, false, true);
        if (pNet != NULL)
        {
            // The net value figure starts hidden by both its style and m_cVisible;
            // ApplyNetValueTest later decides from the security whether it is shown, and changes
            // the two together.
            pNet->AddStyle(KQSTYLE_HIDDEN);
            pNet->m_cVisible = 0;
            MoveFigure(TECH_ID_NET_VALUE, TECH_ID_KLINE);
        }
    }
    // The figures get their areas before ChangePeriod runs, so the period change finds a page that
    // is already laid out.
    LayoutChildren(&m_rect, m_pView, 0);
    if (pEntry != NULL)
        ChangePeriod(nPeriod, pEntry, m_pView, 0);
}

// Creates a figure, lists it in m_figures and m_children as needed and returns it; the page keeps
// ownership and deletes it in DeleteFigure or the destructor. The caller has to lay out the page
// afterwards, since a new figure just borrows the main figure's area.
CDrawTechKLine* CCutTechAnalysis::AddTechFigure(LPCSTR lpszName, KLineDataHolder* pHolder, long lId, bool bNewPane,
                                                bool bTellView, bool bSplitter)
{
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    RECT rect = pMain != NULL ? RECT(pMain->m_rect) : RECT(m_rect);
    CDrawTechKLine* pFigure = new CDrawTechKLine(rect, lpszName, 4, pMain);
    // A new figure copies the main figure's absolute axis setting, so that all panes agree. The
    // first figure has no main figure to copy from and starts absolute.
    const DWORD dwAbsolute = pMain != NULL && pMain->GetPainter() != NULL
                                 ? (pMain->GetPainter()->GetFlags() & TECH_PAINTER_ABSOLUTE)
                                 : TECH_PAINTER_ABSOLUTE;
    CFigurePainter* pPainter = pFigure->GetPainter();
    pPainter->AddFlags(dwAbsolute);
    pPainter->RemoveFlags(0x40000);
    pPainter->AddFlags(0x20100);
    pPainter->SetPageLists(&m_figures, &m_paneGroups);
    // The id is set before the figure joins a pane, because the pane records its members by id. An
    // id of 0 leaves the figure the id it already has.
    if (lId != 0)
        pFigure->SetIdAndKind((DWORD)lId, pFigure->GetDragMode());
    pFigure->SetKind(pHolder != NULL ? pHolder->GetOverlay() : 0);
    pFigure->m_pHolder = pHolder;
    pFigure->SetView(m_pView);
    if (NameHas(pFigure, "VOL"))
        pFigure->SetValueUnit(m_nVolumeUnit, 0, 0);
    else
        pFigure->SetValueUnit(m_nPriceUnit, m_nPriceDecimals, 1);
    pFigure->SetReduced(m_cDisplayMode == 1);
    CCutBase::AddFigure(pFigure);
    if (bNewPane)
    {
        CKqFigureGroup* pGroup = new CKqFigureGroup(&rect, m_pView, this);
        pGroup->AddMember(pFigure->GetId(), FALSE);
        m_paneGroups.Add(pGroup);
        m_children.Add(pGroup);
    }
    if (bSplitter)
    {
        const RECT empty = {0, 0, 0, 0};
        CKqPaneSplitter* pSplitter = new CKqPaneSplitter(&empty, m_pView, this);
        m_splitters.push_back(pSplitter);
        m_children.Add(pSplitter);
    }
    if (bTellView && m_pView != NULL)
        m_pView->AddFigure(pFigure);
    // The newest figure counts as the bottom one until LayoutChildren sets the pointer from the
    // real order of the panes.
    m_pBottomFigure = pFigure;
    return pFigure;
}

// The id -1 stands for the main figure of the current holder, which can be an overlay's figure.
// Other ids are searched in the page's list, where objects of another class are skipped. Null
// means no such figure, and callers have to test for it.
CDrawTechKLine* CCutTechAnalysis::GetFigureById(long lId) const
{
    if (lId == -1)
        return m_pCurHolder != NULL ? static_cast<CDrawTechKLine*>(m_pCurHolder->m_pMainFigure) : NULL;
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        if (pFigure != NULL && pFigure->GetId() == lId)
            return pFigure;
    }
    return NULL;
}

CKqFigureGroup* CCutTechAnalysis::GetPane(int n) const
{
    return n >= 0 && n < m_paneGroups.GetSize() ? static_cast<CKqFigureGroup*>(m_paneGroups[n]) : NULL;
}

int CCutTechAnalysis::DeleteFigure(long lId, int nFlags)
{
    CDrawTechKLine* pFigure = GetFigureById(lId);
    // The main figure is protected: it goes only when flag 2 is set. The method returns 0 when
    // nothing was deleted and 2 after a deletion.
    if (pFigure == NULL || (lId == TECH_ID_KLINE && (nFlags & 2) == 0))
        return 0;
    if (m_pCurHolder != NULL && m_pCurHolder->m_pMainFigure == pFigure && !m_holders.empty())
        m_pCurHolder = m_holders[0];
    // Flag 1: the user confirms first.
    if ((nFlags & 1) != 0 && AfxMessageBox("您真的确定删除？", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    // From this point on every list and pointer that names the figure is cleared first, and the
    // object itself is deleted after that. Any new member that keeps a figure pointer needs a
    // matching step in this method.
    if (m_pView != NULL)
        m_pView->RemoveFigure(pFigure);
    for (INT_PTR i = 0; i < m_paneGroups.GetSize(); ++i)
    {
        CKqFigureGroup* pGroup = GetPane((int)i);
        if (!pGroup->HasMember(lId))
            continue;
        pGroup->RemoveMember(lId, FALSE);
        // A pane that lost its last member is removed as well, from m_children too, before it is
        // deleted. A pane that still has other figures stays.
        if (pGroup->GetMemberCount() == 0)
        {
            m_paneGroups.RemoveAt(i);
            for (INT_PTR k = 0; k < m_children.GetSize(); ++k)
                if (m_children[k] == pGroup)
                    m_children.RemoveAt(k);
            delete pGroup;
        }
        break;
    }
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
        if (m_children[i] == pFigure)
            m_children.RemoveAt(i);
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
        if (m_figures[i] == pFigure)
            m_figures.RemoveAt(i);
    if (m_pTopFigure == pFigure)
        m_pTopFigure = NULL;
    if (m_pBottomFigure == pFigure)
        m_pBottomFigure = NULL;
    // An overlay goes with its main figure.
    for (size_t i = m_holders.size(); i-- > 1;)
        if (m_holders[i]->m_pMainFigure == pFigure)
        {
            // The current holder has to move to holder 0 before its object is deleted. The loop
            // runs backwards, so erasing does not shift entries still to be visited, and it stops
            // above index 0, so the page's own holder survives.
            if (m_pCurHolder == m_holders[i])
                m_pCurHolder = m_holders[0];
            delete m_holders[i];
            m_holders.erase(m_holders.begin() + (ptrdiff_t)i);
        }
    for (KLineDataHolder* pHolder : m_holders)
        if (pHolder->m_pMainFigure == pFigure)
            pHolder->m_pMainFigure = NULL;
    delete pFigure;
    if (!m_splitters.empty())
    {
        // Any splitter will do, because none belongs to a fixed pane: LayoutChildren puts splitter
        // k between panes k and k + 1 and refills its figure lists each time.
        CKqPaneSplitter* pSplitter = m_splitters.front();
        m_splitters.erase(m_splitters.begin());
        for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
            if (m_children[i] == pSplitter)
                m_children.RemoveAt(i);
        delete pSplitter;
    }
    // Without overlays the main pane is back on the price axis.
    if (m_holders.size() == 1 && GetPane(0) != NULL)
        GetPane(0)->AddPainterFlags(TECH_PAINTER_ABSOLUTE);
    if ((nFlags & DELETE_FIGURE_NO_LAYOUT) == 0)
        LayoutChildren(&m_rect, m_pView, 0);
    return 2;
}

// Joins the formula names, with commas inside a pane and a semicolon after it. A first pane with
// formulas A and B and a second with C give "A,B;C;". A pane without any formula adds nothing, so
// the position of a part in the text need not be the index of its pane.
CString CCutTechAnalysis::GetCombinationText() const
{
    CString strText;
    for (INT_PTR i = 0; i < m_paneGroups.GetSize(); ++i)
    {
        CKqFigureGroup* pGroup = GetPane((int)i);
        CString strPane;
        for (int k = 0; k < pGroup->GetMemberCount(); ++k)
        {
            CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(pGroup->GetMember(k));
            if (pFigure == NULL || pFigure->GetAnalysisObject() == NULL)
                continue;
            if (!strPane.IsEmpty())
                strPane += ",";
            strPane += pFigure->GetAnalysisObject()->GetFormulaName();
        }
        if (!strPane.IsEmpty())
            strText += strPane + ";";
    }
    return strText;
}

int CCutTechAnalysis::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    if (pRect == NULL)
        return 0;
    // Both tests are made before the base SetRect, while m_rect still holds the old area. The
    // first placement, from an empty rectangle, counts as changed but not as resized, so it does
    // not ask for older bars.
    const bool bChanged = !::EqualRect(pRect, &m_rect);
    const bool bResized = bChanged && !::IsRectEmpty(&m_rect);
    CKqDrawObj::SetRect(pRect, pNotifyTarget);
    if (bChanged)
        LayoutChildren(pRect, pNotifyTarget, 0);
    // Each figure keeps its cursor (the last bar) in view; a wider area
    // than the bars held asks for older ones.
    if (bResized)
        FillAreaWithOlderBars();
    return 1;
}

namespace {

// The pane areas the profile keeps ("top,bottom,left,right;" a pane), at
// most 10 panes of four numbers.
std::vector<RECT> ReadPaneAreas()
{
    std::vector<RECT> areas;
    const CString strFile = GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
    CString strText = ReadIniValue("日线初始图元区域", "日线初始图元区域", "", strFile);
    for (int nToken = 0; nToken < 10 && !strText.IsEmpty(); ++nToken)
    {
        const int nEnd = strText.Find(';');
        CString strToken = nEnd >= 0 ? strText.Left(nEnd) : strText;
        strText = nEnd >= 0 ? strText.Mid(nEnd + 1) : CString();
        // Numbers that are missing from an entry stay 0, and an entry with no numbers still counts
        // as an area. A semicolon at the end of the text adds none.
        long alValues[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4 && !strToken.IsEmpty(); ++k)
        {
            const int nComma = strToken.Find(',');
            alValues[k] = atol(nComma >= 0 ? strToken.Left(nComma) : strToken);
            strToken = nComma >= 0 ? strToken.Mid(nComma + 1) : CString();
        }
        // Reorders the numbers for RECT, which wants left, top, right, bottom. The entry
        // "0,300,0,800" becomes left 0, top 0, right 800 and bottom 300.
        areas.push_back(RECT{alValues[2], alValues[0], alValues[3], alValues[1]});
    }
    return areas;
}

// value * size / reference, kept within the range of a coordinate.
long ScaledEdge(long lValue, long lSize, long lReference)
{
    // The product is formed in 64 bits, as two large coordinates would overflow a long. The
    // reference must not be 0, which the caller tests. With value 300, size 900 and reference 600
    // the edge is 450.
    const long long llEdge = (long long)lValue * lSize / lReference;
    // The limit also leaves room to add the splitter height to the result without an overflow.
    return llEdge > 0x3FFFFFFF ? 0x3FFFFFFF : (llEdge < -0x3FFFFFFF ? -0x3FFFFFFF : (long)llEdge);
}

long ClampLong(long lValue, long lLow, long lHigh)
{
    // Crossed limits give the lower one, which happens when panes are too small to hold a border.
    // The caller therefore tests the result again before it moves a pane edge.
    if (lHigh < lLow)
        return lLow;
    return lValue < lLow ? lLow : (lValue > lHigh ? lHigh : lValue);
}

} // namespace

// Divides the rectangle among the panes, places the splitters in the borders and passes the areas
// on to the figures. With nKeepProportions the panes keep their present shares of the height;
// otherwise they get fixed shares. The result is 1 on every path, also when there is no rectangle
// or no pane.
int CCutTechAnalysis::LayoutChildren(const RECT* pRect, CKqView*, int nKeepProportions)
{
    const int n = (int)m_paneGroups.GetSize();
    if (pRect == NULL)
        return 1;
    // The pane areas of the profile scale to the view.
    RECT rectView = {0, 0, 0, 0};
    std::vector<RECT> areas;
    // The kept areas are read only for a page that starts at the left edge or has a bottom of 0.
    // Any other page uses the computed borders.
    if (pRect->bottom == 0 || pRect->left == 0)
    {
        // The view's rectangle: the one it was given, else its chart area.
        if (m_pView != NULL)
            m_pView->GetViewRect(&rectView);
        if (m_pView != NULL && ::IsRectEmpty(&rectView))
        {
            m_pView->GetChartRect(&rectView);
            m_pView->DeviceToLogicalRect(&rectView);
        }
        areas = ReadPaneAreas();
    }
    for (CKqPaneSplitter* pSplitter : m_splitters)
        pSplitter->Reset();
    if (n == 0)
        return 1;
    const RECT rect = *pRect;
    const int nHeight = rect.bottom - rect.top;
    std::vector<RECT> panes((size_t)n);
    // Present heights keep their proportions when asked.
    int nUnion = 0;
    for (int i = 0; i < n; ++i)
        nUnion += GetPane(i)->m_rect.Height();
    // Keeping proportions needs a first pane with an area and a positive sum of heights. This also
    // guards the division by nUnion below, as the lambda is called only when bKeep is true.
    const bool bKeep = nKeepProportions != 0 && nUnion > 0 && !GetPane(0)->m_rect.IsRectEmpty();
    // Panes of 600 and 200 in a new height of 400 give 300 and 100.
    auto proportional = [&](int i) { return (int)((double)GetPane(i)->m_rect.Height() / nUnion * nHeight); };
    if (n == 1)
        panes[0] = rect;
    else if (n == 2)
    {
        // Two panes are split 5 to 3. A height of 400 gives units of 50, so the upper pane gets
        // 250 and the lower one 150.
        const int d = rect.top + (bKeep ? proportional(0) : 5 * (nHeight / 8));
        panes[0] = RECT{rect.left, rect.top, rect.right, d};
        panes[1] = RECT{rect.left, d, rect.right, rect.bottom};
    }
    else
    {
        // With three panes, a height of 900 from top 0 gives a unit of 100: the main pane ends at
        // 600, the second runs from 601 to 726 and the last from 727 to 900. With five panes the
        // unit is also 100, and the main pane ends at 500.
        const int nUnit = n == 3 ? nHeight / 9 : nHeight / (n + 4);
        int nBottom = rect.top + (bKeep ? proportional(0) : (n == 3 ? 6 : 5) * nUnit);
        panes[0] = RECT{rect.left, rect.top, rect.right, nBottom};
        for (int i = 1; i < n - 1; ++i)
        {
            int nTop = nBottom + 1;
            int nNewBottom = n == 3 ? nTop + nUnit + nUnit / 4 : nTop + nUnit;
            if (bKeep)
            {
                nTop = nBottom;
                nNewBottom = nBottom + proportional(i);
            }
            panes[(size_t)i] = RECT{rect.left, nTop, rect.right, nNewBottom};
            nBottom = nNewBottom;
        }
        // The last pane ends at the bottom of the page, so it takes up whatever the integer
        // divisions left over.
        panes[(size_t)n - 1] = RECT{rect.left, nBottom + 1, rect.right, rect.bottom};
    }
    // The splitter between pane k and k + 1, placed by the profile's
    // pane areas when there is one for every pane.
    const bool bFromProfile = n > 1 && (int)areas.size() == n;
    // The bottom of the last area and the right edge of the first one serve as the size of the
    // screen the areas were kept for. Areas are used only if their number equals the number of
    // panes.
    const long lReferenceBottom = bFromProfile ? areas.back().bottom : 0;
    const long lReferenceRight = bFromProfile ? areas.front().right : 0;
    for (int k = 0; k + 1 < n && k < (int)m_splitters.size(); ++k)
    {
        CKqPaneSplitter* pSplitter = m_splitters[(size_t)k];
        RECT border = {rect.left, panes[(size_t)k].bottom, rect.right,
                       panes[(size_t)k].bottom + CKqPaneSplitter::SPLITTER_HEIGHT};
        // Without a view rectangle to scale to, the computed border stays
        // (the areas would put every border at the top of the page).
        if (bFromProfile && lReferenceBottom != 0 && lReferenceRight != 0 && rectView.bottom > rectView.top &&
            rectView.right > rectView.left)
        {
            const RECT& area = areas[(size_t)k];
            border.left = area.left;
            border.top = ScaledEdge(area.bottom, rectView.bottom, lReferenceBottom);
            border.right = ScaledEdge(area.right, rectView.right, lReferenceRight);
            border.bottom = border.top + CKqPaneSplitter::SPLITTER_HEIGHT;
            // Kept areas of another screen or hand-edited numbers are
            // clamped into the page: the border stays inside it and both
            // panes next to it keep at least one pixel.
            border.left = ClampLong(border.left, rect.left, rect.right);
            border.right = ClampLong(border.right, border.left, rect.right);
            // The borders are handled from top to bottom, so the top of pane k already includes
            // the move made by the border above it.
            border.top = ClampLong(border.top, panes[(size_t)k].top + 1, panes[(size_t)k + 1].bottom - 2);
            border.bottom = border.top + CKqPaneSplitter::SPLITTER_HEIGHT;
            // Fails only for panes too small for the clamp. With a top of 0 and a next bottom of 2
            // the limits are 1 and 0, the clamp gives 1, and the panes keep their computed edges.
            if (border.top > panes[(size_t)k].top && border.top + 1 < panes[(size_t)k + 1].bottom)
            {
                panes[(size_t)k].bottom = border.top;
                panes[(size_t)k + 1].top = border.top + 1;
            }
        }
        for (int m = 0; m < GetPane(k)->GetMemberCount(); ++m)
            pSplitter->AddAbove(GetPane(k)->GetMember(m)->GetId());
        for (int m = 0; m < GetPane(k + 1)->GetMemberCount(); ++m)
            pSplitter->AddBelow(GetPane(k + 1)->GetMember(m)->GetId());
        pSplitter->SetRect(&border, NULL);
    }
    for (int i = 0; i < n; ++i)
    {
        CKqFigureGroup* pGroup = GetPane(i);
        pGroup->m_rect = panes[(size_t)i];
        for (int k = 0; k < pGroup->GetMemberCount(); ++k)
        {
            CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(pGroup->GetMember(k));
            if (pFigure == NULL)
                continue;
            // The lowest pane keeps a strip for the time axis.
            if (i == n - 1)
                pFigure->GetPainter()->AddFlags(FP_MARGIN_BOTTOM);
            else
                pFigure->GetPainter()->RemoveFlags(FP_MARGIN_BOTTOM);
            // The first member of a pane is its base figure; those after it are marked as drawn
            // over it.
            pFigure->m_cOverlaid = k > 0 ? 1 : 0;
            pFigure->SetRect(&panes[(size_t)i], NULL);
        }
    }
    // The order of panes may have changed, so both end figures are found again. The time axis and
    // the period box are placed by m_pBottomFigure.
    m_pTopFigure = dynamic_cast<CDrawTechKLine*>(GetPane(0)->GetFirstMember());
    m_pBottomFigure = dynamic_cast<CDrawTechKLine*>(GetPane(n - 1)->GetFirstMember());
    RefreshPaneRanges();
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
    return 1;
}

// Gives every figure the first bar of the main figure, so that one column shows the same bar in
// all panes. Call it after changing the main figure's m_nFirstBar. The pane ranges are refreshed
// last, as they are merged from the visible range each figure has just computed.
void CCutTechAnalysis::SyncFirstBars()
{
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    if (pMain == NULL)
        return;
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        if (pFigure == NULL)
            continue;
        pFigure->m_nFirstBar = pMain->m_nFirstBar;
        pFigure->m_nPendingFirstBar = -1;
        pFigure->Recalc();
        pFigure->CalcVisibleRange();
    }
    RefreshPaneRanges();
}

// Members with ranges 10 to 12 and 9.5 to 11.8 share 9.5 to 12, before a visible price figure
// adjusts the top to whole steps. Hidden figures do not widen the range but still receive it.
void CCutTechAnalysis::RefreshPaneRanges()
{
    for (INT_PTR i = 0; i < m_paneGroups.GetSize(); ++i)
    {
        CKqFigureGroup* pGroup = GetPane((int)i);
        // Members drawn over each other share one scale in real values.
        double dBottom = 0.0, dTop = 0.0;
        bool bAny = false;
        for (int k = 0; k < pGroup->GetMemberCount(); ++k)
        {
            CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(pGroup->GetMember(k));
            double b, t;
            if (pFigure == NULL || !pFigure->IsVisible() || !pFigure->GetRealRange(b, t))
                continue;
            // The first range is taken as it is. Compared with the starting 0.0 instead, a pane of
            // prices around 10 would stretch down to zero.
            if (!bAny || b < dBottom)
                dBottom = b;
            if (!bAny || t > dTop)
                dTop = t;
            bAny = true;
        }
        // A pane of prices keeps its rows whole price steps.
        for (int k = 0; k < pGroup->GetMemberCount() && bAny; ++k)
        {
            CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(pGroup->GetMember(k));
            if (pFigure != NULL && pFigure->IsVisible() && pFigure->IsPriceFigure())
            {
                dTop = pFigure->WholeStepTop(dBottom, dTop, true);
                break;
            }
        }
        for (int k = 0; k < pGroup->GetMemberCount(); ++k)
        {
            CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(pGroup->GetMember(k));
            // The call is also made for a pane with one member or no range, with the shared scale
            // off, so a figure left alone in its pane does not keep an old group range.
            if (pFigure != NULL)
                pFigure->SetGroupRange(bAny && pGroup->GetMemberCount() > 1, dBottom, dTop);
        }
    }
    RecalcPercentRange();
}

int CCutTechAnalysis::SetZoomLevel(int nDelta, int bForce)
{
    // Zooming out undoes range zooms first.
    if (nDelta < 0 && !m_zoomStack.empty())
    {
        PopZoom();
        return 0;
    }
    // A level of -1 means none was set yet: the first call then goes to TECH_ZOOM_START whatever
    // the step is.
    int nLevel = m_nZoomLevel == -1 ? TECH_ZOOM_START : m_nZoomLevel + nDelta;
    if (nLevel > TECH_ZOOM_MAX)
        return 0;
    if (nLevel < 0)
    {
        if (nLevel != -1 || m_cDisplayMode == 1)
            return 0;
        // One step below level 0 applies level 0 again: -2 plus the step of 2 is 0, and the forced
        // call gets past the test for an unchanged level. The value -1 would not work here, since
        // it is read as no level set.
        m_nZoomLevel = -2;
        return SetZoomLevel(2, 1);
    }
    if (!bForce && nLevel == m_nZoomLevel)
        return 0;
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    // The main figure is asked first; if it refuses the level, the other figures and m_nZoomLevel
    // stay as they were.
    if (pMain == NULL || !pMain->SetZoom(nLevel, m_cDisplayMode == 1))
        return 0;
    m_nZoomLevel = nLevel;
    int nResult = pMain->GetVisibleCount() - pMain->GetDataCount();
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        if (pFigure == NULL || pFigure == pMain)
            continue;
        pFigure->SetZoom(nLevel, m_cDisplayMode == 1);
    }
    // Zooming moves the view to the newest bars. With 500 bars and 120 visible the first bar is
    // 380, and the method returns 380, the size of the difference. With 50 bars and 120 places,
    // -70 becomes 0 and 70 is returned. Equal counts return 1, so that 0 keeps its meaning of no
    // new level.
    pMain->m_nFirstBar = pMain->GetDataCount() - pMain->GetVisibleCount();
    if (pMain->m_nFirstBar < 0)
        pMain->m_nFirstBar = 0;
    SyncFirstBars();
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
    return nResult > 0 ? nResult : (nResult < 0 ? -nResult : 1);
}

// The test uses holder 0, the page's own security, and not the current holder, which may be an
// overlay. Without holders the type is 0.
void CCutTechAnalysis::ApplyNetValueTest()
{
    CDrawTechKLine* pNet = GetFigureById(TECH_ID_NET_VALUE);
    if (pNet == NULL)
        return;
    const WORD wType = m_holders.empty() ? 0 : m_holders[0]->GetKey().wMarketType;
    const int nKind = MarketKindOf(wType);
    const bool bShow = MarketClassOf(wType) == MARKET_CLASS_SHSZ && (nKind == 4 || nKind == 8);
    pNet->m_cVisible = bShow ? 1 : 0;
    if (bShow)
        pNet->RemoveStyle(KQSTYLE_HIDDEN);
    else
        pNet->AddStyle(KQSTYLE_HIDDEN);
}

void CCutTechAnalysis::Draw(CDC* pDC, int, int)
{
    // The figures draw themselves (the view draws every registered object);
    // the page adds its own parts over them.
    if (pDC == NULL)
        return;
    DrawCrossLines(pDC);
    DrawTimeAxis(pDC);
}

// Returns the index of the first bar from nBar on that starts a new label, with its text, or -1.
// Daily bars are labelled where the month changes, multi-day bars where the year changes and the
// others where hour or minute changes. With daily bars on 30 January, 31 January and 1 February, a
// search from index 1 returns 2.
int CCutTechAnalysis::FindTimeLabel(int nBar, CString& strText) const
{
    const KLineDataHolder* pHolder = m_pCurHolder;
    if (pHolder == NULL || nBar < 0)
        return -1;
    const KLineRecord* pBars = pHolder->GetWorkingBars();
    const int nCount = pHolder->GetWorkingCount();
    for (int i = nBar; i < nCount; ++i)
    {
        BarCalendar cal, previous = {1980, 1, 1, 0, 65, 0};
        if (pBars[i].dwTime == 0x7FFFFFFF || !BarNumberToCalendar(pBars[i].dwTime, m_nPeriod, m_nPeriodSubKind, cal))
            continue;
        // Compares with the bar before it in the data, not with the last label, so the labels stay
        // on the same bars when the chart scrolls.
        if (i > 0)
            BarNumberToCalendar(pBars[i - 1].dwTime, m_nPeriod, m_nPeriodSubKind, previous);
        if (m_nPeriod == KLINE_PERIOD_DAY)
        {
            if (i == 0 || cal.nMonth != previous.nMonth || cal.nYear != previous.nYear)
            {
                strText.Format("%04d/%02d", cal.nYear, cal.nMonth);
                return i;
            }
        }
        else if (IsDayBasedPeriod(m_nPeriod) && m_nPeriodSubKind == MULTI_UNIT_DAYS)
        {
            if (i == 0 || cal.nYear != previous.nYear)
            {
                strText.Format("%04d", cal.nYear);
                return i;
            }
        }
        else if (i == 0 || cal.nHour != previous.nHour || cal.nMinute != previous.nMinute)
        {
            // Day-based periods with a sub kind other than MULTI_UNIT_DAYS also end up in this
            // branch.
            strText.Format("%02d:%02d", cal.nHour, cal.nMinute);
            return i;
        }
    }
    return -1;
}

void CCutTechAnalysis::DrawTimeAxis(CDC* pDC)
{
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    if (m_pBottomFigure != NULL && pMain != NULL && pMain->GetBarWidth() > 0)
    {
        CFigurePainter* pPainter = m_pBottomFigure->GetPainter();
        const RECT& rect = m_pBottomFigure->m_rect;
        const RECT& margins = pPainter->GetMargins();
        const int nTop = rect.bottom - margins.bottom + 1;
        const int nRight = rect.right - margins.right;
        CFont* pFont = CFigurePainter::GetFont(4);
        CFont* pOldFont = pFont != NULL ? pDC->SelectObject(pFont) : NULL;
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        const COLORREF crOld = pDC->SetTextColor(RGB(192, 192, 192));
        CPen pen(PS_SOLID, 1, RGB(128, 0, 0));
        CPen* pOldPen = pDC->SelectObject(&pen);
        // Number of bars covered by a sample text. A text of 40 pixels and bars of 8 give 5. The
        // minimum of 1 matters for wide bars: with a step of 0 the loop would find the same bar
        // again and not end.
        const int nStep = (int)(pDC->GetTextExtent("12345").cx / pMain->GetBarWidth()) > 1
                              ? (int)(pDC->GetTextExtent("12345").cx / pMain->GetBarWidth())
                              : 1;
        int nLastStart = -1, nLastWidth = 0;
        const int nEnd = pMain->GetVisibleEnd();
        for (int nBar = pMain->GetFirstBar(); nBar < nEnd && margins.bottom > 4;)
        {
            CString strText;
            const int nFound = FindTimeLabel(nBar, strText);
            if (nFound < 0 || nFound >= nEnd)
                break;
            const int x = (int)pMain->GetBarX(nFound - pMain->GetFirstBar());
            if (x < 0)
                break;
            const int nWidth = pDC->GetTextExtent(strText).cx;
            if (x + 2 + nWidth >= nRight)
                break;
            // A label too close to the previous one is skipped, but the search goes on. After a
            // label at 100 with a width of 45, the next may start at 149.
            if (nLastStart < 0 || x >= nLastStart + nLastWidth + 4)
            {
                pDC->MoveTo(x, nTop);
                pDC->LineTo(x, nTop + 5);
                pDC->TextOut(x + 2, nTop, strText);
                nLastStart = x;
                nLastWidth = nWidth;
            }
            nBar = nFound + nStep;
        }
        // The old pen must be back in the device context before the local pen is destroyed at the
        // end of the block, as GDI does not delete a selected pen properly.
        pDC->SelectObject(pOldPen);
        pDC->SetTextColor(crOld);
        pDC->SetBkMode(nOldMode);
        if (pOldFont != NULL)
            pDC->SelectObject(pOldFont);
    }
    DrawPeriodBox(pDC);
}

// Finds the corner where the time axis strip meets the value labels, on the left or the right as
// the painter's flag says. The result is empty without a bottom figure and in display mode 1, and
// DrawPeriodBox then draws nothing.
RECT CCutTechAnalysis::GetPeriodBoxRect() const
{
    RECT box = EMPTY_RECT;
    if (m_pBottomFigure == NULL || m_cDisplayMode == 1)
        return box;
    CFigurePainter* pPainter = m_pBottomFigure->GetPainter();
    const RECT& margins = pPainter->GetMargins();
    const RECT& rect = m_pBottomFigure->m_rect;
    box.top = rect.bottom - margins.bottom + 1;
    box.bottom = rect.bottom;
    if (pPainter->TestFlags(FP_LEFT_LABELS))
    {
        box.left = rect.left;
        box.right = rect.left + margins.left;
    }
    else
    {
        box.left = rect.right - margins.right;
        box.right = rect.right;
    }
    if (box.bottom - box.top < 4 || box.right - box.left < 4)
    {
        // No axis strip: a box of text height in the corner.
        box.top = rect.bottom - 18;
        box.bottom = rect.bottom;
        // A label margin that is wide enough keeps its side and width; only a narrow one is
        // replaced by 50 pixels at the right edge, for example 750 to 800 in a figure that ends at
        // 800.
        if (box.right - box.left < 4)
        {
            box.left = rect.right - 50;
            box.right = rect.right;
        }
    }
    return box;
}

void CCutTechAnalysis::DrawPeriodBox(CDC* pDC)
{
    RECT box = GetPeriodBoxRect();
    if (::IsRectEmpty(&box))
        return;
    CBrush brush(RGB(255, 255, 0));
    pDC->FillRect(&box, &brush);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(0x1E1E1E);
    CFont* pOldFont = NULL;
    CFont* pFont = CFigurePainter::GetFont(4);
    if (pFont != NULL)
        pOldFont = pDC->SelectObject(pFont);
    pDC->DrawText(m_strPeriodName, m_strPeriodName.GetLength(), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (pOldFont != NULL)
        pDC->SelectObject(pOldFont);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
}
