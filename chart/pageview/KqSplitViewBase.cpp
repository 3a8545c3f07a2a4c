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

const DWORD UNIT_OPTION_FIXED_WIDTH = 0x2000;
const DWORD UNIT_OPTION_FIXED_HEIGHT = 0x4000;
const DWORD VIEW_LAYOUT_INSERTED = 2;   // a view the insert-content menu made
const long PAGE_KIND_KEEPS_CODE_A = 130;
const long PAGE_KIND_KEEPS_CODE_B = 17;

// The caption of an item's tab: the right-hand panel's long label of the
// item, else the item's text.
CString ItemCaption(const InsertContentItem* pItem)
{
    CString strCaption;
    GetRightTabLabel(&strCaption, (UINT)pItem->record.lKindWord, TRUE);
    if (strCaption.IsEmpty())
        strCaption = pItem->strText;
    return strCaption;
}

} // namespace

CKqSplitViewBase::CKqSplitViewBase() : m_wUnitNumber(UNIT_NUMBER_NONE), m_bTabContentFollows(false) {}

CKqSplitViewBase::~CKqSplitViewBase() {}

CViewCutPage* CKqSplitViewBase::GetPaneContentView()
{
    return GetActiveTabView();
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

int CKqSplitViewBase::DispatchData(WPARAM wParam, LPARAM lParam)
{
    if (CViewCutPage* pTab = GetActiveTabView())
        return pTab->DispatchData(wParam, lParam);
    return CViewCutPage::DispatchData(wParam, lParam);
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
    CViewCutPage* pView = CreateTabView(pItem->pViewClass, ItemCaption(pItem), TRUE, -1);
    if (pView == NULL)
        return 0;
    pView->m_dwOptions |= VIEW_LAYOUT_INSERTED;
    // The view knows its item: the page file names it, and loading gives
    // the tab its caption again.
    pView->m_nBoxId = (long)nCommand;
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
    if (ar.IsStoring())
    {
        // The current tab's view first (the node named its class), then the
        // unit as a tabbed container with the other tabs in its strip.
        if (CViewCutPage* pTab = GetActiveTabView())
            pTab->SerializeContent(ar);
        CViewCutPage::SerializeContent(ar);
        ar << (LONG)m_dwOptions;
        // The strip's record holds the tabs besides the current one: with
        // one tab or none there is nothing to keep, and no record follows.
        const BOOL bStrip = m_pTabBar != NULL && m_pTabBar->GetItemCount() > 1;
        ar << (BYTE)(bStrip ? 1 : 0);
        if (bStrip)
            m_pTabBar->Serialize(ar);
        return;
    }
    if (m_bTabContentFollows)
    {
        m_bTabContentFollows = false;
        CViewCutPage* pTab = GetActiveTabView();
        if (pTab != NULL)
        {
            pTab->SerializeContent(ar);
            CaptionFromItem(pTab);
        }
        else
        {
            // A class the program cannot make: its record is read as a
            // plain page view's and dropped.
            CViewCutPage discard;
            discard.CViewCutPage::SerializeContent(ar);
        }
    }
    CKqTabManagerView::SerializeContent(ar);
    LayoutTabBar(TABVIEW_BAR_SHOWN);
}

CViewCutPage* CKqSplitViewBase::CreateViewFromArchive(CArchive& ar, int bNoSwitch)
{
    CString strClass;
    ar >> strClass;
    m_bTabContentFollows = !strClass.IsEmpty();
    return CreateViewOfClass(strClass, bNoSwitch);
}

CViewCutPage* CKqSplitViewBase::CreateTabView(CRuntimeClass* pClass, LPCSTR lpszCaption)
{
    CViewCutPage* pView = CKqTabManagerView::CreateTabView(pClass, lpszCaption, TRUE, -1);
    if (pView != NULL)
    {
        pView->m_dwOptions |= VIEW_LAYOUT_INSERTED;
        pView->SendMessage(WM_INITIALUPDATE);
    }
    return pView;
}

void CKqSplitViewBase::PrepareArchivedView(CViewCutPage* pPage, const StockInfoRecord& record)
{
    pPage->m_dwOptions |= VIEW_LAYOUT_INSERTED;
    pPage->SendMessage(WM_INITIALUPDATE);
    pPage->ShowRecord(&record);
}

void CKqSplitViewBase::SerializeTabView(CArchive& ar, void* pData)
{
    CView* pBefore = m_pNewView;
    CKqTabManagerView::SerializeTabView(ar, pData);
    if (!ar.IsStoring() && m_pNewView != pBefore)
        CaptionFromItem(DYNAMIC_DOWNCAST(CViewCutPage, m_pNewView));
}

void CKqSplitViewBase::CaptionFromItem(CViewCutPage* pView)
{
    if (pView == NULL || pView->m_nBoxId < INSERT_CONTENT_FIRST || pView->m_nBoxId > INSERT_CONTENT_LAST)
        return;
    if (InsertContentItem* pItem = FindInsertContentItem((UINT)pView->m_nBoxId))
        SetViewTabText(ItemCaption(pItem), pView);
}
