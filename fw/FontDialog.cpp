// CFontDialog: the CHOOSEFONT set-up and the modal run.
#include "fw/FontDialog.h"
#include "fw/DC.h"

// Fills a CHOOSEFONT, runs the modal system font chooser on it and keeps the choice readable
// afterwards. The chooser works on the LOGFONT that m_cf.lpLogFont points to, either the caller's
// or m_lf, and later reads go through that pointer, so a caller's structure has to stay alive as
// long as the object is used.
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)

CFontDialog::CFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags, CDC* pdcPrinter,
                         CWnd* pParentWnd)
    : CCommonDialog(pParentWnd)
{
    memset(&m_cf, 0, sizeof(m_cf));
    memset(&m_lf, 0, sizeof(m_lf));
    memset(m_szStyleName, 0, sizeof(m_szStyleName));
    m_cf.lStructSize = sizeof(m_cf);
    m_cf.lpszStyle = m_szStyleName;
    m_cf.Flags = dwFlags | CF_ENABLEHOOK;
    m_cf.lpfnHook = (LPCFHOOKPROC)&CCommonDialog::HookProc;
    if (lplfInitial != NULL) {
        m_cf.lpLogFont = lplfInitial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
        memcpy(&m_lf, lplfInitial, sizeof(m_lf));
    } else {
        m_cf.lpLogFont = &m_lf;
    }
    if (pdcPrinter != NULL) {
        m_cf.hDC = pdcPrinter->m_hAttribDC;
        m_cf.Flags |= CF_PRINTERFONTS;
    }
}

CFontDialog::~CFontDialog()
{
}

INT_PTR CFontDialog::DoModal()
{
    m_cf.hwndOwner = BeginCommonModal();
    BOOL bResult = ::ChooseFont(&m_cf);
    EndCommonModal();
    // When the choice went into the caller's LOGFONT, m_lf gets a copy, so both hold the result
    // after IDOK.
    if (bResult && m_cf.lpLogFont != NULL && m_cf.lpLogFont != &m_lf)
        memcpy(&m_lf, m_cf.lpLogFont, sizeof(m_lf));
    return bResult ? IDOK : IDCANCEL;
}

void CFontDialog::GetCurrentFont(LPLOGFONT lplf)
{
    if (m_hWnd != NULL)
        ::SendMessage(m_hWnd, WM_CHOOSEFONT_GETLOGFONT, 0, (LPARAM)lplf);
    else
        *lplf = *m_cf.lpLogFont;
}
