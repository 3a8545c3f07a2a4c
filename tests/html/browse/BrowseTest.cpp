// The page window driven as a user drives it: real clicks and keys under
// Xvfb, pages from a small HTTP server, files and the program's resources;
// the events it raises are recorded in order.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "fw/net/TinyHttpServer.h"
#include "html/HtmlDocument.h"
#include "html/HtmlImage.h"
#include "html/HtmlLayout.h"
#include "html/HtmlNode.h"
#include "html/HtmlWnd.h"
#include "html/page/Pictures.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

using testsupport::PumpUntil;

namespace {

// Turns the page window's callbacks into lines of text in one list, so that a test can check both
// that an event came and where it came in the order. BrowseTest connects a Recorder to the page in
// SetUp, and its two cancel flags are the host's answers to the page. A test clears the list, acts
// through Load, Click or SendKey, pumps messages until the awaited event is listed, and then
// compares positions and texts.
class Recorder : public CHtmlEvents
{
public:
    std::vector<std::string> events;
    std::vector<std::string> posted;     // the posted data of each BeforeNavigate2
    // Stays set until a test resets it. A cancelled navigation brings no document, so Load would
    // wait in vain while this is true.
    bool bCancelNavigation = false;
    bool bCancelError = false;
    // Kept apart from the events because the tests clear that list: the count just grows, so a
    // wait can compare it with its value from before the action.
    int nDocs = 0;

    void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD, LPCTSTR, CByteArray& post, LPCTSTR, BOOL* pbCancel) override
    {
        events.push_back(std::string("Before ") + lpszURL);
        // The post data is bytes with a length, not a terminated string, so the size is passed
        // along.
        posted.push_back(std::string((const char*)post.GetData(), (size_t)post.GetSize()));
        *pbCancel = bCancelNavigation;
    }
    void OnNavigateComplete2(LPCTSTR lpszURL) override { events.push_back(std::string("Complete ") + lpszURL); }
    void OnDocumentComplete(LPCTSTR lpszURL) override
    {
        events.push_back(std::string("Document ") + lpszURL);
        ++nDocs;
    }
    void OnNavigateError(LPCTSTR lpszURL, LPCTSTR, DWORD dwError, BOOL* pbCancel) override
    {
        char text[32];
        // Hex without padding: HTTP status 404 becomes "Error 194 ", and 0x800C0004 becomes "Error
        // 800C0004 ". The space at the end parts the code from the address.
        sprintf(text, "Error %lX ", dwError);
        events.push_back(text + std::string(lpszURL));
        *pbCancel = bCancelError;
    }
    void OnTitleChange(LPCTSTR lpszText) override { events.push_back(std::string("Title ") + lpszText); }
    void OnCommandStateChange(long nCommand, BOOL bEnable) override
    {
        // The command's number, then its state as 1 or 0, whatever nonzero value the BOOL has.
        // Command 2 is back and command 1 is forward, so "Command 2 0" says that going back is no
        // longer possible.
        events.push_back("Command " + std::to_string(nCommand) + " " + std::to_string(bEnable ? 1 : 0));
    }
    void OnNewWindow2(LPDISPATCH*, BOOL*) override { events.push_back("NewWindow"); }

    // The index of the first event that starts with the text, from nFrom on; -1 when none.
    int Find(const std::string& text, int nFrom = 0) const
    {
        // Matches by prefix: "Error " finds an error of any code, while "Before " with an address
        // also pins down the start of the address.
        for (int i = nFrom; i < (int)events.size(); ++i)
            if (events[i].compare(0, text.size(), text) == 0)
                return i;
        return -1;
    }
};

// The press and the release go in one SendInput call, so no other input can fall between them. The
// key goes to whichever window has the focus when it is handled.
void SendKey(WORD vk)
{
    INPUT in[2] = {};
    in[0].type = INPUT_KEYBOARD;
    in[0].ki.wVk = vk;
    in[1] = in[0];
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
}

class BrowseTest : public testing::Test
{
protected:
    TinyHttpServer server;
    CWnd frame;
    CHtmlWnd page;
    Recorder recorder;

    void SetUp() override
    {
        ASSERT_NE(server.Port(), 0u);
        // The title is 资讯 in GBK bytes. Neither the header of /a.htm nor its markup names a
        // charset, so the title also tests how the page reads undeclared text.
        const std::string gbk = "<html><head><title>\xD7\xCA\xD1\xB6</title></head><body>";
        // The tests find these elements by position: links 0 and 1, then inputs 0 to 2 in the GET
        // form and 3 to 5 in the POST form. An element added between them shifts the numbers.
        server.AddPage("/a.htm", "200 OK", "text/html",
                       gbk + "<a href=\"b.htm\">next</a><br><a href=\"c.htm\" target=\"_blank\">new</a>"
                             "<form action=\"/form\" method=get><input name=user size=8><input type=password name=pwd size=4>"
                             "<input type=submit value=go></form>"
                             "<form action=\"/post\" method=post><input name=user size=8><input type=password name=pwd size=4>"
                             "<input type=submit value=send></form></body></html>");
        server.AddPage("/b.htm", "200 OK", "text/html; charset=gbk", "<title>B</title><p>page b</p>");
        server.AddPage("/moved", "302 Found", "text/html", "moved", "Location: /b.htm\r\n");
        server.AddPage("/gone", "404 Not Found", "text/html", "<p>missing</p>");
        LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
        ASSERT_TRUE(frame.CreateEx(0, lpszClass, "html browse", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 460, 360,
                                   NULL, NULL));
        ASSERT_TRUE(page.Create(&frame, CRect(0, 0, 440, 320), 1));
        page.SetEvents(&recorder);
        ::SetForegroundWindow(frame.m_hWnd);
    }
    void TearDown() override
    {
        // The windows go while the recorder, which the page was given a pointer to, is still
        // alive; the child goes before its frame.
        page.DestroyWindow();
        frame.DestroyWindow();
    }

    void Load(const std::string& url)
    {
        // Read before Navigate, so that a document completed inside that call is counted too.
        int nDocs = recorder.nDocs;
        page.Navigate(url.c_str());
        ASSERT_TRUE(PumpUntil([&] { return recorder.nDocs > nDocs; }, "the document of " + url));
    }

    CHtmlNode* FindNode(const wchar_t* tag, int nIndex)
    {
        CHtmlNode* found = nullptr;
        int n = 0;
        // The counter moves on tag matches alone, so nIndex is zero-based among the elements of
        // that tag. With too few of them the result stays null.
        page.GetDocument()->Body()->ForEach([&](CHtmlNode* p) {
            if (p->Is(tag) && n++ == nIndex)
                found = p;
        });
        return found;
    }

    // A real click at the middle of the node's box on the screen.
    void Click(CHtmlNode* pNode)
    {
        ASSERT_NE(pNode, nullptr);
        RECT rc = page.GetLayout()->BoundsOf(pNode);
        // The layout's bounds are in page coordinates, so the scroll offset comes off before the
        // change to screen coordinates. A box from 400 to 420 on a page scrolled by 300 is clicked
        // at client y 110.
        POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 - page.GetScrollY()};
        ::ClientToScreen(page.m_hWnd, &pt);
        ::SetForegroundWindow(frame.m_hWnd);
        ::SetCursorPos(pt.x, pt.y);
        INPUT in[2] = {};
        in[0].type = INPUT_MOUSE;
        in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        in[1] = in[0];
        in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        ::SendInput(2, in, sizeof(INPUT));
        // This waits for the input to be taken, not for what the click brings about; callers pump
        // for that themselves.
        ASSERT_TRUE(PumpUntil(testsupport::InputTaken, "the click taken"));
    }
};

} // namespace

TEST_F(BrowseTest, PagesFromTheServerLoadFollowRedirectsAndReportErrors)
{
    // A port that was open a moment ago and is closed now.
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so bind picks a free one and getsockname writes it back into addr. Once
    // the socket is closed, a connection there should be refused.
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = ::inet_addr("127.0.0.1");
    int nLen = sizeof(addr);
    ::bind(s, (sockaddr*)&addr, sizeof(addr));
    ::getsockname(s, (sockaddr*)&addr, &nLen);
    ::closesocket(s);
    const std::string closed = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x.htm";
    struct Case
    {
        std::string url;
        std::string location;   // where the window ends
        std::string error;      // the NavigateError event; empty: none
    } cases[] = {
        {server.Url("/b.htm"), server.Url("/b.htm"), ""},
        {server.Url("/moved"), server.Url("/b.htm"), ""},
        {server.Url("/gone"), server.Url("/gone"), "Error 194 "},
        {closed, closed, "Error 800C0004 "},
        {"http://bad host/", "http://bad host/", "Error 800C0002 "},
    };
    for (const Case& c : cases)
    {
        recorder.events.clear();
        Load(c.url);
        EXPECT_EQ(std::string(page.GetLocationURL()), c.location) << c.url;
        // Compares two truths, so an unexpected error on a good page fails as surely as a missing
        // one.
        EXPECT_EQ(recorder.Find("Error ") >= 0, !c.error.empty()) << c.url;
        if (!c.error.empty())
        {
            EXPECT_EQ(recorder.events[recorder.Find("Error ")], c.error + c.location);
        }
    }
    // An error the host cancels keeps the page that was shown.
    Load(server.Url("/b.htm"));
    recorder.bCancelError = true;
    recorder.events.clear();
    page.Navigate(server.Url("/gone").c_str());
    // Load can't be used here: a cancelled error brings no document to wait for.
    ASSERT_TRUE(PumpUntil([&] { return recorder.Find("Error ") >= 0; }, "the error of /gone"));
    EXPECT_EQ(std::string(page.GetLocationURL()), server.Url("/b.htm"));
    EXPECT_EQ(recorder.Find("Document "), -1);
}

TEST_F(BrowseTest, ClickOnALinkRaisesItsEventsInOrderAndACancelKeepsThePage)
{
    Load(server.Url("/a.htm"));
    EXPECT_EQ(page.GetDocument()->Title(), L"资讯");
    recorder.events.clear();
    Click(FindNode(L"a", 0));
    ASSERT_TRUE(PumpUntil([&] { return recorder.Find("Document ") >= 0; }, "the document of the link"));
    const std::string b = server.Url("/b.htm");
    int nBefore = recorder.Find("Before " + b), nComplete = recorder.Find("Complete " + b),
        nTitle = recorder.Find("Title B"), nDocument = recorder.Find("Document " + b);
    // The list was cleared just before the click, so index 0 means that nothing came ahead of
    // BeforeNavigate2.
    EXPECT_EQ(nBefore, 0);
    EXPECT_GT(nComplete, nBefore);
    EXPECT_GT(nTitle, nComplete);   // a changed title
    EXPECT_GT(nDocument, nComplete);
    EXPECT_GE(recorder.Find("Command 2 1"), 0);
    EXPECT_GE(recorder.Find("Command 1 0"), 0);

    // Back and forward, each telling the states of both commands.
    struct Step
    {
        bool bBack;
        const char* url;
        const char* back;
        // The history is /a.htm, then /b.htm. Back at the first page only forward is possible; at
        // the second, only back.
        const char* forward;
    } steps[] = {{true, "/a.htm", "Command 2 0", "Command 1 1"}, {false, "/b.htm", "Command 2 1", "Command 1 0"}};
    for (const Step& step : steps)
    {
        recorder.events.clear();
        int nDocs = recorder.nDocs;
        step.bBack ? page.GoBack() : page.GoForward();
        ASSERT_TRUE(PumpUntil([&] { return recorder.nDocs > nDocs; }, std::string("the page after ") + step.url));
        EXPECT_EQ(std::string(page.GetLocationURL()), server.Url(step.url));
        EXPECT_GE(recorder.Find(step.back), 0) << step.url;
        EXPECT_GE(recorder.Find(step.forward), 0) << step.url;
    }

    // A cancel in BeforeNavigate2 leaves the page as it is.
    page.GoBack();
    // Waits for the load to end as well as for the address, so that no late event gets into the
    // cleared list and spoils the count of one below.
    ASSERT_TRUE(PumpUntil([&] { return std::string(page.GetLocationURL()) == server.Url("/a.htm") && !page.GetBusy(); },
                          "the first page again"));
    recorder.events.clear();
    recorder.bCancelNavigation = true;
    CHtmlDocument* pShown = page.GetDocument();
    Click(FindNode(L"a", 0));
    ASSERT_TRUE(PumpUntil([&] { return recorder.Find("Before ") >= 0; }, "the cancelled BeforeNavigate2"));
    EXPECT_FALSE(page.GetBusy());
    // The same document object, so the page was not even loaded again.
    EXPECT_EQ(page.GetDocument(), pShown);
    EXPECT_EQ(std::string(page.GetLocationURL()), server.Url("/a.htm"));
    EXPECT_EQ(recorder.events.size(), 1u);

    // target=_blank asks the host for a new window.
    recorder.events.clear();
    // The cancel is still in force, so the click goes no further than BeforeNavigate2 and the link
    // is still there for the direct call to FollowLink.
    Click(FindNode(L"a", 1));
    ASSERT_TRUE(PumpUntil([&] { return recorder.Find("Before ") >= 0; }, "the link with a target"));
    recorder.bCancelNavigation = false;
    recorder.events.clear();
    page.FollowLink(FindNode(L"a", 1));
    // At least 1, not 0: another event must come before NewWindow. Nothing is pumped in between,
    // so FollowLink has to raise it before it returns.
    EXPECT_GE(recorder.Find("NewWindow"), 1);
}

TEST_F(BrowseTest, FormsSubmitTypedFieldsAsGbkByGetAndPost)
{
    struct Case
    {
        int nForm;
        std::string url;
        std::string posted;
    } cases[] = {
        {0, server.Url("/form?user=%D5%C5&pwd=1"), ""},
        {1, server.Url("/post"), "user=%D5%C5&pwd=1"},
    };
    for (const Case& c : cases)
    {
        Load(server.Url("/a.htm"));
        // Set after Load, which needs its document. The submit then stops at BeforeNavigate2,
        // where the address and the posted data are already recorded.
        recorder.bCancelNavigation = true;
        recorder.events.clear();
        recorder.posted.clear();
        // Each form has three inputs, so form 1 starts at input 3: user 3, password 4, submit 5.
        Click(FindNode(L"input", c.nForm * 3));
        ASSERT_TRUE(PumpUntil([&] { return page.GetFocusNode() == FindNode(L"input", c.nForm * 3); }, "the user field focused"));
        // 张 in GBK, as the window of the program's code page receives it.
        page.PostMessage(WM_CHAR, 0xD5, 1);
        // The second byte completes the character. Windows hands out posted messages ahead of
        // keyboard input, so both bytes reach the user field before Tab moves the focus.
        page.PostMessage(WM_CHAR, 0xC5, 1);
        SendKey(VK_TAB);
        SendKey('1');
        ASSERT_TRUE(PumpUntil([&] { return FindNode(L"input", c.nForm * 3 + 1)->m_strValue == L"1"; }, "the password typed"))
            << "focus window " << ::GetFocus() << " page " << page.m_hWnd << " user "
            << CHtmlDocument::Narrow(FindNode(L"input", c.nForm * 3)->m_strValue) << " focus node "
            << (page.GetFocusNode() == FindNode(L"input", c.nForm * 3 + 1) ? "password" : "other");
        EXPECT_EQ(FindNode(L"input", c.nForm * 3)->m_strValue, L"张");
        Click(FindNode(L"input", c.nForm * 3 + 2));
        ASSERT_TRUE(PumpUntil([&] { return recorder.Find("Before ") >= 0; }, "the submit's navigation"));
        EXPECT_EQ(recorder.events[recorder.Find("Before ")], "Before " + c.url);
        EXPECT_EQ(recorder.posted.back(), c.posted);
        recorder.bCancelNavigation = false;
    }
}

TEST_F(BrowseTest, FilePageShowsItsRelativeImageAndResourcePagesLoad)
{
    std::string folder = testsupport::MakeTempFolder("htmlfile");
    // Drops the last character, as the paths below add their own backslash.
    folder.pop_back();
    ::CreateDirectoryA((folder + "\\img").c_str(), NULL);
    std::string bmp = pictures::Bmp24(1, 1, {RGB(255, 0, 0)});
    testsupport::WriteWholeFile(folder + "\\img\\dot.bmp", bmp);
    testsupport::WriteWholeFile(folder + "\\page.htm", "<body><img src=\"img/dot.bmp\" width=8 height=8>");
    Load(folder + "\\page.htm");
    const CHtmlLayout::Item* pImage = nullptr;
    for (const CHtmlLayout::Item& item : page.GetLayout()->Items())
        if (item.kind == CHtmlLayout::Item::IMAGE)
            pImage = &item;
    ASSERT_NE(pImage, nullptr);
    ASSERT_NE(pImage->pImage, nullptr);
    // Pixel gives alpha, red, green, blue from the high byte down, unlike the COLORREF written
    // above, which has red in its low byte.
    EXPECT_EQ(pImage->pImage->Pixel(0, 0), 0xFFFF0000u);

    // A web archive: its page and its picture come from the file.
    testsupport::WriteWholeFile(folder + "\\saved.mht",
        "MIME-Version: 1.0\r\nContent-Type: multipart/related;\r\n\tboundary=\"----=_Part\"\r\n\r\n"
        "------=_Part\r\nContent-Type: text/html; charset=\"gb2312\"\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\nContent-Location: http://127.0.0.1:1/news/a.htm\r\n\r\n"
        "<title>=D7=CA=D1=B6</title><p><img src=3D\"p.gif\" width=3D20 height=3D10></p>=\r\n\r\n"
        "------=_Part\r\nContent-Type: image/gif\r\nContent-Transfer-Encoding: base64\r\n"
        "Content-Location: http://127.0.0.1:1/news/p.gif\r\n\r\n"
        "R0lGODlhAgABAIAAAAAA//8AACH5BAEAAAAALAAAAAACAAEAAAICRAoAOw==\r\n------=_Part--\r\n");
    // The picture's relative address resolves against the page part's Content-Location, to
    // /news/p.gif, which is the Content-Location of the second part.
    Load(folder + "\\saved.mht");
    EXPECT_EQ(page.GetDocument()->Title(), L"资讯");
    // Cleared so that the picture of the page before can't satisfy the checks below.
    pImage = nullptr;
    for (const CHtmlLayout::Item& item : page.GetLayout()->Items())
        if (item.kind == CHtmlLayout::Item::IMAGE)
            pImage = &item;
    ASSERT_NE(pImage, nullptr);
    ASSERT_NE(pImage->pImage, nullptr);
    EXPECT_EQ(pImage->pImage->Pixel(1, 0), 0xFFFF0000u);

    // The program's own resource page, and a missing file.
    Load("res://Torqu.exe/131");
    EXPECT_EQ(page.GetDocument()->Title(), L"Torqu 资讯");
    recorder.events.clear();
    // Load returns once a document completes, so a missing file must bring both an error and a
    // document.
    Load(folder + "\\missing.htm");
    EXPECT_GE(recorder.Find("Error 800C0006"), 0);
    testsupport::RemoveFolderTree(folder);
}
