// CUxToolBarCmdUI: the command-UI object of a toolbar button (m_pOther the
// bar, m_nIndex the button): Enable and SetCheck change the button's style
// and the command's state in the bar's profile; SetText is ignored.
#pragma once
#include "fw/CmdUI.h"

class CUxToolBarCmdUI : public CCmdUI
{
public:
    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR) {}
};
