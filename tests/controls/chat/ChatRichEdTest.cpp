// The chat rich edit box: lines held back while paused, colours, the time
// stamp, the bounded length, the focus, and which clicked links open.
#include "controls/ControlsTest.h"
#include "controls/ChatRichEd.h"
#include "base/DateTimeHelpers.h"
#include "support/RealClick.h"

#include <vector>

// Drives a real chat box in a visible topmost window and checks it through its text, its screen
// pixels, the keyboard focus and simulated clicks. Link opening is redirected to RecordOpen, which
// stores the link in g_opened instead of starting a program. SetUp installs that opener and
// TearDown puts the former one back, because the opener is set through a static call and outlives
// the fixture. Tests that compare exact text switch the time stamp off first.
CONTROLS_TEST_APP()

namespace {

// Lives outside the fixture because RecordOpen is a free function with no object to store into.
// SetUp empties it, so the counts start from zero in each fixture test.
std::vector<std::string> g_opened;

void RecordOpen(LPCTSTR lpszLink)
{
    g_opened.push_back(lpszLink);
}

class ChatRichEd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Topmost, so that ordinary windows do not cover the points that the tests click on the
        // screen.
        ASSERT_TRUE(m_parent.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), "聊天", WS_POPUP | WS_VISIBLE,
                                      CRect(20, 20, 620, 420), NULL, 0));
        // A second control that can hold the focus, so a test can see whether appending text takes
        // it away.
        ASSERT_TRUE(m_other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 370, 200, 395), &m_parent, 2));
        ASSERT_TRUE(m_chat.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL,
                                  CRect(0, 0, 600, 360), &m_parent, 1));
        // The call returns the opener it replaces, which TearDown needs.
        m_pfnOld = CChatRichEd::SetLinkOpener(RecordOpen);
        g_opened.clear();
    }
    void TearDown() override
    {
        CChatRichEd::SetLinkOpener(m_pfnOld);
        m_parent.DestroyWindow();
    }
    std::string Text()
    {
        // Here a line break is two bytes, "\r\n", while in selection positions it counts as one
        // character. Offsets found in this text are therefore not box positions.
        CString s;
        m_chat.GetWindowText(s);
        return (LPCSTR)s;
    }
    // The colour of the characters [nStart, nEnd).
    COLORREF ColourOf(long nStart, long nEnd, DWORD* pEffects = nullptr)
    {
        // Moves the selection and leaves it there, so call this after any check that depends on
        // the selection.
        m_chat.SetSel(nStart, nEnd);
        CHARFORMAT cf = {};
        cf.cbSize = sizeof(cf);
        m_chat.GetSelectionCharFormat(cf);
        // The effects matter because crTextColor says nothing about the drawn colour while
        // CFE_AUTOCOLOR is set.
        if (pEffects != nullptr)
            *pEffects = cf.dwEffects;
        return cf.crTextColor;
    }

    CWnd m_parent;
    CEdit m_other;
    CChatRichEd m_chat;
    CChatRichEd::LinkOpener m_pfnOld = nullptr;
};

} // namespace

TEST_F(ChatRichEd, LinesHeldWhilePausedFollowInOrderInBlack)
{
    m_chat.SetTimeStamp(FALSE);
    m_other.SetFocus();
    m_chat.AddText("红色一行\r\n", RGB(255, 0, 0));
    EXPECT_EQ(::GetFocus(), m_other.m_hWnd);
    const COLORREF crWindow = ::GetSysColor(COLOR_WINDOW);
    // The point lies far to the right of and below the short lines, so it shows background and no
    // text.
    EXPECT_EQ(ClientPixel(m_chat.m_hWnd, 500, 300), crWindow);

    m_chat.Pause();
    EXPECT_EQ(ClientPixel(m_chat.m_hWnd, 500, 300), RGB(64, 64, 64));
    m_chat.AddText("二\r\n", RGB(0, 0, 255));
    m_chat.AddText("三\r\n", RGB(0, 255, 0));
    // A held line is counted as pending but does not reach the control's text before Resume.
    EXPECT_EQ(Text(), "红色一行\r\n");
    EXPECT_EQ(m_chat.GetPendingCount(), 2);
    EXPECT_EQ(ClientPixel(m_chat.m_hWnd, 500, 300), RGB(64, 64, 64));

    m_chat.Resume();
    EXPECT_FALSE(m_chat.IsPaused());
    EXPECT_EQ(m_chat.GetPendingCount(), 0);
    EXPECT_EQ(Text(), "红色一行\r\n二\r\n三\r\n");
    EXPECT_EQ(ClientPixel(m_chat.m_hWnd, 500, 300), crWindow);
    EXPECT_EQ(::GetFocus(), m_other.m_hWnd);   // appending never took the focus
    // In characters a line break is one.
    DWORD dwEffects = 0;
    EXPECT_EQ(ColourOf(0, 4), RGB(255, 0, 0));
    // Positions 0 to 3 hold the first line, 4 its break, 5 the second line, 6 its break and 7 the
    // third. The held lines were added in blue and green, yet come out black.
    EXPECT_EQ(ColourOf(5, 6, &dwEffects), RGB(0, 0, 0));
    EXPECT_EQ(dwEffects & CFE_AUTOCOLOR, 0u);
    EXPECT_EQ(ColourOf(7, 8), RGB(0, 0, 0));
}

TEST_F(ChatRichEd, LinesAreStampedWithTheTimeOfDay)
{
    const long nBefore = GetNowTimeNumber();
    m_chat.AddText("abc", RGB(0, 0, 0));
    const long nAfter = GetNowTimeNumber();
    const std::string strText = Text();
    // Eight characters of HH:MM:SS, a space and the three of "abc" make 12.
    ASSERT_EQ(strText.size(), 12u) << strText;
    EXPECT_EQ(strText.substr(8), " abc");
    EXPECT_EQ(strText[2], ':');
    EXPECT_EQ(strText[5], ':');
    // Rebuilds the number in the form GetNowTimeNumber uses: 09:30:05 gives 9 * 10000 + 30 * 100 +
    // 5 = 93005. The readings before and after the append bracket it.
    const long nStamp = atol(strText.substr(0, 2).c_str()) * 10000 + atol(strText.substr(3, 2).c_str()) * 100 +
                        atol(strText.substr(6, 2).c_str());
    EXPECT_GE(nStamp, nBefore);
    EXPECT_LE(nStamp, nAfter);
    // No line break is added: the next line continues this one.
    m_chat.SetTimeStamp(FALSE);
    m_chat.AddText("def", RGB(0, 0, 0));
    EXPECT_EQ(Text().substr(8), " abcdef");
}

TEST_F(ChatRichEd, AnAppendPastTheBoundDropsTheOldestCharacters)
{
    m_chat.SetTimeStamp(FALSE);
    // Lines of 1,000 characters: a number, 993 letters and the line break.
    auto line = [](int i) {
        char sz[8];
        sprintf(sz, "%06d", i);
        // 1,001 bytes, but 1,000 characters in the box, where the break counts once.
        return std::string(sz) + std::string(993, 'x') + "\r\n";
    };
    for (int i = 0; i < 126; ++i)
        m_chat.AddText(line(i).c_str(), RGB(0, 0, 0));
    EXPECT_EQ(m_chat.GetCharCount(), 126000);   // the last append started at 125,000: kept
    m_chat.AddText(line(126).c_str(), RGB(0, 0, 0));
    EXPECT_EQ(m_chat.GetCharCount(), 127000 - CHAT_TRIM_COUNT);
    EXPECT_EQ(Text().substr(0, 6), "000050");
    EXPECT_EQ(Text().substr(Text().size() - 1001, 6), "000126");   // the text gives "\r\n"
}

TEST(ChatLinks, OnlyWebAndMailLinksOpen)
{
    const struct
    {
        const char* pszLink;
        BOOL bOpens;
    } cases[] = {
        {"http://example.com/a", TRUE},   {"https://example.com/", TRUE}, {"HTTP://EXAMPLE.COM", TRUE},
        {"mailto:guest@example.com", TRUE}, {"file:///C:/x.exe", FALSE},   {"C:\\x.exe", FALSE},
        {"ftp://example.com/", FALSE},    {"javascript:alert(1)", FALSE}, {"http://", FALSE},
        {"", FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CChatRichEd::IsOpenableLink(c.pszLink), c.bOpens) << c.pszLink;
    EXPECT_FALSE(CChatRichEd::IsOpenableLink(NULL));
}

TEST_F(ChatRichEd, AClickOnAFileLinkStartsNothing)
{
    m_chat.SetTimeStamp(FALSE);
    const std::string strFile = "file:///C:/x.exe";
    const std::string strWeb = "http://example.com/a";
    m_chat.AddText(("看 " + strFile + " 吧\r\n").c_str(), RGB(0, 0, 0));
    m_chat.AddText(("看 " + strWeb + " 吧\r\n").c_str(), RGB(0, 0, 0));
    const std::string strText = Text();
    const struct
    {
        const std::string* pLink;
        // A running total over both clicks, not a count for one click.
        size_t nOpened;
    } cases[] = {{&strFile, 0}, {&strWeb, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(*c.pLink);
        // The character count before the link (GBK: 看 is one character of two bytes).
        const size_t nByte = strText.find(*c.pLink);
        ASSERT_NE(nByte, std::string::npos);
        // With no output buffer the call returns the number of characters needed. For the first
        // link the 3 bytes before it give 2 characters.
        const long nChar = (long)::MultiByteToWideChar(936, 0, strText.c_str(), (int)nByte, NULL, 0);
        ASSERT_TRUE(testsupport::ClickWhenReady(m_chat.m_hWnd, [&](POINT& pt) {
            // Three characters further on lands inside the link. For the second link the first
            // line's break was counted as two, so the position is one too high, and the click
            // still falls on the link's fifth character.
            const CPoint ptChar = m_chat.PosFromChar((UINT)(nChar + 3));
            pt.x = ptChar.x + 2;
            pt.y = ptChar.y + 5;
            ::ClientToScreen(m_chat.m_hWnd, &pt);
            return true;
        }, "the link " + *c.pLink));
        // The box notes a clicked link even when it refuses to open it. Waiting for that note
        // proves the click was handled; without it, a count of 0 could just mean the click had not
        // arrived yet.
        ASSERT_TRUE(PumpUntil([&] { return std::string((LPCSTR)m_chat.GetLastLink()) == *c.pLink; }))
            << (LPCSTR)m_chat.GetLastLink();
        EXPECT_EQ(g_opened.size(), c.nOpened);
    }
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0], strWeb);
}
