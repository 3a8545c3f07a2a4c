// CDrawCursorLabel: the small boxed text a chart page shows on its axes
// (style 0x2000 the vertical-axis label, 0x4000 the horizontal-axis label,
// blue with white text) or, with style 0x1000, as a hover tip: shown once
// the mouse has rested 400 ms where it was armed, hidden again 3 s later.
// The tip's timers are window timers of the view's window whose id is the
// label; they end with the label.
#pragma once
#include "chart/objects/KqDrawObj.h"

enum : DWORD
{
    LABEL_STYLE_RIGHT = 0x2,        // a vertical label standing on the right side
    LABEL_STYLE_HOVER_TIP = 0x1000,
    LABEL_STYLE_VERTICAL = 0x2000,
    LABEL_STYLE_HORIZONTAL = 0x4000,
};

enum
{
    LABEL_REST_MS = 400,
    LABEL_SHOW_MS = 3000,
};

class CDrawCursorLabel : public CKqDrawObj
{
public:
    explicit CDrawCursorLabel(const RECT* pRect);
    virtual ~CDrawCursorLabel();

    // With a view: the label's requested rectangle; a hover tip hides, notes
    // the mouse and arms its 400 ms timer, and stands 10 pixels right of
    // and below the rectangle. 1. Without a view: the label is erased from
    // its view's window; 0.
    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    // Nothing when hidden or without text.
    virtual void Draw(CDC* pDC, int nA, int nB);
    // As any object; a label coming into sight has the view paint its
    // whole box.
    virtual int Show(int nVisible, CKqView* pNotifyTarget);

    void SetText(LPCSTR lpszText) { m_strText = lpszText != NULL ? lpszText : ""; }
    const CString& GetText() const { return m_strText; }
    const RECT& GetRequestedRect() const { return m_rectRequested; }
    POINT GetRestPoint() const { return m_ptRest; }
    // 0 no timer, 1 the 400 ms rest is timed, 2 the 3 s show is timed.
    int GetTimerStep() const { return m_nTimerStep; }
    // The timer's step: 400 ms (shows when the mouse rests), 3 s (hides).
    void OnTimerStep();

private:
    // The box the text is drawn in for the requested rectangle (the font
    // selected in the DC), and the flags to draw it with.
    RECT LayoutBox(HDC hDC, UINT& nFlags) const;
    // The box with the borders drawn around it: what the label covers.
    RECT PaintedRect(const RECT& box) const;
    // The same for the label's next drawing (its text in the GUI font).
    RECT NextPaintedRect() const;
    void KillOwnTimer();
    static void CALLBACK TimerProc(HWND hWnd, UINT nMsg, UINT_PTR nIdEvent, DWORD dwTime);

    CString m_strText;
    POINT m_ptRest;
    RECT m_rectRequested;
    CKqView* m_pOwningView;
    HWND m_hTimerWnd;
    int m_nTimerStep;    // 0 none, 1 resting, 2 shown
};
