// CAddressCombo: the editable address box of the address bar. Enter in it
// shows the typed address in the web browser view that holds the bar (see
// AddressBar.h); an empty box passes the key on.
#pragma once
#include "fw/afxwin.h"
#include "fw/ComboBoxEx.h"

class CAddressCombo : public CComboBoxEx
{
    DECLARE_DYNAMIC(CAddressCombo)
public:
    CAddressCombo();

    // The address typed or chosen.
    CString GetAddress();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};
