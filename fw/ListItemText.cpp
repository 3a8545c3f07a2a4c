#include "fw/ListItemText.h"

#include <vector>

namespace fwdetail {

void GetListItemText(HWND hWnd, UINT nGetMsg, int nIndex, int nLen, CString& rString)
{
    static_assert(LB_ERR == CB_ERR, "one error value for both controls");
    if (nLen < 0) {
        rString.Empty();
        return;
    }
    // Room for a double-byte character per reported character.
    std::vector<TCHAR> buf((size_t)nLen * 2 + 1, 0);
    if (::SendMessage(hWnd, nGetMsg, nIndex, (LPARAM)buf.data()) == LB_ERR)
        buf[0] = 0;
    rString = buf.data();
}

}  // namespace fwdetail
