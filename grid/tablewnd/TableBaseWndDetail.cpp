// The detail table window: the kind table of its detail tables and the
// order in which a table is made: constructor with the window as owner,
// window, report parameter, tab name, column set "缺省", columns, first
// request.
#include "grid/tablewnd/TableBaseWnd.h"
#include "grid/detail/GridTableDetailBase.h"
#include "grid/detail/GridTrendDetail.h"
#include "grid/detail/GridSpread.h"
#include "grid/detail/GridTechDetail.h"
#include "grid/detail/GridMajorIndexDetail.h"
#include "grid/detail/GridHisBuySellOrder.h"
#include "grid/tablewnd/DetailKinds.h"
#include "base/RegisteredMessages.h"
#include "grid/tablewnd/ReportTabHost.h"
#include "toolbars/SuperTitle.h"

BEGIN_MESSAGE_MAP(CTableBaseWndDetail, CTableBaseWnd)
    ON_REGISTERED_MESSAGE(g_nMsgTabRButtonUp, OnDetailTabRButtonUp)
END_MESSAGE_MAP()

namespace {

const char kDefaultColumnSet[] = "缺省";

CGridTableDetailBase* MakeTrendDetail(CWnd* pOwner)
{
    return new CGridTrendDetail(pOwner);
}

CGridTableDetailBase* MakeSpread(CWnd* pOwner)
{
    return new CGridSpread(pOwner);
}

CGridTableDetailBase* MakeTechDetail(CWnd* pOwner)
{
    return new CGridTechDetail(pOwner);
}

CGridTableDetailBase* MakeIndexMinutes(CWnd* pOwner)
{
    return new CGridMajorIndexDetail(pOwner, 1);
}

CGridTableDetailBase* MakeIndexFiveMinutes(CWnd* pOwner)
{
    return new CGridMajorIndexDetail(pOwner, 5);
}

CGridTableDetailBase* MakeBidAskDetail(CWnd* pOwner)
{
    return new CGridHisBuySellOrder(pOwner);
}

struct DetailKind
{
    long lKind;
    CGridTableDetailBase* (*pfnMake)(CWnd* pOwner);
};

// One line per report kind: ticks (97, 99), the price distribution (98),
// the daily bars (101), the index minutes (102 one-minute, 103
// five-minute) and the bid and ask detail (104).
const DetailKind kDetailKinds[] = {
    {97, MakeTrendDetail},
    {99, MakeTrendDetail},
    {98, MakeSpread},
    {101, MakeTechDetail},
    {102, MakeIndexMinutes},
    {103, MakeIndexFiveMinutes},
    {104, MakeBidAskDetail},
};

const DetailKind* FindKind(long lKind)
{
    for (const DetailKind& kind : kDetailKinds)
        if (kind.lKind == lKind)
            return &kind;
    return NULL;
}

} // namespace

CGridTableDetailBase* CTableBaseWndDetail::NewDetailGrid(long lKind, CWnd* pOwner)
{
    const DetailKind* pKind = FindKind(lKind);
    return pKind != NULL ? pKind->pfnMake(pOwner) : NULL;
}

CString CTableBaseWndDetail::GetDetailName(long lKind)
{
    CGridTableDetailBase* pGrid = NewDetailGrid(lKind, NULL);
    if (pGrid == NULL)
        return CString();
    const CString strName = pGrid->GetName();
    delete pGrid;
    return strName;
}

CString CTableBaseWndDetail::GetReportTitle(CString* pTitle, const StockInfoRecord* pRecord, CString* pMarketName,
                                            int)
{
    const CString strTitle = pRecord != NULL ? GetDetailName(pRecord->lValue) : CString();
    if (pTitle != NULL)
        *pTitle = strTitle;
    if (pMarketName != NULL)
        pMarketName->Empty();
    return strTitle;
}

ReportTabRecord* CTableBaseWndDetail::SelectTabByName(CString strName, const StockInfoRecord* pRecord, int* pnIndex)
{
    // One table at a time: the window keeps the one tab of the table shown.
    RemoveAllTabs(FALSE);
    return CTableBaseWnd::SelectTabByName(strName, pRecord, pnIndex);
}

CKqGridTable* CTableBaseWndDetail::CreateGrid(const CString& strMarketName, const StockInfoRecord* pRecord,
                                              ReportTabRecord* pTab, int, UINT nWindowId, int, const CString&)
{
    if (pRecord == NULL)
        return m_pGrid;
    // A table lives for one security and one kind: the previous one goes first.
    DeleteGrid();
    CGridTableDetailBase* pGrid = NewDetailGrid(pRecord->lValue, this);
    if (pGrid == NULL)
        return NULL;
    if (m_hWnd == NULL ||
        !pGrid->Create(CRect(0, 0, 0, 0), this, nWindowId, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP))
    {
        pGrid->m_bAutoDelete = 0;
        delete pGrid;
        return NULL;
    }
    ReportDataParam param;
    memcpy(&param, pRecord, sizeof(param));
    pGrid->SetReportDataParam(param);
    pGrid->SetTabName(strMarketName);
    CString strSet = kDefaultColumnSet;
    pGrid->LoadTabColumns(strSet);
    if (pTab != NULL)
    {
        pTab->SetColumnSet(kDefaultColumnSet);
        pTab->descriptor.CopyFrom(pRecord);
    }
    GridInitInfo info;
    info.dwFlags = GRIDINIT_COLUMNS;
    info.strColumnSet = kDefaultColumnSet;
    pGrid->InitGrid(&info);
    m_pGrid = pGrid;
    // The page's title strip names the table and its security (before the
    // first request: a table with a title of its own, such as the bid and
    // ask detail's day, sets it then).
    ReportTabHost* pHost = GetPageView();
    CWnd* pWidget = pHost != NULL ? pHost->GetTitleWidget() : NULL;
    if (pWidget != NULL && pWidget->m_hWnd != NULL && pWidget->IsKindOf(RUNTIME_CLASS(CSuperTitle)))
    {
        static_cast<CSuperTitle*>(pWidget)->SetTitle(DetailKindTitle(pRecord->lValue, pRecord->key.wMarketType),
                                                    &pRecord->key);
        pWidget->Invalidate(FALSE);
    }
    RecalcLayout();
    pGrid->RequestData();
    return m_pGrid;
}

LRESULT CTableBaseWndDetail::OnDetailTabRButtonUp(WPARAM wParam, LPARAM lParam)
{
    OnTabRButtonUp(wParam, lParam);
    if (m_pGrid == NULL || m_pGrid->m_hWnd == NULL)
        return 0;
    CString strText;
    UINT nKey = 0;
    if (!DetailSwitchEntry(m_pGrid->m_param.lBoxKind, m_pGrid->m_param.key.wMarketType, strText, nKey))
        return 0;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return 0;
    menu.AppendMenu(MF_STRING, nKey, strText);
    CPoint point;
    ::GetCursorPos(&point);
    const UINT nChosen = (UINT)::TrackPopupMenu(menu.m_hMenu, TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD, point.x,
                                                point.y, 0, m_hWnd, NULL);
    if (nChosen == nKey && GetParent() != NULL)
        GetParent()->SendMessage(WM_KEYDOWN, nKey, 0);
    return 0;
}
