// The information editor's window in a host window under Xvfb: window and
// timer numbers, readiness and its notifications, keys typed for real
// (space, a letter, Ctrl+N, Ctrl+T), no context menu while editing, and the
// source view of the body.
#include "EditorHost.h"
#include "info/editor/HtmlEditor.h"
#include "support/RealClick.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <vector>

using namespace testsupport;

namespace {

// Queues all the key events in a single SendInput call, so that no other input falls between them.
// Ctrl is wrapped round the whole sequence: {'N'} with bCtrl gives Ctrl down, N down, N up, Ctrl
// up. The events carry no window handle and go to whatever has the keyboard focus in front, so the
// caller must bring its target forward first.
void SendKeys(std::initializer_list<WORD> keys, bool bCtrl = false)
{
    std::vector<INPUT> in;
    auto Add = [&](WORD vk, bool bUp) {
        INPUT i = {};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
        in.push_back(i);
    };
    if (bCtrl)
        Add(VK_CONTROL, false);
    for (WORD vk : keys)
    {
        Add(vk, false);
        Add(vk, true);
    }
    if (bCtrl)
        Add(VK_CONTROL, true);
    ::SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
}

// A picture of the host beside the test program, for a person to look at.
void SavePicture(HWND hWnd, const char* pszName)
{
    char szPath[MAX_PATH] = {};
    ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    std::string path = szPath;
    // If the path holds no backslash, rfind gives npos, and npos + 1 wraps to 0: the folder part
    // is then empty and the picture goes to the current directory.
    path = path.substr(0, path.rfind('\\') + 1) + pszName;
    SaveWindowPicture(hWnd, path);
}

// Gives each test a shown host and a placeholder child, but no editor window: a test calls
// CreateEditor itself, with its own flags, and then usually WaitReady. That lets a test look at
// the editor before it is ready or watch its timers from the start.
class EditorWindowTest : public testing::Test
{
protected:
    CEditorHost host;
    CWnd placeholder;
    CHtmlEditor editor;

    void SetUp() override
    {
        LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
        ASSERT_TRUE(host.CreateEx(0, lpszClass, "editor host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 520, 400,
                                  NULL, NULL));
        // The placeholder, 480 by 330 pixels, is what the tests hand to CreateEditor as its first
        // argument. TearDown does not name it, because as a child it is destroyed along with the
        // host.
        ASSERT_TRUE(placeholder.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 490, 340), &host, 1001));
    }
    void TearDown() override
    {
        // The handle is still NULL when a test stopped before CreateEditor. The editor goes before
        // the host, while the window it reports to still exists.
        if (editor.m_hWnd != NULL)
            editor.DestroyWindow();
        host.DestroyWindow();
    }
    std::string Html()
    {
        CString strHtml;
        editor.GetHtml(strHtml);
        return (LPCSTR)strHtml;
    }
    ::testing::AssertionResult WaitReady()
    {
        // The host's list of codes only grows until a test clears it. Once this has succeeded, a
        // test that loads another document has to clear m_codes first, or a wait for 5004 would be
        // met by the old entry.
        return PumpUntil([&] { return host.Has(CHtmlEditor::NOTIFY_READY) && host.Has(CHtmlEditor::NOTIFY_DOCUMENT_READY); },
                         "the editor's notifications 5000 and 5004");
    }
    ::testing::AssertionResult ClickIntoEditor()
    {
        ::SetForegroundWindow(host.m_hWnd);
        // The point is in screen coordinates, taken from the window's present position: 40 pixels
        // in from the left edge and 12 down from the top.
        return ClickWhenReady(editor.m_hWnd, [&](POINT& pt) {
            RECT rc;
            ::GetWindowRect(editor.m_hWnd, &rc);
            pt.x = rc.left + 40;
            pt.y = rc.top + 12;
            return true;
        }, "the editor's first line");
    }
};

} // namespace

namespace {
// The timer ticks the thread takes from its queue, whoever takes them (the
// waits' own pumping dispatches a tick as soon as it is due).
std::vector<std::pair<HWND, WPARAM>>* s_pTicks = NULL;

// A WH_GETMESSAGE hook, which gets the thread's messages as they are fetched, with lParam pointing
// to the MSG. A message may be looked at with PM_NOREMOVE and fetched later, so only PM_REMOVE
// counts, and a tick is recorded once.
LRESULT CALLBACK SeeTick(int nCode, WPARAM wParam, LPARAM lParam)
{
    const MSG* pMsg = (const MSG*)lParam;
    if (nCode == HC_ACTION && wParam == PM_REMOVE && pMsg->message == WM_TIMER && s_pTicks != NULL)
        s_pTicks->emplace_back(pMsg->hwnd, pMsg->wParam);
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

// Keeps the hook for the length of a scope. The hook procedure has no parameter for an object and
// reaches the vector through the global s_pTicks, so only one watch can be alive at a time, and
// the vector must outlive it.
class TickWatch
{
public:
    explicit TickWatch(std::vector<std::pair<HWND, WPARAM>>& ticks)
        : m_hHook(::SetWindowsHookExA(WH_GETMESSAGE, SeeTick, NULL, ::GetCurrentThreadId()))
    {
        s_pTicks = &ticks;
    }
    ~TickWatch()
    {
        // Cleared before the hook is taken off, so that SeeTick has no pointer to a vector that is
        // about to go out of scope.
        s_pTicks = NULL;
        if (m_hHook != NULL)
            ::UnhookWindowsHookEx(m_hHook);
    }
    bool Watching() const { return m_hHook != NULL; }

private:
    HHOOK m_hHook;
};
} // namespace

// Windows are numbered from the editor's instance number n: source window 55553 + n, view 55554 +
// n. Neighbouring editors therefore overlap: with n = 0 the first view and the second editor's
// source window both have 55554, so the control number alone does not tell them apart.
TEST_F(EditorWindowTest, WindowsAndTimersAreNumberedByEditor)
{
    std::vector<std::pair<HWND, WPARAM>> ticks;
    // Declared after the vector, so destroyed before it, and set before the editors are created,
    // so that their first ticks are seen.
    TickWatch watch(ticks);
    ASSERT_TRUE(watch.Watching());
    ASSERT_TRUE(editor.CreateEditor(&placeholder, &host, &host, FALSE, TRUE, TRUE));
    CHtmlEditor second;
    ASSERT_TRUE(second.CreateEditor(&placeholder, &host, &host, FALSE, TRUE, TRUE));
    // Read from the editor instead of taken as 0, since earlier tests in the same process may have
    // created editors. The checks below are relative to it.
    const int n = editor.GetInstance();
    EXPECT_EQ(n + 1, second.GetInstance());
    EXPECT_EQ(55553 + n, editor.GetSourceWindow().GetDlgCtrlID());
    EXPECT_EQ(55554 + n, editor.GetDlgCtrlID());
    EXPECT_EQ(55554 + n, second.GetSourceWindow().GetDlgCtrlID());
    EXPECT_EQ(55555 + n, second.GetDlgCtrlID());
    if (n == 0)
    {
        // The first editors of the process.
        EXPECT_EQ(55553, editor.GetSourceWindow().GetDlgCtrlID());
        EXPECT_EQ(55555, second.GetDlgCtrlID());
    }
    // Each readiness timer ticks on its own view, numbered 5006 + the editor's number.
    ASSERT_TRUE(PumpUntil([&] {
        bool bFirst = false, bSecond = false;
        for (auto& t : ticks)
        {
            bFirst = bFirst || (t.first == editor.m_hWnd && t.second == (WPARAM)(5006 + n));
            // 5007 + n is 5006 plus the second editor's number, n + 1. The window is compared as
            // well, since a timer's number has meaning only together with its window.
            bSecond = bSecond || (t.first == second.m_hWnd && t.second == (WPARAM)(5007 + n));
        }
        return bFirst && bSecond;
    }, "timers 5006 and 5007 (+ the editor's number) on the two views"));
    // TearDown knows only the fixture's own editor, so this one is destroyed here, while the host
    // still exists.
    second.DestroyWindow();
}

TEST_F(EditorWindowTest, MovesOnlyOnceReady)
{
    ASSERT_TRUE(editor.CreateEditor(&placeholder, &host, &host, FALSE, TRUE, TRUE));
    CRect before, after;
    editor.GetWindowRect(&before);
    // The test has pumped no messages since CreateEditor, so the editor is not ready yet: the move
    // must be refused and leave the rectangle as it was.
    EXPECT_FALSE(editor.MoveEditor(0, 0, 200, 100, 0));
    editor.GetWindowRect(&after);
    EXPECT_EQ(before, after);
    EXPECT_FALSE(host.Has(CHtmlEditor::NOTIFY_READY));
    ASSERT_TRUE(WaitReady());
    // 5000 once, and 5003 right after it.
    ASSERT_GE(host.m_codes.size(), 2u);
    EXPECT_EQ((WPARAM)CHtmlEditor::NOTIFY_READY, host.m_codes[0]);
    EXPECT_EQ((WPARAM)CHtmlEditor::NOTIFY_FILTERED, host.m_codes[1]);
    EXPECT_TRUE(editor.MoveEditor(0, 0, 200, 100, 0));
    CRect rc;
    editor.GetClientRect(&rc);
    EXPECT_EQ(200 - 4, rc.Width());   // the client edge takes two pixels a side
}

TEST_F(EditorWindowTest, SpaceTypesANonBreakingSpaceAndCtrlNDoesNothing)
{
    ASSERT_TRUE(editor.CreateEditor(&placeholder, &host, &host, FALSE, TRUE, TRUE));
    ASSERT_TRUE(WaitReady());
    ASSERT_TRUE(ClickIntoEditor());
    // Virtual key codes without Shift, so 'A' and 'B' arrive as small letters, which is what the
    // text below looks for.
    SendKeys({'A', VK_SPACE, 'B'});
    ASSERT_TRUE(PumpUntil([&] { return Html().find(">a&nbsp;b</P>") != std::string::npos; },
                          "a, a non-breaking space and b in the paragraph"))
        << Html();
    const std::string before = Html();
    SendKeys({'N'}, true);
    // Waiting for the keys to be taken and then emptying the queue gives Ctrl+N time to take
    // effect, if it had one. Comparing at once would pass without proving anything.
    ASSERT_TRUE(PumpUntil(InputTaken, "Ctrl+N taken"));
    EXPECT_TRUE(PumpThroughQueue());
    EXPECT_EQ(before, Html());
    // The literal is split because a hex escape takes every hex digit that follows: \xA0b would be
    // read as one character.
    EXPECT_EQ(L"a\xA0" L"b", editor.GetShownText());
    // The window shows the same characters.
    wchar_t szShown[64] = {};
    // The size is in bytes, not characters, and code page 1200 asks for UTF-16, so the
    // non-breaking space comes back as itself and not by way of the ANSI code page.
    GETTEXTEX gt = {sizeof(szShown), GT_DEFAULT, 1200, NULL, NULL};
    editor.SendMessage(EM_GETTEXTEX, (WPARAM)&gt, (LPARAM)szShown);
    EXPECT_EQ(editor.GetShownText(), std::wstring(szShown));
    // Ctrl+T: a table of two rows of two cells at the caret.
    SendKeys({'T'}, true);
    // The tag is sought without its closing bracket, so that attributes on the table do not
    // matter.
    ASSERT_TRUE(PumpUntil([&] { return Html().find("<TABLE") != std::string::npos; }, "the new table")) << Html();
    EXPECT_NE(std::string::npos, Html().find("<TR><TD><P>&nbsp;</P></TD><TD><P>&nbsp;</P></TD></TR>"
                                             "<TR><TD><P>&nbsp;</P></TD><TD><P>&nbsp;</P></TD></TR>"))
        << Html();
    SavePicture(host.m_hWnd, "editor-design.png");
}

// Chinese typed into the window (here as the characters themselves, as an
// input method or a character map hands them over) reaches the document
// whole: the window's code page delivers each as two bytes.
TEST_F(EditorWindowTest, ChineseTypedReachesTheDocumentWhole)
{
    ASSERT_TRUE(editor.CreateEditor(&placeholder, &host, &host, FALSE, TRUE, TRUE));
    ASSERT_TRUE(WaitReady());
    ASSERT_TRUE(ClickIntoEditor());
    std::vector<INPUT> in;
    // Each of the four characters gives a press and a release, eight events in all. 0ul has the
    // type DWORD, as the list needs both values to be of one type.
    for (wchar_t wc : std::wstring(L"a\x4E2D\x6587" L"b"))
        for (DWORD dwUp : {0ul, (DWORD)KEYEVENTF_KEYUP})
        {
            INPUT i = {};
            i.type = INPUT_KEYBOARD;
            // With KEYEVENTF_UNICODE the character travels in wScan and wVk stays 0, so the
            // keyboard layout plays no part.
            i.ki.wScan = wc;
            i.ki.dwFlags = KEYEVENTF_UNICODE | dwUp;
            in.push_back(i);
        }
    ::SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
    // A comparison of bytes: it holds when this narrow literal is compiled into the same code page
    // that GetHtml writes.
    ASSERT_TRUE(PumpUntil([&] { return Html().find(">a中文b</P>") != std::string::npos; },
                          "a, 中文 and b in the paragraph"))
        << Html();
    EXPECT_EQ(L"a\x4E2D\x6587" L"b", editor.GetShownText());
    // The input method's own message carries a character whole, a single
    // byte in its low half.
    editor.SendMessage(WM_IME_CHAR, (WPARAM)0xD6D0, 0);   // 中 in the window's code page
    editor.SendMessage(WM_IME_CHAR, (WPARAM)'c', 0);
    // No pumping is needed here, because SendMessage returns only after the view has handled the
    // character.
    EXPECT_NE(std::string::npos, Html().find(">a中文b中c</P>")) << Html();
}

TEST_F(EditorWindowTest, NoContextMenuWhileEditing)
{
    ASSERT_TRUE(editor.CreateEditor(&placeholder, &host, &host, FALSE, TRUE, TRUE));
    ASSERT_TRUE(WaitReady());
    ::SetForegroundWindow(host.m_hWnd);
    // The view swallows the request itself.
    EXPECT_EQ(0, editor.SendMessage(WM_CONTEXTMENU, (WPARAM)editor.m_hWnd, MAKELPARAM(100, 100)));
    // #32768 is the system's window class for popup menus. The search covers the whole desktop, so
    // a menu window that exists but is hidden is accepted too.
    HWND hMenu = ::FindWindowA("#32768", NULL);
    EXPECT_TRUE(hMenu == NULL || !::IsWindowVisible(hMenu));
    EXPECT_EQ((UINT)CHtmlEditor::MODE_DESIGN, editor.GetViewMode());
}

TEST_F(EditorWindowTest, SourceViewOfTheBodyPutsEachBreakOnALine)
{
    // The other tests pass FALSE as the fourth argument. With TRUE the source view shows only what
    // is inside the body, as the check for <BODY further down confirms.
    ASSERT_TRUE(editor.CreateEditor(&placeholder, &host, &host, TRUE, TRUE, TRUE));
    ASSERT_TRUE(WaitReady());
    // WaitReady has already seen a document-ready code. Without clearing it, the wait below would
    // end before the new document is loaded.
    host.m_codes.clear();
    editor.SetHtml("<html><body><p>a<br>b<br>c</p></body></html>");
    ASSERT_TRUE(PumpUntil([&] { return host.Has(CHtmlEditor::NOTIFY_DOCUMENT_READY); }, "the loaded document"));
    editor.SetViewMode(TRUE, TRUE);
    EXPECT_EQ((UINT)CHtmlEditor::MODE_SOURCE, editor.GetViewMode());
    CString strSource;
    editor.GetSourceWindow().GetWindowText(strSource);
    std::string source = (LPCSTR)strSource;
    // The space after P is deliberate: the loaded page gives its paragraph no attributes, but the
    // filter adds some, so the source must begin with a P that has them.
    EXPECT_EQ(0u, source.find("<P ")) << source;
    EXPECT_NE(std::string::npos, source.find(">a\r\n<BR>b\r\n<BR>c</P>")) << source;
    EXPECT_EQ(std::string::npos, source.find("<BODY")) << source;
    EXPECT_TRUE(editor.GetSourceWindow().IsWindowVisible());
    EXPECT_FALSE(editor.IsWindowVisible());
    SavePicture(host.m_hWnd, "editor-source.png");
    // Back to design: the source's text is the body again.
    editor.GetSourceWindow().SetWindowText("<p>x<b>y</b></p>");
    editor.SetViewMode(FALSE, TRUE);
    // The body is read straight after the switch, without pumping, so SetViewMode must have taken
    // over the source text by the time it returns.
    EXPECT_NE(std::string::npos, Html().find(">x<B>y</B></P></BODY>")) << Html();
    EXPECT_TRUE(editor.IsWindowVisible());
    EXPECT_EQ(L"xy", editor.GetShownText());
}

namespace {

// Window searches are callbacks of the platform's calling convention (a
// lambda does not convert to one in the 32-bit build).
BOOL CALLBACK KeepRemovedTagsText(HWND hChild, LPARAM lParam)
{
    // lParam is the address of the caller's std::string. Children whose text lacks the word, such
    // as the button, leave it alone, and returning TRUE goes on to the next child, so a later
    // match would replace an earlier one.
    char sz[512] = {};
    ::GetWindowTextA(hChild, sz, sizeof(sz));
    if (strstr(sz, "removed") != nullptr)
        *(std::string*)lParam = sz;
    return TRUE;
}

// Works as KeepRemovedTagsText does, but picks out the message by the size it names. If no child
// matches, the caller's string stays empty.
BOOL CALLBACK KeepLargeFileText(HWND hChild, LPARAM lParam)
{
    char sz[512] = {};
    ::GetWindowTextA(hChild, sz, sizeof(sz));
    if (strstr(sz, "16 MB") != nullptr)
        *(std::string*)lParam = sz;
    return TRUE;
}

// Carries the owner into the enumeration and the result out of it through the single LPARAM.
// hFound must start as NULL, since FindOwnedDialog goes on only as long as it is.
struct OwnedDialogSearch
{
    HWND hOwner, hFound;
};

// Picks a window by dialog class, owner and visibility, not by its title, and returns FALSE at the
// first match to end the enumeration. A class name too long for the 16 characters is cut, and
// still cannot equal "#32770".
BOOL CALLBACK FindOwnedDialog(HWND hWnd, LPARAM lParam)
{
    OwnedDialogSearch& f = *(OwnedDialogSearch*)lParam;
    char szClass[16] = {};
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (strcmp(szClass, "#32770") == 0 && ::GetWindow(hWnd, GW_OWNER) == f.hOwner && ::IsWindowVisible(hWnd))
        f.hFound = hWnd;
    return f.hFound == NULL;
}

} // namespace

TEST_F(EditorWindowTest, LoadingReportsTheRemovedTagsInAWarning)
{
    ASSERT_TRUE(editor.CreateEditor(&placeholder, &host, &host, FALSE, TRUE, TRUE));
    ASSERT_TRUE(WaitReady());
    // The warning runs its own modal loop inside the readiness timer: a
    // second thread reads it and closes it with the keyboard, as a user would.
    std::string text;
    HWND hOwner = NULL;
    bool bFound = false;
    // This thread must be running before the document is loaded, because the main thread is held
    // in the warning's own loop until somebody closes it. What it writes to text, hOwner and
    // bFound is read after the join.
    std::thread user([&] {
        HWND hBox = NULL;
        bFound = WaitFor([&] {
            hBox = ::FindWindowA("#32770", "Unsupported Tags");
            return hBox != NULL && ::IsWindowVisible(hBox);
        }, "the Unsupported Tags warning");
        if (!bFound)
            return;
        ::EnumChildWindows(hBox, KeepRemovedTagsText, (LPARAM)&text);
        // The owner has to be asked for now: once the box is closed, its handle no longer answers.
        hOwner = ::GetWindow(hBox, GW_OWNER);
        ::SetForegroundWindow(hBox);
        // SendKeys reaches whichever window is in front, so Return is sent only after the wait for
        // the warning to get there.
        WaitFor([&] { return ::GetForegroundWindow() == hBox; }, "the warning in front");
        SendKeys({VK_RETURN});
        WaitFor([&] { return !::IsWindow(hBox); }, "the warning closed");
    });
    editor.SetHtml("<html><body><p>x</p><script>s()</script><custom>c</custom><iframe>f</iframe></body></html>");
    // Script and frame are gone with their content, while the unknown element leaves its c
    // directly in the body. EXPECT and not ASSERT, so that a failure still reaches the join:
    // destroying a thread that can still be joined ends the process.
    EXPECT_TRUE(PumpUntil([&] { return Html().find(">x</P>c</BODY>") != std::string::npos; }, "the filtered document"))
        << Html();
    user.join();
    ASSERT_TRUE(bFound);
    // The page has script, custom, iframe in that order, and the report names later siblings
    // first, hence the reverse.
    EXPECT_EQ("The following tags have been removed as the Editor does not support them:\n<IFRAME> <CUSTOM> <SCRIPT> ",
              text);
    // The warning belongs to the host window, not to the editor's view inside it.
    EXPECT_EQ(host.m_hWnd, hOwner);
}

TEST_F(EditorWindowTest, PaintsBoldTextAndCentredLines)
{
    ASSERT_TRUE(editor.CreateEditor(&placeholder, &host, &host, FALSE, TRUE, TRUE));
    ASSERT_TRUE(WaitReady());
    host.m_codes.clear();
    // The first two lines hold the same twelve letters, so a difference in their dark pixels comes
    // from the weight of the font alone.
    editor.SetHtml("<html><body><p><b>IIIIIIIIIIII</b></p><p>IIIIIIIIIIII</p><div align=center>IIII</div></body></html>");
    ASSERT_TRUE(PumpUntil([&] { return host.Has(CHtmlEditor::NOTIFY_DOCUMENT_READY); }, "the loaded document"));
    int cx = 0, cy = 0;
    std::vector<DWORD> picture;
    ASSERT_TRUE(WaitForSteadyPicture(editor.m_hWnd, [&] { return CaptureWindow(editor.m_hWnd, false, cx, cy); }, 200,
                                     "the editor painted", &picture));
    // LineInk reads pixel (x, y) at y * cx + x, so the buffer must hold exactly cx times cy
    // pixels.
    ASSERT_EQ((size_t)cx * cy, picture.size());
    // The dark pixels of the line that begins at the character.
    struct Ink
    {
        // Starting values that the first dark pixel replaces on both sides. A line without ink
        // keeps them, and its nRight of -1 would pass a "less than" check, so the count is checked
        // before the edges are relied on.
        int nCount = 0, nLeft = INT_MAX, nRight = -1;
    };
    // Asks the view where the character stands and scans the 12 rows of pixels from there down,
    // over the whole width. Rows outside the picture are left out, so a line scrolled out of view
    // counts as having no ink.
    auto LineInk = [&](LONG nChar) {
        POINTL pt = {};
        editor.SendMessage(EM_POSFROMCHAR, (WPARAM)&pt, nChar);
        Ink ink;
        for (int y = std::max(0L, pt.y); y < std::min((LONG)cy, pt.y + 12); ++y)
            for (int x = 0; x < cx; ++x)
            {
                DWORD c = picture[(size_t)y * cx + x];
                // The sum of red, green and blue runs from 0 to 765. A grey of 99 each gives 297
                // and counts as ink, one of 100 each gives 300 and does not.
                if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 300)
                {
                    ++ink.nCount;
                    ink.nLeft = std::min(ink.nLeft, x);
                    ink.nRight = std::max(ink.nRight, x);
                }
            }
        return ink;
    };
    ASSERT_EQ(L"IIIIIIIIIIII\rIIIIIIIIIIII\rIIII", editor.GetShownText());
    // A paragraph break counts as one character, so the lines begin at 0, at 12 + 1 = 13 and at 13
    // + 13 = 26.
    Ink bold = LineInk(0), plain = LineInk(13), centred = LineInk(26);
    EXPECT_GT(plain.nCount, 0);
    // Bold must show over a quarter more ink, so that small differences in drawing do not pass for
    // it: with 100 plain pixels, at least 126 bold ones.
    EXPECT_GT(bold.nCount, plain.nCount + plain.nCount / 4) << "bold " << bold.nCount << ", plain " << plain.nCount;
    ASSERT_GT(centred.nCount, 0);
    // Edges are measured against the width: in a picture 300 pixels wide, the centred line must
    // start beyond 100 and end before 200, and the plain one must start before 30.
    EXPECT_GT(centred.nLeft, cx / 3) << centred.nLeft << " of " << cx;
    EXPECT_LT(centred.nRight, cx * 2 / 3) << centred.nRight << " of " << cx;
    EXPECT_LT(plain.nLeft, cx / 10);
    SavePicture(host.m_hWnd, "editor-formats.png");
}

namespace {

// The save dialog owned by the window, once it is shown; NULL otherwise.
HWND FindSaveDialog(HWND hOwner)
{
    // Any visible dialog the window owns will do, so the test of opening a large file uses this
    // for its open dialog as well.
    OwnedDialogSearch find = {hOwner, NULL};
    ::EnumWindows(FindOwnedDialog, (LPARAM)&find);
    return find.hFound;
}

// The file name the dialog proposes (the name box of either dialog style).
std::string ProposedName(HWND hDlg)
{
    char sz[MAX_PATH] = {};
    // The second control is tried when the first is missing or has no text. An empty result means
    // that neither has a name yet, and the caller waits on that.
    if (::GetDlgItemTextA(hDlg, 0x47c, sz, sizeof(sz)) == 0)
        ::GetDlgItemTextA(hDlg, 0x480, sz, sizeof(sz));
    return sz;
}

// Returns the file's bytes unchanged, zero bytes included, as they are appended by count. A file
// that cannot be opened gives the same empty string as an empty one.
std::string ReadFile(const std::string& strPath)
{
    std::string bytes;
    HANDLE h = ::CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    char buf[4096];
    DWORD n = 0;
    // A successful read of 0 bytes marks the end of the file.
    while (::ReadFile(h, buf, sizeof(buf), &n, NULL) && n > 0)
        bytes.append(buf, n);
    ::CloseHandle(h);
    return bytes;
}

} // namespace

TEST_F(EditorWindowTest, CtrlSSavesWhereTheUserSaysAndCancelWritesNothing)
{
    ASSERT_TRUE(editor.CreateEditor(&placeholder, &host, &host, FALSE, TRUE, TRUE));
    ASSERT_TRUE(WaitReady());
    editor.SetHtml("<html><body><p>saved \xD6\xD0\xCE\xC4</p></body></html>");
    // The text handed in has no style, so MARGIN-TOP shows that the filter has been over the
    // paragraph.
    ASSERT_TRUE(PumpUntil([&] { return Html().find("MARGIN-TOP") != std::string::npos; }, "the filtered document"));
    char szTemp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, szTemp);
    const std::string strPath = std::string(szTemp) + "editor-save-test.htm";
    ::DeleteFileA(strPath.c_str());
    // Cancel comes first, with any old file deleted beforehand: that is why the file's absence
    // after it proves that nothing was written.
    struct Case
    {
        bool bSave;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases)
    {
        std::string proposed;
        bool bShown = false;
        std::thread user([&] {
            HWND hDlg = NULL;
            bShown = WaitFor([&] { return (hDlg = FindSaveDialog(host.m_hWnd)) != NULL; }, "the save dialog");
            if (!bShown)
                return;
            // The dialog can be visible before its name box is filled, so the name is read only
            // once there is one.
            WaitFor([&] { return !ProposedName(hDlg).empty(); }, "the proposed name");
            proposed = ProposedName(hDlg);
            ::SetForegroundWindow(hDlg);
            WaitFor([&] { return ::GetForegroundWindow() == hDlg; }, "the save dialog in front");
            if (c.bSave)
            {
                // SetDlgItemText fails when the dialog has no such control, and the name then goes
                // to the other style's box.
                if (!::SetDlgItemTextA(hDlg, 0x47c, strPath.c_str()))
                    ::SetDlgItemTextA(hDlg, 0x480, strPath.c_str());
                SendKeys({VK_RETURN});
            }
            else
                SendKeys({VK_ESCAPE});
            WaitFor([&] { return !::IsWindow(hDlg) || !::IsWindowVisible(hDlg); }, "the save dialog closed");
        });
        ::SetForegroundWindow(host.m_hWnd);
        ::SetFocus(editor.m_hWnd);
        SendKeys({'S'}, true);
        ASSERT_TRUE(PumpUntil([&] { return bShown; }, "the save dialog shown"));
        // The dialog lives on this thread, and join stops it from pumping, so the dialog has to be
        // gone before the join.
        ASSERT_TRUE(PumpUntil([&] { return FindSaveDialog(host.m_hWnd) == NULL; }, "the save dialog gone"));
        user.join();
        EXPECT_NE(std::string::npos, proposed.find("DhtmlEdit.htm")) << proposed;
        EXPECT_TRUE(PumpThroughQueue());
        // Neither saving nor cancelling may end in an error message.
        EXPECT_EQ(NULL, ::FindWindowA("#32770", "Error"));
        if (c.bSave)
            EXPECT_EQ(Html(), ReadFile(strPath));
        else
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(strPath.c_str()));
    }
    ::DeleteFileA(strPath.c_str());
}

TEST_F(EditorWindowTest, PixelFontSizeAtTheCaret)
{
    ASSERT_TRUE(editor.CreateEditor(&placeholder, &host, &host, FALSE, TRUE, TRUE));
    ASSERT_TRUE(WaitReady());
    host.m_codes.clear();
    editor.SetHtml("<html><body><p>plain</p><p><font size=5><b>big</b></font></p></body></html>");
    ASSERT_TRUE(PumpUntil([&] { return host.Has(CHtmlEditor::NOTIFY_DOCUMENT_READY); }, "the loaded document"));
    struct Case
    {
        LONG nCaret;
        const char* pszPx;
    } cases[] = {{2, "16"}, {8, "24"}};
    for (const Case& c : cases)
    {
        // Equal ends make a caret with nothing selected, so the query answers for the text around
        // it.
        CHARRANGE cr = {c.nCaret, c.nCaret};
        editor.SendMessage(EM_EXSETSEL, 0, (LPARAM)&cr);
        CString strPx;
        ASSERT_TRUE(editor.QueryCommandValue(CHtmlEditor::COMMAND_FONT_SIZE_PX, strPx));
        EXPECT_STREQ(c.pszPx, (LPCSTR)strPx) << c.nCaret;
    }
    // 12 pixels on the first paragraph: a FONT of 12px without size.
    CHARRANGE cr = {2, 2};
    editor.SendMessage(EM_EXSETSEL, 0, (LPARAM)&cr);
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = 12;
    ASSERT_TRUE(editor.ExecCommand(CHtmlEditor::COMMAND_FONT_SIZE_PX, value, FALSE));
    // With only a caret and no selection, the new size covers the whole paragraph's text, not just
    // what is typed next.
    EXPECT_NE(std::string::npos, Html().find("<FONT style=\"FONT-SIZE: 12px\">plain</FONT>")) << Html();
    CString strPx;
    editor.QueryCommandValue(CHtmlEditor::COMMAND_FONT_SIZE_PX, strPx);
    EXPECT_STREQ("12", (LPCSTR)strPx);
    // Only the type changes. The 12 stays in the storage that a string pointer shares, so the
    // command has to refuse by the type alone, without following it.
    value.vt = VT_BSTR;
    EXPECT_FALSE(editor.ExecCommand(CHtmlEditor::COMMAND_FONT_SIZE_PX, value, FALSE));
    // A refused query must also empty the string, which still holds the "12" from above.
    EXPECT_FALSE(editor.QueryCommandValue(52, strPx));
    EXPECT_STREQ("", (LPCSTR)strPx);
}

// Switching between browse and design loads the document again in the other
// mode, and the filter runs over it as after any load.
TEST_F(EditorWindowTest, SwitchingBetweenBrowseAndDesignRunsTheFilterAgain)
{
    ASSERT_TRUE(editor.CreateEditor(&placeholder, &host, &host, FALSE, TRUE, TRUE));
    ASSERT_TRUE(WaitReady());
    // The editor starts in design, so browse first and design second make both steps a real change
    // of mode.
    struct Case
    {
        BOOL bDesign;
        UINT nMode;
    } cases[] = {{FALSE, CHtmlEditor::MODE_BROWSE}, {TRUE, CHtmlEditor::MODE_DESIGN}};
    for (const Case& c : cases)
    {
        // What the filter would change, put in past it.
        ASSERT_TRUE(editor.GetDomDocument().SetBodyInnerHtml("<p>x</p><h2>T</h2><b></b>"));
        ASSERT_NE(std::string::npos, Html().find("<H2>T</H2>")) << Html();
        host.m_codes.clear();
        editor.SetViewMode(FALSE, c.bDesign);
        // The mode changes at once, but the document is loaded again later, so its content is
        // checked only after the notification.
        EXPECT_EQ(c.nMode, editor.GetViewMode());
        ASSERT_TRUE(PumpUntil([&] { return host.Has(CHtmlEditor::NOTIFY_DOCUMENT_READY); }, "the document ready again"));
        EXPECT_TRUE(host.Has(CHtmlEditor::NOTIFY_FILTERED));
        EXPECT_EQ(std::string::npos, Html().find("<H2>")) << Html();
        EXPECT_EQ(std::string::npos, Html().find("<B></B>")) << Html();
        EXPECT_NE(std::string::npos, Html().find("<FONT size=5><B>T</B></FONT>")) << Html();
    }
}

// The states kept for Undo are bounded by their bytes: a large item keeps
// few, a small one more than a hundred.
TEST_F(EditorWindowTest, UndoStatesAreBoundedByTheirBytes)
{
    ASSERT_TRUE(editor.CreateEditor(&placeholder, &host, &host, FALSE, TRUE, TRUE));
    ASSERT_TRUE(WaitReady());
    VARIANT none;
    ::VariantInit(&none);
    none.vt = VT_I4;
    none.lVal = 0;
    // Counting the letters alone, the small item comes to 2 * 500 * 150 = 150,000 bytes over all
    // its changes, and the large one to 2000 * 500 * 20 = 20,000,000.
    struct Case
    {
        int nParagraphs;
        int nChanges;
    } cases[] = {{2, 150}, {2000, 20}};
    for (const Case& c : cases)
    {
        std::string html = "<html><body>";
        for (int i = 0; i < c.nParagraphs; ++i)
            html += "<p>" + std::string(500, 'a' + i % 26) + "</p>";
        html += "</body></html>";
        editor.SetHtml(html.c_str());
        const std::string strLoaded = Html();
        // A rule at the caret for each change; over the large item the
        // states are kept as before each change, the window shown once at
        // the last (showing a 1 MB item after each is slow, and shows
        // nothing about what is kept).
        const bool bLarge = (size_t)c.nParagraphs * 500 * c.nChanges >= CHtmlEditor::UNDO_BYTES;
        for (int i = 0; i < c.nChanges; ++i)
        {
            // BeginChange keeps a state without altering the document, so with 20 changes the
            // large item gets 19 of these and then one real command.
            if (bLarge && i + 1 < c.nChanges)
                editor.BeginChange();
            else
                ASSERT_TRUE(editor.ExecCommand(2150, none, FALSE));
        }
        EXPECT_LE(editor.GetUndoBytes(), (size_t)CHtmlEditor::UNDO_BYTES);
        // The size as written out, with tags and the filter's styles, is larger than the letters
        // alone. It decides which outcome is expected: all states kept, or the oldest dropped.
        const size_t nItem = strLoaded.size();
        if (nItem * c.nChanges < CHtmlEditor::UNDO_BYTES)
        {
            // Every change undone, back to the item as loaded.
            EXPECT_EQ((size_t)c.nChanges, editor.GetUndoSteps());
            for (int i = 0; i < c.nChanges; ++i)
                editor.Undo();
            EXPECT_EQ(strLoaded, Html());
        }
        else
        {
            // The limit must not starve undo: at least 8 states of the large item remain, though
            // fewer than the 20 that were made.
            EXPECT_GE(editor.GetUndoSteps(), 8u);
            EXPECT_LT(editor.GetUndoSteps(), (size_t)c.nChanges);
            // The last change still goes back.
            const std::string before = Html();
            editor.Undo();
            EXPECT_NE(before, Html());
        }
    }
}

// A file over 16 MB opened into the editor is refused with a message that
// says so, and the document stays.
TEST_F(EditorWindowTest, OpeningAFileOverSixteenMegabytesSaysSo)
{
    ASSERT_TRUE(editor.CreateEditor(&placeholder, &host, &host, FALSE, TRUE, TRUE));
    ASSERT_TRUE(WaitReady());
    host.m_codes.clear();
    editor.SetHtml("<html><body><p>kept</p></body></html>");
    ASSERT_TRUE(PumpUntil([&] { return host.Has(CHtmlEditor::NOTIFY_DOCUMENT_READY); }, "the loaded document"));
    char szTemp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, szTemp);
    const std::string strPath = std::string(szTemp) + "editor-large-file.htm";
    HANDLE h = ::CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // With a pointer for the high half, the distance is taken as 64 bits. One byte past the limit
    // is the smallest size refused, and moving the end there makes the file that long without
    // writing any content.
    LONG nHigh = 0;
    ::SetFilePointer(h, CHtmlEditor::MAX_FILE_BYTES + 1, &nHigh, FILE_BEGIN);
    ::SetEndOfFile(h);
    ::CloseHandle(h);
    const std::string before = Html();
    std::string message;
    bool bOpened = false, bTold = false;
    std::thread user([&] {
        HWND hDlg = NULL;
        bOpened = WaitFor([&] { return (hDlg = FindSaveDialog(host.m_hWnd)) != NULL; }, "the open dialog");
        if (!bOpened)
            return;
        ::SetForegroundWindow(hDlg);
        WaitFor([&] { return ::GetForegroundWindow() == hDlg; }, "the open dialog in front");
        if (!::SetDlgItemTextA(hDlg, 0x47c, strPath.c_str()))
            ::SetDlgItemTextA(hDlg, 0x480, strPath.c_str());
        SendKeys({VK_RETURN});
        HWND hBox = NULL;
        // The box is known by its title, and the file dialog has another, so this wait is not met
        // by the dialog that Return has just closed.
        bTold = WaitFor([&] {
            hBox = ::FindWindowA("#32770", "Error");
            return hBox != NULL && ::IsWindowVisible(hBox);
        }, "the message");
        if (!bTold)
            return;
        ::EnumChildWindows(hBox, KeepLargeFileText, (LPARAM)&message);
        ::SetForegroundWindow(hBox);
        WaitFor([&] { return ::GetForegroundWindow() == hBox; }, "the message in front");
        SendKeys({VK_RETURN});
        WaitFor([&] { return !::IsWindow(hBox); }, "the message closed");
    });
    VARIANT none;
    ::VariantInit(&none);
    // The dialog and the message both run inside this call, which returns only after the other
    // thread has closed them, so that thread has to be started first. The command counts as
    // carried out even though the file is refused.
    EXPECT_TRUE(editor.ExecCommand(2000, none, TRUE));
    user.join();
    ::DeleteFileA(strPath.c_str());
    // Checked only after the join, since leaving the test with the thread still joinable would end
    // the process.
    ASSERT_TRUE(bOpened);
    ASSERT_TRUE(bTold);
    EXPECT_EQ(CHtmlEditor::FILE_TOO_LARGE, message);
    EXPECT_EQ(before, Html());
}
