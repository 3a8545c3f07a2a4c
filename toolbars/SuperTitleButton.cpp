// The hover title's buttons.
#include "toolbars/SuperTitleButton.h"

bool CSuperTitleButton::HasDropDownMenu() const
{
    const int nID = m_hWnd != NULL ? ::GetDlgCtrlID(m_hWnd) : 0;
    return nID >= 1201 && nID <= 1203;
}
