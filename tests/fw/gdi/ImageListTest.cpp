// CImageList: images with a mask colour, drawing, handles.
#include "Canvas.h"

namespace {
// Builds a two-image strip on a magenta background, adds it to image lists with magenta as the
// mask colour and counts pixels on a white canvas to see what was drawn. Each square has 8 * 8 =
// 64 pixels, and magenta or other unexpected pixels reveal a mask that failed. The last test
// leaves drawing aside and follows an image list handle through temporary and permanent wrappers.
const COLORREF magenta = RGB(255, 0, 255);
const COLORREF white = RGB(255, 255, 255);
const COLORREF red = RGB(255, 0, 0);
const COLORREF blue = RGB(0, 0, 255);

// A strip of two 16x16 images on a magenta background: a red 8x8 square at
// (4,4) in the first, a blue one in the second.
void MakeStrip(CBitmap& bitmap)
{
    Canvas strip(32, 16, magenta);
    strip.dc().FillSolidRect(4, 4, 8, 8, red);
    strip.dc().FillSolidRect(20, 4, 8, 8, blue);
    // A device-dependent copy that can be selected elsewhere.
    CDC dc;
    dc.CreateCompatibleDC(&strip.dc());
    // Made from the strip's DC and not from the new one, whose default bitmap is monochrome and
    // would lose the colours.
    bitmap.CreateCompatibleBitmap(&strip.dc(), 32, 16);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    dc.BitBlt(0, 0, 32, 16, &strip.dc(), 0, 0, SRCCOPY);
    // A bitmap can be selected into only one DC at a time, so it has to leave this one before the
    // caller uses it.
    dc.SelectObject(pOld);
}

class ImageListTest : public testing::Test
{
protected:
    Canvas canvas{ 48, 24 };
    void TearDown() override
    {
        SaveIfFailed(canvas);
        AfxDeleteTempMaps();
    }
};
}

TEST_F(ImageListTest, AddWithMaskColourDrawsTransparently)
{
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 4));
    CBitmap strip;
    MakeStrip(strip);
    // The 32-pixel strip is cut into two 16-pixel images, and the result is the index of the
    // first.
    EXPECT_EQ(images.Add(&strip, magenta), 0);
    EXPECT_EQ(images.GetImageCount(), 2);
    EXPECT_EQ(images.GetBkColor(), CLR_NONE);

    IMAGEINFO info;
    ASSERT_TRUE(images.GetImageInfo(1, &info));
    EXPECT_EQ(CRect(info.rcImage), CRect(16, 0, 32, 16));
    EXPECT_NE(info.hbmMask, nullptr);

    ASSERT_TRUE(images.Draw(&canvas.dc(), 0, CPoint(0, 0), ILD_TRANSPARENT));
    ASSERT_TRUE(images.Draw(&canvas.dc(), 1, CPoint(20, 4), ILD_NORMAL));
    // Image 0 at (0, 0) puts its square at (4, 4); image 1 at (20, 4) puts its square at (24, 8).
    EXPECT_EQ(canvas.CountColour(CRect(4, 4, 12, 12), red), 64);
    EXPECT_EQ(canvas.CountColour(CRect(24, 8, 32, 16), blue), 64);
    // The mask colour leaves the background as it was.
    EXPECT_EQ(canvas.CountColour(CRect(0, 0, 48, 24), magenta), 0);
    // Everything except the two squares, 2 * 64 = 128 pixels, is still white.
    EXPECT_EQ(canvas.CountColour(CRect(0, 0, 48, 24), white), 48 * 24 - 128);

    // A background colour fills the masked part instead.
    images.SetBkColor(RGB(0, 255, 0));
    // Wipes the earlier drawings so that the next count sees only the new one.
    canvas.dc().FillSolidRect(0, 0, 48, 24, white);
    images.Draw(&canvas.dc(), 0, CPoint(0, 0), ILD_NORMAL);
    EXPECT_EQ(canvas.CountColour(CRect(0, 0, 16, 16), RGB(0, 255, 0)), 256 - 64);

    EXPECT_TRUE(images.Remove(0));
    EXPECT_EQ(images.GetImageCount(), 1);
    // Index -1 removes all the images that are left.
    EXPECT_TRUE(images.Remove(-1));
    EXPECT_EQ(images.GetImageCount(), 0);
}

TEST_F(ImageListTest, DrawIndirectIconsAndCopies)
{
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 2));
    CBitmap strip;
    MakeStrip(strip);
    ASSERT_EQ(images.Add(&strip, magenta), 0);

    // Only a part of image 1: its lower right quarter.
    ASSERT_TRUE(images.DrawIndirect(&canvas.dc(), 1, CPoint(0, 0), CSize(8, 8), CPoint(8, 8)));
    // The part starts at (8, 8) in the image, where the square reaches from 4 to 12. Its last 4 by
    // 4 pixels land at the canvas origin.
    EXPECT_EQ(canvas.CountColour(CRect(0, 0, 4, 4), blue), 16);
    EXPECT_EQ(canvas.CountColour(CRect(0, 0, 48, 24), blue), 16);

    // The icon is a separate object that the test must destroy; the list keeps its own copy of the
    // picture, so it can go right after Add and Replace.
    HICON hIcon = images.ExtractIcon(0);
    ASSERT_NE(hIcon, nullptr);
    EXPECT_EQ(images.Add(hIcon), 2);
    EXPECT_EQ(images.Replace(1, hIcon), 1);
    ::DestroyIcon(hIcon);
    canvas.dc().FillSolidRect(0, 0, 48, 24, white);
    images.Draw(&canvas.dc(), 1, CPoint(20, 0), ILD_TRANSPARENT);
    // Image 1 was blue, so red here shows that Replace put in the picture of image 0.
    EXPECT_EQ(canvas.CountColour(CRect(24, 4, 32, 12), red), 64);

    CImageList copy;
    ASSERT_TRUE(copy.Create(&images));
    EXPECT_EQ(copy.GetImageCount(), 3);
    // Separate handles, so each list can be destroyed without harming the other.
    EXPECT_NE(copy.m_hImageList, images.m_hImageList);

    CImageList merged;
    // Combines two images into one, so the new list holds a single image.
    ASSERT_TRUE(merged.Create(images, 0, images, 0, 0, 0));
    EXPECT_EQ(merged.GetImageCount(), 1);
}

TEST_F(ImageListTest, HandlesAndOwnership)
{
    HIMAGELIST hList = ImageList_Create(8, 8, ILC_COLOR24, 1, 1);
    CImageList* pTemp = CImageList::FromHandle(hList);
    EXPECT_EQ(pTemp->m_hImageList, hList);
    EXPECT_EQ(CImageList::FromHandle(hList), pTemp);
    EXPECT_EQ(CImageList::FromHandlePermanent(hList), nullptr);
    CImageList::DeleteTempMap();
    EXPECT_EQ(ImageList_GetImageCount(hList), 0);   // still alive

    {
        CImageList owner;
        ASSERT_TRUE(owner.Attach(hList));
        EXPECT_EQ(CImageList::FromHandlePermanent(hList), &owner);
        EXPECT_EQ(owner.GetSafeHandle(), hList);
        // Detach gives the handle back and leaves owner empty, so DeleteImageList has nothing to
        // delete and returns FALSE.
        EXPECT_EQ(owner.Detach(), hList);
        EXPECT_FALSE(owner.DeleteImageList());
        // Attached once more so that the destructor at the end of the block has a handle to
        // release.
        ASSERT_TRUE(owner.Attach(hList));
    }
    // The list is gone by now; hList serves only as a key for the lookup.
    EXPECT_EQ(CImageList::FromHandlePermanent(hList), nullptr);
    CImageList* volatile pNoImageList = NULL;   // as a caller's pointer that may be NULL
    EXPECT_EQ(pNoImageList->GetSafeHandle(), nullptr);

    CImageList missing;
    EXPECT_FALSE(missing.Create(4711, 16, 1, magenta));
}
