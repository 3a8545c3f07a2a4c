// The advanced information page's frame: panes, layout, start, security and
// the routing of "Info Module Operate Message".
#include "app/InfoAdvanceFrame.h"
#include "app/ActivePageTitle.h"
#include "base/AppProfile.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "chart/pageview/ViewCutPage.h"
#include "info/advanced/InfoAdvanceViewBase.h"
#include "info/trees/InfoPageEnvelope.h"
#include "info/trees/ViewTrees.h"
#include "info/trees/ViewInfoIndex.h"
#include "info/advanced/ViewGraphAnalyse.h"
#include "info/trees/NewsTreeCtrl.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/InfoIndexAnswer.h"
#include "market/PacketHead.h"
#include "base/StockInfoRecord.h"
#include "toolbars/InfoTreeNode.h"
#include "market/PimMain.h"
#include "market/MarketTablesLock.h"
#include "market/StockLookup.h"
#include "market/StockOfKey.h"
#include "pages/PageFrames.h"
#include "fw/WinApp.h"

IMPLEMENT_DYNCREATE(CInfoAdvanceFrame, CChildFrame)

BEGIN_MESSAGE_MAP(CInfoAdvanceFrame, CChildFrame)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_REGISTERED_MESSAGE(g_nMsgInfoModuleOperate, OnInfoModuleOperate)
    ON_COMMAND_RANGE(30756, 30956, OnPaneCommand)
    ON_UPDATE_COMMAND_UI_RANGE(30756, 30956, OnUpdatePaneCommand)
END_MESSAGE_MAP()

namespace {

// The walks over all four panes follow this order, so the upper left pane is the first to be
// built, asked for requests or offered a command.
const int s_anPanes[] = {INFO_PANE_LEFT_TOP, INFO_PANE_LEFT_BOTTOM, INFO_PANE_RIGHT_TOP, INFO_PANE_RIGHT_BOTTOM};

// A pointer test alone is not enough: the splitter objects exist from the constructor on, long
// before they have windows, and a wrapper may outlive its window.
bool IsLive(CWnd* pWnd)
{
    return pWnd != NULL && pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd);
}

// A security of the market tables by code (any market), or null.
StockEntry* FindCode(const CString& strCode)
{
    if (strCode.IsEmpty())
        return NULL;
    // The search can answer with a blank entry; that counts as not found here, so callers need to
    // test for null only.
    StockEntry* pEntry = FindStock(strCode, 0, TEXT_SEARCH_CODE | TEXT_SEARCH_NO_DEFAULT, FALSE);
    return pEntry != NULL && !pEntry->IsBlank() ? pEntry : NULL;
}

// An index answer (0x0501, 0x0502): the 资讯索引 tab may take its list.
bool IsIndexAnswer(const CommEventRecord& answer)
{
    WORD wType = 0;
    if (answer.pPacket == NULL || answer.lReceived < (long)sizeof(wType))
        return false;
    // The type is copied out instead of read through a cast, since the packet need not be aligned;
    // the test above makes sure that its two bytes are there.
    memcpy(&wType, answer.pPacket, sizeof(wType));
    return wType == 0x0501 || wType == 0x0502;
}

// The completion step looks for the market list among the answers that the
// link sink takes alone (never held in a run).
static_assert(INFO_ADVANCE_MARKET_LIST == PACKET_MARKET_INIT, "the market list is the market-initialisation answer");

} // namespace

// The frame owns the three splitters. They exist without windows until OnCreateClient and are
// deleted in the destructor, so their pointers can be used for the frame's whole life, but their
// windows only after an IsLive test.
CInfoAdvanceFrame::CInfoAdvanceFrame()
    : m_pOuter(new ST_SplitterWnd(0, TRUE)), m_pLeft(new ST_SplitterWnd(1, FALSE)),
      m_pRight(new ST_SplitterWnd(2, FALSE)), m_pCurrentStock(NULL), m_bStarted(FALSE), m_bPanesAsked(FALSE), m_cIndexSerial(0)
{
}

CInfoAdvanceFrame::~CInfoAdvanceFrame()
{
    delete m_pOuter;
    delete m_pLeft;
    delete m_pRight;
}

// Builds an outer splitter of two columns and puts a splitter of two rows into each. The order
// matters: the pane handles go into m_panes before BuildTabs, because GetPaneView finds a pane
// only there, and the saved layouts are loaded when all panes exist. A failed step returns FALSE
// at once.
BOOL CInfoAdvanceFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    m_nPageType = PAGE_TYPE_INFO_ADVANCE;
    m_pageDefine.pageType = PAGE_TYPE_INFO_ADVANCE;
    // A copy is changed, not the caller's context, and a null context is allowed.
    CCreateContext context;
    if (pContext != NULL)
        context = *pContext;
    context.m_pNewViewClass = RUNTIME_CLASS(CInfoAdvanceViewBase);
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE;
    if (!m_pOuter->CreateStatic(this, 1, 2, dwStyle, AFX_IDW_PANE_FIRST))
        return FALSE;
    m_pOuter->SetSplitterStyle(KQSPLIT_PAGE_FRAME);
    // The inner splitter takes the child id of the outer cell; by that id the outer splitter finds
    // it as the pane of the cell.
    if (!m_pLeft->CreateStatic(m_pOuter, 2, 1, dwStyle, m_pOuter->IdFromRowCol(0, 0)) ||
        !m_pLeft->CreateView(0, 0, RUNTIME_CLASS(CInfoAdvanceViewBase), CSize(0, 500), &context) ||
        !m_pLeft->CreateView(1, 0, RUNTIME_CLASS(CInfoAdvanceViewBase), CSize(0, 0), &context))
        return FALSE;
    if (!m_pRight->CreateStatic(m_pOuter, 2, 1, dwStyle, m_pOuter->IdFromRowCol(0, 1)) ||
        !m_pRight->CreateView(0, 0, RUNTIME_CLASS(CInfoAdvanceViewBase), CSize(0, 355), &context) ||
        !m_pRight->CreateView(1, 0, RUNTIME_CLASS(CInfoAdvanceViewBase), CSize(0, 0), &context))
        return FALSE;
    m_pLeft->SetSplitterStyle(KQSPLIT_PAGE_FRAME);
    m_pRight->SetSplitterStyle(KQSPLIT_PAGE_FRAME);
    const struct
    {
        int nPane;
        ST_SplitterWnd* pSplitter;
        int nRow;
    } places[] = {{INFO_PANE_LEFT_TOP, m_pLeft, 0},
                  {INFO_PANE_LEFT_BOTTOM, m_pLeft, 1},
                  {INFO_PANE_RIGHT_TOP, m_pRight, 0},
                  {INFO_PANE_RIGHT_BOTTOM, m_pRight, 1}};
    for (const auto& place : places)
    {
        CWnd* pPane = place.pSplitter->GetPane(place.nRow, 0);
        if (pPane == NULL)
            return FALSE;
        // The handle is kept and not the pointer, so GetPaneView can ask Windows whether the pane
        // still exists before it touches an object.
        m_panes.SetAt((WORD)place.nPane, (void*)pPane->m_hWnd);
    }
    CPageDefine define;
    GetPageDefine(define);
    // Only a define without a name takes the one from GetPageDefine. The page type is set once
    // more afterwards because Copy may have replaced it.
    if (m_pageDefine.name.IsEmpty())
        m_pageDefine.Copy(define);
    m_pageDefine.pageType = PAGE_TYPE_INFO_ADVANCE;
    for (int nPane : s_anPanes)
    {
        CInfoAdvanceViewBase* pPane = GetPaneView(nPane);
        if (pPane == NULL)
            return FALSE;
        pPane->BuildTabs(nPane);
    }
    m_pOuter->LoadLayout();
    m_pLeft->LoadLayout();
    m_pRight->LoadLayout();
    return TRUE;
}

BOOL CInfoAdvanceFrame::HaveSplitters() const
{
    return IsLive(m_pOuter) && IsLive(m_pLeft) && IsLive(m_pRight);
}

void CInfoAdvanceFrame::OnSize(UINT nType, int cx, int cy)
{
    CChildFrame::OnSize(nType, cx, cy);
    // Passes over a client area of 0 by 0 only; one that is empty in a single direction is caught
    // by the rectangle test in LayoutPanes.
    if (cx + cy < 1)
        return;
    LayoutPanes();
}

void CInfoAdvanceFrame::LayoutPanes()
{
    if (!HaveSplitters())
        return;
    CRect rc;
    GetClientRect(&rc);
    if (rc.IsRectEmpty())
        return;
    // The fixed shares apply only while both columns are counted; otherwise RecalcLayout alone
    // places what is left. The same holds for the rows of the inner splitters.
    if (m_pOuter->GetColumnCount() == 2)
    {
        m_pOuter->SetColumnInfo(0, INFO_ADVANCE_LEFT_WIDTH, 0);
        m_pOuter->SetColumnInfo(1, rc.Width() - INFO_ADVANCE_LEFT_WIDTH, 0);
    }
    m_pOuter->RecalcLayout();
    // A frame no wider than the left column leaves nothing for the right one, so the rows of both
    // inner splitters keep their former sizes.
    if (m_pOuter->GetColumnCount() == 2 && rc.Width() - INFO_ADVANCE_LEFT_WIDTH < 1)
        return;
    if (m_pLeft->GetRowCount() == 2)
    {
        // Both shares are cut down to whole pixels: a height of 333 gives 189 and 143 here and 109
        // and 223 on the right, one pixel short of the whole each time.
        m_pLeft->SetRowInfo(0, (int)(rc.Height() * 0.57), 0);
        m_pLeft->SetRowInfo(1, (int)(rc.Height() * 0.43), 0);
    }
    m_pLeft->RecalcLayout();
    if (m_pRight->GetRowCount() == 2)
    {
        m_pRight->SetRowInfo(0, (int)(rc.Height() * 0.33), 0);
        m_pRight->SetRowInfo(1, (int)(rc.Height() * 0.67), 0);
    }
    m_pRight->RecalcLayout();
}

void CInfoAdvanceFrame::OnDestroy()
{
    KillTimer(INFO_ADVANCE_STOCK_TIMER);
    // The layouts are saved before the base class runs, while the child windows still exist. The
    // IsLive test covers a page whose creation stopped part-way and left a splitter without a
    // window.
    for (ST_SplitterWnd* pSplitter : {m_pOuter, m_pLeft, m_pRight})
        if (IsLive(pSplitter))
            pSplitter->SaveLayout();
    CChildFrame::OnDestroy();
}

void CInfoAdvanceFrame::ActivateFrame(int nCmdShow)
{
    CChildFrame::ActivateFrame(nCmdShow);
    // Only the first activation starts the page. RunViewCommand sets the flag as well, so a page
    // started by a command before it was activated is not started a second time.
    if (!m_bStarted)
    {
        m_bStarted = TRUE;
        RunViewCommand(NULL, 0, 0, NULL);
    }
}

int CInfoAdvanceFrame::RunViewCommand(const UINT*, int, int, void*)
{
    // Each pane gets its last view back before the security is given out, so that the restored
    // views receive it. A zero from ChangeStockAll does not by itself put the requests off: an
    // exchange index gives zero too, but GetCurrentStock has stored it by then, and the page goes
    // on to ask.
    m_bStarted = TRUE;
    for (int nPane : s_anPanes)
        if (CInfoAdvanceViewBase* pPane = GetPaneView(nPane))
            pPane->RestoreLastView(CInfoAdvanceViewBase::DefaultCommandOfPane(nPane));
    // A page started before the market tables know its security (the first
    // start of a client) asks for nothing yet: the timer gives the panes
    // their security and asks once the tables know it.
    if (ChangeStockAll(GetCurrentStock(), 0, 0, 0) == 0 && m_pCurrentStock == NULL)
    {
        SetTimer(INFO_ADVANCE_STOCK_TIMER, INFO_ADVANCE_STOCK_TIMER_MS, NULL);
        return 1;
    }
    RequestAllPanes();
    return 1;
}

void CInfoAdvanceFrame::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != INFO_ADVANCE_STOCK_TIMER)
    {
        CChildFrame::OnTimer(nIDEvent);
        return;
    }
    // The market initialisation holds the tables while it puts them in
    // place: the timer never waits for them.
    if (!CMarketTablesLock::CanTakeNow())
        return;
    // Until a security is found the timer keeps running and each tick tries again. GetCurrentStock
    // stores what it finds in m_pCurrentStock, so the member read below is not null.
    if (m_pCurrentStock == NULL && GetCurrentStock() == NULL)
        return;
    KillTimer(INFO_ADVANCE_STOCK_TIMER);
    StockEntry* pEntry = m_pCurrentStock;
    m_pCurrentStock = NULL;
    ChangeStockAll(pEntry, 1, 0, 0);
    RequestAllPanes();
}

// Looks in three places: the security already held, the code saved under LastCode, then 000001.
// The held pointer is used only while its memory can be read, since the market tables may be made
// anew under it. The result is stored, null included, and a null makes the next call search again.
StockEntry* CInfoAdvanceFrame::GetCurrentStock()
{
    if (m_pCurrentStock != NULL && IsReadableRecord(m_pCurrentStock, sizeof(StockEntry)))
        return m_pCurrentStock;
    CString strCode;
    ReadAppProfileString("UserData", "LastCode", "", strCode);
    strCode.Trim();
    // Only the first six characters count: a saved 123456XY is looked up as 123456. An empty entry
    // finds nothing and leads to the fallback code.
    StockEntry* pEntry = FindCode(strCode.Left(6));
    if (pEntry == NULL)
        pEntry = FindCode("000001");
    m_pCurrentStock = pEntry;
    return pEntry;
}

CWnd* CInfoAdvanceFrame::GetPaneActiveView(int nPane)
{
    CInfoAdvanceViewBase* pPane = GetPaneView(nPane);
    return pPane != NULL ? pPane->GetActiveView() : NULL;
}

// Sends nothing until RequestAllPanes has made its first round, which already covers the views
// active at that time. After that, a single tree or index is asked for through RequestViews with a
// list of one, and no security is given out.
void CInfoAdvanceFrame::RequestShownView(CWnd* pView)
{
    // Chart pages ask for their own data when they take the security; the
    // trees and the index are fed by this page only.
    if (!m_bPanesAsked || !IsRequestSendEnabled() || !IsLive(pView) ||
        (!pView->IsKindOf(RUNTIME_CLASS(CViewTrees)) && !pView->IsKindOf(RUNTIME_CLASS(CViewInfoIndex))))
        return;
    CPtrArray views;
    views.Add(pView);
    RequestViews(views, NULL, NULL, NULL, FALSE);
}

int CInfoAdvanceFrame::ChangeStockAll(StockEntry* pEntry, int nA, int nB, int)
{
    // Refused before anything is changed: with null or an exchange index the page keeps its
    // security, its views and its title.
    if (pEntry == NULL || IsExchangeIndex(pEntry->m_key.wMarketType))
        return 0;
    m_pCurrentStock = pEntry;
    CPtrArray views;
    // Hidden views are included, so a pane that is shown later already has this security.
    GetActivePaneViews(views, FALSE);
    for (INT_PTR i = 0; i < views.GetSize(); ++i)
        ((CViewCutPage*)views[i])->ChangeStock(pEntry, nA, nB, NULL);
    if (CInfoAdvanceViewBase* pBottom = GetPaneView(INFO_PANE_RIGHT_BOTTOM))
        pBottom->UpdateTitle(pEntry);
    return 1;
}

void CInfoAdvanceFrame::RefreshAllPanes()
{
    for (int nPane : s_anPanes)
        if (CInfoAdvanceViewBase* pPane = GetPaneView(nPane))
            pPane->RefreshPage();
}

// Adds to the list without emptying it. The entries are CViewCutPage pointers stored as void
// pointers, so readers cast back to that class. A pane whose active tab has no live window is left
// out, and the list may therefore be shorter than the number of panes.
void CInfoAdvanceFrame::GetActivePaneViews(CPtrArray& views, BOOL bVisibleOnly)
{
    for (int nPane : s_anPanes)
    {
        CInfoAdvanceViewBase* pPane = GetPaneView(nPane);
        CViewCutPage* pView = pPane != NULL ? pPane->GetActiveTabView() : NULL;
        if (!IsLive(pView) || (bVisibleOnly && !pView->IsWindowVisible()))
            continue;
        views.Add(pView);
    }
}

void CInfoAdvanceFrame::RequestViews(const CPtrArray& views, StockEntry* pEntry, CWnd* pNoStock,
                                     const StockInfoRecord* pRecord, BOOL bWithFrameStocks)
{
    // One request index serves the whole round: it goes to the gathering calls, the tree and index
    // packets and the single submission at the end.
    const BYTE cIndex = AdvanceRequestIndex(1);
    CPtrArray packets, stocks;
    CDWordArray lengths;
    for (INT_PTR i = 0; i < views.GetSize(); ++i)
    {
        CViewCutPage* pView = (CViewCutPage*)views[i];
        // With a null pEntry no view changes its security. pNoStock names one view that is not
        // given it but still has its requests gathered below. A change comes before the gathering,
        // so the requests are made for the new security.
        if (pEntry != NULL && pView != pNoStock)
            pView->ChangeStock(pEntry, 0, pRecord != NULL ? 1 : 0, NULL);
        GatherViewRequests(pView, cIndex, packets, lengths, &stocks);
        if (CViewTrees* pTrees = DYNAMIC_DOWNCAST(CViewTrees, pView))
        {
            short nLength = 0;
            // A packet put on the list is freed at the end of this method; one that is not put
            // there, for want of a length, is freed at once. The index packet below follows the
            // same rule.
            BYTE* pPacket = pTrees->MakeRequest(cIndex, &nLength);
            if (pPacket != NULL && nLength > 0)
            {
                packets.Add(pPacket);
                lengths.Add((DWORD)nLength);
            }
            else
                delete[] pPacket;
        }
        else if (CViewInfoIndex* pIndex = DYNAMIC_DOWNCAST(CViewInfoIndex, pView))
        {
            // The index lists the titles of the page's security: this frame
            // takes the answer and hands the page its rows.
            int nLength = 0;
            BYTE* pPacket = pIndex->MakeTitlesRequest(GetCurrentStock(), cIndex, nLength);
            if (pPacket != NULL && nLength > 0)
            {
                // Noted only when a request is really made. HandIndexAnswer compares it with the
                // answer: if lists were asked for with 5 and then with 6, the one that comes back
                // with 5 is dropped, even when it arrives last.
                m_cIndexSerial = cIndex;
                packets.Add(pPacket);
                lengths.Add((DWORD)nLength);
            }
            else
                delete[] pPacket;
        }
    }
    // Adds the page's own security to the list that goes with the packets; TogglePartner asks for
    // this when panes come back.
    if (bWithFrameStocks)
        if (StockEntry* pCurrent = GetCurrentStock())
            stocks.Add(pCurrent);
    if (packets.GetSize() > 0 && g_pfnSubmitRequests != NULL)
        g_pfnSubmitRequests(cIndex, &packets, &lengths, &stocks, 1);
    // Freed whether or not they were submitted, so the submit routine must be done with the bytes,
    // or have copied them, when it returns.
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] static_cast<BYTE*>(packets[i]);
}

void CInfoAdvanceFrame::RequestAllPanes()
{
    if (!IsRequestSendEnabled())
        return;
    // Without recorded panes there are no views to ask, and the base class's reload takes over.
    if (m_panes.GetCount() == 0)
    {
        CChildFrame::ReloadPageData();
        return;
    }
    CPtrArray views;
    GetActivePaneViews(views, FALSE);
    // From here on RequestShownView may send for single views.
    m_bPanesAsked = TRUE;
    RequestViews(views, NULL, NULL, NULL, FALSE);
    SetActivePageTitle("");
}

void CInfoAdvanceFrame::ReloadPageData()
{
    // A page started before the market tables were there takes its
    // security now.
    if (m_pCurrentStock == NULL && GetCurrentStock() != NULL)
        ChangeStockAll(GetCurrentStock(), 0, 0, 0);
    RequestAllPanes();
}

CInfoAdvanceViewBase* CInfoAdvanceFrame::GetPaneView(int nPane)
{
    void* p = NULL;
    // The range is tested before the cast to the map's 16-bit key; otherwise 0x10001 would be
    // folded onto pane 1. A recorded handle whose window is gone gives null as well.
    if (nPane <= 0 || nPane > 0xFFFF || !m_panes.Lookup((WORD)nPane, p) || !::IsWindow((HWND)p))
        return NULL;
    // The permanent map yields only wrappers the program itself attached, never a temporary one,
    // and the cast turns a window of another class into null.
    return DYNAMIC_DOWNCAST(CInfoAdvanceViewBase, CWnd::FromHandlePermanent((HWND)p));
}

int CInfoAdvanceFrame::FindPaneCode(CWnd* pWnd)
{
    if (pWnd == NULL)
        return -1;
    POSITION pos = m_panes.GetStartPosition();
    while (pos != NULL)
    {
        WORD wKey = 0;
        void* p = NULL;
        m_panes.GetNextAssoc(pos, wKey, p);
        if (pWnd->m_hWnd != NULL && p == (void*)pWnd->m_hWnd)
            return wKey;
    }
    // A window that is not recorded is judged by its place: directly inside an inner splitter it
    // takes the upper code if it is the pane of row 0, else the lower one. With another parent the
    // answer is -1, for which TogglePartner does nothing.
    CWnd* pParent = pWnd->GetParent();
    if (pParent == m_pLeft)
        return pWnd == m_pLeft->GetPane(0, 0) ? 1 : 2;
    if (pParent == m_pRight)
        return pWnd == m_pRight->GetPane(0, 0) ? 4 : 8;
    return -1;
}

CViewCutPage* CInfoAdvanceFrame::RunPaneCommand(int nCommand, BOOL bCreate, BOOL bActivate)
{
    // The command alone decides the pane, so callers need not know where a tab lives; a command
    // without a pane gives null.
    CInfoAdvanceViewBase* pPane = GetPaneView(CInfoAdvanceViewBase::PaneOfCommand(nCommand));
    return pPane != NULL ? pPane->ShowTab(nCommand, bCreate, bActivate) : NULL;
}

BOOL CInfoAdvanceFrame::IsPaneHidden(int nPane)
{
    if (!HaveSplitters())
        return FALSE;
    // An inner pane is judged by its own splitter only: with the whole left column hidden, its
    // panes still count as not hidden unless their row is. TogglePartner relies on this to tell
    // which of them return with the column.
    switch (nPane)
    {
    case INFO_PANE_LEFT_TOP: return m_pLeft->GetHiddenRow() == 0;
    case INFO_PANE_LEFT_BOTTOM: return m_pLeft->GetHiddenRow() == 1;
    case INFO_PANE_RIGHT_TOP: return m_pRight->GetHiddenRow() == 0;
    case INFO_PANE_RIGHT_BOTTOM: return m_pRight->GetHiddenRow() == 1;
    case INFO_PANE_LEFT_COLUMN: return m_pOuter->GetHiddenColumn() == 0;
    }
    return FALSE;
}

LRESULT CInfoAdvanceFrame::TogglePartner(CWnd* pSender)
{
    // A null sender stands for the left column. Otherwise the pane that sent the request stays and
    // the other row of its splitter is toggled: the upper left pane toggles row 1, the lower left
    // one row 0.
    const int nCode = pSender != NULL ? FindPaneCode(pSender) : INFO_PANE_LEFT_COLUMN;
    ST_SplitterWnd* pSplitter = NULL;
    int nIndex = 0, nPartner = 0;
    switch (nCode)
    {
    case INFO_PANE_LEFT_TOP: pSplitter = m_pLeft; nIndex = 1; nPartner = INFO_PANE_LEFT_BOTTOM; break;
    case INFO_PANE_LEFT_BOTTOM: pSplitter = m_pLeft; nIndex = 0; nPartner = INFO_PANE_LEFT_TOP; break;
    case INFO_PANE_RIGHT_TOP: pSplitter = m_pRight; nIndex = 1; nPartner = INFO_PANE_RIGHT_BOTTOM; break;
    case INFO_PANE_RIGHT_BOTTOM: pSplitter = m_pRight; nIndex = 0; nPartner = INFO_PANE_RIGHT_TOP; break;
    case INFO_PANE_LEFT_COLUMN: pSplitter = m_pOuter; nIndex = 0; break;
    default: return 0;
    }
    if (!IsLive(pSplitter))
        return 0;
    // Which panes are about to appear is worked out before TogglePane changes the hidden state. If
    // the upper right pane asks while row 1 is hidden, the lower right pane is listed; if row 1 is
    // visible, the toggle hides it and the list stays empty.
    CDWordArray shown;
    if (nCode == INFO_PANE_LEFT_COLUMN)
    {
        if (m_pOuter->GetHiddenColumn() == 0)
            for (int nPane : {INFO_PANE_LEFT_BOTTOM, INFO_PANE_LEFT_TOP})
                if (!IsPaneHidden(nPane))
                    shown.Add(nPane);
    }
    else if (pSplitter->GetHiddenRow() == nIndex)
        shown.Add(nPartner);
    pSplitter->TogglePane(nIndex);
    LayoutPanes();
    // Hiding a pane needs no data, so the work ends here unless something came back.
    if (shown.GetSize() == 0 || !IsRequestSendEnabled())
        return 1;
    CPtrArray views;
    StockEntry* pEntry = GetCurrentStock();
    for (INT_PTR i = 0; i < shown.GetSize(); ++i)
    {
        CInfoAdvanceViewBase* pPane = GetPaneView((int)shown[i]);
        CViewCutPage* pView = pPane != NULL ? pPane->GetActiveTabView() : NULL;
        if (!IsLive(pView))
            continue;
        // OnStockChanged gives a new security to visible views only, so a returning view may still
        // hold an older one. It gets the current one before its requests are gathered;
        // RequestViews is then called without a security so as not to give it again.
        if (pEntry != NULL && pView->IsWindowVisible())
            pView->ChangeStock(pEntry, 0, 0, NULL);
        views.Add(pView);
    }
    RequestViews(views, NULL, NULL, NULL, TRUE);
    return 1;
}

LRESULT CInfoAdvanceFrame::OnStockChanged(HWND hSender, int nKind, StockEntry* pEntry)
{
    CViewCutPage* pSender = DYNAMIC_DOWNCAST(CViewCutPage, CWnd::FromHandlePermanent(hSender));
    if (pEntry == NULL || pSender == NULL)
        return 0;
    // Remembered before the views change, so that the activation and the focus can be put back at
    // the end.
    CView* pPrevious = GetActiveCutPage();
    m_pCurrentStock = pEntry;
    if (CInfoAdvanceViewBase* pBottom = GetPaneView(INFO_PANE_RIGHT_BOTTOM))
        pBottom->UpdateTitle(pEntry);
    // Only kinds 13 and 34 pass the security on to the visible views and ask for data. The others
    // just update the page's own security, the titles and the saved code.
    if (nKind == 13 || nKind == 34)
    {
        CPtrArray views;
        GetActivePaneViews(views, TRUE);
        const BYTE cIndex = AdvanceRequestIndex(1);
        CPtrArray packets, stocks;
        CDWordArray lengths;
        for (INT_PTR i = 0; i < views.GetSize(); ++i)
        {
            CViewCutPage* pView = (CViewCutPage*)views[i];
            // Under kind 34 the sender is not given the security, but its requests are gathered
            // with the rest; under kind 13 it is treated like the other views.
            if (!(pView == pSender && nKind == 34))
                pView->ChangeStock(pEntry, 0, 0, NULL);
            GatherViewRequests(pView, cIndex, packets, lengths, &stocks);
        }
        if (packets.GetSize() > 0 && g_pfnSubmitRequests != NULL)
            g_pfnSubmitRequests(cIndex, &packets, &lengths, &stocks, 1);
        for (INT_PTR i = 0; i < packets.GetSize(); i++)
            delete[] static_cast<BYTE*>(packets[i]);
    }
    pSender->UpdateFrameTitle(0);
    // GetCurrentStock reads this entry when it holds no security, so the next page to start takes
    // up the same one.
    AfxGetApp()->WriteProfileString("UserData", "LastCode", pEntry->GetCode());
    if (IsLive(pPrevious))
    {
        // FALSE makes the view active without telling it so through OnActivateView; the focus is
        // therefore set separately.
        SetActiveView(pPrevious, FALSE);
        pPrevious->SetFocus();
    }
    return 1;
}

LRESULT CInfoAdvanceFrame::OnInfoModuleOperate(WPARAM wParam, LPARAM lParam)
{
    // The envelope belongs to the sender and is read in place, so the message has to be sent and
    // not posted: the memory must stay valid until the call returns.
    const InfoPageEnvelope* pEnvelope = (const InfoPageEnvelope*)lParam;
    if (pEnvelope == NULL || ProgramClosingFlag != 0)
        return 0;
    if (wParam == INFO_OPERATE_TOGGLE_PARTNER)
        return TogglePartner((CWnd*)pEnvelope->lParam);
    if (wParam == INFO_OPERATE_STOCK_CHANGED)
        return OnStockChanged(pEnvelope->hSender, (int)pEnvelope->wParam, (StockEntry*)pEnvelope->lParam);
    // From here the request is for a tab. Pane 0 lets the tab command pick the pane and activates
    // the tab; a named pane activates it only if the envelope's flag says so.
    const BOOL bCreate = (pEnvelope->nFlags & INFO_ENVELOPE_NO_CREATE) == 0;
    CViewCutPage* pView = NULL;
    if (pEnvelope->nPane == 0)
        pView = RunPaneCommand(pEnvelope->nTabCommand, bCreate, TRUE);
    else
    {
        CInfoAdvanceViewBase* pPane = GetPaneView(pEnvelope->nPane);
        if (pPane == NULL)
            return 0;
        pView = pPane->ShowTab(pEnvelope->nTabCommand, bCreate, (pEnvelope->nFlags & INFO_ENVELOPE_ACTIVATE) != 0);
    }
    if (!IsLive(pView))
        return 0;
    // Without a message to deliver, the caller gets the view's address as the result. The same
    // happens when the message is for visible views only and this one is hidden; the message is
    // then not sent. Otherwise the result is the view's own answer.
    if (pEnvelope->nMessage == 0 ||
        ((pEnvelope->nFlags & INFO_ENVELOPE_VISIBLE_ONLY) != 0 && !pView->IsWindowVisible()))
        return (LRESULT)pView;
    return pView->SendMessage(pEnvelope->nMessage, pEnvelope->wParam, pEnvelope->lParam);
}

void CInfoAdvanceFrame::OnPaneCommand(UINT nID)
{
    // Commands that arrive while the program exits change nothing.
    if (!HaveSplitters() || ProgramClosingFlag != 0)
        return;
    if (nID == INFO_PANE_LEFT_COLUMN)
    {
        // The zero lParam reaches TogglePartner as a null sender, which means the left column.
        InfoPageEnvelope envelope = {m_hWnd, 0, 0, 0, 0, 0, 0};
        SendMessage(g_nMsgInfoModuleOperate, INFO_OPERATE_TOGGLE_PARTNER, (LPARAM)&envelope);
        return;
    }
    // The views are offered the command in pane order, and the first that answers with a non-zero
    // value ends the walk.
    CPtrArray views;
    GetActivePaneViews(views, FALSE);
    for (INT_PTR i = 0; i < views.GetSize(); ++i)
        if (((CViewCutPage*)views[i])->OnInfoCommand(nID) != 0)
            return;
}

void CInfoAdvanceFrame::OnUpdatePaneCommand(CCmdUI* pCmdUI)
{
    if (!HaveSplitters())
    {
        pCmdUI->Enable(FALSE);
        return;
    }
    if (pCmdUI->m_nID == INFO_PANE_LEFT_COLUMN)
    {
        // The check mark means that the column is visible, so the hidden state is turned round.
        pCmdUI->SetCheck(IsPaneHidden(INFO_PANE_LEFT_COLUMN) ? 0 : 1);
        return;
    }
    CPtrArray views;
    GetActivePaneViews(views, FALSE);
    for (INT_PTR i = 0; i < views.GetSize(); ++i)
        if (((CViewCutPage*)views[i])->OnUpdateInfoCommand(pCmdUI) != 0)
            return;
    // No active view took the command, so its item is greyed.
    pCmdUI->Enable(FALSE);
}

int CInfoAdvanceFrame::ShowWizardChoice(int nCode, DragDataParam* pChoice)
{
    switch (nCode)
    {
    case 4107:
    {
        CInfoAdvanceViewBase* pPane = GetPaneView(INFO_PANE_LEFT_TOP);
        // The finance tab need not be the active one; if its window is missing or is not a tree
        // page, the answer is 0.
        CViewTrees* pTrees = pPane != NULL ? DYNAMIC_DOWNCAST(CViewTrees, pPane->GetTabWindow(INFO_TAB_FINANCE)) : NULL;
        return pTrees != NULL ? pTrees->NotifyLinkedPages() : 0;
    }
    case 4096:
        // The trend tab is brought forward before the base class handles the choice.
        if (CInfoAdvanceViewBase* pPane = GetPaneView(INFO_PANE_LEFT_BOTTOM))
            pPane->ShowTab(INFO_TAB_TREND, TRUE, TRUE);
        return CChildFrame::ShowWizardChoice(nCode, pChoice);
    case 4098:
    case 4100:
    {
        // Both codes offer the choice to every active view except the two index tabs. Code 4100
        // differs only in showing the finance tab first, so that the tab is among the views
        // collected below.
        if (nCode == 4100)
            if (CInfoAdvanceViewBase* pPane = GetPaneView(INFO_PANE_LEFT_TOP))
                pPane->ShowTab(INFO_TAB_FINANCE, TRUE, TRUE);
        CView* pPrevious = GetActiveCutPage();
        CPtrArray views;
        GetActivePaneViews(views, FALSE);
        for (INT_PTR i = 0; i < views.GetSize(); ++i)
        {
            CViewCutPage* pView = (CViewCutPage*)views[i];
            if (pView->m_nBoxId == INFO_TAB_SH_INDEX || pView->m_nBoxId == INFO_TAB_SZ_INDEX)
                continue;
            // The base class is called once per view with that view active, and always with 4098,
            // also when 4100 came in. The view that was active before is put back after the loop.
            SetActiveView(pView, FALSE);
            CChildFrame::ShowWizardChoice(4098, pChoice);
        }
        if (IsLive(pPrevious))
            SetActiveView(pPrevious, FALSE);
        return 0;
    }
    }
    return CChildFrame::ShowWizardChoice(nCode, pChoice);
}

void CInfoAdvanceFrame::DistributeAnswer(const CommEventRecord& answer)
{
    // The base class hands out the answer first; the index then takes it only if it is a complete
    // index list meant for it.
    CChildFrame::DistributeAnswer(answer);
    HandIndexAnswer(answer);
}

void CInfoAdvanceFrame::DistributeAnswerRun(const CommEventRecord* pParts, int nParts)
{
    // The index tab may come forward, make its view or send a request as it
    // takes a list, and a later list of the packet is compared with the one
    // it shows: each index answer stays a step of its own between the parts
    // before and after it. The pieces and the index answers alike are held
    // for those that take the parts together, so these still get the
    // packet's parts in one call.
    int nStart = 0;
    for (int i = 0; i < nParts; i++)
    {
        if (!IsIndexAnswer(pParts[i]))
            continue;
        CChildFrame::DistributeAnswerRun(pParts + nStart, i - nStart);
        DistributeAnswer(pParts[i]);
        nStart = i + 1;
    }
    CChildFrame::DistributeAnswerRun(pParts + nStart, nParts - nStart);
}

int CInfoAdvanceFrame::HandIndexAnswer(const CommEventRecord& answer)
{
    // The length is tested against the whole head before it is copied, and partial answers are
    // left alone.
    if (answer.lValue != COMM_DATA_COMPLETE || answer.lReceived < (long)sizeof(PacketHead) || !IsIndexAnswer(answer))
        return 0;
    PacketHead head;
    memcpy(&head, answer.pPacket, sizeof(head));
    CInfoAdvanceViewBase* pIndexPane = GetPaneView(INFO_PANE_RIGHT_TOP);
    if (pIndexPane == NULL)
        return 0;
    // Whose list it is: the index page's own (the page's security) or the
    // tree of a tree tab (its chosen node).
    // The index that asked: the tab's view, or the view the pane shows.
    CViewInfoIndex* pIndex = DYNAMIC_DOWNCAST(CViewInfoIndex, pIndexPane->GetTabWindow(INFO_TAB_INDEX_PAGE));
    CViewInfoIndex* pShown = DYNAMIC_DOWNCAST(CViewInfoIndex, pIndexPane->GetActiveTabView());
    // The requester field holds the 32-bit form of the asking object's address. The view the pane
    // shows is preferred when it matches, because it need not be the one kept under the index tab.
    if (pShown != NULL && (DWORD)head.lRequester == AddressToField32(pShown))
        pIndex = pShown;
    CNewsTreeCtrl* pTree = NULL;
    if (pIndex == NULL || (DWORD)head.lRequester != AddressToField32(pIndex))
    {
        CInfoAdvanceViewBase* pTreePane = GetPaneView(INFO_PANE_LEFT_TOP);
        // Neither index view asked, so the trees are compared in the same way, from
        // INFO_TAB_SECRET to INFO_TAB_STOCK. A list that none of them asked for is dropped.
        for (int nCommand = INFO_TAB_SECRET; pTreePane != NULL && nCommand <= INFO_TAB_STOCK; ++nCommand)
        {
            CViewTrees* pTrees = DYNAMIC_DOWNCAST(CViewTrees, pTreePane->GetTabWindow(nCommand));
            if (pTrees != NULL && IsLive(pTrees->GetTree()) &&
                (DWORD)head.lRequester == AddressToField32(pTrees->GetTree()))
                pTree = pTrees->GetTree();
        }
        if (pTree == NULL)
            return 0;
    }
    else if (head.cRequestIndex != m_cIndexSerial)
        return 0;   // an earlier security's list
    CPtrArray records;
    if (!ParseInfoIndexAnswer(INFO_KIND_ANY, &answer, &records, NULL, FALSE))
        return 0;
    CArray<InfoItem*, InfoItem*> titles;
    // The titles are copies owned by this method, which is why the records can be freed right
    // after the loop and the titles are deleted on both ways out below.
    for (INT_PTR i = 0; i < records.GetSize(); i++)
        titles.Add(new InfoItem(InfoItem::FromRecord(*(const InfoIndexRecord*)records[i])));
    FreeInfoRecordList(records);
    StockInfoRecord stock;
    stock.key = head.key;
    // An empty code in the head means a list without a security; it is then compared and shown
    // with null in its place.
    const bool bWithStock = head.key.szCode[0] != '\0';
    // The same list again (the page's requests made anew) keeps the rows
    // and the row chosen.
    StockEntry* pListStock = bWithStock ? FindStockByKeyOrCurrent(&stock.key, FALSE) : NULL;
    CViewInfoIndex* pShowing = pTree == NULL ? pIndex
                                             : DYNAMIC_DOWNCAST(CViewInfoIndex, pIndexPane->GetTabWindow(INFO_TAB_INDEX_PAGE));
    // For the page's own list the comparison is with the view that asked; for a tree's list it is
    // with the index tab, since that is where the list would be shown.
    BOOL bSame = pShowing != NULL && pShowing->ShowsList(pListStock, titles);
    if (bSame && pTree != NULL)
    {
        // A tree's list is the same when it is the same node's.
        CString strShown;
        // Equal titles are not enough for a tree: the window text of the index must also match the
        // label of the node now chosen, and without a chosen node the list counts as new.
        pShowing->GetWindowText(strShown);
        HTREEITEM hChosen = pTree->GetSelectedItem();
        bSame = hChosen != NULL && strShown == pTree->GetItemText(hChosen);
    }
    if (bSame)
    {
        for (INT_PTR i = 0; i < titles.GetSize(); i++)
            delete titles[i];
        // The chosen item's text is read again (the browse tab may have
        // been emptied by the security given to every pane).
        pShowing->ReloadData();
        return 1;
    }
    if (pTree == NULL)
        pIndex->ShowIndex(INFO_KEY_F10, NULL, bWithStock ? &stock : NULL, &titles, "", "", "", INFO_PATH_FILE, '-');
    else
    {
        // A tree's list brings the index tab forward.
        pIndex = DYNAMIC_DOWNCAST(CViewInfoIndex, pIndexPane->ShowTab(INFO_TAB_INDEX_PAGE, TRUE, TRUE));
        // The chosen node supplies the label and the section of the list. Without one the index
        // tab still comes forward but its list is not replaced.
        HTREEITEM hItem = pTree->GetSelectedItem();
        InfoTreeNode* pNode = hItem != NULL ? (InfoTreeNode*)pTree->GetItemData(hItem) : NULL;
        if (pIndex != NULL && pNode != NULL)
        {
            const CString strLabel = pTree->GetItemText(hItem);
            pIndex->ShowIndex(INFO_KEY_FEATURED, NULL, bWithStock ? &stock : NULL, &titles, strLabel,
                              pNode->m_strSection, strLabel, pTree->GetTreeFile(), '-');
        }
    }
    // The titles still belong to this method after ShowIndex, which must not keep these pointers.
    for (INT_PTR i = 0; i < titles.GetSize(); i++)
        delete titles[i];
    if (pIndex == NULL)
        return 0;
    // The newest item is read at once in the 资讯浏览 tab.
    pIndex->ChooseRow(0);
    return 1;
}

void CInfoAdvanceFrame::RequestIndexTitles(CViewInfoIndex* pIndex, BYTE cIndex)
{
    // Sent alone, as the information page sends its own requests.
    int nLength = 0;
    BYTE* pPacket = pIndex->MakeTitlesRequest(GetCurrentStock(), cIndex, nLength);
    if (pPacket != NULL && nLength > 0)
    {
        // Noted before the packet is sent, so that the answer finds its index in place however
        // soon it comes. If no packet was made, the former index stays valid.
        m_cIndexSerial = cIndex;
        SendPacket(pPacket, nLength, 1, 0);
    }
    delete[] pPacket;
}

int CInfoAdvanceFrame::RefreshStockViews()
{
    const int nResult = CChildFrame::RefreshStockViews();
    // The page's requests are made again (after a login, say): the index
    // shown asks for its titles again.
    CInfoAdvanceViewBase* pPane = GetPaneView(INFO_PANE_RIGHT_TOP);
    // Only the active tab is looked at: an index behind another tab sends nothing here.
    CViewInfoIndex* pIndex = pPane != NULL ? DYNAMIC_DOWNCAST(CViewInfoIndex, pPane->GetActiveTabView()) : NULL;
    if (pIndex != NULL && IsRequestSendEnabled())
        RequestIndexTitles(pIndex, AdvanceRequestIndex(0));
    return nResult;
}

void CInfoAdvanceFrame::OnAnswerComplete(CommThreadData* pEntry, WORD wType)
{
    CChildFrame::OnAnswerComplete(pEntry, wType);
    // The market list came (a login's start-up work): the page's first
    // requests may have gone before the link took them, and the market
    // tables are made anew. Once they can be read the page takes its
    // security again and asks for all panes (the start timer).
    if (wType == INFO_ADVANCE_MARKET_LIST && m_bStarted && m_hWnd != NULL)
    {
        // Clearing the pointer makes OnTimer look the security up afresh by its saved code instead
        // of going on with a record of the former tables. If the timer is already running,
        // SetTimer with the same id just restarts it.
        m_pCurrentStock = NULL;
        SetTimer(INFO_ADVANCE_STOCK_TIMER, INFO_ADVANCE_STOCK_TIMER_MS, NULL);
    }
}

int CInfoAdvanceFrame::NotifyPageViews(int, int b)
{
    CPtrArray views;
    GetActivePaneViews(views, FALSE);
    for (INT_PTR i = 0; i < views.GetSize(); ++i)
    {
        CViewCutPage* pView = (CViewCutPage*)views[i];
        const StockInfoRecord* pRecord = pView->GetStockInfo();
        // A view without a security record has nothing to bring up to date. Of the others, the
        // graph analysis redraws itself through RefreshPage, while a page whose record carries the
        // table code gets b in a message; the rest are left alone.
        if (pRecord == NULL)
            continue;
        if (pView->IsKindOf(RUNTIME_CLASS(CViewGraphAnalyse)))
            pView->RefreshPage();
        else if (pRecord->lValue == INFO_TABLE_PAGE_CODE)
            pView->SendMessage(g_nMsgCompileDragData, INFO_TABLE_DRAG_CODE, (LPARAM)b);
    }
    return 0;
}
