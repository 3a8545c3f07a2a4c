// CUxPaintManagerOffice2003: the look the program shows. The flat painters
// of the XP look with gradient backgrounds: colours derived from the
// taskbar's visual-style colours when they can be read, else from the system
// colours, and three 256 by 256 gradient pictures (horizontal bars, vertical
// bars, areas) rebuilt with the colours and stretched over what they cover.
#pragma once
#include "uilib/theme/UxPaintManagerXP.h"

// The logical colours of this look run from 3000 to 3025.
const int UXC_2003_FIRST = 3000;
const int UXC_2003_AREA_START = 3000;
const int UXC_2003_AREA_END = 3001;
const int UXC_2003_GRIP_LIGHT = 3002;
const int UXC_2003_GRIP_DARK = 3003;
const int UXC_2003_TOOLBAR_EDGE = 3005;
const int UXC_2003_SEPARATOR_LIGHT = 3010;
const int UXC_2003_SEPARATOR_DARK = 3011;
const int UXC_2003_PANE_BORDER = 3014;
const int UXC_2003_EXPAND_OCTAGON = 3025;
const int UXC_2003_LAST = 3025;

class CUxPaintManagerOffice2003 : public CUxPaintManagerXP
{
    DECLARE_DYNCREATE(CUxPaintManagerOffice2003)

public:
    // The gradient pictures.
    enum { BITMAP_HORZ_BAR = 0, BITMAP_VERT_BAR = 1, BITMAP_AREA = 2, BITMAP_COUNT = 3 };
    static const int BITMAP_EXTENT = 256;

    CUxPaintManagerOffice2003();
    virtual ~CUxPaintManagerOffice2003();

    virtual COLORREF GetMenuShadowColor();
    virtual void RebuildColorMap();
    virtual int GetMenuCheckExtent();
    virtual void PaintMenuExpandButton(CDC& dc, const RECT& rcButton, bool bSelected, int nIconAreaWidth);
    virtual bool HasDockerBackground(CWnd* pWnd, LPARAM lParam);
    virtual void PaintComboFrame(CDC& dc, PaintComboFrameData& data);
    virtual void DeflateBarNcArea(CUxControlBar* pBar, RECT* pRect);
    virtual void PaintGripper(CDC& dc, PaintGripperData& data);
    virtual void PaintSeparator(CDC& dc, const RECT& rc, bool bHorz, bool bNoBackground, CObject* pHelperSrc,
        LPARAM lParam);
    virtual void PaintDockingFrame(CDC& dc, PaintDockingFrameData& data);
    virtual void PaintBarBorders(CDC& dc, PaintBarBordersData& data);
    virtual bool PaintDockerBackground(CDC& dc, CWnd* pWnd, LPARAM lParam);
    virtual void PaintControlBarClientArea(CDC& dc, const RECT& rc, CObject* pHelperSrc, LPARAM lParam);
    virtual void PaintDockBarClientArea(CDC& dc, const RECT& rc, CObject* pHelperSrc, LPARAM lParam);
    virtual CSize& GetToolbarButtonOffset(CSize& size);
    // Floating toolbars (not menu bars) fill their rows with a gradient.
    virtual bool IsBarGradientFilled(CUxControlBar* pBar);
    virtual void PaintToolbarRowBackground(CDC& dc, CUxToolControlBar* pBar, int nLastButton, const RECT& rcRow);
    // A docked toolbar's chevron in the bar's gradient, its glyphs with a
    // highlight; otherwise the XP chevron.
    virtual void PaintChevronButton(CDC& dc, const RECT& rc, bool bHorz, bool bAllVisible, bool bEnabled,
        bool bPushed, bool bHot, CObject* pHelperSrc, LPARAM lParam, bool bNoBackground);
    virtual COLORREF GetIconFadeColor();
    virtual double GetIconFadeFactor();

    CBitmap& GetGradientBitmap(int nBitmap) { return m_bitmaps[nBitmap]; }
    CSize GetGradientBitmapSize(int nBitmap) const { return m_szBitmaps[nBitmap]; }
    CRgn& GetExpandButtonRegion() { return m_rgnOctagon; }
    // The base colour F and accent colour ACC of the last rebuild with
    // taskband colours; -1 when the rebuild took the system colours.
    COLORREF GetBaseColor() const { return m_crBase; }
    COLORREF GetAccentColor() const { return m_crAccent; }
    int GetToolbarEdgeSlot() const { return m_nToolbarEdge; }

    // The pixels of the three pictures, top row first, as COLORREF values;
    // A and B (the bar colours) and P and Q (the area colours) as the
    // rebuild gives them. bTaskband chooses the formula of the bar pictures.
    static void ComputeBarPixels(COLORREF crA, COLORREF crB, bool bTaskband, bool bVerticalBar, COLORREF* pPixels);
    static void ComputeAreaPixels(COLORREF crP, COLORREF crQ, COLORREF* pPixels);

protected:
    // Stretches the area picture over pFrame's client rectangle as seen
    // from pWnd's client (bWindowCoords: window) coordinates; false when
    // the picture or the depth is missing.
    bool PaintAreaBehind(CDC& dc, CWnd* pWnd, CWnd* pFrame, bool bWindowCoords);
    void BuildBitmaps(bool bTaskband);
    bool MakeBitmap(int nBitmap, const COLORREF* pPixels);

    CBitmap m_bitmaps[BITMAP_COUNT];
    CSize m_szBitmaps[BITMAP_COUNT];
    CSize m_szMenuIcon;
    CRgn m_rgnOctagon;
    int m_nToolbarEdge;
    CSize m_szRoundCorner;
    COLORREF m_crBase;
    COLORREF m_crAccent;
};
