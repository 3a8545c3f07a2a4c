#include "WindowCapture.h"
#include "PngWriter.h"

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
    HWND hSource = bFromScreen ? NULL : hWnd;
    HDC hSourceDC = bFromScreen ? GetDC(NULL) : GetWindowDC(hWnd);
    HDC hMem = CreateCompatibleDC(hSourceDC);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = nWidth;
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
        GdiFlush();
        pixels.assign((DWORD*)pBits, (DWORD*)pBits + (size_t)nWidth * nHeight);
        for (DWORD& dw : pixels)
            dw &= 0xFFFFFF;
        SelectObject(hMem, hOld);
        DeleteObject(hBitmap);
    }
    DeleteDC(hMem);
    ReleaseDC(hSource, hSourceDC);
    return pixels;
}

void SaveWindowPicture(HWND hWnd, const std::string& strPath)
{
    RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(300);
    int nWidth = 0, nHeight = 0;
    std::vector<DWORD> pixels = CaptureWindow(hWnd, true, nWidth, nHeight);
    if (!pixels.empty())
        WritePng(strPath, pixels.data(), nWidth, nHeight, nWidth * 4);
}

} // namespace testsupport
