// CBufferDCXP: a memory DC that buffers one paint operation of the XP look.
// Drawing goes to the memory DC in the target's coordinates; the destructor
// copies the buffer rectangle to the target in one step.
#pragma once
#include "fw/afxgdi.h"

class CBufferDCXP : public CDC
{
public:
    // rect null or empty: the target's clip box is the buffer rectangle.
    CBufferDCXP(HDC hTarget, const RECT* pRect = NULL);
    virtual ~CBufferDCXP();

    const RECT& GetBufferRect() const { return m_rcBuffer; }

protected:
    HDC m_hTarget;
    CBitmap m_bitmap;
    RECT m_rcBuffer;
    HGDIOBJ m_hOldBitmap;

private:
    CBufferDCXP(const CBufferDCXP&) = delete;
    CBufferDCXP& operator=(const CBufferDCXP&) = delete;
};
