// CHotKeyCtrl: creation and key names.
#include "fw/HotKeyCtrl.h"
#include "fw/CommCtrlInit.h"

// Creates the hot key control and turns its packed value into readable text. GetHotKeyName splits
// the value into key and modifiers, gets a name for each from GetKeyName and joins them.
IMPLEMENT_DYNAMIC(CHotKeyCtrl, CWnd)

CHotKeyCtrl::~CHotKeyCtrl()
{
    DestroyWindow();
}

BOOL CHotKeyCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_HOTKEY_CLASS))
        return FALSE;
    return CWnd::Create(HOTKEY_CLASS, NULL, dwStyle, rect, pParentWnd, nID);
}

void CHotKeyCtrl::GetHotKey(WORD& wVirtualKeyCode, WORD& wModifiers) const
{
    DWORD dw = GetHotKey();
    // The key is in the low byte and the modifiers in the next: 0x0274 gives key 0x74 (VK_F5) and
    // modifiers 0x02 (HOTKEYF_CONTROL).
    wVirtualKeyCode = LOBYTE(LOWORD(dw));
    wModifiers = HIBYTE(LOWORD(dw));
}

CString PASCAL CHotKeyCtrl::GetKeyName(UINT vk, BOOL fExtended)
{
    // GetKeyNameText wants the scan code in bits 16 to 23 and the extended flag in bit 24. The
    // flag tells the arrow keys from the numeric pad keys that share their scan codes.
    LONG lScan = (LONG)::MapVirtualKey(vk, 0) << 16;
    if (fExtended)
        lScan |= 0x01000000L;
    TCHAR sz[64];
    int n = ::GetKeyNameText(lScan, sz, _countof(sz));
    if (n <= 0)
        return CString();
    sz[_countof(sz) - 1] = 0;
    return CString(sz);
}

CString CHotKeyCtrl::GetHotKeyName() const
{
    WORD wCode = 0, wModifiers = 0;
    GetHotKey(wCode, wModifiers);
    CString strName;
    if (wCode == 0 && wModifiers == 0)
        return strName;
    static const struct { WORD wFlag; UINT vk; } kMods[] = {
        { HOTKEYF_CONTROL, VK_CONTROL }, { HOTKEYF_SHIFT, VK_SHIFT }, { HOTKEYF_ALT, VK_MENU },
    };
    for (const auto& mod : kMods) {
        if (wModifiers & mod.wFlag) {
            if (!strName.IsEmpty())
                strName += _T(" + ");
            strName += GetKeyName(mod.vk, FALSE);
        }
    }
    if (wCode != 0) {
        if (!strName.IsEmpty())
            strName += _T(" + ");
        strName += GetKeyName(wCode, (wModifiers & HOTKEYF_EXT) != 0);
    }
    return strName;
}
