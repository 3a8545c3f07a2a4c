// Tracking by real input: a second thread drives mouse and keys with
// SendInput (the menu hooks see hardware input only), each event sent once
// the test's UI thread has taken the one before (and key presses more than
// 20 ms apart, as a person types), while that thread pumps its messages.
// The events go through the UI thread, whose windows take them, and a click
// carries the point of the move before it (see support/InputThread.h).
#include "PopupMenuFixture.h"
#include "uilib/UxTestInput.h"
#include "support/InputThread.h"
#include "support/RealClick.h"
#include "uilib/UxGlobals.h"
#include "uilib/theme/UxSoundPlayer.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Step
{
    enum Kind { MOVE, LCLICK, RCLICK, KEY, UNTIL, CANCEL } kind;
    int x, y;   // MOVE: screen point; KEY: x the virtual key
    std::function<bool()> until = nullptr;   // UNTIL: what the driver waits for
};

Step Move(POINT pt) { return {Step::MOVE, pt.x, pt.y}; }
Step Move(int x, int y) { return {Step::MOVE, x, y}; }
Step LClick() { return {Step::LCLICK, 0, 0}; }
Step RClick() { return {Step::RCLICK, 0, 0}; }
Step Key(int vk) { return {Step::KEY, vk, 0}; }
Step Until(std::function<bool()> condition) { return {Step::UNTIL, 0, 0, condition}; }

// The driver's steps, and its run: events and key presses go as the
// library's input driver sends them.
const std::vector<Step>* g_pSteps = NULL;
UxInput::DriverRun g_run;

DWORD WINAPI Driver(LPVOID pv)
{
    UxInput::DriverRun& run = *(UxInput::DriverRun*)pv;
    using UxInput::SendMouse;
    using UxInput::SendKey;
    for (const Step& s : *g_pSteps)
    {
        if (!run.Taken())
            break;
        switch (s.kind)
        {
        case Step::MOVE:
            SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, s.x, s.y);
            break;
        case Step::LCLICK:
            SendMouse(MOUSEEVENTF_LEFTDOWN);
            if (run.Taken())
                SendMouse(MOUSEEVENTF_LEFTUP);
            break;
        case Step::RCLICK:
            SendMouse(MOUSEEVENTF_RIGHTDOWN);
            if (run.Taken())
                SendMouse(MOUSEEVENTF_RIGHTUP);
            break;
        case Step::KEY:
            if (run.Press(s.x))
                SendKey(s.x, true);
            break;
        case Step::UNTIL:
            // looked at on the UI thread, between two of its messages
            run.Wait(testsupport::WaitFor([&] { return testsupport::HoldsOnTaker(s.until); },
                                          "the driver's condition"));
            break;
        case Step::CANCEL:
            // a watchdog: a tracking still up is cancelled, so the test ends
            if (CUxPopupMenuWnd* pTop = CUxPopupMenuSite::Instance().GetTopMenu())
                ::PostMessage(pTop->GetSafeHwnd(), WM_CANCELMODE, 0, 0);
            break;
        }
        if (!run.strFailure.empty())
            break;
    }
    return 0;
}

// The UI thread's window through which the driver's events go, from the
// start of the input to its end.
std::unique_ptr<testsupport::InputThread> g_pTaker;

// Starts the steps on a second thread (they must outlive it).
HANDLE StartInput(const std::vector<Step>& steps)
{
    g_pTaker.reset(new testsupport::InputThread);
    UxInput::LastMovePlace() = POINT{-1, -1};
    g_pSteps = &steps;
    g_run.strFailure.clear();
    return ::CreateThread(NULL, 0, Driver, (LPVOID)&g_run, 0, NULL);
}

// Waits until the menus' sound thread is idle: the sounds asked for so far
// have played (the idle event, which the wait takes, is given back).
void WaitSoundIdle()
{
    const HANDLE hIdle = UxGlobals::SoundThreadEvent().m_hObject;
    EXPECT_EQ((DWORD)WAIT_OBJECT_0, ::WaitForSingleObject(hIdle, testsupport::WAIT_DEADLINE))
        << "waited for the sound thread to be idle";
    ::SetEvent(hIdle);
}

// Pumps this thread's messages until the driver has sent its last step and
// this thread has taken the input; then on through what it caused, and
// until the sounds it asked for have played.
void FinishInput(HANDLE hThread)
{
    ASSERT_NE(hThread, (HANDLE)NULL);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ::WaitForSingleObject(hThread, 0) == WAIT_OBJECT_0; },
                                       "the input driver to end"));
    ::CloseHandle(hThread);
    g_pTaker.reset();
    EXPECT_TRUE(g_run.strFailure.empty()) << g_run.strFailure;
    EXPECT_TRUE(testsupport::PumpUntil(testsupport::InputTaken, "the input taken"));
    EXPECT_TRUE(testsupport::PumpThroughQueue());
    WaitSoundIdle();
}

// Runs the steps on a second thread while this thread pumps.
void RunInput(const std::vector<Step>& steps)
{
    FinishInput(StartInput(steps));
}

POINT ItemCentre(CUxPopupMenuWnd* p, int nItem)
{
    CRect rc;
    p->GetItemRect(nItem, &rc);
    p->ClientToScreen(&rc);
    return rc.CenterPoint();
}

std::vector<std::string> g_sounds;
BOOL WINAPI RecordSound(LPCSTR pszSound, HMODULE, DWORD)
{
    if (pszSound)
        g_sounds.push_back(pszSound);
    return TRUE;
}

// The window a click outside the menu lands on.
int g_nRightDowns = 0;
LRESULT CALLBACK BystanderProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_RBUTTONDOWN)
        g_nRightDowns++;
    return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
}

class PopupMenuInputTest : public PopupMenuTest
{
protected:
    void SetUp() override
    {
        PopupMenuTest::SetUp();
        m_pFrame->MoveWindow(0, 0, 800, 600);
        m_pFrame->ShowWindow(SW_SHOW);
        ::SetForegroundWindow(m_hFrame);
        Pump();
        UxSetPlaySoundFunction(RecordSound);
        g_sounds.clear();
        m_pFrame->m_records.clear();
        RunInput({Move(700, 500)});
    }
    void TearDown() override
    {
        UxSetPlaySoundFunction(NULL);
        PopupMenuTest::TearDown();
    }
    // Shows the File menu at (100, 100) and waits until it takes input
    // (input is swallowed while its show animation runs) and its sound has
    // played (a sound asked for while another plays is dropped).
    CUxPopupMenuWnd* TrackFileMenu(DWORD dwFlags = 0, UINT* pnResult = NULL)
    {
        CUxPopupMenuWnd* p = FileMenu();
        EXPECT_TRUE(p->TrackPopupMenu(dwFlags, 100, 100, NULL, 0, NULL, pnResult));
        WaitShown(p);
        WaitSoundIdle();
        return p;
    }
    static void WaitShown(CUxPopupMenuWnd* p)
    {
        EXPECT_TRUE(testsupport::PumpUntil([p] {
            return p->IsAnimationFinished() && CUxPopupMenuSite::Instance().GetAnimatedPopup() == NULL;
        }, "the menu shown"));
    }
    // Keys go to the focus window's thread: the frame takes the foreground.
    void Focus()
    {
        ::SetForegroundWindow(m_hFrame);
        ::SetFocus(m_hFrame);
        Pump();
    }
};

} // namespace

TEST_F(PopupMenuInputTest, ClickingAnItemPostsTheMenuMessageThenTheCommand)
{
    CUxPopupMenuWnd* p = TrackFileMenu();
    RunInput({Move(ItemCentre(p, 0)), LClick()});
    EXPECT_FALSE(IsMenuTracking());
    const std::vector<UxFrameRecord>& r = m_pFrame->m_records;
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].nMsg, g_nMsgAllMenuMsg);
    EXPECT_EQ(r[0].wParam, (WPARAM)ID_OPEN);
    EXPECT_EQ(r[0].nRecordID, (UINT)ID_OPEN);
    EXPECT_STREQ(r[0].strRecordText, "打开(&O)");
    EXPECT_EQ(r[1].nMsg, (UINT)WM_COMMAND);
    EXPECT_EQ(r[1].wParam, (WPARAM)ID_OPEN);
    EXPECT_EQ(g_sounds, std::vector<std::string>({"MenuPopup", "MenuCommand"}));
}

TEST_F(PopupMenuInputTest, ChoosingCloseSendsTheSystemCommandWithTheCursor)
{
    CUxPopupMenuWnd* p = TrackFileMenu();
    const POINT pt = ItemCentre(p, 4);
    RunInput({Move(pt), LClick()});
    const std::vector<UxFrameRecord>& r = m_pFrame->m_records;
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].nMsg, g_nMsgAllMenuMsg);
    EXPECT_EQ(r[1].nMsg, (UINT)WM_SYSCOMMAND);
    EXPECT_EQ(r[1].wParam, 0xF060u);
    EXPECT_EQ(r[1].lParam, MAKELPARAM(pt.x, pt.y));
}

TEST_F(PopupMenuInputTest, ReportOnlyFlagsGiveTheIdThroughTheResult)
{
    CUxPopupMenuWnd* p = FileMenu();
    UINT nResult = 12345;
    // the driver starts first: TrackPopupMenu returns only when the choice is made
    auto menuUp = [] {
        CUxPopupMenuSite& site = CUxPopupMenuSite::Instance();
        CUxPopupMenuWnd* pTop = site.GetTopMenu();
        return pTop != NULL && pTop->GetSafeHwnd() != NULL && pTop->IsAnimationFinished() &&
               site.GetAnimatedPopup() == NULL;
    };
    std::vector<Step> steps = {Until(menuUp), Move(150, 100 + 12), LClick(), Until([] { return !IsMenuTracking(); }),
                               {Step::CANCEL, 0, 0}};
    HANDLE hThread = StartInput(steps);
    ASSERT_TRUE(p->TrackPopupMenu(UXTPM_WAIT | UXTPM_NO_DELIVERY, 100, 100, NULL, 0, NULL, &nResult));
    FinishInput(hThread);
    EXPECT_EQ(nResult, (UINT)ID_OPEN);
    EXPECT_FALSE(IsMenuTracking());
    EXPECT_TRUE(m_pFrame->m_records.empty());
    EXPECT_EQ(g_sounds, std::vector<std::string>({"MenuPopup"}));
}

TEST_F(PopupMenuInputTest, EscapeClosesTheTreeAndLeftOneLevel)
{
    UINT nResult = 99;
    CUxPopupMenuWnd* p = TrackFileMenu(0, &nResult);
    p->SetCurrentItem(2, true, true, true);
    CUxPopupMenuWnd* pSub = p->GetItemSubMenu(2);
    ASSERT_TRUE(pSub->GetSafeHwnd() != NULL);
    WaitShown(pSub);
    pSub->BecomeInputTarget();
    Focus();
    RunInput({Key(VK_LEFT)});
    EXPECT_TRUE(IsMenuTracking());
    EXPECT_EQ(pSub->GetSafeHwnd(), (HWND)NULL);
    EXPECT_EQ(p->GetCurrentItemIndex(), 2);
    // again into the sub-menu by Right, then Escape ends everything
    RunInput({Key(VK_RIGHT)});
    ASSERT_TRUE(pSub->GetSafeHwnd() != NULL);
    EXPECT_EQ(pSub->GetCurrentItemIndex(), 0);
    WaitShown(pSub);
    Focus();
    RunInput({Key(VK_ESCAPE)});
    EXPECT_FALSE(IsMenuTracking());
    EXPECT_EQ(nResult, 0u);
    EXPECT_TRUE(m_pFrame->m_records.empty());
}

TEST_F(PopupMenuInputTest, ARightClickOutsideClosesAndReachesTheWindow)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = BystanderProc;
    wc.hInstance = ::GetModuleHandle(NULL);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = "UxBystander";
    ::RegisterClassA(&wc);
    HWND hBystander = ::CreateWindowA("UxBystander", "", WS_CHILD | WS_VISIBLE, 500, 300, 200, 200,
        m_pFrame->m_hWndMDIClient, NULL, wc.hInstance, NULL);
    ASSERT_NE(hBystander, (HWND)NULL);
    POINT ptBystander = {100, 100};
    ::ClientToScreen(hBystander, &ptBystander);
    g_nRightDowns = 0;
    TrackFileMenu();
    RunInput({Move(ptBystander), RClick()});
    EXPECT_FALSE(IsMenuTracking());
    EXPECT_EQ(g_nRightDowns, 1);
    EXPECT_TRUE(m_pFrame->m_records.empty());
    ::DestroyWindow(hBystander);
}

TEST_F(PopupMenuInputTest, HoveringASubMenuItemOpensItAfterAPause)
{
    CUxPopupMenuWnd* p = TrackFileMenu();
    CUxPopupMenuWnd* pSub = p->GetItemSubMenu(2);
    // moving on before 500 ms cancels the opening: the move onto item 3
    // goes as soon as the one onto item 2 has selected it
    DWORD dwOnItem = 0;   // the last look at item 2, at or after the move onto it
    RunInput({Move(ItemCentre(p, 2)), Until([&] {
                  dwOnItem = ::GetTickCount();
                  return p->GetCurrentItemIndex() == 2;
              }),
              Move(ItemCentre(p, 3)), Until([&] { return p->GetCurrentItemIndex() == 3; })});
    // the opening was due 500 ms after the move onto item 2: that time
    // passes, and then every timer due has run, without it
    const DWORD dwSince = ::GetTickCount() - dwOnItem;
    if (dwSince < 500)
        testsupport::PumpFor(500 - dwSince);
    EXPECT_TRUE(testsupport::PumpUntil([] { return HIWORD(::GetQueueStatus(QS_ALLINPUT)) == 0; },
                                       "every due timer run"));
    EXPECT_EQ(pSub->GetSafeHwnd(), (HWND)NULL);
    EXPECT_EQ(p->GetCurrentItemIndex(), 3);
    // a pause on it opens it, not at once after the move
    std::vector<Step> steps = {Move(ItemCentre(p, 2))};
    HANDLE hThread = StartInput(steps);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return p->GetCurrentItemIndex() == 2; }, "the move onto the item"));
    const DWORD dwMoved = ::GetTickCount();
    EXPECT_EQ(pSub->GetSafeHwnd(), (HWND)NULL);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pSub->GetSafeHwnd() != NULL; }, "the sub-menu to open"));
    EXPECT_GE(::GetTickCount() - dwMoved, 250u) << "not at once";
    FinishInput(hThread);
    ASSERT_NE(pSub->GetSafeHwnd(), (HWND)NULL);
    EXPECT_TRUE(pSub->IsWindowVisible());
    CancelMenuTracking();
}

TEST_F(PopupMenuInputTest, HoveringTheExpandButtonShowsRarelyUsedItems)
{
    CUxCommandItem* pSave = UxCommandManager()->GetCommand("Torquelin", ID_SAVE);
    CUxCommandProfile* pProfile = UxCommandManager()->FindProfile("Torquelin");
    pSave->SetBasic(false);
    pProfile->m_nUsageTotal = 100;
    CUxPopupMenuWnd* p = TrackFileMenu();
    ASSERT_TRUE(p->HasHiddenItems());
    EXPECT_FALSE(p->IsItemShown(3));
    CRect rcBefore;
    p->GetWindowRect(&rcBefore);
    CRect rcExpand = p->GetExpandRect();
    p->ClientToScreen(&rcExpand);
    // the hover expands the menu, not at once
    std::vector<Step> steps = {Move(rcExpand.CenterPoint())};
    HANDLE hThread = StartInput(steps);
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return ::WaitForSingleObject(hThread, 0) == WAIT_OBJECT_0 && testsupport::InputTaken(); },
        "the move onto the expand button"));
    const DWORD dwMoved = ::GetTickCount();
    EXPECT_FALSE(p->GetMenuFlags() & UXMF_EXPANDED);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return (p->GetMenuFlags() & UXMF_EXPANDED) != 0; },
                                       "the menu to expand"));
    EXPECT_GE(::GetTickCount() - dwMoved, 400u) << "not at once";
    FinishInput(hThread);
    EXPECT_TRUE(p->GetMenuFlags() & UXMF_EXPANDED);
    EXPECT_TRUE(p->IsItemShown(3));
    CRect rcAfter;
    p->GetWindowRect(&rcAfter);
    EXPECT_GT(rcAfter.Height(), rcBefore.Height() - p->GetShadowSize());
    CancelMenuTracking();
    pSave->SetBasic(true);
    pProfile->m_nUsageTotal = 0;
}

TEST_F(PopupMenuInputTest, ClickingAnEditItemEditsItsStringInPlace)
{
    CString strName = "x";
    CUxPopupMenuWnd* p = new CUxPopupMenuWnd;
    p->MakeRootMenu(m_hFrame);
    p->InsertOwnItem(2000, -1, "名称");
    p->InsertOwnItem(2001, -1, "项目");
    ASSERT_TRUE(p->SetItemInPlaceEdit(0, &strName, 80));
    ASSERT_TRUE(p->TrackPopupMenu(UXTPM_NO_UPDATE_UI, 100, 100));
    WaitShown(p);
    CRect rcEdit;
    ASSERT_TRUE(p->GetItemEditRect(0, &rcEdit));
    p->ClientToScreen(&rcEdit);
    // the click opens the edit; the keys reach it, Enter commits and gives
    // the focus back to the menu, whose Escape then ends the tracking
    RunInput({Move(rcEdit.CenterPoint()), LClick(), Key('A'), Key('B'), Key(VK_RETURN)});
    EXPECT_STREQ(strName, "abx");
    EXPECT_TRUE(IsMenuTracking());
    EXPECT_EQ(p->GetCurrentItemIndex(), 0);
    RunInput({Key(VK_ESCAPE)});
    EXPECT_FALSE(IsMenuTracking());
    for (const UxFrameRecord& r : m_pFrame->m_records)
        EXPECT_NE(r.nMsg, (UINT)WM_COMMAND);
}
