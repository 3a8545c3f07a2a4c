// CPrintDialog: the system's Print and Print Setup dialogs.
#pragma once
#include "fw/CommonDialog.h"
#include "fw/String.h"

class CPrintDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CPrintDialog)
public:
    // bPrintSetupOnly: the Print Setup dialog; else Print, which returns a
    // printer DC (PD_RETURNDC).
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                          PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* pParentWnd = NULL);
    virtual ~CPrintDialog();

    PRINTDLG m_pd;

    // IDOK or IDCANCEL.
    virtual INT_PTR DoModal();
    // The default printer's settings without showing anything; FALSE when
    // there is no printer.
    BOOL GetDefaults();

    // The choice (valid after IDOK or GetDefaults).
    int GetCopies() const;
    BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintToFile() const { return (m_pd.Flags & PD_PRINTTOFILE) != 0; }
    // -1 unless a page range was chosen.
    int GetFromPage() const { return PrintRange() ? (int)m_pd.nFromPage : -1; }
    int GetToPage() const { return PrintRange() ? (int)m_pd.nToPage : -1; }
    // Locked for the caller (GlobalUnlock when done); NULL when none.
    LPDEVMODE GetDevMode() const;
    CString GetDriverName() const;
    CString GetDeviceName() const;
    CString GetPortName() const;
    // The DC the dialog made (PD_RETURNDC); the caller deletes it.
    HDC GetPrinterDC() const { return m_pd.hDC; }
    // A DC for the chosen printer (replacing and deleting m_pd.hDC).
    HDC CreatePrinterDC();
};

// The names in a DEVNAMES block (empty when missing or out of the block).
enum { AFX_DEVNAME_DRIVER, AFX_DEVNAME_DEVICE, AFX_DEVNAME_PORT };
CString AFXAPI AfxGetDevName(HGLOBAL hDevNames, int nField);

// A DC for the printer named by DEVNAMES and DEVMODE handles; NULL when
// the names are missing.
HDC AFXAPI AfxCreateDC(HGLOBAL hDevNames, HGLOBAL hDevMode);

// Whether the system has any printer at all.
BOOL AFXAPI AfxAnyPrinterInstalled();
