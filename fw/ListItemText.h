// The text of a list box or combo box item (LB_GETTEXT, CB_GETLBTEXT).
#pragma once
#include "fw/Wnd.h"

namespace fwdetail {

// Fetches item nIndex, whose length message answered nLen, with nGetMsg
// into rString; empty when either message fails (LB_ERR, CB_ERR).
void GetListItemText(HWND hWnd, UINT nGetMsg, int nIndex, int nLen, CString& rString);

}  // namespace fwdetail
