// CFyxHeaderCtrl: the flat header of the colour list. It draws every
// heading centred in blue, closes itself with a two-line rule and, while
// fixed, lets no column be resized.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"

class CFyxHeaderCtrl : public CHeaderCtrl
{
    DECLARE_DYNCREATE(CFyxHeaderCtrl)
public:
    CFyxHeaderCtrl();
    virtual ~CFyxHeaderCtrl();

    int GetSpacing() const { return m_nSpacing; }
    // Owner-drawn items: nothing is drawn.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // One heading: image, bitmap and the text centred in RGB(0, 0, 255).
    virtual void DrawItem(CDC* pDC, CRect rect, HDITEM* pItem);

public:
    int m_bFixed;         // columns cannot be resized
    int m_bBuffered;      // paint through CBufferDC
    int m_nSpacing;       // gap between the parts of an item
    int m_cxImage, m_cyImage;
    int m_bWidenLayout;   // HDM_LAYOUT reaches two borders further right
    COLORREF m_crHighlight, m_crShadow, m_crFace, m_crText;

protected:
    void ReadColors();
    void Paint(CDC* pDC);
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    afx_msg LRESULT OnSetImageList(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLayout(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg void OnSysColorChange();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()
};
