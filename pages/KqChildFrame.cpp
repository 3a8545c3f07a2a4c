// The page frame.
#include "pages/KqChildFrame.h"
#include "base/InfoMenuEntries.h"
#include "pages/PageCommandHooks.h"
#include "base/DragDataParam.h"
#include "pages/FrameUtilities.h"
#include "toolbars/DockBarCache.h"
#include "pages/AnalysisFrameRoad.h"
#include "pages/PageConfig.h"
#include "pages/PageFrames.h"
#include "pages/SystemPages.h"
#include "pages/KeyboardWizardData.h"
#include "market/MarketInitQueue.h"
#include "base/CommEventRecord.h"
#include "base/KqDataSource.h"
#include "base/RegisteredMessages.h"
#include "datastore/LocalLink.h"
#include "market/CommDataManager.h"
#include "market/ServerConfigBlock.h"
#include "market/StockListFile.h"
#include "market/BlockStocks.h"
#include "market/FormerNames.h"
#include "market/CommSiteConfig.h"
#include "market/MarketTables.h"
#include "market/MarketTexts.h"
#include "market/StockLookup.h"
#include "market/Pinyin.h"
#include "datastore/ExRightsMap.h"
#include "datastore/FinanceMap.h"
#include "datastore/HisDataBaseFile.h"
#include "pages/AlarmWindowHooks.h"
#include "pages/BlockDialogHooks.h"

// Some handlers in the map serve more than one range: OnUpdateInfoPageCommand answers for 28490 to
// 28512 and for 28692 to 28712, although their commands go to different handlers, and
// OnInfoMenuCommand also takes the custom menu's commands. A change to one of them touches both
// ranges. The ON_COMMAND_EX entries share OnBlockCommand, which gets the command number and whose
// FALSE lets the routing go on.
IMPLEMENT_DYNCREATE(CKqChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CKqChildFrame, CMDIChildWnd)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_CHAR()
    ON_COMMAND(COMM_SETTINGS_COMMAND, OnCommSettingsCommand)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_REGISTERED_MESSAGE(g_nMsgCompileUpdateData, OnCompileUpdateData)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnCompileDragData)
    ON_REGISTERED_MESSAGE(g_nMsgCompileData, OnCompileData)
    ON_REGISTERED_MESSAGE(g_nMsgGetPimMain, OnGetPimMain)
    ON_REGISTERED_MESSAGE(g_nMsgDownloadKq, OnDownloadKq)
    ON_COMMAND_RANGE(ID_ALARM_SWITCH, ID_ALARM_LIST, OnAlarmCommand)
    ON_UPDATE_COMMAND_UI(ID_ALARM_SWITCH, OnUpdateAlarmSwitch)
    ON_COMMAND_RANGE(28513, 28690, OnInfoMenuCommand)
    ON_UPDATE_COMMAND_UI_RANGE(28513, 28690, OnUpdateInfoMenuCommand)
    ON_COMMAND_RANGE(CUSTOM_MENU_FIRST_COMMAND, CUSTOM_MENU_LAST_COMMAND, OnInfoMenuCommand)
    ON_COMMAND_RANGE(28490, 28512, OnInfoPageCommand)
    ON_UPDATE_COMMAND_UI_RANGE(28490, 28512, OnUpdateInfoPageCommand)
    ON_COMMAND_RANGE(28692, 28712, OnInfoToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(28692, 28712, OnUpdateInfoPageCommand)
    ON_COMMAND_RANGE(41122, 41222, OnServiceMenuCommand)
    ON_COMMAND(30449, OnOnlineHelp)
    ON_UPDATE_COMMAND_UI(30449, OnUpdateOnlineHelp)
    ON_COMMAND(30450, OnForum)
    ON_COMMAND(30448, OnHelpTopics)
    ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
    ON_UPDATE_COMMAND_UI(ID_CONTEXT_HELP, OnUpdateContextHelp)
    ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_PRINT_SETUP, ID_FILE_PRINT_PREVIEW, OnUpdatePrint)
    ON_COMMAND(COMMAND_SEND_FEEDBACK, OnSendFeedback)
    ON_UPDATE_COMMAND_UI(COMMAND_SEND_FEEDBACK, OnUpdateSendFeedback)
    ON_COMMAND(29934, OnChangeIcon)
    ON_UPDATE_COMMAND_UI(29934, OnUpdateChangeIcon)
    ON_COMMAND(26106, OnMakeVersionList)
    ON_REGISTERED_MESSAGE(g_nMsgAllMenuMsg, OnAllMenuMsg)
    ON_REGISTERED_MESSAGE(g_nMsgDownloadData, OnDownloadDataMsg)
    ON_REGISTERED_MESSAGE(g_nMsgDownloadDataOther, OnDownloadDataOther)
    ON_REGISTERED_MESSAGE(g_nMsgZiXunDataRequest, OnZiXunDataRequest)
    ON_REGISTERED_MESSAGE(g_nMsgStatusBarSendParent, OnAcceptedMessage)
    ON_COMMAND_RANGE(28752, 28792, OnAnalysisCommand)
    ON_COMMAND(COMMAND_HOME_PAGE, OnHomePage)
    ON_COMMAND_RANGE(COMMAND_PROGRAM_SETTINGS, COMMAND_PROGRAM_SETTINGS, OnAnalysisCommand)
    ON_UPDATE_COMMAND_UI_RANGE(COMMAND_PROGRAM_SETTINGS, COMMAND_PROGRAM_SETTINGS, OnUpdateAnalysisCommand)
    ON_COMMAND_RANGE(USER_PAGE_FIRST, USER_PAGE_LAST, OnUserPageCommand)
    ON_UPDATE_COMMAND_UI_RANGE(USER_PAGE_LIST, USER_PAGE_LAST, OnUpdateUserPageList)
    ON_COMMAND_RANGE(PAGE_WINDOW_FIRST, PAGE_WINDOW_LAST, OnPageWindowCommand)
    ON_UPDATE_COMMAND_UI_RANGE(PAGE_WINDOW_LIST, PAGE_WINDOW_LAST, OnUpdatePageWindowList)
    ON_UPDATE_COMMAND_UI_RANGE(28752, 28792, OnUpdateAnalysisCommand)
    ON_UPDATE_COMMAND_UI_RANGE(HK_INDEX_LIST, HK_INDEX_LAST, OnUpdateHkIndexList)
    ON_COMMAND_RANGE(INFO_TREE_SIDE_COMMAND, SPECIAL_INDICATOR_LAST, OnSideCommand)
    ON_UPDATE_COMMAND_UI_RANGE(INFO_TREE_SIDE_COMMAND, SPECIAL_INDICATOR_LAST, OnUpdateSideCommand)
    ON_COMMAND_RANGE(HK_INDEX_FIRST, HK_INDEX_LAST, OnHkIndexCommand)
    ON_COMMAND_EX(ID_BLOCK_ADD_TO, OnBlockCommand)
    ON_COMMAND_EX(ID_BLOCK_SETTINGS, OnBlockCommand)
    ON_COMMAND_EX(ID_BLOCK_ARITHMETIC, OnBlockCommand)
    ON_COMMAND_EX(ID_BLOCK_OWNERS, OnBlockCommand)
    ON_COMMAND_EX(ID_SELECT_STOCK, OnBlockCommand)
    ON_COMMAND_EX(ID_OVERLAY_STOCK, OnBlockCommand)
    ON_COMMAND_EX(ID_BLOCK_BATCH_ADD, OnBlockCommand)
END_MESSAGE_MAP()

namespace {

// Kept to the end of the process (frames may go in exit routines).
CPtrList& LiveFrames()
{
    static CPtrList* s_pFrames = new CPtrList;
    return *s_pFrames;
}

// The window that the program's links notify: the main window, else the frame.
HWND NotifyWindow(CWnd* pFrame)
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain != NULL ? pMain->m_hWnd : pFrame->m_hWnd;
}

} // namespace

// A frame is in the list from its constructor to its destructor, which is longer than its window
// lives. The window test leaves out frames not yet created or already destroyed: three objects of
// which one has lost its window count as 2. CanClose relies on this.
int CountPageFrames()
{
    int n = 0;
    CPtrList& frames = LiveFrames();
    for (POSITION pos = frames.GetHeadPosition(); pos != NULL;)
    {
        CKqChildFrame* pFrame = (CKqChildFrame*)frames.GetNext(pos);
        if (pFrame->m_hWnd != NULL && ::IsWindow(pFrame->m_hWnd))
            n++;
    }
    return n;
}

// Adds to the array without emptying it first. The frames stay their own owners, so the pointers
// hold only until a frame is deleted.
void GetLivePageFrames(CPtrArray& frames)
{
    CPtrList& live = LiveFrames();
    for (POSITION pos = live.GetHeadPosition(); pos != NULL;)
    {
        CKqChildFrame* pFrame = (CKqChildFrame*)live.GetNext(pos);
        if (pFrame->m_hWnd != NULL && ::IsWindow(pFrame->m_hWnd))
            frames.Add(pFrame);
    }
}

namespace {

// Written once on the UI thread before the worker can run; read by it.
volatile HWND s_hMarketTablesNotice = NULL;

} // namespace

// A null window turns the notice off, since PostMarketTablesBuilt then does nothing.
void SetMarketTablesNoticeWindow(HWND hWnd)
{
    s_hMarketTablesNotice = hWnd;
}

// Posts instead of sending, so the thread that built the tables goes on without waiting for the
// window's thread. The sub-command travels as an offset from the message number in wParam; the
// bare number is sub-command 0, as StartConnectionsOnce sends it.
void PostMarketTablesBuilt()
{
    HWND hWnd = s_hMarketTablesNotice;
    if (hWnd != NULL && g_nMsgGetPimMain != 0)
        ::PostMessageA(hWnd, g_nMsgGetPimMain, g_nMsgGetPimMain + SUBCOMMAND_MARKET_TABLES_BUILT, 0);
}

CKqChildFrame::CKqChildFrame()
    : m_nPageType(0), m_nSwitch(1), m_nDefaultToolbarId(0), m_pPageDocument(NULL), m_pRightDockBar(NULL),
      m_pCreatedView(NULL), m_pRememberedPane(NULL), m_nRightPanelMode(1),
      m_nLastPageTypeCommand(0), m_pDataWindow(NULL)
{
    LiveFrames().AddTail(this);
}

CKqChildFrame::~CKqChildFrame()
{
    POSITION pos = LiveFrames().Find(this);
    if (pos != NULL)
        LiveFrames().RemoveAt(pos);
    // OnDestroy does this too, but a frame that never had a window gets no WM_DESTROY and would
    // stay registered after its deletion.
    UnregisterPageFrame(this);
    DeleteAlarmListWindow();
    delete m_pDataWindow;
    m_pDataWindow = NULL;
}

MakeFrameDataWindowFn g_pfnMakeFrameDataWindow = NULL;

// Made at the first call and then kept; the frame owns it and deletes it in the destructor.
// Without a frame window or a maker function the answer is null and nothing is remembered, so a
// later call tries again.
CWnd* CKqChildFrame::GetDataWindow()
{
    if (m_pDataWindow == NULL && m_hWnd != NULL && g_pfnMakeFrameDataWindow != NULL)
        m_pDataWindow = g_pfnMakeFrameDataWindow(this);
    return m_pDataWindow;
}

void CKqChildFrame::GetPageDefine(CPageDefine& define)
{
    define.name = GetSystemPageName(m_nPageType);
    define.pageType = m_nPageType;
    // A page type without a system name skips the configuration, and the record then has just the
    // type and an empty name set here.
    if (!define.name.IsEmpty())
        GetPageConfig()->GetPageDefine(define.name, define);
}

void CKqChildFrame::SetPageDefine(const CPageDefine& define, BOOL bTitle)
{
    // The caller may pass the frame's own record to renew its title and registration; that one
    // must not be copied onto itself.
    if (&define != &m_pageDefine)
        m_pageDefine.Copy(define);
    if (bTitle)
        SetTitle(m_pageDefine.name);
    RegisterPageFrameName(m_pageDefine.name, this);
}

// Null stands for the view that is active now. The view must lie inside this frame at whatever
// depth, because IsChild follows the whole parent chain; a view of another frame, or one without a
// window, is ignored and the remembered pane stays as it was.
void CKqChildFrame::ActivatePageView(CView* pView)
{
    if (pView == NULL)
        pView = CFrameWnd::GetActiveView();
    if (pView == NULL || pView->m_hWnd == NULL || !::IsChild(m_hWnd, pView->m_hWnd))
        return;
    m_pRememberedPane = pView;
    SetActiveView(pView, TRUE);
    pView->SetFocus();
}

// Tries the active view first and the frame's own command routing second; 1 means that one of them
// took the command. pArgument reaches the view alone, as OnCmdMsg is given just the number.
int CKqChildFrame::RunViewCommand(const UINT* pCommand, int, int, void* pArgument)
{
    if (pCommand == NULL)
        return 0;
    CView* pView = CFrameWnd::GetActiveView();
    // The page's own commands (技术分析, 分时走势, 30024) reach the page once,
    // whatever its answer: the frame's routing would send them to it again.
    if (*pCommand == 30012 || *pCommand == 30013 || *pCommand == 30024)
    {
        if (pView == NULL)
            return 0;
        pView->SendMessage(WM_COMMAND, *pCommand, (LPARAM)pArgument);
        // Here 1 means that the command was delivered, not that the page handled it; 0 comes only
        // from a missing view.
        return 1;
    }
    if (pView != NULL && pView->SendMessage(WM_COMMAND, *pCommand, (LPARAM)pArgument) != 0)
        return 1;
    return OnCmdMsg(*pCommand, CN_COMMAND, NULL, NULL) ? 1 : 0;
}

// Keeps the last page open while the program runs. The frame being asked still has its window and
// counts itself: with two frames the count is 2 and one may close, then the other finds 1 and
// stays, unless the program or the other frames are being closed.
BOOL CKqChildFrame::CanClose()
{
    return ProgramClosingFlag != 0 || g_bClosingOtherFrames != 0 || CountPageFrames() > 1;
}

void CKqChildFrame::TogglePageSetupMode()
{
    ToggleAutoPageSetup(DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd()));
}

int CKqChildFrame::PrepareClose()
{
    return 0;
}

void CKqChildFrame::UpdateMainFrameBars()
{
}

CDocument* CKqChildFrame::GetActiveDocument()
{
    // The view noted in m_pCreatedView goes before the active one. When neither is set, the child
    // with the first pane's number is tried, if it is a view.
    CView* pView = m_pCreatedView != NULL ? m_pCreatedView : CFrameWnd::GetActiveView();
    if (pView == NULL && m_hWnd != NULL)
    {
        CWnd* pChild = GetDlgItem(AFX_IDW_PANE_FIRST);
        if (pChild != NULL && pChild->IsKindOf(RUNTIME_CLASS(CView)))
            pView = (CView*)pChild;
    }
    // A view inside another (a tab of an analysis unit) has no document of
    // its own: the page's document is that of the view that holds it.
    for (CWnd* pWnd = pView; pWnd != NULL && pWnd != this; pWnd = pWnd->GetParent())
    {
        CView* pHolder = DYNAMIC_DOWNCAST(CView, pWnd);
        if (pHolder != NULL && pHolder->GetDocument() != NULL)
        {
            pView = pHolder;
            break;
        }
    }
    // The document kept from an earlier call answers only when no view was found at all. A view
    // with no document on itself or on a view above it sets the kept pointer to null.
    if (pView != NULL)
        m_pPageDocument = pView->GetDocument();
    return m_pPageDocument;
}

BOOL CKqChildFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    return CMDIChildWnd::OnCreateClient(lpcs, pContext);
}

// Runs once in the process, not once per frame: the flag is static, so the first frame to call
// does the work and the others get FALSE.
BOOL CKqChildFrame::StartConnectionsOnce()
{
    static BOOL s_bStarted = FALSE;
    if (s_bStarted)
        return FALSE;
    // Set before the work, so a call that arrives while the connections are being started returns
    // at once instead of starting them again.
    s_bStarted = TRUE;
    StartProgramConnections(NotifyWindow(this));
    // InitProgramDataOnce has no guard of its own; it is the flag above that keeps it to one run.
    InitProgramDataOnce();
    ::StartConnectionsOnce(NotifyWindow(this));
    // The start-up of the main window (sub-command 0 of "PIM_GET_PIMMAIN"):
    // the formula library gets the main window it hands its choices to.
    SendMessage(g_nMsgGetPimMain, (WPARAM)g_nMsgGetPimMain, 0);
    return TRUE;
}

void CKqChildFrame::InitProgramDataOnce()
{
    // The stock tables come first: the block stocks, the snapshot files
    // and the market texts are built on them.
    LoadPinyinTable();
    CreateFixedMarketTables();
    HWND hNotify = NotifyWindow(this);
    // The formula data sources ask the main window for their data.
    FormulaDataWindow() = hNotify;
    ServerConfigBlock block;
    // Fields not filled below stay 0.
    memset(&block, 0, sizeof(block));
    strcpy(block.szServerName, QUOTE_SITE_SECTION);
    strcpy(block.szReserved, SITE_KEY_PREFIX);
    SetBlockNotifyWindow(block, hNotify);
    SetBlockHandleAddress(block, &g_lLocalLinkHandle);
    CLocalLink* pLocal = GetLocalLink();
    // A missing local link skips just the connection; the tables and texts below are still loaded.
    if (pLocal != NULL)
        pLocal->Connect(&block);
    ReadStockByFile();
    BuildBlockStocks(false);
    LoadFormerNames(0);
    SaveAllMarketStockFiles();
    InstallFinanceFile("");
    InstallExRightsFile("");
    LoadMarketTextList();
    // The present hooks are fetched, two are replaced and the whole set is put back, so hooks
    // installed elsewhere are kept.
    MarketInitHooks hooks = GetMarketInitHooks();
    hooks.pfnRefreshKeyboardWizardData = &RefreshKeyboardWizardData;
    // Pages opened before the tables came show their securities then.
    SetMarketTablesNoticeWindow(hNotify);
    hooks.pfnMarketTablesBuilt = &PostMarketTablesBuilt;
    SetMarketInitHooks(hooks);
    // Covers the tables that exist by now; for later changes the library is served through the
    // hook set above and through InstallHisFinanceData.
    RefreshKeyboardWizardData();
}

CWnd* CKqChildFrame::GetFrameWnd()
{
    return this;
}

// Hides the frame class's method of the same name and answers a CWnd, so the methods here that
// need a CView call CFrameWnd::GetActiveView by its full name.
CWnd* CKqChildFrame::GetActiveView()
{
    return CFrameWnd::GetActiveView();
}

StockEntry* CKqChildFrame::GetNextStock(LPCSTR lpszCode, WORD wMarketType, int nFlags)
{
    return lpszCode != NULL ? NextStockInSubMarket(lpszCode, wMarketType, nFlags) : NULL;
}

StockEntry* CKqChildFrame::GetPrevStock(LPCSTR lpszCode, WORD wMarketType, int nFlags)
{
    return lpszCode != NULL ? PrevStockInSubMarket(lpszCode, wMarketType, nFlags) : NULL;
}

LRESULT CKqChildFrame::OnCommData(WPARAM wParam, LPARAM lParam)
{
    // Only a whole record of this process is looked at; a number from
    // another program that is no address of ours is answered with 0.
    const CommEventRecord* pRecord = (const CommEventRecord*)lParam;
    // The order of the two tests matters: lSize may be read only after the address has proved
    // readable. A record of another size is refused as well, so the manager gets whole records
    // alone.
    if (!IsReadableRecord(pRecord, sizeof(CommEventRecord)) || pRecord->lSize != (long)sizeof(CommEventRecord))
        return 0;
    return GetCommDataManager()->OnCommNotify(this, wParam, lParam);
}

LRESULT CKqChildFrame::OnCompileDragData(WPARAM wParam, LPARAM lParam)
{
    // A posted record is the receiver's to free. A combination's name and a
    // data tip are other records: no choice record to read.
    DragDataParam* pChoice = (DragDataParam*)lParam;
    const bool bChoiceRecord = wParam != WIZARD_COMBINATION_NAME && wParam != WIZARD_DATA_TIP;
    // Settled before the selection runs, so whatever happens to the record there does not change
    // who frees it. A record of another kind remains the sender's, which is why it is not deleted
    // here.
    const bool bPosted = bChoiceRecord && pChoice != NULL && pChoice->lKind == DRAG_KIND_POSTED;
    const LRESULT lResult = OnWizardSelection((int)wParam, pChoice);
    if (bPosted)
        delete pChoice;
    return lResult;
}

// Offers the code to four handlers in turn; the first that returns true ends the search. That
// return value, not lResult, says whether the code was taken, so a handler can claim a code and
// still answer 0. Where two handlers would take the same code, their order here decides. A code
// that nobody takes gives 0.
LRESULT CKqChildFrame::OnCompileData(WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (OnAlarmFrameCode(wParam, lParam, lResult))
        return lResult;
    if (OnFrameNotifyCode(wParam, lParam, lResult))
        return lResult;
    if (OnStatisticsFrameCode(wParam, lParam, lResult))
        return lResult;
    if (OnAnalysisFrameCode(this, wParam, lParam, lResult))
        return lResult;
    return 0;
}

LRESULT CKqChildFrame::OnDownloadKq(WPARAM wParam, LPARAM lParam)
{
    return (LRESULT)InstallHisFinanceData((int)wParam, (void*)lParam);
}

// Reloads the data that the code names and hands back null in each case. Codes 0 and 1 do nothing
// until the table 0x1100 exists; other codes than 0, 1, 2 and 4 are ignored.
void* CKqChildFrame::InstallHisFinanceData(int nCode, void* /*pArgument*/)
{
    switch (nCode)
    {
    case 0:
        if (FindMarketTable(0x1100) != NULL)
            InstallFinanceFile("");
        break;
    case 1:
        if (FindMarketTable(0x1100) != NULL)
            InstallExRightsFile("");
        break;
    case 2:
    case 4:
    {
        // Blocks were converted, made, removed or renamed (2), or the
        // former names changed (4): the block pseudo-securities, or the
        // former-name table, follow; the keyboard wizard's list with them.
        if (nCode == 2)
            BuildBlockStocks(true);
        else
            LoadFormerNames(0);
        // Must follow the rebuilding, because it hands the library counts and pointers read from
        // the tables at that moment. It has released the tables' lock when it returns, so the
        // saving below does not begin with that lock held by this call.
        RefreshKeyboardWizardData();
        // The saving takes the snapshot files' lock, then the tables' lock.
        MarketTable* pBlocks = FindMarketTable(0x1400);
        if (pBlocks != NULL)
            SaveMarketStockFile(pBlocks, FALSE);
        break;
    }
    default:
        break;
    }
    return NULL;
}

// A handler gets the two parameters but not the message number, so the number is taken from the
// message in progress. One method can thus serve several messages, but it must run as a message
// handler: called directly, it would pass on whatever message is current. Without an active view
// the answer is 0.
LRESULT CKqChildFrame::OnPassToActiveView(WPARAM wParam, LPARAM lParam)
{
    const MSG* pMsg = CWnd::GetCurrentMessage();   // the message being handled
    CView* pView = CFrameWnd::GetActiveView();
    if (pView == NULL || pView->m_hWnd == NULL || pMsg == NULL)
        return 0;
    return pView->SendMessage(pMsg->message, wParam, lParam);
}

void CKqChildFrame::OnCommSettingsCommand()
{
    InvokeCommSettings();
}

void CKqChildFrame::OnClose()
{
    // A refused close has no effect and no message; the frame simply stays open.
    if (!CanClose())
        return;
    try
    {
        CMDIChildWnd::OnClose();
    }
    catch (CException* e)
    {
        // An MFC exception thrown while closing ends here and the object is released; other
        // exception types pass through.
        e->Delete();
    }
}

void CKqChildFrame::OnDestroy()
{
    ::DestroyDockBars(GetDockBarMap(), TRUE);
    // The bars have just been destroyed, so the pointer must not be used again.
    m_pRightDockBar = NULL;
    // Done while the window goes, so that the registry no longer leads to this frame in the time
    // before its object is deleted.
    UnregisterPageFrame(this);
    m_pRememberedPane = NULL;
    // The base class comes last. The object outlives this call: MFC deletes a frame after its
    // final window message, and the destructor then takes it off the list and frees the data
    // window.
    CMDIChildWnd::OnDestroy();
}
