// The view host's state, figure list, options, archives and window-service
// defaults. Page switching and the page creators are in KqViewPages.cpp,
// the stock list and periods in KqViewStocks.cpp.
#include "chart/viewhost/KqView.h"
#include "chart/viewhost/HotKeyMap.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/StockEntry.h"
#include "chart/objects/CutBase.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/requests/RequestSubmitter.h"
#include "grid/KqGridTable.h"
#include "fw/afxwin.h"
#include "market/InfoRequests.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"

namespace {

// Holds the state of one view host: its pages, figure list, options and stock record, with plain
// defaults for many window services. A key press enters at OnKey, is looked up in the hot-key map
// and comes back as a hot-key operation on the same view. Quotes, stock updates and styles go out
// over the figure list, while page requests and line commands go to the current page only.
// ReleasePages frees what the view owns and then resets its state; pages borrowed through
// SharePagesFrom are merely forgotten. Hook functions let lower layers reach the view's main
// object and stock.
CPimMain* HostMain(CKqView* pHost)
{
    return pHost != NULL ? pHost->GetStockNavigator() : NULL;
}

StockEntry* HostStock(CKqView* pHost)
{
    return pHost != NULL ? pHost->GetCurrentStock() : NULL;
}

} // namespace

// Overwrites the hooks whatever they held before; InstallMissingChartHooks fills only the empty
// ones.
void InstallChartHooks()
{
    InstallRequestSubmitter();
    g_pfnGetViewHostMain = &HostMain;
    g_pfnGetViewHostStock = &HostStock;
    // Report grids sit below the request road and take its answer filter.
    g_pfnGridAnswerFilter = &IsAnswerOfLastRequest;
}

// Each hook is tested on its own, so one installed earlier survives. That lets every view
// constructor call this again without undoing an earlier choice.
void InstallMissingChartHooks()
{
    if (g_pfnSubmitRequests == NULL)
        InstallRequestSubmitter();
    if (g_pfnGetViewHostMain == NULL)
        g_pfnGetViewHostMain = &HostMain;
    if (g_pfnGetViewHostStock == NULL)
        g_pfnGetViewHostStock = &HostStock;
    if (g_pfnGridAnswerFilter == NULL)
        g_pfnGridAnswerFilter = &IsAnswerOfLastRequest;
}

CKqView::CKqView() : m_figures(10), m_figures2(10)
{
    InstallMissingChartHooks();
    m_dwToolState = 0;
    m_nStockPosition = -1;
    m_nMouseMessage = 0;
    m_pSelf = this;
    m_lReserved = 0;
    m_bGoingBack = FALSE;
    m_pStockList = NULL;
    // ResetState does not touch the stock position, tool state or mouse message, so those are set
    // separately above.
    ResetState();
}

CKqView::~CKqView()
{
    // The qualified name binds the call to this class's version; the derived parts of the object
    // are already gone here.
    CKqView::ReleasePages();
    m_pageList.RemoveAll();
    m_figures.RemoveAll();
    m_figures2.RemoveAll();
    // Counterpart of AddressToField32(this) in AddInfoMineRequest, whose value stands for this
    // view in request packets.
    ReleaseAddressField32(this);
}

int CKqView::OnKey(int nKey, int nRepeat, int nFlags, int nExtra)
{
    int nModifiers = 0;
    // A negative result means the key is down, as of the message being handled rather than at this
    // very instant.
    if (::GetKeyState(VK_SHIFT) < 0)
        nModifiers |= HOTKEY_SHIFT;
    if (::GetKeyState(VK_MENU) < 0)
        nModifiers |= HOTKEY_ALT;
    if (::GetKeyState(VK_CONTROL) < 0)
        nModifiers |= HOTKEY_CTRL;
    // Must have the same layout as HotKeyCombo::MapKey, or no binding is found. Shift+F1 is key
    // 0x70 with modifier 4, which gives 0x00700004.
    const DWORD dwCombination = ((DWORD)(WORD)nKey << 16) | (DWORD)nModifiers;
    const HotKeyCommand* pCommand = CHotKeyMap::Get().FindKey(dwCombination);
    if (pCommand == NULL)
        return KEY_NOT_HANDLED;
    return RunHotKeyCommand(pCommand, this, dwCombination, nRepeat, nFlags, nExtra);
}

// Only overwrites pointers and frees nothing, so owned pages, the own block and the stock list
// must be released first, as ReleasePages does. The constructor can call it because nothing is
// owned yet.
void CKqView::ResetState()
{
    m_dwOptions = VIEW_OPTIONS_AFTER_RESET;
    m_nViewMode = 0;
    m_nPageType = 0;
    m_nPageKind = 1;
    m_pKLinePage = m_pKLinePageShared = NULL;
    m_pTrendPage = m_pTrendPageShared = NULL;
    m_pIndexTrendPage = m_pIndexTrendPageShared = NULL;
    m_pADLBBIPage = m_pADLBBIPageShared = NULL;
    m_pMultiIndexPage1 = m_pMultiIndexPage1Shared = NULL;
    m_pMultiIndexPage2 = m_pMultiIndexPage2Shared = NULL;
    m_pSHSZIndexPage = m_pSHSZIndexPageShared = NULL;
    m_pRightPanelPage = m_pBasicInfoPage = m_pStarFieldPage = m_pGannPage = NULL;
    m_pOwnBlock = m_pSharedBlock = NULL;
    m_pSharedPageList = NULL;
    m_pStockList = NULL;
    m_pCurrentPage = NULL;
    SetRectEmpty(&m_rectView);
    m_pMain = NULL;
    m_cActive = 1;
}

// Takes the pointer by reference so that the member or record field itself becomes null and no
// longer holds the destroyed page.
void CKqView::FreePage(CCutBase*& pPage)
{
    CKqBase::Destroy(pPage);
    pPage = NULL;
}

void CKqView::FreeRecord(PageRecord* pRecord)
{
    if (pRecord == NULL)
        return;
    // A record with lOwns 0 merely refers to its page; then only the record is deleted.
    if (pRecord->lOwns && pRecord->pPage != NULL)
        FreePage(pRecord->pPage);
    delete pRecord;
}

void CKqView::ReleasePages()
{
    // The lists only drop their pointers. Doing this before pages are destroyed keeps dead pages
    // out of the figure list.
    m_figures.RemoveAll();
    m_figures2.RemoveAll();
    for (INT_PTR i = 0; i < m_pageList.GetSize(); i++)
        FreeRecord(static_cast<PageRecord*>(m_pageList[i]));
    m_pageList.RemoveAll();
    // Addresses of the members, so that FreePage can null each one. The Shared members are left
    // out because another view owns those pages.
    CCutBase** appOwn[] = {&m_pStarFieldPage, &m_pGannPage,        &m_pKLinePage,       &m_pTrendPage,
                           &m_pIndexTrendPage, &m_pADLBBIPage,     &m_pMultiIndexPage1, &m_pMultiIndexPage2,
                           &m_pSHSZIndexPage};
    for (CCutBase** ppPage : appOwn)
        FreePage(*ppPage);
    if (m_pOwnBlock != NULL)
    {
        GlobalUnlock((HGLOBAL)m_pOwnBlock);
        GlobalFree((HGLOBAL)m_pOwnBlock);
        m_pOwnBlock = NULL;
    }
    FreePage(m_pRightPanelPage);
    FreePage(m_pBasicInfoPage);
    ClearStockList();
    // Also forgets the borrowed pages and puts options, view mode, page type and rectangle back to
    // their start values, so a caller that needs them must set them again.
    ResetState();
}

void CKqView::LogicalToDevicePoint(POINT*)
{
}

void CKqView::LogicalToDeviceRect(RECT*)
{
}

void CKqView::DeviceToLogicalRect(RECT*)
{
}

void CKqView::DeviceToLogicalPoint(POINT*)
{
}

void CKqView::SetStockInfo(const StockInfoRecord* pRecord)
{
    if (pRecord != NULL)
        memcpy(&m_record, pRecord, sizeof(m_record));
}

StockInfoRecord* CKqView::GetStockInfo()
{
    return &m_record;
}

// Returns live storage, not a copy. The current page's own record comes first; otherwise m_record
// is returned with its key refreshed from the current stock, while its other fields keep their
// earlier values.
StockInfoRecord* CKqView::GetCurrentStockInfo()
{
    PageRecord* pRecord = m_pCurrentPage != NULL ? FindPageRecord(&m_pageList, m_pCurrentPage, NULL) : NULL;
    if (pRecord != NULL)
        return pRecord->GetStockInfo();
    StockEntry* pEntry = GetCurrentStock();
    if (pEntry != NULL)
        m_record.key = pEntry->m_key;
    return &m_record;
}

int CKqView::ShowGannParamDialog(int, void*)
{
    return 0;
}

void CKqView::GetChartRect(RECT*)
{
}

void CKqView::Invalidate()
{
}

void CKqView::SetScrollSize(int, int, int)
{
}

void CKqView::OnObjectChanged(CKqBase*)
{
}

void CKqView::DrawToMemDC(CDC*, int)
{
}

void CKqView::AddFigure(CKqBase* pObject)
{
    if (pObject == NULL)
        return;
    // Each object is listed once; a duplicate would be deleted twice by ClearFigures.
    if (m_figures.Find(pObject) == NULL)
        m_figures.AddTail(pObject);
    // Not every figure is drawable, and only drawable ones take the document. It is set again even
    // when the figure was already listed.
    CKqDrawObj* pDrawable = dynamic_cast<CKqDrawObj*>(pObject);
    if (pDrawable != NULL)
        pDrawable->SetDocument(GetDocument());
}

// Unlists the object without deleting it; its owner remains responsible for it.
void CKqView::RemoveFigure(CKqBase* pObject)
{
    POSITION pos = m_figures.Find(pObject);
    if (pos != NULL)
        m_figures.RemoveAt(pos);
}

// Deletes nothing, unlike ClearFigures with bKeep 0.
void CKqView::RemoveAllFigures()
{
    m_figures.RemoveAll();
    m_figures2.RemoveAll();
}

CPtrList* CKqView::GetFigureList()
{
    return &m_figures;
}

int CKqView::IsEmbeddedView()
{
    return 0;
}

int CKqView::IsInSplitView()
{
    return 0;
}

void* CKqView::GetDocument()
{
    return NULL;
}

HWND CKqView::GetHwnd()
{
    return NULL;
}

CWnd* CKqView::GetHostWnd()
{
    return NULL;
}

int CKqView::TrackPopupMenu(void*)
{
    return 0;
}

void CKqView::PaintBackground(CDC* pDC, RECT rect)
{
    if (pDC == NULL || pDC->IsPrinting())
        return;
    // An empty rectangle asks for the whole chart area. The default GetChartRect leaves the
    // rectangle as it is, so nothing is filled unless an override supplies one.
    if (IsRectEmpty(&rect))
        GetChartRect(&rect);
    CBrush brush(GetChartBackColor());
    pDC->FillRect(&rect, &brush);
}

void CKqView::OnPageStockChanged(StockEntry*)
{
}

int CKqView::IsActivePane()
{
    return 0;
}

void CKqView::SetPagePendingAction(int nValue)
{
    if (m_pCurrentPage != NULL)
        m_pCurrentPage->SetPendingAction(nValue);
}

void CKqView::PlacePageSideTable(int bShow)
{
    if (m_pCurrentPage != NULL)
        m_pCurrentPage->PlaceSideTable(bShow, CRect(0, 0, 0, 0));
}

void CKqView::BeforeSwitchPage(StockInfoRecord*, int, int, int)
{
}

void CKqView::RelayoutPage(int)
{
}

int CKqView::IsSidePanelView()
{
    return 0;
}

int CKqView::IsSingleStockView()
{
    return GetViewMode() != 0 ? 1 : 0;
}

int CKqView::HasSpecialOptions()
{
    return HasOption(VIEW_OPTION_SPECIAL) || HasOptionBits(VIEW_OPTION_EMBEDDED) ? 1 : 0;
}

int CKqView::HasViewStyle(DWORD)
{
    return 0;
}

CKqBase* CKqView::GetLinkedFigure(int)
{
    return NULL;
}

int CKqView::HasOption(DWORD dwBits)
{
    return TestOptions(dwBits);
}

int CKqView::HasOptionBits(DWORD dwBits)
{
    return TestOptions(dwBits);
}

int CKqView::OnPageCommand(int, LPARAM)
{
    return 0;
}

int CKqView::SharePagesFrom(CKqView* pOther)
{
    if (pOther == NULL)
        return 0;
    // Pairs each own page with its borrowed counterpart through member pointers, so one loop
    // applies the same rule to all of them.
    struct Slot
    {
        CCutBase* CKqView::*pOwn;
        CCutBase* CKqView::*pShared;
    };
    static const Slot s_slots[] = {
        {&CKqView::m_pKLinePage, &CKqView::m_pKLinePageShared},
        {&CKqView::m_pTrendPage, &CKqView::m_pTrendPageShared},
        {&CKqView::m_pIndexTrendPage, &CKqView::m_pIndexTrendPageShared},
        {&CKqView::m_pADLBBIPage, &CKqView::m_pADLBBIPageShared},
        {&CKqView::m_pMultiIndexPage1, &CKqView::m_pMultiIndexPage1Shared},
        {&CKqView::m_pMultiIndexPage2, &CKqView::m_pMultiIndexPage2Shared},
        {&CKqView::m_pSHSZIndexPage, &CKqView::m_pSHSZIndexPageShared},
    };
    for (const Slot& slot : s_slots)
    {
        // A page the other view owns replaces whatever was borrowed before. Failing that, an
        // earlier borrowed page is kept, and only an empty slot takes the page the other view has
        // itself borrowed.
        if (pOther->*slot.pOwn != NULL)
            this->*slot.pShared = pOther->*slot.pOwn;
        if (this->*slot.pShared == NULL)
            this->*slot.pShared = pOther->*slot.pShared;
    }
    // These point into the other view, which must keep its pages, list and block alive for as long
    // as this view uses them.
    m_pSharedPageList = &pOther->m_pageList;
    m_pSharedBlock = pOther->m_pOwnBlock;
    return 1;
}

int CKqView::OnPageShown(CCutBase*, StockEntry*)
{
    return IsPageKind(1);
}

void CKqView::SetPageType(int nType)
{
    m_nPageType = nType;
}

int CKqView::IsPageType(int nType)
{
    return m_nPageType == nType;
}

void CKqView::SetPageKind(int nKind)
{
    m_nPageKind = nKind;
}

int CKqView::IsPageKind(int nKind)
{
    return m_nPageKind == nKind;
}

void CKqView::OnStockInfoChanged(StockInfoRecord*)
{
}

void CKqView::InitialUpdate()
{
}

int CKqView::ClearFigures(int bKeep)
{
    if (!bKeep)
    {
        // GetNext moves the position on before the object is deleted; the list still holds the
        // dead pointers until RemoveAll below.
        for (POSITION pos = m_figures.GetHeadPosition(); pos != NULL;)
            delete static_cast<CKqBase*>(m_figures.GetNext(pos));
    }
    m_figures.RemoveAll();
    m_figures2.RemoveAll();
    // Runs with the lists already empty but m_pCurrentPage still set. With bKeep 0 that page may
    // just have been deleted as a figure, so an override must not use it then.
    int nAnswer = OnFiguresCleared(bKeep);
    m_pCurrentPage = NULL;
    return nAnswer;
}

int CKqView::OnFiguresCleared(int)
{
    return 0;
}

// The sources are tried in order: the current page, the report table for page types 1 and 2, then
// the key in m_record. The first that applies decides, so a report type without a table gives null
// and does not fall back to the record.
StockEntry* CKqView::GetCurrentStockEntry(int)
{
    if (m_pCurrentPage != NULL)
        return m_pCurrentPage->GetStock();
    if (m_nPageType == 1 || m_nPageType == 2)
        return HasReportTable() ? GetReportStock() : NULL;
    return FindStockByKey(&m_record.key, TRUE);
}

int CKqView::SetStockEntry(StockEntry* pEntry)
{
    if (pEntry == NULL)
        return 0;
    int nAnswer = 0;
    if (m_pCurrentPage != NULL)
    {
        m_pCurrentPage->SetStock(pEntry);
        nAnswer = 1;
    }
    // The key is remembered even without a page, so GetCurrentStock can find the stock later. The
    // answer is 1 only when a page took it.
    m_record.key = pEntry->m_key;
    return nAnswer;
}

StockEntry* CKqView::GetCurrentStock()
{
    return GetCurrentStockEntry(0);
}

int CKqView::AppendCurrentStock(CPtrArray* pArray)
{
    if (pArray == NULL)
        return 0;
    StockEntry* pEntry = GetCurrentStock();
    if (pEntry != NULL)
        pArray->Add(pEntry);
    // The size of the whole array, not the number added: with three entries before, the answer is
    // 4 when there is a current stock and 3 when there is none.
    return (int)pArray->GetSize();
}

StockEntry* CKqView::GetReportStock()
{
    return NULL;
}

CCutBase* CKqView::GetRightPanelPage()
{
    return m_pRightPanelPage;
}

CCutBase* CKqView::GetCurrentPage()
{
    return m_pCurrentPage;
}

// Only types 4 and 5 have a K-line page here; the view's own page goes before the borrowed one.
CCutBase* CKqView::GetKLinePageOfType(int nPageType)
{
    if (nPageType == 4 || nPageType == 5)
        return m_pKLinePage != NULL ? m_pKLinePage : m_pKLinePageShared;
    return NULL;
}

void CKqView::LayoutPage(RECT, int)
{
}

void CKqView::ReloadData()
{
}

int CKqView::MakePageRequest(int nA, int nB, short* pnOutLength, int nC, int nD, int nE, int nF)
{
    if (m_pCurrentPage == NULL)
    {
        // The length is cleared so that the caller does not go on with a stale one.
        if (pnOutLength != NULL)
            *pnOutLength = 0;
        return 0;
    }
    return m_pCurrentPage->MakeRequest(nA, nB, pnOutLength, nC, nD, nE, nF);
}

void CKqView::AddInfoMineRequest(StockEntry** ppStock, int, int nSerial, int nPageCode, CPtrArray* pRequests,
                                 CDWordArray* pLengths)
{
    if (ppStock == NULL || *ppStock == NULL || pRequests == NULL || pLengths == NULL)
        return;
    LPCSTR lpszSection = "";
    // The page code picks the section template; its %s is passed on unfilled.
    switch (nPageCode)
    {
    case 105: lpszSection = "%s盘后资讯路径"; break;
    case 96: lpszSection = "%s分时资讯路径"; break;
    case 80: lpszSection = "%sF10资讯路径"; break;
    case 130: lpszSection = "%s报表资讯路径"; break;
    default: break;
    }
    int nLength = 0;
    // The serial keeps only its low byte, so 300 goes out as 44. The view travels as a 32-bit
    // field value because a raw pointer need not fit in 32 bits.
    BYTE* pPacket = BuildInfoRequest(&(*ppStock)->m_key, (BYTE)nSerial, nLength, 0x0502, lpszSection,
                                     (long)AddressToField32(this), NULL, NULL, NULL, "infopath.ini");
    // A packet with no usable length is freed here; delete[] accepts null, so both cases share the
    // branch.
    if (pPacket == NULL || nLength <= 0)
    {
        delete[] pPacket;
        return;
    }
    // Ownership passes on with the array, and the packet must later be freed with delete[]. Packet
    // and length are added together so that both arrays stay in step.
    pRequests->Add(pPacket);
    pLengths->Add((DWORD)nLength);
}

void CKqView::OnStockShown(StockEntry*)
{
}

int CKqView::HasReportTable()
{
    return 0;
}

void CKqView::SetViewMode(int nMode)
{
    m_nViewMode = nMode;
}

int CKqView::GetViewMode()
{
    return m_nViewMode;
}

int CKqView::IsViewModeOne()
{
    return m_nViewMode == 1;
}

int CKqView::IsViewModeTwo()
{
    return m_nViewMode == 2;
}

int CKqView::IsViewModeZero()
{
    return m_nViewMode == 0;
}

CKqView* CKqView::GetDataViewHost()
{
    return NULL;
}

CKqView* CKqView::GetLinkedViewHost()
{
    return NULL;
}

int CKqView::ReadIndicatorSetting(CString, CString, CPtrArray*)
{
    return 0;
}

int CKqView::TestOptions(DWORD dwBits)
{
    // Gives the matching bits, not 0 or 1, and one match is enough: options 6 tested with 3 give
    // 2. Callers should compare with zero.
    return (int)(m_dwOptions & dwBits);
}

int CKqView::AddOptions(DWORD dwBits, int bNotify)
{
    m_dwOptions |= dwBits;
    // Null stands for no particular object. The notice goes out even when the bits were already
    // set.
    if (bNotify)
        OnObjectChanged(NULL);
    return 1;
}

int CKqView::RemoveOptions(DWORD dwBits, int bNotify)
{
    m_dwOptions &= ~dwBits;
    if (bNotify)
        OnObjectChanged(NULL);
    return 1;
}

int CKqView::IsPageStyle(DWORD dwBits)
{
    return m_pCurrentPage != NULL ? (int)m_pCurrentPage->IsStyle(dwBits) : 0;
}

// With bCurrentOnly set, 0 reports that there was no page. Otherwise the style goes to every
// listed figure and the answer is 1 even for an empty list.
int CKqView::AddPageStyle(DWORD dwBits, int bCurrentOnly)
{
    if (bCurrentOnly)
    {
        if (m_pCurrentPage == NULL)
            return 0;
        m_pCurrentPage->AddStyle(dwBits);
        return 1;
    }
    for (POSITION pos = m_figures.GetHeadPosition(); pos != NULL;)
        static_cast<CKqBase*>(m_figures.GetNext(pos))->AddStyle(dwBits);
    return 1;
}

int CKqView::RemovePageStyle(DWORD dwBits, int bCurrentOnly)
{
    if (bCurrentOnly)
    {
        if (m_pCurrentPage == NULL)
            return 0;
        m_pCurrentPage->RemoveStyle(dwBits);
        return 1;
    }
    for (POSITION pos = m_figures.GetHeadPosition(); pos != NULL;)
        static_cast<CKqBase*>(m_figures.GetNext(pos))->RemoveStyle(dwBits);
    return 1;
}

void CKqView::AfterSwitchPage(int)
{
}

int CKqView::ShowReportPage(StockEntry*)
{
    return 0;
}

int CKqView::ShowRecordReportPage(StockEntry*)
{
    return 0;
}

int CKqView::ShowDetailTablePage(StockEntry*)
{
    return 0;
}

int CKqView::ShowRankingTablePage(StockEntry*)
{
    return 0;
}

int CKqView::ShowSecondReportPage(StockEntry*)
{
    return 0;
}

int CKqView::ShowCode153Page(StockEntry*)
{
    return 0;
}

int CKqView::OpenPageOfType(StockInfoRecord*, int, int)
{
    return 0;
}

int CKqView::ShowRecordPage(StockInfoRecord*)
{
    return 0;
}

int CKqView::BeforeRightPanel()
{
    return 0;
}

int CKqView::ShowPageForRecord(StockInfoRecord*)
{
    return 0;
}

CWnd* CKqView::ShowInfoPage(StockInfoRecord*)
{
    return NULL;
}

void CKqView::RunLineStudyCommand(int n)
{
    // The last argument turns 1 from command 3 on: command 2 passes 0, command 3 passes 1.
    if (m_pCurrentPage != NULL && m_pCurrentPage->IsOwnClass())
        m_pCurrentPage->LineStudyCommand(this, n, n >= 3 ? 1 : 0);
}

void CKqView::LineStudyCommand0() { RunLineStudyCommand(0); }
void CKqView::LineStudyCommand1() { RunLineStudyCommand(1); }
void CKqView::LineStudyCommand2() { RunLineStudyCommand(2); }
void CKqView::LineStudyCommand3() { RunLineStudyCommand(3); }
void CKqView::LineStudyCommand4() { RunLineStudyCommand(4); }
void CKqView::LineStudyCommand5() { RunLineStudyCommand(5); }

void CKqView::SerializeState(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << (LONG)m_nPageType << (LONG)m_nViewMode;
        m_record.Serialize(ar);
        return;
    }
    LONG lType = 0, lMode = 0;
    ar >> lType >> lMode;
    // Loading goes through locals, so an archive exception halfway leaves the view's type, mode
    // and record as they were.
    StockInfoRecord record = m_record;
    record.Serialize(ar);
    m_nPageType = lType;
    m_nViewMode = lMode;
    m_record = record;
}

void CKqView::SerializeCurrentPage(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The leading byte tells the loader whether page data follows.
        ar << (BYTE)(m_pCurrentPage != NULL ? 1 : 0);
        if (m_pCurrentPage != NULL)
            m_pCurrentPage->Serialize(ar);
        return;
    }
    BYTE cPresent = 0;
    ar >> cPresent;
    // Loading fills an existing page and creates none, so the page must be set up before this
    // call.
    if (cPresent != 0 && m_pCurrentPage != NULL)
        m_pCurrentPage->Serialize(ar);
}

CString CKqView::GetPageTitle()
{
    return CString();
}

int CKqView::SetViewRect(RECT rect)
{
    // The answer is 1 when nothing changed and 0 when the new rectangle was stored and announced.
    if (EqualRect(&rect, &m_rectView))
        return 1;
    m_rectView = rect;
    OnObjectChanged(NULL);
    return 0;
}

int CKqView::UpdateTabBar()
{
    return 0;
}

void CKqView::AfterLayout()
{
}

void CKqView::OnHostCreate()
{
}

int CKqView::UpdateFiguresStock(const StockEntry* pEntry)
{
    for (POSITION pos = m_figures.GetHeadPosition(); pos != NULL;)
        static_cast<CKqBase*>(m_figures.GetNext(pos))->UpdateStock(pEntry);
    return 1;
}

void CKqView::ClearStockList()
{
    delete m_pStockList;
    m_pStockList = NULL;
}

void CKqView::DispatchQuoteData(CommEventRecord* pEvent)
{
    // A copy of the list: an object may change the registrations.
    CPtrArray objects;
    for (POSITION pos = m_figures.GetHeadPosition(); pos != NULL;)
        objects.Add(m_figures.GetNext(pos));
    for (INT_PTR i = 0; i < objects.GetSize(); i++)
    {
        // Checked against the live list, because an earlier object may have removed, or even
        // deleted, this one while handling the event. Objects added during the loop do not get
        // this event.
        if (m_figures.Find(objects[i]) != NULL)
            static_cast<CKqBase*>(objects[i])->OnQuoteData(pEvent, this);
    }
}
