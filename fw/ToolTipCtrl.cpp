// CToolTipCtrl: creation and the members that name tools by TOOLINFO.
#include "fw/ToolTipCtrl.h"
#include "fw/CommCtrlInit.h"
#include "fw/ModuleState.h"

#include <vector>

// Creates the tooltip window and registers, finds and changes its tools. Each call that names a
// tool goes through FillInToolInfo, which turns a window and an id into the pair the control uses
// as its key, so a tool is found again only with the same window and id it was added with. Both
// AddTool forms meet in AddSubclassingTool. Text is read through a large temporary buffer, because
// the control writes to the pointer it is given.
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace {
// The TOOLINFO size every comctl32 version accepts.
const UINT kToolInfoSize = TTTOOLINFOA_V2_SIZE;
// Tooltip texts are at most this long (the control's own limit).
const int kMaxTipText = 1024;
}

CToolTipCtrl::~CToolTipCtrl()
{
    // Destroys the window while the object still has its own type; base destructors run only after
    // this.
    DestroyWindow();
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    return CreateEx(pParentWnd, dwStyle, 0);
}

BOOL CToolTipCtrl::CreateEx(CWnd* pParentWnd, DWORD dwStyle, DWORD dwStyleEx)
{
    if (!AfxInitCommonControls(ICC_BAR_CLASSES | ICC_TAB_CLASSES))
        return FALSE;
    // WS_POPUP is added here, so callers pass only TTS_ and extra window styles. Position and size
    // are left to the control, which sets them each time it shows a tip.
    if (!CWnd::CreateEx(dwStyleEx, TOOLTIPS_CLASS, NULL, WS_POPUP | dwStyle,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                        pParentWnd->GetSafeHwnd(), NULL, NULL))
        return FALSE;
    SetOwner(pParentWnd);
    return TRUE;
}

void CToolTipCtrl::FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const
{
    // Clears only the TOOLINFO part: when a CToolInfo is passed in, its szText is left as it was.
    memset(&ti, 0, sizeof(ti));
    // A fixed size is used rather than sizeof(ti), which grows with newer headers and would be
    // refused by older versions of the control.
    ti.cbSize = kToolInfoSize;
    HWND hWnd = pWnd->GetSafeHwnd();
    if (nIDTool == 0) {
        // For a whole window the key is its parent plus its own handle as the id, flagged by
        // TTF_IDISHWND. Text requests therefore go to the parent.
        ti.hwnd = ::GetParent(hWnd);
        ti.uFlags = TTF_IDISHWND;
        ti.uId = (UINT_PTR)hWnd;
    } else {
        ti.hwnd = hWnd;
        ti.uFlags = 0;
        ti.uId = nIDTool;
    }
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Room for 2049 characters, of which 2048 are offered to the control, so the last one stays 0.
    std::vector<TCHAR> buf((size_t)kMaxTipText * 2 + 1, 0);
    ti.lpszText = buf.data();
    ::SendMessage(m_hWnd, TTM_GETTEXT, (WPARAM)(buf.size() - 1), (LPARAM)&ti);
    buf.back() = 0;
    str = buf.data();
}

BOOL CToolTipCtrl::GetToolInfo(CToolInfo& ToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const
{
    // The fields that name the tool must be in place before the query, since the control looks it
    // up by them.
    FillInToolInfo(ToolInfo, pWnd, nIDTool);
    std::vector<TCHAR> buf((size_t)kMaxTipText * 2 + 1, 0);
    ToolInfo.lpszText = buf.data();
    BOOL bRes = (BOOL)::SendMessage(m_hWnd, TTM_GETTOOLINFO, 0, (LPARAM)&ToolInfo);
    buf.back() = 0;
    // Copies at most 255 characters and a terminator; longer text is cut.
    lstrcpyn(ToolInfo.szText, buf.data(), _countof(ToolInfo.szText));
    // The temporary buffer ends with this call, so the pointer is moved to the object's own array.
    // A copy of the CToolInfo would still point into the original.
    ToolInfo.lpszText = ToolInfo.szText;
    return bRes;
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // The rectangle is in client coordinates of the tool's window.
    ti.rect = *lpRect;
    ::SendMessage(m_hWnd, TTM_NEWTOOLRECT, 0, (LPARAM)&ti);
}

CSize CToolTipCtrl::GetBubbleSize(LPTOOLINFO lpToolInfo) const
{
    DWORD dw = (DWORD)::SendMessage(m_hWnd, TTM_GETBUBBLESIZE, 0, (LPARAM)lpToolInfo);
    return CSize(LOWORD(dw), HIWORD(dw));
}

namespace {
// TTM_ADDTOOL of a subclassing tool of pWnd; its text is lpszText of hinst
// (a string, or a string resource id made by MAKEINTRESOURCE).
BOOL AddSubclassingTool(const CToolTipCtrl* pTip, CWnd* pWnd, LPCRECT lpRectTool, UINT_PTR nIDTool,
                        HINSTANCE hinst, LPTSTR lpszText)
{
    // True when just one of the two is given: a rectangle with id 0, or id 5 without a rectangle.
    // Both or neither pass.
    if ((lpRectTool == NULL) != (nIDTool == 0))
        return FALSE;   // a rectangle and an id go together
    TOOLINFO ti;
    pTip->FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRectTool != NULL)
        ti.rect = *lpRectTool;
    // Added with |= to keep the TTF_IDISHWND that a whole-window tool already has. It makes the
    // control watch the mouse messages itself, so RelayEvent is not needed.
    ti.uFlags |= TTF_SUBCLASS;
    ti.hinst = hinst;
    ti.lpszText = lpszText;
    return (BOOL)::SendMessage(pTip->m_hWnd, TTM_ADDTOOL, 0, (LPARAM)&ti);
}
}  // namespace

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    if (pWnd == NULL || nIDText == 0)
        return FALSE;
    // The module is searched by string block, 16 ids to each: id 33 gives (33 >> 4) + 1 = 3. The
    // control loads the text from that module.
    return AddSubclassingTool(this, pWnd, lpRectTool, nIDTool,
                              AfxFindResourceHandle(MAKEINTRESOURCE((nIDText >> 4) + 1), RT_STRING),
                              MAKEINTRESOURCE(nIDText));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    // LPSTR_TEXTCALLBACK, the default, is not NULL and passes: the control then asks the tool's
    // notification window for the text when it is needed.
    if (pWnd == NULL || lpszText == NULL)
        return FALSE;
    return AddSubclassingTool(this, pWnd, lpRectTool, nIDTool, AfxGetResourceHandle(), (LPTSTR)lpszText);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ::SendMessage(m_hWnd, TTM_DELTOOL, 0, (LPARAM)&ti);
}

BOOL CToolTipCtrl::HitTest(CWnd* pWnd, CPoint pt, LPTOOLINFO lpToolInfo) const
{
    TTHITTESTINFO hti;
    memset(&hti, 0, sizeof(hti));
    hti.ti.cbSize = kToolInfoSize;
    hti.hwnd = pWnd->GetSafeHwnd();
    // The point is in client coordinates of pWnd.
    hti.pt.x = pt.x;
    hti.pt.y = pt.y;
    if (!::SendMessage(m_hWnd, TTM_HITTEST, 0, (LPARAM)&hti))
        return FALSE;
    // Copies only the bytes the control was told about; members of the caller's structure past
    // that size are untouched.
    if (lpToolInfo != NULL)
        memcpy(lpToolInfo, &hti.ti, kToolInfoSize);
    return TRUE;
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.hinst = AfxGetResourceHandle();
    ti.lpszText = (LPTSTR)lpszText;
    ::SendMessage(m_hWnd, TTM_UPDATETIPTEXT, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Same block lookup as in AddTool, so the new text may come from another module than the old
    // one.
    ti.hinst = AfxFindResourceHandle(MAKEINTRESOURCE((nIDText >> 4) + 1), RT_STRING);
    ti.lpszText = MAKEINTRESOURCE(nIDText);
    ::SendMessage(m_hWnd, TTM_UPDATETIPTEXT, 0, (LPARAM)&ti);
}
