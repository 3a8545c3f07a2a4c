// The buffered paint DC of the XP look.
#include "controls/BufferDCXP.h"

CBufferDCXP::CBufferDCXP(HDC hTarget, const RECT* pRect)
    : m_hTarget(hTarget), m_hOldBitmap(NULL)
{
    if (pRect == NULL || ::IsRectEmpty(pRect))
        ::GetClipBox(hTarget, &m_rcBuffer);
    else
        m_rcBuffer = *pRect;

    // The bitmap spans from the origin to the rectangle's bottom-right
    // corner, so the target's coordinates can be used unchanged.
    Attach(::CreateCompatibleDC(hTarget));
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hTarget, m_rcBuffer.right, m_rcBuffer.bottom);
    m_bitmap.Attach(hBitmap);
    m_hOldBitmap = ::SelectObject(m_hDC, hBitmap);
    if (m_rcBuffer.top > 0)
        ::ExcludeClipRect(m_hDC, 0, 0, m_rcBuffer.right, m_rcBuffer.top);
    if (m_rcBuffer.left > 0)
        ::ExcludeClipRect(m_hDC, 0, m_rcBuffer.top, m_rcBuffer.left, m_rcBuffer.bottom);
}

CBufferDCXP::~CBufferDCXP()
{
    if (m_hDC != NULL)
    {
        ::BitBlt(m_hTarget, m_rcBuffer.left, m_rcBuffer.top, m_rcBuffer.right - m_rcBuffer.left,
                 m_rcBuffer.bottom - m_rcBuffer.top, m_hDC, m_rcBuffer.left, m_rcBuffer.top, SRCCOPY);
        ::SelectObject(m_hDC, m_hOldBitmap);
    }
    m_bitmap.DeleteObject();
    if (m_hDC != NULL)
        ::DeleteDC(Detach());
}
