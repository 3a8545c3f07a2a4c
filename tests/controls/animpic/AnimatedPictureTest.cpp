// The animated picture control: GIF frames decoded by the platform's
// picture loader and played into the window, still pictures, the block
// walk over damaged data, and the thread's end.
#include "controls/ControlsTest.h"
#include "controls/AnimatedPicture.h"
#include "controls/GifLayout.h"
#include "support/BmpBytes.h"
#include "support/GifBuilder.h"

// GifBuilder assembles small GIFs from plain coloured rectangles, so a single pixel tells which
// frame is showing and what became of the one before. The bytes go through a global memory block
// into Load; Draw then either paints a still picture or starts the thread that plays the frames.
// The window tests pump messages until a marker colour appears before they look at other pixels.
// The layout tests need no window, and the later ones check that stopping, destroying, unloading
// and failed loads leave no thread or old picture behind.
CONTROLS_TEST_APP()

using giftest::GifBuilder;
using giftest::Rgb;

namespace {

// The enum below indexes this table, so both have to keep the same order. Its four entries of
// three bytes are the 12 bytes the layout test expects as colour table size.
const std::vector<Rgb> kPalette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
enum
{
    RED = 0,
    GREEN = 1,
    BLUE = 2,
    YELLOW = 3   // no system colour: it marks a frame
};

// A movable block has no address until it is locked, hence the lock around the copy. The caller
// frees the handle.
HGLOBAL ToGlobal(const std::string& bytes)
{
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    memcpy(::GlobalLock(h), bytes.data(), bytes.size());
    ::GlobalUnlock(h);
    return h;
}

bool LoadBytes(CAnimatedPicture& picture, const std::string& bytes)
{
    // The block is freed as soon as Load returns, while the tests go on to draw and play, so the
    // picture must not depend on it after loading.
    HGLOBAL h = ToGlobal(bytes);
    const bool b = picture.Load(h, (DWORD)bytes.size());
    ::GlobalFree(h);
    return b;
}

// The colour the window shows now (it repaints from the off-screen bitmap).
COLORREF Shown(const CAnimatedPicture& picture, int x, int y)
{
    return ClientPixel(picture.m_hWnd, x, y);
}

// Four frames: red over all, green in the middle, blue at the top left and
// a yellow dot in the far corner that stays five seconds.
std::string FourFrames(int nGreenDisposal, int nBlueDisposal)
{
    // The first three frames have delay 0, which plays as 100 ms each, so yellow appears after
    // about 300 ms. Its delay of 500 hundredths then leaves five seconds to read the pixels before
    // red covers everything again.
    GifBuilder gif(20, 20, kPalette, YELLOW);
    gif.Add(0, 0, 20, 20, RED, 0, 1);
    gif.Add(5, 5, 10, 10, GREEN, 0, nGreenDisposal);
    gif.Add(0, 0, 10, 10, BLUE, 0, nBlueDisposal);
    gif.Add(19, 19, 1, 1, YELLOW, 500, 1);
    return gif.Bytes();
}

// Records the background colour at the moment the off-screen bitmap is
// about to be made.
class CWatchedPicture : public CAnimatedPicture
{
public:
    COLORREF crBeforeBitmap = CLR_INVALID;

protected:
    bool PrepareOffscreen() override
    {
        // Read before the base class runs, because once loading is done the background is the
        // button face colour and the value from the file can no longer be seen.
        crBeforeBitmap = GetBkColor();
        return CAnimatedPicture::PrepareOffscreen();
    }
};

class AnimatedPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), "动画", WS_POPUP | WS_VISIBLE,
                                      CRect(0, 0, 120, 120), NULL, 0));
    }
    void TearDown() override { m_parent.DestroyWindow(); }
    void Make(CAnimatedPicture& picture)
    {
        // The window starts at 6 by 6 pixels, smaller than the pictures, so a later client size of
        // 30 by 20 shows that loading resized it.
        ASSERT_TRUE(picture.Create("", WS_CHILD | WS_VISIBLE, CRect(4, 4, 10, 10), &m_parent, 0xFFFF));
    }
    CWnd m_parent;
};

} // namespace

TEST(GifLayout, WalksExtensionsAndGraphicBlocks)
{
    GifBuilder gif(30, 20, kPalette, BLUE);
    gif.AddApplicationExtension();
    gif.AddComment("Torqu");
    gif.Add(0, 0, 30, 20, RED, 7, 2);
    // Add returns the frame it added, so its control extension can be switched off here.
    gif.Add(3, 4, 5, 6, GREEN, 0, 3).bControl = false;
    const std::string bytes = gif.Bytes();
    CGifLayout layout;
    ASSERT_TRUE(layout.Parse((const BYTE*)bytes.data(), bytes.size()));
    EXPECT_EQ(layout.m_nWidth, 30);
    EXPECT_EQ(layout.m_nHeight, 20);
    EXPECT_EQ(layout.m_nColorTableSize, 12u);
    EXPECT_EQ(layout.m_crBackground, RGB(0, 0, 255));
    // The application extension and the comment are walked over without becoming blocks; only the
    // two images count.
    ASSERT_EQ(layout.m_blocks.size(), 2u);
    EXPECT_EQ(layout.m_blocks[0].nDelay, 7);
    EXPECT_EQ(layout.m_blocks[0].nDisposal, 2);
    // With a control extension the block starts at the extension's "!" and not at the image, so
    // delay and disposal belong to the same block as the picture.
    EXPECT_EQ(bytes[layout.m_blocks[0].nStart], '!');
    // without a control extension: delay -1, disposal 0, the block is the image
    EXPECT_EQ(layout.m_blocks[1].nDelay, -1);
    EXPECT_EQ(layout.m_blocks[1].nDisposal, 0);
    EXPECT_EQ(layout.m_blocks[1].nStart, layout.m_blocks[1].nImage);
    EXPECT_EQ(layout.m_blocks[1].nLeft, 3);
    EXPECT_EQ(layout.m_blocks[1].nHeight, 6);
    EXPECT_EQ(layout.m_blocks[1].nEnd, bytes.size() - 1);   // the trailer follows
}

TEST(GifLayout, FrameWaits)
{
    // Delays are hundredths of a second, so 5 gives 50 ms and 250 gives 2500. Anything below 5,
    // including the -1 of a missing extension, becomes 100 ms: 4 waits 100, not 40.
    const struct
    {
        int nDelay;
        DWORD dwWait;
    } cases[] = {{-1, 100}, {0, 100}, {4, 100}, {5, 50}, {10, 100}, {250, 2500}};
    for (const auto& c : cases)
        EXPECT_EQ(CAnimatedPicture::FrameWait(c.nDelay), c.dwWait) << c.nDelay;
}

TEST_F(AnimatedPicture, StillPicturesAreDrawnOnceWithoutAThread)
{
    GifBuilder one(30, 20, kPalette, YELLOW);
    one.Add(0, 0, 30, 20, GREEN);
    const struct
    {
        const char* pszName;
        std::string bytes;
        bool bGif;
        COLORREF crShown;
    } cases[] = {
        {"one-frame GIF", one.Bytes(), true, RGB(0, 255, 0)},
        {"BMP", testsupport::MakeBmpBytes(30, 20, 24, RGB(0, 0, 255)), false, RGB(0, 0, 255)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CAnimatedPicture picture;
        Make(picture);
        ASSERT_TRUE(LoadBytes(picture, c.bytes));
        EXPECT_EQ(picture.IsGIF(), c.bGif);
        EXPECT_FALSE(picture.IsAnimatedGIF());
        // The count covers animation frames only, so a GIF with a single image reports 0 just as a
        // bitmap does.
        EXPECT_EQ(picture.GetFrameCount(), 0);
        EXPECT_EQ(picture.GetSize(), CSize(30, 20));   // the window takes it too
        CRect rc;
        picture.GetClientRect(&rc);
        EXPECT_EQ(rc.Size(), CSize(30, 20));
        // TRUE means the picture has been painted for good. An animated GIF returns FALSE from the
        // same call and starts its thread.
        EXPECT_TRUE(picture.Draw());
        EXPECT_FALSE(picture.HasThread());
        EXPECT_FALSE(picture.IsPlaying());
        EXPECT_EQ(Shown(picture, 15, 10), c.crShown);
    }
}

TEST_F(AnimatedPicture, DisposalClearsOrRestoresTheFramesPlace)
{
    // Clearing uses the button face colour, although the file names yellow as its background.
    const COLORREF crFace = ::GetSysColor(COLOR_BTNFACE);
    const struct
    {
        int nGreenDisposal, nBlueDisposal;
        COLORREF crGreenOnly;   // (12, 12): under the green frame only
        COLORREF crBlueCorner;  // (2, 2): under the blue frame only
    } cases[] = {
        {2, 3, crFace, RGB(255, 0, 0)},          // cleared to the background, restored
        {1, 1, RGB(0, 255, 0), RGB(0, 0, 255)},  // both left in place
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nGreenDisposal);
        CAnimatedPicture picture;
        Make(picture);
        ASSERT_TRUE(LoadBytes(picture, FourFrames(c.nGreenDisposal, c.nBlueDisposal)));
        EXPECT_TRUE(picture.IsAnimatedGIF());
        EXPECT_EQ(picture.GetFrameCount(), 4);
        EXPECT_EQ(picture.GetBkColor(), crFace);
        EXPECT_FALSE(picture.Draw());
        EXPECT_TRUE(picture.HasThread());
        // The yellow dot marks the last frame, shown for five seconds.
        ASSERT_TRUE(PumpUntil([&] { return Shown(picture, 19, 19) == RGB(255, 255, 0); }));
        EXPECT_TRUE(picture.IsPlaying());
        // Green covers 5 to 14 in both directions and blue 0 to 9, so (12, 12) and (2, 2) each lie
        // under one of them and (16, 16) under red alone. With disposals 2 and 3 the first is
        // cleared to the face colour and the second gets its red back.
        EXPECT_EQ(Shown(picture, 12, 12), c.crGreenOnly);
        EXPECT_EQ(Shown(picture, 2, 2), c.crBlueCorner);
        EXPECT_EQ(Shown(picture, 16, 16), RGB(255, 0, 0));
        // Stop has to be finished when it returns: the flag and the thread are checked at once,
        // without pumping messages.
        picture.Stop();
        EXPECT_FALSE(picture.IsPlaying());
        EXPECT_FALSE(picture.HasThread());
    }
}

TEST_F(AnimatedPicture, BackgroundWithoutAColourTableStaysWhiteUntilTheBitmap)
{
    // With a global table the background is its entry for index GREEN. Without one there is
    // nothing to look the index up in, and the initial white stays.
    const struct
    {
        bool bGlobalTable;
        COLORREF crBefore;
    } cases[] = {{false, 0xFFFFFF}, {true, RGB(0, 255, 0)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bGlobalTable);
        GifBuilder gif(20, 20, kPalette, GREEN, c.bGlobalTable);
        gif.Add(0, 0, 20, 20, RED, 10);
        gif.Add(0, 0, 10, 10, BLUE, 10);
        CWatchedPicture picture;
        Make(picture);
        EXPECT_EQ(picture.GetBkColor(), 0xFFFFFFu);
        ASSERT_TRUE(LoadBytes(picture, gif.Bytes()));
        EXPECT_EQ(picture.GetFrameCount(), 2);
        EXPECT_EQ(picture.crBeforeBitmap, c.crBefore);
        EXPECT_EQ(picture.GetBkColor(), ::GetSysColor(COLOR_BTNFACE));
        // Unloading brings back the white of a picture that has loaded nothing.
        picture.UnLoad();
        EXPECT_EQ(picture.GetBkColor(), 0xFFFFFFu);
    }
}

TEST_F(AnimatedPicture, DestroyingTheWindowStopsTheAnimation)
{
    GifBuilder gif(20, 20, kPalette, YELLOW);
    gif.Add(0, 0, 20, 20, RED, 5);
    gif.Add(0, 0, 20, 20, BLUE, 5);
    CAnimatedPicture picture;
    Make(picture);
    ASSERT_TRUE(LoadBytes(picture, gif.Bytes()));
    picture.Draw();
    // Waiting for the second frame's blue makes sure the thread is really playing when the window
    // goes; each frame lasts only 50 ms.
    ASSERT_TRUE(PumpUntil([&] { return picture.IsPlaying() && Shown(picture, 5, 5) == RGB(0, 0, 255); }));
    picture.DestroyWindow();
    EXPECT_FALSE(picture.IsPlaying());
    EXPECT_FALSE(picture.HasThread());
    // A second stop finds nothing to close.
    picture.Stop();
    EXPECT_FALSE(picture.HasThread());
}

TEST_F(AnimatedPicture, DamagedDataLoadsAsFalse)
{
    const std::string whole = FourFrames(2, 3);
    GifBuilder one(20, 20, kPalette, YELLOW);
    one.Add(0, 0, 20, 20, RED);
    const std::string single = one.Bytes();
    // The cuts follow the start of the file: 6 bytes of signature, 7 of screen descriptor and 12
    // of colour table. So 11 ends inside the descriptor, 20 inside the table, and the "?" put in
    // at 25 stands where the first block should begin.
    const struct
    {
        const char* pszName;
        std::string bytes;
    } cases[] = {
        {"cut in the second frame's image", whole.substr(0, whole.size() / 2)},
        {"cut in the last control extension", whole.substr(0, whole.size() - 30)},
        {"cut in the screen descriptor", whole.substr(0, 11)},
        {"cut in the colour table", whole.substr(0, 20)},
        {"one frame cut in its image", single.substr(0, single.size() - 20)},
        {"an unknown block first", whole.substr(0, 25) + "?" + whole.substr(25)},
        {"not a picture", "GIF is not here at all"},
        {"nothing", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CAnimatedPicture picture;
        Make(picture);
        // One byte more than needed, because a movable block of size 0 comes back discarded and
        // cannot be locked, and the last case has no bytes. Load is still told the true size.
        HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, c.bytes.size() + 1);
        memcpy(::GlobalLock(h), c.bytes.data(), c.bytes.size());
        ::GlobalUnlock(h);
        EXPECT_FALSE(picture.Load(h, (DWORD)c.bytes.size()));
        ::GlobalFree(h);
        EXPECT_FALSE(picture.IsGIF());
        EXPECT_EQ(picture.GetSize(), CSize(0, 0));
        // Draw also returns FALSE when it starts an animation, so the thread check after it is
        // what tells a failed load apart.
        EXPECT_FALSE(picture.Draw());
        EXPECT_FALSE(picture.HasThread());
    }
}

TEST_F(AnimatedPicture, LoadsFromAFile)
{
    const std::string strFolder = testsupport::MakeTempFolder("animpic");
    const std::string strPath = strFolder + "home.gif";
    testsupport::WriteWholeFile(strPath, FourFrames(2, 3));
    CAnimatedPicture picture;
    Make(picture);
    EXPECT_TRUE(picture.LoadFromFile(strPath.c_str()));
    EXPECT_EQ(picture.GetFrameCount(), 4);
    // A load that fails still drops the picture loaded before it, so the count goes from 4 to 0.
    EXPECT_FALSE(picture.LoadFromFile((strFolder + "none.gif").c_str()));
    EXPECT_EQ(picture.GetFrameCount(), 0);
    testsupport::RemoveFolderTree(strFolder);
}
