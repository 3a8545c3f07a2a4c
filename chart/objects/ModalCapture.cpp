/*
 * Ties a window's mouse capture to the life of an object: the constructor takes it, Next waits for
 * messages while the window still holds it, and End gives it back. m_bEnded is the switch they
 * share: once it is set, End does nothing more and Next returns false at once.
 */
#include "chart/objects/ModalCapture.h"
#include "chart/viewhost/KqView.h"

ModalCapture::ModalCapture(HWND hWnd, CKqView* pView, const RECT* pClip)
    : m_hWnd(hWnd), m_pView(pView), m_bClipped(false), m_bEnded(false)
{
    // Without a window the object starts as ended, so the view's tool state is left alone too.
    if (m_hWnd == NULL)
    {
        m_bEnded = true;
        return;
    }
    ::SetCapture(m_hWnd);
    if (pClip != NULL)
        m_bClipped = ::ClipCursor(pClip) != FALSE;
}

ModalCapture::~ModalCapture()
{
    End();
}

bool ModalCapture::IsCaptured() const
{
    return !m_bEnded && ::GetCapture() == m_hWnd;
}

void ModalCapture::End()
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    // Capture that another window has taken meanwhile is not released.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (m_bClipped)
        ::ClipCursor(NULL);
    m_bClipped = false;
    if (m_pView != NULL)
        m_pView->m_dwToolState = 0;
}

bool ModalCapture::Next(MSG& msg)
{
    for (;;)
    {
        if (!IsCaptured())
            return false;
        if (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
            {
                ::PostQuitMessage((int)msg.wParam);
                return false;
            }
            if (msg.message == WM_CANCELMODE)
                return false;
            return true;
        }
        // Sent messages handled by the peek may have taken the capture.
        if (!IsCaptured())
            return false;
        ::MsgWaitForMultipleObjectsEx(0, NULL, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

void ModalCapture::Pass(const MSG& msg)
{
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
}
