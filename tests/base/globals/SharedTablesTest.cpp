// The shared constant tables hold their texts byte for byte in GBK, with
// their counts and order; the few lookups over them refuse numbers outside
// their tables.
#include <gtest/gtest.h>
#include <string>
#include "base/SharedTables.h"

namespace {

// Compares the shared tables with expected values spelled out as byte escapes, so the result does
// not depend on the encoding of this source. Texts pass through Bytes, which turns a null pointer
// into a visible marker, and then through Hex, so that a mismatch prints as readable byte values.
// The tests also pin table lengths, positions and identifiers, so adding, removing or reordering
// entries means changing the numbers here. The lookup functions are tried at their limits and just
// outside them.
std::string Bytes(const char* psz)
{
    return psz != NULL ? std::string(psz) : std::string("(null)");
}

// Hex of the bytes, to show GBK in a failure.
std::string Hex(const std::string& s)
{
    std::string out;
    // Room for two hex digits, a blank and the terminator.
    char sz[4];
    // The bytes must be unsigned: as a signed char, 0xA1 would be widened to FFFFFFA1 and cut to
    // \"FFF\" by the buffer size.
    for (unsigned char c : s)
    {
        snprintf(sz, sizeof(sz), "%02X ", c);
        out += sz;
    }
    return out;
}

// One star takes two bytes in GBK, so five of them fill a ten-byte text.
const std::string STAR("\xA1\xEF");

std::string Stars(int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += STAR;
    // Blanks fill up to ten bytes: two stars take 4 and leave 6. n must be 0 to 5, as a larger
    // value makes the count negative, which turns into a huge length.
    return s + std::string(10 - 2 * n, ' ');
}

// Pairs the length measured from a table with the length the test expects, so that one loop can
// check tables of different sizes.
struct MenuTable
{
    const char* pszName;
    const MenuItemDef* pItems;
    int nCount;
    int nExpected;
};

} // namespace

TEST(SharedTables, StarTextsAreTenBytesOfStarsAndBlanks)
{
    for (int i = 0; i < 5; i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(10u, strlen(StarRatingTexts[i]));
        EXPECT_EQ(Hex(Stars(i + 1)), Hex(StarRatingTexts[i]));
    }
    EXPECT_EQ(nullptr, strchr(StarRatingTexts[4], ' '));
}

TEST(SharedTables, HtmlMenuTables)
{
    // The lengths are taken here because _countof needs the array itself; inside the loop there is
    // just a pointer.
    const MenuTable aTables[] = {
        {"table", HtmlTableMenuItems, (int)_countof(HtmlTableMenuItems), 15},
        {"divider", HtmlDividerMenuItems, (int)_countof(HtmlDividerMenuItems), 2},
        {"edit", HtmlEditMenuItems, (int)_countof(HtmlEditMenuItems), 13},
        {"navigate", HtmlNavigateMenuItems, (int)_countof(HtmlNavigateMenuItems), 2},
        {"paragraph", HtmlParagraphMenuItems, (int)_countof(HtmlParagraphMenuItems), 1},
    };
    int nSeparators = 0;
    for (const MenuTable& t : aTables)
    {
        SCOPED_TRACE(t.pszName);
        EXPECT_EQ(t.nExpected, t.nCount);
        for (int i = 0; i < t.nCount; i++)
        {
            const MenuItemDef& item = t.pItems[i];
            if (item.dwFlags == 0x800)
            {
                // Separators are counted across the five tables and must carry no identifier and
                // no text. The continue also keeps their zero identifier away from the range
                // checks below.
                nSeparators++;
                EXPECT_EQ(0, item.nId);
                EXPECT_STREQ("", item.pszText);
                continue;
            }
            EXPECT_EQ(0x400u, item.dwFlags) << i;
            EXPECT_NE('\0', item.pszText[0]) << i;
            // Small identifiers only in the edit menu; all others 4096-4115.
            if (t.pItems != HtmlEditMenuItems || item.nId >= 4096)
            {
                EXPECT_GE(item.nId, 4096) << i;
                EXPECT_LE(item.nId, 4115) << i;
            }
            else
            {
                EXPECT_GE(item.nId, 30) << i;
                EXPECT_LE(item.nId, 36) << i;
            }
        }
    }
    // The tables hold 33 entries in total, so 26 of them are commands.
    EXPECT_EQ(7, nSeparators);
    // "插入表格\tCtrl + T"
    EXPECT_EQ(Hex("\xB2\xE5\xC8\xEB\xB1\xED\xB8\xF1\tCtrl + T"), Hex(HtmlTableMenuItems[0].pszText));
    EXPECT_EQ(0x1002, HtmlTableMenuItems[0].nId);
    EXPECT_EQ(0x100C, HtmlTableMenuItems[14].nId);
    // Identifiers do not follow table order: entry 9 has 31 and entry 10 has 30.
    EXPECT_EQ(0x1F, HtmlEditMenuItems[9].nId);
    EXPECT_EQ(0x1E, HtmlEditMenuItems[10].nId);
}

// Texts of the tables, each against its GBK bytes.
TEST(SharedTables, TextsAreGbk)
{
    struct TextCase
    {
        const char* pszWhere;
        const char* pszText;
        const char* pszGbk;
    };
    // Types 7 and -1 both lie outside the known range and must give the same fallback, the tag at
    // index 2.
    const TextCase aCases[] = {
        {"first download category", DownloadCategories[0].pszName, "\xCE\xE7\xC5\xCC\xCA\xFD\xBE\xDD"},  // 午盘数据
        {"last download category", DownloadCategories[5].pszName, "\xB2\xC6\xCE\xF1\xCA\xFD\xBE\xDD"},   // 财务数据
        {"finance item 1", GetFinanceFieldName(1), "\xD3\xA6\xCA\xD5\xBF\xEE"},                          // 应收款
        {"finance item 20", GetFinanceFieldName(20), "\xC3\xBF\xB9\xC9\xB9\xAB\xBB\xFD\xBD\xF0"},         // 每股公积金
        {"finance item 39", GetFinanceFieldName(39), "\xD7\xCA\xB2\xFA\xCA\xD5\xD2\xE6\xC2\xCA"},         // 资产收益率
        {"first menu group", UserKeyMenuGroups[0].pszName, "\xCD\xBC\xB1\xED\xB7\xD6\xCE\xF6"},          // 图表分析
        {"last menu group", UserKeyMenuGroups[8].pszName,
         "\xB4\xF3\xC5\xCC\xB7\xD6\xCE\xF6\xB5\xAF\xB3\xF6\xB2\xCB\xB5\xA5"},                            // 大盘分析弹出菜单
        {"first market group", TabMarketGroupNames[0], "\xB9\xC9\xC6\xB1"},                               // 股票
        {"web tab caption", WebPageTabRecord.pszCaption, "\xCC\xED\xBC\xD3\xD5\xCB\xBB\xA7"},             // 添加账户
        {"web tab number", WebPageTabRecord.pszNumber, "10045"},
        {"name list snippet", HtmlNameListSnippet, "<DIV>RAZURAD_Replace_Name_List</DIV>"},
        {"icon of type 7", GetResearchReportIconTag(7), ResearchReportIconTags[2]},
        {"icon of type -1", GetResearchReportIconTag(-1), ResearchReportIconTags[2]},
        {"icon of type 0", GetResearchReportIconTag(0),
         "<IMG boder:none border=0 height=16 width=16 src=\"images\\\xCD\xBC\xB1\xEATXT.bmp\">"},         // 图标TXT
    };
    // Both sides are converted to hex, and a lookup that returned null shows up as a failed
    // comparison instead of a crash.
    for (const TextCase& c : aCases)
        EXPECT_EQ(Hex(c.pszGbk), Hex(Bytes(c.pszText))) << c.pszWhere;

    // Each category's kind equals its position in the table.
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(i, DownloadCategories[i].nKind);
    EXPECT_EQ(26018, UserKeyMenuGroups[0].nMenuId);
    EXPECT_EQ(26036, UserKeyMenuGroups[8].nMenuId);
    EXPECT_EQ(320, WebPageTabRecord.nValue);
    // Valid finance items run from 1 to 39; the numbers on either side give null.
    EXPECT_EQ(NULL, GetFinanceFieldName(0));
    EXPECT_EQ(NULL, GetFinanceFieldName(40));
    // The second opening tag at the end belongs to the snippet.
    std::string strLink = HtmlInfoLinkSnippet;
    // The expected ending is 14 characters long, 8 for the tag and 6 for the closing one.
    EXPECT_EQ("<STRONG></DIV>", strLink.substr(strLink.size() - 14));
    // The doubled percent signs are stored.
    EXPECT_NE(nullptr, strstr(GradeStepPrompts[5], "%%s3"));
    // The page template ends without a line break.
    std::string strPage = LeftInfoPageTemplate;
    // Comparing the last 7 characters would fail if a line break followed the closing tag.
    EXPECT_EQ("</html>", strPage.substr(strPage.size() - 7));
    // The placeholder must stand on a line of its own, with a line break on both sides.
    EXPECT_NE(std::string::npos, strPage.find("\r\nRAZURAD_Replace_Body_Table\r\n"));
}

TEST(SharedTables, ServiceAnswerColumns)
{
    int nCount = 0;
    const char* const* ppColumns = FindServiceAnswerColumns(20056, &nCount);
    ASSERT_NE(nullptr, ppColumns);
    // Sixteen columns means the last valid index is 15, which is checked below together with the
    // first.
    EXPECT_EQ(16, nCount);
    EXPECT_STREQ("l_depart_no", ppColumns[0]);
    EXPECT_STREQ("vc_applicate_rank", ppColumns[15]);

    int n30 = 0, n82 = 0, n96 = 0;
    const char* const* pp30 = FindServiceAnswerColumns(20030, &n30);
    // Comparing pointers shows that 20030 and 20082 share one table, while 20096 has a separate
    // table that also has two columns.
    EXPECT_EQ(pp30, FindServiceAnswerColumns(20082, &n82));
    EXPECT_NE(pp30, FindServiceAnswerColumns(20096, &n96));
    EXPECT_EQ(2, n30);
    EXPECT_EQ(2, n96);
    EXPECT_STREQ("error_info", pp30[1]);

    EXPECT_EQ(nullptr, FindServiceAnswerColumns(12345, &nCount));
    // nCount still held 16 from the first lookup, so this proves that an unknown number resets the
    // count as well as returning null.
    EXPECT_EQ(0, nCount);
}
