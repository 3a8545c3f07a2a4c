// Reads and writes of the application profile (Setting\Torquelin.ini once
// the application has set it) while the application object exists; the
// *ById forms take the section and key names from the string resources.
#pragma once
#include "fw/afx.h"

// FALSE when there is no application object yet; else TRUE and strValue =
// the profile value (lpszDefault when the key is missing).
BOOL ReadAppProfileString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszDefault, CString& strValue);

// Without an application object or when a name's string resource is
// missing: 0, or an empty text.
int GetProfileIntById(UINT nSectionId, UINT nKeyId, int nDefault);
int GetProfileIntBySectionId(UINT nSectionId, LPCSTR lpszKey, int nDefault);
BOOL WriteProfileIntById(UINT nSectionId, UINT nKeyId, int nValue);
BOOL WriteProfileIntBySectionId(UINT nSectionId, LPCSTR lpszKey, int nValue);
BOOL WriteProfileStringById(UINT nSectionId, UINT nKeyId, LPCSTR lpszValue);
BOOL WriteProfileStringBySectionId(UINT nSectionId, LPCSTR lpszKey, LPCSTR lpszValue);
CString GetProfileStringById(UINT nSectionId, UINT nKeyId, LPCSTR lpszDefault);
CString GetProfileStringByResId(UINT nSectionId, LPCSTR lpszKey, LPCSTR lpszDefault);
