// Command icons: sizes, the disabled image of the looks, archives, scaling;
// the small colour icons and pictures kept as resources.
#include "uilib/UxTestCanvas.h"
#include "CommandsTestRes.h"
#include "fw/Archive.h"
#include "fw/MemFile.h"
#include "uilib/docking/UxCommandIcon.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"

namespace {

// An icon of cx by cy filled with the colour, hot spot in its centre.
HICON SolidIcon(int cx, int cy, COLORREF cr)
{
    // The colour bitmap is made from the screen's DC. A new memory DC holds a monochrome bitmap,
    // and one compatible with it would have no colour.
    HDC hScreen = ::GetDC(NULL);
    HBITMAP hColor = ::CreateCompatibleBitmap(hScreen, cx, cy);
    HBITMAP hMask = ::CreateBitmap(cx, cy, 1, 1, NULL);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    ::ReleaseDC(NULL, hScreen);
    // The bitmap the DC came with is put back before the icon is made, so neither of the two new
    // bitmaps is still selected when it is used.
    HGDIOBJ hOld = ::SelectObject(hDC, hColor);
    HBRUSH hBrush = ::CreateSolidBrush(cr);
    RECT rc = {0, 0, cx, cy};
    ::FillRect(hDC, &rc, hBrush);
    ::SelectObject(hDC, hMask);
    ::FillRect(hDC, &rc, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    ::DeleteObject(hBrush);
    // The first member marks an icon rather than a cursor. The hot spot is half the size, 8 for 16
    // pixels. The mask was filled with black, which makes every pixel opaque.
    ICONINFO info = {TRUE, (DWORD)(cx / 2), (DWORD)(cy / 2), hMask, hColor};
    // The system copies both bitmaps into the icon, so the originals are deleted here and the
    // caller gets the icon alone.
    HICON hIcon = ::CreateIconIndirect(&info);
    ::DeleteObject(hColor);
    ::DeleteObject(hMask);
    return hIcon;
}

// A 16 by 16 screen-compatible bitmap (not selected anywhere) of the
// background with squares drawn by the caller.
template <class Painter>
HBITMAP PaintedBitmap(COLORREF crBackground, Painter paint)
{
    CDC* pScreen = CDC::FromHandle(::GetDC(NULL));
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pScreen, 16, 16);
    ::ReleaseDC(NULL, pScreen->GetSafeHdc());
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 16, 16, crBackground);
    paint(dc);
    // Takes the bitmap out of the DC before it is handed on, since a bitmap can be selected in one
    // DC at a time.
    dc.SelectObject(pOld);
    // Detach passes the handle to the caller, who deletes it; otherwise the destructor of CBitmap
    // would.
    return (HBITMAP)bitmap.Detach();
}

// A 16 by 16 bitmap: a square of the colour on magenta.
HBITMAP SquareBitmap(COLORREF cr)
{
    // The square covers (4, 4) to (12, 12), so the tests read pixel (8, 8) for the colour and (1,
    // 1) for the background.
    return PaintedBitmap(RGB(255, 0, 255), [cr](CDC& dc) { dc.FillSolidRect(4, 4, 8, 8, cr); });
}

std::string ArchiveBytes(CUxCommandIcon& icon)
{
    CMemFile file;
    {
        // The inner block ends the archive before the length is taken: its destructor writes out
        // what is still buffered.
        CArchive ar(&file, CArchive::store);
        icon.Serialize(ar);
    }
    const UINT n = (UINT)file.GetLength();
    // Detach gives up the file's buffer, so it is freed here, and the length has to be read before
    // it.
    BYTE* p = file.Detach();
    std::string s((const char*)p, n);
    free(p);
    return s;
}

void LoadFromBytes(CUxCommandIcon& icon, const std::string& s)
{
    // The file reads straight from the bytes of the string, which must outlive it. An exception
    // thrown while loading goes on to the caller.
    CMemFile file((BYTE*)s.data(), (UINT)s.size());
    CArchive ar(&file, CArchive::load);
    icon.Serialize(ar);
}

} // namespace

TEST(CommandIcon, SizesFromTheHotSpotOrTheBitmap)
{
    // The size is twice the hot spot: 2 * 8 = 16.
    CUxCommandIcon small(SolidIcon(16, 16, RGB(1, 2, 3)), false);
    EXPECT_EQ(small.GetSize(), CSize(16, 16));
    // twice the hot spot of a 256 by 256 icon is 0 modulo 256
    CUxCommandIcon large(SolidIcon(256, 256, RGB(1, 2, 3)), false);
    EXPECT_EQ(large.GetSize(), CSize(256, 256));
    CUxCommandIcon empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetSize(), CSize(0, 0));
}

TEST(CommandIcon, DisabledImageFollowsTheLook)
{
    HBITMAP hBitmap = SquareBitmap(RGB(0, 0, 128));
    CUxCommandIcon icon(hBitmap, RGB(255, 0, 255));
    ::DeleteObject(hBitmap);

    CUxPaintManager* pOffice = UxInstallLook(RUNTIME_CLASS(CUxPaintManagerOffice2003));
    // The icon gets its disabled image for the look installed at this moment, so the call is
    // repeated after every change of look.
    icon.SyncWithPaintManager();
    const COLORREF crFace = pOffice->GetColor(COLOR_BTNFACE);
    EXPECT_EQ(icon.GetDisabledTint(), crFace);
    EXPECT_DOUBLE_EQ(icon.GetLightness(), 0.7);
    ASSERT_NE(icon.GetDisabledIcon(), (HICON)NULL);
    UxCanvas24 canvas(16, 16, RGB(255, 255, 255));
    icon.Paint(canvas.dc().GetSafeHdc(), CPoint(0, 0), CUxCommandIcon::STATE_FADED);
    const COLORREF cr = canvas.Pixel(8, 8);
    // dark blue becomes light: the luminance lifted by 0.7 of the way to white
    const DWORD dwFaded = CUxCommandIcon::FadePixel(0x000080, 0.7, crFace);
    // FadePixel works on pixels with red in the high byte, so 0x000080 is dark blue. COLORREF
    // keeps red in the low byte, hence the bytes are taken apart and put together again.
    EXPECT_EQ(UxHex(cr), UxHex(RGB((dwFaded >> 16) & 0xFF, (dwFaded >> 8) & 0xFF, dwFaded & 0xFF)));
    // Each channel must exceed 150 on average, which dark blue itself, with a sum of 128, would
    // not reach.
    EXPECT_GT(GetRValue(cr) + GetGValue(cr) + GetBValue(cr), 3 * 150);
    // The magenta border is transparent, so the white canvas shows through.
    EXPECT_EQ(UxHex(canvas.Pixel(1, 1)), UxHex(RGB(255, 255, 255)));

    // the classic look makes none; state 3 then paints a silhouette
    UxInstallLook(RUNTIME_CLASS(CUxPaintManager));
    icon.SyncWithPaintManager();
    EXPECT_EQ(icon.GetDisabledIcon(), (HICON)NULL);
    UxCanvas24 mono(16, 16, RGB(255, 255, 255));
    CBrush brush(RGB(0, 128, 0));
    // With no disabled icon the brush supplies the colour: the square is painted green and the
    // transparent border still left alone.
    icon.Paint(mono.dc().GetSafeHdc(), CPoint(0, 0), CUxCommandIcon::STATE_FADED, (HBRUSH)brush.GetSafeHandle());
    EXPECT_EQ(UxHex(mono.Pixel(8, 8)), UxHex(RGB(0, 128, 0)));
    EXPECT_EQ(UxHex(mono.Pixel(1, 1)), UxHex(RGB(255, 255, 255)));
}

TEST(CommandIcon, UniqueTransparentColour)
{
    // a picture that uses magenta gets green as its transparent colour
    HBITMAP hCopy = PaintedBitmap(RGB(255, 0, 255), [](CDC& dc) { dc.FillSolidRect(0, 0, 4, 4, RGB(9, 9, 9)); });
    // Here the small dark square is the transparent part and magenta belongs to the picture, so
    // magenta cannot mark transparency in the result.
    CUxCommandIcon icon(hCopy, RGB(9, 9, 9));
    ::DeleteObject(hCopy);
    HBITMAP hOut = NULL;
    COLORREF cr = 0;
    DWORD* pPixels = NULL;
    ASSERT_TRUE(icon.GetUniqueTransparentBitmap(&hOut, &cr, NULL, &pPixels));
    EXPECT_EQ(cr, RGB(0, 255, 0));
    ::DeleteObject(hOut);
    // magenta, green and silver all used: the smallest unused value from 1
    hCopy = PaintedBitmap(RGB(255, 0, 255), [](CDC& dc) {
        dc.FillSolidRect(0, 0, 4, 4, RGB(9, 9, 9));
        dc.FillSolidRect(4, 0, 4, 4, RGB(0, 255, 0));
        dc.FillSolidRect(8, 0, 4, 4, RGB(192, 192, 192));
        // RGB(1, 0, 0) is the value 1, since red is the low byte. With 1 taken as well, the search
        // must end at 2.
        dc.FillSolidRect(12, 0, 4, 4, RGB(1, 0, 0));
    });
    icon.AssignBitmap(hCopy, RGB(9, 9, 9));
    ::DeleteObject(hCopy);
    ASSERT_TRUE(icon.GetUniqueTransparentBitmap(&hOut, &cr, NULL, &pPixels));
    EXPECT_EQ(cr, (COLORREF)2);
    ::DeleteObject(hOut);
}

TEST(CommandIcon, ArchivesAndScaling)
{
    CUxCommandIcon empty;
    // An empty icon is stored as a single zero byte.
    EXPECT_EQ(ArchiveBytes(empty), std::string(1, '\0'));

    HBITMAP hBitmap = SquareBitmap(RGB(200, 100, 0));
    CUxCommandIcon fromBitmap(hBitmap, RGB(255, 0, 255));
    ::DeleteObject(hBitmap);
    CUxCommandIcon fromIcon(SolidIcon(16, 16, RGB(10, 120, 30)), false);
    struct Case
    {
        CUxCommandIcon* pIcon;
        bool bBitmap;
        COLORREF crCentre;
    } cases[] = {{&fromBitmap, true, RGB(200, 100, 0)}, {&fromIcon, false, RGB(10, 120, 30)}};
    for (const Case& c : cases)
    {
        const std::string bytes = ArchiveBytes(*c.pIcon);
        // The first byte tells the form: 1 for a bitmap, 2 for an icon, against the 0 of an empty
        // one.
        EXPECT_EQ((BYTE)bytes[0], c.bBitmap ? 1 : 2);
        CUxCommandIcon loaded;
        LoadFromBytes(loaded, bytes);
        EXPECT_EQ(loaded.IsBitmapBased(), c.bBitmap);
        EXPECT_EQ(loaded.GetSize(), CSize(16, 16));
        UxCanvas24 canvas(16, 16, RGB(255, 255, 255));
        loaded.Paint(canvas.dc().GetSafeHdc(), CPoint(0, 0), 0);
        EXPECT_EQ(UxHex(canvas.Pixel(8, 8)), UxHex(c.crCentre));
        // The border is checked for the bitmap alone; the solid icon is opaque up to its edges and
        // has no clear pixel.
        if (c.bBitmap)
        {
            EXPECT_EQ(UxHex(canvas.Pixel(1, 1)), UxHex(RGB(255, 255, 255)));
        }
        // scaled to 32 by 32, of the same form
        CUxCommandIcon scaled;
        ASSERT_TRUE(scaled.Scale(*c.pIcon, 32, 32));
        EXPECT_EQ(scaled.GetSize(), CSize(32, 32));
        EXPECT_EQ(scaled.IsBitmapBased(), c.bBitmap);
        UxCanvas24 big(32, 32, RGB(255, 255, 255));
        scaled.Paint(big.dc().GetSafeHdc(), CPoint(0, 0), 0);
        // (16, 16) in the doubled picture corresponds to (8, 8) in the original.
        EXPECT_EQ(UxHex(big.Pixel(16, 16)), UxHex(c.crCentre));
    }
    // a truncated archive throws the archive exception
    std::string bytes = ArchiveBytes(fromBitmap);
    // Half the bytes still include the leading form byte, so loading starts as for a bitmap and
    // then runs out of data.
    bytes.resize(bytes.size() / 2);
    CUxCommandIcon broken;
    bool bThrown = false;
    try
    {
        LoadFromBytes(broken, bytes);
    }
    catch (CArchiveException* e)
    {
        bThrown = true;
        // The exception is caught by pointer and has to be released by its handler.
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    CUxCommandIcon scaled;
    // Scaling reports failure for an empty source and for a width of 0.
    EXPECT_FALSE(scaled.Scale(empty, 16, 16));
    EXPECT_FALSE(scaled.Scale(fromBitmap, 0, 16));
}

TEST(CommandIcon, SmallColourIcons)
{
    struct Case
    {
        HICON hIcon;
        // One pixel that must have the colour and one that must stay clear. The plain square fills
        // the whole icon, so (-1, -1) marks that it has no clear pixel.
        POINT ptOpaque, ptClear;
    } cases[] = {
        {MakeColorSquareIcon(RGB(0, 100, 200)), {0, 0}, {-1, -1}},
        {MakeColorFrameIcon(RGB(0, 100, 200)), {1, 2}, {5, 6}},
        {MakeLetterColorIcon(RGB(0, 100, 200), NULL, 'A'), {8, 14}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.hIcon, (HICON)NULL);
        UxCanvas24 canvas(16, 16, RGB(255, 255, 255));
        ::DrawIconEx(canvas.dc().GetSafeHdc(), 0, 0, c.hIcon, 16, 16, 0, NULL, DI_NORMAL);
        EXPECT_EQ(UxHex(canvas.Pixel(c.ptOpaque.x, c.ptOpaque.y)), UxHex(RGB(0, 100, 200)));
        if (c.ptClear.x >= 0)
        {
            EXPECT_EQ(UxHex(canvas.Pixel(c.ptClear.x, c.ptClear.y)), UxHex(RGB(255, 255, 255)));
        }
        ::DestroyIcon(c.hIcon);
    }
    // the frame: (1, 2)-(15, 14) without (3, 4)-(13, 12)
    HICON hFrame = MakeColorFrameIcon(RGB(0, 100, 200));
    UxCanvas24 canvas(16, 16, RGB(255, 255, 255));
    ::DrawIconEx(canvas.dc().GetSafeHdc(), 0, 0, hFrame, 16, 16, 0, NULL, DI_NORMAL);
    // The outer box is 15 - 1 = 14 wide and 14 - 2 = 12 high, the hole 13 - 3 = 10 by 12 - 4 = 8,
    // which leaves 168 - 80 = 88 coloured pixels.
    EXPECT_EQ(canvas.Count(CRect(0, 0, 16, 16), RGB(0, 100, 200)), 14 * 12 - 10 * 8);
    ::DestroyIcon(hFrame);
    // the letter is black
    HICON hLetter = MakeLetterColorIcon(RGB(0, 100, 200), NULL, 'W');
    UxCanvas24 letter(16, 16, RGB(255, 255, 255));
    ::DrawIconEx(letter.dc().GetSafeHdc(), 0, 0, hLetter, 16, 16, 0, NULL, DI_NORMAL);
    // How many pixels a letter covers depends on the font, so the check asks just for more than
    // five black ones in the upper 12 rows.
    EXPECT_GT(letter.Count(CRect(0, 0, 16, 12), RGB(0, 0, 0)), 5);
    ::DestroyIcon(hLetter);
}

TEST(CommandIcon, PictureFileKeptAsAResource)
{
    // The picture is stored under the resource type "BMPFILE" in the test program itself, hence
    // its own module handle.
    HBITMAP h = LoadBitmapResourceByName(MAKEINTRESOURCE(IDR_PICTURE), "BMPFILE", ::GetModuleHandle(NULL));
    ASSERT_NE(h, (HBITMAP)NULL);
    BITMAP bm;
    ASSERT_NE(::GetObject(h, sizeof(bm), &bm), 0);
    EXPECT_EQ(bm.bmWidth, 32);
    EXPECT_EQ(bm.bmHeight, 16);
    UxCanvas24 canvas(32, 16);
    CDC mem;
    mem.CreateCompatibleDC(&canvas.dc());
    HGDIOBJ hOld = ::SelectObject(mem.GetSafeHdc(), h);
    // Copied to a canvas of known format, so the colours can be read whatever the format of the
    // loaded bitmap.
    canvas.dc().BitBlt(0, 0, 32, 16, &mem, 0, 0, SRCCOPY);
    ::SelectObject(mem.GetSafeHdc(), hOld);
    EXPECT_EQ(UxHex(canvas.Pixel(8, 8)), UxHex(RGB(255, 0, 0)));
    EXPECT_EQ(UxHex(canvas.Pixel(24, 8)), UxHex(RGB(0, 0, 255)));
    // The silver corner must come through unchanged, neither replaced nor left out.
    EXPECT_EQ(UxHex(canvas.Pixel(0, 0)), UxHex(RGB(192, 192, 192)));
    ::DeleteObject(h);
    // An id that has no resource gives NULL.
    EXPECT_EQ(LoadBitmapResourceByName(MAKEINTRESOURCE(999), "BMPFILE", ::GetModuleHandle(NULL)), (HBITMAP)NULL);
}

TEST(CommandIcon, PaintIconPlacesTheIconBesideTheText)
{
    // Both looks must place icon and text in the same way; the class name in the message tells
    // which one failed.
    for (CRuntimeClass* pClass : {RUNTIME_CLASS(CUxPaintManager), RUNTIME_CLASS(CUxPaintManagerOffice2003)})
    {
        CUxPaintManager* p = UxInstallLook(pClass);
        CUxCommandIcon icon(MakeColorSquareIcon(RGB(0, 100, 200)), false);
        UxCanvas24 canvas(100, 30, RGB(255, 255, 255));
        const CRect rcItem(10, 2, 90, 28);
        CRect rcText;
        p->PaintIcon(canvas.dc(), true, "Text", &icon, rcItem, rcText, false, true, false, DT_CENTER | DT_VCENTER);
        // The text begins where the icon ends: 10 + 3 for the margin gives 13, and 16 more gives
        // 29. The other three sides are those of the item.
        EXPECT_EQ(rcText, CRect(10 + 16 + 3, 2, 90, 28)) << pClass->m_lpszClassName;
        // the icon 3 pixels from the left, centred vertically (7 = (26 - 16) / 2 + 2)
        const int x0 = 13, y0 = 7;
        // All 16 * 16 = 256 pixels must have the colour, so an icon moved by even one pixel fails.
        EXPECT_EQ(canvas.Count(CRect(x0, y0, x0 + 16, y0 + 16), RGB(0, 100, 200)), 256) << pClass->m_lpszClassName;
        // without text the icon is centred
        p->PaintIcon(canvas.dc(), true, "", &icon, rcItem, rcText, false, true, false, DT_CENTER | DT_VCENTER);
        // With no text to make room for, the returned rectangle is the whole item.
        EXPECT_EQ(rcText, rcItem);
    }
}
