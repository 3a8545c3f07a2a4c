// ModalCapture: the mouse capture of a modal mouse loop (a pane drag, a
// range drag, an axis drag). It captures the mouse for the window, confines
// the cursor when asked, and hands the loop its messages until the capture
// is gone. Whatever way the loop ends (Esc, a button, WM_CANCELMODE, the
// capture taken away, a quit message, an early return), its end releases
// the capture and the cursor clip and leaves the view's tool and state
// field 0.
#pragma once
#include "fw/afxwin.h"

class CKqView;

class ModalCapture
{
public:
    // pClip: screen rectangle the cursor is confined to (null: none).
    ModalCapture(HWND hWnd, CKqView* pView, const RECT* pClip = NULL);
    ~ModalCapture();

    // The next message for the loop (sent messages are handled on the
    // way); false when the loop is over: the capture is gone, or a quit
    // message came (it is posted again for the caller's message loop), or
    // WM_CANCELMODE arrived.
    bool Next(MSG& msg);
    // Hands a message the loop does not take to its window.
    static void Pass(const MSG& msg);
    // Ends the capture now (also done by the destructor).
    void End();
    bool IsCaptured() const;

private:
    ModalCapture(const ModalCapture&);
    ModalCapture& operator=(const ModalCapture&);

    HWND m_hWnd;
    CKqView* m_pView;
    bool m_bClipped;
    bool m_bEnded;
};
