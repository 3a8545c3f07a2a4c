// CColorListCtrl: a report list whose cells carry their own colours, image
// and bold flag, drawn by the control, with a dotted rule under every second
// row, the flat header CFyxHeaderCtrl and the hint "请选择显示记录." while
// it is empty. Rows keep their cells in their item data.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"
#include "controls/FyxHeaderCtrl.h"
#include "controls/ListCellRecord.h"

// The notification code the list sends its owner after horizontal scrolling.
#define CLCN_HSCROLL 1025

class CColorListCtrl : public CListCtrl
{
public:
    CColorListCtrl();
    virtual ~CColorListCtrl();

    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, COLORREF crText, COLORREF crBack);
    int InsertItem(const LVITEM* pItem);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetColumnCount();

    // "%.<n>f" of the value (no decimal point for 0 decimals); the colours
    // (-1: the list's) in the second form.
    BOOL SetItemTextNumber(int nRow, int nColumn, float fValue, int nDecimals);
    BOOL SetItemTextNumber(int nRow, int nColumn, float fValue, int nDecimals, COLORREF crText, COLORREF crBack);
    BOOL SetItemText(int nRow, int nColumn, LPCTSTR lpszText);
    BOOL SetItemText(int nRow, int nColumn, LPCTSTR lpszText, COLORREF crText, COLORREF crBack);
    BOOL SetItemImage(int nRow, int nColumn, int nImage);
    BOOL SetItemBold(int nRow, int nColumn, BOOL bBold);
    BOOL SetItemTextColor(int nRow, int nColumn, COLORREF crText);
    BOOL SetItemBkColor(int nRow, int nColumn, COLORREF crBack);
    BOOL SetRowEnabled(int nRow, BOOL bEnabled);
    BOOL SetRowUserValue(int nRow, LONG nValue);
    BOOL GetItemBold(int nRow, int nColumn);
    BOOL GetRowEnabled(int nRow);
    LONG GetRowUserValue(int nRow);
    // The cell's record, or null outside the row's cells.
    ListCellRecord* GetCell(int nRow, int nColumn);

    BOOL GetCellRect(int nRow, int nColumn, int nCode, RECT* pRect);
    void SelectRow(int nRow);
    int GetFirstSelected() const;
    int GetHeaderSpacing() const { return m_header.GetSpacing(); }
    CFyxHeaderCtrl& GetFlatHeader() { return m_header; }

protected:
    CFyxHeaderCtrl m_header;
    BOOL m_bHeaderSubclassed;
    COLORREF m_crSys[11];
    COLORREF m_crBack, m_crText, m_crGray;

    void ReadColors();
    // Changes a cell and repaints it; FALSE outside the row's cells.
    template <class Change>
    BOOL ChangeCell(int nRow, int nColumn, Change change)
    {
        ListCellRecord* pCell = GetCell(nRow, nColumn);
        if (pCell == NULL)
            return FALSE;
        change(*pCell);
        RepaintCell(nRow, nColumn);
        return TRUE;
    }
    // The cell's colours (-1: the list's); false outside the row's cells.
    bool SetCellColors(int nRow, int nColumn, COLORREF crText, COLORREF crBack);
    void SubclassHeader();
    void FreeRow(int nItem);
    ColorListRow* RowOf(int nRow);
    void RepaintCell(int nRow, int nColumn);
    void RepaintRow(int nRow);
    void DrawCell(NMLVCUSTOMDRAW* pDraw);

    virtual void PreSubclassWindow();
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg void OnSysColorChange();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnClickReflect(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
