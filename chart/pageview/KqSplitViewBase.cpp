// The analysis unit.
#include "chart/pageview/KqSplitViewBase.h"
#include "chart/pageview/InsertContentItems.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "chart/pageview/UnitLinks.h"
#include "grid/DlgDisplayField.h"
#include "grid/GridDialogsRes.h"
#include "chart/views/TabRight.h"
#include "base/StockEntry.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include "market/MarketTable.h"
#include "pages/KqChildFrame.h"
#include "pages/KqDoc.h"
#include "pages/PageFrames.h"

IMPLEMENT_DYNCREATE(CKqSplitViewBase, CKqTabManagerView)

BEGIN_MESSAGE_MAP(CKqSplitViewBase, CKqTabManagerView)
    ON_WM_CREATE()
    ON_COMMAND_RANGE(INSERT_CONTENT_FIRST, INSERT_CONTENT_LAST, OnInsertContent)
    ON_COMMAND_RANGE(UNIT_COMMAND_FIRST, UNIT_COMMAND_LAST, OnUnitCommandId)
END_MESSAGE_MAP()

namespace {

const DWORD UNIT_OPTION_LOCKED = 0x800;        // 锁定单元
const DWORD UNIT_OPTION_FIXED_WIDTH = 0x2000;   // 锁定宽度
const DWORD UNIT_OPTION_FIXED_HEIGHT = 0x4000;  // 锁定高度
const DWORD UNIT_OPTION_LINK_CODE = 0x8000;     // 代码联动
const DWORD UNIT_OPTION_CAPTION = 256;          // the caption bar shown
const DWORD UNIT_OPTION_CAPTION_HIGHLIGHT = 512;
const DWORD UNIT_OPTION_LINK_DIALOG = 1024;     // while the links are set
const int UNIT_CAPTION_HEIGHT = 21;
const UINT FIXED_WIDTH_REQUEST = 0x2000;
const UINT FIXED_HEIGHT_REQUEST = 0x4000;
const int LOCK_KIND_HEIGHT = 0;
const int LOCK_KIND_WIDTH = 1;

WORD s_wUnitCounter = 1;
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

CKqSplitViewBase::CKqSplitViewBase() : m_wUnitNumber(s_wUnitCounter++), m_bTabContentFollows(false)
{
    if (s_wUnitCounter == UNIT_NUMBER_NONE)
        s_wUnitCounter = 1;
}

WORD CKqSplitViewBase::GetNextUnitNumber()
{
    return s_wUnitCounter;
}

int CKqSplitViewBase::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CKqTabManagerView::OnCreate(lpcs) == -1)
        return -1;
    // Larger than the number of every other unit of the page frame.
    WORD wNumber = m_wUnitNumber;
    CPtrArray views;
    CollectPaneViews(GetTopPageView(), views);
    for (INT_PTR i = 0; i < views.GetSize(); i++)
    {
        CViewCutPage* pView = (CViewCutPage*)views[i];
        if (pView == this || pView->m_hWnd == NULL || !::IsWindow(pView->m_hWnd))
            continue;
        const WORD wOther = pView->GetUnitNumber();
        if (wOther != UNIT_NUMBER_NONE && wOther >= wNumber)
            wNumber = wOther;
    }
    if (wNumber + 1 < UNIT_NUMBER_NONE)
        m_wUnitNumber = (WORD)(wNumber + 1);
    return 0;
}

CKqSplitViewBase::~CKqSplitViewBase() {}

CViewCutPage* CKqSplitViewBase::GetPaneContentView()
{
    return GetActiveTabView();
}

BOOL CKqSplitViewBase::IsWidthLocked()
{
    return (m_dwOptions & UNIT_OPTION_FIXED_WIDTH) != 0 && !HasSplitPanes();
}

BOOL CKqSplitViewBase::IsHeightLocked()
{
    return (m_dwOptions & UNIT_OPTION_FIXED_HEIGHT) != 0 && !HasSplitPanes();
}

BOOL CKqSplitViewBase::HasSizeLock() const
{
    return (m_dwOptions & (UNIT_OPTION_FIXED_WIDTH | UNIT_OPTION_FIXED_HEIGHT)) != 0;
}

void CKqSplitViewBase::NotifySplitterLock(DWORD dwValue, int nKind)
{
    int nSize = 0;
    if (nKind == LOCK_KIND_WIDTH)
        RequestFixedSize(&nSize, dwValue != 0 ? FIXED_WIDTH_REQUEST : 0, TRUE);
    else
        RequestFixedSize(&nSize, dwValue != 0 ? FIXED_HEIGHT_REQUEST : 0, FALSE);
}

void CKqSplitViewBase::OnUnitCommandId(UINT nID)
{
    OnUnitCommand(nID);
}

int CKqSplitViewBase::OnUnitCommand(UINT nCommand)
{
    if (HasSplitPanes() || GetCurrentPage() != NULL || HasReportTable())
        return 0;
    switch (nCommand)
    {
    case UNIT_COMMAND_CLOSE_TAB:
        // The locks are released in the splitter; the flags stay.
        NotifySplitterLock(0, LOCK_KIND_WIDTH);
        NotifySplitterLock(0, LOCK_KIND_HEIGHT);
        CloseActiveTab();
        if (m_hWnd != NULL)
            CWnd::Invalidate();
        return 1;
    case UNIT_COMMAND_LOCK_UNIT:
        m_dwOptions ^= UNIT_OPTION_LOCKED;
        return 1;
    case UNIT_COMMAND_LOCK_WIDTH:
        m_dwOptions ^= UNIT_OPTION_FIXED_WIDTH;
        NotifySplitterLock(m_dwOptions & UNIT_OPTION_FIXED_WIDTH, LOCK_KIND_WIDTH);
        return 1;
    case UNIT_COMMAND_LOCK_HEIGHT:
        m_dwOptions ^= UNIT_OPTION_FIXED_HEIGHT;
        NotifySplitterLock(m_dwOptions & UNIT_OPTION_FIXED_HEIGHT, LOCK_KIND_HEIGHT);
        return 1;
    case UNIT_COMMAND_LINK_CODE:
        m_dwOptions ^= UNIT_OPTION_LINK_CODE;
        return 1;
    case UNIT_COMMAND_LINKS:
        EditLinks();
        return 1;
    default:
        return 0;
    }
}

void CKqSplitViewBase::EditLinks()
{
    // Every unit of the page shows its caption while the chooser is open,
    // this one highlighted.
    CPtrArray views;
    GetPageViews(views);
    auto mark = [&views](BOOL bOn) {
        for (INT_PTR i = 0; i < views.GetSize(); i++)
        {
            CViewCutPage* pView = (CViewCutPage*)views[i];
            if (pView == NULL || pView->m_hWnd == NULL)
                continue;
            if (bOn)
                pView->m_dwOptions |= UNIT_OPTION_CAPTION | UNIT_OPTION_LINK_DIALOG;
            else
                pView->m_dwOptions &= ~(UNIT_OPTION_CAPTION | UNIT_OPTION_LINK_DIALOG);
            pView->CWnd::Invalidate();
        }
    };
    mark(TRUE);
    m_dwOptions |= UNIT_OPTION_CAPTION_HIGHLIGHT;
    CWnd::Invalidate();
    CUnitLinks links(this);
    CDlgDisplayField dialog(this, IDD_LINKED_PAGES);
    dialog.SetLinkedPagesSource(&links);
    dialog.DoModal();
    m_dwOptions &= ~UNIT_OPTION_CAPTION_HIGHLIGHT;
    mark(FALSE);
    CWnd::Invalidate();
}

CString CKqSplitViewBase::GetPageTitle()
{
    if (m_dwOptions & UNIT_OPTION_CAPTION)
        return CUnitLinks::UnitName(m_wUnitNumber);
    return CKqTabManagerView::GetPageTitle();
}

int CKqSplitViewBase::InsertUnit(int nKind, BOOL bBefore)
{
    if (HasSplitPanes() || !IsEmptyPane())
        return 0;
    const BOOL bContent = GetViewCount() > 0;
    CViewCutPage* pNew = SplitEvenly(nKind, !bBefore);
    if (pNew == NULL)
        return 0;
    CKqSplitViewBase* pKeep =
        DYNAMIC_DOWNCAST(CKqSplitViewBase, pNew == GetFirstPane() ? GetSecondPane() : GetFirstPane());
    if (bContent && pKeep != NULL)
    {
        MoveViewsTo(pKeep);
        pKeep->PlaceChildren();
        pKeep->CWnd::Invalidate();
    }
    CKqChildFrame* pFrame = GetChildFrame();
    if (pFrame != NULL)
        pFrame->ActivatePageView(pNew);
    pNew->CWnd::Invalidate();
    return 1;
}

int CKqSplitViewBase::ToggleZoom()
{
    ST_SplitterWnd* pSplitter = DYNAMIC_DOWNCAST(ST_SplitterWnd, GetParent());
    if (pSplitter == NULL || pSplitter->m_hWnd == NULL)
        return 0;
    const int nWasEnabled = SetRequestSendEnabled(0);
    pSplitter->ToggleMaximize(this);
    SetRequestSendEnabled(nWasEnabled);
    return 1;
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
    if ((m_dwOptions & UNIT_OPTION_CAPTION) == 0 || HasSplitPanes())
        return;
    // The caption bar: the unit's name in the top strip, highlighted for
    // the unit whose links are being set.
    CRect rc;
    GetClientRect(&rc);
    rc.bottom = rc.top + UNIT_CAPTION_HEIGHT;
    const BOOL bHighlight = (m_dwOptions & UNIT_OPTION_CAPTION_HIGHLIGHT) != 0;
    pDC->FillSolidRect(&rc, ::GetSysColor(bHighlight ? COLOR_INFOBK : COLOR_BTNFACE));
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(bHighlight ? COLOR_INFOTEXT : COLOR_BTNTEXT));
    pDC->DrawText(GetPageTitle(), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

CString CKqSplitViewBase::GetEmptyText()
{
    if (GetActiveTabView() == NULL && GetCurrentPage() == NULL && !HasReportTable() && !HasSplitPanes())
        return CString("请用鼠标右键选择分析单元！");
    return CViewCutPage::GetEmptyText();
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
    else
    {
        // The item's own code ("大盘分析": 1A0001) with the market type the
        // stock tables give it.
        char szCode[7];
        StockCodeText(record.key, szCode);
        StockEntry* pOwn = szCode[0] != '\0' ? FindStock(szCode, 0, TEXT_SEARCH_CODE, FALSE) : NULL;
        if (pOwn != NULL)
            record.key = pOwn->m_key;
    }
    pView->CKqView::SetStockInfo(&record);
    // The view makes its page (the right-hand panel its panel page) as a
    // view of a frame does.
    pView->SendMessage(WM_INITIALUPDATE);
    pView->SwitchPage(&record, 1, 1, 0, 0);
    LayoutTabBar(TABVIEW_BAR_SHOWN);
    // The page lays itself out in the place the strip gave the view.
    CRect rcView;
    pView->GetClientRect(&rcView);
    pView->LayoutPage(rcView, 0);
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
