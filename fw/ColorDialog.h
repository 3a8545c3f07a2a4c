// CColorDialog: the system's colour chooser.
#pragma once
#include "fw/CommonDialog.h"

class CColorDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CColorDialog)
public:
    // clrInit 0 starts on black without CC_RGBINIT.
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = NULL);
    virtual ~CColorDialog();

    CHOOSECOLOR m_cc;

    // IDOK or IDCANCEL.
    virtual INT_PTR DoModal();

    COLORREF GetColor() const { return m_cc.rgbResult; }
    // While the dialog is up: selects clr in it.
    void SetCurrentColor(COLORREF clr);
    // The 16 custom colours every colour dialog of the program shares.
    static COLORREF* PASCAL GetSavedCustomColors();

protected:
    // Non-zero keeps the dialog open when the user chose OK.
    virtual BOOL OnColorOK();
    virtual BOOL OnHookMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                               UINT_PTR* pResult);
};
