// A page of the system settings sheet with its identifier (the page's
// dialog template id) and whether the sheet owns it.
#pragma once
#include "fw/afxwin.h"

class CPropertyPage;

enum
{
    SETTING_PAGE_NOT_OWNED = 0x01,   // the sheet leaves the page alone
};

struct SettingPageRecord
{
    DWORD m_dwFlags;
    CPropertyPage* m_pPage;
    int m_nId;
};
