// The framework's view of a web page.
#include "html/HtmlView.h"

// Puts a browser window inside an MFC view. The view creates the browser as its only child in
// OnCreate, keeps it as large as its own client area and passes the focus on to it. Navigation and
// commands are handed to that child, which also renders the page for printing, so the view draws
// nothing itself.
IMPLEMENT_DYNCREATE(CHtmlView, CView)

BEGIN_MESSAGE_MAP(CHtmlView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CHtmlView::CHtmlView()
{
    m_wndBrowser.SetEvents(this);
}

CHtmlView::~CHtmlView() {}

BOOL CHtmlView::PreCreateWindow(CREATESTRUCT& cs)
{
    // Keeps the view's own painting out of the area the child covers.
    cs.style |= WS_CLIPCHILDREN;
    return CView::PreCreateWindow(cs);
}

int CHtmlView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect rc;
    GetClientRect(&rc);
    if (!m_wndBrowser.Create(this, rc, BROWSER_ID))
        return -1;
    return 0;
}

void CHtmlView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // The child may not exist yet, or its creation may have failed; MoveWindow needs a window
    // handle.
    if (m_wndBrowser.m_hWnd != NULL)
        m_wndBrowser.MoveWindow(0, 0, cx, cy);
}

BOOL CHtmlView::OnEraseBkgnd(CDC*)
{
    // Claims the background as erased, so no brush is painted before the child draws and resizing
    // does not flicker.
    return TRUE;
}

void CHtmlView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    if (m_wndBrowser.m_hWnd != NULL)
        m_wndBrowser.SetFocus();
}

void CHtmlView::OnDraw(CDC*) {}

void CHtmlView::Navigate(LPCTSTR lpszURL, DWORD dwFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                         LPVOID lpvPostData, DWORD dwPostDataLen)
{
    m_wndBrowser.Navigate(lpszURL, dwFlags, lpszTargetFrameName, lpszHeaders, lpvPostData, dwPostDataLen);
}

void CHtmlView::Navigate2(LPCTSTR lpszURL, DWORD dwFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                          LPVOID lpvPostData, DWORD dwPostDataLen)
{
    m_wndBrowser.Navigate(lpszURL, dwFlags, lpszTargetFrameName, lpszHeaders, lpvPostData, dwPostDataLen);
}

BOOL CHtmlView::ExecWB(int nCmd, int, VARIANT* pvaIn, VARIANT* pvaOut)
{
    switch (nCmd)
    {
    case CMD_SELECTALL:
        m_wndBrowser.SelectAll();
        return TRUE;
    case CMD_COPY:
        return m_wndBrowser.Copy();
    case CMD_ZOOM:
        // The new size is set before the current one is read, so a caller passing both arguments
        // gets back the size now in force. An input of another type changes nothing.
        if (pvaIn != NULL && pvaIn->vt == VT_I4)
            m_wndBrowser.SetTextSize(pvaIn->lVal);
        if (pvaOut != NULL)
        {
            pvaOut->vt = VT_I4;
            pvaOut->lVal = m_wndBrowser.GetTextSize();
        }
        return TRUE;
    case CMD_SAVEAS:
        if (pvaIn != NULL && pvaIn->vt == VT_BSTR && pvaIn->bstrVal != NULL)
        {
            char path[MAX_PATH] = "";
            ::WideCharToMultiByte(CP_ACP, 0, pvaIn->bstrVal, -1, path, MAX_PATH, NULL, NULL);
            return m_wndBrowser.SaveAs(path);
        }
        return FALSE;
    case CMD_PRINT:
    {
        PRINTDLGA pd = {sizeof(pd)};
        pd.hwndOwner = m_hWnd;
        // PD_RETURNDC makes the dialog hand over a printer context, which is deleted below.
        pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS;
        if (!::PrintDlgA(&pd) || pd.hDC == NULL)
            return FALSE;
        DOCINFOA di = {sizeof(di)};
        // The local string keeps the name alive while di points to it.
        CString strName = GetLocationName();
        di.lpszDocName = strName;
        if (::StartDocA(pd.hDC, &di) > 0)
        {
            ::StartPage(pd.hDC);
            // The whole output goes onto one sheet, with the printable width and height in device
            // pixels.
            m_wndBrowser.PrintTo(pd.hDC, ::GetDeviceCaps(pd.hDC, HORZRES), ::GetDeviceCaps(pd.hDC, VERTRES));
            ::EndPage(pd.hDC);
            ::EndDoc(pd.hDC);
        }
        ::DeleteDC(pd.hDC);
        // The dialog allocated these two blocks, and freeing them falls to its caller.
        if (pd.hDevMode != NULL)
            ::GlobalFree(pd.hDevMode);
        if (pd.hDevNames != NULL)
            ::GlobalFree(pd.hDevNames);
        return TRUE;
    }
    }
    return FALSE;
}

CString CHtmlView::GetHomePage()
{
    CString strPage = "about:blank";
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer\\Main", 0, KEY_READ, &hKey) !=
        ERROR_SUCCESS)
        return strPage;
    char szValue[2048] = "";
    // One byte is held back for the terminator, as a registry string may be stored without one. A
    // longer value makes the query fail, and the blank page stays.
    DWORD cb = sizeof(szValue) - 1;
    DWORD dwType = 0;
    if (::RegQueryValueExA(hKey, "Start Page", NULL, &dwType, (LPBYTE)szValue, &cb) == ERROR_SUCCESS &&
        dwType == REG_SZ)
    {
        szValue[cb < sizeof(szValue) ? cb : sizeof(szValue) - 1] = '\0';
        if (szValue[0] != '\0')
            strPage = szValue;
    }
    ::RegCloseKey(hKey);
    return strPage;
}

void CHtmlView::GoHome()
{
    // The temporary string lives until the call returns, so the pointer passed stays good
    // throughout.
    Navigate(GetHomePage());
}
