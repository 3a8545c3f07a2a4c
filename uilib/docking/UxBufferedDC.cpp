/*
 * Redirects drawing for a target DC into a memory bitmap, or passes it straight through by
 * borrowing the target's handles. Attach picks the mode and sets up the bitmap and coordinate
 * mapping; Flush copies the result back and undoes whatever Attach reached. m_bBuffered decides
 * whether the handles are deleted or merely dropped, so it has to match how they were obtained.
 */
#include "uilib/docking/UxBufferedDC.h"

CUxBufferedDC::CUxBufferedDC(CDC* pTargetDC, const RECT* pRect, DWORD dwOptions)
    : m_pOldBitmap(NULL), m_pTargetDC(NULL), m_bBuffered(FALSE), m_pDibBits(NULL)
{
    ::SetRectEmpty(&m_rcTarget);
    if (pTargetDC)
        Attach(pTargetDC, pRect, dwOptions);
}

CUxBufferedDC::~CUxBufferedDC()
{
    Flush(true);
}

bool CUxBufferedDC::Attach(CDC* pTargetDC, const RECT* pRect, DWORD dwOptions)
{
    // Ends an earlier attachment and discards its drawing. Call Flush(true) first to keep it.
    Flush(false);
    if (pTargetDC == NULL)
        return false;
    m_pTargetDC = pTargetDC;
    m_pOldBitmap = NULL;
    m_bBuffered = (dwOptions & UXBDC_BUFFER) != 0 && !pTargetDC->IsPrinting();
    if (pRect)
        m_rcTarget = *pRect;
    else
        pTargetDC->GetClipBox(&m_rcTarget);

    if (!m_bBuffered)
    {
        // Draws straight into the target through its handles, which stay
        // the target's (Flush lets go of them without deleting them).
        m_bPrinting = pTargetDC->m_bPrinting;
        m_hDC = pTargetDC->m_hDC;
        m_hAttribDC = pTargetDC->m_hAttribDC;
    }
    else
    {
        HDC hMem = ::CreateCompatibleDC(pTargetDC->m_hDC);
        // The failure returns from here on leave m_pTargetDC set, so the next Flush still releases
        // what was made.
        if (hMem == NULL)
            return false;
        CDC::Attach(hMem);

        CRect rcDevice(m_rcTarget);
        pTargetDC->LPtoDP(&rcDevice);
        // In mapping modes whose y axis points up, the converted corners can come out swapped.
        // Without this the height would be negative and the size test would fail.
        rcDevice.NormalizeRect();
        const int cx = rcDevice.Width(), cy = rcDevice.Height();
        if (cx <= 0 || cy <= 0)
            return false;

        bool bMade = false;
        // Monochrome wins when both bitmap options are given.
        if (dwOptions & UXBDC_MONOCHROME)
            bMade = m_bitmap.CreateBitmap(cx, cy, 1, 1, NULL) != FALSE;
        else if (dwOptions & UXBDC_DIB32)
        {
            BITMAPINFO bmi;
            ZeroMemory(&bmi, sizeof(bmi));
            bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            bmi.bmiHeader.biWidth = cx;
            bmi.bmiHeader.biHeight = cy;
            bmi.bmiHeader.biPlanes = 1;
            bmi.bmiHeader.biBitCount = 32;
            bmi.bmiHeader.biCompression = BI_RGB;
            void* pBits = NULL;
            HBITMAP hDib = ::CreateDIBSection(pTargetDC->m_hDC, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
            if (hDib && pBits)
            {
                m_bitmap.Attach(hDib);
                // The pixel memory belongs to the DIB section, so the pointer is good until Flush
                // deletes the bitmap.
                m_pDibBits = pBits;
                bMade = true;
            }
            else if (hDib)
                ::DeleteObject(hDib);
        }
        else
        {
            HBITMAP hBitmap = ::CreateCompatibleBitmap(pTargetDC->m_hDC, cx, cy);
            if (hBitmap)
                bMade = m_bitmap.Attach(hBitmap) != FALSE;
        }
        if (!bMade)
            return false;
        m_pOldBitmap = SelectObject(&m_bitmap);

        // The memory DC maps like the target, with the rectangle's top-left
        // corner at its device origin: callers draw in target coordinates.
        const int nMode = pTargetDC->GetMapMode();
        ::SetMapMode(m_hDC, nMode);
        // Only these two modes have extents that can be set; the other modes fix their own scale.
        if (nMode == MM_ISOTROPIC || nMode == MM_ANISOTROPIC)
        {
            SIZE szWindow, szViewport;
            ::GetWindowExtEx(pTargetDC->m_hAttribDC, &szWindow);
            ::GetViewportExtEx(pTargetDC->m_hAttribDC, &szViewport);
            ::SetWindowExtEx(m_hDC, szWindow.cx, szWindow.cy, NULL);
            ::SetViewportExtEx(m_hDC, szViewport.cx, szViewport.cy, NULL);
        }
        // With a device rectangle starting at (10, 20), the logical point the target maps to (10,
        // 20) becomes the window origin and so lands on bitmap pixel (0, 0).
        POINT ptOrigin = {rcDevice.left, rcDevice.top};
        pTargetDC->DPtoLP(&ptOrigin);
        ::SetViewportOrgEx(m_hDC, 0, 0, NULL);
        ::SetWindowOrgEx(m_hDC, ptOrigin.x, ptOrigin.y, NULL);
        // Converted back from device pixels, so the fill and the final copy cover the area the
        // bitmap was sized for.
        m_rcTarget = rcDevice;
        pTargetDC->DPtoLP(&m_rcTarget);
    }

    if (dwOptions & UXBDC_FILL_BK)
        FillSolidRect(&m_rcTarget, ::GetBkColor(pTargetDC->m_hAttribDC));
    return true;
}

void CUxBufferedDC::Flush(bool bCopy)
{
    if (m_pTargetDC == NULL)
        return;
    if (m_bBuffered)
    {
        // A null old bitmap means Attach failed before selecting one, so there is nothing to copy.
        // Source and destination use the same coordinates because both DCs map alike.
        if (bCopy && m_pOldBitmap)
            m_pTargetDC->BitBlt(m_rcTarget.left, m_rcTarget.top, m_rcTarget.right - m_rcTarget.left,
                m_rcTarget.bottom - m_rcTarget.top, this, m_rcTarget.left, m_rcTarget.top, SRCCOPY);
        // The bitmap has to leave the DC before it is deleted, since GDI does not delete a
        // selected bitmap.
        if (m_pOldBitmap)
            SelectObject(m_pOldBitmap);
        if (m_hDC)
            DeleteDC();
        m_bitmap.DeleteObject();
    }
    else
    {
        // Borrowed handles: let go without deleting them.
        m_hDC = NULL;
        m_hAttribDC = NULL;
        m_bPrinting = FALSE;
    }
    m_pTargetDC = NULL;
    m_pOldBitmap = NULL;
    ::SetRectEmpty(&m_rcTarget);
    m_bBuffered = FALSE;
    m_pDibBits = NULL;
}
