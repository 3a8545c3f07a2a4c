// CBufferDC: the off-screen drawing context with which views, grids, dialogs
// and widgets paint without flicker. On screen, drawing goes into a memory
// bitmap of the target's clip box, in the target's own coordinates, and is
// copied back in one BitBlt when the object goes; a printing target is drawn
// on directly.
#pragma once
#include "fw/afxgdi.h"

class CBufferDC : public CDC
{
public:
    explicit CBufferDC(CDC* pTargetDC);
    virtual ~CBufferDC();

    CDC* GetTargetDC() const { return m_pTargetDC; }
    const RECT& GetClipRect() const { return m_rcClip; }
    // 1 when drawing goes to the off-screen bitmap.
    int IsBuffered() const { return m_nBuffered; }

protected:
    CBitmap m_bitmap;           // the off-screen bitmap of the clip box
    CGdiObject* m_pOldBitmap;   // selected back at the end
    CDC* m_pTargetDC;
    RECT m_rcClip;              // the target's clip box at construction
    int m_nBuffered;

private:
    CBufferDC(const CBufferDC&) = delete;
    CBufferDC& operator=(const CBufferDC&) = delete;
};
