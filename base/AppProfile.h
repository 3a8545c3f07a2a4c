// Reads of the application profile (Setting\Torquelin.ini once the
// application has set it) while the application object exists.
#pragma once
#include "fw/afx.h"

// FALSE when there is no application object yet; else TRUE and strValue =
// the profile value (lpszDefault when the key is missing).
BOOL ReadAppProfileString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszDefault, CString& strValue);
