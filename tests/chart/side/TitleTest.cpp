// The title line: the information flags right of the name, their tip from
// Setting\sjsxxn.ini, and the cases that show nothing.
#include "base/SysPath.h"
#include "chart/side/DrawRTitleTable.h"
#include "controls/KqDataTip.h"
#include "tests/chart/side/SideTestSupport.h"
#include <gtest/gtest.h>

using namespace sidetest;

namespace {
// Packs the first four characters in memory order, so the first flag is the lowest byte: "N..S"
// gives 0x532E2E4E. The string must hold at least four characters, because memcpy doesn't stop at
// a terminator.
DWORD Flags(const char* psz)
{
    DWORD dw = 0;
    memcpy(&dw, psz, 4);
    return dw;
}

// Each section gets both letters, and each text starts with its section's name. A flag looked up
// under the wrong position would therefore still find a text, but one that names the wrong
// section.
void WriteExplanations()
{
    const CString strIni = GetSysPath(SYSPATH_SETTING) + "sjsxxn.ini";
    const char* const apszSections[] = {"第一位", "第二位", "第三位", "第四位"};
    for (const char* pszSection : apszSections)
    {
        ::WritePrivateProfileStringA(pszSection, "N", (CString(pszSection) + "新股").GetString(), strIni);
        ::WritePrivateProfileStringA(pszSection, "S", (CString(pszSection) + "特别处理").GetString(), strIni);
    }
}

struct TitleFixture
{
    TitleFixture(WORD wType, LPCSTR lpszCode) : bits(300, 40)
    {
        AddMarkets();
        title.SetView(&host);
        title.BuildTitle(&host);
        StockEntry* pStock = Stock(wType, lpszCode);
        StockEntry hk;
        if (pStock == NULL)
        {
            // A security of a market without a table here.
            hk.MakeBlank();
            hk.m_key = charttest::Key(wType, lpszCode);
            StockEntry::CopyTextField(hk.m_szName, 16, "HK");
            pStock = &hk;
        }
        title.SetStocks(pStock, 1, &host);
        RECT rect = {0, 0, 300, title.GetTitleHeight()};
        title.SetRect(&rect, NULL);
    }
    // Clears the bitmap before each draw, so the count covers this paint alone and nothing left
    // from an earlier one. The tests take 0 as no flags painted.
    int Blue()
    {
        bits.Clear();
        title.Draw(&bits.dc, 0, 0);
        return bits.Count(RGB(0, 0, 255));
    }
    // A memory DC drawing into a DIB section, so that the painted pixels can be read straight
    // through pBits.
    struct Bits
    {
        Bits(int cx, int cy) : m_cx(cx), m_cy(cy)
        {
            BITMAPINFO info;
            memset(&info, 0, sizeof(info));
            info.bmiHeader.biSize = sizeof(info.bmiHeader);
            info.bmiHeader.biWidth = cx;
            info.bmiHeader.biHeight = -cy;
            info.bmiHeader.biPlanes = 1;
            // With 32 bits a pixel is exactly one DWORD and rows carry no padding, which lets
            // Clear and Count treat the image as one array of m_cx * m_cy entries.
            info.bmiHeader.biBitCount = 32;
            dc.CreateCompatibleDC(NULL);
            hBitmap = ::CreateDIBSection(dc.m_hDC, &info, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
            hOld = ::SelectObject(dc.m_hDC, hBitmap);
        }
        // The old bitmap goes back first, since GDI doesn't delete a bitmap that is still selected
        // into a DC.
        ~Bits()
        {
            ::SelectObject(dc.m_hDC, hOld);
            ::DeleteObject(hBitmap);
        }
        void Clear() { memset(pBits, 0, m_cx * m_cy * 4); }
        int Count(COLORREF cr) const
        {
            // A COLORREF keeps red in the low byte, a DIB pixel keeps blue there. RGB(0, 0, 255)
            // is 0xFF0000 as a COLORREF and has to be sought as 0x0000FF.
            const DWORD dwWant = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
            int n = 0;
            for (int i = 0; i < m_cx * m_cy; i++)
                n += (pBits[i] & 0xFFFFFF) == dwWant ? 1 : 0;
            return n;
        }
        int m_cx, m_cy;
        CDC dc;
        DWORD* pBits;
        HBITMAP hBitmap;
        HGDIOBJ hOld;
    } bits;
    // Declared before the title that holds its address, so it is destroyed after it.
    SideHost host;
    CDrawRTitleTable title;
};
} // namespace

TEST(TitleLine, FlagsShowRightOfTheNameWithTheirTip)
{
    WriteExplanations();
    TitleFixture f(0x1101, "600000");
    EXPECT_EQ(f.Blue(), 0);
    // The flags come with the real-time record (header offset 28).
    std::string str = RealTimeAnswer(*f.title.GetStock(), std::string(112, '\0'), 0x0A01);
    // The record begins 20 bytes into the packet, so the flags fill bytes 48 to 51.
    memcpy(&str[20 + 28], "N..S", 4);
    CommEventRecord event = DataEvent(str);
    f.title.OnQuoteData(&event, &f.host);
    EXPECT_EQ(f.title.GetFlags(), Flags("N..S"));
    // One leading space, then one character per position, with a dot turned into a space.
    EXPECT_EQ(f.title.GetFlagsText(), " N  S");
    EXPECT_GT(f.Blue(), 20);
    const CRect marker = f.title.GetMarkerRect();
    ASSERT_FALSE(marker.IsRectEmpty());
    // Blank positions give no line, and the position picks the section: N stands first, S fourth.
    EXPECT_EQ(f.title.BuildFlagTip(), "[N] 第一位新股\r\n[S] 第四位特别处理\r\n");
    EXPECT_EQ(f.title.OnLButtonDown(40001, marker.CenterPoint()), 1);
    // The data tip shows the caption and the lines.
    CKqDataTip* pTip = GetDataTip();
    ASSERT_NE(pTip, nullptr);
    EXPECT_EQ(pTip->GetTitle(), "信息提示");
    EXPECT_EQ(pTip->GetText(), "[N] 第一位新股\r\n[S] 第四位特别处理\r\n");
    EXPECT_TRUE(::IsWindowVisible(pTip->m_hWnd));
    // Left of the flags (on the name) no tip.
    EXPECT_EQ(f.title.OnLButtonDown(40001, CPoint(marker.left - 30, marker.CenterPoint().y)), 0);
    ShowDataTipText(0, 0, "", "", 0, NULL, TRUE);
}

TEST(TitleLine, BlankFlagsAndOtherMarketsShowNothing)
{
    struct Case
    {
        WORD wType;
        const char* pszCode;
        const char* pszFlags;
    };
    // The first case has blank flags in the market that shows them; the second has set flags, so
    // there the empty result comes from the market.
    const Case cases[] = {{0x1101, "600000", "...."}, {0x2101, "00001", "N..S"}};
    for (const Case& c : cases)
    {
        TitleFixture f(c.wType, c.pszCode);
        // Set directly, so the result depends on the display rules and not on reading a packet.
        f.title.SetFlags(Flags(c.pszFlags));
        EXPECT_EQ(f.title.GetFlagsText(), "") << c.pszCode;
        EXPECT_EQ(f.Blue(), 0) << c.pszCode;
        EXPECT_TRUE(f.title.GetMarkerRect().IsRectEmpty());
        EXPECT_EQ(f.title.OnLButtonDown(40001, CPoint(200, 10)), 0);
    }
}

TEST(TitleLine, FlagsComeFromAnswersAndARecalledDayOnlyRepaints)
{
    TitleFixture f(0x1101, "600000");
    StockEntry* pStock = Stock(0x1101, "600000");
    std::string strBody(112, '\0');
    std::string strPacket = RealTimeAnswer(*pStock, strBody);
    PutAt(strPacket, 20 + 28, Flags("N..S"));
    CommEventRecord event = DataEvent(strPacket);
    f.title.OnQuoteData(&event, &f.host);
    EXPECT_EQ(Flags("N..S"), f.title.GetFlags());
    // A recalled day: real-time answers change nothing, the day's history
    // answer repaints.
    f.title.SetFlags(0);
    // This style is what makes the title treat its day as a recalled one. The flags were cleared
    // just before, so an answer wrongly taken would show up as a nonzero value.
    f.title.AddStyle(RTABLE_NO_MOUSE);
    // Read after SetFlags and AddStyle, so that only changes reported by the following answers
    // count.
    const int nBefore = f.host.m_nChanged;
    // The same event that set the flags above, so the style alone accounts for the different
    // outcome.
    f.title.OnQuoteData(&event, &f.host);
    EXPECT_EQ(0u, f.title.GetFlags());
    EXPECT_EQ(nBefore, f.host.m_nChanged);
    std::string strHistory = RealTimeAnswer(*pStock, std::string(120, '\0'), 0x0304);
    PutAt(strHistory, 16, (long)20240301);
    CommEventRecord history = DataEvent(strHistory);
    f.title.OnQuoteData(&history, &f.host);
    EXPECT_EQ(nBefore + 1, f.host.m_nChanged);
    EXPECT_EQ(0u, f.title.GetFlags());
}
