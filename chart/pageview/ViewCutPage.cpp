// The page view base: split tree, page file node, tables, answers and the
// automatic page turn.
#include "chart/pageview/ViewCutPage.h"
#include <typeinfo>
#include "chart/pageview/KqSplitViewBase.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "chart/pageview/CutPageBox.h"
#include "chart/objects/CutBase.h"
#include "grid/tables/TableBaseWnd.h"
#include "grid/tablewnd/TableAnswerParts.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "base/StockEntry.h"
#include "base/SysOptionItem.h"
#include "market/StockRules.h"
#include "base/CommEventRecord.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/KqDoc.h"
#include "pages/KqDocManager.h"
#include "pages/KqMultiDocTemplate.h"
#include "pages/PageFrames.h"
#include "pages/PageViewClasses.h"
#include <stdlib.h>
#include <vector>
#include <utility>
#include "fw/WndWatch.h"
#include "fw/MessageMapCache.h"
#include "pages/CommDataWindowParts.h"

IMPLEMENT_DYNCREATE(CViewCutPage, CKqBaseView)

BEGIN_MESSAGE_MAP(CViewCutPage, CKqBaseView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnCompileDragData)
    ON_MESSAGE(WM_PAGE_UNSPLIT, OnUnsplit)
    ON_WM_MOUSEWHEEL()
    ON_WM_SYSKEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_CONTEXTMENU()
    ON_UPDATE_COMMAND_UI_RANGE(28713, 28751, OnUpdateChartPageCommand)
    ON_COMMAND_RANGE(28713, 28751, OnChartPageMenuCommand)
    ON_COMMAND_RANGE(29770, 29775, OnChartPageMenuCommand)
    ON_COMMAND_RANGE(29179, 29180, OnChartPageMenuCommand)
    ON_UPDATE_COMMAND_UI_RANGE(29179, 29180, OnUpdateChartPageMenuCommand)
    ON_COMMAND_RANGE(29190, 29230, OnChartPageMenuCommand)
    ON_UPDATE_COMMAND_UI_RANGE(29190, 29230, OnUpdateChartPageMenuCommand)
    ON_UPDATE_COMMAND_UI_RANGE(29770, 29775, OnUpdateChartPageMenuCommand)
    // "参数设置..." of the Gann page: its tool's dialog.
    ON_UPDATE_COMMAND_UI(30080, OnUpdateChartPageCommand)
    ON_MESSAGE(WM_USER + 100, OnPageCommandKey)
    ON_MESSAGE(WM_USER + 101, OnPanMode)
    ON_MESSAGE(WM_USER + 102, OnChartPageMessage)
    ON_MESSAGE(WM_USER + 104, OnReloadPage)
    ON_MESSAGE(WM_USER + 105, OnIsActiveFrame)
    ON_COMMAND_EX_RANGE(26201, 28401, OnPageTypeCommand)
    ON_REGISTERED_MESSAGE(g_nMsgTabActiveChange, OnTabChange)
    ON_COMMAND_RANGE(28403, 28406, OnTrendSubFigure)
    ON_COMMAND(28408, OnMassData)
    ON_COMMAND_RANGE(29233, 29243, OnIndicatorMenuCommand)
    ON_COMMAND_RANGE(28858, 28877, OnIndicatorMenuCommand)
    // The market-analysis pages as the frame routes them (menu, navigation bar).
    ON_COMMAND_RANGE(28465, 28483, OnIndexRanking)
    ON_COMMAND_RANGE(PANEL_COMMAND_FIRST, PANEL_COMMAND_LAST, OnBrokerNameCommand)
END_MESSAGE_MAP()

namespace {

// Depth of the split node being read: a crafted file cannot nest splits
// deeper than PAGE_SPLIT_DEPTH_LIMIT.
int s_nReadDepth = 0;

struct DepthGuard
{
    DepthGuard()
    {
        if (s_nReadDepth >= PAGE_SPLIT_DEPTH_LIMIT)
            AfxThrowArchiveException(CArchiveException::badIndex);
        s_nReadDepth++;
    }
    ~DepthGuard() { s_nReadDepth--; }
};

struct TableRoute
{
    int nSlot;                 // 0-based
    CRuntimeClass* pClass;
};

} // namespace

int GetTableSlotOfKind(long nKind)
{
    if (nKind == 130 || nKind == 272)
        return 1;
    if ((nKind >= 97 && nKind <= 99) || (nKind >= 101 && nKind <= 104))
        return 3;
    if ((nKind >= 134 && nKind <= 137) || nKind == 144)
        return 4;
    if (nKind == 131)
        return 0;
    return -1;
}

long GetTablePageTypeOfKind(long nKind)
{
    switch (GetTableSlotOfKind(nKind))
    {
    case 0:
    case 1:
        return 26201;
    case 3:
        return 26023;
    case 4:
        return 26024;
    default:
        return 0;
    }
}

CViewCutPage::CViewCutPage()
    : m_nFrameKey(0), m_pFirstPane(NULL), m_pSecondPane(NULL), m_pLinkedView(NULL), m_pTable(NULL),
      m_pSplitter(NULL), m_pCursorBox(NULL), m_cAutoTurn(0), m_nBoxId(-1), m_nTimerInterval(0), m_nTicks(0),
      m_pBottomTabBar(NULL), m_dwLayoutOptions(0), m_pTitleBar(NULL)
{
    memset(m_adwGeometry, 0, sizeof(m_adwGeometry));
    memset(m_apTables, 0, sizeof(m_apTables));
}

CViewCutPage::~CViewCutPage()
{
    if (m_pLinkedView != NULL && m_pLinkedView->m_pLinkedView == this)
        m_pLinkedView->m_pLinkedView = NULL;
    delete m_pSplitter;
    for (int i = 0; i < PAGE_TABLE_SLOTS; i++)
        delete m_apTables[i];
    delete m_pCursorBox;
    delete m_pBottomTabBar;
    delete m_pTitleBar;
}

// --- page file ---------------------------------------------------------------

CViewCutPage* CViewCutPage::GetPaneContentView()
{
    return this;
}

CViewCutPage* CViewCutPage::CreateTabView(CRuntimeClass*, LPCSTR)
{
    return NULL;
}

void CViewCutPage::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        CViewCutPage* pPane = m_nViewMode == SPLIT_NONE ? GetPaneContentView() : NULL;
        if (pPane != NULL)
        {
            if (pPane != this)
                m_record.CopyFrom(pPane->GetStockInfo());
            // The pane's chart page may show another security than the
            // record names (a page switched by its own keys): the page's.
            CCutBase* pPage = pPane->IsQuoteReportView() ? NULL : pPane->GetCurrentPage();
            if (const StockEntry* pShown = pPage != NULL ? pPage->GetStock() : NULL)
                m_record.key = pShown->m_key;
        }
        ar << (LONG)m_nPageType << (LONG)m_nViewMode;
        m_record.Serialize(ar, 1);
        if (m_nViewMode == SPLIT_NONE)
        {
            CString strClass;
            if (pPane != NULL)
                strClass = pPane->GetRuntimeClass()->m_lpszClassName;
            ar << strClass;
            SerializeContent(ar);
            ar << (WORD)GetUnitNumber();
        }
        else
            WriteSplitNode(ar);
        return;
    }
    LONG lCode = 0, lKind = 0;
    ar >> lCode >> lKind;
    m_nPageType = lCode;
    m_nViewMode = lKind;
    m_record.Serialize(ar, PageFileVersion);
    ReadNodeBody(ar, lKind);
}

void CViewCutPage::WriteSplitNode(CArchive& ar)
{
    if (m_pSplitter != NULL && m_pSplitter->m_hWnd != NULL)
    {
        DWORD dwRatio = 0;
        memcpy(&dwRatio, m_pSplitter->GetSplitRatio(), sizeof(dwRatio));
        if (m_nViewMode == SPLIT_ROWS)
        {
            m_adwGeometry[0] = dwRatio;
            m_adwGeometry[1] = m_pSplitter->GetRowEntry(0);
            m_adwGeometry[2] = m_pSplitter->GetColumnEntry(0);
            m_adwGeometry[3] = m_pSplitter->GetRowEntry(1);
        }
        else
        {
            m_adwGeometry[0] = m_pSplitter->GetColumnEntry(0);
            m_adwGeometry[1] = dwRatio;
            m_adwGeometry[2] = m_pSplitter->GetColumnEntry(1);
            m_adwGeometry[3] = m_pSplitter->GetRowEntry(0);
        }
    }
    for (int i = 0; i < 4; i++)
        ar << (LONG)m_adwGeometry[i];
    ar << (WORD)GetUnitNumber();
    ar << (BYTE)(m_pFirstPane != NULL ? 1 : 0);
    if (m_pFirstPane != NULL)
        m_pFirstPane->Serialize(ar);
    ar << (BYTE)(m_pSecondPane != NULL ? 2 : 0);
    if (m_pSecondPane != NULL)
        m_pSecondPane->Serialize(ar);
}

void CViewCutPage::ReadNodeBody(CArchive& ar, int nKind)
{
    if (nKind == SPLIT_NONE)
    {
        CreateViewFromArchive(ar, 0);
        CCutBase* pPageBefore = m_pCurrentPage;
        SerializeContent(ar);
        WORD wNumber = 0;
        ar >> wNumber;
        SetUnitNumber(wNumber);
        // A view that holds its content itself (an analysis unit without
        // tabs names no class) shows its record, unless reading its chart
        // page has shown it already.
        const BOOL bShownByContent = pPageBefore == NULL && m_pCurrentPage != NULL;
        if (!bShownByContent && GetPaneContentView() == NULL && m_hWnd != NULL && m_record.lValue != 0)
            ShowRecord(&m_record);
        return;
    }
    if (nKind != SPLIT_ROWS && nKind != SPLIT_COLUMNS)
    {
        // A split kind the page cannot show: single pane, nothing more read.
        m_nViewMode = SPLIT_NONE;
        DeleteSplitter();
        return;
    }
    for (int i = 0; i < 4; i++)
    {
        LONG l = 0;
        ar >> l;
        m_adwGeometry[i] = (DWORD)l;
    }
    WORD wNumber = 0;
    ar >> wNumber;
    SetUnitNumber(wNumber);
    LoadSplitPanes(ar, nKind);
}

CViewCutPage* CViewCutPage::CreateViewFromArchive(CArchive& ar, int bNoSwitch)
{
    CString strClass;
    ar >> strClass;
    return CreateViewOfClass(strClass, bNoSwitch);
}

CViewCutPage* CViewCutPage::CreateViewOfClass(const CString& strClass, int bNoSwitch)
{
    if (strClass.IsEmpty())
        return NULL;
    CRuntimeClass* pClass = CRuntimeClass::FromName(strClass);
    if (pClass == NULL || IsPlaceholderViewClass(FindViewClass(strClass)))
    {
        // Only classes the program knows make views.
        CRuntimeClass* pRegistered = FindViewClass(strClass);
        pClass = pRegistered != NULL && !IsPlaceholderViewClass(pRegistered) ? pRegistered : NULL;
    }
    if (pClass == NULL)
        return NULL;
    if (GetRuntimeClass() == pClass)
    {
        if (m_hWnd != NULL && !bNoSwitch)
            ShowRecord(&m_record);
        return NULL;
    }
    CViewCutPage* pView = CreateTabView(pClass, "未知");
    if (pView != NULL)
    {
        pView->AddOptions(VIEW_OPTION_SPECIAL, 1);
        if (!bNoSwitch)
            pView->ShowRecord(&m_record);
    }
    return pView;
}

void CViewCutPage::SerializeCurrentPage(CArchive& ar)
{
    const BOOL bTableKind = GetTableSlotOfKind(m_record.lValue) >= 0;
    if (ar.IsStoring())
    {
        // Only a chart page the node's record brings back is written: a
        // table page's leftover chart page would not be there to read it.
        CCutBase* pPage = !bTableKind && GetTableBaseWnd() == NULL ? m_pCurrentPage : NULL;
        ar << (BYTE)(pPage != NULL ? 1 : 0);
        if (pPage != NULL)
            pPage->Serialize(ar);
        return;
    }
    BYTE cPresent = 0;
    ar >> cPresent;
    if (cPresent == 0)
        return;
    // The page's record follows: the page of the node's record reads it,
    // so the record is shown first.
    if (m_pCurrentPage == NULL && m_hWnd != NULL && m_record.lValue != 0 && !bTableKind)
        ShowRecord(&m_record);
    // Without its page the record's length is unknown: the file cannot be
    // read on.
    if (m_pCurrentPage == NULL)
        AfxThrowArchiveException(CArchiveException::badIndex);
    m_pCurrentPage->Serialize(ar);
}

void CViewCutPage::SerializeContent(CArchive& ar)
{
    SerializeCurrentPage(ar);
    if (ar.IsStoring())
    {
        ar << (LONG)m_nBoxId;
        CTableBaseWnd* pTable = GetTableBaseWnd();
        ar << (BYTE)(pTable != NULL ? 1 : 0);
        if (pTable != NULL)
            pTable->Serialize(ar);
        return;
    }
    LONG lBox = -1;
    ar >> lBox;
    m_nBoxId = lBox;
    if (PageFileVersion < 4)
        return;
    BYTE cTable = 0;
    ar >> cTable;
    if (cTable != 1)
        return;
    if (m_pTable != NULL)
        m_pTable->Serialize(ar);
    else
    {
        // Read into a table of this view's without a window: the tabs it
        // kept stay with the view for the table it makes.
        CTableBaseWnd discard;
        discard.SetOwnerView(this);
        discard.Serialize(ar);
    }
}

int CViewCutPage::LoadSplitPanes(CArchive& ar, int nKind)
{
    if (nKind == SPLIT_NONE || HasSplitPanes())
        return 0;
    DepthGuard depth;
    if (MakeSplitter(nKind) == NULL || !MakePanes(RUNTIME_CLASS(CKqSplitViewBase)))
        AfxThrowArchiveException(CArchiveException::genericException);
    BYTE cTag = 0;
    ar >> cTag;
    if (cTag != 0)
        m_pFirstPane->Serialize(ar);
    ar >> cTag;
    if (cTag != 0)
        m_pSecondPane->Serialize(ar);
    if (nKind == SPLIT_ROWS)
    {
        m_pSplitter->SetRowEntry(0, m_adwGeometry[1]);
        m_pSplitter->SetRowEntry(1, m_adwGeometry[3]);
        m_pSplitter->SetColumnEntry(0, m_adwGeometry[2]);
        memcpy(m_pSplitter->GetSplitRatio(), &m_adwGeometry[0], sizeof(float));
    }
    else
    {
        m_pSplitter->SetRowEntry(0, m_adwGeometry[3]);
        m_pSplitter->SetColumnEntry(0, m_adwGeometry[0]);
        m_pSplitter->SetColumnEntry(1, m_adwGeometry[2]);
        memcpy(m_pSplitter->GetSplitRatio(), &m_adwGeometry[1], sizeof(float));
    }
    m_pSplitter->RecalcLayout();
    return 1;
}

// --- splits -------------------------------------------------------------------

ST_SplitterWnd* CViewCutPage::MakeSplitter(int nKind)
{
    DeleteSplitter();
    if (nKind != SPLIT_ROWS && nKind != SPLIT_COLUMNS)
        return NULL;
    m_nViewMode = nKind;
    ST_SplitterWnd* pSplitter = new ST_SplitterWnd(0, nKind == SPLIT_COLUMNS ? 1 : 0);
    if (!pSplitter->CreateStatic(this, nKind == SPLIT_ROWS ? 2 : 1, nKind == SPLIT_ROWS ? 1 : 2,
                                 WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
    {
        delete pSplitter;
        m_nViewMode = SPLIT_NONE;
        return NULL;
    }
    pSplitter->SetSplitterStyle(KQSPLIT_PROPORTIONAL);
    m_pSplitter = pSplitter;
    CRect rc;
    GetClientRect(&rc);
    pSplitter->MoveWindow(&rc, FALSE);
    return pSplitter;
}

BOOL CViewCutPage::MakePanes(CRuntimeClass* pClass)
{
    const int nRow1 = m_nViewMode == SPLIT_ROWS ? 1 : 0;
    const int nCol1 = m_nViewMode == SPLIT_ROWS ? 0 : 1;
    if (!m_pSplitter->CreateView(0, 0, pClass, CSize(0, 0), NULL) ||
        !m_pSplitter->CreateView(nRow1, nCol1, pClass, CSize(0, 0), NULL))
        return FALSE;
    m_pFirstPane = (CViewCutPage*)m_pSplitter->GetPane(0, 0);
    m_pSecondPane = (CViewCutPage*)m_pSplitter->GetPane(nRow1, nCol1);
    m_pFirstPane->SendMessage(WM_INITIALUPDATE);
    m_pSecondPane->SendMessage(WM_INITIALUPDATE);
    return TRUE;
}

void CViewCutPage::DeleteSplitter()
{
    if (m_pSplitter != NULL)
    {
        if (m_pSplitter->m_hWnd != NULL)
            m_pSplitter->DestroyWindow();
        delete m_pSplitter;
        m_pSplitter = NULL;
    }
    m_pFirstPane = m_pSecondPane = NULL;
}

BOOL CViewCutPage::HasSplitPanes()
{
    if (m_pSplitter == NULL)
        return FALSE;
    if (m_pSplitter->m_hWnd != NULL && ::IsWindow(m_pSplitter->m_hWnd))
        return TRUE;
    delete m_pSplitter;
    m_pSplitter = NULL;
    return FALSE;
}

namespace {

// The frame's data window: a child box of the frame, placed at its active
// page view.
CWnd* MakeFrameDataBox(CKqChildFrame* pFrame)
{
    CCutPageBox* pBox = new CCutPageBox(NULL, TRUE);
    CView* pView = pFrame->GetActivePageView();
    if (!pBox->CreateBox(pView != NULL && pView->m_hWnd != NULL ? (CWnd*)pView : (CWnd*)pFrame, pFrame))
    {
        delete pBox;
        return NULL;
    }
    return pBox;
}

const bool s_bFrameBoxMaker = (g_pfnMakeFrameDataWindow = &MakeFrameDataBox, true);

} // namespace

CCutPageBox* CViewCutPage::GetDataBox(BOOL bCreate)
{
    if (m_hWnd == NULL)
        return NULL;
    CKqChildFrame* pFrame = IsAnalysisUnitView() ? NULL : GetChildFrame();
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
    {
        CWnd* pShared = bCreate ? pFrame->GetDataWindow() : pFrame->m_pDataWindow;
        if (CCutPageBox* pBox = DYNAMIC_DOWNCAST(CCutPageBox, pShared))
            return pBox;
        if (!bCreate)
            return m_pCursorBox;
    }
    if (m_pCursorBox == NULL && bCreate)
    {
        // The view's own box, a child of the view.
        m_pCursorBox = new CCutPageBox(this, TRUE);
        if (!m_pCursorBox->CreateBox(this, this))
        {
            delete m_pCursorBox;
            m_pCursorBox = NULL;
        }
    }
    return m_pCursorBox;
}

void CViewCutPage::ShowCursorData(const CStringArray* pValues, const StockEntry* pStock, int nFlags)
{
    if (m_hWnd == NULL)
        return;
    const BOOL bValues = pValues != NULL && pValues->GetSize() > 0;
    CCutPageBox* pBox = GetDataBox(bValues);
    if (pBox != NULL && pBox->m_hWnd != NULL)
        pBox->SetData(pValues, pStock, nFlags, this);
}

void CViewCutPage::HideCursorData()
{
    CCutPageBox* pBox = GetDataBox(FALSE);
    if (pBox != NULL && pBox->m_hWnd != NULL)
        pBox->Show(FALSE);
}

void CViewCutPage::BeforeSwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint)
{
    HideCursorData();
    CKqBaseView::BeforeSwitchPage(pInfo, nLookUp, nNotifyMain, nHint);
}

int CViewCutPage::Split(int nKind)
{
    if (HasSplitPanes())
        return 0;
    HideCursorData();
    // The panes are analysis units, the class the page file reader makes
    // of every pane: a page saved after this split reads back in step.
    if (MakeSplitter(nKind) == NULL || !MakePanes(RUNTIME_CLASS(CKqSplitViewBase)))
    {
        DeleteSplitter();
        m_nViewMode = SPLIT_NONE;
        return 0;
    }
    m_pFirstPane->ShowRecord(&m_record);
    m_pSecondPane->ShowRecord(&m_record);
    CRect rc;
    GetClientRect(&rc);
    for (int i = 0; i < m_pSplitter->GetRowCount(); i++)
        m_pSplitter->SetRowInfo(i, rc.Height(), 0);
    for (int i = 0; i < m_pSplitter->GetColumnCount(); i++)
    {
        int cx = i == 1 ? SIDE_PANEL_WIDTH : (rc.Width() < SIDE_PANEL_WIDTH ? 0 : rc.Width() - SIDE_PANEL_WIDTH);
        m_pSplitter->SetColumnInfo(i, cx, 0);
    }
    m_pSplitter->RecalcLayout();
    // The split bar and borders come out of the first column, so that the
    // side panel is the full 180 pixels wide.
    int cxPanel = 0, cxMin = 0, cxFirst = 0;
    m_pSplitter->GetColumnInfo(1, cxPanel, cxMin);
    m_pSplitter->GetColumnInfo(0, cxFirst, cxMin);
    if (nKind == SPLIT_COLUMNS && cxPanel >= 0 && cxPanel < SIDE_PANEL_WIDTH && cxFirst > SIDE_PANEL_WIDTH - cxPanel)
    {
        m_pSplitter->SetColumnInfo(0, cxFirst - (SIDE_PANEL_WIDTH - cxPanel), 0);
        m_pSplitter->RecalcLayout();
    }
    m_pFirstPane->ReloadData();
    return 1;
}

void CViewCutPage::ReplacePane(CViewCutPage* pOld, CViewCutPage* pNew)
{
    if (m_pFirstPane == pOld)
        m_pFirstPane = pNew;
    if (m_pSecondPane == pOld)
        m_pSecondPane = pNew;
}

int CViewCutPage::ClosePane()
{
    // The split that holds this pane: this pane's parent splitter's view.
    CWnd* pSplitterWnd = GetParent();
    CViewCutPage* pParent =
        pSplitterWnd != NULL ? DYNAMIC_DOWNCAST(CViewCutPage, pSplitterWnd->GetParent()) : NULL;
    if (pParent == NULL || pParent->m_pSplitter != pSplitterWnd ||
        (pParent->m_pFirstPane != this && pParent->m_pSecondPane != this))
        return 0;
    CViewCutPage* pOther = pParent->m_pFirstPane == this ? pParent->m_pSecondPane : pParent->m_pFirstPane;
    CWnd* pGrand = pParent->GetParent();
    CViewCutPage* pTop = pParent->GetTopPageView();
    // The other pane takes the parent's place and control id.
    pOther->SetParent(pGrand);
    pOther->SetDlgCtrlID(pParent->GetDlgCtrlID());
    CRect rc;
    pParent->GetWindowRect(&rc);
    pGrand->ScreenToClient(&rc);
    pOther->MoveWindow(&rc);
    CViewCutPage* pGrandView = pGrand != NULL ? DYNAMIC_DOWNCAST(CViewCutPage, pGrand->GetParent()) : NULL;
    if (pGrandView != NULL)
        pGrandView->ReplacePane(pParent, pOther);
    CDocument* pDoc = pParent->CView::GetDocument();
    if (pDoc != NULL && pOther->CView::GetDocument() == NULL)
        pDoc->AddView(pOther);
    pParent->m_pFirstPane = pParent->m_pSecondPane = NULL;
    pParent->m_nViewMode = SPLIT_NONE;
    if (pParent->m_pSplitter != NULL)
    {
        pParent->m_pSplitter->DestroyWindow();
        delete pParent->m_pSplitter;
        pParent->m_pSplitter = NULL;
    }
    CFrameWnd* pFrame = pOther->GetParentFrame();
    if (pTop == pParent)
        pTop = pOther;
    pParent->DestroyWindow();
    pTop->RebuildViewList();
    if (pFrame != NULL)
        pFrame->RecalcLayout();
    pOther->CWnd::Invalidate(TRUE);
    return 1;
}

CViewCutPage* CViewCutPage::GetTopPageView()
{
    CViewCutPage* pTop = this;
    for (CWnd* pWnd = GetParent(); pWnd != NULL; pWnd = pWnd->GetParent())
    {
        CViewCutPage* pView = DYNAMIC_DOWNCAST(CViewCutPage, pWnd);
        if (pView != NULL)
            pTop = pView;
        if (pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            break;
    }
    return pTop;
}

void CViewCutPage::CollectPaneViews(CViewCutPage* pTop, CPtrArray& views)
{
    if (pTop == NULL)
        return;
    if (pTop->m_pFirstPane == NULL && pTop->m_pSecondPane == NULL)
    {
        views.Add(pTop);
        return;
    }
    CollectPaneViews(pTop->m_pFirstPane, views);
    CollectPaneViews(pTop->m_pSecondPane, views);
}

void CViewCutPage::CollectFramePanes(CPtrArray& panes)
{
    if (HasSplitPanes())
        CollectPaneViews(this, panes);
}

void CViewCutPage::RebuildViewList(CPtrArray* pViews)
{
    CPtrArray views;
    CollectPaneViews(GetTopPageView(), views);
    for (int i = 0; i < views.GetSize(); i++)
        ((CViewCutPage*)views[i])->SetUnitNumber((WORD)(i + 1));
    if (pViews != NULL)
        pViews->Copy(views);
}

// --- analysis units -------------------------------------------------------------

CKqSplitViewBase* CViewCutPage::GetEnclosingUnit()
{
    for (CWnd* pWnd = this; pWnd != NULL; pWnd = pWnd->GetParent())
    {
        if (pWnd->IsKindOf(RUNTIME_CLASS(CKqSplitViewBase)))
            return (CKqSplitViewBase*)pWnd;
        if (pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            break;
        if (pWnd->m_hWnd == NULL)
            break;
    }
    return NULL;
}

WORD CViewCutPage::GetUnitNumber()
{
    CKqSplitViewBase* pUnit = GetEnclosingUnit();
    return pUnit != NULL ? pUnit->m_wUnitNumber : (WORD)UNIT_NUMBER_NONE;
}

void CViewCutPage::SetUnitNumber(WORD wNumber)
{
    CKqSplitViewBase* pUnit = GetEnclosingUnit();
    if (pUnit != NULL)
        pUnit->m_wUnitNumber = wNumber;
}

// --- links, tables, answers --------------------------------------------------------

void CViewCutPage::LinkView(CViewCutPage* pView, CViewCutPage* pOther)
{
    if (pView != NULL)
        pView->m_pLinkedView = pOther;
    if (pOther != NULL)
        pOther->m_pLinkedView = pView;
}

StockInfoRecord* CViewCutPage::GetStockInfo()
{
    CTableBaseWnd* pTable = GetTableBaseWnd();
    return pTable != NULL ? pTable->GetStockInfo() : CKqView::GetStockInfo();
}

CString CViewCutPage::GetPageTitle()
{
    CTableBaseWnd* pTable = GetTableBaseWnd();
    return pTable != NULL ? pTable->GetTitle() : CKqView::GetPageTitle();
}

CTableBaseWnd* CViewCutPage::ShowTable(const StockInfoRecord* pRecord)
{
    if (pRecord == NULL)
        return NULL;
    const int nSlot = GetTableSlotOfKind(pRecord->lValue);
    if (nSlot < 0)
        return NULL;
    CTableBaseWnd*& pSlot = m_apTables[nSlot];
    if (pSlot != NULL && (pSlot->m_hWnd == NULL || !::IsWindow(pSlot->m_hWnd)))
    {
        delete pSlot;
        pSlot = NULL;
    }
    if (pSlot == NULL)
    {
        CRuntimeClass* pClass = nSlot == 3   ? RUNTIME_CLASS(CTableBaseWndDetail)
                                : nSlot == 4 ? RUNTIME_CLASS(CTableBaseWndReportAnalysis)
                                             : RUNTIME_CLASS(CTableBaseWnd);
        CTableBaseWnd* pTable = (CTableBaseWnd*)pClass->CreateObject();
        if (pTable == NULL || !pTable->CreateTable(pRecord, CRect(0, 0, 0, 0), this))
        {
            delete pTable;
            CString strText;
            strText.Format("创建TabBaseWnd失败！ -%s-", GetRuntimeClass()->m_lpszClassName);
            WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, "ViewCutPageReport", 301, strText));
            return NULL;
        }
        pSlot = pTable;
    }
    for (int i = 0; i < PAGE_TABLE_SLOTS; i++)
        if (m_apTables[i] != NULL && m_apTables[i] != pSlot && m_apTables[i]->m_hWnd != NULL)
            m_apTables[i]->ShowWindow(SW_HIDE);
    m_pTable = pSlot;
    m_pTable->EnableWindow(TRUE);
    m_pTable->SetOwnerView(this);
    m_pTable->OpenReport(pRecord, 0, 1);
    m_nPageType = pRecord->lValue == 272 ? 2 : 1;
    // The content rectangle leaves the page's bars their room.
    CRect rc;
    GetContentRect(rc);
    m_pTable->MoveWindow(&rc, FALSE);
    m_pTable->ShowWindow(SW_SHOW);
    m_pTable->CWnd::Invalidate(TRUE);
    return m_pTable;
}

CViewCutPage* CViewCutPage::GetTableOwnerView(const StockInfoRecord* pRecord, BOOL* pbDone, int* pnResult)
{
    *pbDone = FALSE;
    *pnResult = 0;
    CKqChildFrame* pFrame = GetChildFrame();
    if (pFrame == NULL || TestOptions(VIEW_OPTION_SPECIAL | VIEW_OPTION_OWN_TABLES) ||
        pFrame->GetPageType() == PAGE_TYPE_SPLIT)
        return this;
    const long nPageType = GetTablePageTypeOfKind(pRecord->lValue);
    // A page type whose view is no page view yet (a placeholder) cannot take
    // the table: the view shows it itself.
    CKqMultiDocTemplate* pTemplate = FindPageTemplate(nPageType);
    if (pTemplate == NULL || pTemplate->m_pViewClass == NULL ||
        !pTemplate->m_pViewClass->IsDerivedFrom(RUNTIME_CLASS(CViewCutPage)))
        return this;
    CKqChildFrame* pTarget = pFrame->GetPageType() == nPageType ? pFrame : NULL;
    if (pTarget == NULL)
        pTarget = CreatePageFrame(nPageType, 1, NULL, NULL, NULL);
    if (pTarget == NULL)
        return NULL;
    CViewCutPage* pView = DYNAMIC_DOWNCAST(CViewCutPage, pTarget->CFrameWnd::GetActiveView());
    if (pView == NULL)
    {
        CWnd* pPane = pTarget->GetDlgItem(AFX_IDW_PANE_FIRST);
        pView = DYNAMIC_DOWNCAST(CViewCutPage, pPane);
    }
    if (pView == NULL)
        return NULL;
    // A view that is the page type's own view shows the table itself: asking
    // it to open the page would come back here.
    if (pView != this && !IsViewClassNamed(pView->GetRuntimeClass(), "CViewReport") &&
        pTarget != GetActiveChildFrame())
    {
        StockInfoRecord record;
        record.CopyFrom(pRecord);
        *pbDone = TRUE;
        *pnResult = pView->OpenPageOfType(&record, nPageType, 1);
        return pView;
    }
    return pView;
}

int CViewCutPage::ShowReportTable(const StockInfoRecord* pRecord)
{
    if (pRecord == NULL || GetTableSlotOfKind(pRecord->lValue) < 0)
        return 0;
    BOOL bDone = FALSE;
    int nResult = 0;
    CViewCutPage* pView = GetTableOwnerView(pRecord, &bDone, &nResult);
    if (pView == NULL)
        return 0;
    if (bDone)
        return nResult;
    if (pView != this)
        pView->m_record.CopyFrom(pRecord);
    return pView->ShowTable(pRecord) != NULL ? 1 : 0;
}

int CViewCutPage::ShowRecord(const StockInfoRecord* pRecord)
{
    if (pRecord == NULL)
        return 0;
    if (pRecord != &m_record)
        m_record.CopyFrom(pRecord);
    // The data window goes with the page.
    HideCursorData();
    // Kind 272 with 'J' in its kind word is the multi-window page's ranking:
    // the page switch hands it to the view, no table shows it.
    const BOOL bMultiWindow = m_record.lValue == 272 && (m_record.lKindWord & 0xFF) == 'J';
    if (GetTableSlotOfKind(m_record.lValue) >= 0 && !bMultiWindow)
        return ShowReportTable(&m_record);
    StockInfoRecord record = m_record;
    SwitchPage(&record, 1, 1, 0, 0);
    // The page switch answers nothing: the record shows when the view now
    // holds a chart page or a table.
    return GetCurrentPage() != NULL || HasReportTable() ? 1 : 0;
}

int CViewCutPage::ShowReportPage(StockEntry*)
{
    return ShowReportTable(&m_record);
}

int CViewCutPage::ShowRecordReportPage(StockEntry*)
{
    return ShowReportTable(&m_record);
}

int CViewCutPage::ShowDetailTablePage(StockEntry*)
{
    return ShowReportTable(&m_record);
}

int CViewCutPage::ShowRankingTablePage(StockEntry*)
{
    return ShowReportTable(&m_record);
}

int CViewCutPage::ShowSecondReportPage(StockEntry*)
{
    return ShowReportTable(&m_record);
}

BOOL CViewCutPage::ChangeRecordKind(StockInfoRecord& record, const StockKey& key, int nHigh)
{
    const long K = record.lValue;
    const bool bIndex = IsExchangeIndex(key.wMarketType);
    const long nIndexKind = GetIndexKindOfStock(&key);
    if (K == 96)
    {
        if (nHigh == 1)
            return bIndex ? FALSE : TRUE;
        if (bIndex)
        {
            record.lValue = nIndexKind;
            record.lKindWord = 48;
        }
        return TRUE;
    }
    if ((K >= 16 && K <= 34) || K == 40)
    {
        if (nHigh == 1 && !bIndex)
            return FALSE;
        record.lValue = bIndex ? nIndexKind : 96;
        record.lKindWord = 48;
        return TRUE;
    }
    if (K == 36 || K == 105 || K == 117)
        return TRUE;
    if ((K >= 160 && K <= 163) || K < 0)
        return nHigh == 0;
    if (K == 0)
    {
        record.lValue = nIndexKind;
        record.lKindWord = 48;
        return TRUE;
    }
    record.lValue = 96;
    record.lKindWord = 48;
    return TRUE;
}

int CViewCutPage::ChangeStock(StockEntry* pEntry, int nFlags, int, CPtrArray* pBlockList)
{
    if (pEntry == NULL || GetTableBaseWnd() != NULL)
        return 0;
    if (ChangeRecordKind(m_record, pEntry->m_key, (nFlags >> 16) & 0xFFFF))
        m_record.key = pEntry->m_key;
    StockInfoRecord record = m_record;
    SwitchPage(&record, 1, 1, 0, 0);
    LayoutPage(CRect(0, 0, 0, 0), -1);
    if (nFlags != 0)
        ReloadData();
    if (pBlockList != NULL)
        SetStockList(&m_record, pBlockList, 0);
    return 1;
}

int CViewCutPage::IsChartPageKind()
{
    const int n = m_nPageType;
    return (n >= 3 && n <= 7) || n == 9 || n == 15 || n == 17;
}

namespace {
// The parts a page view hands on together that its table's grid gets
// together once the view has handed them all: one for each call under
// way, the innermost first. Only parts of the call's own array are held
// (they live to the end of the call); the table is remembered with its
// window, whose address alone is compared once it may be gone.
struct TablePartsHold
{
    const CViewCutPage* pView;
    const CommEventRecord* pBegin;
    const CommEventRecord* pEnd;
    CTableBaseWnd* pTable;
    HWND hTable;
    WPARAM wParam;
    std::vector<CommEventRecord> parts;
    TablePartsHold* pOuter;
    // The page's pane views as OnCommData collected them for a part of the
    // call, each with whether it was a window, while no window came or
    // went (AfxGetWindowChanges() then: nPanesAt).
    std::vector<std::pair<CViewCutPage*, bool>> panes;
    LONG nPanesAt;
    bool bPanes;
};
TablePartsHold* g_pTableHolds = NULL;

// The room of the parts last held, kept for the next packet's: a large
// composite's parts fill it anew each time, and fresh room of that size
// comes from the system and is touched page by page.
std::vector<CommEventRecord>& SpareHoldRoom()
{
    static std::vector<CommEventRecord>* s_pRoom = new std::vector<CommEventRecord>;
    return *s_pRoom;
}

void HandHeldParts(TablePartsHold& hold)
{
    if (hold.parts.empty())
        return;
    std::vector<CommEventRecord> parts;
    parts.swap(hold.parts);
    if (hold.pTable != NULL && CWnd::FromHandlePermanent(hold.hTable) == hold.pTable && ::IsWindow(hold.hTable))
        HandTableAnswerParts(hold.pTable, hold.wParam, parts.data(), (int)parts.size());
    parts.clear();
    // The larger room is kept (a call inside may have kept its own).
    if (parts.capacity() > SpareHoldRoom().capacity())
        SpareHoldRoom().swap(parts);
}

// The parts that calls of the view under way hold go to their tables.
void HandHeldPartsOf(const CViewCutPage* pView)
{
    for (TablePartsHold* pHold = g_pTableHolds; pHold != NULL; pHold = pHold->pOuter)
        if (pHold->pView == pView)
            HandHeldParts(*pHold);
}

// Whether the answer, one of the parts that a call of OnViewCommDataParts
// under way hands the view, is held for the view's table (the parts held
// for another table or with another wParam go to theirs first). An answer
// of another source is not held: the parts held go to their table before.
bool HoldForTable(const CViewCutPage* pView, CTableBaseWnd* pTable, WPARAM wParam, const CommEventRecord* pEvent)
{
    TablePartsHold* pHold = g_pTableHolds;
    while (pHold != NULL && pHold->pView != pView)
        pHold = pHold->pOuter;
    if (pHold == NULL || pEvent < pHold->pBegin || pEvent >= pHold->pEnd || pTable->m_hWnd == NULL)
    {
        // An answer of its own: those held go first.
        if (pHold != NULL)
            HandHeldPartsOf(pView);
        return false;
    }
    if (pHold->pTable != pTable || pHold->hTable != pTable->m_hWnd || pHold->wParam != wParam)
    {
        HandHeldParts(*pHold);
        pHold->pTable = pTable;
        pHold->hTable = pTable->m_hWnd;
        pHold->wParam = wParam;
    }
    if (pHold->parts.empty())
    {
        if (pHold->parts.capacity() == 0)
            pHold->parts.swap(SpareHoldRoom());
        pHold->parts.reserve((size_t)(pHold->pEnd - pEvent));
    }
    pHold->parts.push_back(*pEvent);
    return true;
}
} // namespace

int CViewCutPage::DispatchData(WPARAM wParam, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    if (pEvent != NULL && pEvent->lLinkId == 3)
    {
        if (pEvent->lValue != COMM_DATA_COMPLETE)
            return 0;
        DispatchQuoteData((CommEventRecord*)pEvent);
        return 0;
    }
    CTableBaseWnd* pTable = GetTableBaseWnd();
    if (pTable != NULL)
    {
        if (HoldForTable(this, pTable, wParam, pEvent))
            return -2;
        return pTable->OnCommData(wParam, lParam);
    }
    if (m_pCurrentPage == NULL)
        return -2;
    DispatchQuoteData((CommEventRecord*)pEvent);
    return -2;
}

namespace {
// The call of OnViewCommDataParts under way for the view that hands it the
// answer, one of the call's parts; else NULL.
TablePartsHold* HoldOfPart(const CViewCutPage* pView, const CommEventRecord* pEvent)
{
    TablePartsHold* pHold = g_pTableHolds;
    while (pHold != NULL && pHold->pView != pView)
        pHold = pHold->pOuter;
    return pHold != NULL && pEvent >= pHold->pBegin && pEvent < pHold->pEnd ? pHold : NULL;
}
} // namespace

LRESULT CViewCutPage::OnCommData(WPARAM wParam, LPARAM lParam)
{
    try
    {
        DispatchData(wParam, lParam);
        // The page's other panes take it too. The parts of one packet take
        // the panes the first of them found while no window comes or goes:
        // until then each is still there, and still a window or not.
        TablePartsHold* pHold = HoldOfPart(this, (const CommEventRecord*)lParam);
        std::vector<std::pair<CViewCutPage*, bool>> panes;
        LONG nPanesAt = AfxGetWindowChanges();
        if (pHold != NULL && pHold->bPanes && pHold->nPanesAt == nPanesAt)
        {
            // A copy: a pane may take answers of its own meanwhile (none to
            // copy for a page of one pane).
            if (!pHold->panes.empty())
                panes = pHold->panes;
        }
        else
        {
            CPtrArray views;
            CollectPaneViews(GetTopPageView(), views);
            for (int i = 0; i < views.GetSize(); i++)
            {
                CViewCutPage* pView = (CViewCutPage*)views[i];
                if (pView != this)
                    panes.push_back(std::make_pair(pView, ::IsWindow(pView->m_hWnd) != FALSE));
            }
            if (pHold != NULL)
            {
                pHold->panes = panes;
                pHold->nPanesAt = nPanesAt;
                pHold->bPanes = true;
            }
        }
        for (const auto& pane : panes)
        {
            // Once a window came or went, each is asked as its turn comes.
            const bool bWindow =
                AfxGetWindowChanges() == nPanesAt ? pane.second : ::IsWindow(pane.first->m_hWnd) != FALSE;
            if (bWindow)
                pane.first->DispatchData(wParam, lParam);
        }
        if (m_pLinkedView != NULL && m_pLinkedView != this)
            m_pLinkedView->DispatchData(wParam, lParam);
    }
    catch (CException* pEx)
    {
        pEx->Delete();
    }
    return -2;
}

bool CViewCutPage::HoldsEveryPartForTable(const CommEventRecord* pParts, int nParts) const
{
    CTableBaseWnd* pTable = GetTableBaseWnd();
    if (pTable == NULL || pTable->m_hWnd == NULL)
        return false;
    for (int i = 0; i < nParts; i++)
        if (pParts[i].lLinkId == 3)
            return false;
    return true;
}

bool CViewCutPage::OnlyHoldsPartsForTable(const CommEventRecord* pParts, int nParts)
{
    return typeid(*this) == typeid(CViewCutPage) && HoldsEveryPartForTable(pParts, nParts);
}

namespace {
// Whether the view, whose message map gives the handler of this class,
// would only hold the parts for its table: it is the page's only pane,
// linked to no other view, and its class says so of the parts.
bool PartsGoWholeToTable(CViewCutPage* pView, const CommEventRecord* pParts, int nParts)
{
    if (pView->GetLinkedView() != NULL && pView->GetLinkedView() != pView)
        return false;
    CPtrArray views;
    CViewCutPage::CollectPaneViews(pView->GetTopPageView(), views);
    for (int i = 0; i < views.GetSize(); i++)
        if (views[i] != pView)
            return false;
    CTableBaseWnd* pTable = pView->GetTableBaseWnd();
    return pTable != NULL && CWnd::FromHandlePermanent(pTable->m_hWnd) == pTable && ::IsWindow(pTable->m_hWnd) &&
           pView->OnlyHoldsPartsForTable(pParts, nParts);
}
} // namespace

void CViewCutPage::OnViewCommDataParts(WPARAM wParam, const CommEventRecord* pParts, int nParts)
{
    // Only the address is compared once the view may be gone.
    const HWND hWnd = m_hWnd;
    if (hWnd == NULL || nParts <= 0)
        return;
    // Parts that an outer call holds came first.
    HandHeldPartsOf(this);
    const AFX_MSGMAP_ENTRY* pEntry = AfxGetMessageMapCache().Find(GetMessageMap(), g_nMsgCommData);
    if (pEntry != NULL && pEntry == AfxGetMessageMapCache().Find(GetThisMessageMap(), g_nMsgCommData) &&
        PartsGoWholeToTable(this, pParts, nParts))
    {
        // As they would be held and handed on below, in one call.
        HandTableAnswerParts(GetTableBaseWnd(), wParam, pParts, nParts);
        return;
    }
    // The parts that the view's table takes are held for its grid, which
    // gets them together when the view has handed them all.
    struct Scope
    {
        TablePartsHold hold;
        Scope(const CViewCutPage* pView, const CommEventRecord* pParts, int nParts)
            : hold{ pView, pParts, pParts + nParts, NULL, NULL, 0, {}, g_pTableHolds, {}, 0, false }
        {
            g_pTableHolds = &hold;
        }
        ~Scope()
        {
            // Calls end in the reverse order of their start.
            g_pTableHolds = hold.pOuter;
        }
    } scope(this, pParts, nParts);
    CWndWatch self(this);
    // As the message would reach the view, until it goes: a view that goes
    // takes its table with it, and nothing more is handed.
    TakeCommDataPartsByEntry(this, pEntry, wParam, pParts, nParts);
    if (!self.IsSame())
        return;
    // Answers that reach the view while its grid takes them are not held.
    g_pTableHolds = scope.hold.pOuter;
    HandHeldParts(scope.hold);
}

void CViewCutPage::OnCommDataParts(const CommEventRecord* pParts, int nParts)
{
    OnViewCommDataParts(0, pParts, nParts);
}

int CViewCutPage::SetRefreshTimer(int bOn)
{
    if (m_pCurrentPage == NULL || m_hWnd == NULL)
        return 0;
    m_cAutoTurn = (BYTE)(bOn ? 1 : 0);
    if (!bOn)
    {
        KillTimer(PAGE_TURN_TIMER);
        return 1;
    }
    double dSeconds = 0;
    SysOptionItem* pOption = GetDisplaySettings() != NULL ? GetDisplaySettings()->GetSysOption(OPTION_AUTO_PAGE_TURN) : NULL;
    if (pOption != NULL)
        dSeconds = atof(pOption->m_strText);
    UINT nMs = (UINT)(dSeconds * 1000);
    if (nMs == 0)
    {
        nMs = 1000;
        if (pOption != NULL)
            pOption->m_strText = "1";
    }
    m_nTimerInterval = nMs;
    SetTimer(PAGE_TURN_TIMER, nMs, NULL);
    return 1;
}

void CViewCutPage::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != PAGE_TURN_TIMER)
    {
        CKqBaseView::OnTimer(nIDEvent);
        return;
    }
    m_cAutoTurn = 0;
    KillTimer(PAGE_TURN_TIMER);
    m_nTicks++;
    OnKey(VK_NEXT, 1, 0, 0);
    m_cAutoTurn = 1;
    SetTimer(PAGE_TURN_TIMER, m_nTimerInterval != 0 ? m_nTimerInterval : 1000, NULL);
}

// --- window ---------------------------------------------------------------------

int CViewCutPage::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CKqBaseView::OnCreate(lpcs) == -1)
        return -1;
    // The chart host switches pages only with its frame's main data object;
    // a view outside a page frame keeps the one it was given.
    if (CKqChildFrame* pFrame = GetChildFrame())
        SetStockNavigator(static_cast<CPimMain*>(pFrame));
    OnHostCreate();
    return 0;
}

int CViewCutPage::CanShowPageCode(const StockInfoRecord*)
{
    return 1;
}

void CViewCutPage::OnInitialUpdate()
{
    CKqBaseView::OnInitialUpdate();
}

CString CViewCutPage::GetEmptyText()
{
    if (m_pCurrentPage == NULL && GetTableBaseWnd() == NULL && m_record.lValue != 0)
    {
        CString str;
        str.Format("图表 (%ld) — 尚未实现", (long)m_record.lValue);
        return str;
    }
    return CString();
}

void CViewCutPage::OnSize(UINT nType, int cx, int cy)
{
    CKqBaseView::OnSize(nType, cx, cy);
    if (cx <= 0 || cy <= 0)
        return;
    if (HasSplitPanes())
        m_pSplitter->MoveWindow(0, 0, cx, cy);
    LayoutPage(CRect(0, 0, 0, 0), -1);
}

void CViewCutPage::ReleasePages()
{
    for (int i = 0; i < PAGE_TABLE_SLOTS; i++)
    {
        if (m_apTables[i] != NULL && m_apTables[i]->m_hWnd != NULL)
            m_apTables[i]->DestroyWindow();
        delete m_apTables[i];
        m_apTables[i] = NULL;
    }
    m_pTable = NULL;
    CKqView::ReleasePages();
}

void CViewCutPage::OnDestroy()
{
    KillTimer(PAGE_TURN_TIMER);
    if (m_pCursorBox != NULL && m_pCursorBox->m_hWnd != NULL)
        m_pCursorBox->DestroyWindow();
    // The frame's box outlives the view: it forgets the view it showed.
    CKqChildFrame* pFrame = GetChildFrame();
    if (CCutPageBox* pShared = pFrame != NULL ? DYNAMIC_DOWNCAST(CCutPageBox, pFrame->m_pDataWindow) : NULL)
        if (pShared->GetOwnerWindow() == this)
        {
            if (pShared->m_hWnd != NULL)
                pShared->Show(FALSE);
            pShared->SetLayout(0, NULL);
        }
    if (m_pLinkedView != NULL && m_pLinkedView->m_pLinkedView == this)
        m_pLinkedView->m_pLinkedView = NULL;
    m_pLinkedView = NULL;
    CKqBaseView::OnDestroy();
}
