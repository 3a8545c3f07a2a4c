// CAnimatedPicture: a static control that shows a picture loaded from a
// file, a resource or a memory block. A GIF of more than one frame is split
// into its frames, each decoded by the platform's picture loader, and
// played by a worker thread into an off-screen bitmap with the frames'
// delays and disposal methods; any other picture is rendered once. The
// thread's drawing and the copy to the window in WM_PAINT take one lock.
#pragma once
#include "fw/afxwin.h"
#include <ocidl.h>
#include <olectl.h>
#include <vector>

struct GifFrameInfo
{
    IPicture* pPicture;
    int nWidth, nHeight;
    int nLeft, nTop;
    int nDelay;      // hundredths of a second; -1 without a control extension
    int nDisposal;
};

class CAnimatedPicture : public CStatic
{
public:
    CAnimatedPicture();
    virtual ~CAnimatedPicture();

    bool LoadFromFile(LPCTSTR lpszPath);
    bool LoadFromResource(LPCTSTR lpszName, LPCTSTR lpszType);
    // The block stays the caller's; nSize is bounded by the block's size.
    bool Load(HGLOBAL hGlobal, DWORD nSize);
    // Renders a still picture (true when it rendered) or starts the
    // animation of a GIF of several frames (false).
    bool Draw();
    void Stop();
    void UnLoad();

    void SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const { return m_crBackground; }
    void SetPaintRect(const RECT* pRect);
    void GetPaintRect(RECT* pRect) const;
    bool IsAnimatedGIF() const { return m_bIsGIF && m_frames.size() > 1; }
    int GetFrameCount() const { return IsAnimatedGIF() ? (int)m_frames.size() : 0; }
    CSize GetSize() const { return CSize(m_nWidth, m_nHeight); }
    bool IsGIF() const { return m_bIsGIF; }
    bool IsPlaying() const { return m_bPlaying != 0; }
    // The animation thread exists (started and not yet stopped).
    bool HasThread() const { return m_hThread != NULL; }
    int GetCurrentFrame() const { return m_nCurrentFrame; }
    // Draws one frame of an animated GIF into the off-screen bitmap (the
    // area under it kept first when its disposal restores it) and marks the
    // window for painting; false when it did not render. The thread's step.
    bool ShowFrame(int nFrame);
    // Applies the frame's disposal method to its rectangle.
    void DisposeFrame(const GifFrameInfo& frame);

    // How long a frame stays, in milliseconds: delays of 5 hundredths and
    // more as given, shorter ones 100 ms; a frame without a control
    // extension (-1) stays 100 ms as well.
    static DWORD FrameWait(int nDelay);

protected:
    CRect m_rcPaint;
    int m_nWidth, m_nHeight;
    COLORREF m_crBackground;
    int m_nCurrentFrame;
    DWORD m_nDataSize;
    bool m_bIsGIF;
    volatile LONG m_bPlaying;
    volatile LONG m_bStopRequest;
    bool m_bReady;
    HDC m_hMemDC;
    HBITMAP m_hMemBitmap, m_hOldMemBitmap;
    HDC m_hSavedDC;
    HBITMAP m_hSavedBitmap, m_hOldSavedBitmap;
    HANDLE m_hThread;
    HANDLE m_hStopEvent;
    IPicture* m_pPicture;
    std::vector<GifFrameInfo> m_frames;
    CRITICAL_SECTION m_lock;   // the off-screen DC and its bitmap

    // Step 6 of loading: the window takes the picture's size and the
    // off-screen bitmap is made, filled with the menu colour.
    virtual bool PrepareOffscreen();
    // The GIF's frames, decoded one by one; false when none decodes.
    bool SplitFrames(const BYTE* pData, DWORD nSize);
    bool LoadStill(HGLOBAL hGlobal);
    static IPicture* DecodeBlock(HGLOBAL hBlock, bool bFreeOnRelease);
    static bool RenderPicture(IPicture* pPicture, HDC hDC, int x, int y, int cx, int cy);

    static DWORD WINAPI ThreadProc(LPVOID pParam);
    void Animate();
    void FillBackground(const RECT& rect);
    void InvalidateQuietly();

    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CAnimatedPicture(const CAnimatedPicture&) = delete;
    CAnimatedPicture& operator=(const CAnimatedPicture&) = delete;
};
