// CFontDialog: the system's font chooser.
#pragma once
#include "fw/CommonDialog.h"
#include "fw/String.h"

class CDC;

class CFontDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CFontDialog)
public:
    // lplfInitial: the font to start on (it receives the choice as well);
    // pdcPrinter: list the printer's fonts (CF_PRINTERFONTS).
    explicit CFontDialog(LPLOGFONT lplfInitial = NULL, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* pdcPrinter = NULL, CWnd* pParentWnd = NULL);
    virtual ~CFontDialog();

    CHOOSEFONT m_cf;
    LOGFONT m_lf;

    // IDOK or IDCANCEL.
    virtual INT_PTR DoModal();

    // While the dialog is up: the font it shows; afterwards the chosen one.
    void GetCurrentFont(LPLOGFONT lplf);
    CString GetFaceName() const { return CString(m_cf.lpLogFont->lfFaceName); }
    CString GetStyleName() const { return CString(m_cf.lpszStyle); }
    // In tenths of a point.
    int GetSize() const { return m_cf.iPointSize; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return (int)m_cf.lpLogFont->lfWeight; }
    BOOL IsStrikeOut() const { return m_cf.lpLogFont->lfStrikeOut != 0; }
    BOOL IsUnderline() const { return m_cf.lpLogFont->lfUnderline != 0; }
    BOOL IsBold() const { return m_cf.lpLogFont->lfWeight == FW_BOLD; }
    BOOL IsItalic() const { return m_cf.lpLogFont->lfItalic != 0; }

protected:
    TCHAR m_szStyleName[64];
};
