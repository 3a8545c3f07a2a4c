// Fonts, brushes, the triangle mark (by pixels), bitmaps and .bmp files,
// menus, resource bytes and the icon resources of an executable.
#include "base/GdiHelpers.h"
#include "base/GlobalBlock.h"
#include "base/common/ClientFolder.h"
#include "fw/gdi/Canvas.h"
#include "support/TestFiles.h"
#include "GdiTestIds.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks the drawing, file and icon helpers by their visible results: pixels read back from a
// canvas, bytes read back from files, and resources found in a patched copy of the running
// program. Expected file contents are read at fixed offsets through Dword, which copies four bytes
// without checking the length, so the tests assert a file's size before using it. MakeIcon builds
// the icon files fed to the replacement tests, and its image sizes decide which result code is
// expected. Files go into a ClientFolder made by each test, and the window tests create real
// windows, so a desktop is needed.
DWORD Dword(const std::string& str, size_t nOffset)
{
    DWORD dw = 0;
    memcpy(&dw, str.data() + nOffset, 4);
    return dw;
}

// An .ico file of 32-bit square images of the given sizes in pixels.
std::string MakeIcon(const std::vector<int>& sizes, BYTE nFill)
{
    // The image blocks are built first because the directory in front of them must state each
    // one's length and offset.
    std::vector<std::string> images;
    for (int n : sizes)
    {
        BITMAPINFOHEADER bi = {};
        bi.biSize = 40;
        bi.biWidth = n;
        // An icon image declares twice its height, since the colour rows and the one-bit mask rows
        // are counted together.
        bi.biHeight = 2 * n;
        bi.biPlanes = 1;
        bi.biBitCount = 32;
        std::string strImage((const char*)&bi, sizeof(bi));
        strImage += std::string((size_t)(n * n * 4), (char)nFill);
        // Mask rows are padded to 32 bits, so a size of 8 gives 1 * 4 * 8 = 32 bytes. With the
        // 40-byte header and 256 bytes of pixels the image is 328 bytes; size 4 gives 120 and size
        // 16 gives 1128.
        strImage += std::string((size_t)(((n + 31) / 32) * 4 * n), '\0');
        images.push_back(strImage);
    }
    std::string str;
    // The file header is three words: zero, type 1 for an icon, and the number of images.
    WORD aDir[3] = {0, 1, (WORD)sizes.size()};
    str.append((const char*)aDir, 6);
    // Image data starts after the 6-byte header and one 16-byte entry per image, so two images
    // start at 38.
    DWORD dwOffset = 6 + 16 * (DWORD)sizes.size();
    for (size_t i = 0; i < sizes.size(); i++)
    {
        // Width and height are single bytes here, so sizes must stay below 256 to be stored as
        // given.
        BYTE aHead[4] = {(BYTE)sizes[i], (BYTE)sizes[i], 0, 0};
        WORD aPlanes[2] = {1, 32};
        DWORD aSize[2] = {(DWORD)images[i].size(), dwOffset};
        str.append((const char*)aHead, 4);
        str.append((const char*)aPlanes, 4);
        str.append((const char*)aSize, 8);
        // The next image follows without a gap: after a first image of 328 bytes at 38, the second
        // is at 366.
        dwOffset += (DWORD)images[i].size();
    }
    for (const std::string& strImage : images)
        str += strImage;
    return str;
}

} // namespace

TEST(CreateNamedFont, FaceHeightAndStyle)
{
    // Size 30 and bold both differ from the values expected back, so the checks show that the
    // request was ignored and not just met by chance.
    CFont* pFont = CreateNamedFont("", 30, FONTSTYLE_BOLD);
    ASSERT_NE(nullptr, pFont);
    LOGFONTA lf;
    pFont->GetLogFont(&lf);
    EXPECT_STREQ("宋体", lf.lfFaceName);
    EXPECT_EQ(-16, lf.lfHeight);  // an empty face gives 宋体 16 whatever was asked
    EXPECT_EQ(FW_NORMAL, lf.lfWeight);
    // The font comes back as a heap object that the caller must delete.
    delete pFont;

    pFont = CreateNamedFont("Arial", 12, FONTSTYLE_BOLD | FONTSTYLE_ITALIC | FONTSTYLE_UNDERLINE);
    ASSERT_NE(nullptr, pFont);
    pFont->GetLogFont(&lf);
    EXPECT_STREQ("Arial", lf.lfFaceName);
    // A negative height asks for the character height without internal leading, so size 12 is
    // stored as -12.
    EXPECT_EQ(-12, lf.lfHeight);
    EXPECT_EQ(FW_BOLD, lf.lfWeight);
    EXPECT_TRUE(lf.lfItalic);
    EXPECT_TRUE(lf.lfUnderline);
    EXPECT_EQ(DEFAULT_CHARSET, lf.lfCharSet);
    delete pFont;

    CBrush brush;
    // The first call finds a brush with no GDI object yet and the second finds one that already
    // has a colour; both must end with the new colour. The handle is read from the brush again
    // each time, as it may have been replaced.
    SetBrushColor(&brush, RGB(1, 2, 3));
    LOGBRUSH lb;
    ASSERT_TRUE(GetObjectA(brush.m_hObject, sizeof(lb), &lb));
    EXPECT_EQ(RGB(1, 2, 3), lb.lbColor);
    SetBrushColor(&brush, RGB(4, 5, 6));
    GetObjectA(brush.m_hObject, sizeof(lb), &lb);
    EXPECT_EQ(RGB(4, 5, 6), lb.lbColor);
    // A null brush must be tolerated; there is no result to compare, so the check is that the call
    // returns.
    SetBrushColor(NULL, 0);
}

TEST(DrawTriangleMark, PointsAndFillsInsideTheRectangle)
{
    const COLORREF crWhite = RGB(255, 255, 255), crRed = RGB(255, 0, 0), crBlack = RGB(0, 0, 0);
    struct Case
    {
        int nDirection;
        POINT ptInside;   // near the base
        POINT ptOutside;  // a corner beside the tip
        POINT ptTip;
    };
    // The rectangle runs from 5 to 35, so its middle is 20. For the upward mark the tip is at (20,
    // 5), the base lies along y = 35, (20, 30) is well inside, and (7, 7) is in the empty corner
    // beside the tip.
    const Case aCases[] = {
        {TRIANGLE_UP, {20, 30}, {7, 7}, {20, 5}},
        {TRIANGLE_DOWN, {20, 10}, {7, 33}, {20, 35}},
        {TRIANGLE_LEFT, {30, 20}, {7, 7}, {5, 20}},
        {TRIANGLE_RIGHT, {10, 20}, {33, 7}, {35, 20}},
    };
    for (const Case& c : aCases)
    {
        // A fresh white canvas for each direction keeps the pixel counts free of the previous
        // mark.
        Canvas canvas(41, 41, crWhite);
        CPen pen(PS_SOLID, 1, crBlack);
        CPen* pOldPen = canvas.dc().SelectObject(&pen);
        DrawTriangleMark(&canvas.dc(), 5, 5, 35, 35, crRed, c.nDirection);
        // The old pen goes back before the local pen is destroyed, which happens ahead of the
        // canvas; otherwise the device context would still hold a deleted pen.
        canvas.dc().SelectObject(pOldPen);
        EXPECT_EQ(crRed, canvas.Pixel(c.ptInside.x, c.ptInside.y)) << c.nDirection;
        EXPECT_EQ(crWhite, canvas.Pixel(c.ptOutside.x, c.ptOutside.y)) << c.nDirection;
        // The tip is black because the outline is drawn with the selected pen, while the colour
        // argument only fills the inside.
        EXPECT_EQ(crBlack, canvas.Pixel(c.ptTip.x, c.ptTip.y)) << c.nDirection;
        // About half the rectangle is filled; nothing outside it is touched.
        int nRed = canvas.CountColour(CRect(0, 0, 41, 41), crRed);
        // Half of 30 x 30 is 450. The black outline takes some of those pixels, so the red count
        // must fall below that, and the lower bound of 330 catches a mark that is too small.
        EXPECT_GT(nRed, 330) << c.nDirection;
        EXPECT_LT(nRed, 450) << c.nDirection;
        EXPECT_EQ(0, canvas.CountNot(CRect(0, 0, 41, 5), crWhite)) << c.nDirection;
        // The area starts at row 36 because row 35 still belongs to the mark: the downward tip is
        // drawn there.
        EXPECT_EQ(0, canvas.CountNot(CRect(0, 36, 41, 41), crWhite)) << c.nDirection;
    }
}

TEST(DeviceIndependentBitmaps, BitmapToDibToFile)
{
    Canvas canvas(7, 5, RGB(10, 20, 30));
    canvas.dc().SetPixel(0, 0, RGB(200, 100, 50));  // top left
    canvas.dc().SetPixel(6, 4, RGB(1, 2, 3));       // bottom right
    HDC hScreen = GetDC(NULL);
    CBitmap bitmap;
    // The bitmap is made compatible with the screen, not with the new memory context, which starts
    // out monochrome and would give a one-bit bitmap.
    bitmap.Attach(CreateCompatibleBitmap(hScreen, 7, 5));
    HDC hMem = CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = SelectObject(hMem, bitmap.m_hObject);
    BitBlt(hMem, 0, 0, 7, 5, canvas.dc().m_hDC, 0, 0, SRCCOPY);
    // The bitmap is taken out of the memory context before it is converted, because GDI requires a
    // bitmap to be deselected when its bits are read.
    SelectObject(hMem, hOld);
    DeleteDC(hMem);
    ReleaseDC(NULL, hScreen);

    // A compression other than BI_RGB, here BI_BITFIELDS, must be refused with a null handle.
    EXPECT_EQ(nullptr, CreateDIBFromBitmap(&bitmap, BI_BITFIELDS, NULL));
    HGLOBAL hDIB = CreateDIBFromBitmap(&bitmap, BI_RGB, NULL);
    ASSERT_NE(nullptr, hDIB);
    const BITMAPINFOHEADER* pInfo = (const BITMAPINFOHEADER*)GlobalLock(hDIB);
    EXPECT_EQ(40u, pInfo->biSize);
    EXPECT_EQ(7, pInfo->biWidth);
    EXPECT_EQ(5, pInfo->biHeight);
    EXPECT_EQ(32, pInfo->biBitCount);
    // At 32 bits there is no colour table, so the pixels follow the header directly, and 7 pixels
    // of 4 bytes need no row padding.
    const DWORD* pPixels = (const DWORD*)(pInfo + 1);
    EXPECT_EQ(0x00C86432u, pPixels[4 * 7] & 0xFFFFFF);  // bottom-up: row 4 is the top row
    // Index 6 is the last column of the first stored row, which is the bottom right pixel. The
    // high byte is masked off since it carries no colour, and the red byte is above green and
    // blue, the reverse of a COLORREF.
    EXPECT_EQ(0x00010203u, pPixels[6] & 0xFFFFFF);
    EXPECT_EQ(0x000A141Eu, pPixels[3 * 7 + 3] & 0xFFFFFF);
    GlobalUnlock(hDIB);

    ClientFolder scratch;
    std::string strPath = scratch.Dir() + "out.bmp";
    EXPECT_TRUE(SaveDIBToFile(strPath.c_str(), hDIB));
    std::string strFile = testsupport::ReadWholeFile(strPath);
    // 14 bytes of file header, 40 of bitmap header and 140 of pixels make 194 bytes.
    ASSERT_EQ(54u + 7 * 5 * 4, strFile.size());
    EXPECT_EQ("BM", strFile.substr(0, 2));
    EXPECT_EQ(54u + 7 * 5 * 4, Dword(strFile, 2));
    EXPECT_EQ(0u, Dword(strFile, 6));
    EXPECT_EQ(54u, Dword(strFile, 10));
    EXPECT_EQ(0x00C86432u, Dword(strFile, 54 + 4 * 7 * 4) & 0xFFFFFF);
    // The DIB stays with the caller after saving, so the test frees it.
    GlobalFree(hDIB);
    EXPECT_FALSE(SaveDIBToFile(strPath.c_str(), NULL));
}

TEST(DeviceIndependentBitmaps, AWindowIsSavedAsABmpFile)
{
    HWND hWnd = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 10, 10, 60, 30, NULL, NULL, NULL, NULL);
    ASSERT_NE(nullptr, hWnd);
    // Forces the pending paint now, so that the window has drawn itself before its pixels are
    // captured.
    UpdateWindow(hWnd);
    ClientFolder scratch;
    std::string strPath = scratch.Dir() + "window.bmp";
    EXPECT_TRUE(SaveWindowAsBitmap(strPath.c_str(), hWnd));
    std::string strFile = testsupport::ReadWholeFile(strPath);
    ASSERT_GE(strFile.size(), 54u);
    EXPECT_EQ(54u, Dword(strFile, 10));  // bits right after the headers on a 32-bit screen
    // Offsets 18 and 22 are the width and height fields of the bitmap header, which starts at byte
    // 14.
    EXPECT_EQ(60, (int)Dword(strFile, 18));
    EXPECT_EQ(30, (int)Dword(strFile, 22));
    EXPECT_EQ(54u + 60 * 30 * 4, strFile.size());
    DestroyWindow(hWnd);
    // The handle is no longer valid after DestroyWindow, and saving must report failure.
    EXPECT_FALSE(SaveWindowAsBitmap(strPath.c_str(), hWnd));
}

TEST(MenusScreenAndPlatform, TruncateMenuAndTests)
{
    CMenu menu;
    menu.CreatePopupMenu();
    for (UINT i = 0; i < 5; i++)
        menu.AppendMenu(MF_STRING, 100 + i, "item");
    // The result is the number of items removed. A limit of 7 leaves the five items alone, so the
    // next call still finds five, keeps two and returns 3.
    EXPECT_EQ(0, TruncateMenu(&menu, 7));
    EXPECT_EQ(3, TruncateMenu(&menu, 2));
    EXPECT_EQ(2u, menu.GetMenuItemCount());
    EXPECT_EQ(0, TruncateMenu(NULL, 0));
    menu.DestroyMenu();

    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN) <= 800, (bool)IsSmallScreen());
    EXPECT_TRUE(IsWindowsPlatform(0));
    EXPECT_FALSE(IsWindowsPlatform(1));
    EXPECT_FALSE(IsWindowsPlatform(2));
}

TEST(ResourcesAndFiles, BytesInAndOut)
{
    CByteArray arr;
    EXPECT_EQ(19, LoadResourceBytes(arr, "BASEBYTES", RT_RCDATA));
    EXPECT_EQ("base resource bytes", std::string((const char*)arr.GetData(), (size_t)arr.GetSize()));
    // The same array is reused on purpose: a failed load must also clear the 19 bytes left by the
    // successful one.
    EXPECT_EQ(0, LoadResourceBytes(arr, "MISSING", RT_RCDATA));
    EXPECT_EQ(0, arr.GetSize());

    ClientFolder scratch;
    std::string strPath = scratch.Dir() + "bytes.dat";
    testsupport::WriteWholeFile(strPath, "old content that is longer");
    // The shorter text must replace the whole file; any tail of the old content would show in the
    // comparison.
    EXPECT_TRUE(WriteBytesToFile(strPath.c_str(), "new", 3));
    EXPECT_EQ("new", testsupport::ReadWholeFile(strPath));
    EXPECT_FALSE(WriteBytesToFile(strPath.c_str(), "x", 0));
    // Missing folders are not created here, unlike in ExportOwnIconGroup, so the write fails.
    EXPECT_FALSE(WriteBytesToFile((scratch.Dir() + "no\\such\\dir.dat").c_str(), "x", 1));

    GlobalBlock block;
    EXPECT_EQ(nullptr, block.Alloc(0));
    BYTE* p = (BYTE*)block.Alloc(64);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(64u, GlobalSize(block.GetHandle()));
    // The first and last bytes stand for the whole block being zeroed.
    EXPECT_EQ(0, p[0] | p[63]);
    // Allocating again while the block already holds memory must succeed; p is not used after this
    // point.
    EXPECT_NE(nullptr, block.Alloc(8));
    block.Free();
    EXPECT_EQ(nullptr, block.GetHandle());
}

TEST(IconGroups, ExportTheOwnGroupAsTheIconFileItCameFrom)
{
    ClientFolder scratch;
    std::string strPath = scratch.Dir() + "new\\sub\\main.ico";  // folders are made
    ASSERT_TRUE(ExportOwnIconGroup(strPath.c_str()));
    CByteArray arrSource;  // the .ico file the group was built from
    ASSERT_GT(LoadResourceBytes(arrSource, "MAINICONFILE", RT_RCDATA), 0);
    EXPECT_EQ(std::string((const char*)arrSource.GetData(), (size_t)arrSource.GetSize()), testsupport::ReadWholeFile(strPath));
    EXPECT_FALSE(ExportOwnIconGroup(""));
}

TEST(IconGroups, ReplaceTheImagesOfACopy)
{
    ClientFolder client;  // holds a copy of this executable
    char szExe[MAX_PATH];
    GetModuleFileNameA(NULL, szExe, MAX_PATH);
    std::string strName = szExe;
    std::string strCopy = client.Dir() + strName.substr(strName.rfind('\\') + 1);
    const std::string strOriginal = testsupport::ReadWholeFile(strCopy);

    std::string strSmall = client.Dir() + "small.ico";
    testsupport::WriteWholeFile(strSmall, MakeIcon({8, 4}, 0x5A));
    // The 328-byte image goes into the 1128-byte slot of the 16 x 16 icon, and the 120-byte image
    // into the 328-byte slot of the 8 x 8 one.
    EXPECT_EQ(ICONGROUP_DONE, ReplaceExeIconGroup(strCopy.c_str(), strSmall.c_str()));
    std::string strChanged = testsupport::ReadWholeFile(strCopy);
    EXPECT_EQ(strOriginal.size(), strChanged.size());  // the data entries keep their sizes

    // The group now names the new sizes; the icons start with the new images.
    HMODULE hModule = LoadLibraryExA(strCopy.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, hModule);
    HRSRC hGroup = FindResourceA(hModule, MAKEINTRESOURCEA(MAIN_ICON_GROUP_ID), RT_GROUP_ICON);
    ASSERT_NE(nullptr, hGroup);
    const BYTE* pGroup = (const BYTE*)LockResource(LoadResource(hModule, hGroup));
    // The group has a 6-byte header and then entries of 14 bytes: width at 0, bit count at 6,
    // image size at 8 and icon id at 12. The second entry therefore starts at 6 + 14.
    EXPECT_EQ(8, pGroup[6]);
    EXPECT_EQ(328u, *(const DWORD*)(pGroup + 6 + 8));
    EXPECT_EQ(4, pGroup[6 + 14]);
    EXPECT_EQ(32, *(const WORD*)(pGroup + 6 + 6));  // the bit count stays
    WORD wFirstIcon = *(const WORD*)(pGroup + 6 + 12);
    HRSRC hIcon = FindResourceA(hModule, MAKEINTRESOURCEA(wFirstIcon), RT_ICON);
    ASSERT_NE(nullptr, hIcon);
    // The resource keeps its old size of 1128 although the new image fills only 328 bytes of it.
    EXPECT_EQ((DWORD)TEST_ICON_FIRST_SIZE, SizeofResource(hModule, hIcon));
    const BYTE* pIcon = (const BYTE*)LockResource(LoadResource(hModule, hIcon));
    EXPECT_EQ(8, *(const LONG*)(pIcon + 4));
    EXPECT_EQ(0x5A, pIcon[40]);
    // pGroup and pIcon point into the loaded module, so every check through them comes before this
    // call.
    FreeLibrary(hModule);

    // Refusals leave the executable as it was.
    std::string strBig = client.Dir() + "big.ico";
    testsupport::WriteWholeFile(strBig, MakeIcon({8, 16}, 1));
    // The first image fits, but the second needs 1128 bytes where the slot has 328.
    EXPECT_EQ(ICONGROUP_IMAGE_TOO_LARGE, ReplaceExeIconGroup(strCopy.c_str(), strBig.c_str()));
    std::string strThree = client.Dir() + "three.ico";
    testsupport::WriteWholeFile(strThree, MakeIcon({8, 8, 8}, 1));
    EXPECT_EQ(ICONGROUP_MISMATCH, ReplaceExeIconGroup(strCopy.c_str(), strThree.c_str()));
    std::string strTruncated = client.Dir() + "truncated.ico";
    // The first 40 bytes hold the complete 38-byte directory and just two bytes of image data, so
    // the entries point past the end of the file.
    testsupport::WriteWholeFile(strTruncated, MakeIcon({8, 4}, 1).substr(0, 40));
    EXPECT_EQ(ICONGROUP_MISMATCH, ReplaceExeIconGroup(strCopy.c_str(), strTruncated.c_str()));
    // The comparison is with the state after the successful replacement, not with the original
    // executable.
    EXPECT_EQ(strChanged, testsupport::ReadWholeFile(strCopy));

    EXPECT_EQ(ICONGROUP_NO_ARGUMENT, ReplaceExeIconGroup(strCopy.c_str(), ""));
    EXPECT_EQ(ICONGROUP_EXE_NOT_OPENED, ReplaceExeIconGroup((client.Dir() + "none.exe").c_str(), strSmall.c_str()));
    EXPECT_EQ(ICONGROUP_ICO_NOT_OPENED, ReplaceExeIconGroup(strCopy.c_str(), (client.Dir() + "none.ico").c_str()));
    // A file without resources, and one with a resource section but no icons.
    std::string strJunk = client.Dir() + "junk.exe";
    testsupport::WriteWholeFile(strJunk, std::string(300, 'j'));
    EXPECT_EQ(ICONGROUP_NO_RESOURCES, ReplaceExeIconGroup(strJunk.c_str(), strSmall.c_str()));
    std::string strDates = strName.substr(0, strName.rfind('\\') + 1) + "test_base_dates.exe";
    // The second program is optional: without it beside this executable the check is skipped.
    // Either result code is accepted, depending on whether that program has a resource section.
    if (GetFileAttributesA(strDates.c_str()) != INVALID_FILE_ATTRIBUTES)
    {
        std::string strNoIcons = client.Dir() + "noicons.exe";
        CopyFileA(strDates.c_str(), strNoIcons.c_str(), FALSE);
        int nResult = ReplaceExeIconGroup(strNoIcons.c_str(), strSmall.c_str());
        EXPECT_TRUE(nResult == ICONGROUP_NO_RESOURCES || nResult == ICONGROUP_NO_GROUP_ICONS) << nResult;
    }
}

TEST(IconGroups, HostileResourceSectionsAreRefused)
{
    // A ".rsrc" name whose header points far outside the file, and one whose
    // directory counts run past the end: refused, no read out of bounds.
    ClientFolder client;
    std::string strSmall = client.Dir() + "small.ico";
    testsupport::WriteWholeFile(strSmall, MakeIcon({8}, 1));
    std::string strImage(200, '\0');
    memcpy(&strImage[0], ".rsrc", 6);
    DWORD dwRaw = 0x7FFFFFF0;
    // In a section header, bytes 20 to 23 give the file position of the section's data.
    memcpy(&strImage[20], &dwRaw, 4);
    std::string strPath = client.Dir() + "hostile1.exe";
    testsupport::WriteWholeFile(strPath, strImage);
    EXPECT_EQ(ICONGROUP_NO_RESOURCES, ReplaceExeIconGroup(strPath.c_str(), strSmall.c_str()));

    dwRaw = 64;
    memcpy(&strImage[20], &dwRaw, 4);
    WORD wIds = 0xFFFF;
    // With the directory now at 64, offset 14 inside it is the count of entries with numeric ids.
    // 65535 entries of 8 bytes would need 524280 bytes, but only 120 remain after the 16-byte
    // directory header.
    memcpy(&strImage[64 + 14], &wIds, 2);
    strPath = client.Dir() + "hostile2.exe";
    testsupport::WriteWholeFile(strPath, strImage);
    EXPECT_EQ(ICONGROUP_NO_GROUP_ICONS, ReplaceExeIconGroup(strPath.c_str(), strSmall.c_str()));
}

TEST(WindowDocking, SnapsAgainstTheNearSideOfTheAnchor)
{
    auto make = [](int x, int y, int w, int h) {
        return CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_VISIBLE, x, y, w, h, NULL, NULL, NULL, NULL);
    };
    HWND hAnchor = make(100, 100, 200, 100);  // 100..300 x 100..200
    HWND hMove = make(500, 500, 40, 30);
    ASSERT_NE(nullptr, hAnchor);
    ASSERT_NE(nullptr, hMove);
    auto rectOf = [](HWND h) {
        RECT rc;
        GetWindowRect(h, &rc);
        return rc;
    };
    struct Case
    {
        RECT rcDragged;
        RECT rcExpected;
    };
    const Case aCases[] = {
        {{305, 150, 345, 180}, {300, 150, 340, 180}},  // right
        {{150, 205, 190, 235}, {150, 200, 190, 230}},  // bottom
        {{150, 60, 190, 90}, {150, 70, 190, 100}},     // top
        {{50, 120, 90, 150}, {60, 120, 100, 150}},     // left
    };
    for (const Case& c : aCases)
    {
        // Each case starts from a place clear of the anchor, so the result cannot come from the
        // previous snap.
        SetWindowPos(hMove, NULL, 500, 500, 40, 30, SWP_NOZORDER | SWP_NOACTIVATE);
        // The function is given the rectangle being dragged to and moves the window itself:
        // dragged to x = 305, five pixels off the anchor's right edge at 300, it must land at 300
        // with y unchanged.
        SnapWindowNextTo(hMove, hAnchor, c.rcDragged);
        RECT rc = rectOf(hMove);
        EXPECT_EQ(c.rcExpected.left, rc.left) << c.rcDragged.left << "," << c.rcDragged.top;
        EXPECT_EQ(c.rcExpected.top, rc.top) << c.rcDragged.left << "," << c.rcDragged.top;
        EXPECT_EQ(40, rc.right - rc.left);
    }
    // Far away, near a corner only, overlapping already, or a hidden anchor: nothing moves.
    SetWindowPos(hMove, NULL, 500, 500, 40, 30, SWP_NOZORDER | SWP_NOACTIVATE);
    // The corner rectangle is 2 pixels right of the anchor but ends 10 pixels above it, so it
    // shares no stretch of an edge with it.
    const RECT rcFar = {400, 400, 440, 430}, rcCorner = {302, 70, 342, 90};
    SnapWindowNextTo(hMove, hAnchor, rcFar);
    SnapWindowNextTo(hMove, hAnchor, rcCorner);
    EXPECT_EQ(500, rectOf(hMove).left);
    SetWindowPos(hMove, NULL, 120, 120, 40, 30, SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT rcRight = {305, 150, 345, 180};
    // This rectangle snapped in the first case. Nothing happens now because the window's actual
    // position, 120, 120, already overlaps the anchor.
    SnapWindowNextTo(hMove, hAnchor, rcRight);
    EXPECT_EQ(120, rectOf(hMove).left);
    SetWindowPos(hMove, NULL, 500, 500, 40, 30, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(hAnchor, SW_HIDE);
    SnapWindowNextTo(hMove, hAnchor, rcRight);
    EXPECT_EQ(500, rectOf(hMove).left);
    DestroyWindow(hMove);
    DestroyWindow(hAnchor);
}
