// The update of one menu item as the menu bar's drawn copy of a menu asks
// for it: no menu behind it, only the state the handler gives.
#pragma once
#include "fw/CmdUI.h"

namespace testsupport {

struct DrawnItemUpdate : public CCmdUI
{
    explicit DrawnItemUpdate(UINT nID) { m_nID = nID; }
    BOOL bOn = TRUE;
    void Enable(BOOL bEnable) override
    {
        m_bEnableChanged = TRUE;
        bOn = bEnable;
    }
};

} // namespace testsupport
