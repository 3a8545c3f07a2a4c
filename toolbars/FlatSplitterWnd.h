// CFlatSplitterWnd: a splitter with flat, thin bars (5 pixels, 1-pixel
// border drawn as a shadow and highlight frame). Made only by its class
// name through dynamic creation.
#pragma once
#include "fw/afxwin.h"
#include "fw/SplitterWnd.h"

class CFlatSplitterWnd : public CSplitterWnd
{
    DECLARE_DYNCREATE(CFlatSplitterWnd)
public:
    CFlatSplitterWnd();
    virtual ~CFlatSplitterWnd();

    virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect);
    // The framework's row and column layout; a pane with a client edge
    // (or a nested splitter) is one pixel larger on each side, and a window
    // moves only when its rectangle changes.
    virtual void RecalcLayout();
};
