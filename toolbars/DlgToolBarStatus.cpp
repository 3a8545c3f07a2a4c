// CDlgToolBarStatus.
#include "toolbars/DlgToolBarStatus.h"
#include "toolbars/DockBarCache.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include "fw/PaintDC.h"

// Stacks two hosted windows in one bar: the strip on top and the status window in the bottom 20
// pixels, both made through the hooks. Setup notes the caller's variable, asks for the strip, then
// for the status window, and RecalcLayout places them; until the status window exists RecalcLayout
// does nothing. Options and address are read from FilterMenu.cfg at each use, not kept in members.
// OnBarDestroy undoes Setup and may run twice, from the cache and again from the destructor.
StatusBarHooks g_statusBarHooks = {};

namespace {

const char OPTION_SECTION[] = "选项";
const char OPTION_STRIP[] = "是否使用超文本状态条_资讯浏览";
const char OPTION_STRIP_URL[] = "是否使用超文本状态条_资讯浏览_URL";
const char OPTION_STRIP_MAX[] = "是否使用超文本状态条_资讯浏览_MAX";
const char MSGID_PLACE[] = "%msgid%";

// Destroys the window when it has one, then the object.
void DeleteWindowObject(CWnd*& pWnd)
{
    if (pWnd == NULL)
        return;
    if (pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd))
        pWnd->DestroyWindow();
    delete pWnd;
    // Cleared through the reference, so a second OnBarDestroy finds nothing left to delete.
    pWnd = NULL;
}

} // namespace

CControlBar* MakeStatusDockBar(CFrameWnd* pFrame, CWnd*, UINT nKind)
{
    CDlgToolBarStatus* pBar = new CDlgToolBarStatus;
    // On failure CreateDialogDockBar has already deleted pBar, so it must not be touched here.
    return CreateDialogDockBar(pBar, pFrame, nKind) ? pBar : NULL;
}

IMPLEMENT_DYNAMIC(CDlgToolBarStatus, CDlgToolBarBase)

BEGIN_MESSAGE_MAP(CDlgToolBarStatus, CDlgToolBarBase)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CDlgToolBarStatus::CDlgToolBarStatus() : m_pStatusWnd(NULL), m_ppStatusVar(NULL), m_pInfoStrip(NULL)
{
    CSize size;
    // Inside a constructor the virtual call binds to this class's version, which needs the option
    // file but no window.
    GetDefaultSize(&size);
    m_sizeDefault = m_sizeSaved = size;
}

CDlgToolBarStatus::~CDlgToolBarStatus()
{
    OnBarDestroy();
}

CString CDlgToolBarStatus::GetFilterMenuFile()
{
    return GetSysPath(SYSPATH_SETTING) + "FilterMenu.cfg";
}

int CDlgToolBarStatus::GetInfoStripOption()
{
    return GetIniInt(OPTION_SECTION, OPTION_STRIP, 0, GetFilterMenuFile());
}

CString CDlgToolBarStatus::GetInfoStripUrl()
{
    return GetIniString(OPTION_SECTION, OPTION_STRIP_URL, "", GetFilterMenuFile());
}

SIZE* CDlgToolBarStatus::GetDefaultSize(SIZE* pSize)
{
    const int nStrip = GetInfoStripOption();
    pSize->cx = STATUSBAR_WINDOW_HEIGHT;
    // An option of 60 gives 20 + 60 = 80; zero or a negative value leaves the plain 20.
    pSize->cy = STATUSBAR_WINDOW_HEIGHT + (nStrip > 0 ? nStrip : 0);
    return pSize;
}

BOOL CDlgToolBarStatus::OffersSideLeftRight()
{
    return FALSE;
}

CWnd* CDlgToolBarStatus::Setup(CMainStatusBar** ppStatusVar)
{
    m_ppStatusVar = ppStatusVar;
    // The strip comes first: on the first call its own RecalcLayout returns early because
    // m_pStatusWnd is still NULL, and the call below then places both windows together.
    EnsureInfoStrip(STATUSBAR_STRIP_KIND);
    if (m_pStatusWnd == NULL && m_hWnd != NULL && g_statusBarHooks.pfnCreateStatusWnd != NULL)
        m_pStatusWnd = g_statusBarHooks.pfnCreateStatusWnd(this);
    if (m_pStatusWnd != NULL)
        RecalcLayout();
    return m_pStatusWnd;
}

CWnd* CDlgToolBarStatus::EnsureInfoStrip(int nKind)
{
    if (nKind != STATUSBAR_STRIP_KIND)
        return NULL;
    if (m_pInfoStrip != NULL)
        return m_pInfoStrip;
    if (GetInfoStripOption() == 0 || m_hWnd == NULL || g_statusBarHooks.pfnCreateInfoStrip == NULL)
        return NULL;
    m_pInfoStrip = g_statusBarHooks.pfnCreateInfoStrip(this, GetInfoStripUrl());
    if (m_pInfoStrip == NULL)
        return NULL;
    // The bar's erasing leaves the strip's page alone.
    ModifyStyle(0, WS_CLIPCHILDREN);
    // Folded away at the start: only the status window shows.
    if (GetIniInt(OPTION_SECTION, OPTION_STRIP_MAX, 1, GetFilterMenuFile()) == 0)
        m_sizeDefault.cy = STATUSBAR_WINDOW_HEIGHT;
    RecalcLayout();
    return m_pInfoStrip;
}

void CDlgToolBarStatus::ShowInfoMessage(int nMsgId)
{
    if (m_pInfoStrip == NULL || g_statusBarHooks.pfnShowWebPage == NULL)
        return;
    CString strUrl = GetInfoStripUrl();
    CString strId;
    strId.Format("%d", nMsgId);
    // Works on a local copy, so the configured address keeps its placeholder: "x?id=%msgid%" with
    // 42 becomes "x?id=42".
    strUrl.Replace(MSGID_PLACE, strId);
    g_statusBarHooks.pfnShowWebPage(m_pInfoStrip, strUrl);
}

void CDlgToolBarStatus::RecalcLayout()
{
    if (m_pStatusWnd == NULL || m_hWnd == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcStatus = rcClient;
    if (m_pInfoStrip != NULL)
    {
        CRect rcStrip = rcClient;
        // In a client area 80 high the strip gets 0 to 60 and the status window starts at 60;
        // without a strip the status window starts from the whole client area.
        rcStrip.bottom = rcClient.bottom - STATUSBAR_WINDOW_HEIGHT;
        if (m_pInfoStrip->m_hWnd != NULL)
            m_pInfoStrip->MoveWindow(&rcStrip);
        rcStatus.top = rcStrip.bottom;
    }
    // Grows the status window by 3 pixels above and below: 60 to 80 becomes 57 to 83, and the part
    // beyond the bar's client area is clipped.
    rcStatus.InflateRect(0, 3);
    if (m_pStatusWnd->m_hWnd != NULL)
        m_pStatusWnd->MoveWindow(&rcStatus);
}

void CDlgToolBarStatus::OnBarDestroy()
{
    if (m_ppStatusVar != NULL)
    {
        // The shared variable is cleared before the window is deleted, so its readers find NULL,
        // not a dead pointer.
        if (*m_ppStatusVar != NULL)
            *m_ppStatusVar = NULL;
        m_ppStatusVar = NULL;
    }
    DeleteWindowObject(m_pStatusWnd);
    DeleteWindowObject(m_pInfoStrip);
}

// Constructing the CPaintDC is needed although nothing is drawn: it validates the update region,
// and without that WM_PAINT would keep coming.
void CDlgToolBarStatus::OnPaint()
{
    // The hosted windows cover the bar.
    CPaintDC dc(this);
}

BOOL CDlgToolBarStatus::OnEraseBkgnd(CDC*)
{
    // The window class's own erasing: the hosted windows paint the rest.
    return (BOOL)Default();
}
