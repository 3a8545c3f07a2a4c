// The current page style held by the display settings: its id (bit flags
// that views test), its name in windowstyle.ini and the window-tab switch.
#pragma once
#include "fw/afx.h"

#pragma pack(push, 1)
class PageStyleInfo
{
public:
    PageStyleInfo() : m_nStyleId(128), m_nShowWindowTab(1) {}

    // -1 inverts bit 0 and keeps bit 1 (other bits cleared); any other value
    // is stored in 8 bits. Written to 是否显示窗口tab of the style.
    void SetShowWindowTab(int nValue);
    // 资源DLL名称 of the style; "ResData.dll" (written there when the value
    // is empty) or, without a style, "ResData.dll".
    CString GetResourceDllName();

    long m_nStyleId;          // 128 before a style is loaded
    CString m_strName;        // empty before a style is loaded
    BYTE m_nShowWindowTab;    // bit 0 shows the tab strip; bit 1 kept on toggling
};
#pragma pack(pop)
