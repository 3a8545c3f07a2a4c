// CGridDragWnd: the borderless top-most window that shows the grid cell
// being dragged while a grid drags a column; it can keep the cursor inside
// a band of the grid while it exists, and frees it when it goes (also when
// its creation fails). It deletes itself when destroyed. The source grid
// paints the cell (GridDragSource).
#pragma once
#include "fw/afxwin.h"

// What the grid hands the drag window.
struct GridDragInfo
{
    RECT rcWindow;      // screen coordinates
    RECT rcBand;        // its top and bottom limit the cursor
    CWnd* pSource;      // the grid
    int nRow;
    int nColumn;
    BOOL bNoClip;       // 0: the cursor is confined
    LPARAM lExtra;
};

class CGridDragWnd : public CWnd
{
public:
    CGridDragWnd();
    virtual ~CGridDragWnd();

    BOOL Create(const GridDragInfo& info);
    static const char* const s_szClassName;

protected:
    CWnd* m_pSource;
    int m_nRow;
    int m_nColumn;
    BOOL m_bNoClip;
    LPARAM m_lExtra;

    virtual void PostNcDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
