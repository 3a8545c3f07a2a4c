// CPrintDialog: the PRINTDLG set-up, the modal run and the printer names
// read from the DEVNAMES block.
#include "fw/PrintDialog.h"

IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

CString AFXAPI AfxGetDevName(HGLOBAL hDevNames, int nField)
{
    if (hDevNames == NULL)
        return CString();
    SIZE_T cb = ::GlobalSize(hDevNames);
    LPDEVNAMES lpDevNames = (LPDEVNAMES)::GlobalLock(hDevNames);
    if (lpDevNames == NULL)
        return CString();
    CString str;
    if (cb >= sizeof(DEVNAMES)) {
        WORD wOffset = nField == AFX_DEVNAME_DRIVER ? lpDevNames->wDriverOffset
                     : nField == AFX_DEVNAME_DEVICE ? lpDevNames->wDeviceOffset
                                                    : lpDevNames->wOutputOffset;
        // The offsets in DEVNAMES count characters from the start of the block, so they are scaled
        // to bytes before the comparison with cb.
        SIZE_T nOffset = (SIZE_T)wOffset * sizeof(TCHAR);
        if (nOffset < cb) {
            LPCTSTR lpsz = (LPCTSTR)((const BYTE*)lpDevNames + nOffset);
            // The name ends at its terminator or at the end of the block, whichever comes first:
            // with cb 40, nOffset 32 and one-byte characters, at most 8 are taken.
            str = CString(lpsz, (int)strnlen(lpsz, (cb - nOffset) / sizeof(TCHAR)));
        }
    }
    ::GlobalUnlock(hDevNames);
    return str;
}

HDC AFXAPI AfxCreateDC(HGLOBAL hDevNames, HGLOBAL hDevMode)
{
    if (hDevNames == NULL)
        return NULL;
    CString strDriver = AfxGetDevName(hDevNames, AFX_DEVNAME_DRIVER);
    CString strDevice = AfxGetDevName(hDevNames, AFX_DEVNAME_DEVICE);
    CString strOutput = AfxGetDevName(hDevNames, AFX_DEVNAME_PORT);
    // Only the device name is required; an empty driver or port name is still passed on.
    if (strDevice.IsEmpty())
        return NULL;
    // Without a DEVMODE, CreateDC gets NULL and the driver's default settings apply.
    LPDEVMODE lpDevMode = hDevMode != NULL ? (LPDEVMODE)::GlobalLock(hDevMode) : NULL;
    HDC hDC = ::CreateDC(strDriver, strDevice, strOutput, lpDevMode);
    if (lpDevMode != NULL)
        ::GlobalUnlock(hDevMode);
    return hDC;
}

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd)
{
    memset(&m_pd, 0, sizeof(m_pd));
    m_pd.lStructSize = sizeof(m_pd);
    m_pd.Flags = dwFlags | PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK;
    m_pd.lpfnPrintHook = (LPPRINTHOOKPROC)&CCommonDialog::HookProc;
    m_pd.lpfnSetupHook = (LPSETUPHOOKPROC)&CCommonDialog::HookProc;
    if (bPrintSetupOnly)
        m_pd.Flags |= PD_PRINTSETUP;
    else
        m_pd.Flags |= PD_RETURNDC;
    // Cleared last, so that a PD_RETURNIC passed in dwFlags is dropped too.
    m_pd.Flags &= ~PD_RETURNIC;   // information contexts are not offered
}

CPrintDialog::~CPrintDialog()
{
}

INT_PTR CPrintDialog::DoModal()
{
    m_pd.hwndOwner = BeginCommonModal();
    BOOL bResult = ::PrintDlg(&m_pd);
    EndCommonModal();
    // PrintDlg returns FALSE both when the user cancels and when the call fails, so IDCANCEL
    // covers either case.
    return bResult ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults()
{
    DWORD dwFlags = m_pd.Flags;
    // PD_RETURNDEFAULT makes PrintDlg fill in the default printer's handles without a dialog. It
    // requires hDevMode and hDevNames to be NULL on entry, and fails otherwise.
    m_pd.Flags |= PD_RETURNDEFAULT;
    m_pd.Flags &= ~(PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK);
    BOOL bResult = ::PrintDlg(&m_pd);
    // The saved flags go back whole, so a later DoModal shows its dialog with the hooks on.
    m_pd.Flags = dwFlags;
    return bResult;
}

int CPrintDialog::GetCopies() const
{
    // Under PD_USEDEVMODECOPIES the count is kept in the DEVMODE: for three copies dmCopies is 3
    // while nCopies stays 1. Without a DEVMODE, nCopies is the answer.
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
        LPDEVMODE lpDevMode = GetDevMode();
        if (lpDevMode != NULL) {
            // Copied out before the unlock, after which lpDevMode may no longer be used.
            int nCopies = lpDevMode->dmCopies;
            ::GlobalUnlock(m_pd.hDevMode);
            return nCopies;
        }
    }
    return m_pd.nCopies;
}

LPDEVMODE CPrintDialog::GetDevMode() const
{
    if (m_pd.hDevMode == NULL)
        return NULL;
    return (LPDEVMODE)::GlobalLock(m_pd.hDevMode);
}

CString CPrintDialog::GetDriverName() const
{
    return AfxGetDevName(m_pd.hDevNames, AFX_DEVNAME_DRIVER);
}

CString CPrintDialog::GetDeviceName() const
{
    return AfxGetDevName(m_pd.hDevNames, AFX_DEVNAME_DEVICE);
}

CString CPrintDialog::GetPortName() const
{
    return AfxGetDevName(m_pd.hDevNames, AFX_DEVNAME_PORT);
}

HDC CPrintDialog::CreatePrinterDC()
{
    // A handle taken earlier from GetPrinterDC is dead after this. When no new DC can be made,
    // m_pd.hDC is left NULL, not the old one.
    if (m_pd.hDC != NULL) {
        ::DeleteDC(m_pd.hDC);
        m_pd.hDC = NULL;
    }
    m_pd.hDC = AfxCreateDC(m_pd.hDevNames, m_pd.hDevMode);
    return m_pd.hDC;
}
