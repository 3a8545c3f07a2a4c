// The current page style held by the display settings: its id (bit flags
// that views test), its name in windowstyle.ini and the window-tab switch.
#pragma once
#include "fw/afx.h"

#pragma pack(push, 1)
class PageStyleInfo
{
public:
    PageStyleInfo() : m_nStyleId(128), m_nShowWindowTab(1) {}

    long m_nStyleId;          // 128 before a style is loaded
    CString m_strName;        // empty before a style is loaded
    BYTE m_nShowWindowTab;    // bit 0 shows the tab strip; bit 1 kept on toggling
};
#pragma pack(pop)
