/*
 * Hosts the recalled day in a top-level window that is built once and then hidden and shown again.
 * Build creates the window, its WM_CREATE handler makes the child frame, and the saved or default
 * position is applied afterwards. Menu commands reach OnCommand, which asks the frame for another
 * day or plays key presses to the main window's active view. The close box and the system close
 * command hide the window. Real destruction saves the position, clears the global handle and then,
 * in PostNcDestroy, the owner's pointer.
 */
#include "chart/history/HisMainWnd.h"
#include "chart/history/HisFrameWnd.h"
#include "chart/history/HistoryRecallRes.h"
#include "chart/pageview/ViewCutPage.h"
#include "fw/WinApp.h"
#include "pages/PageFrames.h"

namespace {

const char PLACEMENT_SECTION[] = "CHisMainWnd";
const char PLACEMENT_KEY[] = "CHisMainWnd";

} // namespace

BEGIN_MESSAGE_MAP(CHisMainWnd, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_SYSCOMMAND()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_HELP, OnHelp)
END_MESSAGE_MAP()

CHisMainWnd::CHisMainWnd(CHisMainWnd** ppSelf) : m_ppSelf(ppSelf), m_pFrame(NULL)
{
}

CHisMainWnd::~CHisMainWnd()
{
}

CString CHisMainWnd::EncodePlacement(const WINDOWPLACEMENT& placement)
{
    // The structure starts with its own length, 44 or 0x2C, so the text starts with "MC" (12 gives
    // M, 2 gives C), followed by "AAAAAA" for the three zero bytes of that field.
    CString strText;
    const BYTE* p = reinterpret_cast<const BYTE*>(&placement);
    for (size_t i = 0; i < sizeof(placement); ++i)
    {
        strText += (char)('A' + (p[i] & 0x0F));
        strText += (char)('A' + (p[i] >> 4));
    }
    return strText;
}

BOOL CHisMainWnd::DecodePlacement(LPCSTR lpszText, WINDOWPLACEMENT& placement)
{
    if (lpszText == NULL || strlen(lpszText) != (size_t)HISTORY_PLACEMENT_LETTERS)
        return FALSE;
    // Decoding goes into a local first, so the caller's structure is untouched when a check fails.
    WINDOWPLACEMENT read;
    BYTE* p = reinterpret_cast<BYTE*>(&read);
    for (size_t i = 0; i < sizeof(read); ++i)
    {
        const int nLow = lpszText[2 * i] - 'A', nHigh = lpszText[2 * i + 1] - 'A';
        if (nLow < 0 || nLow > 15 || nHigh < 0 || nHigh > 15)
            return FALSE;
        p[i] = (BYTE)(nLow | (nHigh << 4));
    }
    // Letters in range can still spell a structure with a wrong length field, which
    // SetWindowPlacement relies on.
    if (read.length != sizeof(WINDOWPLACEMENT))
        return FALSE;
    placement = read;
    return TRUE;
}

BOOL CHisMainWnd::Build(CWnd* pOwner)
{
    if (!Create(NULL, "", HISTORY_WINDOW_STYLE, rectDefault, pOwner, MAKEINTRESOURCE(IDR_HISTORY_RECALL),
                WS_EX_CONTEXTHELP))
        return FALSE;
    // Create has already run OnCreate by now, so a null frame means that the child was not made.
    if (m_pFrame == NULL)
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    WINDOWPLACEMENT placement;
    if (pApp != NULL && DecodePlacement(pApp->GetProfileString(PLACEMENT_SECTION, PLACEMENT_KEY, ""), placement))
    {
        // The window comes back where it was, but hidden until a recall.
        placement.showCmd = SW_HIDE;
        // Saved flags, such as restoring to maximised, are dropped so that only the rectangles
        // take effect.
        placement.flags = 0;
        SetWindowPlacement(&placement);
    }
    else
    {
        MoveWindow(0, 0, HISTORY_DEFAULT_WIDTH, HISTORY_DEFAULT_HEIGHT, FALSE);
        CenterWindow();
    }
    return TRUE;
}

BOOL CHisMainWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CMDIFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Assigned after the base call, so whatever style bits the base put in are replaced; the
    // extended style is only added to.
    cs.style = HISTORY_WINDOW_STYLE;
    cs.dwExStyle |= WS_EX_CONTEXTHELP;
    return TRUE;
}

int CHisMainWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMDIFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    HINSTANCE hInstance = AfxGetResourceHandle();
    HICON hIcon = ::LoadIconA(hInstance, MAKEINTRESOURCE(IDI_HISTORY_PROGRAM));
    if (hIcon != NULL)
    {
        SetIcon(hIcon, TRUE);
        SetIcon(hIcon, FALSE);
    }
    CHisFrameWnd* pFrame = new CHisFrameWnd;
    // A frame that fails to be made deletes itself.
    if (!pFrame->CMDIChildWnd::Create(NULL, "", HISTORY_FRAME_STYLE, rectDefault, this))
        return -1;
    // Set only once the child exists. OnDestroy takes a null pointer here as a sign of a failed
    // creation and saves no position.
    m_pFrame = pFrame;
    pFrame->SetHandles(::GetMenu(m_hWnd), NULL);
    pFrame->ShowWindow(SW_SHOWMAXIMIZED);
    return 0;
}

void CHisMainWnd::OnDestroy()
{
    // The position must be read here, while the window handle is still valid.
    WINDOWPLACEMENT placement;
    memset(&placement, 0, sizeof(placement));
    placement.length = sizeof(placement);
    CWinApp* pApp = AfxGetApp();
    // A window whose making failed has no place to keep.
    if (m_pFrame != NULL && pApp != NULL && GetWindowPlacement(&placement))
        pApp->WriteProfileString(PLACEMENT_SECTION, PLACEMENT_KEY, EncodePlacement(placement));
    // The frame goes with its window (it deletes itself).
    m_pFrame = NULL;
    if (g_hHistoryRecallWnd == m_hWnd)
        g_hHistoryRecallWnd = NULL;
    CMDIFrameWnd::OnDestroy();
}

void CHisMainWnd::PostNcDestroy()
{
    // The pointer is cleared before the base call, because a frame window's PostNcDestroy deletes
    // the object and no member may be touched after it. The comparison leaves a pointer that
    // already names another window alone.
    if (m_ppSelf != NULL && *m_ppSelf == this)
        *m_ppSelf = NULL;
    CMDIFrameWnd::PostNcDestroy();
}

void CHisMainWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    // The close box hides the window: the next recall shows it again.
    if (nHitTest == HTCLOSE)
    {
        // The window hides on the button press. Skipping the base call keeps Windows from tracking
        // the close box and sending a close command.
        ShowWindow(SW_HIDE);
        return;
    }
    CMDIFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void CHisMainWnd::OnSysCommand(UINT nID, LPARAM lParam)
{
    // A window manager's close request (its own close button) hides the
    // window as the close box does.
    if ((nID & 0xFFF0) == SC_CLOSE)
    {
        // Windows uses the low four bits of the command itself, hence the mask in the test: 0xF063
        // & 0xFFF0 gives 0xF060, SC_CLOSE.
        ShowWindow(SW_HIDE);
        return;
    }
    CMDIFrameWnd::OnSysCommand(nID, lParam);
}

BOOL CHisMainWnd::OnEraseBkgnd(CDC*)
{
    // TRUE reports the background as done, so nothing is filled in before the children paint.
    return TRUE;
}

LRESULT CHisMainWnd::OnHelp(WPARAM, LPARAM)
{
    if (m_pFrame != NULL && m_pFrame->m_hWnd != NULL)
        m_pFrame->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
    return TRUE;
}

BOOL CHisMainWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam))
    {
    case ID_HISTORY_PREV_DAY:
        StepDay(-1);
        return TRUE;
    case ID_HISTORY_NEXT_DAY:
        StepDay(1);
        return TRUE;
    case ID_HISTORY_CHOOSE_DATE:
    {
        // The date dialog opens only while the main window has an active page with an active view,
        // although the day is changed in this window's own frame.
        CKqChildFrame* pActive = GetActiveChildFrame(DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd()));
        if (m_pFrame != NULL && pActive != NULL && pActive->GetActiveView() != NULL)
            m_pFrame->ChangeDate(0);
        return TRUE;
    }
    case ID_CONTEXT_HELP:   // nothing: help goes through WM_HELP
        return TRUE;
    default:
        return CMDIFrameWnd::OnCommand(wParam, lParam);
    }
}

void CHisMainWnd::StepDay(int nStep)
{
    if (m_pFrame == NULL)
        return;
    const long lDays = m_pFrame->GetDayCount();
    if (lDays != 0)
    {
        CKqChildFrame* pActive = GetActiveChildFrame(DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd()));
        CWnd* pView = pActive != NULL ? pActive->GetActiveView() : NULL;
        if (pView != NULL && pView->m_hWnd != NULL)
        {
            // The day count travels negated in lParam, where a real key press carries repeat and
            // scan bits: 5 days and a step of -1 send VK_LEFT with -5. SendMessage returns after
            // the key is handled, so Enter acts on the moved position.
            pView->SendMessage(WM_KEYDOWN, nStep < 0 ? VK_LEFT : VK_RIGHT, (LPARAM)-lDays);
            pView->SendMessage(WM_CHAR, VK_RETURN, 0);
        }
    }
    else
        m_pFrame->ChangeDate(nStep);
    // Takes the focus back after either kind of step, so the next key press comes to this window.
    SetFocus();
}
