// Timings of the docking bars: a frame with a top row of four resizable
// bars maximised from 800 to 1800 pixels wide and back (the row's pixels are
// shared out one at a time), and the four dock bars painted with and
// without the skin picture Face\2\images\menu_back.bmp.
#include "uilib/docking/UxControlBar.h"
#include "uilib/docking/UxDockOuterBar.h"
#include "uilib/theme/UxDrawHelpers.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "fw/WinApp.h"
#include <stdio.h>
#include <string>
#include "bench/BenchClock.h"

namespace {

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("DockBarBench") {}
};
CBenchApp theApp;

class CBenchBar : public CUxControlBar
{
};

const UINT kSides[4] = {59419, 59422, 59420, 59421};

// Returns the mean milliseconds for one round of the four bars. DoPaint is called directly on a
// memory bitmap, so no invalidation or paint message enters the time.
double PaintDockBars(CFrameWnd* pFrame, int nRounds)
{
    CClientDC screen(NULL);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bm;
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and one compatible with
    // that would be monochrome too.
    bm.CreateCompatibleBitmap(&screen, 1800, 1000);
    CBitmap* pOld = dc.SelectObject(&bm);
    const double t0 = BenchMilliseconds();
    for (int i = 0; i < nRounds; i++)
        for (UINT nID : kSides)
            ((CUxDockBar*)pFrame->GetControlBar(nID))->DoPaint(&dc);
    const double t = (BenchMilliseconds() - t0) / nRounds;
    // bm is destroyed before dc, and a bitmap still selected into a DC cannot be deleted, so the
    // old one goes back first.
    dc.SelectObject(pOld);
    return t;
}

void WriteSkin(const CString& strPath)
{
    // A 64 by 32 24-bit picture.
    const int cx = 64, cy = 32, nRow = cx * 3;
    // 54 bytes of headers, then 192 * 32 = 6144 bytes of pixels. A row of 192 bytes is a multiple
    // of four, so it needs no padding. The zero fill also covers the header fields not assigned
    // below, such as biCompression, where 0 means uncompressed.
    std::string bytes(54 + nRow * cy, '\0');
    BITMAPFILEHEADER* pFile = (BITMAPFILEHEADER*)&bytes[0];
    BITMAPINFOHEADER* pInfo = (BITMAPINFOHEADER*)&bytes[14];
    pFile->bfType = 0x4D42;
    pFile->bfSize = (DWORD)bytes.size();
    pFile->bfOffBits = 54;
    pInfo->biSize = 40;
    pInfo->biWidth = cx;
    pInfo->biHeight = cy;
    pInfo->biPlanes = 1;
    pInfo->biBitCount = 24;
    // The cast keeps the low byte, which gives a varied pattern: i = 54 gives 378, stored as 122.
    for (size_t i = 54; i < bytes.size(); i++)
        bytes[i] = (char)(i * 7);
    HANDLE h = ::CreateFileA(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD n = 0;
    ::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, NULL);
    ::CloseHandle(h);
}

} // namespace

int main()
{
    BenchSettle();
    static char szCmdLine[] = "";
    if (!AfxWinInit(::GetModuleHandle(NULL), NULL, szCmdLine, SW_SHOWNORMAL))
        return 1;
    CUxPaintManagerPtr::Instance().InstallPaintManagerByClass(RUNTIME_CLASS(CUxPaintManagerOffice2003));
    CFrameWnd* pFrame = new CFrameWnd;
    pFrame->Create(NULL, "DockBarBench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600));
    CBenchBar bars[4];
    const char* names[4] = {"一", "二", "三", "四"};
    for (int i = 0; i < 4; i++)
    {
        bars[i].Create(names[i], pFrame, 0x3000 + i, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER);
        bars[i].EnableDocking(CBRS_ALIGN_ANY);
    }
    CUxDockBar* pTop = (CUxDockBar*)pFrame->GetControlBar(59419);
    for (int i = 0; i < 4; i++)
        pTop->DockControlBar(&bars[i]);
    // The list is rebuilt by hand so that all four bars stand in one row; in an MFC dock bar a
    // NULL entry marks the end of a row.
    pTop->m_arrBars.RemoveAll();
    pTop->m_arrBars.Add(NULL);
    for (int i = 0; i < 4; i++)
        pTop->m_arrBars.Add(&bars[i]);
    pTop->m_arrBars.Add(NULL);
    pFrame->RecalcLayout();

    const int nRounds = 50;
    double t0 = BenchMilliseconds();
    for (int i = 0; i < nRounds; i++)
    {
        pFrame->SetWindowPos(NULL, 0, 0, 1800, 600, SWP_NOMOVE | SWP_NOZORDER);
        pFrame->RecalcLayout();
        pFrame->SetWindowPos(NULL, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER);
        pFrame->RecalcLayout();
    }
    printf("row of four resizable bars, frame 800 -> 1800 -> 800 px: %.2f ms per widening and narrowing\n",
        (BenchMilliseconds() - t0) / nRounds);

    CString strFolder = GetProgramDirectory() + "Face";
    ::CreateDirectoryA(strFolder, NULL);
    ::CreateDirectoryA(strFolder + "\\2", NULL);
    ::CreateDirectoryA(strFolder + "\\2\\images", NULL);
    // A picture left by an earlier run would spoil the timing without a skin, so it is deleted
    // first.
    CString strSkin = GetSkinImagePath("menu_back.bmp", 2);
    ::DeleteFileA(strSkin);
    pFrame->SetWindowPos(NULL, 0, 0, 1800, 900, SWP_NOMOVE | SWP_NOZORDER);
    pFrame->RecalcLayout();
    printf("four dock bars painted, no skin: %.3f ms per round\n", PaintDockBars(pFrame, 200));
    WriteSkin(strSkin);
    printf("four dock bars painted, with skin: %.3f ms per round\n", PaintDockBars(pFrame, 200));
    ::DeleteFileA(strSkin);
    // An MFC frame deletes itself once its window is destroyed, so pFrame is not deleted here. The
    // bars are locals of main and outlive their windows.
    pFrame->DestroyWindow();
    return 0;
}
