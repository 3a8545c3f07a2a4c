// The request of one information-service text table (the publishing and
// maintenance dialogs ask for the columns, departments, grades and
// operators this way).
#pragma once
#include "fw/afx.h"
#include <vector>

// Packet type 3082: a 20-byte head (the type at 0, the requester at 4, the
// text's length at 16), then "Action=<verb>\r\n", the table's default text
// and a terminating zero.
std::vector<BYTE> MakeServiceTextRequest(LPCSTR lpszVerb, const CString& strDefault, DWORD dwRequester);
