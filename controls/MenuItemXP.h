// CMenuItemXP: one item of an XP-look popup while it is measured or drawn.
// Its text and image come from the maps CMenuXP filled when the item was
// first made owner-drawn.
#pragma once
#include "fw/afxwin.h"

class CMenuItemXP
{
public:
    // Drawing states of Draw.
    enum
    {
        drawSelected = 0x01,
        drawHot = 0x02,
        drawInactive = 0x04,
        drawNoAccel = 0x08
    };

    CMenuItemXP(HMENU hMenu, UINT nItem, bool bByPosition);

    // The text before the first TAB / after it; both return the length.
    int GetItemText(CString& strText) const;
    int GetAccelText(CString& strText) const;
    // Widths in the DC's font (bold for a default item); 0 for a separator
    // or an empty text. The item text is measured without its first '&'.
    int GetTextWidth(CDC* pDC) const;
    int GetAccelWidth(CDC* pDC) const;

    bool IsSeparator() const { return (m_info.fType & MFT_SEPARATOR) != 0; }
    bool IsDisabled() const { return (m_info.fState & (MFS_GRAYED | MFS_DISABLED)) == (MFS_GRAYED | MFS_DISABLED); }
    bool IsChecked() const { return (m_info.fState & MFS_CHECKED) != 0; }
    bool IsDefault() const { return (m_info.fState & MFS_DEFAULT) != 0; }
    bool HasImage() const { return m_hImageList != NULL && m_nImage != -1; }

    // Paints the popup item into rect; nFlags from the draw states above.
    void Draw(CDC* pDC, const RECT& rect, UINT nFlags) const;

public:
    MENUITEMINFOA m_info;
    CString m_strText;
    HIMAGELIST m_hImageList;
    int m_nImage;

protected:
    void DrawBackground(CDC* pDC, const RECT& rect, bool bSelected) const;
    void DrawCheckBox(CDC* pDC, const RECT& rect, bool bSelected, COLORREF& crFill) const;
    void DrawImage(CDC* pDC, const RECT& rect, bool bSelected) const;
    void DrawCheckMark(CDC* pDC, const RECT& rect, COLORREF crFill) const;
};
