// GridDragSource: what the drag image window asks of the grid whose cell it
// shows: to paint that cell. The grids live above the control kit; a grid
// implements this interface and the window finds it on its source window.
#pragma once
#include "fw/afxwin.h"

class GridDragSource
{
public:
    virtual ~GridDragSource() {}
    // Paints the cell (row, column) into the rectangle as the dragged cell;
    // FALSE when there is no such cell to paint.
    virtual BOOL PaintDraggedCell(CDC* pDC, int nRow, int nColumn, const RECT& rect) = 0;
};
