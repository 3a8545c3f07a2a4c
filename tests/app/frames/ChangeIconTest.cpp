// The icon tool "更改图标": the copy NewTorqu.exe is never written over (an
// existing one gives the copy-failure message and stays as it was), the
// copy gets the icon file's images, the result texts, and the .ico reading
// and writing under it.
#include <gtest/gtest.h>
#include "app/DlgChangeIcon.h"
#include "base/ProgramIcon.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

#include <string>
#include <vector>

namespace {

// One message box the dialog asked for, kept so that a test can compare its text, caption and
// style.
struct Shown
{
    std::string strText, strCaption;
    UINT nType;
};
std::vector<Shown> g_shown;

// Stands in for the message box: it records the call and answers IDOK at once, so no test waits
// for a user.
int NoteMessage(CWnd*, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    g_shown.push_back({ lpszText, lpszCaption, nType });
    return IDOK;
}

std::string ProgramPath()
{
    // A NULL module means the executable of the running process, so the program whose icon is
    // changed here is the test executable itself.
    char sz[MAX_PATH] = "";
    GetModuleFileNameA(NULL, sz, sizeof(sz));
    return sz;
}

// An .ico file of the given number of 16 x 16 images, each a filled
// 32-bit DIB of the colour.
std::string IconFile(int nImages, DWORD dwColour)
{
    std::string image;
    BITMAPINFOHEADER bih = {};
    bih.biSize = sizeof(bih);
    bih.biWidth = 16;
    bih.biHeight = 32;   // colour and mask
    bih.biPlanes = 1;
    bih.biBitCount = 32;
    image.append((const char*)&bih, sizeof(bih));
    for (int i = 0; i < 16 * 16; i++)
        image.append((const char*)&dwColour, 4);
    // One bit a pixel with rows padded to 4 bytes gives 16 * 4 = 64 bytes. An image is thus 40 +
    // 1024 + 64 = 1128 bytes long.
    image.append(16 * 4, '\0');   // the mask: all shown
    std::string file;
    auto word = [&](WORD w) { file.append((const char*)&w, 2); };
    auto dword = [&](DWORD d) { file.append((const char*)&d, 4); };
    // The 6-byte file header: reserved, type 1 for icons, and the number of images.
    word(0);
    word(1);
    word((WORD)nImages);
    for (int i = 0; i < nImages; i++)
    {
        // One 16-byte directory entry for each image: width, height, colour count, a reserved
        // byte, planes, bits a pixel, then the image's size and its offset.
        file += (char)16;
        file += (char)16;
        file += '\0';
        file += '\0';
        word(1);
        word(32);
        dword((DWORD)image.size());
        // The images follow the whole directory, so with two images the first starts at 6 + 32 =
        // 38 and the second at 38 + 1128 = 1166.
        dword((DWORD)(6 + 16 * nImages + i * image.size()));
    }
    for (int i = 0; i < nImages; i++)
        file += image;
    return file;
}

// The number of images of the group icon 10111 of an executable file.
int GroupCount(const std::string& strExe)
{
    // Mapped as data only: the resources can be read without running any code of the executable.
    HMODULE hModule = LoadLibraryExA(strExe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (hModule == NULL)
        return -1;
    HRSRC hRes = FindResourceA(hModule, MAKEINTRESOURCEA(PROGRAM_ICON_GROUP), RT_GROUP_ICON);
    // Stays -1 when the group is missing or shorter than its header, the same answer as for a file
    // that cannot be loaded.
    int nCount = -1;
    // The third word of the group header is the image count. It is read before FreeLibrary, which
    // ends the resource's mapping.
    if (hRes != NULL && SizeofResource(hModule, hRes) >= 6)
        nCount = ((const WORD*)LockResource(LoadResource(hModule, hRes)))[2];
    FreeLibrary(hModule);
    return nCount;
}

// Swaps the dialog's message function for the recorder and removes the copy before and after each
// test, because an existing copy makes the dialog stop with the copy failure.
class ChangeIcon : public testing::Test
{
protected:
    void SetUp() override
    {
        g_shown.clear();
        m_pfnSaved = CDlgChangeIcon::s_pfnMessage;
        CDlgChangeIcon::s_pfnMessage = &NoteMessage;
        DeleteFileA(CDlgChangeIcon::TargetPath());
    }
    void TearDown() override
    {
        CDlgChangeIcon::s_pfnMessage = m_pfnSaved;
        DeleteFileA(CDlgChangeIcon::TargetPath());
    }
    // Runs the dialog with the icon file and presses 更改.
    void Change(const std::string& strIconFile)
    {
        CDlgChangeIcon dialog;
        // Created modeless, so no modal loop runs and the click sent below is handled before
        // Change returns. A failed ASSERT leaves only this helper; the callers notice it by the
        // missing message.
        ASSERT_TRUE(dialog.Create(IDD_CHANGE_ICON, NULL));
        dialog.SetDlgItemText(IDC_ICON_FILE, strIconFile.c_str());
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)dialog.GetDlgItem(IDOK)->m_hWnd);
        dialog.DestroyWindow();
    }
    int (*m_pfnSaved)(CWnd*, LPCTSTR, LPCTSTR, UINT) = NULL;
};

} // namespace

TEST_F(ChangeIcon, AnExistingCopyIsLeftAsItWasAndSaysSo)
{
    const std::string strTarget = (LPCSTR)CDlgChangeIcon::TargetPath();
    ASSERT_TRUE(testsupport::WriteWholeFile(strTarget, "older copy"));
    // The test never writes any.ico; the failed copy is reported, not the icon file.
    Change(testsupport::ModuleFolder() + "any.ico");
    ASSERT_EQ(1u, g_shown.size());
    EXPECT_EQ("不能将文件" + ProgramPath() + "复制到" + strTarget, g_shown[0].strText);
    EXPECT_EQ("失败", g_shown[0].strCaption);
    EXPECT_EQ((UINT)(MB_OK | MB_ICONERROR), g_shown[0].nType);
    EXPECT_EQ("older copy", testsupport::ReadWholeFile(strTarget));
}

TEST_F(ChangeIcon, TheCopyGetsTheIconFilesImagesOrTheReasonWhyNot)
{
    const std::string strTarget = (LPCSTR)CDlgChangeIcon::TargetPath();
    // The icon file must hold as many images as the program's own group, so the cases are built
    // from this count instead of a fixed number.
    const int nImages = GroupCount(ProgramPath());
    ASSERT_GT(nImages, 0) << "the program's group icon";
    struct Case
    {
        const char* pszName;
        std::string strBytes;   // empty: no file
        int nResult;
    };
    // The 30 bytes of short.ico still include the header with the right count, so that case gets
    // past the count check and fails on the image data with -9. The successful case has to stay
    // last, because the checks after the loop read the copy it leaves.
    const Case cases[] = {
        { "missing.ico", "", -2 },
        { "other-count.ico", IconFile(nImages + 1, 0xFF0000), -8 },
        { "short.ico", IconFile(nImages, 0xFF0000).substr(0, 30), -9 },
        { "same-count.ico", IconFile(nImages, 0x00FF00), 1 },
    };
    for (const Case& c : cases)
    {
        g_shown.clear();
        // The copy of the case before would otherwise make this one end with the copy failure.
        DeleteFileA(strTarget.c_str());
        const std::string strIcon = testsupport::ModuleFolder() + c.pszName;
        // Removes a file from an earlier run, so that missing.ico really is missing.
        DeleteFileA(strIcon.c_str());
        if (!c.strBytes.empty())
            ASSERT_TRUE(testsupport::WriteWholeFile(strIcon, c.strBytes));
        Change(strIcon);
        ASSERT_EQ(1u, g_shown.size()) << c.pszName;
        // The expected text comes from ResultText itself; its wording is checked separately in
        // TheResultTable.
        EXPECT_EQ(std::string((LPCSTR)CDlgChangeIcon::ResultText(c.nResult, strTarget.c_str(), strIcon.c_str())),
                  g_shown[0].strText) << c.pszName;
        EXPECT_EQ("更改提示", g_shown[0].strCaption);
        // The copy comes before the icon change and stays even when the change fails.
        EXPECT_TRUE(testsupport::PathExists(strTarget)) << "the copy was made: " << c.pszName;
    }
    // The changed copy holds the new images: its group and its first icon.
    EXPECT_EQ(nImages, GroupCount(strTarget));
    HMODULE hCopy = LoadLibraryExA(strTarget.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE((HMODULE)NULL, hCopy);
    HRSRC hGroup = FindResourceA(hCopy, MAKEINTRESOURCEA(PROGRAM_ICON_GROUP), RT_GROUP_ICON);
    ASSERT_NE((HRSRC)NULL, hGroup);
    const BYTE* pGroup = (const BYTE*)LockResource(LoadResource(hCopy, hGroup));
    // Group entries in a resource are 14 bytes and end in the id of their RT_ICON resource, so the
    // first id lies 12 bytes past the 6-byte header.
    const WORD wFirst = *(const WORD*)(pGroup + 6 + 12);
    HRSRC hIcon = FindResourceA(hCopy, MAKEINTRESOURCEA(wFirst), RT_ICON);
    ASSERT_NE((HRSRC)NULL, hIcon);
    // An RT_ICON resource holds the bare image, so the file header and the single directory entry,
    // 22 bytes, are cut off.
    const std::string strImage = IconFile(1, 0x00FF00).substr(6 + 16);
    ASSERT_EQ(strImage.size(), SizeofResource(hCopy, hIcon));
    EXPECT_EQ(0, memcmp(strImage.data(), LockResource(LoadResource(hCopy, hIcon)), strImage.size()));
    FreeLibrary(hCopy);
}

TEST(ChangeIconTexts, TheResultTable)
{
    struct Case
    {
        int nResult;
        const char* pszText;
    };
    // Result -1 names the copy while -2, -8 and -9 name the icon file, so swapped path arguments
    // would show here. The last two rows are codes without a text of their own.
    const Case cases[] = {
        { 1, "更改成功，更改后的文件是：D:\\NewTorqu.exe!" },
        { 0, "更改失败：参数不合法！" },
        { -1, "更改失败：D:\\NewTorqu.exe文件不存在或不能打开!" },
        { -2, "更改失败：D:\\a.ico文件不存在或不能打开!" },
        { -5, "更改失败：内存不足!" },
        { -8, "更改失败：D:\\a.ico文件不合法(与要求的组图标分类数不一对)!" },
        { -9, "更改失败：D:\\a.ico文件不合法(图标数据长度不一至)!" },
        { -10, "未知的返回" },
        { 2, "未知的返回" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.pszText), CDlgChangeIcon::ResultText(c.nResult, "D:\\NewTorqu.exe", "D:\\a.ico"))
            << c.nResult;
}

TEST(ProgramIconFile, ExportWritesTheGroupAsAnIcoFileThatReadsBack)
{
    const std::string strPath = testsupport::ModuleFolder() + "exported.ico";
    DeleteFileA(strPath.c_str());
    ASSERT_TRUE(ExportProgramIcon(strPath.c_str()));
    const std::string strBytes = testsupport::ReadWholeFile(strPath);
    std::vector<IconFileImage> images;
    ASSERT_TRUE(ParseIconFile((const BYTE*)strBytes.data(), strBytes.size(), images));
    EXPECT_EQ((size_t)GroupCount(ProgramPath()), images.size());
    // Cut anywhere inside its images, the file reads as no icon file.
    for (size_t nCut : { (size_t)0, (size_t)5, (size_t)6 + 15, strBytes.size() - 1 })
        EXPECT_FALSE(ParseIconFile((const BYTE*)strBytes.data(), nCut, images)) << nCut;
    // Lets Windows read the file too, so the check does not rest on ParseIconFile alone. Size 0
    // with LR_DEFAULTSIZE asks for the system's icon size.
    const HICON hIcon = (HICON)LoadImageA(NULL, strPath.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE);
    EXPECT_NE((HICON)NULL, hIcon) << "the system reads the file as an icon";
    if (hIcon != NULL)
        DestroyIcon(hIcon);
}
