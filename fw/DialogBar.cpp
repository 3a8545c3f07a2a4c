// CDialogBar.
#include "fw/DialogBar.h"

// Builds a control bar from a dialog template. Create finds the resource and passes it to
// CreateIndirect, which makes the child dialog, records its size, registers it with the parent
// frame and shows it. That recorded size then answers each layout query, so it has to be measured
// before the bar is resized.
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

BEGIN_MESSAGE_MAP(CDialogBar, CControlBar)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDialogBar::CDialogBar()
    : m_sizeDefault(0, 0), m_lpszTemplateName(NULL)
{
    // No inside borders: the template lays out its controls.
    m_cxLeftBorder = m_cxRightBorder = 6;
    m_cyTopBorder = m_cyBottomBorder = 1;
}

CDialogBar::~CDialogBar()
{
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    HRSRC hResource = ::FindResource(hInst, lpszTemplateName, RT_DIALOG);
    if (hResource == NULL)
        return FALSE;
    HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
    LPCDLGTEMPLATE lpTemplate = hTemplate != NULL ? (LPCDLGTEMPLATE)::LockResource(hTemplate) : NULL;
    if (lpTemplate == NULL)
        return FALSE;

    // The name is held just for the creation; clearing it afterwards means the bar never keeps a
    // pointer to the caller's string.
    m_lpszTemplateName = lpszTemplateName;
    BOOL bSuccess = CreateIndirect(pParentWnd, lpTemplate, nStyle, nID, hInst);
    m_lpszTemplateName = NULL;
    if (bSuccess)
        ExecuteDlgInit(lpszTemplateName);
    return bSuccess;
}

BOOL CDialogBar::CreateIndirect(CWnd* pParentWnd, LPCDLGTEMPLATE lpTemplate, UINT nStyle, UINT nID,
                                HINSTANCE hInst)
{
    // Set before the window exists, so that code run by its creation messages already sees the
    // bar's style.
    m_dwStyle = nStyle & CBRS_ALL;
    if (!CreateDlgIndirect(lpTemplate, pParentWnd, hInst))
        return FALSE;

    // The template must make an invisible child: its size is the bar's.
    SetDlgCtrlID((int)nID);
    CRect rect;
    GetWindowRect(&rect);
    // Must come before the SetWindowPos below, which shrinks the window to 0 by 0.
    m_sizeDefault = rect.Size();
    ModifyStyle(0, WS_CLIPSIBLINGS);

    // A dialog window is created before its control bar part saw
    // WM_CREATE: the frame learns of the bar here.
    if (m_pDockSite == NULL && pParentWnd != NULL && pParentWnd->IsFrameWnd())
    {
        // Adding happens just when no dock site is set, so a bar that already has one is not added
        // a second time.
        m_pDockSite = (CFrameWnd*)pParentWnd;
        m_pDockSite->AddControlBar(this);
    }
    if (m_dwStyle & CBRS_TOOLTIPS)
        EnableToolTips();

    // Sized by the next layout.
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return TRUE;
}

LRESULT CDialogBar::HandleInitDialog(WPARAM, LPARAM)
{
    Default();
    return TRUE;
}

HBRUSH CDialogBar::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    return CControlBar::OnCtlColor(pDC, pWnd, nCtlColor);
}

// 32767 stands for "as long as there is room". A 300 by 40 template stretched horizontally gives
// 32767 by 40, and vertically 300 by 32767; without stretching it stays 300 by 40.
CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    if (bStretch)
        return CSize(bHorz ? 32767 : m_sizeDefault.cx, bHorz ? m_sizeDefault.cy : 32767);
    return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}
