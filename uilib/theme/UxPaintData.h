// The value records that callers fill and pass to the paint managers'
// drawing operations. Each begins with the requesting object (the window or
// button that asks; drawing code may test its class) and a value passed
// through; the default constructors zero them.
#pragma once
#include "fw/afx.h"

class CUxCommandIcon;

struct PaintPushButtonData
{
    CObject* pHelperSrc = NULL;
    LPARAM lParam = 0;
    RECT rcButton = {0, 0, 0, 0};
    const char* pszText = "";
    UINT nTextFormat = DT_CENTER | DT_VCENTER;   // 5
    HFONT hFont = NULL;                          // null: the manager's font
    UINT nSysCmd = 0;                            // glyph of SC_CLOSE ... when there is no icon
    CUxCommandIcon* pIcon = NULL;                // the button's picture, or none
    BYTE bHorz : 1, bFlat : 1, bHot : 1, bPushed : 1, bIndeterminate : 1, bEnabled : 1,
        bFrameWhenHot : 1, bDrawFocusRect : 1;
    BYTE bBold : 1, bDropDown : 1, bNoBackground : 1, bSeparatedDropDown : 1, bDropDownPushed : 1,
        bReserved : 3;

    PaintPushButtonData()
        : bHorz(0), bFlat(0), bHot(0), bPushed(0), bIndeterminate(0), bEnabled(0), bFrameWhenHot(0),
          bDrawFocusRect(0), bBold(0), bDropDown(0), bNoBackground(0), bSeparatedDropDown(0),
          bDropDownPushed(0), bReserved(0)
    {
    }
    PaintPushButtonData(CObject* pSrc, bool bHorzIn, const RECT& rc, const char* pszTextIn, bool bFlatIn,
        bool bHotIn, bool bPushedIn, bool bIndeterminateIn, bool bEnabledIn, bool bFrameWhenHotIn,
        bool bDrawFocusRectIn, bool bBoldIn, bool bDropDownIn, UINT nFormat = DT_CENTER | DT_VCENTER,
        HFONT hFontIn = NULL, UINT nSysCmdIn = 0, bool bNoBackgroundIn = false)
        : pHelperSrc(pSrc), rcButton(rc), pszText(pszTextIn ? pszTextIn : ""), nTextFormat(nFormat),
          hFont(hFontIn), nSysCmd(nSysCmdIn), bHorz(bHorzIn), bFlat(bFlatIn), bHot(bHotIn),
          bPushed(bPushedIn), bIndeterminate(bIndeterminateIn), bEnabled(bEnabledIn),
          bFrameWhenHot(bFrameWhenHotIn), bDrawFocusRect(bDrawFocusRectIn), bBold(bBoldIn),
          bDropDown(bDropDownIn), bNoBackground(bNoBackgroundIn), bSeparatedDropDown(0),
          bDropDownPushed(0), bReserved(0)
    {
    }
};

struct PaintMenuItemData
{
    CObject* pHelperSrc = NULL;
    LPARAM lParam = 0;
    RECT rcItem = {0, 0, 0, 0};
    int nIconAreaWidth = 0;
    const char* pszText = "";
    const char* pszAccelText = "";
    UINT nCmdId = 0;   // a system command gets its glyph when the item has no icon
    CUxCommandIcon* pIcon = NULL;   // the item's picture, or none
    BYTE bPopup : 1, bSelected : 1, bChecked : 1, bRadio : 1, bIndeterminate : 1, bEnabled : 1,
        bRarelyUsed : 1, bRarelyUsedPrev : 1;
    BYTE bRarelyUsedNext : 1, bNoIconArea : 1, bSubmenuGlyph : 1, bSubmenuGlyphBar : 1, bToggle : 1,
        bToggleOn : 1, bReserved : 2;
    RECT rcEdit = {0, 0, 0, 0};   // the in-place edit field; empty: none
    const char* pszEditText = ""; // the text shown in the field
    BYTE bSubMenuVisible = 0;     // the item's sub-menu window is visible

    PaintMenuItemData()
        : bPopup(0), bSelected(0), bChecked(0), bRadio(0), bIndeterminate(0), bEnabled(0), bRarelyUsed(0),
          bRarelyUsedPrev(0), bRarelyUsedNext(0), bNoIconArea(0), bSubmenuGlyph(0), bSubmenuGlyphBar(0),
          bToggle(0), bToggleOn(0), bReserved(0)
    {
    }
    // Takes the nine state bits in order; selected, checked, radio,
    // indeterminate and enabled start clear and are set by the caller.
    PaintMenuItemData(CObject* pSrc, const RECT& rc, int nIconWidth, const char* pszTextIn,
        const char* pszAccel, UINT nCmd, bool bPopupIn, bool bRarely, bool bRarelyPrev, bool bRarelyNext)
        : pHelperSrc(pSrc), rcItem(rc), nIconAreaWidth(nIconWidth), pszText(pszTextIn ? pszTextIn : ""),
          pszAccelText(pszAccel ? pszAccel : ""), nCmdId(nCmd), bPopup(bPopupIn), bSelected(0), bChecked(0),
          bRadio(0), bIndeterminate(0), bEnabled(0), bRarelyUsed(bRarely), bRarelyUsedPrev(bRarelyPrev),
          bRarelyUsedNext(bRarelyNext), bNoIconArea(0), bSubmenuGlyph(0), bSubmenuGlyphBar(0), bToggle(0),
          bToggleOn(0), bReserved(0)
    {
    }
};

struct PaintGripperData
{
    CObject* pHelperSrc = NULL;
    LPARAM lParam = 0;
    RECT rcGripper = {0, 0, 0, 0};
    RECT rcText = {0, 0, 0, 0};
    BYTE bActive : 1, bFloating : 1, bHorz : 1, bSideBar : 1, bReserved : 4;
    const char* pszText = "";
    BYTE bPassed : 1, bNoFill : 1, bReserved2 : 6;   // bit 1: the caption is not filled

    PaintGripperData() : bActive(0), bFloating(0), bHorz(0), bSideBar(0), bReserved(0), bPassed(0), bNoFill(0),
        bReserved2(0)
    {
    }
};

struct PaintNcButtonData
{
    CObject* pHelperSrc = NULL;
    LPARAM lParam = 0;
    RECT rcButton = {0, 0, 0, 0};
    int nGlyph = 0;   // number in the glyph table
    BYTE bHot : 1, bPushed : 1, bEnabled : 1, bOnCaption : 1, bCaptionActive : 1, bNoGrow : 1,
        bReserved : 2;

    PaintNcButtonData() : bHot(0), bPushed(0), bEnabled(0), bOnCaption(0), bCaptionActive(0), bNoGrow(0),
        bReserved(0)
    {
    }
};

// The non-client frame of a bar or floating frame.
struct PaintDockingFrameData
{
    CObject* pHelperSrc = NULL;
    LPARAM lParam = 0;
    RECT rcWindow = {0, 0, 0, 0};
    RECT rcClient = {0, 0, 0, 0};   // left out of the drawing
    BYTE bFloating : 1, bNoFrame : 1, bPassed : 1, bReserved : 5;

    PaintDockingFrameData() : bFloating(0), bNoFrame(0), bPassed(0), bReserved(0) {}
};

// The borders of dock bars and status bars.
struct PaintBarBordersData
{
    CObject* pHelperSrc = NULL;
    LPARAM lParam = 0;
    int nKind = 1;        // 2: a sunken one-pixel frame; else the style's borders
    DWORD dwStyle = 0;    // CBRS_BORDER_* and CBRS_BORDER_3D
    RECT rcBar = {0, 0, 0, 0};
};

// A combo box's frame and drop-down button. Custom colours of -1 take the
// look's own colours (the looks tell which colour each one replaces).
struct PaintComboFrameData
{
    CObject* pHelperSrc = NULL;
    LPARAM lParam = 0;
    RECT rcControl = {0, 0, 0, 0};
    BYTE bHot : 1, bPushed : 1, bEnabled : 1, bStateReserved : 5;
    COLORREF crCustom[3] = {(COLORREF)-1, (COLORREF)-1, (COLORREF)-1};
    BYTE bNoOuterFrame : 1, bFlagsReserved : 7;

    PaintComboFrameData() : bHot(0), bPushed(0), bEnabled(0), bStateReserved(0), bNoOuterFrame(0), bFlagsReserved(0) {}
    PaintComboFrameData(CObject* pSrc, const RECT& rc, bool bHotIn, bool bPushedIn, bool bEnabledIn)
        : pHelperSrc(pSrc), rcControl(rc), bHot(bHotIn), bPushed(bPushedIn), bEnabled(bEnabledIn),
          bStateReserved(0), bNoOuterFrame(0), bFlagsReserved(0)
    {
    }
};
