// The about box: the client's modules found in the program's folder by
// their version records, listed with their versions; modules without a
// record are left out; the picture-only box.
#include "app/ClientVersion.h"
#include "controls/ControlsTest.h"
#include "controls/ControlsRes.h"
#include "controls/ModuleVersion.h"
#include "controls/VerInfoDlg.h"
#include "support/BmpBytes.h"
#include "support/TestFiles.h"

#include <commctrl.h>
#include <vector>

// The tests put module files and pictures in place and check three layers: the record reader on
// raw bytes and on whole folders, the text box's list over the fixture's modules, and the choice
// of template and size for the picture box. Both dialogs are modal, so a script is set up before
// DoModal, looks at the window while it is open and makes it close. What the script copied out is
// checked after DoModal returns.
CONTROLS_TEST_APP()

namespace {

// A module file's bytes with a record somewhere in the middle.
std::string WithRecord(const std::string& strName, const std::string& strVersion)
{
    // The layout is filler, marker, NUL, name, NUL, version, NUL, filler, so the marker starts at
    // byte 300. The record test counts its cuts from that offset, so a new filler length has to be
    // carried over there.
    std::string s(300, 'M');
    s += ModuleVersionMarker();
    s += '\0';
    s += strName;
    s += '\0';
    s += strVersion;
    s += '\0';
    s += std::string(200, 'Z');
    return s;
}

struct Row
{
    std::string strName, strVersion;
};

std::vector<Row> ListRows(HWND hDlg)
{
    std::vector<Row> rows;
    HWND hList = ::GetDlgItem(hDlg, IDC_ABOUT_MODULES);
    const int n = (int)::SendMessage(hList, LVM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < n; ++i)
    {
        char sz[2][256] = {"", ""};
        for (int c = 0; c < 2; ++c)
        {
            // The message takes the row in wParam and the column in the item, and fills the buffer
            // with at most 255 characters and a NUL.
            LVITEMA item = {};
            item.iSubItem = c;
            item.pszText = sz[c];
            item.cchTextMax = 256;
            ::SendMessage(hList, LVM_GETITEMTEXTA, i, (LPARAM)&item);
        }
        rows.push_back(Row{sz[0], sz[1]});
    }
    return rows;
}

class AboutBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strFolder = testsupport::ModuleFolder();
        // The program itself, as installed beside its modules.
        ASSERT_TRUE(testsupport::PlaceFile(m_strFolder + "..\\..\\bin\\Torqu.exe", m_strFolder + "Torqu.exe"));
        // The names are stored before the module files are written, because gtest runs TearDown
        // even after a failed SetUp and a half-written set must go too. If Torqu.exe cannot be
        // placed, the list is still empty and nothing is deleted.
        m_files = {"Torqu.exe", "Plain.dll", "Long.dll", "Noname.dll"};
        ASSERT_TRUE(testsupport::WriteWholeFile(m_strFolder + "Plain.dll", std::string(4000, 'P')));
        ASSERT_TRUE(testsupport::WriteWholeFile(m_strFolder + "Long.dll", WithRecord(std::string(70, 'L'), "X01.2.3")));
        ASSERT_TRUE(testsupport::WriteWholeFile(m_strFolder + "Noname.dll", WithRecord("", "X09.9.9")));
    }
    void TearDown() override
    {
        for (const std::string& s : m_files)
            ::DeleteFileA((m_strFolder + s).c_str());
    }
    std::string m_strFolder;
    std::vector<std::string> m_files;
};

} // namespace

TEST(ModuleVersion, RecordsAreFoundInTheFilesBytes)
{
    const std::string strRecord = WithRecord("行情插件", "V12.3.4.5");
    const BYTE* p = (const BYTE*)strRecord.data();
    EXPECT_EQ(FindMarker(p, (int)strRecord.size(), ModuleVersionMarker()), p + 300);
    EXPECT_EQ(FindMarker(p, 300 + 50, ModuleVersionMarker()), nullptr);   // cut inside the marker
    EXPECT_EQ(strlen(ModuleVersionMarker()), (size_t)MODULE_MARKER_LENGTH);

    const std::string strFolder = testsupport::MakeTempFolder("modver");
    // A record counts as found by its marker alone, so c.dll and d.dll give TRUE with an empty
    // version. In b.dll the version keeps V, ten digits, the point and three more digits, which
    // makes 15. The cut for d.dll keeps 300 bytes of filler, 52 for the marker and its NUL, and 4
    // for two double-byte characters of the name.
    const struct
    {
        const char* pszFile;
        std::string bytes;
        BOOL bFound;
        const char* pszName;
        const char* pszVersion;
    } cases[] = {
        {"a.dll", strRecord, TRUE, "行情插件", "V12.3.4.5"},
        {"b.dll", WithRecord("N", "V1234567890.12345678"), TRUE, "N", "V1234567890.123"},   // 15 kept
        {"c.dll", WithRecord("", "V1.0"), TRUE, "", ""},    // no name: no version either
        {"d.dll", strRecord.substr(0, 300 + 52 + 4), TRUE, "行情", ""},   // the file ends in the name
        {"e.dll", std::string(100, 'x'), FALSE, "", ""},
        {"f.dll", "", FALSE, "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszFile);
        ASSERT_TRUE(testsupport::WriteWholeFile(strFolder + c.pszFile, c.bytes));
        ModuleVersionRecord record;
        // Zeroed first, so the files without a marker compare as empty strings even if the reader
        // leaves the record untouched.
        memset(&record, 0, sizeof(record));
        EXPECT_EQ(ReadModuleVersion((strFolder + c.pszFile).c_str(), &record), c.bFound);
        EXPECT_STREQ(record.szName, c.pszName);
        EXPECT_STREQ(record.szVersion, c.pszVersion);
    }
    CStringArray versions;
    EXPECT_TRUE(ScanModuleVersions((strFolder + "*.dll").c_str(), &versions, 0));
    // These are a.dll to d.dll; e.dll has no marker and f.dll has no bytes.
    EXPECT_EQ(versions.GetSize(), 4);
    CPtrArray entries;
    EXPECT_TRUE(ScanModuleVersionList((strFolder + "*.dll").c_str(), &entries));
    ASSERT_EQ(entries.GetSize(), 4);
    // The array holds untyped pointers that the caller has to free, so each is deleted through its
    // real type.
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        delete (ModuleVersionEntry*)entries[i];
    EXPECT_FALSE(ScanModuleVersions((strFolder + "*.none").c_str(), &versions, 1));
    testsupport::RemoveFolderTree(strFolder);
}

TEST_F(AboutBox, ListsTheModulesWithTheirVersions)
{
    std::vector<Row> rows;
    ModalScript script;
    // The rows are copied while the box is open, since its list window is gone once DoModal
    // returns.
    script.Then("关于...", [&](HWND hDlg) {
        rows = ListRows(hDlg);
        ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    CVerInfoDlg dlg(IDD_ABOUT_TEXT);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(rows.size(), 3u);   // Plain.dll has no record, the test program neither
    EXPECT_EQ(rows[0].strName, "1、客户端主程序(Torqu.exe)");
    // The version without its first three characters: the client's version
    // text, which the update check compares with the server's.
    EXPECT_EQ(rows[0].strVersion, CLIENT_VERSION_TEXT);
    std::vector<std::string> names;
    // The separator takes two bytes in the double-byte code page, hence the + 2 here and the
    // three-byte prefixes below, a digit and the separator.
    for (const Row& r : rows)
        names.push_back(r.strName.substr(r.strName.find("、") + 2));
    // Only the main program has a fixed place, the first. The others are sorted so that the order
    // in which the folder yields them does not matter; "(" sorts before "L", which puts the
    // nameless module ahead.
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names[1], "(Noname.dll)");   // a record without a name
    EXPECT_EQ(names[2], std::string(63, 'L') + "(Long.dll)");   // a 70-character name shows 63
    for (const Row& r : rows)
        EXPECT_EQ(r.strName.find("Plain.dll"), std::string::npos);
    EXPECT_EQ(rows[1].strName.substr(0, 3), "2、");
    EXPECT_EQ(rows[2].strName.substr(0, 3), "3、");
}

TEST(AboutPicture, TheSplashPictureSizesTheBoxAndWithoutItTheTemplateDoes)
{
    SettingFile about("about.bmp");
    SettingFile splash("Splash.bmp");
    EXPECT_EQ(CVerInfoDlg::TemplateForApp(), (UINT)IDD_ABOUT_TEXT);
    // The picture only has to exist for the other template to be chosen; its 8 by 8 pixels match
    // neither of the sizes checked below.
    about.Write(testsupport::MakeBmpBytes(8, 8, 24, RGB(0, 0, 255)));
    EXPECT_EQ(CVerInfoDlg::TemplateForApp(), (UINT)IDD_ABOUT_PICTURE);
    // The case without the splash has to come first, because nothing in the loop takes the file
    // away again.
    const struct
    {
        bool bSplash;
    } cases[] = {{false}, {true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bSplash);
        if (c.bSplash)
            splash.Write(testsupport::MakeBmpBytes(120, 80, 24, RGB(0, 128, 0)));
        // The 300 by 200 are dialog units until MapDialogRect turns them into pixels for this
        // dialog's font.
        CRect rcWindow, rcClient, rcTemplate(0, 0, 300, 200);
        COLORREF crCentre = CLR_INVALID;
        ModalScript script;
        script.Then("", [&](HWND hDlg) {
            ::GetWindowRect(hDlg, &rcWindow);
            ::GetClientRect(hDlg, &rcClient);
            ::MapDialogRect(hDlg, &rcTemplate);
            // (60, 40) is the middle of the 120 by 80 splash.
            crCentre = ClientPixel(hDlg, 60, 40);
            // a click on the box closes it
            ::SendMessage(hDlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        });
        CVerInfoDlg dlg(IDD_ABOUT_PICTURE);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(script.Done());
        if (c.bSplash)
        {
            EXPECT_EQ(rcWindow.Size(), CSize(120, 80));
            EXPECT_EQ(crCentre, RGB(0, 128, 0));
        }
        else
            EXPECT_EQ(rcClient.Size(), rcTemplate.Size());   // the template's own size
    }
}
