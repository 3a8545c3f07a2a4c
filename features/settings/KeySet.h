// CKeySet: "定义键盘", the hot key and keyboard-wizard code of one function
// of the hot-key map. While the focus is in the hot-key edit, a key pressed
// with Ctrl or Shift held becomes its text ("Ctrl+", "Shift+", "Alt+" and
// the key's name); other keys (Alt alone among them) are typed as usual.
#pragma once
#include "controls/PimBaseDialog.h"

struct HotKeyItem;

class CKeySet : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CKeySet)
public:
    CKeySet(HotKeyItem* pItem, CWnd* pParent = NULL);

    // The texts shown and, after OK, entered.
    CString m_strHotKey;
    CString m_strWizard;

    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

protected:
    HotKeyItem* m_pItem;

    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    DECLARE_MESSAGE_MAP()
};
