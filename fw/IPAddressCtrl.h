// CIPAddressCtrl: the IP address common control.
#pragma once
#include "fw/Wnd.h"
#include <commctrl.h>

// Drives the Windows IP address control through IPM_ messages sent straight to m_hWnd, so the
// window must exist first. The byte-field overloads only pack or unpack a DWORD and leave the
// message to the DWORD forms.
class CIPAddressCtrl : public CWnd
{
    DECLARE_DYNAMIC(CIPAddressCtrl)
public:
    CIPAddressCtrl() {}
    virtual ~CIPAddressCtrl();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL IsBlank() const { return (BOOL)::SendMessage(m_hWnd, IPM_ISBLANK, 0, 0); }
    void ClearAddress() { ::SendMessage(m_hWnd, IPM_CLEARADDRESS, 0, 0); }
    // Each returns the number of fields that are not blank.
    int GetAddress(BYTE& nField0, BYTE& nField1, BYTE& nField2, BYTE& nField3);
    int GetAddress(DWORD& dwAddress)
    {
        return (int)::SendMessage(m_hWnd, IPM_GETADDRESS, 0, (LPARAM)&dwAddress);
    }
    void SetAddress(DWORD dwAddress) { ::SendMessage(m_hWnd, IPM_SETADDRESS, 0, (LPARAM)dwAddress); }
    void SetAddress(BYTE nField0, BYTE nField1, BYTE nField2, BYTE nField3)
    {
        // Field 0 goes in the highest byte: 10, 0, 0, 1 becomes 0x0A000001.
        SetAddress((DWORD)MAKEIPADDRESS(nField0, nField1, nField2, nField3));
    }
    void SetFieldFocus(WORD nField) { ::SendMessage(m_hWnd, IPM_SETFOCUS, nField, 0); }
    // Both limits travel in one word, the upper in the high byte: 10 to 20 is 0x140A.
    void SetFieldRange(int nField, BYTE nLower, BYTE nUpper)
    {
        ::SendMessage(m_hWnd, IPM_SETRANGE, nField, MAKEIPRANGE(nLower, nUpper));
    }
};
