#include "controls/BufferDC.h"

namespace {

// The memory DC kept for screen paints, with its bitmap selected.
struct KeptBuffer
{
    HDC hDC;
    HBITMAP hBitmap;
    HGDIOBJ hOldBitmap;
    int cx;
    int cy;
    DWORD dwThread;     // the thread that paints with it
    bool bInUse;
};

KeptBuffer s_kept = {NULL, NULL, NULL, 0, 0, 0, false};

} // namespace

CBufferDC::CBufferDC(CDC* pTargetDC, BOOL bFillsBox)
    : m_pOldBitmap(NULL), m_pTargetDC(pTargetDC), m_nBuffered(0), m_nKeptState(0)
{
    ::SetRectEmpty(&m_rcClip);
    if (pTargetDC == NULL || pTargetDC->m_hDC == NULL)
        return;
    if (pTargetDC->IsPrinting())
    {
        // A printer gets the drawing directly through the borrowed handles.
        m_hDC = pTargetDC->m_hDC;
        m_hAttribDC = pTargetDC->m_hAttribDC;
        m_bPrinting = TRUE;
        return;
    }
    pTargetDC->GetClipBox(&m_rcClip);
    const int cx = m_rcClip.right - m_rcClip.left;
    const int cy = m_rcClip.bottom - m_rcClip.top;
    if (TakeKeptBuffer(cx, cy, bFillsBox))
        m_nBuffered = 1;
    else
    {
        if (!CreateCompatibleDC(pTargetDC))
            return;
        m_nBuffered = 1;
        if (cx > 0 && cy > 0 && m_bitmap.CreateCompatibleBitmap(pTargetDC, cx, cy))
            m_pOldBitmap = SelectObject(&m_bitmap);
    }
    // Callers draw in the target's coordinates.
    SetWindowOrg(m_rcClip.left, m_rcClip.top);
}

bool CBufferDC::TakeKeptBuffer(int cx, int cy, BOOL bFillsBox)
{
    HDC hTarget = m_pTargetDC->m_hDC;
    // Only a window's DC: a memory DC's bitmap decides what is compatible,
    // and a printer's DC makes printer bitmaps.
    if (cx <= 0 || cy <= 0 || s_kept.bInUse || ::GetObjectType(hTarget) != OBJ_DC || ::WindowFromDC(hTarget) == NULL)
        return false;
    const DWORD dwThread = ::GetCurrentThreadId();
    if (s_kept.hDC != NULL && s_kept.dwThread != dwThread)
        return false;
    if (s_kept.hDC == NULL)
    {
        s_kept.hDC = ::CreateCompatibleDC(hTarget);
        if (s_kept.hDC == NULL)
            return false;
        s_kept.dwThread = dwThread;
    }
    if (cx > s_kept.cx || cy > s_kept.cy)
    {
        const int cxNew = cx > s_kept.cx ? cx : s_kept.cx;
        const int cyNew = cy > s_kept.cy ? cy : s_kept.cy;
        HBITMAP hBitmap = ::CreateCompatibleBitmap(hTarget, cxNew, cyNew);
        if (hBitmap == NULL)
            return false;
        HGDIOBJ hOld = ::SelectObject(s_kept.hDC, hBitmap);
        if (s_kept.hBitmap == NULL)
            s_kept.hOldBitmap = hOld;
        else
            ::DeleteObject(s_kept.hBitmap);
        s_kept.hBitmap = hBitmap;
        s_kept.cx = cxNew;
        s_kept.cy = cyNew;
    }
    const int nSaved = ::SaveDC(s_kept.hDC);
    if (nSaved == 0)
        return false;
    // As a new bitmap of the clip box: black (unless the caller paints it
    // all anyway), and nothing drawn outside it.
    if (!bFillsBox)
        ::PatBlt(s_kept.hDC, 0, 0, cx, cy, BLACKNESS);
    ::IntersectClipRect(s_kept.hDC, 0, 0, cx, cy);
    s_kept.bInUse = true;
    m_nKeptState = nSaved;
    Attach(s_kept.hDC);
    return true;
}

void CBufferDC::FreeKeptBuffer()
{
    if (s_kept.bInUse)
        return;
    if (s_kept.hDC != NULL)
    {
        if (s_kept.hBitmap != NULL)
            ::SelectObject(s_kept.hDC, s_kept.hOldBitmap);
        ::DeleteDC(s_kept.hDC);
    }
    if (s_kept.hBitmap != NULL)
        ::DeleteObject(s_kept.hBitmap);
    s_kept = KeptBuffer{NULL, NULL, NULL, 0, 0, 0, false};
}

CBufferDC::~CBufferDC()
{
    if (m_nKeptState != 0)
    {
        m_pTargetDC->BitBlt(m_rcClip.left, m_rcClip.top, m_rcClip.right - m_rcClip.left,
                            m_rcClip.bottom - m_rcClip.top, this, m_rcClip.left, m_rcClip.top, SRCCOPY);
        // Back to the kept state: default objects, origin and clip.
        ::RestoreDC(s_kept.hDC, m_nKeptState);
        Detach();
        s_kept.bInUse = false;
    }
    else if (m_nBuffered)
    {
        if (m_pOldBitmap != NULL)
        {
            m_pTargetDC->BitBlt(m_rcClip.left, m_rcClip.top, m_rcClip.right - m_rcClip.left,
                                m_rcClip.bottom - m_rcClip.top, this, m_rcClip.left, m_rcClip.top, SRCCOPY);
            SelectObject(m_pOldBitmap);
        }
        m_bitmap.DeleteObject();
        if (m_hDC != NULL)
            ::DeleteDC(Detach());
    }
    else
    {
        // Borrowed from the printing target: not ours to delete.
        m_hDC = NULL;
        m_hAttribDC = NULL;
    }
}
