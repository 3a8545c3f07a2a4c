// CUxPaintManager: the classic look, and the interface through which every
// window of the library draws. The installed manager (one at a time, kept by
// CUxPaintManagerPtr) owns the colours, brushes, fonts and glyphs of the
// look. Colours are asked for by number: 0..49 system colours, 1000 and up
// logical colours mapped to table entries by RebuildColorMap; anything
// unknown gives entry 15 (the button face).
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcoll.h"
#include "uilib/theme/UxGlyph.h"
#include "uilib/theme/UxPaintData.h"

class CUxCommandIcon;
class CUxControlBar;
class CUxToolControlBar;

// Logical colours of every look.
const int UXC_FACE = 1000;
const int UXC_FACE_HOT = 1001;
const int UXC_LIGHT = 1002;
const int UXC_LIGHT_PUSHED = 1003;
const int UXC_HILIGHT = 1004;
const int UXC_HILIGHT_PUSHED = 1005;
const int UXC_SHADOW = 1006;
const int UXC_SHADOW_PUSHED = 1007;
const int UXC_DKSHADOW = 1008;
const int UXC_DKSHADOW_PUSHED = 1009;
const int UXC_TEXT = 1010;
const int UXC_TEXT_PUSHED = 1011;

// The glyph number of SC_CLOSE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE and
// SC_CONTEXTHELP; -1 for any other command.
int UxSysCommandGlyph(UINT nSysCmd);

class CUxPaintManager : public CObject
{
    DECLARE_DYNCREATE(CUxPaintManager)

public:
    typedef CUxGlyph Glyph;

    // The 13 fonts of the look.
    enum
    {
        FONT_NORMAL = 0, FONT_NORMAL_VERT_DOWN, FONT_NORMAL_VERT_UP,
        FONT_BOLD, FONT_BOLD_VERT_DOWN, FONT_BOLD_VERT_UP,
        FONT_SMALL = 6,   // 6..11: fonts 0..5 at most 11 pixels high
        FONT_GLYPH = 12,  // "Marlett"
        FONT_COUNT = 13,
    };
    // What the monitor of a point, rectangle or window offers.
    struct MonitorParams
    {
        RECT rcMonitor;
        RECT rcWorkArea;
        BYTE bPrimary : 1;
    };

    CUxPaintManager();
    virtual ~CUxPaintManager();

    // Releases the two cached memory DCs; bars call it after painting.
    virtual void EndPaintSession(CObject* pHelperSrc, LPARAM lParam);
    virtual HBRUSH GetBrush(int nSysColorIndex);
    virtual COLORREF GetColor(int nColorIndex);
    virtual COLORREF GetMenuBackgroundColor();
    virtual COLORREF GetMenuShadowColor();
    virtual void RebuildColorMap();
    virtual CSize& GetPushedOffset(CSize& size);
    virtual void PaintGlyph(CDC& dc, int x, int y, const Glyph& glyph, const COLORREF* pColors);
    virtual void PaintGlyphCentered(CDC& dc, const RECT& rc, const Glyph& glyph, const COLORREF* pColors);
    virtual int GetMenuCheckExtent();
    virtual void PaintSunkenBorder(CDC& dc, const RECT& rc, CObject* pHelperSrc, LPARAM lParam);
    virtual void PaintSunkenBorderEx(CDC& dc, const RECT& rc, CObject* pHelperSrc, LPARAM lParam);
    virtual void PaintNcButton(CDC& dc, PaintNcButtonData& data);
    virtual void PaintSysCommandGlyph(CDC& dc, UINT nSysCmd, const RECT& rc, bool bHot, bool bPushed,
        bool bEnabled);
    virtual void PaintPushButton(CDC& dc, PaintPushButtonData& data);
    virtual CSize& GetInsertMarkSize(CSize& size);
    virtual void PaintSelectionFrame(CDC& dc, const RECT& rc);
    virtual void PaintMenuItem(CDC& dc, PaintMenuItemData& data);
    // The in-place edit field of a menu item (data.rcEdit not empty), drawn
    // over the item after PaintMenuItem (UxPaintManagerEditField.cpp).
    virtual void PaintMenuEditField(CDC& dc, const PaintMenuItemData& data);
    virtual void PaintMenuSeparator(CDC& dc, const RECT& rc, int nIconAreaWidth, bool bRarelyUsed,
        CObject* pHelperSrc, LPARAM lParam);
    virtual void PaintSeparator(CDC& dc, const RECT& rc, bool bHorz, bool bNoBackground,
        CObject* pHelperSrc, LPARAM lParam);
    virtual void PaintGripper(CDC& dc, PaintGripperData& data);
    virtual int GetTextHeight(bool bHorz);
    virtual int GetMenuShadowSize();
    virtual int GetMenuBorderSize();
    virtual void PaintMenuBorder(CDC& dc, const RECT& rc, CObject* pHelperSrc, LPARAM lParam);
    virtual bool IsFlatLook();
    virtual bool HasDockerBackground(CWnd* pWnd, LPARAM lParam);
    virtual void OnSysColorChange();
    virtual void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    virtual void OnDisplayChange(int nBitsPerPixel, int cx, int cy);
    virtual void OnThemeChanged(WPARAM wParam, LPARAM lParam);
    virtual CSize& GetToolbarButtonOffset(CSize& size);
    virtual COLORREF GetIconFadeColor();
    virtual double GetIconFadeFactor();
    // Places the icon in the item (DT_CENTER and DT_VCENTER of nAlign are
    // read), paints it and gives the rectangle left for the text.
    virtual void PaintIcon(CDC& dc, bool bHorz, const CString& strText, CUxCommandIcon* pIcon, const RECT& rcItem,
        RECT& rcText, bool bPushed, bool bEnabled, bool bHot, UINT nAlign);
    // The expand button of a menu with hidden rarely used items.
    // The part a combined menu opened from (rcExclude, client coordinates),
    // joined to the menu's item area on nSide (1 below it, 2 above, 3 left
    // of it, 4 right of it): that side stays open.
    virtual void PaintMenuAttachedBorder(CDC& dc, const RECT& rcExclude, const RECT& rcMenu, int nSide,
        CObject* pHelperSrc, LPARAM lParam);
    // nIconAreaWidth: the icon column of the menu's last item.
    virtual void PaintMenuExpandButton(CDC& dc, const RECT& rcButton, bool bSelected, int nIconAreaWidth);

    // ---- bars and dock bars ----
    // Shrinks the non-client rectangle of a fixed-layout bar.
    virtual void DeflateBarNcArea(CUxControlBar* pBar, RECT* pRect);
    // The gap between wrapped rows of a toolbar.
    virtual int GetWrappedRowGap(CUxControlBar* pBar);
    virtual bool IsBarGradientFilled(CUxControlBar* pBar);
    virtual void PaintDockingFrame(CDC& dc, PaintDockingFrameData& data);
    virtual void PaintBarBorders(CDC& dc, PaintBarBordersData& data);
    // Paints behind a child window the background its bar shows; false when
    // nothing was painted.
    virtual bool PaintDockerBackground(CDC& dc, CWnd* pWnd, LPARAM lParam);
    virtual void PaintControlBarClientArea(CDC& dc, const RECT& rc, CObject* pHelperSrc, LPARAM lParam);
    virtual void PaintDockBarClientArea(CDC& dc, const RECT& rc, CObject* pHelperSrc, LPARAM lParam);
    // The background of one row of a toolbar (nLastButton: the entry that
    // ends the row) for looks that fill bars with a gradient.
    virtual void PaintToolbarRowBackground(CDC& dc, CUxToolControlBar* pBar, int nLastButton, const RECT& rcRow);
    // The chevron of a toolbar: a flat button with the drop-down arrow at
    // the bottom (vertical bars: left) and, when buttons are hidden, the
    // chevron at the top (right); disabled: only the arrow, in colour 16.
    // ---- tab strips and combo frames (UxPaintManagerTabs.cpp) ----
    // Fills the tab strip's area and, unless bAreaOnly, its page with a
    // one-pixel edge line on nSide (1 top, 2 bottom, 4 left, 8 right).
    virtual void PaintTabClientArea(CDC& dc, const RECT& rcArea, COLORREF crIgnored, const RECT& rcPage, int nSide,
        bool bAreaOnly, CObject* pHelperSrc, LPARAM lParam);
    // One tab of a strip on the top (bTopLeft, horizontal) or left side
    // of its page, else the bottom or right; its edge toward the page stays
    // open. Each look picks the colours and calls PaintTabItemBody.
    virtual void PaintTabItem(CDC& dc, bool bTopLeft, bool bHorz, bool bLast, bool bSelected, bool bCenteredText,
        bool bGroupedMode, bool bInvertedVertText, bool bDarkStrip, const RECT& rcItem, CSize sizeText,
        int nReserved, const CString& strText, CUxCommandIcon* pIcon, CFont* pFont, CObject* pHelperSrc,
        LPARAM lParam);
    // A tab strip's scroll or close button: the looks draw none.
    virtual void PaintTabButton(CDC& dc, const RECT& rcButton, int nGlyph, bool bTopLeft, bool bHorz, bool bEnabled,
        bool bHover, bool bPushed, bool bGroupedMode, CObject* pHelperSrc, LPARAM lParam);
    virtual void PaintComboFrame(CDC& dc, PaintComboFrameData& data);
    // The colours of a tab: text, face, light edge, dark edge, separator.
    void PaintTabItemBody(CDC& dc, bool bTopLeft, bool bHorz, bool bSelected, bool bInvertedVertText,
        const RECT& rcItem, const CString& strText, CUxCommandIcon* pIcon, CFont* pFont, const COLORREF* pColors);
    // The combo box's drop-down arrow: "6" of a Marlett point font on a
    // flat push button (bNoBackground: the face below stays).
    void PaintComboArrowButton(CDC& dc, const RECT& rcButton, const PaintComboFrameData& data, bool bNoBackground);
    virtual void PaintChevronButton(CDC& dc, const RECT& rc, bool bHorz, bool bAllVisible, bool bEnabled,
        bool bPushed, bool bHot, CObject* pHelperSrc, LPARAM lParam, bool bNoBackground);

    // Leaves the visible child windows of hWndParent out of the DC's clip
    // region; a filter returns true to keep painting under a child.
    typedef bool (*ChildFilter)(HDC hDC, HWND hWndParent, HWND hWndChild, LPARAM lParam);
    static void ExcludeChildAreas(HDC hDC, HWND hWndParent, ChildFilter pfnFilter = NULL, LPARAM lParam = 0);
    // Keeps painting under non-child windows, statics, tab and trackbar
    // controls, check boxes, radio buttons, group boxes and owner-drawn
    // buttons.
    static bool StandardChildFilter(HDC hDC, HWND hWndParent, HWND hWndChild, LPARAM lParam);
    // Keeps painting under every child when the value is 0.
    static bool KeepWhenZeroFilter(HDC hDC, HWND hWndParent, HWND hWndChild, LPARAM lParam);

    // Replaces the table entry when the index lies inside the table, else
    // appends (-1 always appends); the index of the colour.
    int InstallColor(COLORREF cr, int nIndex = -1);
    // Fonts, the 50 system colours and brushes, the half-tone brush.
    void SyncSysFontsAndColors();
    CFont& GetFont(int nFont) { return m_fonts[nFont]; }
    CBrush& GetHalftoneBrush() { return m_brushHalftone; }
    CPalette& GetPalette() { return m_palette; }
    int GetColorTableSize() const { return (int)m_colors.GetSize(); }
    UINT GetDisabledTextStyle() const { return m_nDisabledTextStyle; }

    static void GetMonitorParams(MonitorParams& params, const POINT& pt);
    static void GetMonitorParams(MonitorParams& params, const RECT& rc);
    static void GetMonitorParams(MonitorParams& params, HWND hWnd);
    static void GetMonitorParams(MonitorParams& params, HMONITOR hMonitor);
    // The rectangle moved back onto its monitor's work area (bWorkArea) or
    // monitor rectangle; one that overlaps the area stays where it is.
    static CRect AlignRectToMonitor(const RECT& rc, bool bWorkArea = true);
    // Bits per pixel of the screen, read once and kept until a display
    // change (or a change of settings, colours or theme) forgets it.
    static int GetScreenBitsPerPixel();
    static void ForgetScreenBitsPerPixel();

protected:
    // A menu item's icon (or its system-command glyph) and, for a checked or
    // radio item without an icon, the mark; each look paints the cell's
    // background and frame around it.
    void PaintMenuItemIconAndMark(CDC& dc, const PaintMenuItemData& data, const CRect& rcIcon, bool bMark);
    // Maps the logical colour to a table entry.
    void MapColor(int nLogical, int nTableIndex) { m_mapColors.SetAt(nLogical, nTableIndex); }
    // Appends the colour and maps the logical colour to it.
    int AddMappedColor(int nLogical, COLORREF cr);
    int LookupMapped(int nLogical);
    // Draws the text at its measured size centred in rc with DrawState,
    // mnemonic underlined, disabled style added when !bEnabled.
    void DrawStateText(CDC& dc, const CString& strText, const RECT& rc, bool bEnabled, UINT nDisabledStyle,
        HBRUSH hDisabledBrush = NULL, bool bLeft = false);
    void DrawVerticalText(CDC& dc, const CString& strText, const RECT& rc, CFont* pFont);
    // The record's font, else the look's normal or bold font for the
    // button's direction.
    CFont* GetButtonFont(const PaintPushButtonData& data);
    // The focus rectangle 3 pixels inside the text rectangle.
    void PaintFocusInside(CDC& dc, const RECT& rcText);
    // The item's text at the left of rcText and its accelerator text ending
    // 16 pixels before its right edge, in the DC's text colour.
    void PaintMenuItemTexts(CDC& dc, const PaintMenuItemData& data, const RECT& rcText, HBRUSH hDisabledBrush);
    // The sub-menu mark in the rightmost 16 pixels of the item deflated by 3.
    void PaintSubmenuMark(CDC& dc, const PaintMenuItemData& data, COLORREF crMark);
    // Where PaintIcon puts the icon's top-left corner.
    CPoint PlaceIcon(bool bHorz, const CString& strText, CUxCommandIcon* pIcon, const RECT& rcItem, RECT& rcText,
        bool bPushed, UINT nAlign);
    // The 16 by 16 icon place of a menu item in its icon column of width W.
    CRect GetMenuIconRect(const PaintMenuItemData& data, int W);

    CArray<COLORREF, COLORREF> m_colors;
    CArray<HBRUSH, HBRUSH> m_brushes;
    CMap<int, int, int, int> m_mapColors;
    CDC m_dcCached[2];
    HGDIOBJ m_hCachedOld[2];
    CPalette m_palette;
    CBrush m_brushHalftone;
    CFont m_fonts[FONT_COUNT];
    UINT m_nDisabledTextStyle;
    BYTE m_bPreferTahoma : 1, m_bReserved : 7;
};
