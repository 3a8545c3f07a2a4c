// CDC: a device context.
//
// A CDC holds two handles: output goes to m_hDC, attribute queries (text
// metrics, mapping mode, device caps, ...) ask m_hAttribDC, and settings are
// made on both. For ordinary DCs both are the same handle; print preview
// separates them.
#pragma once
#include "fw/FwDefs.h"
#include "fw/Object.h"
#include "fw/HandleMap.h"
#include "fw/Point.h"
#include "fw/Size.h"
#include "fw/Rect.h"
#include "fw/String.h"
#include "fw/GdiObject.h"
#include "fw/Pen.h"
#include "fw/Brush.h"
#include "fw/Font.h"
#include "fw/Bitmap.h"
#include "fw/Palette.h"
#include "fw/Rgn.h"

// Wraps GDI device contexts in a C++ class, and teaches the framework's handle map how to build
// and bind such wrappers. A wrapper gets its DC by creation, by Attach or through FromHandle;
// drawing tools, modes and mapping are then set on it before the drawing calls that depend on
// them. The state held here is just two handles and a printing flag, as pens, colours and origins
// live in the DC itself. Many members come as pairs that take either loose coordinates or a
// structure, and where drawing or mapping calls are virtual, a derived DC can change how the two
// handles are used.
class CWnd;

class CDC : public CObject
{
    DECLARE_DYNCREATE(CDC)

public:
    // Both handles are public, so code that assigns one directly must keep the pair consistent.
    // For an ordinary DC they change together, as SetHandle does at the end of this header.
    HDC m_hDC;          // output
    HDC m_hAttribDC;    // attribute queries
    BOOL m_bPrinting;

    CDC();
    virtual ~CDC();     // deletes the DC it owns

    // Passing a CDC where an HDC is expected hands over the output handle. A raw GDI query made
    // that way bypasses m_hAttribDC, which matters once the two handles differ.
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const;   // NULL through a NULL pointer
    CWnd* GetWindow() const;

    // The permanent wrapper of hDC, else a temporary one (both handles hDC).
    static CDC* PASCAL FromHandle(HDC hDC);
    // A temporary wrapper obtained from FromHandle must not be kept past this call; store the HDC
    // and look it up again.
    static void PASCAL DeleteTempMap();
    BOOL Attach(HDC hDC);   // both handles
    HDC Detach();

    virtual void SetAttribDC(HDC hDC);
    virtual void SetOutputDC(HDC hDC);
    virtual void ReleaseAttribDC();
    virtual void ReleaseOutputDC();

    BOOL IsPrinting() const { return m_bPrinting; }

    // CreateDC, TextOut, DrawText and several other names here are also Windows macros that expand
    // to an A or W name. Declaration, definition and callers must therefore see the same Windows
    // headers and UNICODE setting, or the names will not match.
    BOOL CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName,
        LPCTSTR lpszOutput, const void* lpInitData);
    // An information context answers queries about a device but cannot be drawn on.
    BOOL CreateIC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName,
        LPCTSTR lpszOutput, const void* lpInitData);
    // A new memory DC starts with a 1 by 1 monochrome bitmap, so a real bitmap must be selected
    // before drawing. Make that bitmap compatible with the original DC; one made compatible with
    // the fresh memory DC would be monochrome.
    BOOL CreateCompatibleDC(CDC* pDC);   // NULL: compatible with the screen
    BOOL DeleteDC();

    virtual int SaveDC();
    // A positive number names a level returned by SaveDC, a negative one counts back from the top,
    // so -1 is the latest. Levels above the restored one are dropped: after saves 1, 2 and 3,
    // restoring 1 discards all three.
    virtual BOOL RestoreDC(int nSavedDC);
    int GetDeviceCaps(int nIndex) const;
    BOOL ResetDC(const DEVMODE* lpDevMode);

    // Drawing tools
    CPoint GetBrushOrg() const;
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT point);
    int EnumObjects(int nObjectType, int (CALLBACK* lpfn)(LPVOID, LPARAM), LPARAM lpData);

    // Selection: the previously selected object comes back as a wrapper
    // (temporary unless the program owns it).
    CGdiObject* SelectStockObject(int nIndex);
    // Keep the returned pen and select it back before the new pen is destroyed, because a GDI
    // object must not be deleted while a DC still has it selected.
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    virtual CFont* SelectObject(CFont* pFont);
    // GDI accepts a bitmap only in a memory DC, and only in one DC at a time.
    CBitmap* SelectObject(CBitmap* pBitmap);
    // GDI clips with a copy of the region, so there is no previous object to restore and pRgn may
    // be destroyed afterwards.
    int SelectObject(CRgn* pRgn);   // region type, as SelectClipRgn
    CGdiObject* SelectObject(CGdiObject* pObject);
    // HGDIOBJ is a void pointer, so typed GDI handles convert to it, but so do pointers to
    // unrelated objects, which would compile here unnoticed.
    HGDIOBJ SelectObject(HGDIOBJ hObject);

    COLORREF GetNearestColor(COLORREF crColor) const;
    // Selecting a palette maps no colours yet; RealizePalette must follow before drawing relies on
    // its entries.
    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
    UINT RealizePalette();
    void UpdateColors();

    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CPalette* GetCurrentPalette() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    // Colours and modes
    COLORREF GetBkColor() const;
    int GetBkMode() const;
    int GetPolyFillMode() const;
    int GetROP2() const;
    int GetStretchBltMode() const;
    COLORREF GetTextColor() const;
    virtual COLORREF SetBkColor(COLORREF crColor);
    int SetBkMode(int nBkMode);
    int SetPolyFillMode(int nPolyFillMode);
    int SetROP2(int nDrawMode);
    // After setting HALFTONE, GDI requires the brush origin to be set again, or brushes may be
    // misaligned.
    int SetStretchBltMode(int nStretchMode);
    virtual COLORREF SetTextColor(COLORREF crColor);

    // Mapping
    int GetMapMode() const;
    CPoint GetViewportOrg() const;
    // Set the mode before the extents, which GDI lets you change only in MM_ISOTROPIC and
    // MM_ANISOTROPIC. In MM_ISOTROPIC the window extent must also come before the viewport extent.
    virtual int SetMapMode(int nMapMode);
    virtual CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point);
    virtual CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CSize GetViewportExt() const;
    virtual CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size);
    virtual CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    CPoint GetWindowOrg() const;
    // Unlike SetViewportOrg and OffsetViewportOrg, the window origin calls are not virtual, so a
    // derived class does not see them through a CDC pointer.
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point);
    CPoint OffsetWindowOrg(int nWidth, int nHeight);
    CSize GetWindowExt() const;
    virtual CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size);
    virtual CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);

    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;
    void DPtoLP(LPRECT lpRect) const;
    void DPtoLP(LPSIZE lpSize) const;
    // GDI subtracts the window origin, scales by viewport extent over window extent, and adds the
    // viewport origin. With origins 0 and 20 and extents 1000 and 200, logical 500 becomes 500 *
    // 200 / 1000 + 20 = 120.
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
    void LPtoDP(LPRECT lpRect) const;
    void LPtoDP(LPSIZE lpSize) const;

    // Regions and clipping
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);
    BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight);
    BOOL InvertRgn(CRgn* pRgn);
    BOOL PaintRgn(CRgn* pRgn);

    virtual int GetClipBox(LPRECT lpRect) const;
    virtual BOOL PtVisible(int x, int y) const;
    BOOL PtVisible(POINT point) const;
    virtual BOOL RectVisible(LPCRECT lpRect) const;
    // The region is taken in device units, whereas ExcludeClipRect and IntersectClipRect take
    // logical coordinates.
    int SelectClipRgn(CRgn* pRgn);   // NULL: no clipping
    int SelectClipRgn(CRgn* pRgn, int nMode);
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT lpRect);
    int ExcludeUpdateRgn(CWnd* pWnd);
    // This can only shrink the clipping area; to widen it again, select another region or restore
    // a saved DC.
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect);
    int OffsetClipRgn(int x, int y);
    int OffsetClipRgn(SIZE size);

    // Lines and curves
    CPoint GetCurrentPosition() const;
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point);
    // A line from x = 10 to 20 paints 10 to 19 and leaves the position at 20, so a following
    // LineTo joins without painting a pixel twice.
    BOOL LineTo(int x, int y);   // the end point is not drawn
    BOOL LineTo(POINT point);
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Arc(LPCRECT lpRect, POINT ptStart, POINT ptEnd);
    BOOL ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL ArcTo(LPCRECT lpRect, POINT ptStart, POINT ptEnd);
    BOOL AngleArc(int x, int y, int nRadius, float fStartAngle, float fSweepAngle);
    int GetArcDirection() const;
    int SetArcDirection(int nArcDirection);
    BOOL Polyline(const POINT* lpPoints, int nCount);
    BOOL PolylineTo(const POINT* lpPoints, int nCount);
    // nCount is the number of polylines, not of points: ten points split as 4 and 6 need nCount 2.
    BOOL PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount);
    // One start point plus three points per curve, so two curves take 7; PolyBezierTo starts at
    // the current position and takes 6.
    BOOL PolyBezier(const POINT* lpPoints, int nCount);
    BOOL PolyBezierTo(const POINT* lpPoints, int nCount);
    BOOL PolyDraw(const POINT* lpPoints, const BYTE* lpTypes, int nCount);

    // Simple drawing
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    void InvertRect(LPCRECT lpRect);
    BOOL DrawIcon(int x, int y, HICON hIcon);
    BOOL DrawIcon(POINT point, HICON hIcon);
    BOOL DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush = NULL);
    BOOL DrawState(CPoint pt, CSize size, CBitmap* pBitmap, UINT nFlags, CBrush* pBrush = NULL);
    BOOL DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush = NULL);
    // The brush has no default here because the HBRUSH overload already has one; giving both a
    // default would make a call without a brush ambiguous.
    BOOL DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, CBrush* pBrush);
    BOOL DrawState(CPoint pt, CSize size, LPCTSTR lpszText, UINT nFlags,
        BOOL bPrefixText = TRUE, int nTextLen = 0, HBRUSH hBrush = NULL);
    BOOL DrawState(CPoint pt, CSize size, LPCTSTR lpszText, UINT nFlags,
        BOOL bPrefixText, int nTextLen, CBrush* pBrush);

    // Ellipses and polygons
    BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Chord(LPCRECT lpRect, POINT ptStart, POINT ptEnd);
    // Drawn by XOR, so a second call with the same rectangle erases the first.
    void DrawFocusRect(LPCRECT lpRect);
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT lpRect);
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Pie(LPCRECT lpRect, POINT ptStart, POINT ptEnd);
    BOOL Polygon(const POINT* lpPoints, int nCount);
    BOOL PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect);
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL RoundRect(LPCRECT lpRect, POINT point);

    // Bitmaps
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC,
        int xSrc, int ySrc, DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC,
        int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, DWORD dwRop);
    BOOL MaskBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC,
        int xSrc, int ySrc, CBitmap& maskBitmap, int xMask, int yMask, DWORD dwRop);
    BOOL TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight,
        CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, UINT clrTransparent);
    // With per-pixel alpha the source colours must be premultiplied: red 200 at alpha 128 is
    // stored as 200 * 128 / 255, about 100.
    BOOL AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight,
        CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend);
    BOOL GradientFill(TRIVERTEX* pVertices, ULONG nVertices, void* pMesh,
        ULONG nMeshElements, DWORD dwMode);
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const;
    COLORREF SetPixel(int x, int y, COLORREF crColor);
    COLORREF SetPixel(POINT point, COLORREF crColor);
    BOOL SetPixelV(int x, int y, COLORREF crColor);
    BOOL SetPixelV(POINT point, COLORREF crColor);
    BOOL FloodFill(int x, int y, COLORREF crColor);
    BOOL ExtFloodFill(int x, int y, COLORREF crColor, UINT nFillType);

    // Text
    virtual BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str);
    virtual BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect,
        LPCTSTR lpszString, UINT nCount, LPINT lpDxWidths);
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect,
        const CString& str, LPINT lpDxWidths);
    virtual CSize TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount,
        int nTabPositions, LPINT lpnTabStopPositions, int nTabOrigin);
    CSize TabbedTextOut(int x, int y, const CString& str,
        int nTabPositions, LPINT lpnTabStopPositions, int nTabOrigin);
    virtual int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    // The text is not const because DT_MODIFYSTRING can write an ellipsis into it; the buffer then
    // needs room for up to four more characters.
    virtual int DrawTextEx(LPTSTR lpszString, int nCount, LPRECT lpRect,
        UINT nFormat, LPDRAWTEXTPARAMS lpDTParams);
    int DrawTextEx(const CString& str, LPRECT lpRect, UINT nFormat, LPDRAWTEXTPARAMS lpDTParams);

    // Extents of text on the attribute DC (GetOutput...: on the output DC).
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const;
    CSize GetOutputTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetOutputTextExtent(const CString& str) const;
    CSize GetTabbedTextExtent(LPCTSTR lpszString, int nCount,
        int nTabPositions, LPINT lpnTabStopPositions) const;
    CSize GetTabbedTextExtent(const CString& str,
        int nTabPositions, LPINT lpnTabStopPositions) const;
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;
    BOOL GetOutputTextMetrics(LPTEXTMETRIC lpMetrics) const;
    UINT GetTextAlign() const;
    UINT SetTextAlign(UINT nFlags);
    int GetTextFace(int nCount, LPTSTR lpszFacename) const;
    int GetTextFace(CString& rString) const;
    int GetTextCharacterExtra() const;
    int SetTextCharacterExtra(int nCharExtra);
    // The extra space is shared among the break characters, so 10 units over 5 breaks adds 2 to
    // each. Reset with zeros before measuring the next line, since the setting also affects text
    // extents.
    int SetTextJustification(int nBreakExtra, int nBreakCount);
    // The buffer needs nLastChar - nFirstChar + 1 entries, which is 26 for a to z.
    BOOL GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const;
    DWORD SetMapperFlags(DWORD dwFlag);

    // Scrolling
    BOOL ScrollDC(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip,
        CRgn* pRgnUpdate, LPRECT lpRectUpdate);

    // Printing
    int StartDoc(LPDOCINFO lpDocInfo);
    int StartDoc(LPCTSTR lpszDocName);
    // Each page is a StartPage and EndPage pair between StartDoc and EndDoc; an abort procedure
    // must be installed before StartDoc.
    int StartPage();
    int EndPage();
    int SetAbortProc(BOOL (CALLBACK* lpfn)(HDC, int));
    int AbortDoc();
    int EndDoc();
    virtual int Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData);

    // Paths
    BOOL AbortPath();
    BOOL BeginPath();
    BOOL CloseFigure();
    BOOL EndPath();
    BOOL FillPath();
    BOOL FlattenPath();
    // Filling or stroking discards the path, so calling StrokePath and then FillPath cannot
    // replace this.
    BOOL StrokeAndFillPath();
    BOOL StrokePath();
    BOOL WidenPath();
    float GetMiterLimit() const;
    BOOL SetMiterLimit(float fMiterLimit);
    int GetPath(LPPOINT lpPoints, LPBYTE lpTypes, int nCount) const;
    BOOL SelectClipPath(int nMode);

    // Framework helpers
    // Fills with a colour through ExtTextOut; the background colour of the
    // DC is left set to clr.
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    // One-pixel frame: top and left edges in clrTopLeft, right and bottom
    // edges (with the top-right and bottom-left corners) in clrBottomRight.
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    // For a 10 by 10 frame at 0, 0 the top edge covers x = 0 to 8, and the pixel at x = 9 belongs
    // to the right edge.
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    // The rectangle is not const because BF_ADJUST shrinks it to the area inside the edge.
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);
    BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState);
    // An inverted frame of thickness size (moved from lpRectLast when given).
    void DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast,
        CBrush* pBrush = NULL, CBrush* pBrushLast = NULL);
    // A 50% grey checker brush (shared; do not delete).
    static CBrush* PASCAL GetHalftoneBrush();
};

// This specialisation must be visible before CHandleMap<CDC, HDC> is first instantiated, so code
// using the map has to include this header.
template<> struct CHandleMapTraits<CDC>
{
    // The handle is ignored here, so the new wrapper is empty until SetHandle binds it.
    static CDC* NewObject(HDC) { return new CDC; }
    static void SetHandle(CDC* p, HDC h) { p->m_hDC = p->m_hAttribDC = h; }
    // Clearing both handles leaves the destructor no DC to delete, which a wrapper of a borrowed
    // DC needs before it is destroyed.
    static void ClearHandle(CDC* p) { p->m_hDC = p->m_hAttribDC = NULL; }
};

// The calling thread's map of device context handles.
CHandleMap<CDC, HDC>& AFXAPI AfxMapHDC();
