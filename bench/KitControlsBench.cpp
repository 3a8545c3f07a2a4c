// Timings of two controls of the kit against one 16 ms screen frame: the
// chat rich edit box taking 20,000 lines of 80 characters (it trims itself
// at 125,000 characters), and one frame of a 20-frame 200 x 200 GIF
// rendered into the animated picture's bitmap and copied to its window.
#include "controls/AnimatedPicture.h"
#include "controls/ChatRichEd.h"
#include "fw/WinApp.h"
#include "bench/BenchFramework.h"
#include "tests/support/GifBuilder.h"
#include <stdio.h>
#include <string>

namespace {

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("KitControlsBench") {}
};
// Constructed before main runs, so the application object already exists when BenchStartFramework
// is called.
CBenchApp theApp;

const double FRAME_MS = 16.0;

void ChatLines(CWnd* pParent)
{
    CChatRichEd chat;
    chat.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL, CRect(0, 0, 600, 400), pParent, 1);
    // 78 letters plus CR LF make the 80 characters of one call. The 20,000 calls pass 1,600,000
    // characters, far beyond the 125,000 at which the box trims itself, so the timing includes
    // trims.
    std::string strLine(78, 'x');
    strLine += "\r\n";
    const int nLines = 20000;
    double dWorst = 0;
    const double t0 = BenchMilliseconds();
    for (int i = 0; i < nLines; ++i)
    {
        const double t = BenchMilliseconds();
        chat.AddText(strLine.c_str(), RGB(0, 0, 128));
        const double d = BenchMilliseconds() - t;
        // The slowest single call is kept because an average over 20,000 lines would hide the cost
        // of a trim.
        if (d > dWorst)
            dWorst = d;
    }
    const double dTotal = BenchMilliseconds() - t0;
    printf("chat box, 20,000 lines of 80 characters: %.0f ms, %.3f ms a line, worst line (a trim) %.2f ms "
           "(frame %.0f ms), %ld characters kept\n",
           dTotal, dTotal / nLines, dWorst, FRAME_MS, chat.GetCharCount());
    chat.DestroyWindow();
}

void GifFrames(CWnd* pParent)
{
    const std::vector<giftest::Rgb> palette = {{255, 0, 0}, {0, 128, 0}, {0, 0, 255}, {255, 255, 0}};
    giftest::GifBuilder gif(200, 200, palette, 3);
    for (int i = 0; i < 20; ++i)
    {
        // The 10 and i % 4 come back in the GifFrameInfo given to DisposeFrame below, so both
        // places must change together.
        giftest::GifFrame& frame = gif.Add(0, 0, 200, 200, (unsigned char)(i % 4), 10, i % 4);
        for (size_t p = 0; p < frame.pixels.size(); ++p)
            frame.pixels[p] = (unsigned char)((p / 200 + p % 200 + i) / 25 % 4);
    }
    const std::string bytes = gif.Bytes();
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    memcpy(::GlobalLock(h), bytes.data(), bytes.size());
    ::GlobalUnlock(h);
    CAnimatedPicture picture;
    picture.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pParent, 0xFFFF);
    double t0 = BenchMilliseconds();
    const bool bLoaded = picture.Load(h, (DWORD)bytes.size());
    const double dLoad = BenchMilliseconds() - t0;
    ::GlobalFree(h);
    // The loops and the average below count on exactly 20 frames.
    if (!bLoaded || picture.GetFrameCount() != 20)
    {
        printf("the 20-frame GIF did not load\n");
        return;
    }
    const int nRounds = 10;
    double dWorst = 0;
    t0 = BenchMilliseconds();
    for (int r = 0; r < nRounds; ++r)
        for (int i = 0; i < 20; ++i)
        {
            const double t = BenchMilliseconds();
            picture.ShowFrame(i);
            // No message loop runs here, so without this call the paint would stay pending and
            // fall outside the timing.
            picture.UpdateWindow();   // the copy to the window
            picture.DisposeFrame(GifFrameInfo{NULL, 200, 200, 0, 0, 10, i % 4});
            const double d = BenchMilliseconds() - t;
            if (d > dWorst)
                dWorst = d;
        }
    const double dFrame = (BenchMilliseconds() - t0) / (nRounds * 20);
    printf("animated picture, 20 frames of 200 x 200: loaded and split in %.1f ms; a frame rendered and copied "
           "%.3f ms, worst %.3f ms (frame %.0f ms)\n",
           dLoad, dFrame, dWorst, FRAME_MS);
}

} // namespace

int main()
{
    if (!BenchStartFramework())
        return 1;
    CWnd parent;
    // The parent is visible because children of a hidden window get no paint messages.
    parent.CreateEx(0, AfxRegisterWndClass(0), "KitControlsBench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480), NULL, 0);
    ChatLines(&parent);
    GifFrames(&parent);
    parent.DestroyWindow();
    return 0;
}
