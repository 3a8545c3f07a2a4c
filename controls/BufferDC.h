// CBufferDC: the off-screen drawing context with which views, grids, dialogs
// and widgets paint without flicker. On screen, drawing goes into a memory
// bitmap of the target's clip box, in the target's own coordinates, and is
// copied back in one BitBlt when the object goes; a printing target is drawn
// on directly.
//
// Making a memory DC and a bitmap costs more than drawing a small window, so
// paints of windows share one kept memory DC whose bitmap only grows; each
// paint gets it in its initial state (black, default objects, clipped to
// the box). A buffer made while the kept one is in use (a paint inside a
// paint), on another thread, or for a target that is not a window's DC, is
// made and freed for that paint alone.
#pragma once
#include "fw/afxgdi.h"

class CBufferDC : public CDC
{
public:
    // bFillsBox: the caller paints every pixel of the clip box itself, so
    // a kept buffer is not cleared first.
    explicit CBufferDC(CDC* pTargetDC, BOOL bFillsBox = FALSE);
    virtual ~CBufferDC();

    CDC* GetTargetDC() const { return m_pTargetDC; }
    const RECT& GetClipRect() const { return m_rcClip; }
    // 1 when drawing goes to the off-screen bitmap.
    int IsBuffered() const { return m_nBuffered; }
    // Whether this buffer is the kept one.
    BOOL IsKeptBuffer() const { return m_nKeptState != 0; }

    // Frees the kept memory DC and bitmap (they are made again when needed).
    static void FreeKeptBuffer();

protected:
    CBitmap m_bitmap;           // the off-screen bitmap of the clip box
    CGdiObject* m_pOldBitmap;   // selected back at the end
    CDC* m_pTargetDC;
    RECT m_rcClip;              // the target's clip box at construction
    int m_nBuffered;

private:
    // Takes the kept buffer for a cx x cy clip box of the target; false
    // when it is in use or cannot be made.
    bool TakeKeptBuffer(int cx, int cy, BOOL bFillsBox);

    int m_nKeptState;           // SaveDC level of the kept DC while held, else 0

    CBufferDC(const CBufferDC&) = delete;
    CBufferDC& operator=(const CBufferDC&) = delete;
};
