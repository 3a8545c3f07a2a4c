// Error texts shown to the user: in the notice window of the current page
// frame, or in a message box while no page frame is open.
#pragma once
#include "fw/String.h"

// The current page frame gets "PIM_DOWNLOADDATA_MSG" 8 with "错误提示..."
// and a blank line before the text (its notice window shows it): 1. With no
// page frame the text alone goes to a message box: 0.
int ShowErrorNotice(const CString& strText);
