// CUxColorCtrl::CubeView: the colour control's RGB (4) and CMY (7) cubes:
// three faces in isometric projection on a white background, with a handle
// on each axis for the three channels of the current colour.
#pragma once
#include "uilib/theme/UxColorCtrlViewBase.h"

class CUxColorCtrl::CubeView : public CUxColorCtrl::ViewBase
{
public:
    enum { STATE_HANDLE1 = 1, STATE_HANDLE2 = 2, STATE_HANDLE3 = 3 };

    explicit CubeView(int nKind);
    virtual ~CubeView();

    virtual void Layout(CDC* pDC, CPalette* pPalette, int cx, int cy, bool bResizeOnly);
    virtual void ReleaseCache();
    virtual void Paint(CDC* pDC, CPalette* pPalette);
    virtual void OnLButtonDown(UINT nFlags, int x, int y);
    virtual void OnMouseMove(UINT nFlags, int x, int y);
    virtual void SetRGB(COLORREF clr);

    const CRect& GetSquare() const { return m_rcSquare; }
    CPoint GetHandle(int n) const { return m_ptHandles[n]; }
    CPoint GetTop() const { return m_ptTop; }
    CPoint GetLowerLeft() const { return m_ptLowerLeft; }
    CPoint GetLowerRight() const { return m_ptLowerRight; }
    CPoint GetCentre() const { return m_ptCentre; }
    // The bitmap's colour at a point of the view (white off the faces).
    COLORREF BitmapColor(int x, int y) const;

protected:
    void BuildBitmap();
    void ComputeHandles();
    // The three channels of a colour in the cube's model, and back.
    void Channels(COLORREF clr, int& c1, int& c2, int& c3) const;
    COLORREF FromChannels(int c1, int c2, int c3) const;
    void DragHandle(int x, int y);

    int m_nKind;
    HBITMAP m_hCube;
    DWORD* m_pBits;
    CRect m_rcSquare;
    int m_nMargin;
    CSize m_sizeHandleHalf;
    CPoint m_ptTop, m_ptLowerLeft, m_ptLowerRight, m_ptCentre;
    CPoint m_ptHandles[3];
    CPoint m_ptCorners[4];
};
