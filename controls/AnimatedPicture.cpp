// The animated picture control.
#include "controls/AnimatedPicture.h"
#include "controls/GifLayout.h"
#include "fw/PaintDC.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CAnimatedPicture, CStatic)
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const long HIMETRIC_PER_INCH = 2540;

// Holds the lock of the off-screen DC for a scope.
class CLockScope
{
public:
    // The playing thread and the window's thread both use the off-screen DC, so drawing, painting
    // and freeing it all happen under this lock.
    explicit CLockScope(CRITICAL_SECTION& cs) : m_cs(cs) { ::EnterCriticalSection(&m_cs); }
    ~CLockScope() { ::LeaveCriticalSection(&m_cs); }

private:
    CRITICAL_SECTION& m_cs;
};

// GIF stores 16-bit values low byte first: 300 (0x012C) becomes 2C 01.
void PutWord(BYTE* p, int n)
{
    p[0] = (BYTE)(n & 0xFF);
    p[1] = (BYTE)((n >> 8) & 0xFF);
}

} // namespace

CAnimatedPicture::CAnimatedPicture()
    : m_rcPaint(0, 0, 0, 0), m_nWidth(0), m_nHeight(0), m_crBackground(0xFFFFFF), m_nCurrentFrame(0),
      m_nDataSize(0), m_bIsGIF(false), m_bPlaying(0), m_bStopRequest(0), m_bReady(false), m_hMemDC(NULL),
      m_hMemBitmap(NULL), m_hOldMemBitmap(NULL), m_hSavedDC(NULL), m_hSavedBitmap(NULL), m_hOldSavedBitmap(NULL),
      m_hThread(NULL), m_pPicture(NULL)
{
    // Manual reset: once set, the event stays set until Stop resets it, so the playing thread
    // finds it even if it was drawing when Stop was called.
    m_hStopEvent = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    ::InitializeCriticalSection(&m_lock);
}

CAnimatedPicture::~CAnimatedPicture()
{
    // The window goes first, so its WM_DESTROY still finds the event.
    if (m_hWnd != NULL)
        DestroyWindow();
    // Must come before the event and the lock are destroyed, since it stops the thread through the
    // event and frees the off-screen DC under the lock.
    UnLoad();
    if (m_hStopEvent != NULL)
        ::CloseHandle(m_hStopEvent);
    ::DeleteCriticalSection(&m_lock);
}

// GIF delays count hundredths of a second: 7 gives 70 ms. Delays below 5, including 0, are played
// at 100 ms.
DWORD CAnimatedPicture::FrameWait(int nDelay)
{
    return nDelay >= 5 ? (DWORD)nDelay * 10 : 100;
}

bool CAnimatedPicture::LoadFromFile(LPCTSTR lpszPath)
{
    UnLoad();
    HANDLE hFile = ::CreateFile(lpszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    // Empty files and files above 64 MB are refused; the size then fits the DWORD below.
    if (!::GetFileSizeEx(hFile, &size) || size.QuadPart <= 0 || size.QuadPart > 64 * 1024 * 1024)
    {
        ::CloseHandle(hFile);
        return false;
    }
    const DWORD nSize = (DWORD)size.QuadPart;
    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, nSize);
    bool bRead = false;
    if (hGlobal != NULL)
    {
        void* p = ::GlobalLock(hGlobal);
        DWORD nRead = 0;
        bRead = p != NULL && ::ReadFile(hFile, p, nSize, &nRead, NULL) && nRead == nSize;
        ::GlobalUnlock(hGlobal);
    }
    ::CloseHandle(hFile);
    // Load leaves the block to its caller, so it is freed here whether loading succeeded or not.
    const bool bResult = bRead && Load(hGlobal, nSize);
    if (hGlobal != NULL)
        ::GlobalFree(hGlobal);
    return bResult;
}

bool CAnimatedPicture::LoadFromResource(LPCTSTR lpszName, LPCTSTR lpszType)
{
    UnLoad();
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRes = ::FindResource(hInst, lpszName, lpszType);
    if (hRes == NULL)
        return false;
    const DWORD nSize = ::SizeofResource(hInst, hRes);
    HGLOBAL hRes2 = ::LoadResource(hInst, hRes);
    const void* pRes = hRes2 != NULL ? ::LockResource(hRes2) : NULL;
    if (pRes == NULL || nSize == 0)
        return false;
    // A resource handle is not a global memory block, while Load needs one for GlobalSize,
    // GlobalLock and the stream; hence the copy.
    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, nSize);
    if (hGlobal == NULL)
        return false;
    void* p = ::GlobalLock(hGlobal);
    if (p != NULL)
        memcpy(p, pRes, nSize);
    ::GlobalUnlock(hGlobal);
    const bool bResult = p != NULL && Load(hGlobal, nSize);
    ::GlobalFree(hGlobal);
    return bResult;
}

// With bFreeOnRelease the block is given away in every case: the stream frees it, or this method
// does when no stream could be made. The caller must not use it afterwards. The returned picture
// carries a reference that the caller has to release.
IPicture* CAnimatedPicture::DecodeBlock(HGLOBAL hBlock, bool bFreeOnRelease)
{
    IStream* pStream = NULL;
    if (FAILED(::CreateStreamOnHGlobal(hBlock, bFreeOnRelease ? TRUE : FALSE, &pStream)) || pStream == NULL)
    {
        if (bFreeOnRelease)
            ::GlobalFree(hBlock);
        return NULL;
    }
    IPicture* pPicture = NULL;
    if (FAILED(::OleLoadPicture(pStream, 0, FALSE, IID_IPicture, (void**)&pPicture)))
        pPicture = NULL;
    pStream->Release();
    return pPicture;
}

bool CAnimatedPicture::RenderPicture(IPicture* pPicture, HDC hDC, int x, int y, int cx, int cy)
{
    if (pPicture == NULL)
        return false;
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    pPicture->get_Width(&hmWidth);
    pPicture->get_Height(&hmHeight);
    // IPicture measures its source from the bottom up. Starting at the full height with a negative
    // height draws the picture upright.
    return SUCCEEDED(pPicture->Render(hDC, x, y, cx, cy, 0, hmHeight, hmWidth, -hmHeight, NULL));
}

bool CAnimatedPicture::LoadStill(HGLOBAL hGlobal)
{
    m_pPicture = DecodeBlock(hGlobal, false);
    return m_pPicture != NULL;
}

// Chooses the way by content: data that does not start with "GIF", and a GIF of one block, are
// decoded whole into m_pPicture; other GIFs are split into m_frames. On failure everything is
// unloaded again, so no half-loaded picture remains.
bool CAnimatedPicture::Load(HGLOBAL hGlobal, DWORD nSize)
{
    UnLoad();
    if (hGlobal == NULL)
        return false;
    // Limits a size that is larger than the block, so that parsing does not read past its end.
    nSize = (DWORD)std::min<SIZE_T>(nSize, ::GlobalSize(hGlobal));
    const BYTE* pData = (const BYTE*)::GlobalLock(hGlobal);
    if (pData == NULL)
        return false;
    m_nDataSize = nSize;
    bool bLoaded = false;
    if (nSize < 3 || memcmp(pData, "GIF", 3) != 0)
    {
        ::GlobalUnlock(hGlobal);
        if (LoadStill(hGlobal))
        {
            OLE_XSIZE_HIMETRIC hmWidth = 0;
            OLE_YSIZE_HIMETRIC hmHeight = 0;
            m_pPicture->get_Width(&hmWidth);
            m_pPicture->get_Height(&hmHeight);
            HDC hDC = ::GetDC(m_hWnd);
            // From hundredths of a millimetre to pixels: a width of 2540 is one inch, or 96 pixels
            // at 96 dpi.
            m_nWidth = ::MulDiv(hmWidth, ::GetDeviceCaps(hDC, LOGPIXELSX), HIMETRIC_PER_INCH);
            m_nHeight = ::MulDiv(hmHeight, ::GetDeviceCaps(hDC, LOGPIXELSY), HIMETRIC_PER_INCH);
            ::ReleaseDC(m_hWnd, hDC);
            bLoaded = true;
        }
    }
    else
    {
        m_bIsGIF = true;
        CGifLayout layout;
        const bool bParsed = layout.Parse(pData, nSize);
        m_nWidth = layout.m_nWidth;
        m_nHeight = layout.m_nHeight;
        if (layout.m_bHasBackground)
            m_crBackground = layout.m_crBackground;
        if (bParsed && layout.m_blocks.size() == 1)
        {
            ::GlobalUnlock(hGlobal);
            bLoaded = LoadStill(hGlobal);
        }
        else
        {
            bLoaded = bParsed && SplitFrames(pData, nSize);
            ::GlobalUnlock(hGlobal);
        }
    }
    if (!bLoaded || !PrepareOffscreen())
    {
        UnLoad();
        return false;
    }
    return true;
}

// Each graphic block becomes a GIF of its own: the header and the global
// table, the block's bytes and a trailer. Its logical screen is the frame's
// size and its image sits at (0, 0), so the decoded picture is exactly the
// frame, which is then drawn at the frame's place.
bool CAnimatedPicture::SplitFrames(const BYTE* pData, DWORD nSize)
{
    CGifLayout layout;
    if (!layout.Parse(pData, nSize))
        return false;
    for (const GifBlockSpan& span : layout.m_blocks)
    {
        // A block without an image, or with an empty one, gives no frame.
        if (!span.bHasImage || span.nWidth <= 0 || span.nHeight <= 0)
            continue;
        const size_t nBlock = span.nEnd - span.nStart;
        // One byte more for the trailer: a 781-byte header and a 1000-byte block need 1782 bytes,
        // with ';' at index 1781.
        const size_t nTotal = layout.m_nHeaderSize + nBlock + 1;
        HGLOBAL hBlock = ::GlobalAlloc(GMEM_FIXED, nTotal);
        if (hBlock == NULL)
            continue;
        BYTE* p = (BYTE*)hBlock;
        memcpy(p, pData, layout.m_nHeaderSize);
        memcpy(p + layout.m_nHeaderSize, pData + span.nStart, nBlock);
        p[nTotal - 1] = ';';
        // The logical screen's width and height follow the six-byte signature, at offsets 6 and 8.
        PutWord(p + 6, span.nWidth);
        PutWord(p + 8, span.nHeight);
        // nImage counts from the start of the whole file; subtracting nStart gives the place
        // inside the copied block. The descriptor's first byte is its marker, then come left and
        // top, two bytes each.
        BYTE* pImage = p + layout.m_nHeaderSize + (span.nImage - span.nStart);
        PutWord(pImage + 1, 0);
        PutWord(pImage + 3, 0);
        IPicture* pPicture = DecodeBlock(hBlock, true);
        // DecodeBlock has already taken over the block, so a frame that cannot be decoded is
        // dropped without freeing anything here.
        if (pPicture == NULL)
            continue;
        // The list takes over the picture's reference; UnLoad releases it.
        GifFrameInfo frame = {pPicture, span.nWidth, span.nHeight, span.nLeft, span.nTop, span.nDelay, span.nDisposal};
        m_frames.push_back(frame);
    }
    return !m_frames.empty();
}

bool CAnimatedPicture::PrepareOffscreen()
{
    // The control's window must exist before a picture is loaded. Otherwise this fails and Load
    // drops what it has decoded.
    if (m_hWnd == NULL || m_nWidth <= 0 || m_nHeight <= 0)
        return false;
    SetWindowPos(NULL, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HDC hDC = ::GetDC(m_hWnd);
    if (hDC == NULL)
        return false;
    CLockScope lock(m_lock);
    m_hMemDC = ::CreateCompatibleDC(hDC);
    m_hMemBitmap = m_hMemDC != NULL ? ::CreateCompatibleBitmap(hDC, m_nWidth, m_nHeight) : NULL;
    ::ReleaseDC(m_hWnd, hDC);
    // A DC made without its bitmap stays in m_hMemDC; Load then calls UnLoad, which deletes it.
    if (m_hMemBitmap == NULL)
        return false;
    m_hOldMemBitmap = (HBITMAP)::SelectObject(m_hMemDC, m_hMemBitmap);
    m_crBackground = ::GetSysColor(COLOR_BTNFACE);
    RECT rc = {0, 0, m_nWidth, m_nHeight};
    ::FillRect(m_hMemDC, &rc, ::GetSysColorBrush(COLOR_MENU));
    // Set last: Draw and SetBkColor do nothing until the off-screen bitmap is complete.
    m_bReady = true;
    return true;
}

// A still is rendered at once and the result returned. For an animated GIF the playing thread is
// started and the answer is false, so false does not mean that nothing will appear.
bool CAnimatedPicture::Draw()
{
    if (!m_bReady)
        return false;
    if (IsAnimatedGIF())
    {
        // While a thread handle is kept, another call starts no second thread; Stop clears it.
        if (m_hThread == NULL)
        {
            DWORD dwId = 0;
            m_hThread = ::CreateThread(NULL, 0, ThreadProc, this, CREATE_SUSPENDED, &dwId);
            if (m_hThread != NULL)
                ::ResumeThread(m_hThread);
        }
        return false;
    }
    bool bRendered;
    {
        CLockScope lock(m_lock);
        bRendered = RenderPicture(m_pPicture, m_hMemDC, 0, 0, m_nWidth, m_nHeight);
    }
    if (bRendered)
        InvalidateQuietly();
    return bRendered;
}

void CAnimatedPicture::Stop()
{
    ::InterlockedExchange(&m_bPlaying, 0);
    ::InterlockedExchange(&m_bStopRequest, 1);
    // Wakes the thread out of its wait, so a long frame delay does not hold up the caller.
    if (m_hStopEvent != NULL)
        ::SetEvent(m_hStopEvent);
    if (m_hThread != NULL)
    {
        // The thread only waits on the event between frames: it ends at
        // once. The handle is closed here, once.
        ::WaitForSingleObject(m_hThread, 5000);
        ::CloseHandle(m_hThread);
        m_hThread = NULL;
    }
    // Cleared again so that a later Draw can play; an event left set would end the new thread
    // after its first frame.
    if (m_hStopEvent != NULL)
        ::ResetEvent(m_hStopEvent);
    ::InterlockedExchange(&m_bStopRequest, 0);
}

void CAnimatedPicture::UnLoad()
{
    // The thread uses the frames and DCs released below, so it has to end first. Stop must run
    // outside m_lock: the thread may need that lock to get to its wait.
    Stop();
    if (m_pPicture != NULL)
    {
        m_pPicture->Release();
        m_pPicture = NULL;
    }
    for (GifFrameInfo& frame : m_frames)
        if (frame.pPicture != NULL)
            frame.pPicture->Release();
    m_frames.clear();
    {
        CLockScope lock(m_lock);
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        if (m_hSavedDC != NULL)
        {
            ::SelectObject(m_hSavedDC, m_hOldSavedBitmap);
            ::DeleteDC(m_hSavedDC);
        }
        if (m_hSavedBitmap != NULL)
            ::DeleteObject(m_hSavedBitmap);
        if (m_hMemDC != NULL)
        {
            if (m_hOldMemBitmap != NULL)
                ::SelectObject(m_hMemDC, m_hOldMemBitmap);
            ::DeleteDC(m_hMemDC);
        }
        if (m_hMemBitmap != NULL)
            ::DeleteObject(m_hMemBitmap);
        m_hSavedDC = m_hMemDC = NULL;
        m_hSavedBitmap = m_hOldSavedBitmap = m_hMemBitmap = m_hOldMemBitmap = NULL;
    }
    m_rcPaint.SetRectEmpty();
    m_nWidth = m_nHeight = 0;
    m_crBackground = 0xFFFFFF;
    m_nCurrentFrame = 0;
    m_nDataSize = 0;
    m_bIsGIF = false;
    m_bReady = false;
}

// Works only after a successful load, as UnLoad resets the colour. It fills the whole off-screen
// bitmap, so a still is wiped until Draw renders it again.
void CAnimatedPicture::SetBkColor(COLORREF cr)
{
    if (!m_bReady)
        return;
    m_crBackground = cr;
    FillBackground(CRect(0, 0, m_nWidth, m_nHeight));
}

// Selects the part of the picture that OnPaint copies to the window's top left corner; null or an
// empty rectangle means the whole picture. Loading resets it, so it has to be set afterwards.
void CAnimatedPicture::SetPaintRect(const RECT* pRect)
{
    if (pRect != NULL)
        m_rcPaint = *pRect;
    else
        m_rcPaint.SetRectEmpty();
}

void CAnimatedPicture::GetPaintRect(RECT* pRect) const
{
    if (pRect != NULL)
        *pRect = m_rcPaint;
}

void CAnimatedPicture::FillBackground(const RECT& rect)
{
    CLockScope lock(m_lock);
    if (m_hMemDC == NULL)
        return;
    HBRUSH hBrush = ::CreateSolidBrush(m_crBackground);
    ::FillRect(m_hMemDC, &rect, hBrush);
    ::DeleteObject(hBrush);
}

void CAnimatedPicture::InvalidateQuietly()
{
    // No background erase: OnPaint copies a finished picture, and erasing first would flicker.
    if (m_hWnd != NULL)
        ::InvalidateRect(m_hWnd, NULL, FALSE);
}

DWORD WINAPI CAnimatedPicture::ThreadProc(LPVOID pParam)
{
    CAnimatedPicture* pThis = (CAnimatedPicture*)pParam;
    ::InterlockedExchange(&pThis->m_bPlaying, 1);
    pThis->Animate();
    ::InterlockedExchange(&pThis->m_bPlaying, 0);
    return 0;
}

// Removes a frame before the next one is drawn: method 2 fills its rectangle with the background
// colour, method 3 puts back what ShowFrame saved, and other values leave the frame standing. The
// saved copy is freed after use, so the next method 3 frame saves afresh.
void CAnimatedPicture::DisposeFrame(const GifFrameInfo& frame)
{
    const RECT rc = {frame.nLeft, frame.nTop, frame.nLeft + frame.nWidth, frame.nTop + frame.nHeight};
    if (frame.nDisposal == 2)
        FillBackground(rc);
    else if (frame.nDisposal == 3)
    {
        CLockScope lock(m_lock);
        if (m_hSavedDC != NULL && m_hMemDC != NULL)
        {
            ::BitBlt(m_hMemDC, rc.left, rc.top, frame.nWidth, frame.nHeight, m_hSavedDC, 0, 0, SRCCOPY);
            ::SelectObject(m_hSavedDC, m_hOldSavedBitmap);
            ::DeleteDC(m_hSavedDC);
            ::DeleteObject(m_hSavedBitmap);
            m_hSavedDC = NULL;
            m_hSavedBitmap = m_hOldSavedBitmap = NULL;
        }
    }
}

bool CAnimatedPicture::ShowFrame(int nFrame)
{
    if (nFrame < 0 || nFrame >= (int)m_frames.size())
        return false;
    const GifFrameInfo& frame = m_frames[nFrame];
    bool bRendered = false;
    {
        CLockScope lock(m_lock);
        if (m_hMemDC == NULL || frame.pPicture == NULL)
            return false;
        // Saved before the frame is drawn, or the copy would contain the frame itself. A copy
        // still held is kept, not overwritten.
        if (frame.nDisposal == 3 && m_hSavedDC == NULL)
        {
            // The area under the frame, put back when the frame goes.
            m_hSavedDC = ::CreateCompatibleDC(m_hMemDC);
            m_hSavedBitmap = ::CreateCompatibleBitmap(m_hMemDC, frame.nWidth, frame.nHeight);
            if (m_hSavedDC != NULL && m_hSavedBitmap != NULL)
            {
                m_hOldSavedBitmap = (HBITMAP)::SelectObject(m_hSavedDC, m_hSavedBitmap);
                ::BitBlt(m_hSavedDC, 0, 0, frame.nWidth, frame.nHeight, m_hMemDC, frame.nLeft, frame.nTop, SRCCOPY);
            }
            else
            {
                // Without both the DC and the bitmap nothing is kept: the frame is still drawn,
                // and DisposeFrame then finds nothing to put back.
                if (m_hSavedDC != NULL)
                    ::DeleteDC(m_hSavedDC);
                if (m_hSavedBitmap != NULL)
                    ::DeleteObject(m_hSavedBitmap);
                m_hSavedDC = NULL;
                m_hSavedBitmap = NULL;
            }
        }
        bRendered = RenderPicture(frame.pPicture, m_hMemDC, frame.nLeft, frame.nTop, frame.nWidth, frame.nHeight);
    }
    if (bRendered)
        InvalidateQuietly();
    return bRendered;
}

// Runs on the playing thread: show a frame, wait its delay, dispose of it, go on to the next,
// until Stop is called. m_nCurrentFrame outlives the thread, so playing resumes at the frame where
// it stopped.
void CAnimatedPicture::Animate()
{
    const int nFrames = (int)m_frames.size();
    if (nFrames == 0)
        return;
    if (m_nCurrentFrame >= nFrames)
        m_nCurrentFrame = 0;
    // Stop breaks the loop during the wait, before that frame is disposed of; this makes up for it
    // when playing resumes.
    DisposeFrame(m_frames[m_nCurrentFrame]);
    while (!m_bStopRequest)
    {
        const GifFrameInfo& frame = m_frames[m_nCurrentFrame];
        if (frame.pPicture != NULL)
        {
            if (!m_bReady)
                break;
            ShowFrame(m_nCurrentFrame);
            // A timeout means that the delay has passed and the loop goes on; a signalled event
            // means stop.
            if (::WaitForSingleObject(m_hStopEvent, FrameWait(frame.nDelay)) == WAIT_OBJECT_0 || m_bStopRequest)
                break;
            DisposeFrame(frame);
        }
        if (++m_nCurrentFrame >= nFrames)
        {
            // After the last frame the whole picture is cleared, so each round starts on plain
            // background: with three frames, 0, 1, 2, clear, 0.
            m_nCurrentFrame = 0;
            FillBackground(CRect(0, 0, m_nWidth, m_nHeight));
        }
    }
}

void CAnimatedPicture::OnPaint()
{
    // Made before the test below, so the paint request is validated even when no picture is
    // loaded.
    CPaintDC dc(this);
    CLockScope lock(m_lock);
    if (m_hMemDC == NULL)
        return;
    if (m_rcPaint.Width() > 0)
        ::BitBlt(dc.m_hDC, 0, 0, m_rcPaint.Width(), m_rcPaint.Height(), m_hMemDC, m_rcPaint.left, m_rcPaint.top,
                 SRCCOPY);
    else
        ::BitBlt(dc.m_hDC, 0, 0, m_nWidth, m_nHeight, m_hMemDC, 0, 0, SRCCOPY);
}

void CAnimatedPicture::OnDestroy()
{
    // The thread must end while the window still exists, because it invalidates the window after
    // each frame. The picture itself stays loaded.
    Stop();
    CStatic::OnDestroy();
}
