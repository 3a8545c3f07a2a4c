// The information text pane (CInfoTextCtrl): typed characters go to the
// page frame and never into the text, pasted and dropped data change
// nothing, Escape closes a hosting dialog unless the dialog takes Escape
// itself (30872), the page margins of the profile, and automatic paging
// that stops at its first tick on text that fits.
#include "features/blocks/BlocksTestSupport.h"
#include "info/advanced/InfoTextCtrl.h"
#include "chart/pageview/ViewCutPage.h"
#include "fw/Dialog.h"
#include "fw/WinApp.h"
#include "support/Waits.h"
#include <vector>

namespace {

// A page frame that records the characters it is sent.
class CharFrame : public CKqChildFrame
{
public:
    std::vector<std::pair<WPARAM, LPARAM>> m_chars;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CHAR)
        {
            // The characters are kept in order of arrival, and returning 0 without calling the
            // base class ends their way here.
            m_chars.push_back({wParam, lParam});
            return 0;
        }
        return CKqChildFrame::WindowProc(message, wParam, lParam);
    }
};

// A window that records the Escape keys it is sent (the pane's owner).
class EscapeOwner : public CWnd
{
public:
    int m_nEscapes = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only a key press of Escape counts. Other keys and the key release go on to CWnd.
        if (message == WM_KEYDOWN && wParam == VK_ESCAPE)
        {
            m_nEscapes++;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A modeless dialog that hosts the owner; it may take Escape itself.
class HostDialog : public CDialog
{
public:
    bool m_bOwnEscape = false;
    bool m_bClosed = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // This is the question whether the dialog takes Escape itself: the same number back means
        // yes, 0 means no.
        if (message == WM_USER + 10 && wParam == 30872)
            return m_bOwnEscape ? 30872 : 0;
        if (message == WM_CLOSE)
        {
            // The close is only noted. CDialog never sees it, so the dialog and its children stay
            // alive until the test destroys them.
            m_bClosed = true;
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

// The smallest template a dialog can be created from: the three words must follow the header
// directly, and zero in each means no menu, the standard dialog class and an empty title.
struct DialogTemplate
{
    DLGTEMPLATE dlg;
    WORD menu, windowClass, title;
};

std::string PaneText(CWnd* pPane)
{
    // One byte less than the buffer is offered, so the text always ends in a zero. Longer text
    // would be cut.
    std::vector<char> buffer(4096, 0);
    ::SendMessageA(pPane->GetSafeHwnd(), WM_GETTEXT, buffer.size() - 1, (LPARAM)buffer.data());
    return buffer.data();
}

} // namespace

TEST(InfoText, TypedCharactersGoToThePageFrameAndPasteChangesNothing)
{
    CMDIFrameWnd* pMain = new CMDIFrameWnd;
    ASSERT_TRUE(pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
    CharFrame* pFrame = new CharFrame;
    // The qualified name calls the base class's Create directly, whatever the frame classes below
    // it declare under that name.
    ASSERT_TRUE(pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                             CFrameWnd::rectDefault, pMain));
    AfxGetApp()->m_pMainWnd = pMain;
    pMain->MDIActivate(pFrame);
    CViewCutPage* pPage = new CViewCutPage;
    ASSERT_TRUE(pPage->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), pFrame, 1001, NULL));
    CInfoTextCtrl* pPane = new CInfoTextCtrl;
    ASSERT_TRUE(pPane->CreatePane(pPage));
    pPane->MoveWindow(0, 0, 300, 200);
    pPane->SetInfoText("资讯正文");
    // Each character is sent with 1 as its lParam, which the frame must not receive unchanged.
    for (char c : {'a', 'Z', '1'})
        pPane->SendMessage(WM_CHAR, c, 1);
    ASSERT_EQ(3u, pFrame->m_chars.size());
    EXPECT_EQ((WPARAM)'a', pFrame->m_chars[0].first);
    // The pane puts its own lParam in place of the 1. The cast through int makes the value
    // negative, so on a 64-bit build it is sign-extended to 0xFFFFFFFFFFFF0000 before the
    // comparison.
    EXPECT_EQ((LPARAM)(int)0xFFFF0000, pFrame->m_chars[0].second);
    EXPECT_EQ((WPARAM)'1', pFrame->m_chars[2].first);
    // Pasting is refused, whatever is offered.
    pPane->SendMessage(WM_PASTE);
    // This covers the typing as well: had a, Z or 1 reached the control, the text would differ
    // here.
    EXPECT_EQ("资讯正文", PaneText(pPane));
    EXPECT_NE(0, pPane->GetStyle() & ES_READONLY);
    pMain->DestroyWindow();
    // The application must not keep a pointer to the destroyed frame for the tests that follow.
    AfxGetApp()->m_pMainWnd = NULL;
}

TEST(InfoText, EscapeClosesTheHostingDialogUnlessItTakesEscapeItself)
{
    for (bool bOwn : {false, true})
    {
        DialogTemplate tpl = {};
        // Without DS_SETFONT in the style no font data is expected behind the title, so the
        // template may end there.
        tpl.dlg.style = WS_POPUP | WS_VISIBLE;
        tpl.dlg.cx = 200;
        tpl.dlg.cy = 100;
        HostDialog dialog;
        dialog.m_bOwnEscape = bOwn;
        ASSERT_TRUE(dialog.CreateIndirect(&tpl.dlg, NULL));
        EscapeOwner owner;
        ASSERT_TRUE(owner.Create(NULL, "owner", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &dialog, 5));
        CInfoTextCtrl* pPane = new CInfoTextCtrl;
        ASSERT_TRUE(pPane->CreatePane(&owner));
        pPane->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
        // The key takes exactly one of two ways. With bOwn false the dialog gets WM_CLOSE and the
        // owner counts 0; with bOwn true the dialog stays open and the owner counts 1.
        EXPECT_EQ(!bOwn, dialog.m_bClosed) << bOwn;
        EXPECT_EQ(bOwn ? 1 : 0, owner.m_nEscapes) << bOwn;
        // Both windows are destroyed while their C++ objects still exist, the child before its
        // parent.
        owner.DestroyWindow();
        dialog.DestroyWindow();
    }
}

TEST(InfoText, PageMarginsComeFromTheProfileOnlyWhenWhole)
{
    CWinApp* pApp = AfxGetApp();
    const CRect rcDefault(612, 1440, 1179, 1440);
    struct Case
    {
        const char* pszWhat;
        // The bytes are four 32-bit numbers, lowest byte first, in the order left, top, right,
        // bottom: 1,0,0,0 gives left = 1. Twelve bytes hold only three of them, and then all four
        // defaults apply instead of a partly filled rectangle.
        std::vector<BYTE> bytes;     // written as raw bytes
        // A binary profile entry is stored as two letters a byte, so the three letters of "ABC"
        // cannot be whole bytes.
        const char* pszText;         // or as this text
        CRect rcExpected;
    } cases[] = {
        {"sixteen bytes", {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}, NULL, CRect(1, 2, 3, 4)},
        {"twelve bytes", {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}, NULL, rcDefault},
        {"an odd length", {}, "ABC", rcDefault},
        {"nothing", {}, "", rcDefault},
    };
    // Every case overwrites the same entry, so nothing of the case before it remains.
    for (Case& c : cases)
    {
        if (c.pszText != NULL)
            pApp->WriteProfileString(INFOTEXT_SETTINGS_SECTION, INFOTEXT_MARGIN_KEY, c.pszText);
        else
            pApp->WriteProfileBinary(INFOTEXT_SETTINGS_SECTION, INFOTEXT_MARGIN_KEY, c.bytes.data(), (UINT)c.bytes.size());
        EXPECT_EQ(c.rcExpected, CInfoTextCtrl::ReadMargins()) << c.pszWhat;
    }
    // A pane writes its margins back when it goes.
    {
        // The empty entry makes the pane start from the defaults. The block ends the pane's life
        // before the margins are read again.
        pApp->WriteProfileString(INFOTEXT_SETTINGS_SECTION, INFOTEXT_MARGIN_KEY, "");
        CInfoTextCtrl pane;
        EXPECT_EQ(rcDefault, pane.GetMargins());
    }
    EXPECT_EQ(rcDefault, CInfoTextCtrl::ReadMargins());
    // NULL deletes the entry, so no margins from this test remain in the profile.
    pApp->WriteProfileString(INFOTEXT_SETTINGS_SECTION, INFOTEXT_MARGIN_KEY, NULL);
}

TEST(InfoText, AutomaticPagingOnTextThatFitsStopsAtTheFirstTick)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), NULL, 0));
    CInfoTextCtrl* pPane = new CInfoTextCtrl;
    ASSERT_TRUE(pPane->CreatePane(&host));
    pPane->MoveWindow(0, 0, 400, 300);
    pPane->SetInfoText("一行\r\n两行");
    // A page of more than one line shows that the pane has its size and that the count below is
    // not a single-line scroll.
    const int nPage = pPane->GetPageLines();
    EXPECT_GT(nPage, 1);
    pPane->SendMessage(WM_COMMAND, INFOTEXT_CMD_SCROLL_DOWN_PAGE);
    // The number of lines a tick doubles as the running state: a page's worth while paging is on,
    // 0 once it has stopped.
    EXPECT_EQ(nPage, pPane->GetAutoScrollLines());
    // Messages must be pumped here, because the paging stops on a later tick and not inside the
    // command.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return pPane->GetAutoScrollLines() == 0; }, "the automatic paging to stop"));
    // Both lines were visible from the start, so the view must still stand at its first line.
    EXPECT_EQ(0, pPane->SendMessage(EM_GETFIRSTVISIBLELINE));
    host.DestroyWindow();
}
