// The data tip window, its process-wide state and its free functions.
#include "controls/KqDataTip.h"
#include "base/IniFile.h"
#include "controls/DataTipEdit.h"
#include "controls/PimButton.h"
#include "controls/ControlsRes.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"

#include <algorithm>
#include <mbstring.h>

namespace {

const int kTitleHeight = 15;
const int kMinWidth = 130;
const int kButtonSize = 14;
const char kClassName[] = "CKqDataTip";
const char kPinText[] = "打开总是显示锁定";
const char kUnpinText[] = "取消总是显示锁定";
const char kCloseText[] = "关闭提示";

// Process-wide state shared by the tip and its users.
struct DataTipState
{
    // The shared tip that GetDataTip creates and hands out; it is deleted at exit or when its
    // window turns out to be gone.
    CKqDataTip* pSingle = NULL;
    // The tip now on screen, or NULL. Both hooks act on this one alone.
    CKqDataTip* pCurrent = NULL;
    // Number of live tips; the hooks are removed when it falls to zero.
    WORD nObjects = 0;
    BOOL bClassRegistered = FALSE;
    HBRUSH hbrClass = NULL;
    HBRUSH hbrText = NULL;
    HHOOK hKeyboardHook = NULL;
    HHOOK hMouseHook = NULL;
    // Colours supplied by SetStyle. Only the pointers are kept, so the caller's variables must
    // outlive their use; NULL selects the defaults below.
    COLORREF* pBack = NULL;
    COLORREF* pText = NULL;
    COLORREF* pTitleBack = NULL;
    COLORREF* pTitleText = NULL;
    COLORREF crBack = ::GetSysColor(COLOR_INFOBK);
    COLORREF crText = ::GetSysColor(COLOR_INFOTEXT);
    COLORREF crTitleBack = ::GetSysColor(COLOR_INFOBK);
    COLORREF crTitleText = ::GetSysColor(COLOR_INFOTEXT);
    int nDefaultOffsetX = 14;
    int nDefaultOffsetY = 14;
    // Margins to the right of and below the tip, set by OwnerAxisOffset when a tip is placed and
    // used by GetKeepRect.
    WORD nKeepRight = 10;
    WORD nKeepBottom = 10;
    WORD nShowDelay = 800;
    WORD nMaxLines = 8;
    int nCharWidth = 16;
    int nLineHeight = 16;
};

// Built on first use. It holds plain values and has no destructor to run, so the exit cleanup can
// still use it.
DataTipState& State()
{
    static DataTipState s_state;
    return s_state;
}

// OnCtlColor returns this cached brush, so it has to be rebuilt for a changed background colour to
// show behind the text.
void MakeTextBrush(COLORREF crBack)
{
    DataTipState& st = State();
    if (st.hbrText != NULL)
        ::DeleteObject(st.hbrText);
    st.hbrText = ::CreateSolidBrush(crBack);
}

// The negative height asks for a character height of 12 rather than a cell height. The caller owns
// the font and must expect NULL.
CFont* MakeArialFont(int nWeight)
{
    CFont* pFont = new CFont;
    if (!pFont->CreateFont(-12, 0, 0, 0, nWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial"))
    {
        delete pFont;
        return NULL;
    }
    return pFont;
}

// Makes an own copy, so the caller may destroy its font afterwards; NULL when the source holds no
// font.
CFont* CopyFont(CFont* pSource)
{
    LOGFONT lf;
    if (pSource == NULL || pSource->m_hObject == NULL || pSource->GetLogFont(&lf) == 0)
        return NULL;
    CFont* pFont = new CFont;
    if (!pFont->CreateFontIndirect(&lf))
    {
        delete pFont;
        return NULL;
    }
    return pFont;
}

// The main window's client area in screen coordinates, or the screen.
CRect GetPlacementBounds()
{
    CRect rc;
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL && ::IsWindow(pMain->m_hWnd))
    {
        pMain->GetClientRect(&rc);
        pMain->ClientToScreen(&rc);
    }
    else
    {
        rc.SetRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    }
    return rc;
}

// A registered message carrying a pointer is answered only for senders of
// this thread: registered messages reach us from any process.
BOOL IsSentFromOtherThread()
{
    // For a message sent within the same thread InSendMessageEx returns ISMEX_NOSEND, so the flag
    // is not set.
    return (::InSendMessageEx(NULL) & ISMEX_SEND) != 0;
}

// One axis of a positioned tip: the span of nSize starts at the anchor
// (bAfter), ends there (bBefore) or is centred on it.
void PlaceOnAxis(int nAnchor, int nSize, bool bAfter, bool bBefore, LONG& rLow, LONG& rHigh)
{
    // bAfter wins when both are set. Centred on 100, a size of 41 gives 80 to 121, as the half is
    // truncated to 20.
    if (bAfter)
        rLow = nAnchor;
    else if (bBefore)
        rLow = nAnchor - nSize;
    else
        rLow = nAnchor - nSize / 2;
    rHigh = rLow + nSize;
}

// The shift that brings the span back inside [nMin, nMax] with 2 pixels to
// spare; 0 when it is inside.
int ShiftIntoBounds(LONG nLow, LONG nHigh, LONG nMin, LONG nMax)
{
    // The low edge is tested first, so a span too large for the bounds is aligned there. A span
    // from 900 to 1050 within 0 to 1024 gets -28 and ends at 1022.
    if (nLow < nMin)
        return nMin - nLow + 2;
    if (nHigh > nMax)
        return nMax - nHigh - 2;
    return 0;
}

// The offset of an unpositioned tip on one axis: the default, or, when the
// tip would pass the owner's far edge, back inside with 12 to spare
// (rKeep then 10).
int OwnerAxisOffset(LONG nHigh, LONG nMax, int nDefault, WORD& rKeep)
{
    // With the far edge at 1030 and the owner's at 1000 the offset is -42, which puts that edge at
    // 988.
    if (nHigh > nMax)
    {
        rKeep = 10;
        return nMax - nHigh - 12;
    }
    rKeep = 0;
    return nDefault;
}
} // namespace

// ---------------------------------------------------------------------------
// Hooks

LRESULT CALLBACK DataTipKeyboardHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    // Keys other than F1 and Shift hide the visible tip, also when it is pinned. The key itself is
    // passed on in every case, and a negative code must be passed on without acting.
    DataTipState& st = State();
    if (nCode >= 0 && wParam != VK_F1 && wParam != VK_SHIFT)
    {
        CKqDataTip* pTip = st.pCurrent;
        if (pTip != NULL && pTip->m_hWnd != NULL)
            pTip->Hide();
    }
    return ::CallNextHookEx(st.hKeyboardHook, nCode, wParam, lParam);
}

// Hides the visible tip when the mouse goes too far away or clicks elsewhere. Pinned tips and
// those shown at once are left alone, and so is a double click, whose first click has already been
// judged.
LRESULT CALLBACK DataTipMouseHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    DataTipState& st = State();
    CKqDataTip* pTip = st.pCurrent;
    if (nCode >= 0 && pTip != NULL && ::IsWindow(pTip->m_hWnd) && wParam != WM_LBUTTONDBLCLK &&
        !(pTip->m_dwFlags & (DATATIP_PINNED | DATATIP_SHOW_NOW)))
    {
        const MOUSEHOOKSTRUCT* pInfo = (const MOUSEHOOKSTRUCT*)lParam;
        const UINT nMsg = (UINT)wParam;
        if (nMsg == WM_MOUSEMOVE || nMsg == WM_NCMOUSEMOVE)
        {
            // Moves are measured against the larger keep rectangle, so that the pointer can travel
            // from the anchor to the tip without losing it.
            if (!pTip->GetKeepRect().PtInRect(pInfo->pt))
                pTip->Hide();
        }
        else if (nMsg == WM_LBUTTONDOWN || nMsg == WM_LBUTTONUP || nMsg == WM_RBUTTONDOWN ||
                 nMsg == WM_RBUTTONUP || (nMsg >= WM_NCLBUTTONDOWN && nMsg <= WM_NCRBUTTONUP))
        {
            // Clicks are measured against the window itself: one in the margin around it hides the
            // tip. The range of non-client messages covers the left and right buttons with their
            // double clicks.
            CRect rcWindow;
            pTip->GetWindowRect(&rcWindow);
            if (!rcWindow.PtInRect(pInfo->pt))
                pTip->Hide();
        }
    }
    return ::CallNextHookEx(st.hMouseHook, nCode, wParam, lParam);
}

// At exit the single tip is deleted with its window handles cleared: the
// windows are left to the system.
struct DataTipExitCleanup
{
    ~DataTipExitCleanup()
    {
        DataTipState& st = State();
        if (CKqDataTip* pTip = st.pSingle)
        {
            st.pSingle = NULL;
            st.pCurrent = NULL;
            // With the handle cleared the tip's destructor skips DestroyWindow; the edit and the
            // buttons need the same, since their destructors would also go for their windows.
            pTip->m_hWnd = NULL;
            if (pTip->m_pEdit != NULL)
                pTip->m_pEdit->m_hWnd = NULL;
            POSITION pos = pTip->m_buttons.GetStartPosition();
            while (pos != NULL)
            {
                WORD nID;
                void* p;
                pTip->m_buttons.GetNextAssoc(pos, nID, p);
                CPimButton* pButton = (CPimButton*)p;
                pButton->m_hWnd = NULL;
                pButton->GetToolTip().m_hWnd = NULL;
            }
            delete pTip;
        }
        if (st.hbrClass != NULL)
        {
            ::DeleteObject(st.hbrClass);
            st.hbrClass = NULL;
        }
    }
};

static DataTipExitCleanup s_exitCleanup;

// ---------------------------------------------------------------------------
// Construction

BEGIN_MESSAGE_MAP(CKqDataTip, CWnd)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_COMMAND_RANGE(4096, 4352, OnButtonCommand)
    ON_REGISTERED_MESSAGE(g_nMsgOpenDataTip, OnOpenDataTip)
END_MESSAGE_MAP()

CKqDataTip::CKqDataTip()
    : m_nOffsetX(State().nDefaultOffsetX), m_nOffsetY(State().nDefaultOffsetY), m_nAnchorX(0), m_nAnchorY(0),
      m_bCreated(FALSE), m_nShowTimer(0), m_bLocked(FALSE), m_nWidth(kMinWidth), m_nHeight(0),
      m_pTitleFont(MakeArialFont(FW_BOLD)), m_pTextFont(MakeArialFont(FW_NORMAL)), m_pEdit(NULL), m_dwFlags(0),
      m_buttons(10)
{
    ::SetRectEmpty(&m_rcEdit);
    DataTipState& st = State();
    // The window class refers to this brush, so it is kept in the shared state for the life of the
    // process and not by a tip.
    if (st.hbrClass == NULL)
        st.hbrClass = ::CreateSolidBrush(::GetSysColor(COLOR_INFOBK));
    // The class outlives the tips, so it is registered for the first one only.
    if (!st.bClassRegistered)
    {
        WNDCLASS wc;
        memset(&wc, 0, sizeof(wc));
        wc.style = CS_SAVEBITS | CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = st.hbrClass;
        wc.lpszClassName = kClassName;
        if (!AfxRegisterClass(&wc))
            AfxThrowResourceException();
        st.bClassRegistered = TRUE;
    }
    // Both hooks watch only the thread that creates the first tip, so tips belong on the thread
    // that runs the user interface.
    if (st.hKeyboardHook == NULL)
        st.hKeyboardHook = ::SetWindowsHookEx(WH_KEYBOARD, DataTipKeyboardHook, NULL, ::GetCurrentThreadId());
    if (st.hMouseHook == NULL)
        st.hMouseHook = ::SetWindowsHookEx(WH_MOUSE, DataTipMouseHook, NULL, ::GetCurrentThreadId());
    ++st.nObjects;
}

// Removes the hooks with the last tip and clears the shared pointers before the window goes, so
// that nothing can reach a half-destroyed tip through them.
CKqDataTip::~CKqDataTip()
{
    DataTipState& st = State();
    if (--st.nObjects == 0)
    {
        if (st.hKeyboardHook != NULL)
            ::UnhookWindowsHookEx(st.hKeyboardHook);
        if (st.hMouseHook != NULL)
            ::UnhookWindowsHookEx(st.hMouseHook);
        st.hKeyboardHook = NULL;
        st.hMouseHook = NULL;
    }
    if (st.pCurrent == this)
        st.pCurrent = NULL;
    if (st.pSingle == this)
        st.pSingle = NULL;
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        DestroyWindow();
    if (m_pEdit != NULL)
    {
        // The edit's window is a child and has gone with the tip's; clearing the handle keeps the
        // edit's destructor from destroying it again.
        m_pEdit->m_hWnd = NULL;
        delete m_pEdit;
        m_pEdit = NULL;
    }
    DestroyButtons();
    delete m_pTitleFont;
    delete m_pTextFont;
}

// The parent argument is not used: the tip is a popup without an owner. It starts hidden and
// without height, and Move gives it its size once there is text.
BOOL CKqDataTip::Create(CWnd*, DWORD dwFlags)
{
    m_dwFlags = dwFlags;
    m_nWidth = kMinWidth;
    m_nHeight = 0;
    // The brush has to exist before the edit first asks for its colours.
    MakeTextBrush(*GetBackColor());
    if (!CreateEx(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP | WS_CLIPSIBLINGS | WS_BORDER, 0, 0, kMinWidth, 0,
                  NULL, NULL))
        return FALSE;
    // ShowNow and Hide do nothing until this is set.
    m_bCreated = TRUE;

    m_pEdit = new CDataTipEdit;
    m_pEdit->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                    CRect(0, 0, kMinWidth, 0), this, DATATIP_ID_TEXT);
    if (m_pTextFont != NULL)
        m_pEdit->SendMessage(WM_SETFONT, (WPARAM)m_pTextFont->m_hObject, FALSE);
    CreateButton(DATATIP_ID_PIN);
    CreateButton(DATATIP_ID_CLOSE);
    return m_bCreated;
}

BOOL CKqDataTip::DestroyWindow()
{
    // The timer has to be stopped while the window it belongs to still exists.
    if (m_nShowTimer != 0)
    {
        KillTimer(m_nShowTimer);
        m_nShowTimer = 0;
    }
    if (State().pCurrent == this)
        State().pCurrent = NULL;
    m_bCreated = FALSE;
    return CWnd::DestroyWindow();
}

BOOL CKqDataTip::PreTranslateMessage(MSG* pMsg)
{
    return CWnd::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------------------
// Style

void CKqDataTip::SetStyle(CFont* pTextFont, CFont* pTitleFont, COLORREF* pBack, COLORREF* pText,
                          COLORREF* pTitleBack, COLORREF* pTitleText)
{
    // A null argument leaves that part of the style as it is. Colours are shared by all tips,
    // fonts belong to this one.
    DataTipState& st = State();
    if (pBack != NULL)
        st.pBack = pBack;
    if (pText != NULL)
        st.pText = pText;
    if (pTitleBack != NULL)
        st.pTitleBack = pTitleBack;
    if (pTitleText != NULL)
        st.pTitleText = pTitleText;
    if (pTitleFont != NULL)
    {
        // The copy may fail and leave NULL; OnPaint then draws the title with the font already in
        // the device context.
        delete m_pTitleFont;
        m_pTitleFont = CopyFont(pTitleFont);
    }
    if (pTextFont != NULL)
    {
        delete m_pTextFont;
        m_pTextFont = CopyFont(pTextFont);
        if (m_pTextFont != NULL)
        {
            if (m_hWnd != NULL)
                SendMessage(WM_SETFONT, (WPARAM)m_pTextFont->m_hObject, FALSE);
            // The edit still refers to the font deleted above, so it gets the new one right away.
            if (m_pEdit != NULL && m_pEdit->m_hWnd != NULL)
                m_pEdit->SendMessage(WM_SETFONT, (WPARAM)m_pTextFont->m_hObject, FALSE);
            // Measures the new font on the screen's device context; the line height feeds the
            // tip's height in SetTipText.
            HDC hDC = ::GetDC(NULL);
            HGDIOBJ hOld = ::SelectObject(hDC, m_pTextFont->m_hObject);
            SIZE size;
            if (::GetTextExtentPoint32(hDC, "A", 1, &size))
            {
                st.nCharWidth = size.cx;
                st.nLineHeight = size.cy;
            }
            ::SelectObject(hDC, hOld);
            ::ReleaseDC(NULL, hDC);
            MakeTextBrush(*GetBackColor());
        }
    }
}

// Returns the supplied colour if there is one, else the default. Callers read through the pointer
// at each use, so a changed variable counts from the next painting.
COLORREF* CKqDataTip::GetBackColor()
{
    return State().pBack != NULL ? State().pBack : &State().crBack;
}

COLORREF* CKqDataTip::GetTextColor()
{
    return State().pText != NULL ? State().pText : &State().crText;
}

COLORREF* CKqDataTip::GetTitleBackColor()
{
    return State().pTitleBack != NULL ? State().pTitleBack : &State().crTitleBack;
}

COLORREF* CKqDataTip::GetTitleTextColor()
{
    return State().pTitleText != NULL ? State().pTitleText : &State().crTitleText;
}

void CKqDataTip::SetShowDelay(WORD nDelay)
{
    // Zero is ignored, so the delay can't be switched off this way.
    if (nDelay != 0)
        State().nShowDelay = nDelay;
}

void CKqDataTip::SetMaxVisibleLines(WORD nLines)
{
    if (nLines != 0)
        State().nMaxLines = nLines;
}

WORD CKqDataTip::GetShowDelay()
{
    return State().nShowDelay;
}

WORD CKqDataTip::GetMaxVisibleLines()
{
    return State().nMaxLines;
}

int CKqDataTip::GetLineHeight()
{
    return State().nLineHeight;
}

CKqDataTip* CKqDataTip::GetCurrentTip()
{
    return State().pCurrent;
}

// ---------------------------------------------------------------------------
// Buttons

CPimButton* CKqDataTip::GetButton(UINT nID) const
{
    void* p = NULL;
    return m_buttons.Lookup((WORD)nID, p) ? (CPimButton*)p : NULL;
}

// Returns the existing button for a known id, so repeated calls make no duplicates; ids other than
// pin and close give NULL.
CPimButton* CKqDataTip::CreateButton(UINT nID)
{
    if (CPimButton* pExisting = GetButton(nID))
        return pExisting;
    if (nID != DATATIP_ID_PIN && nID != DATATIP_ID_CLOSE)
        return NULL;

    CRect rc(0, 0, kButtonSize, kButtonSize);
    // The pin button sits at the left end of the title, the close button at the right end, where
    // OnSize keeps it.
    if (nID == DATATIP_ID_CLOSE)
    {
        CRect rcClient;
        GetClientRect(&rcClient);
        rc.SetRect(rcClient.right - kButtonSize, 0, rcClient.right, kButtonSize);
    }
    CPimButton* pButton = new CPimButton;
    pButton->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rc, this, nID);
    pButton->SetBitmaps(nID == DATATIP_ID_PIN ? IDB_TIP_UNPINNED : IDB_TIP_CLOSE, 0);
    pButton->SetBorderStyle(PIMBUTTON_BORDER_FLAT);
    pButton->SetTooltipText(nID == DATATIP_ID_PIN ? kPinText : kCloseText);
    // The map owns the button from here on; DestroyButtons deletes it.
    m_buttons.SetAt((WORD)nID, pButton);
    return pButton;
}

// When the tip's window has gone, its child buttons have gone too, so each window is tested before
// it is destroyed. The map is emptied only after the walk, because removing entries would upset
// the position.
void CKqDataTip::DestroyButtons()
{
    POSITION pos = m_buttons.GetStartPosition();
    while (pos != NULL)
    {
        WORD nID;
        void* p;
        m_buttons.GetNextAssoc(pos, nID, p);
        CPimButton* pButton = (CPimButton*)p;
        if (pButton->m_hWnd != NULL && ::IsWindow(pButton->m_hWnd))
            pButton->DestroyWindow();
        pButton->m_hWnd = NULL;
        delete pButton;
    }
    m_buttons.RemoveAll();
}

void CKqDataTip::SetPin(BOOL bPinned)
{
    // The lock and the flag change together. The button shows the present state, while its tooltip
    // names what the next click does.
    m_bLocked = bPinned;
    if (bPinned)
        m_dwFlags |= DATATIP_PINNED;
    else
        m_dwFlags &= ~(DWORD)DATATIP_PINNED;
    if (CPimButton* pPin = GetButton(DATATIP_ID_PIN))
    {
        pPin->SetBitmaps(bPinned ? IDB_TIP_PINNED : IDB_TIP_UNPINNED, 0);
        pPin->SetTooltipText(bPinned ? kUnpinText : kPinText);
        pPin->Invalidate();
    }
}

void CKqDataTip::OnButton(UINT nID)
{
    if (nID == DATATIP_ID_PIN)
    {
        SetPin(!IsPinned());
    }
    else if (nID == DATATIP_ID_CLOSE)
    {
        // Closing also unpins, so the next tip starts as an ordinary one that the mouse can hide.
        SetPin(FALSE);
        Hide();
    }
    if (CPimButton* pButton = GetButton(nID))
        if (pButton->m_hWnd != NULL)
            pButton->Invalidate();
}

void CKqDataTip::OnButtonCommand(UINT nID)
{
    OnButton(nID);
}

// ---------------------------------------------------------------------------
// Layout and showing

void CKqDataTip::SetTipText(CString strText)
{
    // Sizes the tip from its text: the longest part gives the width, the number of lines the edit
    // reports gives the height.
    DataTipState& st = State();
    m_strText = strText;

    CStringArray arrParts;
    SplitString(strText, "\r", arrParts);
    CString strLongest;
    // Longest means most characters, not widest in pixels; only this part is measured.
    for (int i = 0; i < arrParts.GetSize(); i++)
        if (arrParts[i].GetLength() > strLongest.GetLength())
            strLongest = arrParts[i];

    if (m_pEdit != NULL && m_pEdit->m_hWnd != NULL && m_pTextFont != NULL)
    {
        CClientDC dc(m_pEdit);
        CFont* pOld = dc.SelectObject(m_pTextFont);
        SIZE size = {0, 0};
        ::GetTextExtentPoint32(dc.m_hDC, strLongest, strLongest.GetLength(), &size);
        dc.SelectObject(pOld);
        st.nCharWidth = size.cx;
        if (size.cy > 0)
            st.nLineHeight = size.cy;
        m_nWidth = size.cx + 16;
    }
    CRect rcDesktop;
    ::GetClientRect(::GetDesktopWindow(), &rcDesktop);
    // At least 130 and at most half the desktop: on a screen 1920 wide the limit is 960. The upper
    // limit is applied last and wins.
    m_nWidth = std::max(m_nWidth, kMinWidth);
    m_nWidth = std::min(m_nWidth, rcDesktop.Width() / 2);

    int nCount = 1;
    if (m_pEdit != NULL && m_pEdit->m_hWnd != NULL)
    {
        // The width has to be set before the lines are counted, because the edit wraps its text to
        // its current width.
        m_pEdit->SetWindowPos(NULL, 0, 0, m_nWidth + 4, m_rcEdit.bottom - m_rcEdit.top,
                              SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        m_pEdit->SetWindowText(strText);
        nCount = (int)m_pEdit->SendMessage(EM_GETLINECOUNT, 0, 0);
        LONG lStyle = ::GetWindowLong(m_pEdit->m_hWnd, GWL_STYLE);
        // Beyond the limit the height stops growing and the text scrolls. The changed style takes
        // effect with the SWP_FRAMECHANGED that Move passes for the edit.
        if (nCount > st.nMaxLines)
        {
            lStyle |= WS_VSCROLL;
            nCount = st.nMaxLines;
        }
        else
        {
            lStyle &= ~WS_VSCROLL;
        }
        ::SetWindowLong(m_pEdit->m_hWnd, GWL_STYLE, lStyle);
    }
    // Twelve lines with a limit of 8 and a line height of 16 give 8 * 16 + 15 = 143.
    m_nHeight = nCount * st.nLineHeight + kTitleHeight;
    // Two zeros stand for the stored anchor. Positioned tips are moved later, in ShowNow, once
    // their alignment is worked out.
    if (!(m_dwFlags & DATATIP_POSITIONED))
        Move(0, 0);
}

void CKqDataTip::Move(int x, int y)
{
    if (m_hWnd == NULL)
        return;
    if (x == 0 && y == 0)
    {
        x = m_nAnchorX;
        y = m_nAnchorY;
    }
    const UINT nEditFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
    // A pinned tip may have been dragged by the user, so only its size changes. The title is
    // repainted from x = 15 on, right of the pin button.
    if (IsPinned())
    {
        SetWindowPos(NULL, 0, 0, m_nWidth, m_nHeight + 2,
                     SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOZORDER);
        CRect rc;
        GetClientRect(&rc);
        rc.top += kTitleHeight;
        m_rcEdit = rc;
        if (m_pEdit != NULL && m_pEdit->m_hWnd != NULL)
            m_pEdit->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), nEditFlags);
        CRect rcBand;
        GetClientRect(&rcBand);
        rcBand.left = kTitleHeight;
        rcBand.bottom = kTitleHeight;
        InvalidateRect(&rcBand);
        return;
    }
    // For a tip of 130 by 47 at (100, 200) with offsets of 14 the window runs from (110, 212) to
    // (248, 263): 4 and 2 pixels are added on each side, then the offsets.
    CRect rc(x, y, x + m_nWidth, y + m_nHeight);
    rc.InflateRect(4, 2);
    rc.OffsetRect(m_nOffsetX, m_nOffsetY);
    SetWindowPos(&wndTop, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOACTIVATE | SWP_FRAMECHANGED);
    CRect rcClient;
    GetClientRect(&rcClient);
    // The edit takes the client area below the title; a window lower than the title would give a
    // negative height, hence the limit of 0 for it.
    rcClient.top += kTitleHeight;
    m_rcEdit = rcClient;
    if (m_pEdit != NULL && m_pEdit->m_hWnd != NULL)
        m_pEdit->SetWindowPos(NULL, rcClient.left, rcClient.top, rcClient.Width(), std::max(0, (int)rcClient.Height()),
                              nEditFlags);
}

// Stores the anchor and the texts, then shows the tip at once or starts the timer that will.
// Without explicit coordinates the anchor is the cursor, and a failure to read it leaves the tip
// unshown.
void CKqDataTip::Show(int x, int y, CString* pTitle, CString* pText, CWnd* pOwner, DWORD dwFlags)
{
    DataTipState& st = State();
    // Whether the tip is pinned is its own state: the caller's bit is dropped and the present one
    // kept.
    m_dwFlags = (dwFlags & ~(DWORD)DATATIP_PINNED) | (m_dwFlags & DATATIP_PINNED);
    // An immediate tip is pinned. OnButton toggles, so it may be called only while the tip is not
    // pinned.
    if ((m_dwFlags & DATATIP_SHOW_NOW) && !IsPinned())
        OnButton(DATATIP_ID_PIN);

    POINT ptAnchor;
    if ((m_dwFlags & DATATIP_POSITIONED) && x > 0)
    {
        ptAnchor.x = x;
        ptAnchor.y = y;
    }
    else if (!::GetCursorPos(&ptAnchor))
    {
        return;
    }
    if (ptAnchor.x == m_nAnchorX && ptAnchor.y == m_nAnchorY && !(m_dwFlags & DATATIP_SHOW_NOW))
        return;   // the pending or shown tip stays as it is

    m_nAnchorX = ptAnchor.x;
    m_nAnchorY = ptAnchor.y;
    m_strTitle = pTitle != NULL ? *pTitle : CString();
    SetTipText(pText != NULL ? *pText : CString());

    if (m_dwFlags & DATATIP_SHOW_NOW)
    {
        ShowNow();
        return;
    }
    if (IsWindowVisible() && IsPinned())
    {
        Invalidate();
        return;   // the pinned tip keeps its place and shows the new texts
    }
    // A new anchor restarts the wait, so the delay counts from the last place the pointer rested.
    if (m_nShowTimer != 0)
    {
        KillTimer(m_nShowTimer);
        m_nShowTimer = 0;
    }
    if (!(m_dwFlags & DATATIP_POSITIONED))
    {
        CRect rcOwner;
        if (pOwner != NULL && ::IsWindow(pOwner->m_hWnd))
            pOwner->GetWindowRect(&rcOwner);
        else
            ::GetWindowRect(::GetDesktopWindow(), &rcOwner);
        // Foresees the window that Move would make with the default offsets, to find out whether
        // it passes the owner's right or bottom edge.
        CRect rc(m_nAnchorX, m_nAnchorY, m_nAnchorX + m_nWidth + st.nDefaultOffsetX,
                 m_nAnchorY + m_nHeight + st.nDefaultOffsetY);
        rc.InflateRect(4, 2);
        m_nOffsetX = OwnerAxisOffset(rc.right, rcOwner.right, st.nDefaultOffsetX, st.nKeepRight);
        m_nOffsetY = OwnerAxisOffset(rc.bottom, rcOwner.bottom, st.nDefaultOffsetY, st.nKeepBottom);
    }
    // The object's address serves as timer id. Positioned tips wait 250 ms, the others the
    // configured delay, 800 ms unless changed.
    if (m_nShowTimer == 0)
        m_nShowTimer = SetTimer((UINT_PTR)this, (m_dwFlags & DATATIP_POSITIONED) ? 250 : st.nShowDelay);
}

void CKqDataTip::OnTimer(UINT_PTR nIDEvent)
{
    // Timers that aren't the show timer go to the base class.
    if (nIDEvent != m_nShowTimer || m_nShowTimer == 0)
    {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // The timer is meant to fire once, so it is stopped before anything else.
    KillTimer(m_nShowTimer);
    m_nShowTimer = 0;
    POINT pt;
    // Without a fixed position the tip appears only if the pointer still rests exactly on the
    // anchor.
    if ((m_dwFlags & DATATIP_POSITIONED) ||
        (::GetCursorPos(&pt) && pt.x == m_nAnchorX && pt.y == m_nAnchorY))
        ShowNow();
}

// Puts the tip on screen at its stored anchor, within the main window's client area at the right
// and bottom. Positioned tips are aligned to the anchor first.
void CKqDataTip::ShowNow()
{
    DataTipState& st = State();
    if (!m_bCreated || m_hWnd == NULL)
        return;
    // Only one tip is shown at a time.
    if (st.pCurrent != NULL)
        st.pCurrent->Hide();

    const CRect rcBounds = GetPlacementBounds();
    CPoint ptStart(m_nAnchorX, m_nAnchorY);
    if (m_dwFlags & DATATIP_POSITIONED)
    {
        DWORD dwAlign = m_dwFlags;
        // Without a direction on an axis the tip goes to the right of the anchor, or below it.
        if (!(dwAlign & (DATATIP_RIGHT | DATATIP_LEFT | DATATIP_HCENTER)))
            dwAlign |= DATATIP_RIGHT;
        if (!(dwAlign & (DATATIP_BELOW | DATATIP_ABOVE | DATATIP_VCENTER)))
            dwAlign |= DATATIP_BELOW;
        CRect rc;
        PlaceOnAxis(m_nAnchorX, m_nWidth, (dwAlign & DATATIP_RIGHT) != 0, (dwAlign & DATATIP_LEFT) != 0,
                    rc.left, rc.right);
        PlaceOnAxis(m_nAnchorY, m_nHeight, (dwAlign & DATATIP_BELOW) != 0, (dwAlign & DATATIP_ABOVE) != 0,
                    rc.top, rc.bottom);
        // The shift is stored as the offset because Move adds the offsets itself; this replaces
        // the values kept for the pointer case.
        m_nOffsetX = ShiftIntoBounds(rc.left, rc.right, rcBounds.left, rcBounds.right);
        m_nOffsetY = ShiftIntoBounds(rc.top, rc.bottom, rcBounds.top, rcBounds.bottom);
        Move(rc.left, rc.top);
        ptStart = rc.TopLeft();
    }

    // The 4 and 2 pixels repeat the enlargement made in Move, so both arrive at the same corner.
    int nLeft = ptStart.x - 4 + m_nOffsetX;
    int nTop = ptStart.y - 2 + m_nOffsetY;
    if (nLeft + m_nWidth + 2 > rcBounds.right)
        nLeft = rcBounds.right - m_nWidth - 2;
    if (nTop + m_nHeight + 2 > rcBounds.bottom)
        nTop = rcBounds.bottom - m_nHeight - 2;
    // Shows the window without activating it, so the focus stays where the user is working.
    SetWindowPos(&wndTop, nLeft, nTop, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE | SWP_FRAMECHANGED);
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    // Set last: from here on the hooks watch this tip.
    st.pCurrent = this;
}

void CKqDataTip::Hide()
{
    if (!m_bCreated || m_hWnd == NULL)
        return;
    if (IsWindowVisible())
        ShowWindow(SW_HIDE);
    // Also cancels a tip that is still waiting, so it can't appear after it has been hidden.
    if (m_nShowTimer != 0)
    {
        KillTimer(m_nShowTimer);
        m_nShowTimer = 0;
    }
    // Pinning lasts only as long as the tip is shown.
    if (IsPinned())
        SetPin(FALSE);
    if (State().pCurrent == this)
        State().pCurrent = NULL;
}

// The area in which the pointer may move without hiding the tip. With the default offset the
// window starts 10 pixels right of the anchor; 15 pixels more on the left reach 5 beyond it, so
// the anchor itself lies inside.
CRect CKqDataTip::GetKeepRect() const
{
    const DataTipState& st = State();
    CRect rc;
    GetWindowRect(&rc);
    if (m_dwFlags & DATATIP_POSITIONED)
    {
        // Positioned tips get 20 pixels on the side facing the anchor: below a tip that stands
        // above it, above one that stands below it, none when centred vertically.
        if (m_dwFlags & DATATIP_ABOVE)
            rc.bottom += 20;
        else if (!(m_dwFlags & DATATIP_VCENTER))
            rc.top -= 20;
    }
    else
    {
        rc.left -= st.nDefaultOffsetX + 1;
        rc.top -= st.nDefaultOffsetY + 1;
        rc.right += st.nKeepRight;
        rc.bottom += st.nKeepBottom;
    }
    return rc;
}

// ---------------------------------------------------------------------------
// Messages

void CKqDataTip::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // Only the title band is painted here; the edit covers the rest.
    rc.bottom = rc.top + kTitleHeight;
    dc.FillSolidRect(&rc, *GetTitleBackColor());
    CFont* pOldFont = m_pTitleFont != NULL ? dc.SelectObject(m_pTitleFont) : NULL;
    const COLORREF crOld = dc.SetTextColor(*GetTitleTextColor());
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    dc.DrawText(m_strTitle, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SetBkMode(nOldMode);
    dc.SetTextColor(crOld);
    if (pOldFont != NULL)
        dc.SelectObject(pOldFont);
}

HBRUSH CKqDataTip::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // An edit that is read-only or disabled asks with CTLCOLOR_STATIC, so it is also recognised by
    // its handle.
    if (nCtlColor == CTLCOLOR_EDIT || (m_pEdit != NULL && pWnd != NULL && pWnd->m_hWnd == m_pEdit->m_hWnd))
    {
        pDC->SetTextColor(*GetTextColor());
        pDC->SetBkColor(*GetBackColor());
        if (State().hbrText != NULL)
            return State().hbrText;
    }
    return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CKqDataTip::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // Sizes arrive during creation too, before the button exists, so it is looked up and tested.
    if (cx > 0 && cy > 0)
        if (CPimButton* pClose = GetButton(DATATIP_ID_CLOSE))
            if (pClose->m_hWnd != NULL)
                pClose->SetWindowPos(NULL, cx - kButtonSize, 0, kButtonSize, kButtonSize,
                                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void CKqDataTip::OnLButtonDown(UINT, CPoint point)
{
    // The press is then reposted as one on a caption, which lets Windows drag the tip by its body.
    // That message takes screen coordinates.
    Default();
    ClientToScreen(&point);
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void CKqDataTip::OnMouseMove(UINT, CPoint)
{
    Default();
}

void CKqDataTip::OnLButtonUp(UINT, CPoint)
{
}

LRESULT CKqDataTip::OnOpenDataTip(WPARAM wParam, LPARAM lParam)
{
    // Answers 1 when the tip has taken the text and 0 otherwise. wParam carries the window the tip
    // is kept within, lParam the record with title and text.
    if (lParam == 0 || IsSentFromOtherThread())
        return 0;
    DataTipMessageRecord* pRecord = (DataTipMessageRecord*)lParam;
    if (pRecord->strText.IsEmpty())
        return 0;
    CString strTitle = pRecord->strTitle;
    CString strText = pRecord->strText;
    Show(0, 0, &strTitle, &strText, CWnd::FromHandle((HWND)wParam), 0);
    return 1;
}

// ---------------------------------------------------------------------------
// Free functions

CString GetDialogTipFilePath()
{
    // The path is built on the first call and kept.
    static CString s_strPath;
    if (s_strPath.IsEmpty())
        s_strPath = GetSysPath(SYSPATH_SETTING) + "DialogTip.cfg";
    return s_strPath;
}

// Returns the shared tip, making it on first use. If its window has been destroyed in the
// meantime, the left-over object is deleted and replaced. NULL when the window can't be created.
CKqDataTip* GetDataTip()
{
    DataTipState& st = State();
    if (st.pSingle != NULL)
    {
        if (::IsWindow(st.pSingle->m_hWnd))
            return st.pSingle;
        CKqDataTip* pDead = st.pSingle;
        st.pSingle = NULL;
        delete pDead;
    }
    CKqDataTip* pTip = new CKqDataTip;
    if (!pTip->Create(AfxGetMainWnd(), 0))
    {
        delete pTip;
        return NULL;
    }
    st.pSingle = pTip;
    return pTip;
}

CKqDataTip* ShowDataTipText(int x, int y, CString strTitle, CString strText, DWORD dwFlags, CWnd* pWnd,
                            BOOL bHide)
{
    DataTipState& st = State();
    // Hiding looks at the shared tip directly, so that it does not create one just to hide it.
    if (bHide)
    {
        if (st.pSingle != NULL && ::IsWindow(st.pSingle->m_hWnd))
            st.pSingle->Hide();
        return NULL;
    }
    CKqDataTip* pTip = GetDataTip();
    if (pTip == NULL)
        return NULL;
    // Without the file flag the given texts are shown as they are; the rest looks up missing texts
    // for the control pWnd.
    if (!(dwFlags & DATATIP_FROM_FILE))
    {
        pTip->Show(x, y, &strTitle, &strText, pWnd, dwFlags);
        return pTip;
    }
    if (pWnd == NULL || pWnd->m_hWnd == NULL)
        return pTip;
    if (strTitle.IsEmpty())
        pWnd->GetWindowText(strTitle);
    if (strText.IsEmpty())
    {
        CString strKey;
        // The entry's key is the control's id in decimal, for example "1005".
        strKey.Format("%i", pWnd->GetDlgCtrlID());
        CString strSection;
        HWND hParent = ::GetParent(pWnd->m_hWnd);
        // The parent window is asked for the section name and fills in the string passed by
        // address. If it stays empty, there is nowhere to look and nothing is shown.
        if (hParent != NULL)
            ::SendMessage(hParent, g_nMsgOpenDataTip, 0, (LPARAM)&strSection);
        if (strSection.IsEmpty())
            return NULL;
        const CString strFile = GetDialogTipFilePath();
        const CString strValue = ReadIniValue(strSection, strKey, "", strFile);
        // A missing entry is created with the title as its value, ready to be edited in the file.
        // A value that equals the title apart from case therefore counts as no text yet.
        if (strValue.IsEmpty())
            WriteIniString(strSection, strKey, strTitle, strFile);
        else if (_mbsicmp((const unsigned char*)(LPCSTR)strValue, (const unsigned char*)(LPCSTR)strTitle) != 0)
            strText = strValue;
    }
    // Without a text nothing is shown, but the tip is still returned.
    if (!strText.IsEmpty())
        pTip->Show(x, y, &strTitle, &strText, AfxGetMainWnd(), dwFlags);
    return pTip;
}

void SetDataTipStyle(CFont* pTextFont, CFont* pTitleFont, COLORREF* pBack, COLORREF* pText,
                     COLORREF* pTitleBack, COLORREF* pTitleText)
{
    // Creates the shared tip if there is none yet, since its fonts are stored in the object.
    if (CKqDataTip* pTip = GetDataTip())
        pTip->SetStyle(pTextFont, pTitleFont, pBack, pText, pTitleBack, pTitleText);
}
