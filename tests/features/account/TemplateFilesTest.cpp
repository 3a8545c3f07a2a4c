// Template files and the information-column page.
#include "features/account/InfoRecordFileHeader.h"
#include "features/account/LeftInfoGroupList.h"
#include "features/account/TemplateFiles.h"
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>

namespace {

// Runs the template-file and information-page code against a scratch folder on the real disk.
// SetUp empties and recreates the folder, so a test starts without template files and can watch
// the defaults being written. Tests fill a LeftInfoGroupList, or write a small file by hand, then
// compare the resulting files byte for byte. Read goes through ReadWholeFile, which the last test
// also checks directly, while Write uses plain stdio. TearDown clears the folder again.
class TemplateFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char szTemp[MAX_PATH];
        // GetTempPathA gives a path that ends in a backslash, so the folder name can be appended
        // directly.
        GetTempPathA(MAX_PATH, szTemp);
        m_strFolder = std::string(szTemp) + "leftinfo_test\\";
        // Cleans before creating because a run that was aborted may have left template files
        // behind, and an existing file would not be seeded again.
        Clean();
        CreateDirectoryA(m_strFolder.c_str(), NULL);
    }
    void TearDown() override { Clean(); }

    void Clean()
    {
        WIN32_FIND_DATAA data;
        HANDLE hFind = FindFirstFileA((m_strFolder + "*").c_str(), &data);
        if (hFind != INVALID_HANDLE_VALUE)
        {
            do
            {
                // The search also returns "." and "..". DeleteFileA fails on directories and its
                // result is ignored, so they need no test of their own.
                DeleteFileA((m_strFolder + data.cFileName).c_str());
            } while (FindNextFileA(hFind, &data));
            FindClose(hFind);
        }
        // RemoveDirectoryA needs an empty folder, so it comes after the deletions and after
        // FindClose, which ends the search's own hold on the folder.
        RemoveDirectoryA(m_strFolder.c_str());
    }

    std::string Path(const char* name) const { return m_strFolder + name; }

    std::string Read(const char* name) const
    {
        // Must start as NULL: ReadWholeFile refuses a pointer that is already set, as the end of
        // TemplateLines shows. On success the caller owns the buffer and frees it.
        BYTE* pBuffer = NULL;
        int nLength = 0;
        // A failed read comes back as an empty string, so a missing file and an empty one look
        // alike to the tests.
        if (!ReadWholeFile(&pBuffer, &nLength, Path(name).c_str()))
            return std::string();
        std::string s((const char*)pBuffer, (size_t)nLength);
        free(pBuffer);
        return s;
    }

    void Write(const char* name, const std::string& text) const
    {
        // Binary mode keeps "\r\n" as written; text mode would turn it into "\r\r\n" and spoil the
        // line tests.
        FILE* pFile = fopen(Path(name).c_str(), "wb");
        // A fatal assertion returns just from this helper, which therefore has to be void; the
        // calling test carries on after it.
        ASSERT_TRUE(pFile != NULL);
        fwrite(text.data(), 1, text.size(), pFile);
        fclose(pFile);
    }

    std::string m_strFolder;
};

size_t Count(const std::string& s, const std::string& needle)
{
    size_t n = 0;
    // Moves on by one character rather than by the needle's length, so overlapping finds count
    // too: "aa" is found twice in "aaa".
    for (size_t at = s.find(needle); at != std::string::npos; at = s.find(needle, at + 1))
        n++;
    return n;
}

} // namespace

TEST_F(TemplateFolder, PageOfOneGroupSeedsTheDefaults)
{
    LeftInfoGroupList list;
    list.SetTemplateFolder(m_strFolder.c_str());
    // Five items give an odd count, which shows how the columns are filled: three on the left and
    // two on the right. The values are the texts with "v" in front, so a value can be told from
    // its text in the page.
    for (const char* item : {"一", "二", "三", "四", "五"})
        list.AddItem("G", item, CString("v") + item);
    list.AddItem("G", "一", "kept");   // a known text keeps its value
    ASSERT_EQ(1, list.BuildLeftInfoPage("page.htm", m_strFolder.c_str()));

    // The left and right column templates start with the same text. The list placeholder has a
    // line to itself, because FindStringNoCase compares whole lines.
    const std::string column = "<td vAlign=top width=\"43%\" class=\"left1\">\r\n    <table vAlign=top width=\"100%\" "
                               "border=\"1\" cellspacing=\"2\" cellpadding=\"0\" class=\"border1\">\r\n"
                               "RAZURAD_Replace_Item_List\r\n    </table>\r\n</td>";
    EXPECT_EQ("<tr><td class=\"border2 title2\" align=\"center\"><a href=\"RAZURAD_Replace_Item_Href\"><font "
              "color=\"white\">RAZURAD_Replace_Item</font></a></td></tr>",
              Read("leftinfo_table_Item.ini"));
    EXPECT_EQ("<td height=\"22\" colspan=\"2\" align=\"center\" background=\"images/back.gif\" "
              "class=\"title1\">RAZURAD_Replace_Entry</td>\r\n",
              Read("leftinfo_table_Entry.ini"));
    EXPECT_EQ(column, Read("leftinfo_table_Item_left.ini"));
    EXPECT_EQ(column, Read("leftinfo_table_Item_right.ini"));
    EXPECT_EQ("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\r\n    <tr>\r\n"
              "RAZURAD_Replace_Table_Entry\r\n    </tr>\r\n    <tr>\r\nRAZURAD_Replace_Table_Item\r\n    </tr>\r\n"
              "</table>\r\n",
              Read("leftinfo_table.ini"));
    const std::string body = Read("leftinfo_body.ini");
    EXPECT_EQ(0u, body.find("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\""));
    EXPECT_EQ(22u, Count(body, "\r\n"));
    // The body ends with "</html>", 7 characters, and no line break follows it.
    EXPECT_EQ(body.size() - 7, body.rfind("</html>"));

    const std::string page = Read("page.htm");
    // Items 1, 3, 5 in the left column, 2 and 4 in the right one, in order.
    const size_t a1 = page.find("&G&v一"), a2 = page.find("&G&v二"), a3 = page.find("&G&v三");
    const size_t a4 = page.find("&G&v四"), a5 = page.find("&G&v五");
    ASSERT_NE(std::string::npos, a1);
    ASSERT_NE(std::string::npos, a2);
    // The left column is written in full before the right one, hence 1, 3, 5, 2, 4. A failed find
    // gives npos, the largest size_t, so with a2 known to be found the chain also proves that
    // items 3 and 5 are there.
    EXPECT_TRUE(a1 < a3 && a3 < a5 && a5 < a2 && a2 < a4);
    // A placeholder left in the page would mean that one of the templates was not filled in.
    EXPECT_EQ(0u, Count(page, "RAZURAD"));
    EXPECT_NE(std::string::npos, page.find(">G</td>"));
    EXPECT_EQ(std::string::npos, page.find("kept"));
}

TEST_F(TemplateFolder, NamesAreEscaped)
{
    LeftInfoGroupList list;
    list.SetTemplateFolder(m_strFolder.c_str());
    list.AddItem("A&B", "<b>", "x\"y");
    ASSERT_EQ(1, list.BuildLeftInfoPage("page.htm", m_strFolder.c_str()));
    const std::string page = Read("page.htm");
    // The link is "&", the group, "&" and the value. Those two separators stay raw while an
    // ampersand inside a name is escaped, so "A&B" with x"y becomes &A&amp;B&x&quot;y.
    EXPECT_NE(std::string::npos, page.find("href=\"&A&amp;B&x&quot;y\""));
    EXPECT_NE(std::string::npos, page.find("&lt;b&gt;"));
    EXPECT_EQ(std::string::npos, page.find("<b>"));
}

TEST_F(TemplateFolder, TemplateLines)
{
    CStringArray lines;
    // Comments only: 0, the file kept.
    Write("c.ini", ";one\r\n；two\r\n");
    // Both the ASCII and the full-width semicolon start a comment. The result is 0, yet the file
    // has content, so "default" must not replace it.
    EXPECT_EQ(0, LoadTemplateLines(lines, Path("c.ini").c_str(), "default"));
    EXPECT_EQ(";one\r\n；two\r\n", Read("c.ini"));
    // A blank before ';' keeps the line; empty lines stay.
    Write("k.ini", " ;kept\r\n\r\nx\r\n");
    ASSERT_EQ(1, LoadTemplateLines(lines, Path("k.ini").c_str(), "default"));
    // The line break after "x" ends the third line and does not open a fourth, empty one. The
    // assertion also guards the indexing below.
    ASSERT_EQ(3, lines.GetSize());
    EXPECT_STREQ(" ;kept", lines[0]);
    EXPECT_STREQ("", lines[1]);
    // A missing or empty file is seeded.
    EXPECT_EQ(0, LoadTemplateLines(lines, Path("m.ini").c_str(), "seed"));
    // The call that seeds a file still returns 0, so that result alone does not tell a seeded file
    // from one holding just comments.
    EXPECT_EQ("seed", Read("m.ini"));
    Write("e.ini", "");
    EXPECT_EQ(0, LoadTemplateLines(lines, Path("e.ini").c_str(), "seed"));
    EXPECT_EQ("seed", Read("e.ini"));
    // An existing file that cannot be read now is not overwritten.
    Write("u.ini", "mine");
    // Share mode 0 makes other attempts to open the file fail while this handle is open. The
    // handle must be closed before Read can check that the content survived.
    HANDLE hLock = CreateFileA(Path("u.ini").c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hLock);
    EXPECT_EQ(0, LoadTemplateLines(lines, Path("u.ini").c_str(), "seed"));
    CloseHandle(hLock);
    EXPECT_EQ("mine", Read("u.ini"));

    // The list placeholder must stand alone on its line, any case.
    lines.RemoveAll();
    lines.Add("x");
    lines.Add("razurad_replace_item_list");
    lines.Add("  RAZURAD_Replace_Item_List");
    EXPECT_EQ(1, FindStringNoCase(lines, "RAZURAD_Replace_Item_List", 0));
    // The search starts at index 2, where the leading blanks prevent a match, so the hit at index
    // 1 is not seen again.
    EXPECT_EQ(-1, FindStringNoCase(lines, "RAZURAD_Replace_Item_List", 2));
    EXPECT_EQ(-1, FindStringNoCase(lines, "x", 3));
    EXPECT_EQ(-1, FindStringNoCase(lines, "", 0));

    // The file exists, so the refusal comes from the pointer not being NULL. The length keeps its
    // 5, which shows that a refused call leaves the outputs alone.
    BYTE* pBuffer = (BYTE*)1;
    int nLength = 5;
    EXPECT_EQ(0, ReadWholeFile(&pBuffer, &nLength, Path("k.ini").c_str()));
    EXPECT_EQ(5, nLength);

    InfoRecordFileHeader header;
    InitHeader(header);
    EXPECT_EQ(0, memcmp(header.szMagic, "kqinfo\0\0", 8));
    EXPECT_TRUE(IsValidHeader(header));
    // The magic is still right here; a changed mark is enough to make the header invalid.
    header.cMark = 1;
    EXPECT_FALSE(IsValidHeader(header));
}
