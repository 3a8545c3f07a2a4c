/*
 * Keeps one floating toolbar whose button presses become WM_COMMAND messages to the page view it
 * was made for. The toggle function reuses the existing window or makes one, places it and starts
 * a timer. The constructor creates the window, and OnInitDialog then makes the button strip and
 * fits the frame around it. The timer looks at the type of the active page, hides the toolbar on a
 * page of another type and then stops, so each showing has to start it again. The toggle and the
 * object share one static pointer, which the constructor fills.
 */
#include "chart/tools/DrawToolBar.h"
#include "chart/tools/DrawToolButtons.h"
#include "chart/viewhost/KqView.h"
#include "chart/pageview/KqBaseView.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

IMPLEMENT_DYNAMIC(CDrawToolBar, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDrawToolBar, CPimBaseDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

// The order is that of the buttons, not of the numbers: 30098 stands between 30094 and 30095, and
// 30101 is absent. The bitmap's pictures follow the same order, so the two must change together.
const UINT DRAW_COMMANDS[] = {30082, 30083, 30084, 30085, 30086, 30087, 30088, 30089, 30090, 30091,
                              30092, 30093, 30094, 30098, 30095, 30096, 30097, 30099, 30100, 30102};
const int PAGE_TYPE_KLINE_A = 4;
const int PAGE_TYPE_KLINE_B = 5;
const int PLACE_RIGHT_INSET = 4;
const int PLACE_TOP_OFFSET = 20;

CDrawToolBar* s_pDrawToolBar = NULL;

} // namespace

// Returns the pointer itself by reference, so that the toggle can pass its address to the
// constructor as the owner reference.
CDrawToolBar*& TheDrawToolBar()
{
    return s_pDrawToolBar;
}

const UINT* CDrawToolBar::GetCommands(int* pnCount)
{
    if (pnCount != NULL)
        *pnCount = (int)(sizeof(DRAW_COMMANDS) / sizeof(DRAW_COMMANDS[0]));
    return DRAW_COMMANDS;
}

CDrawToolBar::CDrawToolBar(CWnd* pParent, CDrawToolBar** ppOwnerRef)
    : CPimBaseDialog(DRAW_TOOLBAR_TEMPLATE, pParent), m_pButtons(NULL), m_pPageView(pParent)
{
    // Shown and hidden at once, without the animation.
    m_nShowMode = PIMDLG_SHOW_PLAIN;
    SetOwnerRef(ppOwnerRef);
    if (ppOwnerRef != NULL)
        *ppOwnerRef = this;
    if (!Create(DRAW_TOOLBAR_TEMPLATE, pParent))
    {
        if (ppOwnerRef != NULL && *ppOwnerRef == this)
            *ppOwnerRef = NULL;
        m_ppOwnerRef = NULL;
    }
}

CDrawToolBar::~CDrawToolBar()
{
    if (m_pButtons != NULL)
    {
        // Destroying the toolbar window also destroys its child windows, so the strip's window may
        // be gone already while its object still has to be deleted.
        if (m_pButtons->m_hWnd != NULL && ::IsWindow(m_pButtons->m_hWnd))
            m_pButtons->DestroyWindow();
        delete m_pButtons;
        m_pButtons = NULL;
    }
}

BOOL CDrawToolBar::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    CreateButtons();
    if (m_pButtons != NULL && m_pButtons->m_hWnd != NULL)
    {
        // The client area fits the buttons.
        CRect rcButtons;
        // Converted from screen to client coordinates, right and bottom are the strip's extent
        // from the client origin; AdjustWindowRectEx then adds the frame around that area.
        m_pButtons->GetWindowRect(&rcButtons);
        ScreenToClient(&rcButtons);
        CRect rcClient(0, 0, rcButtons.right + 2, rcButtons.bottom + 1);
        CRect rcWindow = rcClient;
        ::AdjustWindowRectEx(&rcWindow, GetStyle(), FALSE, GetExStyle());
        SetWindowPos(NULL, 0, 0, rcWindow.Width(), rcWindow.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

void CDrawToolBar::CreateButtons()
{
    if (m_pButtons != NULL)
        return;
    m_pButtons = new CDrawToolButtons;
    int nCount = 0;
    const UINT* pCommands = GetCommands(&nCount);
    for (int i = 0; i < nCount; i++)
        m_pButtons->GetCommandIds().Add(pCommands[i]);
    CRect rcClient;
    GetClientRect(&rcClient);
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_WRAPABLE | TBSTYLE_TOOLTIPS |
                          CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN;
    // Only a starting size, 20 * 23 + 4 = 464 wide; the rectangle of the last button decides the
    // final one.
    const RECT rcBar = {0, 0, 20 * 23 + 4, 24};
    if (!m_pButtons->Create(dwStyle, rcBar, this, DRAW_TOOLBAR_BUTTONS_ID, DRAW_TOOLBAR_BITMAP, 16, 16, 16, 16))
    {
        delete m_pButtons;
        m_pButtons = NULL;
        return;
    }
    m_pButtons->AutoSize();
    // The strip's height and width follow its buttons.
    RECT rcLast = {0, 0, 0, 0};
    m_pButtons->GetItemRect(nCount - 1, &rcLast);
    m_pButtons->SetWindowPos(NULL, 0, 0, rcLast.right + 2, rcLast.bottom + 2, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CDrawToolBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nId = LOWORD(wParam);
    // The range is wider than the button table: 30101 has no button but would be passed on as
    // well.
    if (nId >= 30082 && nId <= 30102 && m_pPageView != NULL && m_pPageView->m_hWnd != NULL &&
        ::IsWindow(m_pPageView->m_hWnd))
    {
        m_pPageView->SendMessage(WM_COMMAND, MAKEWPARAM(nId, 0), 0);
        return TRUE;
    }
    return CPimBaseDialog::OnCommand(wParam, lParam);
}

BOOL CDrawToolBar::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN)
    {
        if (pMsg->wParam == 'X' && ::GetKeyState(VK_CONTROL) < 0)
        {
            // The road of the menu item: the page frame leaves 29797 to
            // the main window.
            CWnd* pMain = AfxGetMainWnd();
            if (pMain != NULL && pMain->m_hWnd != NULL)
                pMain->SendMessage(WM_COMMAND, DRAW_TOOLBAR_COMMAND, 0);
            // Marks the Control keys as up in this thread's key state, so that keys handled next
            // are not taken for Ctrl combinations.
            BYTE keys[256];
            if (::GetKeyboardState(keys))
            {
                keys[VK_CONTROL] = keys[VK_LCONTROL] = keys[VK_RCONTROL] = 0;
                ::SetKeyboardState(keys);
            }
        }
        // Key presses take the normal way, not the dialog's.
        return FALSE;
    }
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

void CDrawToolBar::StartCheck()
{
    // The object's address serves as the timer id. Starting again with the same id replaces the
    // timer, so repeated calls leave just one running.
    if (m_hWnd != NULL)
        SetTimer((UINT_PTR)this, DRAW_TOOLBAR_CHECK_MS, NULL);
}

void CDrawToolBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != (UINT_PTR)this)
    {
        CPimBaseDialog::OnTimer(nIDEvent);
        return;
    }
    if (IsWindowVisible())
    {
        CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
        CKqBaseView* pView =
            pFrame != NULL && pFrame->m_hWnd != NULL ? dynamic_cast<CKqBaseView*>(pFrame->GetActivePageView()) : NULL;
        // Without a page of the expected class nothing is decided: the toolbar stays and the timer
        // runs on to the next check.
        if (pView == NULL)
        {
            CPimBaseDialog::OnTimer(nIDEvent);
            return;
        }
        const int nType = pView->GetPageType();
        // Still on a K-line page: leaving before KillTimer keeps the check going.
        if (nType == PAGE_TYPE_KLINE_A || nType == PAGE_TYPE_KLINE_B)
            return;
        CPimBaseDialog::ShowWindow(SW_HIDE);
    }
    // Reached when the toolbar has just been hidden or was hidden already; the next StartCheck
    // sets the timer anew.
    KillTimer(nIDEvent);
}

int ToggleDrawToolBar(CWnd* pPageView, CWnd* pFrame)
{
    CDrawToolBar*& pBar = TheDrawToolBar();
    if (pBar != NULL && pBar->m_hWnd != NULL)
    {
        if (pBar->IsWindowVisible())
        {
            pBar->CPimBaseDialog::ShowWindow(SW_HIDE);
            return 0;
        }
        // The hidden window comes back where it was and keeps the page view it was made for; the
        // arguments are not used on this path.
        pBar->CPimBaseDialog::ShowWindow(SW_SHOW);
        pBar->StartCheck();
        return 1;
    }
    CWnd* pParent = pPageView != NULL && pPageView->m_hWnd != NULL ? pPageView : pFrame;
    if (pParent == NULL || pParent->m_hWnd == NULL)
        return 0;
    // The constructor writes the new object into pBar through this address, so after success pBar
    // and pNew are the same object.
    CDrawToolBar* pNew = new CDrawToolBar(pParent, &pBar);
    if (pNew->m_hWnd == NULL)
    {
        pBar = NULL;
        delete pNew;
        return 0;
    }
    CRect rcClient, rcBar;
    pParent->GetClientRect(&rcClient);
    pParent->ClientToScreen(&rcClient);
    // With the client's right edge at 1000 and a bar 300 wide, the left edge becomes 1000 - 4 -
    // 300 = 696.
    pBar->GetWindowRect(&rcBar);
    // An owned window: it stays in front of the main window by itself.
    pBar->SetWindowPos(NULL, rcClient.right - PLACE_RIGHT_INSET - rcBar.Width(), rcClient.top + PLACE_TOP_OFFSET,
                       0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pBar->CPimBaseDialog::ShowWindow(SW_SHOW);
    pBar->StartCheck();
    return 1;
}
