// CDrawRTable: the chart object behind every text table of the side panel.
// It owns a grid of text cells in groups side by side (rows flow from one
// group into the next), lays the grid out in its rectangle from row and
// column definitions, paints labels and values with the display settings'
// colours and fonts (a value's leading sign character picks its colour and
// is stripped), hit-tests clickable cells and asks for the real-time record
// of its security. Variants build their definitions and write the texts.
#pragma once
#include "chart/objects/KqDrawObj.h"
#include "chart/side/RTableCell.h"
#include "base/StockEntry.h"
#include "fw/afxcoll.h"

class FontStyleItem;

enum : DWORD
{
    RTABLE_FILL_BACK = 0x40,
    RTABLE_BORDER_LEFT = 0x100,
    RTABLE_BORDER_RIGHT = 0x200,
    RTABLE_BORDER_TOP = 0x400,
    RTABLE_BORDER_BOTTOM = 0x800,
    RTABLE_FIXED_ROWS = 0x1000,
    RTABLE_LABELS = 0x8000,
    RTABLE_NO_MOUSE = 0x800000,     // also: history mode of side-panel objects
};

// The record a click on a table's value cell hands to the main data object
// (page command 3344).
#pragma pack(push, 1)
struct RTableClickRecord
{
    BYTE cKind;                 // event 2 -> 0, 3 -> 1, 4 -> 4, else 5
    StockEntryImage stock;
    float fValue;               // the clicked value, without its sign
    long lReserved;
};
#pragma pack(pop)
static_assert(sizeof(RTableClickRecord) == 61, "click record");

enum { RTABLE_CLICK_COMMAND = 3344 };

class CDrawRTable : public CKqDrawObj
{
    DECLARE_SERIAL(CDrawRTable)
public:
    CDrawRTable();
    virtual ~CDrawRTable();

    virtual void Serialize(CArchive& ar);
    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    virtual void Draw(CDC* pDC, int nA, int nB);
    virtual int HitTestHandle(int x, int y, CKqView* pView, int nClick, int nExtra) { return 0; }

    // Returns 1; replaces every definition (a style of 0xFFFF adds none).
    virtual int InitTable(WORD wStyle, int nColumns, int nRowsPerGroup, int nGroups, FontStyleItem* pFont,
                          int nPenStyle, int nPenX, int nPenY, COLORREF* pHorz, COLORREF* pVert,
                          const RTableCell* pColumns, int nColumnDefs, const RTableCell* pRows, int nRowDefs,
                          CKqView* pView);
    // Holds copies of the stocks, empties the cells; nothing for null.
    virtual void SetStocks(const StockEntry* pStocks, int nCount, CKqView* pView);
    // index + 1 of the clickable cell whose text holds the point, else -1.
    // With pstrText the hit cell's text is handed back.
    virtual int HitTestCell(int x, int y, CKqView* pView, CString* pstrText = NULL);
    BOOL IsShowingStock(const StockKey& key) const;

    // Hover: the hand cursor over a clickable cell; 1 on a cell.
    virtual int OnMouseMove(int nA, int x, int y, int nB);
    // A click on a value cell sends its record to the main data object;
    // kinds 2 to 5 take the point of the last AddMenuItems. 1 when sent.
    virtual int OnMouseButton(int nKind, int x, int y, int nB);
    // A double click asks the view's window for the Enter key.
    virtual void OnHandleDoubleClick(int nHandle, CKqView* pViewHost);
    // Arrow keys move the keyboard position; 1 on a move.
    virtual int OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost);
    // Right button: keeps the point when it is on a value cell (so the page
    // shows no menu of its own) and returns 1; else 0.
    int AddMenuItems(int x, int y);
    // The number a value text stands for (sign characters and the units
    // 万 and 亿 read), without its sign.
    static float ClickValue(const CString& strText);

    // The real-time request (0x0201, 28 bytes) of the table's stock: a new[]
    // packet, or null without a stock.
    BYTE* MakeRealTimeRequest(BYTE cIndex, int* pnLength);

    BOOL GetCellRect(int nColumn, int nRow, RECT* pOut) const;
    void GetTextRect(RECT* pRect, int nIndex, CDC* pDC) const;
    // Narrow rows (tables of one value column whose row definitions carry
    // the labels): a row whose label and value do not fit side by side in
    // the cell puts its label in the upper half and its value in the lower
    // half when the row is two text lines high, else the label is cut where
    // the value begins. A label column (style 0x8000) that would leave its
    // values less room than half its width joins the cells. Off unless a
    // variant turns it on.
    void SetStackNarrowRows(BOOL bOn) { m_bStackNarrowRows = bOn; }
    // The rectangle the label of a row is painted in (the font of pDC);
    // FALSE for a row without a label.
    BOOL GetLabelRect(int nRow, CDC* pDC, RECT* pOut) const;
    // Sizes each column but the filler by the widest text it holds as
    // painted, nGap pixels more (and the room of its marks): such a column
    // no longer takes a share of the width, and the filler keeps the rest.
    // Columns without a text keep their size. Lays the table out again
    // when a width changed; 1 then, else 0.
    int FitColumnsToTexts(int nGap);
    void SetCellText(int nColumn, int nRow, LPCSTR lpszText);
    CString GetCellText(int nIndex) const;
    void IndexToCell(int nIndex, int* pnColumn, int* pnRow) const;
    void ScrollTo(int nColumn, int nRow);
    void AddRows(int n);
    void SetRowCount(int n) { m_nRowCount = n; }
    int GetRowCount() const { return m_nRowCount; }
    int GetRowsPerGroup() const { return m_nRowsPerGroup; }
    int GetColumnCount() const { return m_nColumns; }
    int GetCellCount() const { return (int)m_texts.GetSize(); }
    int GetHoverCell() const { return m_nHoverCell; }
    void SetHoverCell(int n) { m_nHoverCell = n; }
    // The colour a value text paints in and the text painted.
    static COLORREF ValueColor(const CString& strText, const RTableCell& format, bool* pbUp = NULL);
    static CString DisplayText(const CString& strText, const RTableCell& format);

protected:
    // Hooks of the painter for variants: the horizontal extent of a cell of
    // a column, and a value colour of their own (true when given).
    virtual void AdjustCellExtent(int nColumn, RECT* pCell) const {}
    virtual bool CellValueColor(int nIndex, COLORREF* pColor) const { return false; }
    void FreeDefinitions();
    void RecalcLayout(int& cx, int& cy);
    void DrawTable(CDC* pDC);
    const RTableCell* FormatOf(int nIndex) const;
    const RTableCell* RowDef(int n) const;
    enum { ROW_SIDE_BY_SIDE, ROW_STACKED, ROW_LABEL_CUT };
    // How a narrow row places its label and value in its cell (the
    // label's width and the value text's left edge out); ROW_SIDE_BY_SIDE
    // when the narrow-row layout is off or both fit.
    int NarrowRowPlacement(int nRow, HDC hDC, const RECT& cell, int* pnLabel, int* pnValueLeft) const;
    // The width of the label column left of the values: 0 without style
    // 0x8000 or while the labels stand in the cells.
    int LabelColumnWidth() const;
    HFONT TableFont() const;
    void Repaint();

public:
    CStringArray m_texts;
    int m_nColumns;
    int m_nRowsPerGroup;
    int m_nRowCount;
    int m_nGroups;
    int m_nLabelWidth;
    int m_nSelColumn, m_nSelRow;
    int m_nFirstColumn, m_nFirstRow;
    CPtrArray m_columnDefs;         // RTableCell*, owned
    CPtrArray m_rowDefs;            // RTableCell*, owned
    FontStyleItem* m_pFont;
    int m_nPenStyle, m_nPenX, m_nPenY;
    COLORREF* m_pHorzColor;
    COLORREF* m_pVertColor;
    int m_nStockCount;
    int m_nHoverCell;
    CRect m_rectContent;
    POINT m_ptMenu;                 // the point of the last AddMenuItems
    BOOL m_bStackNarrowRows;
    BOOL m_bLabelsInCells;          // narrow rows: the label column joined the cells
};
