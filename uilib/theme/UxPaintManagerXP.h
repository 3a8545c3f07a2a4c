// CUxPaintManagerXP: the flat look. Light menus with a shaded icon column,
// hot items in a tinted highlight framed by one dark line, no 3D edges. The
// holder installs it at start-up; Office 2003 derives from it.
#pragma once
#include "uilib/theme/UxPaintManager.h"

// Logical colours of the flat looks.
const int UXC_XP_DARK_FACE = 2000;
const int UXC_XP_MENU_BK = 2001;
const int UXC_XP_SEPARATOR = 2002;
const int UXC_XP_PUSHED = 2003;
const int UXC_XP_HOT_BORDER = 2004;
const int UXC_XP_RARE_COLUMN = 2005;
const int UXC_XP_HOT_PUSHED_TEXT = 2006;
const int UXC_XP_MENU_BORDER = 2007;
const int UXC_XP_FLOAT_BK = 2008;
const int UXC_XP_FLOAT_BK2 = 2009;
const int UXC_XP_DISABLED_TEXT = 2010;

class CUxPaintManagerXP : public CUxPaintManager
{
    DECLARE_DYNCREATE(CUxPaintManagerXP)

public:
    // Look flags.
    enum
    {
        LOOK_RAISED_ICONS = 0x01,   // hot icons and glyphs raised with a shadow
        LOOK_SQUARE_FRAMES = 0x02,  // selection and docking frames have square corners
        LOOK_2003_CHEVRON = 0x04,   // the chevron button of Office 2003
    };

    CUxPaintManagerXP();
    virtual ~CUxPaintManagerXP();

    virtual COLORREF GetMenuBackgroundColor();
    virtual COLORREF GetMenuShadowColor();
    virtual void RebuildColorMap();
    virtual CSize& GetPushedOffset(CSize& size);
    virtual void PaintSunkenBorder(CDC& dc, const RECT& rc, CObject* pHelperSrc, LPARAM lParam);
    virtual void PaintNcButton(CDC& dc, PaintNcButtonData& data);
    virtual void PaintSysCommandGlyph(CDC& dc, UINT nSysCmd, const RECT& rc, bool bHot, bool bPushed,
        bool bEnabled);
    virtual void PaintPushButton(CDC& dc, PaintPushButtonData& data);
    virtual void PaintTabItem(CDC& dc, bool bTopLeft, bool bHorz, bool bLast, bool bSelected, bool bCenteredText,
        bool bGroupedMode, bool bInvertedVertText, bool bDarkStrip, const RECT& rcItem, CSize sizeText,
        int nReserved, const CString& strText, CUxCommandIcon* pIcon, CFont* pFont, CObject* pHelperSrc,
        LPARAM lParam);
    virtual void PaintTabClientArea(CDC& dc, const RECT& rcArea, COLORREF crIgnored, const RECT& rcPage, int nSide,
        bool bAreaOnly, CObject* pHelperSrc, LPARAM lParam);
    virtual void PaintComboFrame(CDC& dc, PaintComboFrameData& data);
    virtual void PaintMenuItem(CDC& dc, PaintMenuItemData& data);
    virtual void PaintMenuEditField(CDC& dc, const PaintMenuItemData& data);
    virtual void PaintMenuSeparator(CDC& dc, const RECT& rc, int nIconAreaWidth, bool bRarelyUsed,
        CObject* pHelperSrc, LPARAM lParam);
    virtual void PaintSeparator(CDC& dc, const RECT& rc, bool bHorz, bool bNoBackground,
        CObject* pHelperSrc, LPARAM lParam);
    virtual void PaintGripper(CDC& dc, PaintGripperData& data);
    virtual void PaintDockingFrame(CDC& dc, PaintDockingFrameData& data);
    virtual void PaintBarBorders(CDC& dc, PaintBarBordersData& data);
    virtual int GetMenuShadowSize();
    virtual int GetMenuBorderSize();
    virtual void PaintMenuBorder(CDC& dc, const RECT& rc, CObject* pHelperSrc, LPARAM lParam);
    virtual bool IsFlatLook();
    virtual CSize& GetToolbarButtonOffset(CSize& size);
    virtual COLORREF GetIconFadeColor();
    virtual double GetIconFadeFactor();
    virtual void PaintIcon(CDC& dc, bool bHorz, const CString& strText, CUxCommandIcon* pIcon, const RECT& rcItem,
        RECT& rcText, bool bPushed, bool bEnabled, bool bHot, UINT nAlign);
    virtual void PaintMenuExpandButton(CDC& dc, const RECT& rcButton, bool bSelected, int nIconAreaWidth);
    virtual void PaintMenuAttachedBorder(CDC& dc, const RECT& rcExclude, const RECT& rcMenu, int nSide,
        CObject* pHelperSrc, LPARAM lParam);

    BYTE GetLookFlags() const { return m_nLookFlags; }
    // The logical colour in a gradient slot; -1 when the slot is not set.
    int GetButtonGradientSlot(int nSlot) const { return m_nButtonGradient[nSlot]; }

protected:
    // Fills the menu's icon column: gradient of the column slots when they
    // are set (more than 8 bits), else 2005 (rarely used) or 1000.
    void PaintMenuIconColumn(CDC& dc, const RECT& rcColumn, bool bRarelyUsed);
    // Fills with the gradient of the two slots (vertical: second at the
    // bottom), else with the solid logical colour.
    void FillGradientOrSolid(CDC& dc, const RECT& rc, int nSlotFrom, int nSlotTo, bool bVertical, int nSolid);

    BYTE m_nLookFlags;
    const CUxGlyph* m_pGlyphArrow;
    const CUxGlyph* m_pGlyphChevron;
    const CUxGlyph* m_pGlyphArrowTurned;
    const CUxGlyph* m_pGlyphChevronTurned;
    int m_nIconColumn[4];       // logical colours of the icon column gradients
    int m_nReserved[2];
    int m_nButtonGradient[6];   // hot (0, 1), pressed (2, 3), hot and pressed (4, 5)
};
