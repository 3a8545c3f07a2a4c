// The default colour and font schemes the client folder gets (app/res,
// installed as ColorTempl.cfg / FontTempl.cfg and their .bak copies, which
// "恢复默认设置" restores): one row per default item of the display
// settings, in the rows' layout, with the item's default values.
#include "base/DefaultItemTables.h"
#include "base/GdiHelpers.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The rows of section [系统缺省] of the app/res scheme file, as GBK: key ->
// fields split at ";".
std::map<std::string, std::vector<std::string>> SchemeRows(const char* pszFile)
{
    // An empty map stands for a failure to read, convert or copy the file; both tests assert
    // against it before they compare rows.
    std::map<std::string, std::vector<std::string>> rows;
    const std::string strSource = testsupport::SourceTreeFile(std::string("app/res/") + pszFile);
    const std::string strGbk = testsupport::Utf8ToGbk(testsupport::ReadWholeFile(strSource));
    // The profile functions take a file path and ANSI text, hence the GBK copy. The full path
    // matters: a bare file name would be looked up in the Windows folder.
    const std::string strCopy = testsupport::ModuleFolder() + pszFile;
    if (strGbk.empty() || !testsupport::WriteWholeFile(strCopy, strGbk))
        return rows;
    // The section has to fit in this buffer; the call cuts a longer one short, and rows would then
    // be missing from the map.
    std::vector<char> buffer(64 * 1024);
    const DWORD n = GetPrivateProfileSectionA("系统缺省", buffer.data(), (DWORD)buffer.size(), strCopy.c_str());
    // The block is a run of null-terminated "key=value" strings closed by an empty one, so the
    // step is the string's length plus its terminator.
    for (const char* p = buffer.data(); p < buffer.data() + n && *p != '\0'; p += strlen(p) + 1)
    {
        const std::string strLine = p;
        const size_t nEqual = strLine.find('=');
        std::vector<std::string> fields;
        std::stringstream value(strLine.substr(nEqual + 1));
        // An empty field between two separators is kept, but a trailing ";" adds none: "a;;b;"
        // gives three fields.
        for (std::string strField; std::getline(value, strField, ';');)
            fields.push_back(strField);
        rows[strLine.substr(0, nEqual)] = fields;
    }
    DeleteFileA(strCopy.c_str());
    return rows;
}

// Builds the row key from name and id, for example "标题" and 2000 give "标题-2000".
std::string Key(const char* pszName, int nId)
{
    return std::string(pszName) + "-" + std::to_string(nId);
}

} // namespace

// The comparison goes both ways: each listed item must have its row, and the final count rules out
// rows that belong to no item.
TEST(SchemeFiles, TheColourSchemeHoldsEveryDefaultColour)
{
    const auto rows = SchemeRows("ColorTempl.cfg");
    ASSERT_FALSE(rows.empty()) << "app/res/ColorTempl.cfg";
    size_t nListed = 0;
    for (int i = 0; i < g_nDefaultColors; i++)
    {
        const DefaultColorRow& item = g_aDefaultColors[i];
        const auto it = rows.find(Key(item.pszName, item.nId));
        if ((item.dwColor & DEFAULT_SYSCOLOR_FLAG) != 0)
        {
            EXPECT_EQ(rows.end(), it) << item.pszName << ": a system colour stays the system's";
            continue;
        }
        ++nListed;
        ASSERT_NE(rows.end(), it) << item.pszName;
        // The colour is the COLORREF in decimal: RGB(255, 60, 60) would read 255 + 60 * 256 + 60 *
        // 65536 = 3947775.
        const std::vector<std::string> expected = {"1", std::to_string(item.nId), std::to_string(item.nPenStyle),
                                                   std::to_string(item.nPenWidth), std::to_string(item.dwColor)};
        EXPECT_EQ(expected, it->second) << item.pszName;
    }
    EXPECT_EQ(nListed, rows.size()) << "no row of another item";
}

TEST(SchemeFiles, TheFontSchemeHoldsEveryDefaultFont)
{
    const auto rows = SchemeRows("FontTempl.cfg");
    ASSERT_FALSE(rows.empty()) << "app/res/FontTempl.cfg";
    size_t nListed = 0;
    for (int i = 0; i < g_nDefaultFonts; i++)
    {
        const DefaultFontRow& item = g_aDefaultFonts[i];
        // Skipped items aren't counted, so a row for one of them would make the final count fail.
        if (item.nId < 1)
            continue;
        ++nListed;
        const auto it = rows.find(Key(item.pszName, item.nId));
        ASSERT_NE(rows.end(), it) << item.pszName;
        // The font the display settings make of the item.
        std::unique_ptr<CFont> pFont(CreateNamedFont(item.pszFace, item.nHeight, item.nStyle));
        ASSERT_NE(nullptr, pFont);
        LOGFONT lf;
        // Reading the font back gives the values as CreateNamedFont set them; the row must match
        // these, not the table's height and style.
        ASSERT_NE(0, pFont->GetLogFont(&lf));
        // Sixteen fields: the row type, the id, then the LOGFONT members in order with the face
        // last. The byte-sized members are promoted to int, so to_string prints numbers, not
        // characters.
        const std::vector<std::string> expected = {
            "2", std::to_string(item.nId), std::to_string(lf.lfHeight), std::to_string(lf.lfWidth),
            std::to_string(lf.lfEscapement), std::to_string(lf.lfOrientation), std::to_string(lf.lfWeight),
            std::to_string(lf.lfItalic), std::to_string(lf.lfUnderline), std::to_string(lf.lfStrikeOut),
            std::to_string(lf.lfCharSet), std::to_string(lf.lfOutPrecision), std::to_string(lf.lfClipPrecision),
            std::to_string(lf.lfQuality), std::to_string(lf.lfPitchAndFamily), lf.lfFaceName};
        EXPECT_EQ(expected, it->second) << item.pszName;
    }
    EXPECT_EQ(nListed, rows.size()) << "no row of another item";
}
