// The user-defined information items of the Setting folder's
// userdefinfo.ini: each non-empty value of any section is one item, counted
// from 0 over the keys of all sections in file order.
#pragma once
#include "fw/afx.h"

// The value of the key (lpszKey given and present in some section), or
// else of item n; pstrSection gets the name of the section it stands in.
// Empty (and pstrSection untouched) when there is none.
CString ReadUserDefInfoItem(LPCSTR lpszFileName, int nItem, CString* pstrSection, LPCSTR lpszKey);
