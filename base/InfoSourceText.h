// The source text of an information item: key format, provider, path key
// and configuration file joined by ';'. It travels in information requests
// (128 bytes) and favourites (256 bytes) and comes back in the answers.
#pragma once
#include "fw/afx.h"

enum { INFO_SOURCE_TEXT_SIZE = 128 };

// The four parts joined by ';'; an empty part is written as one blank.
CString JoinInfoSourceText(LPCSTR lpszKeyFormat, LPCSTR lpszProvider, LPCSTR lpszPathKey, LPCSTR lpszFileName);
// Splits the text at ';' into up to four parts trimmed of blanks; the
// configuration file is "infopath.ini" when fewer than four parts are
// found (parts beyond the fourth are ignored). Returns the number of parts.
int ParseInfoSourceText(LPCSTR lpszSource, CString& strKeyFormat, CString& strProvider, CString& strPathKey,
                        CString& strFileName);
// The same for a fixed text field that need not be terminated.
int ParseInfoSourceField(const void* pField, int nSize, CString& strKeyFormat, CString& strProvider,
                         CString& strPathKey, CString& strFileName);
