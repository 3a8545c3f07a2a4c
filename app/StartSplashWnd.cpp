/*
 * Shows a bitmap from the settings folder in a borderless popup and takes it away by timer.
 * ShowSplashScreen builds the window object on the heap and keeps it in g_pSplash once Open has
 * succeeded. The timer destroys the window, PostNcDestroy then deletes the object, and the
 * destructor clears the pointer, so that a later call can show a new splash.
 */
#include "app/StartSplashWnd.h"
#include "base/SysPath.h"

namespace {
BOOL g_bSplashEnabled = FALSE;
CStartSplashWnd* g_pSplash = NULL;
const UINT_PTR SPLASH_TIMER = 1;
} // namespace

BEGIN_MESSAGE_MAP(CStartSplashWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CStartSplashWnd::CStartSplashWnd() : m_hBitmap(NULL)
{
    m_size.cx = m_size.cy = 0;
}

CStartSplashWnd::~CStartSplashWnd()
{
    if (m_hBitmap != NULL)
        ::DeleteObject(m_hBitmap);
    // An object whose Open failed was never stored in g_pSplash, so its deletion leaves the
    // pointer alone.
    if (g_pSplash == this)
        g_pSplash = NULL;
}

CStartSplashWnd* CStartSplashWnd::GetShown()
{
    return g_pSplash;
}

void EnableSplashScreen(BOOL bEnable)
{
    g_bSplashEnabled = bEnable;
}

void ShowSplashScreen(CWnd* pParent)
{
    if (!g_bSplashEnabled || g_pSplash != NULL)
        return;
    CStartSplashWnd* pSplash = new CStartSplashWnd;
    if (!pSplash->Open(pParent))
    {
        delete pSplash;
        return;
    }
    g_pSplash = pSplash;
}

BOOL CStartSplashWnd::Open(CWnd* pParent)
{
    const CString strPath = GetSysPath(SYSPATH_SETTING) + "Splash.bmp";
    m_hBitmap = (HBITMAP)::LoadImageA(NULL, strPath, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    if (m_hBitmap == NULL)
        return FALSE;
    BITMAP bm = {};
    ::GetObject(m_hBitmap, sizeof(bm), &bm);
    m_size.cx = bm.bmWidth;
    m_size.cy = bm.bmHeight;
    const CString strClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW));
    if (!CreateEx(0, strClass, "", WS_POPUP | WS_VISIBLE, 0, 0, m_size.cx, m_size.cy,
                  pParent != NULL ? pParent->GetSafeHwnd() : NULL, NULL))
        return FALSE;
    // Paints at once, so the picture appears without waiting for the message loop to run.
    UpdateWindow();
    return TRUE;
}

int CStartSplashWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CenterWindow();
    SetTimer(SPLASH_TIMER, 750, NULL);
    return 0;
}

void CStartSplashWnd::OnPaint()
{
    CPaintDC dc(this);
    CDC memDC;
    if (m_hBitmap == NULL || !memDC.CreateCompatibleDC(&dc))
        return;
    HGDIOBJ hOld = ::SelectObject(memDC.m_hDC, m_hBitmap);
    dc.BitBlt(0, 0, m_size.cx, m_size.cy, &memDC, 0, 0, SRCCOPY);
    ::SelectObject(memDC.m_hDC, hOld);
}

void CStartSplashWnd::OnTimer(UINT_PTR)
{
    KillTimer(SPLASH_TIMER);
    // This ends in PostNcDestroy, which deletes the object, so nothing after it may touch a
    // member; the main window is fetched through a global function.
    DestroyWindow();
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->UpdateWindow();
}

void CStartSplashWnd::PostNcDestroy()
{
    delete this;
}

BOOL CStartSplashWnd::PreTranslateAppMessage(MSG* pMsg)
{
    if (g_pSplash == NULL || g_pSplash->m_hWnd == NULL)
        return FALSE;
    switch (pMsg->message)
    {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        // Takes the timer's own path early, so g_pSplash is null again when this returns.
        g_pSplash->OnTimer(SPLASH_TIMER);
        return TRUE;
    default:
        return FALSE;
    }
}
