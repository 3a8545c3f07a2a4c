// CPageSetupDialog: the system's Page Setup dialog.
#pragma once
#include "fw/CommonDialog.h"
#include "fw/Size.h"
#include "fw/String.h"

class CPageSetupDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CPageSetupDialog)
public:
    explicit CPageSetupDialog(DWORD dwFlags = PSD_MARGINS | PSD_INWININIINTLMEASURE,
                              CWnd* pParentWnd = NULL);
    virtual ~CPageSetupDialog();

    PAGESETUPDLG m_psd;

    // IDOK or IDCANCEL.
    virtual INT_PTR DoModal();

    // The choice; sizes in thousandths of an inch or hundredths of a
    // millimetre (PSD_INTHOUSANDTHSOFINCHES / PSD_INHUNDREDTHSOFMILLIMETERS).
    CSize GetPaperSize() const { return CSize(m_psd.ptPaperSize.x, m_psd.ptPaperSize.y); }
    void GetMargins(LPRECT lpRectMargins, LPRECT lpRectMinMargins) const;
    // Locked for the caller (GlobalUnlock when done); NULL when none.
    LPDEVMODE GetDevMode() const;
    CString GetDriverName() const;
    CString GetDeviceName() const;
    CString GetPortName() const;
    // A DC for the chosen printer; the caller deletes it.
    HDC CreatePrinterDC();
};
