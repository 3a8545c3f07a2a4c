// What the editor paints of a document with every kind of element it
// keeps: a heading, a red word, another face, a link, numbered and bulleted
// lists, a rule, a picture and a table; in the design view (its RichEdit
// window) and in browse mode (the page renderer). The pictures are read
// back from the screen.
#include "EditorHost.h"
#include "html/HtmlLayout.h"
#include "info/editor/HtmlEditor.h"
#include "support/PngWriter.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

// A 24 x 16 picture: the left half green, the right half magenta.
std::string WritePicture()
{
    char szDir[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, szDir);
    const std::string path = std::string(szDir) + "design-view-picture.bmp";
    const int cx = 24, cy = 16, nRow = cx * 3;
    BITMAPFILEHEADER bfh = {};
    BITMAPINFOHEADER bih = {sizeof(bih), cx, cy, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    bfh.bfType = 0x4D42;
    bfh.bfOffBits = sizeof(bfh) + sizeof(bih);
    bfh.bfSize = bfh.bfOffBits + nRow * cy;
    std::string bytes((const char*)&bfh, sizeof(bfh));
    bytes.append((const char*)&bih, sizeof(bih));
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
        {
            const BYTE px[3] = {(BYTE)(x < cx / 2 ? 0 : 255), (BYTE)(x < cx / 2 ? 255 : 0), (BYTE)(x < cx / 2 ? 0 : 255)};
            bytes.append((const char*)px, 3);
        }
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD n = 0;
    ::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, NULL);
    ::CloseHandle(h);
    return path;
}

struct Picture
{
    int cx = 0, cy = 0;
    std::vector<DWORD> px;
    DWORD At(int x, int y) const { return px[(size_t)y * cx + x]; }
    static int R(DWORD c) { return (int)((c >> 16) & 0xFF); }
    static int G(DWORD c) { return (int)((c >> 8) & 0xFF); }
    static int B(DWORD c) { return (int)(c & 0xFF); }
    static bool Dark(DWORD c) { return R(c) + G(c) + B(c) < 300; }
    // Pixels in the rectangle for which the test holds.
    template <class F> int Count(RECT rc, F f) const
    {
        int n = 0;
        for (int y = std::max(0L, rc.top); y < std::min((LONG)cy, rc.bottom); ++y)
            for (int x = std::max(0L, rc.left); x < std::min((LONG)cx, rc.right); ++x)
                n += f(At(x, y)) ? 1 : 0;
        return n;
    }
    // The rows of the rectangle with a dark pixel: the height of its ink.
    int InkHeight(RECT rc) const
    {
        int nTop = INT_MAX, nBottom = -1;
        for (int y = std::max(0L, rc.top); y < std::min((LONG)cy, rc.bottom); ++y)
            for (int x = std::max(0L, rc.left); x < std::min((LONG)cx, rc.right); ++x)
                if (Dark(At(x, y)))
                {
                    nTop = std::min(nTop, y);
                    nBottom = std::max(nBottom, y);
                }
        return nBottom < 0 ? 0 : nBottom - nTop + 1;
    }
};

// The picture beside the test program, for a person to look at.
void SavePicture(const Picture& shot, const char* pszName)
{
    char szPath[MAX_PATH] = {};
    ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    std::string path = szPath;
    path = path.substr(0, path.rfind('\\') + 1) + pszName;
    std::vector<DWORD> px(shot.px);
    for (DWORD& c : px)
        c |= 0xFF000000;
    WritePng(path, px.data(), shot.cx, shot.cy, shot.cx * 4);
}

// A word of the test document (ASCII) for a message.
std::string Narrow(const wchar_t* psz)
{
    return std::string(psz, psz + wcslen(psz));
}

// Any ink of text, its smoothed edges too.
bool Ink(DWORD c)
{
    return Picture::R(c) + Picture::G(c) + Picture::B(c) < 600;
}

bool IsRed(DWORD c) { return Picture::R(c) > 180 && Picture::G(c) < 90 && Picture::B(c) < 90; }
bool IsBlue(DWORD c) { return Picture::B(c) > 180 && Picture::R(c) < 90 && Picture::G(c) < 90; }
bool IsGreen(DWORD c) { return Picture::G(c) > 200 && Picture::R(c) < 60 && Picture::B(c) < 60; }
bool IsMagenta(DWORD c) { return Picture::R(c) > 200 && Picture::B(c) > 200 && Picture::G(c) < 60; }

class DesignViewTest : public testing::Test
{
protected:
    CEditorHost host;
    CWnd placeholder;
    CHtmlEditor editor;
    std::string m_strPicture;

    void SetUp() override
    {
        m_strPicture = WritePicture();
        LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
        ASSERT_TRUE(host.CreateEx(0, lpszClass, "design view", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 640, 700,
                                  NULL, NULL));
        ASSERT_TRUE(placeholder.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, CRect(8, 8, 616, 650), &host, 1001));
        ASSERT_TRUE(editor.CreateEditor(&placeholder, &host, &host, FALSE, TRUE, TRUE));
        ASSERT_TRUE(PumpUntil([&] { return host.Has(CHtmlEditor::NOTIFY_DOCUMENT_READY); }, "the editor ready"));
        host.m_codes.clear();
        const std::string html =
            "<html><body><h1>Head</h1>"
            "<p>body <font color=red>redword</font> <font face=\"Courier New\">mono</font> "
            "<a href=\"http://example.invalid/\">linked</a></p>"
            "<ol><li>first</li><li>second</li></ol><ul><li>dot</li></ul><hr>"
            "<p><img src=\"" + m_strPicture + "\" width=48 height=32></p>"
            "<table border=1 width=300><tr><td>c11</td><td>c12</td></tr><tr><td>c21</td><td>c22</td></tr></table>"
            "<p>end</p></body></html>";
        editor.SetHtml(html.c_str());
        ASSERT_TRUE(PumpUntil([&] { return host.Has(CHtmlEditor::NOTIFY_DOCUMENT_READY); }, "the document loaded"));
    }
    void TearDown() override
    {
        editor.DestroyWindow();
        host.DestroyWindow();
        ::DeleteFileA(m_strPicture.c_str());
    }
    // The character's box in the design view.
    RECT CharBox(LONG nChar, LONG nChars)
    {
        POINTL pt = {}, ptEnd = {}, ptNext = {};
        editor.SendMessage(EM_POSFROMCHAR, (WPARAM)&pt, nChar);
        editor.SendMessage(EM_POSFROMCHAR, (WPARAM)&ptEnd, nChar + nChars - 1);
        // The line's height: from its top to the top of the next line.
        const LONG nLine = (LONG)editor.SendMessage(EM_EXLINEFROMCHAR, 0, nChar);
        const LONG nNext = (LONG)editor.SendMessage(EM_LINEINDEX, nLine + 1, 0);
        editor.SendMessage(EM_POSFROMCHAR, (WPARAM)&ptNext, nNext);
        RECT rc = {pt.x, pt.y, ptEnd.x + 12, nNext > nChar ? ptNext.y : pt.y + 20};
        // In the window's picture, past its edge.
        CRect rcClient, rcWindow;
        editor.GetClientRect(&rcClient);
        editor.ClientToScreen(&rcClient);
        editor.GetWindowRect(&rcWindow);
        ::OffsetRect(&rc, rcClient.left - rcWindow.left, rcClient.top - rcWindow.top);
        return rc;
    }
    LONG Find(const wchar_t* psz) { return (LONG)editor.GetShownText().find(psz); }
    // The design view once it is painted and still.
    ::testing::AssertionResult Shot(Picture& shot)
    {
        ::testing::AssertionResult painted = WaitForSteadyPicture(
            editor.m_hWnd, [&] { return CaptureWindow(editor.m_hWnd, false, shot.cx, shot.cy); }, 200,
            "the design view painted", &shot.px);
        if (painted)
            SavePicture(shot, "editor-design-view.png");
        return painted;
    }
};

} // namespace

TEST_F(DesignViewTest, HeadingStandsTallerThanTheBody)
{
    // The heading went through the filter: a bold font paragraph of size 6.
    CString strHtml;
    editor.GetHtml(strHtml);
    ASSERT_NE(-1, strHtml.Find("<FONT size=6><B>Head</B></FONT>")) << (LPCSTR)strHtml;
    Picture shot;
    ASSERT_TRUE(Shot(shot));
    // Heading glyphs stand taller than body text.
    const LONG nHead = Find(L"Head"), nEnd = Find(L"end");
    ASSERT_GE(nHead, 0);
    const int nHeadInk = shot.InkHeight(CharBox(nHead, 4)), nBodyInk = shot.InkHeight(CharBox(nEnd, 3));
    EXPECT_GT(nBodyInk, 4);
    EXPECT_GT(nHeadInk, nBodyInk * 4 / 3) << "heading " << nHeadInk << ", body " << nBodyInk;
}

TEST_F(DesignViewTest, FontColoursAndFaces)
{
    Picture shot;
    ASSERT_TRUE(Shot(shot));
    // The red word is red, the link blue; the body text is neither.
    struct Case
    {
        const wchar_t* pszWord;
        bool (*pfnColour)(DWORD);
        int nAtLeast;     // pixels of the colour; 0: none at all
    } cases[] = {{L"redword", IsRed, 21}, {L"body", IsRed, 0}, {L"linked", IsBlue, 16}, {L"body", IsBlue, 0}};
    for (const Case& c : cases)
    {
        const int n = shot.Count(CharBox(Find(c.pszWord), (LONG)wcslen(c.pszWord)), c.pfnColour);
        if (c.nAtLeast == 0)
            EXPECT_EQ(0, n) << Narrow(c.pszWord);
        else
            EXPECT_GE(n, c.nAtLeast) << Narrow(c.pszWord);
    }
    // The face of the font as the window holds it.
    CHARRANGE cr = {Find(L"mono") + 1, Find(L"mono") + 2};
    editor.SendMessage(EM_EXSETSEL, 0, (LPARAM)&cr);
    CHARFORMAT2A cf = {};
    cf.cbSize = sizeof(cf);
    editor.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
    EXPECT_STREQ("Courier New", cf.szFaceName);
}

TEST_F(DesignViewTest, ListItemsCarryTheirNumbersAndBullet)
{
    Picture shot;
    ASSERT_TRUE(Shot(shot));
    for (const wchar_t* pszItem : {L"first", L"second", L"dot"})
    {
        RECT rc = CharBox(Find(pszItem), 1);
        const LONG nTextLeft = rc.left;
        rc.right = nTextLeft - 2;
        rc.left = 2;
        EXPECT_GT(shot.Count(rc, Ink), 4) << "no marker before " << Narrow(pszItem);
    }
    // The bullet is a dot: small, filled, in the middle of the line (not a
    // tall glyph of a font standing in for a missing face).
    RECT rcDot = CharBox(Find(L"dot"), 1);
    const LONG cyLine = rcDot.bottom - rcDot.top;
    rcDot.right = rcDot.left - 2;
    rcDot.left = 2;
    int nLeft = INT_MAX, nRight = -1, nTop = INT_MAX, nBottom = -1;
    for (int y = rcDot.top; y < rcDot.bottom; ++y)
        for (int x = rcDot.left; x < rcDot.right; ++x)
            if (Ink(shot.At(x, y)))
                nLeft = std::min(nLeft, x), nRight = std::max(nRight, x), nTop = std::min(nTop, y),
                nBottom = std::max(nBottom, y);
    ASSERT_GE(nRight, 0);
    const int cx = nRight - nLeft + 1, cy = nBottom - nTop + 1;
    EXPECT_LE(cy, cyLine / 2) << cx << " x " << cy;
    EXPECT_LE(abs(cx - cy), 2) << cx << " x " << cy;
    EXPECT_GE(shot.Count(RECT{nLeft, nTop, nRight + 1, nBottom + 1}, Ink) * 2, cx * cy) << cx << " x " << cy;
    EXPECT_LE(abs((nTop + nBottom) / 2 - (LONG)(rcDot.top + rcDot.bottom) / 2), cyLine / 4);
}

TEST_F(DesignViewTest, RuleCrossesThePage)
{
    Picture shot;
    ASSERT_TRUE(Shot(shot));
    // A line across most of the width below the bullet item.
    RECT rcRule = CharBox(Find(L"dot"), 1);
    int nRuleRows = 0;
    for (int y = rcRule.bottom; y < rcRule.bottom + 40 && y < shot.cy; ++y)
        nRuleRows += shot.Count(RECT{0, y, shot.cx, y + 1}, [](DWORD c) { return Picture::R(c) < 200; }) > shot.cx * 3 / 4;
    EXPECT_GE(nRuleRows, 1);
}

TEST_F(DesignViewTest, PictureDrawnAtItsSize)
{
    Picture shot;
    ASSERT_TRUE(Shot(shot));
    // Green and magenta halves at its size (48 x 32).
    const int nGreen = shot.Count(RECT{0, 0, shot.cx, shot.cy}, IsGreen),
              nMagenta = shot.Count(RECT{0, 0, shot.cx, shot.cy}, IsMagenta);
    EXPECT_GT(nGreen, 24 * 32 * 8 / 10) << nGreen;
    EXPECT_GT(nMagenta, 24 * 32 * 8 / 10) << nMagenta;
    EXPECT_LT(nGreen, 24 * 32 * 12 / 10) << nGreen;
}

TEST_F(DesignViewTest, TableShowsAsAGrid)
{
    Picture shot;
    ASSERT_TRUE(Shot(shot));
    // Cells at their own places, framed by the table's grid.
    const RECT c11 = CharBox(Find(L"c11"), 3), c12 = CharBox(Find(L"c12"), 3), c21 = CharBox(Find(L"c21"), 3);
    EXPECT_GT(c12.left, c11.left + 60);
    EXPECT_EQ(c11.left, c21.left);
    EXPECT_GT(c21.top, c11.top);
    // Between the first and the second cell a dark column through the row,
    // and between the rows a dark line under the first cell.
    int nColumns = 0;
    for (int x = c11.right - 10; x < c12.left; ++x)
        nColumns += shot.Count(RECT{x, c11.top + 2, x + 1, c11.top + 12}, Picture::Dark) == 10;
    EXPECT_GE(nColumns, 1);
    int nLines = 0;
    for (int y = c11.top + 4; y < c21.top + 4; ++y)
        nLines += shot.Count(RECT{c11.left, y, c11.left + 40, y + 1}, Picture::Dark) == 40;
    EXPECT_GE(nLines, 1);
}

TEST_F(DesignViewTest, BrowseModeShowsThePageThroughTheRenderer)
{
    host.m_codes.clear();
    editor.SetViewMode(FALSE, FALSE);
    ASSERT_TRUE(PumpUntil([&] { return host.Has(CHtmlEditor::NOTIFY_DOCUMENT_READY); }, "the document loaded again"));
    CHtmlWnd& browser = editor.GetBrowseWindow();
    ASSERT_TRUE(browser.IsWindowVisible());
    EXPECT_FALSE(editor.IsWindowVisible());
    ASSERT_NE(nullptr, browser.GetLayout());
    // The page is on the screen once its layout holds the page's text and
    // the window has nothing left to paint (its paint comes after the
    // messages queued before it, such as the other windows' paints).
    auto LaidOut = [&](const wchar_t* pszText) {
        if (browser.GetLayout() == nullptr)
            return false;
        for (const CHtmlLayout::Item& item : browser.GetLayout()->Items())
            if (item.kind == CHtmlLayout::Item::TEXT && item.text.find(pszText) != std::wstring::npos)
                return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil([&] { return LaidOut(L"end") && !::GetUpdateRect(browser.m_hWnd, NULL, FALSE); },
                          "the page painted"));
    Picture shot;
    shot.px = CaptureWindow(browser.m_hWnd, false, shot.cx, shot.cy);
    SavePicture(shot, "editor-browse-view.png");
    // Nothing of the design view lies over the page: the design window
    // stays hidden, and the window shows what it paints when asked to paint
    // all of itself again, its scroll bar at the right too.
    EXPECT_FALSE(editor.IsWindowVisible());
    ::RedrawWindow(browser.m_hWnd, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Picture again;
    again.px = CaptureWindow(browser.m_hWnd, false, again.cx, again.cy);
    ASSERT_EQ(again.px.size(), shot.px.size());
    int nDiffer = 0;
    for (size_t i = 0; i < shot.px.size(); ++i)
        nDiffer += (shot.px[i] & 0xFFFFFF) != (again.px[i] & 0xFFFFFF) ? 1 : 0;
    EXPECT_EQ(nDiffer, 0);
    const CHtmlLayout& layout = *browser.GetLayout();
    auto ItemOf = [&](const wchar_t* pszText) -> const CHtmlLayout::Item* {
        for (const CHtmlLayout::Item& item : layout.Items())
            if (item.kind == CHtmlLayout::Item::TEXT && item.text.find(pszText) != std::wstring::npos)
                return &item;
        return nullptr;
    };
    // The window's border moves the page by its edge.
    CRect rcClient, rcWindow;
    browser.GetClientRect(&rcClient);
    browser.ClientToScreen(&rcClient);
    browser.GetWindowRect(&rcWindow);
    const int dx = rcClient.left - rcWindow.left, dy = rcClient.top - rcWindow.top;
    auto OnScreen = [&](RECT rc) { return RECT{rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy}; };
    const CHtmlLayout::Item *pHead = ItemOf(L"Head"), *pEnd = ItemOf(L"end"), *pRed = ItemOf(L"redword");
    ASSERT_TRUE(pHead != nullptr && pEnd != nullptr && pRed != nullptr);
    EXPECT_GT(shot.InkHeight(OnScreen(pHead->rc)), shot.InkHeight(OnScreen(pEnd->rc)) * 4 / 3);
    EXPECT_GT(shot.Count(OnScreen(pRed->rc), IsRed), 20);
    // Numbers and bullet of the lists.
    for (const wchar_t* pszMarker : {L"1.", L"2.", L"\x2022"})
    {
        const CHtmlLayout::Item* pMarker = ItemOf(pszMarker);
        ASSERT_NE(nullptr, pMarker) << "no marker";
        EXPECT_GT(shot.Count(OnScreen(pMarker->rc), Picture::Dark), 2);
    }
    // The picture at its size, and the table's grid.
    int nPictures = 0;
    for (const CHtmlLayout::Item& item : layout.Items())
        if (item.kind == CHtmlLayout::Item::IMAGE)
        {
            ++nPictures;
            EXPECT_EQ(48, item.rc.right - item.rc.left);
            EXPECT_GT(shot.Count(OnScreen(item.rc), IsGreen), 24 * 32 * 8 / 10);
            EXPECT_GT(shot.Count(OnScreen(item.rc), IsMagenta), 24 * 32 * 8 / 10);
        }
    EXPECT_EQ(1, nPictures);
    const CHtmlLayout::Item *p11 = ItemOf(L"c11"), *p12 = ItemOf(L"c12");
    ASSERT_TRUE(p11 != nullptr && p12 != nullptr);
    int nColumns = 0;
    for (LONG x = p11->rc.right; x < p12->rc.left; ++x)
        nColumns += shot.Count(OnScreen(RECT{x, p11->rc.top, x + 1, p11->rc.bottom}), Picture::Dark) ==
                    p11->rc.bottom - p11->rc.top;
    EXPECT_GE(nColumns, 1);
    // Back in design mode the window shows the document again.
    host.m_codes.clear();
    editor.SetViewMode(FALSE, TRUE);
    ASSERT_TRUE(PumpUntil([&] { return host.Has(CHtmlEditor::NOTIFY_DOCUMENT_READY); }, "design mode again"));
    EXPECT_TRUE(editor.IsWindowVisible());
    EXPECT_FALSE(browser.IsWindowVisible());
}
