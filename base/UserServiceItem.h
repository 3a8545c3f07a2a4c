// One information service or column of the user-service answers: its state
// (0 closed, non-zero open; the service number of an information page's
// entry) and two texts of the answer, and for such an entry its reservation
// number and link. Owned by CUserServiceInfo, which frees it in FreeItems.
#pragma once
#include "fw/afx.h"

struct UserServiceItem
{
    long lState;
    CString strName;
    CString strText;
    long lReservation = 0;
    CString strLink;
};
