// CScreenColorPicker: a full-screen window with a cross cursor over a
// captured picture of the screen; a click hands the screen point to its
// sink (the colour settings page), any key cancels.
#pragma once
#include "fw/afxwin.h"

class CScreenColorSink
{
public:
    // The click point in screen coordinates: the sink takes the colour there
    // and closes the picker.
    virtual void OnScreenColorPoint(CPoint ptScreen) = 0;
    // A key was pressed: the sink clears its picking flag.
    virtual void OnScreenPickCancelled() = 0;
    virtual ~CScreenColorSink() {}
};

class CScreenColorPicker : public CWnd
{
public:
    CScreenColorPicker() : m_pSink(NULL) {}

    BOOL Create(CWnd* pOwner, CScreenColorSink* pSink = NULL);
    void Show();

protected:
    CScreenColorSink* m_pSink;

    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()
};
