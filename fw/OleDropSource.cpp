// COleDropSource and the drag of COleDataSource::DoDragDrop.
#include "fw/OleDropSource.h"
#include "fw/OleException.h"
#include "fw/Wnd.h"

// Runs the source side of a drag. COleDataSource::DoDragDrop prepares the start rectangle,
// OnBeginDrag waits until the gesture counts as a drag, and the system's DoDragDrop then calls
// back through m_xDropSource until QueryContinueDrag reports a drop or a cancel. OnBeginDrag has
// to run before those callbacks, because it records the button masks they test.
IMPLEMENT_DYNAMIC(COleDropSource, CCmdTarget)

UINT COleDropSource::nDragMinDist = ::GetProfileIntA("windows", "DragMinDist", DD_DEFDRAGMINDIST);
// Both settings are read once, during static initialization, so a later change to the profile has
// no effect on a running program.
UINT COleDropSource::nDragDelay = ::GetProfileIntA("windows", "DragDelay", DD_DEFDRAGDELAY);

COleDropSource::COleDropSource()
    : m_bDragStarted(FALSE), m_dwButtonCancel(0), m_dwButtonDrop(0), m_xDropSource(this),
      m_dwRef(1)
{
    m_rectStartDrag.SetRectEmpty();
}

COleDropSource::~COleDropSource() {}

LPUNKNOWN COleDropSource::GetInterface(const void* piid)
{
    return fwdetail::OleInterfaceFor(piid, IID_IDropSource, &m_xDropSource);
}

DWORD COleDropSource::InternalAddRef()
{
    return fwdetail::OleInternalAddRef(m_dwRef);
}

DWORD COleDropSource::InternalRelease()
{
    return fwdetail::OleInternalRelease(this, m_dwRef);
}

BOOL COleDropSource::OnBeginDrag(CWnd* pWnd)
{
    // The button that starts the drag drops; the other one cancels.
    m_dwButtonCancel = 0;
    m_dwButtonDrop = 0;
    // A negative GetKeyState means the button is down. The left button is tested first, so with
    // both down the left one drops and the right one cancels.
    if (::GetKeyState(VK_LBUTTON) < 0)
    {
        m_dwButtonDrop |= MK_LBUTTON;
        m_dwButtonCancel |= MK_RBUTTON;
    }
    else if (::GetKeyState(VK_RBUTTON) < 0)
    {
        m_dwButtonDrop |= MK_RBUTTON;
        m_dwButtonCancel |= MK_LBUTTON;
    }
    // The masks are set before this early return because QueryContinueDrag needs them even when
    // there is nothing to wait for.
    if (m_bDragStarted)
        return TRUE;
    HWND hWnd = pWnd != NULL ? pWnd->m_hWnd : NULL;
    if (hWnd == NULL)
    {
        m_bDragStarted = TRUE;
        return TRUE;
    }

    DWORD dwStart = ::GetTickCount();
    ::SetCapture(hWnd);
    while (!m_bDragStarted)
    {
        // Someone else took the mouse: no drag.
        if (::GetCapture() != hWnd)
            break;
        MSG msg;
        // Only mouse and keyboard messages are taken, and they are removed without being
        // dispatched; other posted messages stay queued for the normal loop.
        if (::PeekMessage(&msg, NULL, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE | PM_NOYIELD) ||
            ::PeekMessage(&msg, NULL, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE | PM_NOYIELD))
        {
            // Any left or right press or release ends the wait with m_bDragStarted still FALSE, so
            // a plain click does not become a drag.
            if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP ||
                msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN)
                break;
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
                break;
            // Both the point and the rectangle are in screen coordinates. PtInRect leaves out the
            // right and bottom edges: for 98 to 102, x = 98 is still inside while x = 102 starts
            // the drag.
            m_bDragStarted = !m_rectStartDrag.PtInRect(msg.pt);
            continue;
        }
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        DWORD dwWaited = ::GetTickCount() - dwStart;
        // Leaving here once the delay is used up also keeps nDragDelay - dwWaited, the timeout of
        // the wait below, from wrapping round to a huge value.
        if (dwWaited >= nDragDelay)
        {
            m_bDragStarted = TRUE;
            break;
        }
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, nDragDelay - dwWaited, QS_INPUT);
    }
    // The capture is released only if it is still ours; otherwise this would take the mouse from
    // the window that has it now.
    if (::GetCapture() == hWnd)
        ::ReleaseCapture();
    return m_bDragStarted;
}

SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState)
{
    if (bEscapePressed || (dwKeyState & m_dwButtonCancel) != 0)
    {
        m_bDragStarted = FALSE;
        return DRAGDROP_S_CANCEL;
    }
    if ((dwKeyState & m_dwButtonDrop) == 0)
        return m_bDragStarted ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
    return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT)
{
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

STDMETHODIMP COleDropSource::XDropSource::QueryContinueDrag(BOOL fEscapePressed,
                                                           DWORD grfKeyState)
{
    try
    {
        return m_pOwner->QueryContinueDrag(fEscapePressed, grfKeyState);
    }
    catch (CException* e)
    {
        // The exception is caught by pointer and must be deleted here, since it may not cross the
        // COM boundary. Answering cancel ends the drag.
        e->Delete();
        return DRAGDROP_S_CANCEL;
    }
}

STDMETHODIMP COleDropSource::XDropSource::GiveFeedback(DWORD dwEffect)
{
    try
    {
        return m_pOwner->GiveFeedback(dwEffect);
    }
    catch (CException* e)
    {
        e->Delete();
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag,
                                      COleDropSource* pDropSource)
{
    // The local source can serve the whole drag because the system's DoDragDrop returns only after
    // the drag has ended.
    COleDropSource dropSource;
    if (pDropSource == NULL)
        pDropSource = &dropSource;

    pDropSource->m_bDragStarted = FALSE;
    if (lpRectStartDrag != NULL)
        pDropSource->m_rectStartDrag.CopyRect(lpRectStartDrag);
    else
    {
        POINT ptCursor = {};
        ::GetCursorPos(&ptCursor);
        pDropSource->m_rectStartDrag.SetRect(ptCursor.x, ptCursor.y, ptCursor.x, ptCursor.y);
    }
    // An all-zero rectangle starts the drag without waiting. Any other rectangle without area is
    // widened on all sides: a cursor at (100, 200) with nDragMinDist 2 gives 98,198 to 102,202.
    if (pDropSource->m_rectStartDrag.IsRectNull())
        pDropSource->m_bDragStarted = TRUE;
    else if (pDropSource->m_rectStartDrag.IsRectEmpty())
        pDropSource->m_rectStartDrag.InflateRect((int)COleDropSource::nDragMinDist,
                                                 (int)COleDropSource::nDragMinDist);

    if (!pDropSource->OnBeginDrag(CWnd::GetFocus()))
        return DROPEFFECT_NONE;

    DWORD dwResultEffect = DROPEFFECT_NONE;
    HRESULT hr = ::DoDragDrop(&m_xDataObject, &pDropSource->m_xDropSource, dwEffects,
                              &dwResultEffect);
    // A cancelled drag also returns a success code, so the test is for DRAGDROP_S_DROP itself, not
    // for SUCCEEDED.
    return hr == DRAGDROP_S_DROP ? dwResultEffect : DROPEFFECT_NONE;
}
