// The analysis unit.
#include "chart/pageview/KqSplitViewBase.h"
#include "chart/pageview/InsertContentItems.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "chart/views/TabRight.h"
#include "base/StockEntry.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include "pages/KqChildFrame.h"
#include "pages/KqDoc.h"
#include "pages/PageFrames.h"

IMPLEMENT_DYNCREATE(CKqSplitViewBase, CKqTabManagerView)

BEGIN_MESSAGE_MAP(CKqSplitViewBase, CKqTabManagerView)
    ON_COMMAND_RANGE(INSERT_CONTENT_FIRST, INSERT_CONTENT_LAST, OnInsertContent)
END_MESSAGE_MAP()

namespace {

const LONG MAX_STORED_TABS = 256;
const DWORD UNIT_OPTION_FIXED_WIDTH = 0x2000;
const DWORD UNIT_OPTION_FIXED_HEIGHT = 0x4000;
const DWORD VIEW_LAYOUT_INSERTED = 2;   // a view the insert-content menu made
const long PAGE_KIND_KEEPS_CODE_A = 130;
const long PAGE_KIND_KEEPS_CODE_B = 17;

// A stored tab-view record, read and passed over: security record, class
// name, content record, view number.
void SkipTabView(CArchive& ar)
{
    StockInfoRecord record;
    record.Serialize(ar, PageFileVersion);
    CString strClass;
    ar >> strClass;
    CViewCutPage discard;
    discard.CViewCutPage::SerializeContent(ar);
    WORD wNumber = 0;
    ar >> wNumber;
}

} // namespace

CKqSplitViewBase::CKqSplitViewBase() : m_wUnitNumber(UNIT_NUMBER_NONE) {}

CKqSplitViewBase::~CKqSplitViewBase() {}

CViewCutPage* CKqSplitViewBase::GetPaneContentView()
{
    return NULL;
}

BOOL CKqSplitViewBase::CanSplit()
{
    return (m_dwOptions & UNIT_OPTION_FIXED_WIDTH) != 0;
}

BOOL CKqSplitViewBase::CanInsertContent()
{
    return (m_dwOptions & UNIT_OPTION_FIXED_HEIGHT) != 0;
}

void CKqSplitViewBase::RequestFixedSize(int* pSize, UINT nFlags, BOOL bWidth)
{
    ST_SplitterWnd* pSplitter = DYNAMIC_DOWNCAST(ST_SplitterWnd, GetParent());
    if (pSplitter != NULL)
        pSplitter->SetPaneFixedSize(this, pSize, nFlags, bWidth);
}

void CKqSplitViewBase::ResetFixedSizes()
{
    if (m_pSplitter != NULL && m_pSplitter->m_hWnd != NULL)
        m_pSplitter->ResetFixedSizes();
}

void CKqSplitViewBase::OnDraw(CDC* pDC)
{
    if (GetActiveTabView() == NULL)
        CViewCutPage::OnDraw(pDC);
}

int CKqSplitViewBase::ProcessKey(UINT nKey, UINT nRepeat, UINT nFlags)
{
    if (GetActiveTabView() == NULL)
        return CViewCutPage::ProcessKey(nKey, nRepeat, nFlags);
    return CKqTabManagerView::ProcessKey(nKey, nRepeat, nFlags);
}

int CKqSplitViewBase::ChangeStock(StockEntry* pEntry, int nFlags, int nUnused, CPtrArray* pBlockList)
{
    if (GetActiveTabView() == NULL)
        return CViewCutPage::ChangeStock(pEntry, nFlags, nUnused, pBlockList);
    return CKqTabManagerView::ChangeStock(pEntry, nFlags, nUnused, pBlockList);
}

// ---- the unit menu and its content ----

void CKqSplitViewBase::BuildContextMenu(UINT, int x, int y)
{
    CMenu* pMenu = GetUnitMenu();
    CMenu* pPopup = pMenu != NULL ? pMenu->GetSubMenu(0) : NULL;
    if (pPopup != NULL)
        TrackPageMenu(pPopup, x, y);
}

void CKqSplitViewBase::BuildStockMenu(DWORD dwFlags, int x, int y, void* pAnswer)
{
    // A unit that shows a chart or table of its own keeps the page's menus.
    if (GetCurrentPage() != NULL || HasReportTable() || HasSplitPanes())
    {
        CViewCutPage::BuildStockMenu(dwFlags, x, y, pAnswer);
        return;
    }
    BuildContextMenu(0, x, y);
}

void CKqSplitViewBase::OnInsertContent(UINT nID)
{
    InsertContent(nID, (::GetKeyState(VK_CONTROL) & 0x8000) != 0);
}

int CKqSplitViewBase::InsertContent(UINT nCommand, BOOL bAddTab)
{
    // A split unit or one that shows a table or chart page of its own
    // takes no content.
    if (HasSplitPanes() || GetCurrentPage() != NULL || HasReportTable())
        return 0;
    if (!bAddTab && GetViewCount() > 0)
        CloseActiveTab();
    InsertContentItem* pItem = FindInsertContentItem(nCommand);
    // Only page views open here (a class nobody registered has none).
    if (pItem == NULL || pItem->pViewClass == NULL || !pItem->pViewClass->IsDerivedFrom(RUNTIME_CLASS(CViewCutPage)))
        return 0;
    CString strCaption;
    GetRightTabLabel(&strCaption, (UINT)pItem->record.lKindWord, TRUE);
    if (strCaption.IsEmpty())
        strCaption = pItem->strText;
    CViewCutPage* pView = CreateTabView(pItem->pViewClass, strCaption, TRUE, -1);
    if (pView == NULL)
        return 0;
    pView->m_dwOptions |= VIEW_LAYOUT_INSERTED;
    StockInfoRecord record;
    record.CopyFrom(&pItem->record);
    if (record.lValue != PAGE_KIND_KEEPS_CODE_A && record.lValue != PAGE_KIND_KEEPS_CODE_B)
    {
        StockEntry* pCurrent = FindStockByKey(GetCurrentStockKey(), TRUE);
        if (pCurrent != NULL)
            record.key = pCurrent->m_key;
    }
    pView->CKqView::SetStockInfo(&record);
    // The view makes its page (the right-hand panel its panel page) as a
    // view of a frame does.
    pView->SendMessage(WM_INITIALUPDATE);
    pView->SwitchPage(&record, 1, 1, 0, 0);
    LayoutTabBar(TABVIEW_BAR_SHOWN);
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (pFrame != NULL)
        pFrame->ReloadPageData();
    return 1;
}

// ---- page file ----

void CKqSplitViewBase::SerializeContent(CArchive& ar)
{
    CViewCutPage::SerializeContent(ar);
    if (ar.IsStoring())
    {
        ar << (LONG)m_dwOptions;
        ar << (BYTE)0;   // no tab bar
        return;
    }
    LONG lOptions = 0;
    BYTE cTabBar = 0;
    ar >> lOptions >> cTabBar;
    m_dwOptions = (DWORD)lOptions;
    if (cTabBar != 1)
        return;
    BYTE cTabs = 0;
    ar >> cTabs;
    if (cTabs != 1)
        return;
    LONG lCount = 0;
    ar >> lCount;
    if (lCount < 0 || lCount > MAX_STORED_TABS)
        AfxThrowArchiveException(CArchiveException::badIndex);
    for (LONG i = 0; i < lCount; i++)
    {
        CString strCaption;
        BYTE cView = 0;
        ar >> strCaption >> cView;
        if (cView == 1)
            SkipTabView(ar);
    }
}
