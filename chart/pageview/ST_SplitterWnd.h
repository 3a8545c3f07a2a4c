// ST_SplitterWnd: the two-way splitter of a split page view. It remembers
// whether it splits columns, its split ratio (0.5 until changed), and a
// splitter style and colour used for its bars.
#pragma once
#include "fw/afxwin.h"
#include "fw/SplitterWnd.h"

class ST_SplitterWnd : public CSplitterWnd
{
public:
    // nKind: a number kept for the page; bColumns: 1 when the panes are
    // columns, 0 for rows.
    ST_SplitterWnd(int nKind, int bColumns);
    virtual ~ST_SplitterWnd();

    void SetSplitterStyle(int nStyle, COLORREF crColour);
    int GetSplitterStyle() const { return m_nStyle; }
    COLORREF GetSplitterColour() const { return m_crColour; }
    BOOL IsColumns() const { return m_bColumns; }

    // Current size in the low 16 bits, minimum in the high 16 bits.
    DWORD GetRowEntry(int nRow) const;
    DWORD GetColumnEntry(int nCol) const;
    void SetRowEntry(int nRow, DWORD dwEntry);
    void SetColumnEntry(int nCol, DWORD dwEntry);
    static DWORD PackEntry(int nCur, int nMin) { return ((DWORD)(nMin & 0xFFFF) << 16) | (DWORD)(nCur & 0xFFFF); }

    virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect);

public:
    float m_fRatio;

protected:
    int m_nKind;
    BOOL m_bColumns;
    int m_nStyle;
    COLORREF m_crColour;
};
