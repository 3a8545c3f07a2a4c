// CHotKeyCtrl: the hot key common control.
#pragma once
#include "fw/Wnd.h"
#include <commctrl.h>
#include "fw/String.h"

class CHotKeyCtrl : public CWnd
{
    DECLARE_DYNAMIC(CHotKeyCtrl)
public:
    CHotKeyCtrl() {}
    virtual ~CHotKeyCtrl();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // wModifiers: HOTKEYF_SHIFT, HOTKEYF_CONTROL, HOTKEYF_ALT, HOTKEYF_EXT.
    void SetHotKey(WORD wVirtualKeyCode, WORD wModifiers)
    {
        ::SendMessage(m_hWnd, HKM_SETHOTKEY, MAKEWORD(wVirtualKeyCode, wModifiers), 0);
    }
    DWORD GetHotKey() const { return (DWORD)::SendMessage(m_hWnd, HKM_GETHOTKEY, 0, 0); }
    void GetHotKey(WORD& wVirtualKeyCode, WORD& wModifiers) const;
    // wInvalidComb: HKCOMB_ flags; wModifiers replace them.
    void SetRules(WORD wInvalidComb, WORD wModifiers)
    {
        ::SendMessage(m_hWnd, HKM_SETRULES, wInvalidComb, MAKELPARAM(wModifiers, 0));
    }
    // "Ctrl + Shift + F5" and the like.
    CString GetHotKeyName() const;
    static CString PASCAL GetKeyName(UINT vk, BOOL fExtended);
};
