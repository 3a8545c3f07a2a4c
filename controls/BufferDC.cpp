#include "controls/BufferDC.h"

CBufferDC::CBufferDC(CDC* pTargetDC)
    : m_pOldBitmap(NULL), m_pTargetDC(pTargetDC), m_nBuffered(0)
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
    if (!CreateCompatibleDC(pTargetDC))
        return;
    m_nBuffered = 1;
    const int cx = m_rcClip.right - m_rcClip.left;
    const int cy = m_rcClip.bottom - m_rcClip.top;
    if (cx > 0 && cy > 0 && m_bitmap.CreateCompatibleBitmap(pTargetDC, cx, cy))
        m_pOldBitmap = SelectObject(&m_bitmap);
    // Callers draw in the target's coordinates.
    SetWindowOrg(m_rcClip.left, m_rcClip.top);
}

CBufferDC::~CBufferDC()
{
    if (m_nBuffered)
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
