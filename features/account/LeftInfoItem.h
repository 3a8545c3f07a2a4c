// LeftInfoItem: one item of an information-column page group: its text and
// its value (the link's last part).
#pragma once
#include "fw/afx.h"

struct LeftInfoItem
{
    CString text;
    CString value;
};
