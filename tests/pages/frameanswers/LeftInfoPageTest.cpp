// The left information page from the templates of the Setting folder, the
// section _系统信息_ of InfoTree.ini and the service tables, rebuilt by the
// page frame from a user-service table: groups and entries, their order,
// colours, defaults, escaping of the server's texts, the "-1" version, no
// information grade, and keys of earlier runs kept.
#include <gtest/gtest.h>
#include "base/CommEventRecord.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include "base/UserServiceInfo.h"
#include "datastore/DataPaths.h"
#include "market/UserServiceCodec.h"
#include "pages/InfoTemplates.h"
#include "pages/KqChildFrame.h"
#include "support/TestFiles.h"
#include <string>
#include <vector>

namespace {

// Builds a service table in memory, has CKqChildFrame::BuildLeftInfoPage turn it into files in the
// Setting folder, and compares page, tree, profile and user-service tables with texts worked out
// by hand. The fixture writes four small templates and sets the file-name prefix vip_; Build then
// runs one table through the frame and returns the page, while Tree reads back one key of
// InfoTree.ini. What one Build call leaves behind is still there for the next call in the same
// test, so the order of the calls in the last test matters.
typedef std::vector<std::string> Row;

// A service table of columns and rows (as CheckServicePacket makes it).
void FillTable(CMapStringToOb& table, const Row& columns, const std::vector<Row>& rows)
{
    // Turns rows into columns: cell c of each row goes into the array stored under columns[c].
    // Column names must be distinct, because a second SetAt under the same name would drop the
    // pointer to the first array.
    for (size_t c = 0; c < columns.size(); c++)
    {
        // The map holds bare pointers and does not delete them, so each caller releases the arrays
        // with FreeServiceAnswerMap after the frame has read them.
        CStringArray* pColumn = new CStringArray;
        // Each row needs at least as many cells as there are columns; row[c] is not checked
        // against the row's length.
        for (const Row& row : rows)
            pColumn->Add(row[c].c_str());
        table.SetAt(columns[c].c_str(), pColumn);
    }
}

// Gives each test known templates and no tree file, so that the expected page can be written out
// character by character.
class LeftInfoPage : public testing::Test
{
protected:
    void SetUp() override
    {
        // File names are appended directly to this path, so it has to end with a separator.
        m_strSetting = (LPCSTR)GetSysPath(SYSPATH_SETTING);
        testsupport::WriteWholeFile(m_strSetting + "Main.txt", std::string("<html>@@@Body@@@</html>"));
        // The templates nest: a filled Body stands in Main once for each group, and Body takes the
        // filled Item as its heading and the filled SubItem texts as its entries. The same marker
        // differs by template: in SubItem, @@@Item@@@ is the group's name and @@@SubItem@@@ the
        // entry's.
        testsupport::WriteWholeFile(m_strSetting + "Body.txt", std::string("[@@@Key@@@|@@@Item@@@|@@@SubItem@@@]"));
        testsupport::WriteWholeFile(m_strSetting + "Item.txt", std::string("<h>@@@Item@@@</h>"));
        testsupport::WriteWholeFile(m_strSetting + "SubItem.txt",
                                    std::string("<e k=@@@Key@@@ g=@@@Item@@@ n=@@@SubItem@@@ id=@@@SubItemID@@@ "
                                                "c=@@@FontColor@@@ v=@@@ShowType@@@ r=@@@Reservation@@@ "
                                                "l=@@@LinkURL@@@ t=@@@ShowTitle@@@ x=@@@HEX_Herf_Config@@@>"));
        ::DeleteFileA((m_strSetting + "InfoTree.ini").c_str());
        // The prefix goes in front of leftinfo.htm, which gives the vip_leftinfo.htm that Build
        // reads; an empty prefix means no information grade.
        GetUserServiceInfo()->m_strFolder = "vip_";
        m_record.lSize = sizeof(m_record);
    }
    void TearDown() override
    {
        // The user-service info outlives the fixture, so prefix and items are cleared here to keep
        // them from reaching the next test.
        GetUserServiceInfo()->m_strFolder.Empty();
        GetUserServiceInfo()->FreeItems();
    }
    // Returns the page as it stands on disk after the run. When the frame leaves the file alone,
    // this is the page of an earlier call, which the tests of unchanged pages rely on.
    std::string Build(const Row& columns, const std::vector<Row>& rows)
    {
        CMapStringToOb table;
        FillTable(table, columns, rows);
        m_frame.BuildLeftInfoPage(&table, &m_record);
        // The columns are released before any test looks into the user-service tables, so those
        // lookups also show that the tables do not depend on the answer.
        FreeServiceAnswerMap(table);
        return testsupport::ReadWholeFile(m_strSetting + "vip_leftinfo.htm");
    }
    std::string Tree(const char* pszKey)
    {
        // The default "?" marks a key that is absent, which differs from a key with an empty
        // value.
        return (LPCSTR)GetIniString("_系统信息_", pszKey, "?", (m_strSetting + "InfoTree.ini").c_str());
    }

    std::string m_strSetting;
    CommEventRecord m_record = {};
    CKqChildFrame m_frame;
};

// The cells of the rows below follow this order. The position cell makes a row a group or an
// entry: "A" is a group, "A1" and "A2" are entries in it. The last column carries the version of
// the list.
const Row kColumns = {"l_service_no", "vc_service_site", "vc_service_name", "l_color", "l_title", "c_view_type",
                      "vc_link", "l_reservation_no", "l_crc_zx"};

// Gives the text SubItem.txt should yield for one entry, with its line end. Callers pass pszLink
// as it appears escaped in the page, but strConfig with the raw link, since the configuration is
// hex-encoded from the unescaped text.
std::string Entry(const char* pszKey, const char* pszGroup, const char* pszName, const char* pszId,
                  const char* pszColour, const char* pszView, const char* pszReservation, const char* pszLink,
                  const char* pszTitle, const std::string& strConfig)
{
    return std::string("<e k=") + pszKey + " g=" + pszGroup + " n=" + pszName + " id=" + pszId + " c=" + pszColour +
           " v=" + pszView + " r=" + pszReservation + " l=" + pszLink + " t=" + pszTitle + " x=" +
           (LPCSTR)HexEncodeText(strConfig.c_str()) + ">\r\n";
}

TEST_F(LeftInfoPage, GroupsAndEntriesBuildThePageTheTreeAndTheTables)
{
    // The group rows come as A, B, but the entry rows start with 21 in B1, so a numbering by group
    // rows would fail here. Colours are read with red in the low byte: 255 gives #FF0000, 65280
    // (0xFF00) gives #00FF00, and the unreadable "x" gives #000000. An empty link becomes
    // about:blank and an empty reservation 0.
    const std::string strPage = Build(kColumns, {
        {"1", "A", "要闻组", "0", "1", "1", "", "0", "5"},
        {"2", "B", "研究组", "0", "1", "1", "", "0", "5"},
        {"21", "B1", "研报", "x", "0", "", "http://127.0.0.1/r?a=1&b=2", "3", "5"},
        {"12", "A1", "要闻", "255", "1", "2", "", "0", "5"},
        {"13", "A2", "公告", "65280", "1", "1", "", "", "5"},
        {"31", "C1", "无组", "0", "1", "1", "", "0", "5"},
    });
    // B's first entry comes first: KeyId0 is B, KeyId1 A with its two entries in row order.
    const std::string strExpected =
        "<html>[KeyId0|<h>研究组</h>|" +
        Entry("KeyId0", "研究组", "研报", "21", "#000000", "1", "3", "http://127.0.0.1/r?a=1&amp;b=2", "0",
              "研究组&研报&21&1&3&http://127.0.0.1/r?a=1&b=2&0") +
        "]\r\n[KeyId1|<h>要闻组</h>|" +
        Entry("KeyId1", "要闻组", "要闻", "12", "#FF0000", "2", "0", "about:blank", "1",
              "要闻组&要闻&12&2&0&about:blank&1") +
        Entry("KeyId1", "要闻组", "公告", "13", "#00FF00", "1", "0", "about:blank", "1",
              "要闻组&公告&13&1&0&about:blank&1") +
        "]\r\n</html>";
    EXPECT_EQ(strExpected, strPage);
    EXPECT_EQ("12\\12;12\\%s", Tree("要闻"));
    EXPECT_EQ("21\\21;21\\%s", Tree("研报"));
    EXPECT_EQ("?", Tree("无组")) << "an entry without its group appears nowhere";
    EXPECT_EQ(std::string::npos, strPage.find("无组"));
    // The version of the rows, 5, is kept in the profile under the page's file name.
    EXPECT_EQ("5", std::string(GetIniString("LastUpdated", "vip_leftinfo.htm", "", GetAppProfilePath())));
    // The tables: entries by name, groups, titles and names by number.
    CUserServiceInfo* pService = GetUserServiceInfo();
    void* p = NULL;
    ASSERT_TRUE(pService->m_mapServiceItems.Lookup("研报", p));
    // Despite its name, lState holds the service number.
    EXPECT_EQ(21, ((UserServiceItem*)p)->lState);
    EXPECT_EQ(3, ((UserServiceItem*)p)->lReservation);
    // The table keeps the link as sent; the &amp; belongs to the page alone.
    EXPECT_EQ("http://127.0.0.1/r?a=1&b=2", std::string(((UserServiceItem*)p)->strLink));
    EXPECT_FALSE(pService->m_mapServiceItems.Lookup("无组", p));
    EXPECT_TRUE(pService->m_mapColumnItems.Lookup("要闻组", p));
    EXPECT_TRUE(pService->m_mapServiceStates.Lookup((void*)(INT_PTR)21, p));
    // The value stored under number 21 is its l_title cell, 0, kept in the pointer itself; the
    // successful lookup above tells it from a missing key.
    EXPECT_EQ(0, (int)(INT_PTR)p);
    CString strName;
    EXPECT_TRUE(pService->m_mapNamedTexts.Lookup("13", strName));
    EXPECT_EQ("公告", std::string(strName));
}

TEST_F(LeftInfoPage, OneGroupHoldsItsEntriesInRowOrderAndAnEntryWithoutItsGroupIsLeftOut)
{
    // 孤项 has position B1 but no row B exists. It stands between A1 and A2 to show that dropping it
    // neither ends group A nor starts a second one.
    const std::string strPage = Build(kColumns, {
        {"1", "A", "行情组", "0", "1", "1", "", "0", "4"},
        {"12", "A1", "快讯", "255", "1", "1", "", "0", "4"},
        {"22", "B1", "孤项", "0", "1", "1", "", "0", "4"},
        {"13", "A2", "评论", "x", "1", "1", "", "0", "4"},
    });
    const std::string strExpected =
        "<html>[KeyId0|<h>行情组</h>|" +
        Entry("KeyId0", "行情组", "快讯", "12", "#FF0000", "1", "0", "about:blank", "1",
              "行情组&快讯&12&1&0&about:blank&1") +
        Entry("KeyId0", "行情组", "评论", "13", "#000000", "1", "0", "about:blank", "1",
              "行情组&评论&13&1&0&about:blank&1") +
        "]\r\n</html>";
    EXPECT_EQ(strExpected, strPage);
    EXPECT_EQ("12\\12;12\\%s", Tree("快讯"));
    EXPECT_EQ("13\\13;13\\%s", Tree("评论"));
    EXPECT_EQ("?", Tree("孤项"));
    void* p = NULL;
    EXPECT_FALSE(GetUserServiceInfo()->m_mapServiceItems.Lookup("孤项", p));
    EXPECT_TRUE(GetUserServiceInfo()->m_mapServiceItems.Lookup("评论", p));
}

TEST_F(LeftInfoPage, ServerTextsAreEscapedNumbersReadAndOddNamesKeptOutOfTheTree)
{
    // Each row tries one kind of text: markup in a group name and a link, a number with a tail,
    // names with characters that have a meaning in an ini file, and a name that looks like a
    // template marker.
    const std::string strPage = Build(kColumns, {
        {"1", "A", "<组>", "0", "1", "1", "", "0", "7"},
        {"12;EXE", "A1", "a=b", "0", "1", "1", "\"><script>@@@Key@@@", "0", "7"},
        {"14", "A2", "[x]", "0", "1", "1", "", "0", "7"},
        {"15", "A3", "x;y", "0", "1", "1", "", "0", "7"},
        {"16", "A4", "@@@Item@@@", "0", "1", "1", "", "0", "7"},
    });
    EXPECT_EQ(std::string::npos, strPage.find("<script>"));
    EXPECT_EQ(std::string::npos, strPage.find("<组>"));
    EXPECT_NE(std::string::npos, strPage.find("&lt;组&gt;"));
    // The @ signs are escaped as well, so a marker inside a server text stays plain text and is
    // not replaced when the templates are filled.
    EXPECT_NE(std::string::npos, strPage.find("l=&quot;&gt;&lt;script&gt;&#64;&#64;&#64;Key&#64;&#64;&#64;"));
    EXPECT_NE(std::string::npos, strPage.find("n=&#64;&#64;&#64;Item&#64;&#64;&#64;"));
    // The space after 12 belongs to the template and proves that the id ends there, with the tail
    // ";EXE" gone.
    EXPECT_NE(std::string::npos, strPage.find("id=12 "));
    EXPECT_EQ(std::string::npos, strPage.find("EXE"));
    // Names that would break InfoTree.ini stay out of it; the number is the integer read.
    const std::string strTree = testsupport::ReadWholeFile(m_strSetting + "InfoTree.ini");
    EXPECT_EQ(std::string::npos, strTree.find("a=b"));
    EXPECT_EQ(std::string::npos, strTree.find("[x]"));
    EXPECT_EQ(std::string::npos, strTree.find("x;y"));
    EXPECT_EQ(std::string::npos, strTree.find("EXE"));
    // Markers mean nothing in an ini file, so this name is a valid key and is stored unescaped.
    EXPECT_EQ("16\\16;16\\%s", Tree("@@@Item@@@"));
}

TEST_F(LeftInfoPage, UnchangedVersionNoGradeAndKeysOfEarlierRuns)
{
    // Version 5 with entry 12 is the starting state for the steps below.
    Build(kColumns, {{"1", "A", "组", "0", "1", "1", "", "0", "5"}, {"12", "A1", "旧项", "0", "1", "1", "", "0", "5"}});
    const std::string strFirst = testsupport::ReadWholeFile(m_strSetting + "vip_leftinfo.htm");
    // "-1": nothing changes, page, tree, tables and profile.
    EXPECT_EQ(strFirst, Build(kColumns, {{"1", "A", "组", "0", "1", "1", "", "0", "-1"},
                                         {"13", "A1", "新项", "0", "1", "1", "", "0", "-1"}}));
    EXPECT_EQ("?", Tree("新项"));
    void* p = NULL;
    EXPECT_TRUE(GetUserServiceInfo()->m_mapServiceItems.Lookup("旧项", p));
    EXPECT_EQ("5", std::string(GetIniString("LastUpdated", "vip_leftinfo.htm", "", GetAppProfilePath())));
    // Another list: the earlier key stays in the section.
    Build(kColumns, {{"1", "A", "组", "0", "1", "1", "", "0", "6"}, {"13", "A1", "新项", "0", "1", "1", "", "0", "6"}});
    EXPECT_EQ("12\\12;12\\%s", Tree("旧项"));
    EXPECT_EQ("13\\13;13\\%s", Tree("新项"));
    // The tables are replaced by the new list, unlike the tree section, which keeps the old key.
    EXPECT_FALSE(GetUserServiceInfo()->m_mapServiceItems.Lookup("旧项", p));
    // Only the version column: fewer than two columns, an empty page.
    EXPECT_EQ("", Build({"l_crc_zx"}, {{"8"}}));
    // A table without the position column leaves the page as it was.
    Build(kColumns, {{"1", "A", "组", "0", "1", "1", "", "0", "6"}, {"13", "A1", "新项", "0", "1", "1", "", "0", "6"}});
    const std::string strKept = testsupport::ReadWholeFile(m_strSetting + "vip_leftinfo.htm");
    // vc_service_site is the column left out, so no row can be placed in a group.
    EXPECT_EQ(strKept, Build({"l_service_no", "vc_service_name", "l_crc_zx"}, {{"1", "x", "9"}}));
    EXPECT_EQ("9", std::string(GetIniString("LastUpdated", "vip_leftinfo.htm", "", GetAppProfilePath())))
        << "the version is kept before the columns are looked at";
    // No information grade: the profile's text, else the built-in one.
    GetUserServiceInfo()->m_strFolder.Empty();
    struct Case
    {
        const char* pszProfileText;
        const char* pszPage;
    } cases[] = {{NULL, "您没有申请任何芷岸等级，无法浏览资讯内容。"}, {"", "您没有申请任何芷岸等级，无法浏览资讯内容。"},
                 {"请先申请资讯等级", "请先申请资讯等级"}};
    // NULL and an empty profile text both have to lead to the built-in sentence; a non-empty one
    // replaces it.
    for (const Case& c : cases)
    {
        WriteIniString("MQ_ZXINFO_HELP", "NO_ZIXUN_INFO", c.pszProfileText, GetAppProfilePath());
        CMapStringToOb table;
        FillTable(table, kColumns, {{"1", "A", "组", "0", "1", "1", "", "0", "10"}});
        // Called directly because Build would read vip_leftinfo.htm, while the page without a
        // prefix is leftinfo.htm.
        m_frame.BuildLeftInfoPage(&table, &m_record);
        FreeServiceAnswerMap(table);
        EXPECT_EQ(c.pszPage, testsupport::ReadWholeFile(m_strSetting + "leftinfo.htm"));
    }
    // A prefix that leaves the Setting folder writes nothing.
    GetUserServiceInfo()->m_strFolder = "..\\";
    ::DeleteFileA((m_strSetting + "..\\leftinfo.htm").c_str());
    Build(kColumns, {{"1", "A", "组", "0", "1", "1", "", "0", "11"}});
    EXPECT_FALSE(testsupport::PathExists(m_strSetting + "..\\leftinfo.htm"));
    // Without an answer record nothing is done.
    GetUserServiceInfo()->m_strFolder = "vip_";
    CMapStringToOb table;
    FillTable(table, kColumns, {{"1", "A", "组", "0", "1", "1", "", "0", "12"}});
    m_frame.BuildLeftInfoPage(&table, NULL);
    FreeServiceAnswerMap(table);
    EXPECT_EQ("9", std::string(GetIniString("LastUpdated", "vip_leftinfo.htm", "", GetAppProfilePath())));
}

} // namespace
