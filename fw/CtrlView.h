// CCtrlView: a view that is a window of a control class (edit, list view,
// tree view, ...): the control paints itself; the view part joins the
// document and the frame.
#pragma once
#include "fw/View.h"

class CCtrlView : public CView
{
    DECLARE_DYNAMIC(CCtrlView)

public:
    CCtrlView(LPCTSTR lpszClass, DWORD dwStyle);
    virtual ~CCtrlView();

    CString m_strClass;       // the control's window class
    DWORD m_dwDefaultStyle;   // used when the view is created with the default view style

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void OnDraw(CDC* pDC);

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
