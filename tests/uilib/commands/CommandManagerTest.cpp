// The command manager: profiles and windows, filling from menus, string
// resources and a toolbar resource, icons of commands, usage statistics and
// the delivery of a chosen command.
#include "uilib/UxTestApp.h"
#include "uilib/UxTestCanvas.h"
#include "CommandsTestRes.h"
#include "base/RegisteredMessages.h"
#include "uilib/docking/UxCommandIcon.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/docking/UxMenuMessage.h"
#include <vector>

// Each test fills a CUxCommandManager of its own by SetupCommand, a menu or a toolbar resource,
// and reads the result back by profile name and command id, where a NULL name means the default
// profile. The delivery test sends commands to a window whose procedure appends what it gets to
// g_received. That list is shared by the whole file, so it must be cleared before messages are
// counted, and posted messages reach it only once PumpAll has run.
UX_TEST_APP()

namespace {

CUxCommandItem Command(UINT nID, const char* pszMenu, const char* pszToolbar = "", const char* pszTip = "")
{
    CUxCommandItem item(nID);
    item.m_strMenuText = pszMenu;
    item.m_strToolbarText = pszToolbar;
    item.m_strTooltipText = pszTip;
    return item;
}

// A window class of the tests that records what reaches it.
struct Received
{
    UINT nMsg;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Received> g_received;

// Recorded messages stop here and do not reach DefWindowProc. For a WM_SYSCOMMAND of 0xF060, which
// is SC_CLOSE, the default handling would close the window in the middle of the test.
LRESULT CALLBACK RecordingProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_COMMAND || nMsg == WM_SYSCOMMAND || nMsg == g_nMsgAllMenuMsg)
    {
        g_received.push_back({nMsg, wParam, lParam});
        return 1;
    }
    return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
}

// Each call registers the class again. Later registrations fail because the name is taken, but the
// result is not looked at and CreateWindowA finds the class already there.
HWND MakeRecordingWindow(HWND hParent = NULL)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = ::GetModuleHandle(NULL);
    wc.lpszClassName = "UxRecordingWindow";
    ::RegisterClassA(&wc);
    return ::CreateWindowA("UxRecordingWindow", "", hParent ? WS_CHILD : WS_OVERLAPPED, 0, 0, 50, 50, hParent, NULL,
        wc.hInstance, NULL);
}

void PumpAll()
{
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        ::DispatchMessage(&msg);
}

} // namespace

TEST(CommandManager, SetupCommandTwiceFillsOrReplaces)
{
    CUxCommandManager manager;
    bool bNew = false;
    ASSERT_TRUE(manager.SetupCommand(NULL, Command(500, "First", "Bar1", ""), false, &bNew));
    EXPECT_TRUE(bNew);
    ASSERT_TRUE(manager.SetupCommand(NULL, Command(500, "Second", "Bar2", "Tip2"), false, &bNew));
    EXPECT_FALSE(bNew);
    // p is kept over the later calls: the replacing one changes the stored item in place, so this
    // pointer shows the new texts.
    CUxCommandItem* p = manager.GetCommand(NULL, 500);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->m_strMenuText, "First");
    EXPECT_STREQ(p->m_strToolbarText, "Bar1");
    EXPECT_STREQ(p->m_strTooltipText, "Tip2");
    // an empty toolbar text is never filled by the merge that does not replace
    CUxCommandItem noBar = Command(501, "Menu");
    manager.SetupCommand(NULL, noBar, false);
    manager.SetupCommand(NULL, Command(501, "", "Bar"), false);
    EXPECT_STREQ(manager.GetCommand(NULL, 501)->m_strToolbarText, "");
    // replacing: the second's non-empty texts win, empty ones do not erase
    manager.SetupCommand(NULL, Command(500, "Third", "", "Tip3"), true);
    EXPECT_STREQ(p->m_strMenuText, "Third");
    EXPECT_STREQ(p->m_strToolbarText, "Bar1");
    EXPECT_STREQ(p->m_strTooltipText, "Tip3");
    // ids 0 and above 0x7FFFFFFF are never stored
    EXPECT_FALSE(manager.SetupCommand(NULL, Command(0, "x"), false));
    EXPECT_FALSE(manager.SetupCommand(NULL, Command(0x80000000u, "x"), false));
}

TEST(CommandManager, ProfilesNewCommandsAndWindows)
{
    CUxCommandManager manager;
    EXPECT_EQ(manager.GetCommand("never", 1), nullptr);
    EXPECT_EQ(manager.FindProfile("never"), nullptr);
    CUxCommandItem* p1 = manager.NewCommand(NULL, 0);
    ASSERT_NE(p1, nullptr);
    // Id 0 asks the manager to choose one. It hands them out downwards from 0xFFFE, so the next is
    // 0xFFFD, which also shows that NULL and "default" name the same profile.
    EXPECT_EQ(p1->m_nCmdID, 0xFFFEu);
    CUxCommandItem* p2 = manager.NewCommand("default", 0);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p2->m_nCmdID, 0xFFFDu);
    EXPECT_EQ(manager.NewCommand(NULL, 0xFFFE), nullptr);

    HWND hFrame = MakeRecordingWindow();
    HWND hChild = MakeRecordingWindow(hFrame);
    ASSERT_TRUE(manager.AddProfile("Torquelin", hFrame));
    ASSERT_TRUE(manager.AddProfile("Other"));
    EXPECT_TRUE(manager.AttachWindow("Other", hFrame));   // the first mapping stays
    // The child was attached to nothing itself: the lookup climbs to its parent.
    EXPECT_STREQ(manager.ProfileNameFromWnd(hChild), "Torquelin");
    EXPECT_EQ(manager.ProfileNameFromWnd(NULL), nullptr);
    EXPECT_TRUE(manager.DetachWindow(hFrame));
    // With the one mapping gone nothing takes its place, so the earlier attempt to attach Other
    // was not kept in reserve.
    EXPECT_EQ(manager.ProfileNameFromWnd(hChild), nullptr);
    ::DestroyWindow(hFrame);
}

TEST(CommandManager, MenuTextsAcceleratorsAndTips)
{
    CUxCommandManager manager;
    HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuA(hMenu, MF_STRING, ID_CMD_OPEN, "Open\tCtrl+O");
    ::AppendMenuA(hMenu, MF_SEPARATOR, 0, NULL);
    ::AppendMenuA(hMenu, MF_STRING, ID_TOOL_A, " A \r\n");
    ::AppendMenuA(hMenu, MF_STRING, ID_TOOL_B, "B");
    ASSERT_TRUE(manager.UpdateFromMenu(NULL, hMenu, false, true, true));
    ::DestroyMenu(hMenu);
    // The menu is destroyed by now, so the texts read from here on have to be the manager's own
    // copies.
    CUxCommandItem* pOpen = manager.GetCommand(NULL, ID_CMD_OPEN);
    ASSERT_NE(pOpen, nullptr);
    EXPECT_STREQ(pOpen->m_strMenuText, "Open");
    EXPECT_STREQ(pOpen->m_strAccelText, "Ctrl+O");
    EXPECT_STREQ(pOpen->m_strStatusTip, "打开文件");
    EXPECT_STREQ(pOpen->m_strTooltipText, "打开");
    CUxCommandItem* pA = manager.GetCommand(NULL, ID_TOOL_A);
    EXPECT_STREQ(pA->m_strMenuText, "A");
    EXPECT_STREQ(pA->m_strStatusTip, "Long prompt");
    EXPECT_STREQ(pA->m_strTooltipText, "Tip");
    CUxCommandItem* pB = manager.GetCommand(NULL, ID_TOOL_B);
    EXPECT_STREQ(pB->m_strStatusTip, "");
    EXPECT_STREQ(pB->m_strTooltipText, "Only a tip");
    EXPECT_FALSE(manager.UpdateFromMenu(NULL, (HMENU)NULL));
}

TEST(CommandManager, ToolbarResourceGivesImagesToItsCommands)
{
    CUxCommandManager manager;
    UINT* pIDs = NULL;
    int nCount = 0;
    // The id array is allocated for the caller, who frees it with delete[].
    ASSERT_TRUE(manager.UpdateFromToolBar(NULL, IDR_TOOLS, &pIDs, &nCount));
    ASSERT_EQ(nCount, 3);
    EXPECT_EQ(pIDs[0], (UINT)ID_TOOL_A);
    // A separator keeps its place in the list as id 0, which is why two buttons give a count of 3.
    EXPECT_EQ(pIDs[1], 0u);
    EXPECT_EQ(pIDs[2], (UINT)ID_TOOL_B);
    delete[] pIDs;
    const COLORREF expected[2] = {RGB(255, 0, 0), RGB(0, 0, 255)};
    const UINT ids[2] = {ID_TOOL_A, ID_TOOL_B};
    for (int i = 0; i < 2; i++)
    {
        CUxCommandIcon* pIcon = manager.GetCommandIcon(NULL, ids[i]);
        ASSERT_NE(pIcon, nullptr) << i;
        EXPECT_EQ(pIcon->GetSize(), CSize(16, 16));
        EXPECT_EQ(pIcon->GetTransparentColor(), RGB(192, 192, 192));
        // White differs from the icon's grey 192 background, so a corner painted without
        // transparency would show up in the check of pixel (1, 1).
        UxCanvas24 canvas(16, 16, RGB(255, 255, 255));
        pIcon->Paint(canvas.dc().GetSafeHdc(), CPoint(0, 0), CUxCommandIcon::STATE_NORMAL);
        EXPECT_EQ(UxHex(canvas.Pixel(8, 8)), UxHex(expected[i])) << i;
        EXPECT_EQ(UxHex(canvas.Pixel(1, 1)), UxHex(RGB(255, 255, 255))) << "transparent corner " << i;
    }
    EXPECT_STREQ(manager.GetCommand(NULL, ID_TOOL_A)->m_strTooltipText, "Tip");
    EXPECT_FALSE(manager.UpdateFromToolBar(NULL, 999));
}

TEST(CommandManager, RemovingAnIconKeepsTheOthersWithTheirPictures)
{
    CUxCommandManager manager;
    const COLORREF colors[3] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)};
    for (UINT i = 0; i < 3; i++)
    {
        manager.SetupCommand(NULL, Command(600 + i, "c"), false);
        HICON hIcon = MakeColorSquareIcon(colors[i]);
        ASSERT_TRUE(manager.SetCommandIcon(NULL, 600 + i, hIcon, false));
    }
    ASSERT_TRUE(manager.SetCommandIcon(NULL, 600, NULL, false));
    EXPECT_EQ(manager.GetCommandIcon(NULL, 600), nullptr);
    // Indices close up when an icon goes: with the first of three removed, 601 moves down to 0 and
    // 602 to 1. An index kept from before would name the wrong picture.
    EXPECT_EQ(manager.GetCommand(NULL, 601)->m_nIconIndex, 0);
    EXPECT_EQ(manager.GetCommand(NULL, 602)->m_nIconIndex, 1);
    for (UINT i = 1; i < 3; i++)
    {
        UxCanvas24 canvas(16, 16);
        manager.GetCommandIcon(NULL, 600 + i)->Paint(canvas.dc().GetSafeHdc(), CPoint(0, 0), 0);
        EXPECT_EQ(UxHex(canvas.Pixel(8, 8)), UxHex(colors[i])) << i;
    }
    EXPECT_FALSE(manager.SetCommandIcon(NULL, 777, NULL, false));
}

TEST(CommandManager, UsageStatistics)
{
    CUxCommandManager manager;
    CUxCommandProfile* pProfile = manager.FindProfile(NULL);
    for (UINT i = 0; i < 3; i++)
        manager.SetupCommand(NULL, Command(700 + i, "c"), false);
    CUxCommandItem* p = manager.GetCommand(NULL, 700);
    // a new command is basic: nothing is counted
    p->IncrementUsage();
    EXPECT_EQ(p->GetUsageCount(), 0u);
    EXPECT_EQ(pProfile->m_nUsageTotal, 0u);
    EXPECT_FALSE(p->IsRarelyUsed());
    p->SetBasic(false);
    for (int i = 0; i < 3; i++)
        p->IncrementUsage();
    // With the total set by hand, 3 uses of 50 are 3 * 100 / 50 = 6 percent, which still counts as
    // rare.
    pProfile->m_nUsageTotal = 50;
    EXPECT_EQ(p->GetUsagePercent(), 6u);
    EXPECT_TRUE(p->IsRarelyUsed());
    // a use bringing the total to 0xFFFFFFFE halves every count
    CUxCommandItem* q = manager.GetCommand(NULL, 701);
    q->SetBasic(false);
    // An odd count shows the rounding: 1001 / 2 gives 500. p goes from 3 to 4 and is then halved
    // to 2, and the total goes from 0xFFFFFFFD to 0xFFFFFFFE and then to 0x7FFFFFFF.
    q->m_nUsage = 1001;
    pProfile->m_nUsageTotal = 0xFFFFFFFD;
    p->IncrementUsage();
    EXPECT_EQ(pProfile->m_nUsageTotal, 0x7FFFFFFFu);
    EXPECT_EQ(p->GetUsageCount(), 2u);
    EXPECT_EQ(q->GetUsageCount(), 500u);
    // the percentage is taken in 64 bits: no wrap above 42,949,672 uses
    q->m_nUsage = 50000000;
    pProfile->m_nUsageTotal = 100000000;
    EXPECT_EQ(q->GetUsagePercent(), 50u);
    // reserved commands are basic whatever their flags say
    manager.SetupCommand(NULL, Command(0xF060, "Close"), false);
    CUxCommandItem* pClose = manager.GetCommand(NULL, 0xF060);
    pClose->SetBasic(false);
    EXPECT_TRUE(pClose->IsBasic());
    EXPECT_FALSE(pClose->IsUsageSaved());
    pProfile->ResetUsageStatistics();
    EXPECT_EQ(pProfile->m_nUsageTotal, 0u);
    EXPECT_EQ(q->GetUsageCount(), 0u);
    const UINT basics[] = {700, 701, 0xF060, 0};
    EXPECT_FALSE(manager.MarkBasicCommands(NULL, basics, true));   // a system command is refused
    // The refusal of 0xF060 does not undo the rest: 701, made non-basic above, is basic now
    // although the call returned FALSE.
    EXPECT_TRUE(manager.GetCommand(NULL, 701)->IsBasic());
}

TEST(CommandManager, DeliveryPostsTheMenuMessageFirst)
{
    CUxCommandManager manager;
    HWND hWnd = MakeRecordingWindow();
    manager.SetupCommand(NULL, Command(800, "Eight"), false);
    manager.SetupCommand(NULL, Command(801, "Nine"), false);
    manager.SetupCommand(NULL, Command(0xF060, "Close"), false);
    g_received.clear();
    PumpAll();
    // Both deliveries are made before the queue is read, so the two menu message records have to
    // exist side by side.
    ASSERT_TRUE(manager.GetCommand(NULL, 800)->Deliver(hWnd, false));
    ASSERT_TRUE(manager.GetCommand(NULL, 801)->Deliver(hWnd, false));
    PumpAll();
    // Each posted delivery is a menu message followed by WM_COMMAND: entries 0 and 1 belong to
    // 800, entries 2 and 3 to 801.
    ASSERT_EQ(g_received.size(), 4u);
    EXPECT_EQ(g_received[0].nMsg, g_nMsgAllMenuMsg);
    EXPECT_EQ(g_received[0].wParam, 800u);
    EXPECT_EQ(g_received[1].nMsg, (UINT)WM_COMMAND);
    EXPECT_EQ(g_received[1].wParam, 800u);
    EXPECT_EQ(g_received[1].lParam, 0);
    // the second delivery did not overwrite the record of the first
    const UxMenuMessageRecord* pFirst = UxCheckMenuMessageRecord(g_received[0].wParam, g_received[0].lParam);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->nCmdID, 800u);
    EXPECT_STREQ(pFirst->strMenuText, "Eight");
    const UxMenuMessageRecord* pSecond = UxCheckMenuMessageRecord(g_received[2].wParam, g_received[2].lParam);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_STREQ(pSecond->strMenuText, "Nine");
    // foreign pointers and ids that do not match are refused
    int nForeign = 800;
    EXPECT_EQ(UxCheckMenuMessageRecord(800, (LPARAM)&nForeign), nullptr);
    EXPECT_EQ(UxCheckMenuMessageRecord(801, g_received[0].lParam), nullptr);
    EXPECT_EQ(UxCheckMenuMessageRecord(800, 0), nullptr);

    // a system command goes as WM_SYSCOMMAND with the cursor position
    g_received.clear();
    POINT pt;
    ::GetCursorPos(&pt);
    // No PumpAll follows: with TRUE the message is sent, not posted, and is recorded before
    // Deliver returns. It comes alone, with no menu message ahead of it.
    EXPECT_TRUE(manager.GetCommand(NULL, 0xF060)->Deliver(hWnd, true));
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].nMsg, (UINT)WM_SYSCOMMAND);
    EXPECT_EQ(g_received[0].wParam, 0xF060u);
    EXPECT_EQ(g_received[0].lParam, MAKELPARAM(pt.x, pt.y));
    EXPECT_FALSE(manager.GetCommand(NULL, 800)->Deliver((HWND)NULL, false));
    ::DestroyWindow(hWnd);
}
