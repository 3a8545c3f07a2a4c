/*
 * Copies a window's pixels into memory and decides when the picture has settled. CaptureWindow
 * takes one picture, and PaintedThrough tells whether the windows' threads have answered and owe
 * no paint. WaitForSteadyPicture joins the two in a PumpUntil condition, comparing each new
 * picture with the last. SaveWindowPicture forces a repaint, waits for a steady picture from the
 * screen and writes it as a PNG.
 */
#include "WindowCapture.h"
#include "PngWriter.h"
#include "Waits.h"

namespace testsupport {

std::vector<DWORD> CaptureWindow(HWND hWnd, bool bFromScreen, int& nWidth, int& nHeight)
{
    RECT rc;
    GetWindowRect(hWnd, &rc);
    nWidth = rc.right - rc.left;
    nHeight = rc.bottom - rc.top;
    std::vector<DWORD> pixels;
    if (nWidth <= 0 || nHeight <= 0)
        return pixels;
    // The screen DC needs the window's place as the source origin, while a window DC starts at the
    // window's own corner, frame included.
    HWND hSource = bFromScreen ? NULL : hWnd;
    HDC hSourceDC = bFromScreen ? GetDC(NULL) : GetWindowDC(hWnd);
    HDC hMem = CreateCompatibleDC(hSourceDC);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = nWidth;
    // A negative height puts the top row first. Rows of 32-bit pixels have no padding, so pixel
    // (x, y) is at y * nWidth + x.
    bmi.bmiHeader.biHeight = -nHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = NULL;
    HBITMAP hBitmap = CreateDIBSection(hSourceDC, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    if (hBitmap != NULL)
    {
        HGDIOBJ hOld = SelectObject(hMem, hBitmap);
        BitBlt(hMem, 0, 0, nWidth, nHeight, hSourceDC, bFromScreen ? rc.left : 0, bFromScreen ? rc.top : 0,
               SRCCOPY);
        // GDI may batch its drawing; the flush makes sure the copy has reached the bitmap's memory
        // before it is read directly.
        GdiFlush();
        pixels.assign((DWORD*)pBits, (DWORD*)pBits + (size_t)nWidth * nHeight);
        // The top byte carries no colour; clearing it keeps it from making two equal pictures
        // differ.
        for (DWORD& dw : pixels)
            dw &= 0xFFFFFF;
        SelectObject(hMem, hOld);
        DeleteObject(hBitmap);
    }
    DeleteDC(hMem);
    ReleaseDC(hSource, hSourceDC);
    return pixels;
}

void RepaintAndWait(HWND hWnd)
{
    RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    DWORD_PTR dwResult = 0;
    SendMessageTimeoutA(hWnd, WM_NULL, 0, 0, SMTO_BLOCK, WAIT_DEADLINE, &dwResult);
}

namespace {

// How long a look waits for a window's thread to answer: a thread busy for
// longer is looked at again at the next look.
const DWORD ANSWER_WAIT = 1000;

BOOL CALLBACK NoteVisibleChild(HWND hWnd, LPARAM lParam)
{
    if (IsWindowVisible(hWnd))
        ((std::vector<HWND>*)lParam)->push_back(hWnd);
    return TRUE;
}

} // namespace

bool PaintedThrough(const std::vector<HWND>& windows)
{
    // All threads answer before any area is checked, since handling one window's messages may
    // invalidate another window.
    for (HWND hWnd : windows)
    {
        if (!IsWindow(hWnd))
            continue;
        DWORD_PTR dwResult = 0;
        if (GetWindowThreadProcessId(hWnd, NULL) != GetCurrentThreadId() &&
            !SendMessageTimeoutA(hWnd, WM_NULL, 0, 0, SMTO_NORMAL, ANSWER_WAIT, &dwResult))
            return false;
    }
    for (HWND hWnd : windows)
    {
        if (!IsWindow(hWnd))
            continue;
        // The window itself is checked even when hidden, its descendants only when visible.
        std::vector<HWND> all(1, hWnd);
        EnumChildWindows(hWnd, NoteVisibleChild, (LPARAM)&all);
        for (HWND h : all)
            if (GetUpdateRect(h, NULL, FALSE))
                return false;
    }
    return true;
}

::testing::AssertionResult WaitForSteadyPicture(const std::vector<HWND>& windows,
                                                const std::function<std::vector<DWORD>()>& capture, DWORD dwQuiet,
                                                const std::string& strWhat, std::vector<DWORD>* pPicture)
{
    // Rounds of the windows' threads since the look that first saw the
    // picture, and when that look ended.
    const int ROUNDS = 2;
    std::vector<DWORD> last = capture();
    // Taken after the capture, so that the time spent on the first picture does not count as
    // quiet.
    DWORD dwSeen = GetTickCount();
    int nRounds = 0;
    ::testing::AssertionResult result = PumpUntil([&] {
        if (!PaintedThrough(windows))
            return false;
        nRounds++;
        // Taken before the capture for the same reason: with dwQuiet 200 and a picture seen at
        // 1000, a look from 1150 to 1230 counts 150 ms and is not enough.
        const DWORD dwLook = GetTickCount();
        std::vector<DWORD> now = capture();
        if (now != last)
        {
            // A changed picture, or one of another size, becomes the new reference, and both the
            // rounds and the quiet time start over.
            last.swap(now);
            dwSeen = GetTickCount();
            nRounds = 0;
            return false;
        }
        return nRounds >= ROUNDS && dwLook - dwSeen >= dwQuiet;
    }, strWhat);
    // Handed over after a timeout too, so the caller can show what was last seen.
    if (pPicture != NULL)
        pPicture->swap(last);
    return result;
}

::testing::AssertionResult WaitForSteadyPicture(HWND hWnd, const std::function<std::vector<DWORD>()>& capture,
                                                DWORD dwQuiet, const std::string& strWhat,
                                                std::vector<DWORD>* pPicture)
{
    return WaitForSteadyPicture(std::vector<HWND>(1, hWnd), capture, dwQuiet, strWhat, pPicture);
}

void SaveWindowPicture(HWND hWnd, const std::string& strPath)
{
    RepaintAndWait(hWnd);
    // The screen shows the window's painting once the window's thread has
    // handed it on: the picture is taken when it is the same at two looks
    // between which that thread came round its loop with nothing to paint.
    int nWidth = 0, nHeight = 0;
    std::vector<DWORD> pixels;
    EXPECT_TRUE(WaitForSteadyPicture(hWnd, [&] { return CaptureWindow(hWnd, true, nWidth, nHeight); }, 0,
                                     "the screen to show the window painted", &pixels));
    // The width and height come from the latest capture; the comparison makes sure that the pixels
    // fill them before the writer reads nHeight rows of nWidth * 4 bytes.
    if (!pixels.empty() && pixels.size() == (size_t)nWidth * nHeight)
        WritePng(strPath, pixels.data(), nWidth, nHeight, nWidth * 4);
}

} // namespace testsupport
