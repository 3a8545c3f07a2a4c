// CDrawList: a list of texts laid out in a grid of columns and rows inside
// its rectangle, with a current cell that the arrow keys and the mouse move,
// an icon or a thin red frame marking the current cell, two-colour
// checkerboard text and an optional multiple selection. The menu pages build
// one from a menu level's header and fill it with the level's captions.
#pragma once
#include "chart/objects/KqDrawObj.h"
#include "fw/afxcoll.h"

class FontStyleItem;

// Style bits of the list (in the style word), with the header keyword of a
// menu level that sets each.
enum : DWORD
{
    DRAWLIST_CURRENT_ICON = 0x100,   // "CUR": the current cell is marked by an icon
    DRAWLIST_CHECKERBOARD = 0x200,   // "INV": text colours alternate with the cell's parity
    DRAWLIST_FIXED_WIDTH = 0x400,    // "CDF": cell width = the widest text
    DRAWLIST_MULTIPLE = 0x800,       // "MUL": Enter toggles, Alt+C clears
    DRAWLIST_COLUMN_MAJOR = 0x1000,  // "COL": items run down the columns
    DRAWLIST_CENTRE = 0x2000,        // "CEN": texts centred across their cells
    DRAWLIST_VCENTRE = 0x4000,       // "VCE": texts centred down their cells
    DRAWLIST_ROOMY_ROWS = 0x8000,    // "RHF": row height = text height + 4
};

enum
{
    IDI_DRAWLIST_CURRENT = 28603,    // the current cell's icon
    IDC_DRAWLIST_HAND = 28550,       // the cursor over the list's handles
};

class CDrawList : public CKqDrawObj
{
    DECLARE_SERIAL(CDrawList)
public:
    CDrawList();
    // Both counts below 1 make one column. The colours beyond the text
    // colour are display-settings items.
    CDrawList(const RECT* pRect, int nColumns, int nRows, FontStyleItem* pFont, COLORREF* pTextColor, DWORD dwStyle);
    virtual ~CDrawList();

    // Appends the texts, measures them in the list font (through a client
    // DC of the view's window), lays the list out, makes the first cell
    // current and fits the list to the view's visible size less a scroll
    // bar when it overflows. The item count.
    int SetItems(const CStringArray& texts, CKqView* pView);
    // The index's cell becomes current (a "MUL" list toggles the index in
    // its selection first); the index, or -1 outside the items.
    int Select(int nIndex, CKqView* pView);
    // -1 in a "MUL" list, else the item index of the current cell.
    int GetCurrentIndex() const;
    // "MUL": the index's place in the selection, or -1; otherwise the index
    // when it is current, else -1.
    int IsSelected(int nIndex) const;
    // Empties the selection; with a view the whole chart area repaints.
    void ClearSelection(CKqView* pView);
    // Lays the cells out for the size; 1.
    int ResizeTo(SIZE size, CKqView* pView);
    // The first item whose text contains the point: with bSelect it is
    // selected, else made current. The index + 1, 0 when none.
    int ClickAt(int x, int y, CKqView* pView, int bSelect);
    // Arrow keys move the current cell (wrapping), Enter toggles in a
    // "MUL" list, Alt+C clears its selection. Non-zero when taken.
    int OnKey(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pView);

    // Geometry (logical units of the hosting view).
    int ColumnsInUse() const;
    int RowsInUse() const;
    // The cell of the index (0 ... count; count is the cell after the last
    // item); (-1, -1) for other indexes.
    POINT IndexToCell(int nIndex) const;
    int CellToIndex(int nColumn, int nRow) const;
    // FALSE for a negative column or row.
    BOOL CellRect(int nColumn, int nRow, RECT* pOut) const;
    // The item's text extent placed in its cell.
    BOOL TextRect(int nIndex, RECT* pOut) const;
    POINT GetCurrentCell() const { return CPoint(m_nCurrentColumn, m_nCurrentRow); }
    int GetCount() const { return (int)m_items.GetSize(); }
    const CString& GetItem(int nIndex) const { return m_items[nIndex]; }
    int GetSelectionCount() const { return (int)m_selection.GetSize(); }

    // Drawable operations.
    virtual void Serialize(CArchive& ar);
    virtual HCURSOR GetHandleCursor(int nHandle);
    virtual void Draw(CDC* pDC, int nA, int nB);
    virtual int MoveBy(POINT offset, CKqView* pNotifyTarget);
    virtual int HitTestHandle(int x, int y, CKqView* pView, int nClick, int nExtra);
    // With both a handle and a view, a key-down of Enter goes to the view's
    // window: a double click acts as Enter.
    virtual void OnHandleDoubleClick(int nHandle, CKqView* pViewHost);
    virtual int OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost);

protected:
    void InitListFields();
    HFONT ListFont() const;
    // The cell's rectangle becomes the repaint rectangle and the view hears.
    void RepaintCell(int nColumn, int nRow, CKqView* pView);
    void SetCurrentCell(int nColumn, int nRow, CKqView* pView);
    // Cell sizes and edges for a width and height (SetItems, ResizeTo).
    void LayOut(int nWidth, int nHeight);

public:
    CStringArray m_items;
    CDWordArray m_selection;
    int m_nColumns;
    int m_nRows;
    int m_nCellWidth;
    int m_nCellHeight;
    int m_nTextWidth;
    int m_nTextHeight;
    int m_nCurrentColumn;
    int m_nCurrentRow;
    int m_nTextDy;
    int m_nTextDx;
    int m_nIconWidth;
    HICON m_hIcon;
    FontStyleItem* m_pFont;
    COLORREF* m_pTextColor;
    COLORREF* m_pSecondColor;
    COLORREF* m_pSelectedTextColor;
    COLORREF* m_pSelectedBackColor;
};
