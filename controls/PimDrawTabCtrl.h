// CPimDrawTabCtrl: a tab control that draws its tabs itself as trapezoids
// hanging from a top border line (sheet tabs along the bottom of a page).
// Derived classes answer the colours, pen, font and images.
#pragma once
#include "controls/PimTabCtrl.h"

class CPimDrawTabCtrl : public CPimTabCtrl
{
    DECLARE_DYNCREATE(CPimDrawTabCtrl)
public:
    CPimDrawTabCtrl();
    virtual ~CPimDrawTabCtrl();

    virtual int OnCreate(LPCREATESTRUCT lpcs);
    virtual void OnPaint();
    virtual void OnSize(UINT nType, int cx, int cy);

    virtual void OnSelChange(NMHDR* pNMHDR, LRESULT* pResult);
    // One tab in pRect, the selected one (state bit 1) over its neighbours.
    virtual void DrawTab(CDC* pDC, TCITEM* pItem, RECT* pRect);
    // Colours; the base answers none (null) and the painting then takes
    // system colours.
    virtual COLORREF* GetTabTextColor() { return NULL; }
    virtual COLORREF* GetTabBkColor() { return NULL; }
    virtual COLORREF* GetCtrlBkColor() { return NULL; }
    virtual COLORREF* GetSelTextColor() { return NULL; }
    virtual COLORREF* GetSelBkColor() { return NULL; }
    virtual COLORREF* GetBorderColor() { return NULL; }
    // The pen of the top border and the outlines; the base leaves it empty.
    virtual void CreateBorderPen(CPen* /*pPen*/) {}
    virtual CFont* GetTabFont() { return NULL; }
    virtual CImageList* GetTabImageList() { return NULL; }

protected:
    // Moves the scroll buttons in between the trapezoids' edges.
    void PlaceScrollButtons();
    DECLARE_MESSAGE_MAP()
};
