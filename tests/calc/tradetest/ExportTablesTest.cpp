// The published trading systems' HTML table (templates from a profile, the
// column map, "%s" taken as text), the 176-byte record file and the HTML
// resource loader.
#include "calc/HtmlResource.h"
#include "calc/TradeSystemRecordFile.h"
#include "calc/TradeSystemTable.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <string.h>
#include <string>

namespace {

// Checks three export helpers, writing small files beside the test program and comparing exact
// results. TemplateFile makes an ini file the template source shared by the tables and clears that
// source when it goes out of scope. The record test builds one file step by step, each step
// relying on the offsets and count left by the one before. The HTML test reads a resource of the
// test program itself.
std::string Folder()
{
    char sz[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, sz, MAX_PATH);
    std::string s = sz;
    // Keeps the trailing backslash. Without a backslash find_last_of gives npos, and npos + 1
    // wraps to 0, so the result is empty and file names become relative.
    return s.substr(0, s.find_last_of('\\') + 1);
}

struct TemplateFile
{
    explicit TemplateFile(const std::string& strContent)
    {
        m_strPath = Folder() + "table-templates.ini";
        testsupport::WriteWholeFile(m_strPath, "[表格]\r\n" + strContent);
        TradeSystemTable::SetTemplateSource("表格", m_strPath.c_str());
    }
    ~TemplateFile()
    {
        // The source outlives this object, so it is reset here; otherwise a later table would
        // still be directed to the deleted file.
        TradeSystemTable::SetTemplateSource("", "");
        ::DeleteFileA(m_strPath.c_str());
    }
    std::string m_strPath;
};

} // namespace

TEST(TradeSystemTable, TemplatesAreFilledWithTextAndOtherPercentsStay)
{
    {
        // Without a template source every template is empty.
        TradeSystemTable table;
        EXPECT_EQ(CString(), table.Write(TradeSystemTable::MODE_BEGIN));
        EXPECT_EQ(0, table.GetShownCount());
    }
    TemplateFile file("Table_Colume_Item=4,-1,99,27,\t\t 0\r\n"
                      "Html_Body_Begin=<body>\r\n"
                      "Table_Head_Item=<th>%s</th>\r\n"
                      "Table_Head=<tr>%s</tr>\r\n"
                      "Table_Data_Item=<td width=50%>%s %d %n</td>\r\n"
                      "Table_Data=<tr>%s</tr>%s\r\n"
                      "Html_Body_End=</body>\r\n");
    TradeSystemTable table;
    // Columns 4 (名称), 27 (交换费) and 0 (下载); -1 and 99 hide theirs.
    EXPECT_EQ(CString("<body><tr><th>名称</th><th>交换费</th><th>下载</th></tr>"),
              table.Write(TradeSystemTable::MODE_BEGIN));
    EXPECT_EQ(3, table.GetShownCount());
    // The 99 in the column list names no column and reads back as -1, like a hidden one, so five
    // entries leave three shown.
    EXPECT_EQ(-1, table.GetMapEntry(2));
    CStringArray values;
    values.Add("A");
    values.Add("%s%n");
    values.Add("B");
    values.Add("C");
    EXPECT_EQ(CString(), table.WriteRow(values)) << "four values for three columns";
    values.RemoveAt(3);
    // Output columns 0 and 3..: of the three values, those of shown output
    // columns (0 shows, 1 and 2 do not) are written; the text's "%s%n" and
    // the template's other "%" stay as they are.
    EXPECT_EQ(CString("<tr><td width=50%>A %d %n</td></tr>%s"), table.WriteRow(values));
    // A value holding %s fills the cell's first mark and must not itself be taken as a mark when
    // the cell goes into the row.
    values.SetAt(0, "%s%n");
    EXPECT_EQ(CString("<tr><td width=50%>%s%n %d %n</td></tr>%s"), table.WriteRow(values));
    EXPECT_EQ(CString("</body>"), table.Write(TradeSystemTable::MODE_END));
    EXPECT_EQ(CString(""), table.Write(5)) << "a mode with no values";
}

TEST(TradeSystemRecordFile, StoreReadReloadAndDamagedOffsets)
{
    const std::string strPath = Folder() + "systems.dat";
    TradeSystemRecordFile file;
    ASSERT_EQ(1, file.Open(strPath.c_str(), TRUE));
    EXPECT_EQ(0, file.GetCount());
    TradeSystemRecord first = {}, second = {};
    first.data[0] = 'a';
    second.data[171] = 'b';
    // A record with offset 0 is appended and receives its offset: 12 after the header, then 12 +
    // 176 = 188. The count is raised separately by UpdateCount.
    ASSERT_EQ(1, file.Store(first));
    ASSERT_EQ(1, file.UpdateCount(1));
    ASSERT_EQ(1, file.Store(second));
    ASSERT_EQ(1, file.UpdateCount(1));
    EXPECT_EQ(12, first.lOffset);
    EXPECT_EQ(12 + 176, second.lOffset);
    EXPECT_EQ(2, file.GetCount());
    first.data[0] = 'c';
    ASSERT_EQ(1, file.Store(first)) << "a stored record is written where it is";
    TradeSystemRecord read = {};
    ASSERT_EQ(1, file.ReadNext(read));
    EXPECT_EQ('c', read.data[0]);
    ASSERT_EQ(1, file.ReadNext(read));
    EXPECT_EQ('b', read.data[171]);
    EXPECT_EQ(0, file.ReadNext(read)) << "the end";
    ASSERT_EQ(1, file.UpdateCount(-1));
    EXPECT_EQ(1, file.GetCount());

    struct Case
    {
        long lOffset;
        const char* pszWhat;
    } const kCases[] = {{13, "inside a record"}, {12 + 2 * 176, "after the last"}, {-176, "negative"},
                        {4, "in the header"}};
    // With two records the valid offsets are 12 and 188: 13 is one byte off, 364 is where the
    // second ends, and 4 and -176 lie before the first.
    for (const Case& c : kCases)
    {
        TradeSystemRecord r = {};
        r.lOffset = c.lOffset;
        EXPECT_EQ(0, file.Reload(r)) << c.pszWhat;
        // Offset 364 is left out because a third record would start there; the test only requires
        // that reading it fails.
        if (c.lOffset != 12 + 2 * 176)
            EXPECT_EQ(0, file.Store(r)) << c.pszWhat;
    }
    TradeSystemRecord again = {};
    // Reload goes by offset, not by the count: the count is 1 now, yet the second record at 188
    // can still be read.
    again.lOffset = second.lOffset;
    ASSERT_EQ(1, file.Reload(again));
    EXPECT_EQ('b', again.data[171]);
    file.Close();

    // A file without the header is none of these.
    testsupport::WriteWholeFile(strPath, "not a record file");
    EXPECT_EQ(0, file.Open(strPath.c_str(), FALSE));
    ::DeleteFileA(strPath.c_str());
}

TEST(HtmlResource, ThePageByNumber)
{
    CString strText = "old";
    ASSERT_EQ(1, LoadHtmlResource(7001, strText, ::GetModuleHandleA(NULL)));
    EXPECT_EQ(0, strncmp("<p>ok</p>", strText, 9));
    EXPECT_EQ(0, LoadHtmlResource(7999, strText, ::GetModuleHandleA(NULL)));
    // A failed load empties the string, so the page from the first call must not remain.
    EXPECT_TRUE(strText.IsEmpty());
}
