// The outside library page view.
#include "chart/views/ViewExternDllPage.h"
#include "base/RegisteredMessages.h"
#include "base/StockInfoRecord.h"
#include "base/SysPath.h"
#include "market/StockOfKey.h"
#include "fw/FileDialog.h"

// Lets the user pick a library file by clicking the empty page, and closes a library window
// through its close entry. The path is kept in m_strLibrary, after which the page switches to its
// own record and repaints. Both the close message and the destruction of the view end in
// CloseLibraryWindow.
IMPLEMENT_DYNCREATE(CViewExternDllPage, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewExternDllPage, CViewCutPage)
    ON_WM_LBUTTONDOWN()
    ON_WM_DESTROY()
    ON_MESSAGE(EXTERNDLL_CLOSE_MESSAGE, OnCloseMessage)
    ON_REGISTERED_MESSAGE(g_nMsgDllNotify, OnDllNotify)
END_MESSAGE_MAP()

CViewExternDllPage::CViewExternDllPage()
    : m_hLibrary(NULL), m_pLibraryWnd(NULL), m_pfnClose(NULL), m_pfnText(NULL)
{
    memset(m_adwReserved, 0, sizeof(m_adwReserved));
}

CViewExternDllPage::~CViewExternDllPage()
{
}

void CViewExternDllPage::CloseLibraryWindow()
{
    if (m_pfnClose == NULL)
        return;
    const HWND hWindow = m_pLibraryWnd != NULL ? m_pLibraryWnd->GetSafeHwnd() : NULL;
    ExternDllCloseFn pfnClose = m_pfnClose;
    // Cleared before the call, so a second close, such as OnDestroy after the close message or one
    // made from inside the entry itself, finds nothing to call.
    m_pfnClose = NULL;
    pfnClose(hWindow, hWindow);
}

void CViewExternDllPage::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pLibraryWnd != NULL && ::IsWindow(m_pLibraryWnd->GetSafeHwnd()))
    {
        CViewCutPage::OnLButtonDown(nFlags, point);
        return;
    }
    CFileDialog dialog(TRUE, "dll", NULL, 0, EXTERNDLL_FILE_FILTER, this);
    const CString strFolder = GetSysPath(SYSPATH_EXTERNDLL);
    // The dialog structure holds just the pointer, so strFolder has to live until DoModal returns.
    dialog.m_ofn.lpstrInitialDir = strFolder;
    if (dialog.DoModal() != IDOK)
        return;
    m_strLibrary = dialog.GetPathName();
    StockInfoRecord record = m_record;
    SwitchPage(&record, 1, 1, 0, 0);
    CWnd::Invalidate(TRUE);
    OnSize(1, 1, 1);
}

short CViewExternDllPage::SwitchPage(StockInfoRecord* pInfo, int, int, int, int)
{
    // A record that already is m_record needs no copy onto itself.
    if (pInfo != NULL && pInfo != &m_record)
        m_record.CopyFrom(pInfo);
    // The page shows no security: the change is handed on and does nothing.
    if (GetParentFrame() != NULL)
        ChangeStock(FindStockByKeyOrCurrent(&m_record.key, FALSE), 1, 0, NULL);
    return 0;
}

void CViewExternDllPage::OnDestroy()
{
    CloseLibraryWindow();
    CViewCutPage::OnDestroy();
}

LRESULT CViewExternDllPage::OnCloseMessage(WPARAM, LPARAM)
{
    CloseLibraryWindow();
    return 0;
}

LRESULT CViewExternDllPage::OnDllNotify(WPARAM wParam, LPARAM)
{
    // The view's unit becomes the active one of its page frame (a view
    // that is a unit: host option 0x1000000).
    if (wParam == EXTERNDLL_ACTIVATE_UNIT && TestOptions(EXTERNDLL_UNIT_OPTION))
        if (CFrameWnd* pFrame = GetParentFrame())
            if (pFrame->GetActiveView() != this)
            {
                BringWindowToTop();
                SetFocus();
                // FALSE leaves out the activation notice to the view, so the focus is set by hand
                // above.
                pFrame->SetActiveView(this, FALSE);
            }
    return 0;
}
