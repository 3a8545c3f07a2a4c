// What a main data object of the base class answers, how GetPimMain finds
// the current one (view host, main window, last constructed), the
// default-stock hook, and the shared-object table handed out by the main
// window for "Compile Data" wParam 0.
#include "formula/KqDataSource.h"
#include "base/FormulaLookups.h"
#include "base/PictureList.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/common/ClientFolder.h"
#include "base/FormulaTable.h"
#include "fw/WinApp.h"
#include "fw/Wnd.h"
#include "market/PimMain.h"
#include "base/StockEntry.h"
#include <gtest/gtest.h>

namespace {

// Gives distinct non-null pointers without building a view: 1 becomes 0x1000, 2 becomes 0x2000.
// Nothing lies behind them, so hooks may compare them but must not dereference them.
CKqView* FakeHost(int n) { return reinterpret_cast<CKqView*>(static_cast<INT_PTR>(0x1000 * n)); }

TEST(PimMainDefaults, EveryOperationAnswersNothing)
{
    CPimMain main;
    // Starts with text so that the clearing by GetTextValue can be seen.
    CString strOut("old");
    EXPECT_TRUE(main.GetTextValue(strOut).IsEmpty());
    EXPECT_TRUE(strOut.IsEmpty());
    BYTE packet[20] = {};
    CPtrArray stocks, packets;
    CDWordArray lengths;
    // Pointers and numbers are widened to INT_PTR so that one table holds them all. The calls run
    // while the table is built; the loop below only compares their answers.
    struct Case { const char* pszName; INT_PTR nAnswer; } cases[] = {
        {"SendPacket", main.SendPacket(packet, 20, 2, 1)},
        {"SendRequestVirtual", main.SendRequestVirtual(packet, 20, 4, 0)},
        {"GetNextStock", (INT_PTR)main.GetNextStock("600000", 0x1101, 1)},
        {"GetPrevStock", (INT_PTR)main.GetPrevStock("600000", 0x1101, 1)},
        {"AddBatchRequests", main.AddBatchRequests(&stocks, &packets, &lengths)},
        {"RunPageCommand", main.RunPageCommand(57607, 0, 0)},
        {"GetActiveView", (INT_PTR)main.GetActiveView()},
        {"GetCurrentViewHost", (INT_PTR)main.GetCurrentViewHost()},
        {"ReapplyCutPageStock", main.ReapplyCutPageStock(NULL)},
        {"QueryCutPageHost", main.QueryCutPageHost()},
        {"QueryActiveView", main.QueryActiveView(&stocks, 5)},
        {"IsLocalOrIdleLink", main.IsLocalOrIdleLink(NULL)},
        {"GetFrameWnd", (INT_PTR)main.GetFrameWnd()},
        {"IsAcceptingCommands", main.IsAcceptingCommands()},
        {"GetNoticeWindow", (INT_PTR)main.GetNoticeWindow()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(0, c.nAnswer) << c.pszName;
    // These have no answer to check; they must simply return, also when handed NULL.
    main.OnStockListChanged(1, 2);
    main.OnPageSwitched(0, 0);
    main.OnDisplaySettingsChanged(1);
    main.OnViewClosing(NULL);
    main.SetStatusText("x", 0);
    main.OnCurrentStockChanged(NULL);
    main.RefreshViews();
    // The base class must not add to the arrays passed to it above.
    EXPECT_EQ(0, stocks.GetSize());
    EXPECT_EQ(0, packets.GetSize());
}

// A frame stand-in with an active view and a current view host.
class FramePimMain : public CPimMain
{
public:
    CWnd* m_pView = NULL;
    CKqView* m_pHost = NULL;
    CWnd* GetActiveView() override { return m_pView; }
    CKqView* GetCurrentViewHost() override { return m_pHost; }
};

CWnd* s_pAskedView = NULL;
// Stands in for the view hook. It records the view it was asked about and returns ten times nKind,
// so 50 for a 5 shows that both arguments came through.
int SelectedStocksOfView(CWnd* pView, CPtrArray* pOut, int nKind)
{
    s_pAskedView = pView;
    pOut->Add(pView);
    return nKind * 10;
}

TEST(PimMainDefaults, QueryActiveViewAsksTheActiveView)
{
    FramePimMain main;
    CWnd view;
    CPtrArray out;
    g_pfnGetViewSelectedStocks = &SelectedStocksOfView;
    // The hook is installed but must not be called without a view, which the NULL in s_pAskedView
    // confirms.
    EXPECT_EQ(0, main.QueryActiveView(&out, 5));   // no active view
    EXPECT_EQ(nullptr, s_pAskedView);
    main.m_pView = &view;
    EXPECT_EQ(50, main.QueryActiveView(&out, 5));
    EXPECT_EQ(&view, s_pAskedView);
    EXPECT_EQ(1, out.GetSize());
    // Serves the check below and also keeps the global hook from leaking into later tests.
    g_pfnGetViewSelectedStocks = NULL;
    EXPECT_EQ(0, main.QueryActiveView(&out, 5));   // no view kind installed
}

// Answered both by HostMain and by the window procedure further down, so a test sets it for either
// route.
CPimMain* s_pHostMain = NULL;
CKqView* s_pAskedHost = NULL;
CPimMain* HostMain(CKqView* pHost)
{
    s_pAskedHost = pHost;
    return s_pHostMain;
}
StockEntry* s_pHostStock = NULL;
StockEntry* HostStock(CKqView* pHost)
{
    // Host 1 is the only one with a stock; another host gives NULL.
    return pHost == FakeHost(1) ? s_pHostStock : NULL;
}

TEST(GetPimMainTest, ViewHostThenLastConstructed)
{
    // Holds only while no CPimMain is alive, so the other tests keep theirs in local scope.
    EXPECT_EQ(nullptr, GetPimMain());
    {
        CPimMain first;
        EXPECT_EQ(&first, GetPimMain());
        {
            // The inner scope destroys this object while the first is still alive, which is the
            // state checked after it.
            CPimMain second;
            EXPECT_EQ(&second, GetPimMain());
            EXPECT_EQ(&second, GetPimMain(NULL));

            // A view host: the host's own object, even when it has none.
            EXPECT_EQ(nullptr, GetPimMain(FakeHost(1)));   // no view host kind yet
            g_pfnGetViewHostMain = &HostMain;
            s_pHostMain = &first;
            // The hook's answer wins although second was constructed later.
            EXPECT_EQ(&first, GetPimMain(FakeHost(2)));
            EXPECT_EQ(FakeHost(2), s_pAskedHost);
            s_pHostMain = NULL;
            // A NULL from the hook is final: there is no fall back to second, which is still
            // alive.
            EXPECT_EQ(nullptr, GetPimMain(FakeHost(2)));
            g_pfnGetViewHostMain = NULL;
        }
        // Destroying any object forgets the last one.
        EXPECT_EQ(nullptr, GetPimMain());
    }
}

LRESULT CALLBACK MainWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == g_nMsgGetPimMain && wParam == 0)
        return (LRESULT)s_pHostMain;
    // Hands out the table's address as the message result, which is of use only inside the same
    // process.
    if (nMsg == g_nMsgCompileData && wParam == 0)
        return (LRESULT)GetDisplaySettings()->GetSharedObjects();
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

// A main window that answers "PIM_GET_PIMMAIN" and "Compile Data" 0 as the
// main frame does; the application's message boxes are recorded.
class MainWindowApp : public CWinApp
{
public:
    MainWindowApp() : CWinApp("PimMainTest")
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &MainWindowProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "PimMainTestMain";
        // The class stays registered when the application object is gone. Registering it again in
        // the same process fails, the result is ignored, and CreateWindowA uses the class already
        // there.
        RegisterClassA(&wc);
        // Created without WS_VISIBLE: it never shows and only has to receive messages.
        m_wndMain.Attach(CreateWindowA("PimMainTestMain", "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL,
                                       wc.hInstance, NULL));
        m_pMainWnd = &m_wndMain;
    }
    ~MainWindowApp()
    {
        // Cleared first so that nobody reaches the window through the application while it is
        // being destroyed. Detach then leaves the wrapper without a handle that is no longer
        // valid.
        m_pMainWnd = NULL;
        ::DestroyWindow(m_wndMain.Detach());
    }
    // A real message box would hold up the run until somebody closed it. This one stores text and
    // type and answers as if OK had been pressed.
    int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) override
    {
        m_arrPrompts.Add(lpszPrompt);
        m_nLastType = nType;
        return IDOK;
    }
    CWnd m_wndMain;
    CStringArray m_arrPrompts;
    UINT m_nLastType = 0;
};

TEST(GetPimMainTest, TheMainWindowsAnswerComesBeforeTheLastConstructed)
{
    MainWindowApp app;
    CPimMain last, answered;
    s_pHostMain = &answered;
    EXPECT_EQ(&answered, GetPimMain());
    // Unlike the NULL of a view host, a 0 from the main window is not final and the search goes
    // on.
    s_pHostMain = NULL;   // the main window answers 0
    EXPECT_EQ(&answered, GetPimMain()) << "the last constructed one";
}

TEST(DefaultStockHookTest, CopiesTheCurrentViewHostsStock)
{
    StockEntry current;
    current.m_key.wMarketType = 0x1101;
    SetStockCode(current.m_key, "600000");
    // Eight bytes are the four GBK characters without a closing NUL.
    memcpy(current.m_szName, "浦发银行", 8);
    StockEntry target;
    // Market and code both differ from those of current, so a copy shows in either field.
    target.m_key.wMarketType = 0x1201;
    SetStockCode(target.m_key, "000002");
    // The hook gets no main object as an argument; constructing this one makes it the object
    // GetPimMain finds.
    FramePimMain main;
    g_pfnGetViewHostStock = &HostStock;
    s_pHostStock = &current;

    // Without a current host the target has to keep its own code.
    CPimMain::DefaultStockHook(&target);   // no current view host
    EXPECT_EQ(CString("000002"), target.GetCode());
    main.m_pHost = FakeHost(2);            // a host without a current stock
    CPimMain::DefaultStockHook(&target);
    EXPECT_EQ(CString("000002"), target.GetCode());
    main.m_pHost = FakeHost(1);
    CPimMain::DefaultStockHook(&target);
    EXPECT_EQ(CString("600000"), target.GetCode());
    EXPECT_EQ(0x1101, target.m_key.wMarketType);
    EXPECT_EQ(0, memcmp(target.m_szName, "浦发银行", 8));
    // Both globals are reset because s_pHostStock points to a local of this test.
    g_pfnGetViewHostStock = NULL;
    s_pHostStock = NULL;
}

// The shared-object table is filled once per process: these run in fresh
// copies of the executable.
TEST(SharedObjects, CompileDataZeroInAFreshProcess)
{
    ClientFolder client;
    EXPECT_CHILD_PASSES(client, "SharedObjectsChild.CompileDataZeroAnswersTheTable");
}

TEST(SharedObjects, MissingBitmapInAFreshProcess)
{
    ClientFolder client;
    EXPECT_CHILD_PASSES(client, "SharedObjectsChild.AMissingBitmapIsReportedAndTheEmptyListEntered");
}

// Only addresses to look for in the table; nothing may follow them.
void* const FURTHER_A = reinterpret_cast<void*>(0x1234);
void* const FURTHER_B = reinterpret_cast<void*>(0x5678);

TEST(SharedObjectsChild, CompileDataZeroAnswersTheTable)
{
    CLIENT_CHILD_ONLY();
    MainWindowApp app;
    CPublicData* pData = GetDisplaySettings();
    // Table and formula tables stay empty until RegisterSharedObjects runs, which is why this test
    // needs a process of its own.
    EXPECT_EQ(0, pData->GetSharedObjects()->GetSize());
    EXPECT_EQ(nullptr, pData->GetFormulaTables(0));
    // The formula engine hands its main data source over first.
    CKqDataSource* pMainSource = InstallMainDataSource();
    // Slot 4 of the table is taken from here, so the source has to be installed before
    // registering.
    ASSERT_EQ(pMainSource, pData->GetDataSource());

    // Seven entries of its own plus two: the NULL and the repeated FURTHER_A are dropped, which
    // leaves 9.
    EXPECT_EQ(9, pData->RegisterSharedObjects({FURTHER_A, FURTHER_B, NULL, FURTHER_A}));
    // No prompt means that the picture bitmap was loaded.
    EXPECT_EQ(0, app.m_arrPrompts.GetSize());

    // Any module that knows only the main window reaches the table.
    CPtrArray* pTable = reinterpret_cast<CPtrArray*>(
        ::SendMessageA(AfxGetMainWnd()->GetSafeHwnd(), g_nMsgCompileData, 0, 0));
    // The very same table and not a copy, so entries seen through the message are the live ones.
    ASSERT_EQ(pData->GetSharedObjects(), pTable);
    ASSERT_EQ(9, pTable->GetSize());
    // The table stores the function as a bare void*, which loses its type. This pointer compiles
    // only if the function has exactly this signature.
    int (*pfnBottomList)(CObject*, int, int, char) = &UpdateBottomIndicatorList;
    // Modules find an object by its position alone, so the order of the entries is fixed and
    // further ones may only follow behind index 6.
    struct Entry { int nIndex; void* pExpected; } entries[] = {
        {0, pData->GetFormulaTables(0)},
        {1, pData->GetFormulaTables(1)},
        {2, pData->GetFormulaTables(2)},
        {3, reinterpret_cast<void*>(pfnBottomList)},
        {4, pData->GetDataSource()},
        {5, pData->GetColorList()},
        {6, pData->GetPictureList()},
        {7, FURTHER_A},
        {8, FURTHER_B},
    };
    for (const Entry& e : entries)
    {
        // Checked apart from the comparison, which would also pass if both sides were NULL.
        EXPECT_NE(nullptr, pTable->GetAt(e.nIndex)) << e.nIndex;
        EXPECT_EQ(e.pExpected, pTable->GetAt(e.nIndex)) << e.nIndex;
    }
    EXPECT_NE(pData->GetFormulaTables(0), pData->GetFormulaTables(1));
    EXPECT_NE(pData->GetFormulaTables(1), pData->GetFormulaTables(2));
    EXPECT_EQ(nullptr, pData->GetFormulaTables(3));
    ASSERT_NE(nullptr, pData->GetPictureList());
    EXPECT_NE(nullptr, pData->GetPictureList()->GetSafeHandle());
    EXPECT_GT(pData->GetPictureList()->GetImageCount(), 0);
    IMAGEINFO info;
    ASSERT_TRUE(pData->GetPictureList()->GetImageInfo(0, &info));
    // One picture is 16 pixels wide.
    EXPECT_EQ(16, info.rcImage.right - info.rcImage.left);

    // A second call creates nothing and adds nothing.
    CFormulaTable* pFirst = pData->GetFormulaTables(0);
    CPictureList* pPictures = pData->GetPictureList();
    // FURTHER_B is in the table already, so the count stays at 9.
    EXPECT_EQ(9, pData->RegisterSharedObjects({FURTHER_B}));
    EXPECT_EQ(9, pData->RegisterSharedObjects());
    EXPECT_EQ(pFirst, pData->GetFormulaTables(0));
    EXPECT_EQ(pPictures, pData->GetPictureList());
}

TEST(SharedObjectsChild, AMissingBitmapIsReportedAndTheEmptyListEntered)
{
    CLIENT_CHILD_ONLY();
    MainWindowApp app;
    HINSTANCE hOwn = AfxGetInstanceHandle();
    HINSTANCE hRes = AfxGetResourceHandle();
    // kernel32.dll is loaded in every Windows process and does not hold the program's bitmap, so
    // the loading must fail.
    HINSTANCE hOther = GetModuleHandleA("kernel32.dll");
    // Both handles are switched, so the bitmap is not found through either of them.
    AfxSetInstanceHandle(hOther);
    AfxSetResourceHandle(hOther);
    int nSize = GetDisplaySettings()->RegisterSharedObjects();
    // Put back before the checks, so that the rest of the process finds its own resources again.
    AfxSetInstanceHandle(hOwn);
    AfxSetResourceHandle(hRes);

    // The failed picture list still takes its slot: 7 entries, the same as on success without
    // further objects, so no index moves.
    EXPECT_EQ(7, nSize);
    ASSERT_EQ(1, app.m_arrPrompts.GetSize());
    EXPECT_EQ(CString("图片装入不成功,和图片相关的显示将无法进行!"), app.m_arrPrompts[0]);
    // The low four bits of the type hold the button set; an icon flag above them does not matter
    // here.
    EXPECT_EQ((UINT)MB_OK, app.m_nLastType & 0xF);
    CPictureList* pPictures = GetDisplaySettings()->GetPictureList();
    ASSERT_NE(nullptr, pPictures);
    EXPECT_EQ(pPictures, GetDisplaySettings()->GetSharedObjects()->GetAt(6));
    // The object exists but has no image list behind it, so users of slot 6 must expect a NULL
    // handle.
    EXPECT_EQ(nullptr, pPictures->GetSafeHandle());
    // The failure is not tried again: the count stays and no second message appears.
    EXPECT_EQ(7, GetDisplaySettings()->RegisterSharedObjects());
    EXPECT_EQ(1, app.m_arrPrompts.GetSize()) << "reported once";
}

} // namespace
