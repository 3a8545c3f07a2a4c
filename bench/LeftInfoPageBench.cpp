// The left information page from templates: the page frame's builder on a
// service table of 500 entries in 50 groups (page, InfoTree.ini section and
// service tables), against a hand loop over the same templates that writes
// the same page and the same InfoTree.ini keys in one pass each.
#include "bench/BenchFramework.h"
#include "base/CommEventRecord.h"
#include "base/SysPath.h"
#include "base/UserServiceInfo.h"
#include "datastore/DataPaths.h"
#include "market/UserServiceCodec.h"
#include "pages/InfoTemplates.h"
#include "pages/KqChildFrame.h"
#include <string>
#include <vector>

namespace {

// Each group takes one letter, A to Z and then a to z, so at most 52 groups have a letter of their
// own.
const int GROUPS = 50;
// At most 10, because the entry's index must stay a single digit: entry numbers are 100 + g * 10 +
// e and run from 100 to 599, clear of the group numbers 1 to 50.
const int ENTRIES_PER_GROUP = 10;

void WriteAll(const CString& strPath, const std::string& strText)
{
    HANDLE h = CreateFileA(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD dw = 0;
    WriteFile(h, strText.data(), (DWORD)strText.size(), &dw, NULL);
    CloseHandle(h);
}

// Reads in blocks of up to 64 KB until a read returns nothing. A file that can't be opened gives
// an empty string, the same as an empty file.
std::string ReadAll(const CString& strPath)
{
    HANDLE h = CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    std::string strText;
    if (h == INVALID_HANDLE_VALUE)
        return strText;
    char buffer[65536];
    DWORD dw = 0;
    while (ReadFile(h, buffer, sizeof(buffer), &dw, NULL) && dw > 0)
        strText.append(buffer, dw);
    CloseHandle(h);
    return strText;
}

// One row of the service table, with numbers kept as text because the table's columns are string
// arrays. The length of strSite tells the kinds apart: one character is a group, more is an entry.
struct Row
{
    std::string strNumber, strSite, strName, strColour, strLink;
};

// Each group row is followed directly by its entries, the order HandLoop needs to find where a
// group ends. The result has 50 + 500 = 550 rows.
std::vector<Row> MakeRows()
{
    std::vector<Row> rows;
    for (int g = 0; g < GROUPS; g++)
    {
        const std::string strCode(1, (char)(g < 26 ? 'A' + g : 'a' + g - 26));
        rows.push_back({std::to_string(g + 1), strCode, "分组" + std::to_string(g), "0", ""});
        for (int e = 0; e < ENTRIES_PER_GROUP; e++)
        {
            const int n = 100 + g * ENTRIES_PER_GROUP + e;
            // Entries 0, 3, 6 and 9 of a group have no link, so the replacement by about:blank is
            // exercised too.
            rows.push_back({std::to_string(n), strCode + std::to_string(e), "资讯栏目" + std::to_string(n),
                            std::to_string(n * 977 % 0xFFFFFF), e % 3 == 0 ? "" : "http://127.0.0.1/c?n=" +
                                                                                     std::to_string(n)});
        }
    }
    return rows;
}

// Turns the rows into columns: one array per column name, where the same index in every array
// belongs to the same row. The arrays are allocated here and released by FreeServiceAnswerMap in
// main.
void FillTable(CMapStringToOb& table, const std::vector<Row>& rows)
{
    const char* kColumns[] = {"l_service_no", "vc_service_site", "vc_service_name", "l_color", "l_title",
                              "c_view_type", "vc_link", "l_reservation_no", "l_crc_zx"};
    for (const char* pszColumn : kColumns)
        table.SetAt(pszColumn, new CStringArray);
    for (const Row& row : rows)
    {
        // The values stand in the order of kColumns. HandLoop writes the constant title, view type
        // and reservation (1, 1 and 0) as literals, so a change here must be made there as well,
        // or the pages differ.
        const std::string values[] = {row.strNumber, row.strSite, row.strName, row.strColour, "1", "1",
                                      row.strLink, "0", "3"};
        for (int c = 0; c < 9; c++)
            GetServiceColumn(table, kColumns[c])->Add(values[c].c_str());
    }
}

// The number holds red in its lowest byte, while the page wants red first, so the three byte pairs
// are swapped: 97700 is 017DA4 in hex and becomes #A47D01.
std::string Colour(const std::string& strValue)
{
    char sz[16];
    snprintf(sz, sizeof(sz), "%06X", (unsigned)(atol(strValue.c_str()) & 0xFFFFFF));
    const std::string s = sz;
    return "#" + s.substr(4, 2) + s.substr(2, 2) + s.substr(0, 2);
}

std::string Hex(const std::string& strText)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string strHex;
    // Taken as unsigned char because a negative char, as in the Chinese names, would give a
    // negative index after the shift.
    for (unsigned char c : strText)
    {
        strHex += kDigits[c >> 4];
        strHex += kDigits[c & 15];
    }
    return strHex;
}

void ReplaceAll(std::string& s, const std::string& strToken, const std::string& strValue)
{
    // The search goes on behind the inserted value, so a value that contains the token itself is
    // not expanded again and the loop ends.
    for (size_t n = s.find(strToken); n != std::string::npos; n = s.find(strToken, n + strValue.size()))
        s.replace(n, strToken.size(), strValue);
}

std::string Escape(const std::string& s)
{
    return (LPCSTR)EscapePageText(s.c_str());
}

// The same page and keys by hand: templates read once, one write each.
void HandLoop(const CString& strSetting, const std::vector<Row>& rows)
{
    const std::string strMain = ReadAll(strSetting + "Main.txt"), strBody = ReadAll(strSetting + "Body.txt"),
                      strItem = ReadAll(strSetting + "Item.txt"), strSub = ReadAll(strSetting + "SubItem.txt");
    std::string strPage, strTree = "[_系统信息_]\r\n";
    int nGroup = 0;
    for (size_t i = 0; i < rows.size();)
    {
        const std::string strGroup = rows[i].strName;
        const std::string strKey = "KeyId" + std::to_string(nGroup++);
        std::string strEntries;
        // Takes entries until the next one-character site code, leaving i on the next group's row:
        // group 0 is row 0, its entries are rows 1 to 10, and i ends at 11.
        for (i++; i < rows.size() && rows[i].strSite.size() > 1; i++)
        {
            const Row& r = rows[i];
            const std::string strLink = r.strLink.empty() ? "about:blank" : r.strLink;
            std::string s = strSub;
            // The closing @@@ is part of the token, so this does not touch @@@SubItemID@@@.
            ReplaceAll(s, "@@@SubItem@@@", Escape(r.strName));
            s += "\r\n";
            ReplaceAll(s, "@@@Item@@@", Escape(strGroup));
            ReplaceAll(s, "@@@Key@@@", strKey);
            ReplaceAll(s, "@@@SubItemID@@@", r.strNumber);
            ReplaceAll(s, "@@@FontColor@@@", Colour(r.strColour));
            ReplaceAll(s, "@@@ShowType@@@", "1");
            ReplaceAll(s, "@@@Reservation@@@", "0");
            ReplaceAll(s, "@@@LinkURL@@@", Escape(strLink));
            ReplaceAll(s, "@@@ShowTitle@@@", "1");
            // The fields go in unescaped, joined by &. As hex digits they need no quotes or
            // escaping in the attribute.
            ReplaceAll(s, "@@@HEX_Herf_Config@@@",
                       Hex(strGroup + "&" + r.strName + "&" + r.strNumber + "&1&0&" + strLink + "&1"));
            strEntries += s;
            // The %s is literal text of the key's value, not a format. Entry 100 gives its name,
            // then =100\100;100\%s.
            strTree += r.strName + "=" + r.strNumber + "\\" + r.strNumber + ";" + r.strNumber + "\\%s\r\n";
        }
        std::string strHead = strItem;
        ReplaceAll(strHead, "@@@Item@@@", Escape(strGroup));
        std::string strBlock = strBody;
        // The entries go in with their own @@@Item@@@ and @@@Key@@@ already replaced. Otherwise
        // the next replacement would put the group's whole heading markup into each entry's title
        // attribute.
        ReplaceAll(strBlock, "@@@SubItem@@@", strEntries);
        ReplaceAll(strBlock, "@@@Item@@@", strHead);
        ReplaceAll(strBlock, "@@@Key@@@", strKey);
        strPage += strBlock + "\r\n";
    }
    std::string strOut = strMain;
    ReplaceAll(strOut, "@@@Body@@@", strPage);
    WriteAll(strSetting + "hand_leftinfo.htm", strOut);
    WriteAll(strSetting + "HandTree.ini", strTree);
}

} // namespace

int main()
{
    if (!BenchStartFramework())
        return 1;
    const CString strSetting = GetSysPath(SYSPATH_SETTING);
    // The token names must match those HandLoop replaces; a token it does not know would stay in
    // its page as text.
    WriteAll(strSetting + "Main.txt", "<html><body>@@@Body@@@</body></html>");
    WriteAll(strSetting + "Body.txt", "<div id=@@@Key@@@>@@@Item@@@<ul>@@@SubItem@@@</ul></div>");
    WriteAll(strSetting + "Item.txt", "<h3>@@@Item@@@</h3>");
    WriteAll(strSetting + "SubItem.txt",
              "<li id=@@@Key@@@_@@@SubItemID@@@ style=\"color:@@@FontColor@@@\" title=\"@@@Item@@@\">"
              "<a href=\"@@@LinkURL@@@\" data-v=@@@ShowType@@@ data-r=@@@Reservation@@@ data-t=@@@ShowTitle@@@ "
              "data-c=@@@HEX_Herf_Config@@@>@@@SubItem@@@</a></li>");
    const std::vector<Row> rows = MakeRows();
    // Becomes the front of the builder's page name, bench_leftinfo.htm, which is read back and
    // deleted below.
    GetUserServiceInfo()->m_strFolder = "bench_";
    CKqChildFrame frame;
    CommEventRecord record = {};
    const int nRounds = 5;
    // Larger than any real time, so the first round sets both values; after that the fastest round
    // is kept.
    double dBuilder = 1e30, dHand = 1e30;
    for (int i = 0; i < nRounds; i++)
    {
        // Each round starts without the file, so the builder has no keys left over from the round
        // before. This and the filling of the table stay outside the timing.
        DeleteFileA(strSetting + "InfoTree.ini");
        CMapStringToOb table;
        FillTable(table, rows);
        double t0 = BenchMilliseconds();
        frame.BuildLeftInfoPage(&table, &record);
        double dTime = BenchMilliseconds() - t0;
        dBuilder = dTime < dBuilder ? dTime : dBuilder;
        FreeServiceAnswerMap(table);
        t0 = BenchMilliseconds();
        HandLoop(strSetting, rows);
        dTime = BenchMilliseconds() - t0;
        dHand = dTime < dHand ? dTime : dHand;
    }
    // Compares the files of the last round byte for byte.
    const bool bSame = ReadAll(strSetting + "bench_leftinfo.htm") == ReadAll(strSetting + "hand_leftinfo.htm");
    printf("left information page, %d groups x %d entries (%u page bytes), same page as the hand loop: %s\n", GROUPS,
           ENTRIES_PER_GROUP, (unsigned)ReadAll(strSetting + "bench_leftinfo.htm").size(), bSame ? "yes" : "NO");
    std::vector<char> a(1 << 20), b(1 << 20);
    // Both files are read through the profile API, which returns the section as key=value strings
    // separated by zeros. The lengths are compared first, so memcmp covers the same span in both
    // buffers.
    const DWORD dwA = GetPrivateProfileSectionA("_系统信息_", a.data(), (DWORD)a.size(), strSetting + "InfoTree.ini");
    const DWORD dwB = GetPrivateProfileSectionA("_系统信息_", b.data(), (DWORD)b.size(), strSetting + "HandTree.ini");
    printf("  the same %u InfoTree.ini keys: %s\n", (unsigned)(rows.size() - GROUPS),
           dwA == dwB && memcmp(a.data(), b.data(), dwA) == 0 ? "yes" : "NO");
    printf("  builder (page, InfoTree.ini, tables), best of %d: %.1f ms\n", nRounds, dBuilder);
    printf("  hand loop (page, the same keys in one write), best of %d: %.1f ms\n", nRounds, dHand);
    // The client folder is left as it was found: the templates, the pages,
    // the section and the profile's version go again.
    for (const char* pszFile : {"Main.txt", "Body.txt", "Item.txt", "SubItem.txt", "bench_leftinfo.htm",
                                "hand_leftinfo.htm", "HandTree.ini"})
        DeleteFileA(strSetting + pszFile);
    // A NULL key removes the whole section, while the NULL value in the next call removes just
    // that one key.
    WritePrivateProfileStringA("_系统信息_", NULL, NULL, strSetting + "InfoTree.ini");
    WritePrivateProfileStringA("LastUpdated", "bench_leftinfo.htm", NULL, GetAppProfilePath());
    GetUserServiceInfo()->FreeItems();
    return 0;
}
