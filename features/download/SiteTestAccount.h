// The account the distribution tool's site test logs in with: a setting of
// the client folder (Setting\SiteTest.ini, section [SiteTest], keys UserId
// and Password), shipped with the values servers know. It is read where
// it is used and never logged, shown or written by the program.
#pragma once
#include "fw/afx.h"

// The settings file of the account.
CString GetSiteTestAccountPath();
// Reads the account; FALSE (both emptied) when the file names no user id.
BOOL ReadSiteTestAccount(CString& strUserId, CString& strPassword);
