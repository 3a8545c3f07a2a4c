// CIPAddressCtrl: creation and the address by fields.
#include "fw/IPAddressCtrl.h"
#include "fw/CommCtrlInit.h"

// Creates the IP address control and splits its packed 32-bit address into four byte fields.
IMPLEMENT_DYNAMIC(CIPAddressCtrl, CWnd)

CIPAddressCtrl::~CIPAddressCtrl()
{
    DestroyWindow();
}

BOOL CIPAddressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The WC_IPADDRESS window class comes from this initialisation, so creation stops here when it
    // fails.
    if (!AfxInitCommonControls(ICC_INTERNET_CLASSES))
        return FALSE;
    return CWnd::Create(WC_IPADDRESS, NULL, dwStyle, rect, pParentWnd, nID);
}

int CIPAddressCtrl::GetAddress(BYTE& nField0, BYTE& nField1, BYTE& nField2, BYTE& nField3)
{
    DWORD dwAddress = 0;
    int nFields = GetAddress(dwAddress);
    // The first field is the highest byte: 0xC0A8010A gives 192, 168, 1, 10.
    nField0 = (BYTE)FIRST_IPADDRESS(dwAddress);
    nField1 = (BYTE)SECOND_IPADDRESS(dwAddress);
    nField2 = (BYTE)THIRD_IPADDRESS(dwAddress);
    nField3 = (BYTE)FOURTH_IPADDRESS(dwAddress);
    return nFields;
}
