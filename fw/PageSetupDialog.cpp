// CPageSetupDialog: the PAGESETUPDLG set-up and the choice read back.
#include "fw/PageSetupDialog.h"
#include "fw/PrintDialog.h"

// Fills a PAGESETUPDLG, runs the system dialog on it and reads the choice back from the same
// structure. The constructor prepares m_psd, callers may adjust it before DoModal, and the getters
// then read what the dialog left there. The printer names and the DC come from the global handles
// hDevNames and hDevMode.
IMPLEMENT_DYNAMIC(CPageSetupDialog, CCommonDialog)

CPageSetupDialog::CPageSetupDialog(DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd)
{
    memset(&m_psd, 0, sizeof(m_psd));
    m_psd.lStructSize = sizeof(m_psd);
    m_psd.Flags = dwFlags | PSD_ENABLEPAGESETUPHOOK;
    // Takes effect only together with the hook flag set above.
    m_psd.lpfnPageSetupHook = (LPPAGESETUPHOOK)&CCommonDialog::HookProc;
}

CPageSetupDialog::~CPageSetupDialog()
{
}

INT_PTR CPageSetupDialog::DoModal()
{
    // The Begin and End calls have to bracket the dialog, whatever its result.
    m_psd.hwndOwner = BeginCommonModal();
    BOOL bResult = ::PageSetupDlg(&m_psd);
    EndCommonModal();
    return bResult ? IDOK : IDCANCEL;
}

void CPageSetupDialog::GetMargins(LPRECT lpRectMargins, LPRECT lpRectMinMargins) const
{
    if (lpRectMargins != NULL)
        *lpRectMargins = m_psd.rtMargin;
    if (lpRectMinMargins != NULL)
        *lpRectMinMargins = m_psd.rtMinMargin;
}

LPDEVMODE CPageSetupDialog::GetDevMode() const
{
    if (m_psd.hDevMode == NULL)
        return NULL;
    return (LPDEVMODE)::GlobalLock(m_psd.hDevMode);
}

CString CPageSetupDialog::GetDriverName() const
{
    return AfxGetDevName(m_psd.hDevNames, AFX_DEVNAME_DRIVER);
}

CString CPageSetupDialog::GetDeviceName() const
{
    return AfxGetDevName(m_psd.hDevNames, AFX_DEVNAME_DEVICE);
}

CString CPageSetupDialog::GetPortName() const
{
    return AfxGetDevName(m_psd.hDevNames, AFX_DEVNAME_PORT);
}

HDC CPageSetupDialog::CreatePrinterDC()
{
    return AfxCreateDC(m_psd.hDevNames, m_psd.hDevMode);
}
