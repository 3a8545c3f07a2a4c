// The K-line page and the mouse: a click opens the after-hours item of a
// marked bar or toggles the cross-hair, a pane pressed can be dragged, the
// pane titles give smart tips, the date strip has its own cursor, and the
// cursor bar's values fill the information window.
#include "chart/kline/CutTechAnalysis.h"
#include "base/Expression.h"
#include "base/InfoConfig.h"
#include "base/PublicData.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineCursorInfo.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/KLinePeriods.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/painter/FigurePainter.h"
#include "chart/viewhost/KqView.h"
#include "formula/KqDataSource.h"
#include "fw/afxwin.h"
#include "pages/TipPrompt.h"

namespace {

const DWORD CHART_OPTION_CROSS_HAIR = 0x200;
const WORD BAR_MARK_INFO = 0x2001;
const int INFO_MINE_STRIP = 17;          // the top pixels of the main pane that open items
const int TIME_CURSOR_RESOURCE = 28563;  // over the date strip
const int DATE_STRIP_KEEP_RIGHT = 100;   // the strip's right end keeps the plain cursor
const DWORD PAGE_STYLE_PAN = 0x8000;
const int PAGE_TIP_COMMAND = 30010;         // the view shows a tip record as its data tip

TechInfoBrowseHook g_pInfoBrowseHook = NULL;

bool IsMovableFormula(CDrawTechKLine* pFigure)
{
    CTechAnalysisObj* pObject = pFigure != NULL ? pFigure->GetAnalysisObject() : NULL;
    if (pObject == NULL)
        return false;
    const int nKind = pObject->GetFormulaKind();
    return nKind != 2 && nKind != 4 && nKind != 8;
}

} // namespace

TechInfoBrowseHook CCutTechAnalysis::SetInfoBrowseHook(TechInfoBrowseHook pHook)
{
    TechInfoBrowseHook pOld = g_pInfoBrowseHook;
    g_pInfoBrowseHook = pHook;
    return pOld;
}

int CCutTechAnalysis::OpenInfoMineAt(int x, int y)
{
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    if (pMain == NULL || pMain->GetPainter() == NULL || m_holders.empty())
        return 0;
    const RECT rectDraw = pMain->GetPainter()->GetDrawRect();
    if (y < rectDraw.top || y >= rectDraw.top + INFO_MINE_STRIP || x < rectDraw.left || x >= rectDraw.right)
        return 0;
    // The bar whose column holds the point.
    const POINT pt = {x, y};
    const int nBar = pMain->HitBar(pt, true);
    KLineDataHolder* pHolder = m_holders[0];
    if (nBar < 0 || nBar >= pHolder->GetWorkingCount())
        return 0;
    return OpenBarInfo(nBar);
}

int CCutTechAnalysis::OpenBarInfo(int nBar)
{
    if (m_holders.empty() || nBar < 0 || nBar >= m_holders[0]->GetWorkingCount())
        return 0;
    KLineDataHolder* pHolder = m_holders[0];
    const KLineRecord& bar = pHolder->GetWorkingBars()[nBar];
    if ((bar.wFlags & BAR_MARK_INFO) != BAR_MARK_INFO)
        return 0;
    // The bar's items: the index records of its date.
    const InfoIndexRecord* pFirst = NULL;
    int nItems = 0;
    for (INT_PTR i = 0; i < m_infoRecords.GetSize(); ++i)
    {
        const InfoIndexRecord* pRecord = static_cast<const InfoIndexRecord*>(m_infoRecords[i]);
        if (pRecord == NULL || pRecord->lDate != (long)bar.dwTime)
            continue;
        if (pFirst == NULL)
            pFirst = pRecord;
        nItems++;
    }
    if (pFirst == NULL)
        return 0;
    if (g_pInfoBrowseHook != NULL)
        g_pInfoBrowseHook(m_pView != NULL ? m_pView->GetHwnd() : NULL, "%s盘后资讯路径", pFirst, &pHolder->GetKey(),
                          nItems);
    return 1;
}

int CCutTechAnalysis::OnLButtonDown(UINT, int x, int y)
{
    if (OpenInfoMineAt(x, y))
        return 1;
    // The click shows or hides the cross-hair; hidden, every pane's cursor
    // goes back to the last bar.
    CPublicData* pData = GetDisplaySettings();
    const DWORD dwOptions = pData != NULL ? pData->GetDisplayOptions() : 0;
    if (m_nCrossActive > 0)
    {
        m_nCrossActive = 0;
        m_nCursorBar = -1;
        m_nCrossY = -1;
        if (pData != NULL)
            pData->SetDisplayOptions(dwOptions & ~CHART_OPTION_CROSS_HAIR);
        const int nLast = m_pCurHolder != NULL ? m_pCurHolder->GetWorkingCount() - 1 : -1;
        if (nLast >= 0)
            MoveFigureCursors(nLast);
        m_cursorInfoLines.RemoveAll();
        ShowDataWindow(NULL, 0);
    }
    else
    {
        m_nCrossActive = 1;
        if (pData != NULL)
            pData->SetDisplayOptions(dwOptions | CHART_OPTION_CROSS_HAIR);
        // The cross-hair shows where it was clicked, with its floating
        // windows, before the mouse moves: a shown cross-hair that nothing
        // draws would take the next Esc unseen.
        CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
        if (pMain != NULL && pMain->GetDataCount() > 0 && m_cDisplayMode != 1 && m_cDisplayMode != 2)
            ShowPointTips(x, y);
    }
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
    // A press on a pane that may move starts its drag; the value axis and
    // the period box take the press themselves.
    for (int i = 0; i < GetPaneCount(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(GetPane(i)->GetFirstMember());
        if (pFigure == NULL || !pFigure->IsVisible() || !pFigure->m_rect.PtInRect(CPoint(x, y)))
            continue;
        int nEvent = 255;
        if (pFigure->AreaMenu(1, x, y, nEvent) != 0)
            break;
        if (TrackLeftRange(pFigure, x, y) != 0)
            return 1;
        if (IsMovableFormula(pFigure) && DragPane(pFigure->GetId(), x, y) != 0)
            return 1;
        break;
    }
    return 1;
}

int CCutTechAnalysis::TrackDrag(int nFlags, int x, int y, int nB)
{
    if (CCutBase::TrackDrag(nFlags, x, y, nB) != 0)
        return 1;
    return OnLButtonDown((UINT)nFlags, x, y);
}

int CCutTechAnalysis::OnSetCursor(int nCode, POINT point)
{
    if (CCutBase::OnSetCursor(nCode, point))
        return 1;
    if (m_pView != NULL && m_pView->IsPageStyle(PAGE_STYLE_PAN))
        return 0;
    if (!IsOverDateStrip(point.x, point.y))
        return 0;
    HCURSOR hCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(TIME_CURSOR_RESOURCE));
    ::SetCursor(hCursor != NULL ? hCursor : ::LoadCursor(NULL, IDC_SIZEWE));
    return 1;
}

bool CCutTechAnalysis::IsOverDateStrip(int x, int y) const
{
    if (m_pBottomFigure == NULL || m_pBottomFigure->GetPainter() == NULL)
        return false;
    RECT strip = m_pBottomFigure->GetPainter()->GetMarginStrip(FP_MARGIN_BOTTOM);
    strip.right -= DATE_STRIP_KEEP_RIGHT;
    const POINT pt = {x, y};
    return ::PtInRect(&strip, pt) != FALSE;
}

int CCutTechAnalysis::OnMouseMove(int nSource, int x, int y, int nFlags)
{
    (void)nFlags;
    if (nSource == 1)
        return 0;
    // The title strip of a pane gives its formula's smart tip.
    for (int i = 0; i < GetPaneCount(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(GetPane(i)->GetFirstMember());
        if (pFigure == NULL || !pFigure->IsVisible() || pFigure->GetPainter() == NULL)
            continue;
        const RECT title = pFigure->GetPainter()->GetMarginStrip(FP_MARGIN_TOP);
        const POINT pt = {x, y};
        if (!::PtInRect(&title, pt))
            continue;
        CTechAnalysisObj* pObject = pFigure->GetAnalysisObject();
        CExpression* pFormula = pObject != NULL ? pObject->GetExpression() : NULL;
        const CString strName = pFormula != NULL ? pFormula->GetName()
                                                 : (pObject != NULL ? pObject->GetFormulaName() : CString());
        m_strTipTitle.Format("%s 智能提示", (LPCSTR)strName);
        m_strTipText.Format("%s", pFormula != NULL ? (LPCSTR)pFormula->GetDescription() : "");
        return 1;
    }
    return ShowPointTips(x, y);
}

int CCutTechAnalysis::ShowPointTips(int x, int y)
{
    m_dataWindow = DataWindowRecord();
    const POINT pt = {x, y};
    TipPrompt prompt;
    CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    if (pMain != NULL && pMain->IsVisible() && pMain->m_rect.PtInRect(pt))
    {
        BarTipRecord tip;
        tip.nBar = pMain->PointToBar(pt, 1);
        tip.x = x;
        tip.y = y;
        if (tip.nBar >= 0 && pMain->GetTipText(tip))
        {
            m_strTipTitle = tip.strTitle.IsEmpty() ? CString("盘后信息地雷") : tip.strTitle;
            m_strTipText = tip.strText;
            prompt.strKey = m_strTipTitle;
            prompt.strText = m_strTipText;
            if (m_pView != NULL)
                m_pView->OnPageCommand(PAGE_TIP_COMMAND, (LPARAM)&prompt);
            return 1;
        }
    }
    if (m_nCrossActive <= 0)
        return 0;
    for (int i = 0; i < GetPaneCount(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(GetPane(i)->GetFirstMember());
        if (pFigure == NULL || !pFigure->IsVisible() || !pFigure->m_rect.PtInRect(pt))
            continue;
        const int nBar = pFigure->PointToBar(pt, 1);
        // The cross-hair follows the mouse bar by bar (its lines are drawn
        // with the page).
        if (nBar >= 0 && (nBar != m_nCursorBar || y != m_nCrossY))
        {
            MoveCursor(nBar, y, NULL);
            m_rectRepaint = m_rect;
            if (m_pView != NULL)
                m_pView->OnObjectChanged(this);
        }
        if (nBar < 0 || !pFigure->GetDataWindowRecord(m_dataWindow, nBar, pt) || m_dataWindow.strText.IsEmpty())
            return 0;
        prompt.strKey = m_dataWindow.strTitle;
        prompt.strText = m_dataWindow.strText;
        if (m_pView != NULL)
            m_pView->OnPageCommand(PAGE_TIP_COMMAND, (LPARAM)&prompt);
        return 1;
    }
    return 0;
}

void CCutTechAnalysis::UpdateCursorInfo()
{
    if (m_cDisplayMode == 1 || m_cDisplayMode == 2 || m_holders.empty() || m_nCursorBar < 0)
        return;
    KLineDataHolder* pHolder = m_holders[0];
    if (m_nCursorBar >= pHolder->GetWorkingCount())
        return;
    RenderPreviewWindow();
    const KLineRecord* pBars = pHolder->GetWorkingBars();
    const KLineRecord& bar = pBars[m_nCursorBar];
    CursorBarRecord record;
    record.dwTime = bar.dwTime;
    record.lOpen = bar.lOpen;
    record.lHigh = bar.lHigh;
    record.lLow = bar.lLow;
    record.lClose = bar.lClose;
    record.lAmount = bar.lAmount;
    record.dVolume = (double)bar.dwVolume / (m_nVolumeUnit > 0 ? m_nVolumeUnit : 1);
    record.lExtra = bar.lValue;
    record.lPrevClose = m_nCursorBar > 0 ? pBars[m_nCursorBar - 1].lClose : 0;
    CursorInfoContext context;
    context.wMarketType = pHolder->GetKey().wMarketType;
    context.nPriceUnit = m_nPriceUnit;
    context.nPriceDecimals = m_nPriceDecimals;
    // The tradable capital the data window's turnover is taken against, in
    // the volume's unit (0 while the finance data are missing).
    const double dCapital = InstallMainDataSource()->GetCapitalField100().value;
    context.dTradableCapital = IsFormulaValueValid(dCapital) && dCapital > 0.0
                                   ? dCapital / (m_nVolumeUnit > 0 ? m_nVolumeUnit : 1)
                                   : 0.0;
    context.strValueBox = m_strValueBox;
    m_nInfoLayout = FormatCursorInfo(record, context, m_cursorInfoLines);
    // The bar's values in the view's data window.
    const bool bMinuteBar = m_nPeriod < KLINE_PERIOD_DAY || (m_nPeriod == 9 && m_nPeriodSubKind == 1);
    CStringArray values;
    const int nKind = CursorInfoBoxValues(m_cursorInfoLines, m_nInfoLayout, context.wMarketType, bar.dwTime,
                                          bMinuteBar, values);
    ShowDataWindow(&values, nKind);
}
