// The main server of the site settings as a login record: the data tools
// open links of their own to it.
#pragma once
#include "fw/afx.h"
#include "market/LoginRecord.h"

// Loads the current server of the main server kind from Communication.ini
// (the program-wide settings path) and copies its port, address, user id
// and password into the record. FALSE, with the record unchanged, when the
// settings name no such server. pName, when given, takes the server's name.
BOOL ReadCurrentServerAddress(LoginRecord* pLogin, CString* pName = NULL);
