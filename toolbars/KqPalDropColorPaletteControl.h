// CKqPalDropColorPaletteControl: the state, layout, drawing, hit testing
// and keys of the colour palette (48 cells, 8 columns by 6 rows, and a
// button row with "更多颜色..." and, on its left half, "设置线条风格...").
// It is an object, not a window: its owner window hosts it, gets its
// messages and repaints for it.
#pragma once
#include "fw/afxwin.h"
#include "toolbars/KqPalColorCellObj.h"

// Messages to the owner, posted with a colour in wParam and 0 in lParam.
enum
{
    KQPAL_COLOR_CHOSEN = WM_USER + 220,
    KQPAL_CANCELLED = WM_USER + 221,
    KQPAL_MORE_COLORS = WM_USER + 222,
    KQPAL_LINE_STYLE = WM_USER + 224,
};

class CKqPalDropColorPaletteControl : public CObject
{
    DECLARE_SERIAL(CKqPalDropColorPaletteControl)

public:
    enum { CELL_COUNT = 48, COLUMNS = 8, ROWS = 6 };

    CKqPalDropColorPaletteControl();
    virtual ~CKqPalDropColorPaletteControl();
    virtual void Serialize(CArchive& ar);

    virtual void Create(CWnd* pOwner, COLORREF crSelected, const RECT* pRect, BOOL bPopup);
    virtual void RecalcLayout();
    virtual void LayoutCells(const CRect& rc);
    virtual void InitColors();
    virtual void Draw(CDC* pDC);
    virtual void Relayout() { RecalcLayout(); }
    virtual int HitTestCell(CPoint pt) const;
    virtual void SelectColor(COLORREF cr);
    virtual void CancelColor(COLORREF cr);
    virtual BOOL SaveFile(LPCTSTR lpszPath);
    virtual BOOL LoadFile(LPCTSTR lpszPath);
    virtual void ReleaseFile() {}
    virtual void OnCancelMode() {}
    virtual void DrawFrame(CDC* pDC, const CRect& rc, int nStyle);
    virtual void DrawButtons(CDC* pDC, BOOL bSwatch);
    virtual void DrawPressedFrame(CDC* pDC, const CRect& rc);

    void ShowLineStyleButton(BOOL bShow, BOOL bRedraw);
    BOOL IsLineStyleButtonShown() const { return m_bShowLineStyle; }
    void MoveSelection(COLORREF cr);
    void TrackMouse(CPoint pt);
    void OnLButtonUp(CPoint pt);
    void OnKeyDown(UINT nChar);
    void SetControlRect(const RECT& rc) { m_rcControl = rc; }

    COLORREF GetSelectedColor() const { return m_crSelected; }
    BOOL IsPopup() const { return m_bPopup; }
    const CRect& GetCellRect(int nIndex) const { return m_cells[nIndex].GetRect(); }
    COLORREF GetCellColor(int nIndex) const { return m_cells[nIndex].GetColor(); }
    const CRect& GetButtonRect() const { return m_rcButton; }
    const CRect& GetButtonRowRect() const { return m_rcButtonRow; }
    // The line-style half of the button row (empty when not shown).
    CRect GetLineStyleRect() const;
    // The swatch of the selected colour (empty when a cell holds it).
    CRect GetSwatchRect() const;
    // The first cell of the colour, or -1.
    int FindCell(COLORREF cr) const;
    static COLORREF StandardColor(int nIndex);

protected:
    void Post(UINT nMsg, COLORREF cr);
    void InvalidateOwner(const CRect& rc);
    void InvalidateCellOf(COLORREF cr);
    void HidePopup();

    CKqPalColorCellObj m_cells[CELL_COUNT];
    CRect m_rcGrid;
    CRect m_rcControl;
    CRect m_rcButton;
    CRect m_rcButtonRow;
    CRect m_rcSeparator;
    COLORREF m_crSelected;
    CWnd* m_pOwner;
    BOOL m_bPopup;
    BOOL m_bMorePressed;
    BOOL m_bLineStylePressed;
    CString m_strButton;
    int m_nRows;
    int m_nColumns;
    BOOL m_bShowButtonRow;
    int m_nMargin;
    int m_nCellBorder;
    int m_nFrameStyle;
    CFont m_font;
    BOOL m_bShowLineStyle;
};
