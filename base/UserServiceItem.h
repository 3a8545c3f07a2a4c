// One information service or column of the user-service answers: its state
// (0 closed, non-zero open) and two texts of the answer. Owned by
// CUserServiceInfo, which frees it in FreeItems.
#pragma once
#include "fw/afx.h"

struct UserServiceItem
{
    long lState;
    CString strName;
    CString strText;
};
