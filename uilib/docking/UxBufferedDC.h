// CUxBufferedDC: the off-screen drawing surface of the library's painters.
// It wraps a target DC and a rectangle (in the target's logical units):
// drawing goes into a memory bitmap of that rectangle, in the target's
// logical coordinates, and the result is copied to the target when the
// object is flushed or destroyed. A printing target, or options without
// UXBDC_BUFFER, draw straight into the target.
#pragma once
#include "fw/afxgdi.h"

enum
{
    UXBDC_BUFFER = 0x01,      // buffer the drawing (not for printing targets)
    UXBDC_FILL_BK = 0x02,     // fill the rectangle with the target's background colour
    UXBDC_MONOCHROME = 0x04,  // the memory bitmap has one bit per pixel
    UXBDC_DIB32 = 0x08,       // the memory bitmap is a 32-bit bottom-up DIB section
};

class CUxBufferedDC : public CDC
{
public:
    CUxBufferedDC(CDC* pTargetDC = NULL, const RECT* pRect = NULL, DWORD dwOptions = UXBDC_BUFFER);
    virtual ~CUxBufferedDC();   // Flush(true)

    // Attaches to the target; without a rectangle the target's clip box is
    // covered. Returns false when the memory DC or bitmap cannot be made (the
    // object then stays attached, with no bitmap selected).
    bool Attach(CDC* pTargetDC, const RECT* pRect = NULL, DWORD dwOptions = UXBDC_BUFFER);
    // Copies the buffer to the target when bCopy (buffered only), then
    // detaches. Nothing without a target.
    void Flush(bool bCopy = true);

    CDC* GetTargetDC() const { return m_pTargetDC; }
    const RECT& GetTargetRect() const { return m_rcTarget; }
    bool IsBuffered() const { return m_bBuffered != FALSE; }
    bool HasBitmap() const { return m_bitmap.GetSafeHandle() != NULL; }
    void* GetDibBits() const { return m_pDibBits; }

protected:
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap;
    CDC* m_pTargetDC;
    RECT m_rcTarget;
    BOOL m_bBuffered;
    void* m_pDibBits;

private:
    CUxBufferedDC(const CUxBufferedDC&) = delete;
    CUxBufferedDC& operator=(const CUxBufferedDC&) = delete;
};
