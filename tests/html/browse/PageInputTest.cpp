// The page window under a user's hands: typing into its fields with the
// caret, dragging over its text and copying it, choosing from a drop-down
// list, clicking image maps and frames, stopping a slow page. Real keys and
// mouse under Xvfb; what the window draws is read back.
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "fw/net/TinyHttpServer.h"
#include "html/HtmlDocument.h"
#include "html/HtmlLayout.h"
#include "html/HtmlNode.h"
#include "html/HtmlTextField.h"
#include "html/HtmlWnd.h"
#include "support/HeldInput.h"
#include "support/RealClick.h"
#include "support/SilentServer.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"

using testsupport::PumpUntil;

namespace {

class Heard : public CHtmlEvents
{
public:
    std::vector<std::string> before;   // "url|target"
    std::string status;
    int nDocs = 0;
    void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD, LPCTSTR lpszTarget, CByteArray&, LPCTSTR, BOOL*) override
    {
        before.push_back(std::string(lpszURL) + "|" + lpszTarget);
    }
    void OnDocumentComplete(LPCTSTR) override { ++nDocs; }
    void OnStatusTextChange(LPCTSTR lpszText) override { status = lpszText; }
};

// Keys as a user presses them: each entry a virtual key, held modifiers
// before it (VK_SHIFT, VK_CONTROL, VK_MENU) pressed with it.
void Press(std::initializer_list<WORD> modifiers, WORD vk)
{
    std::vector<INPUT> in;
    auto Key = [&](WORD k, bool bUp) {
        INPUT i = {};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = k;
        i.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
        in.push_back(i);
    };
    for (WORD m : modifiers)
        Key(m, false);
    Key(vk, false);
    Key(vk, true);
    for (WORD m : modifiers)
        Key(m, true);
    ::SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
}

void Mouse(DWORD dwFlags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = dwFlags;
    ::SendInput(1, &in, sizeof(INPUT));
}

std::string ClipboardBytes()
{
    std::string text;
    if (!::OpenClipboard(NULL))
        return text;
    if (HANDLE h = ::GetClipboardData(CF_TEXT))
    {
        if (const char* p = (const char*)::GlobalLock(h))
            text = p;
        ::GlobalUnlock(h);
    }
    ::CloseClipboard();
    return text;
}

void EmptyTheClipboard()
{
    if (::OpenClipboard(NULL))
    {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
}

bool IsHighlight(COLORREF c)
{
    COLORREF h = ::GetSysColor(COLOR_HIGHLIGHT);
    return abs(GetRValue(c) - GetRValue(h)) < 8 && abs(GetGValue(c) - GetGValue(h)) < 8 &&
           abs(GetBValue(c) - GetBValue(h)) < 8;
}

class PageInput : public testing::Test
{
protected:
    TinyHttpServer server;
    CWnd frame;
    CHtmlWnd page;
    Heard heard;

    void SetUp() override
    {
        LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
        ASSERT_TRUE(frame.CreateEx(0, lpszClass, "page input", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 520, 420,
                                   NULL, NULL));
        CRect rc;
        frame.GetClientRect(&rc);
        ASSERT_TRUE(page.Create(&frame, rc, 1));
        page.SetEvents(&heard);
        ::SetForegroundWindow(frame.m_hWnd);
    }
    void TearDown() override
    {
        page.DestroyWindow();
        frame.DestroyWindow();
    }

    void Show(const std::wstring& html)
    {
        page.LoadFromText(html, server.Url("/shown.htm").c_str());
        page.UpdateWindow();
    }
    void Load(CHtmlWnd& wnd, const std::string& url)
    {
        int nDocs = heard.nDocs;
        wnd.Navigate(url.c_str());
        ASSERT_TRUE(PumpUntil([&] { return heard.nDocs > nDocs; }, "the document of " + url));
    }
    CHtmlNode* Find(const wchar_t* tag, int nIndex = 0, CHtmlWnd* pWnd = nullptr)
    {
        CHtmlNode* found = nullptr;
        int n = 0;
        (pWnd != nullptr ? pWnd : &page)->GetDocument()->Body()->ForEach([&](CHtmlNode* p) {
            if (p->Is(tag) && n++ == nIndex)
                found = p;
        });
        return found;
    }
    // A page point of the window on the screen.
    static POINT OnScreen(CHtmlWnd& wnd, POINT pt)
    {
        pt.y -= wnd.GetScrollY();
        ::ClientToScreen(wnd.m_hWnd, &pt);
        return pt;
    }
    ::testing::AssertionResult ClickAt(CHtmlWnd& wnd, POINT ptPage, const std::string& what)
    {
        return testsupport::ClickWhenReady(wnd.m_hWnd, [&](POINT& pt) {
            pt = OnScreen(wnd, ptPage);
            return true;
        }, what);
    }
    ::testing::AssertionResult ClickOn(CHtmlNode* pNode, const std::string& what)
    {
        return ClickAt(page, testsupport::Centre(page.GetLayout()->BoundsOf(pNode)), what);
    }
    ::testing::AssertionResult Keys(std::initializer_list<WORD> modifiers, WORD vk)
    {
        Press(modifiers, vk);
        return PumpUntil(testsupport::InputTaken, "the keys taken");
    }
    // The page's TEXT item with the text, and the page x of its nth character.
    const CHtmlLayout::Item* TextItem(const std::wstring& text)
    {
        for (const CHtmlLayout::Item& item : page.GetLayout()->Items())
            if (item.kind == CHtmlLayout::Item::TEXT && item.text.find(text) != std::wstring::npos)
                return &item;
        return nullptr;
    }
    int CharX(const CHtmlLayout::Item& item, size_t n)
    {
        HDC hDC = ::GetDC(page.m_hWnd);
        HGDIOBJ hOld = ::SelectObject(hDC, page.GetLayout()->Font(item.nFont));
        SIZE size = {0, 0};
        ::GetTextExtentPoint32W(hDC, item.text.c_str(), (int)n, &size);
        ::SelectObject(hDC, hOld);
        ::ReleaseDC(page.m_hWnd, hDC);
        return item.rc.left + size.cx;
    }
    // What the window shows now, and how many of its pixels in the page's
    // rectangle pass the test.
    int CountShown(const RECT& rcPage, bool (*pred)(COLORREF))
    {
        testsupport::RepaintAndWait(page.m_hWnd);
        int cx = 0, cy = 0;
        std::vector<DWORD> pixels = testsupport::CaptureWindow(page.m_hWnd, false, cx, cy);
        int n = 0;
        for (int y = std::max<int>(0, rcPage.top - page.GetScrollY()); y < std::min<int>(cy, rcPage.bottom - page.GetScrollY()); ++y)
            for (int x = std::max<int>(0, rcPage.left); x < std::min<int>(cx, rcPage.right); ++x)
            {
                DWORD p = pixels[y * cx + x];
                n += pred(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)) ? 1 : 0;
            }
        return n;
    }
    POINT CaretNow()
    {
        POINT pt = {-1, -1};
        ::GetCaretPos(&pt);
        return pt;
    }
};

const wchar_t FORM[] =
    L"<form action=/f><input name=q size=20> <select name=s><option>甲一<option>乙二<option value=c>丙三"
    L"<option>丁四</select><br><textarea name=t cols=20 rows=3></textarea></form>"
    L"<p>alpha beta gamma</p><p>second line</p>";

} // namespace

TEST_F(PageInput, TypingIntoATextFieldMovesTheBlinkingCaretAndKeysEditTheText)
{
    Show(FORM);
    CHtmlNode* pField = Find(L"input");
    ASSERT_TRUE(ClickOn(pField, "the text field"));
    ASSERT_TRUE(PumpUntil([&] { return page.GetFocusNode() == pField && ::GetFocus() == page.m_hWnd; }, "the field focused"));
    // The page window holds a blinking caret inside the field.
    GUITHREADINFO gti = {sizeof(gti)};
    ASSERT_TRUE(::GetGUIThreadInfo(::GetCurrentThreadId(), &gti));
    EXPECT_EQ(gti.hwndCaret, page.m_hWnd);
    EXPECT_NE(::GetCaretBlinkTime(), INFINITE);
    RECT rcField = page.GetLayout()->BoundsOf(pField);
    POINT pt0 = CaretNow();
    EXPECT_GE(pt0.x, rcField.left);
    EXPECT_LT(pt0.x, rcField.left + 8);

    // Each character typed moves the caret on by its width.
    int nLastX = pt0.x;
    for (WORD vk : {(WORD)'A', (WORD)'B', (WORD)'C'})
    {
        ASSERT_TRUE(Keys({}, vk));
        EXPECT_GT(CaretNow().x, nLastX);
        nLastX = CaretNow().x;
    }
    EXPECT_EQ(pField->m_strValue, L"abc");
    EXPECT_EQ(page.GetCaret(), 3u);

    // Cursor keys move it back; Shift selects; the selection is painted.
    ASSERT_TRUE(Keys({}, VK_LEFT));
    ASSERT_TRUE(Keys({}, VK_LEFT));
    EXPECT_LT(CaretNow().x, nLastX);
    EXPECT_EQ(page.GetCaret(), 1u);
    EXPECT_EQ(CountShown(rcField, IsHighlight), 0);
    ASSERT_TRUE(Keys({VK_SHIFT}, VK_RIGHT));
    EXPECT_EQ(page.GetFieldSelStart(), 1u);
    EXPECT_EQ(page.GetFieldSelEnd(), 2u);
    EXPECT_GT(CountShown(rcField, IsHighlight), 10);

    // Ctrl+C copies the selected "b"; End, then Ctrl+V puts it at the end.
    EmptyTheClipboard();
    ASSERT_TRUE(Keys({VK_CONTROL}, 'C'));
    EXPECT_EQ(ClipboardBytes(), "b");
    ASSERT_TRUE(Keys({}, VK_END));
    EXPECT_EQ(page.GetCaret(), 3u);
    ASSERT_TRUE(Keys({VK_CONTROL}, 'V'));
    EXPECT_EQ(pField->m_strValue, L"abcb");
    // Home, Shift+End, Ctrl+X cuts everything; Backspace and Delete on an
    // empty field change nothing.
    ASSERT_TRUE(Keys({}, VK_HOME));
    EXPECT_EQ(CaretNow().x, pt0.x);
    ASSERT_TRUE(Keys({VK_SHIFT}, VK_END));
    ASSERT_TRUE(Keys({VK_CONTROL}, 'X'));
    EXPECT_EQ(pField->m_strValue, L"");
    EXPECT_EQ(ClipboardBytes(), "abcb");
    ASSERT_TRUE(Keys({}, VK_BACK));
    ASSERT_TRUE(Keys({}, VK_DELETE));
    EXPECT_EQ(pField->m_strValue, L"");
    // A click elsewhere on the page takes the caret away.
    ASSERT_TRUE(ClickAt(page, POINT{400, 380}, "the empty page"));
    ASSERT_TRUE(PumpUntil([&] { return page.GetFocusNode() == nullptr; }, "the field left"));
    ASSERT_TRUE(::GetGUIThreadInfo(::GetCurrentThreadId(), &gti));
    EXPECT_EQ(gti.hwndCaret, (HWND)NULL);
}

TEST_F(PageInput, ATextAreaTakesLinesAndTheCaretGoesUpAndDownThem)
{
    Show(FORM);
    CHtmlNode* pArea = Find(L"textarea");
    ASSERT_TRUE(ClickOn(pArea, "the text area"));
    ASSERT_TRUE(PumpUntil([&] { return page.GetFocusNode() == pArea; }, "the text area focused"));
    for (WORD vk : {(WORD)'A', (WORD)'B', (WORD)VK_RETURN, (WORD)'C', (WORD)'D', (WORD)'E'})
        ASSERT_TRUE(Keys({}, vk));
    EXPECT_EQ(pArea->m_strValue, L"ab\ncde");
    POINT ptLow = CaretNow();
    ASSERT_TRUE(Keys({}, VK_UP));
    POINT ptHigh = CaretNow();
    EXPECT_LT(ptHigh.y, ptLow.y);
    EXPECT_EQ(page.GetCaret(), 2u);   // the first line's end: it is shorter
    ASSERT_TRUE(Keys({}, VK_DOWN));
    EXPECT_EQ(CaretNow().y, ptLow.y);
    // The form sends the lines with CR LF.
    EXPECT_NE(page.FormData(Find(L"form"), nullptr).find("t=ab%0D%0Acde"), std::string::npos)
        << page.FormData(Find(L"form"), nullptr);
}

TEST_F(PageInput, AMouseDragSelectsPageTextAndCopyPutsItOnTheClipboard)
{
    Show(FORM);
    const CHtmlLayout::Item* pFirst = TextItem(L"alpha beta gamma");
    const CHtmlLayout::Item* pSecond = TextItem(L"second line");
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    // From just inside "beta" to just after "sec".
    POINT ptFrom = {CharX(*pFirst, 6) + 1, (pFirst->rc.top + pFirst->rc.bottom) / 2};
    POINT ptTo = {CharX(*pSecond, 3) + 1, (pSecond->rc.top + pSecond->rc.bottom) / 2};
    RECT rcText = pFirst->rc;
    ASSERT_TRUE(testsupport::ClickWhenReady(page.m_hWnd, [&](POINT& pt) {
        pt = OnScreen(page, ptFrom);
        return true;
    }, "the page text"));   // a plain click first: nothing is selected
    EXPECT_FALSE(page.CanCopy());
    EXPECT_EQ(CountShown(rcText, IsHighlight), 0);
    POINT from = OnScreen(page, ptFrom), to = OnScreen(page, ptTo);
    ::SetCursorPos(from.x, from.y);
    // Released when the test leaves early, too.
    testsupport::HeldButton left(MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(PumpUntil(testsupport::InputTaken, "the press"));
    for (int i = 1; i <= 4; ++i)
    {
        ::SetCursorPos(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
        ASSERT_TRUE(PumpUntil(testsupport::InputTaken, "the move"));
    }
    left.Release();
    ASSERT_TRUE(PumpUntil(testsupport::InputTaken, "the release"));
    EXPECT_EQ(page.GetSelectedText(), L"beta gamma\r\nsec");
    // The selected part of the first line is painted in the selection's colour.
    EXPECT_GT(CountShown(RECT{ptFrom.x, rcText.top, pFirst->rc.right, rcText.bottom}, IsHighlight), 20);
    EXPECT_EQ(CountShown(RECT{rcText.left, rcText.top, ptFrom.x - 8, rcText.bottom}, IsHighlight), 0);
    EmptyTheClipboard();
    ASSERT_TRUE(Keys({VK_CONTROL}, 'C'));
    EXPECT_EQ(ClipboardBytes(), "beta gamma\r\nsec");
}

TEST_F(PageInput, ADropDownListOpensBelowTheFieldAndAClickChoosesAnOption)
{
    Show(FORM);
    CHtmlNode* pSelect = Find(L"select");
    CHtmlDropList& list = page.GetDropList();
    EXPECT_EQ(pSelect->m_nSelected, 0);
    ASSERT_TRUE(ClickOn(pSelect, "the drop-down field"));
    ASSERT_TRUE(PumpUntil([&] { return list.IsOpen(); }, "the list open"));
    // The list lies under the field, one row per option, the chosen one lit.
    CRect rcList, rcField(page.GetLayout()->BoundsOf(pSelect));
    list.GetWindowRect(&rcList);
    page.ClientToScreen(&rcField);
    EXPECT_EQ(rcList.top, rcField.bottom);
    EXPECT_EQ(rcList.left, rcField.left);
    EXPECT_GE(rcList.Width(), rcField.Width());
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Hot(), 0);
    // A click on the third row chooses 丙三; the list closes.
    // The list is a popup beside the page's window: the mouse goes there
    // as a user's would, nothing brought to the front first.
    POINT ptRow = testsupport::Centre(list.RowRect(2));
    ::ClientToScreen(list.m_hWnd, &ptRow);
    ::SetCursorPos(ptRow.x, ptRow.y);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Mouse(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil(testsupport::InputTaken, "the click on the third option"));
    ASSERT_TRUE(PumpUntil([&] { return pSelect->m_nSelected == 2 && !list.IsOpen(); }, "the option chosen"));
    EXPECT_NE(page.FormData(Find(L"form"), nullptr).find("s=c"), std::string::npos);
    // Opened again, a click outside it closes it and changes nothing.
    ASSERT_TRUE(ClickOn(pSelect, "the drop-down field again"));
    ASSERT_TRUE(PumpUntil([&] { return list.IsOpen(); }, "the list open again"));
    EXPECT_EQ(list.Hot(), 2);
    ASSERT_TRUE(ClickAt(page, POINT{450, 380}, "the page beside the list"));
    ASSERT_TRUE(PumpUntil([&] { return !list.IsOpen(); }, "the list closed"));
    EXPECT_EQ(pSelect->m_nSelected, 2);
    // From the keyboard: F4 opens, Down lights the next, Enter chooses it.
    page.SetFocusNode(pSelect);
    ASSERT_TRUE(Keys({}, VK_F4));
    ASSERT_TRUE(PumpUntil([&] { return list.IsOpen(); }, "the list opened by F4"));
    ASSERT_TRUE(Keys({}, VK_DOWN));
    ASSERT_TRUE(Keys({}, VK_RETURN));
    ASSERT_TRUE(PumpUntil([&] { return pSelect->m_nSelected == 3 && !list.IsOpen(); }, "the fourth option chosen"));
}

TEST_F(PageInput, AnImageMapsAreasAreLinksByTheirShapes)
{
    server.AddPage("/b.htm", "200 OK", "text/html", "<title>B</title><p>b");
    server.AddPage("/c.htm", "200 OK", "text/html", "<title>C</title><p>c");
    Show(L"<body leftmargin=0 topmargin=0><img src=none.bmp width=200 height=100 usemap=#m border=0>"
         L"<map name=m><area shape=rect coords=\"0,0,80,100\" href=b.htm>"
         L"<area shape=circle coords=\"150,50,30\" href=c.htm></map>");
    const CHtmlLayout::Item* pImage = nullptr;
    for (const CHtmlLayout::Item& item : page.GetLayout()->Items())
        if (item.kind == CHtmlLayout::Item::IMAGE)
            pImage = &item;
    ASSERT_NE(pImage, nullptr);
    const int x0 = pImage->rc.left, y0 = pImage->rc.top;
    struct Case
    {
        POINT pt;
        const char* link;   // the area's address; empty: no link there
    } cases[] = {{{x0 + 40, y0 + 50}, "/b.htm"}, {{x0 + 150, y0 + 60}, "/c.htm"}, {{x0 + 110, y0 + 50}, ""},
                 {{x0 + 178, y0 + 50}, "/c.htm"}, {{x0 + 178, y0 + 85}, ""}};
    for (const Case& c : cases)
    {
        const CHtmlLayout::Hit hit = page.GetLayout()->HitAt(c.pt);
        std::string link = hit.pLink != nullptr ? CHtmlDocument::Narrow(hit.pLink->Attr(L"href")) : "";
        EXPECT_EQ(link.empty() ? "" : "/" + link, c.link) << c.pt.x << "," << c.pt.y;
    }
    // The mouse over the circle shows its address; a click there follows it.
    POINT ptCircle = OnScreen(page, POINT{x0 + 150, y0 + 50});
    ::SetCursorPos(ptCircle.x, ptCircle.y);
    ASSERT_TRUE(PumpUntil([&] { return heard.status == server.Url("/c.htm"); }, "the circle's address shown"));
    int nDocs = heard.nDocs;
    ASSERT_TRUE(ClickAt(page, POINT{x0 + 150, y0 + 50}, "the circle area"));
    ASSERT_TRUE(PumpUntil([&] { return heard.nDocs > nDocs; }, "the circle's page"));
    EXPECT_EQ(std::string(page.GetLocationURL()), server.Url("/c.htm"));
}

TEST_F(PageInput, FramesShowTheirPagesSideBySideAndALinkOpensInTheFrameItNames)
{
    server.AddPage("/frames.htm", "200 OK", "text/html",
                   "<html><head><title>frames</title></head><frameset cols=\"120,*\" border=0>"
                   "<frame name=menu src=menu.htm><frame name=main src=green.htm></frameset></html>");
    server.AddPage("/menu.htm", "200 OK", "text/html",
                   "<body bgcolor=#FF0000><a href=blue.htm target=main>blue</a></body>");
    server.AddPage("/green.htm", "200 OK", "text/html", "<body bgcolor=#00FF00><p>green</body>");
    server.AddPage("/blue.htm", "200 OK", "text/html", "<body bgcolor=#0000FF><p>blue</body>");
    server.AddPage("/inline.htm", "200 OK", "text/html",
                   "<body bgcolor=#FFFFFF leftmargin=10 topmargin=10>"
                   "<iframe src=green.htm width=200 height=90 frameborder=0></iframe><p>after</body>");
    Load(page, server.Url("/frames.htm"));
    ASSERT_TRUE(PumpUntil([&] {
        return page.GetFrameCount() == 2 && page.GetFrame(0)->HasPage() && page.GetFrame(1)->HasPage() &&
               !page.GetFrame(0)->GetBusy() && !page.GetFrame(1)->GetBusy();
    }, "both frames' pages"));
    CRect rcClient, rcMenu, rcMain;
    page.GetClientRect(&rcClient);
    page.GetFrame(0)->GetWindowRect(&rcMenu);
    page.GetFrame(1)->GetWindowRect(&rcMain);
    page.ScreenToClient(&rcMenu);
    page.ScreenToClient(&rcMain);
    EXPECT_EQ(rcMenu, CRect(0, 0, 120, rcClient.bottom));
    EXPECT_EQ(rcMain, CRect(120, 0, rcClient.right, rcClient.bottom));
    EXPECT_EQ(page.GetFrame(1)->GetFrameName(), CString("main"));
    // Each frame paints its page's colour in its place.
    auto red = [](COLORREF c) { return c == RGB(255, 0, 0); };
    auto green = [](COLORREF c) { return c == RGB(0, 255, 0); };
    auto blue = [](COLORREF c) { return c == RGB(0, 0, 255); };
    RECT rcMenuPart = {20, 200, 70, 300}, rcMainPart = {300, 200, 400, 300};
    EXPECT_EQ(CountShown(rcMenuPart, red), 50 * 100);
    EXPECT_EQ(CountShown(rcMainPart, green), 100 * 100);
    // The menu's link names the main frame: its page opens there, the host
    // hears it with the frame's name, the outer page stays.
    CHtmlWnd& menu = *page.GetFrame(0);
    CHtmlNode* pLink = Find(L"a", 0, &menu);
    ASSERT_TRUE(ClickAt(menu, testsupport::Centre(menu.GetLayout()->BoundsOf(pLink)), "the menu's link"));
    ASSERT_TRUE(PumpUntil([&] { return std::string(page.GetFrame(1)->GetLocationURL()) == server.Url("/blue.htm") &&
                                       !page.GetFrame(1)->GetBusy(); }, "the blue page in the main frame"));
    EXPECT_EQ(heard.before.back(), server.Url("/blue.htm") + "|main");
    EXPECT_EQ(std::string(page.GetLocationURL()), server.Url("/frames.htm"));
    EXPECT_EQ(CountShown(rcMainPart, blue), 100 * 100);

    // An iframe is a box of the page with its page inside.
    Load(page, server.Url("/inline.htm"));
    ASSERT_TRUE(PumpUntil([&] { return page.GetFrameCount() == 1 && page.GetFrame(0)->HasPage() &&
                                       !page.GetFrame(0)->GetBusy(); }, "the iframe's page"));
    CRect rcInline;
    page.GetFrame(0)->GetWindowRect(&rcInline);
    page.ScreenToClient(&rcInline);
    EXPECT_EQ(rcInline, CRect(10, 10, 210, 100));
    // Below its page's text, left of its scroll bar.
    EXPECT_EQ(CountShown(RECT{20, 65, 185, 95}, green), 165 * 30);
}

TEST_F(PageInput, StopEndsTheWorkerOfASlowPageAtOnce)
{
    testsupport::SilentServer slow;
    ASSERT_TRUE(slow.Listening());
    Show(L"<p>the page before");
    page.Navigate(slow.Url("/slow").c_str());
    ASSERT_TRUE(PumpUntil([&] { return slow.Asked(); }, "the slow page asked for"));
    EXPECT_TRUE(page.GetBusy());
    page.Stop();
    EXPECT_FALSE(page.GetBusy());
    // The worker gives up the connection as soon as it is stopped: well
    // before any time limit of its own (a minute) would end it.
    EXPECT_TRUE(PumpUntil([&] { return slow.Closed(); }, "the stopped load's connection closed", 10000));
    EXPECT_EQ(std::string(page.GetLocationURL()), server.Url("/shown.htm"));
}
