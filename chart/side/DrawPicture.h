// CDrawPicture: a drawable that holds a screen-compatible bitmap of its
// rectangle and paints it stretched onto the rectangle (enlarged by 4
// pixels), with white frame lines on the sides its style bits 0x100 (left),
// 0x200 (right), 0x400 (top) and 0x800 (bottom) name. Its owner draws into
// the bitmap and shows the object when the picture is ready.
#pragma once
#include "chart/objects/KqDrawObj.h"

class CDrawPicture : public CKqDrawObj
{
public:
    CDrawPicture();
    virtual ~CDrawPicture();

    // ORs the flags into the mode flags and makes the bitmap of the
    // rectangle's size; 1.
    int CreatePicture(CKqView* pView, int nFlags);
    // With a DC paints into it; without, asks the view to repaint it.
    void Repaint(CKqView* pView, CDC* pDC);
    virtual void Draw(CDC* pDC, int nA, int nB);
    virtual int OnKeyDown(UINT, UINT, UINT, CKqView*) { return 0; }
    virtual void Serialize(CArchive&) {}
    HBITMAP GetBitmap() const { return m_hBitmap; }
    int GetModeFlags() const { return m_nModeFlags; }

protected:
    void DrawFrame(HDC hDC) const;

public:
    int m_nModeFlags;
    HBITMAP m_hBitmap;
};
