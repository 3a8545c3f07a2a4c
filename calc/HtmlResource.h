// The HTML resources (type 23) of the program by number.
#pragma once
#include "fw/afx.h"

// The resource's text into strText; 0 when there is none (strText empty),
// 1 otherwise (an empty resource gives an empty text).
int LoadHtmlResource(UINT nId, CString& strText, HMODULE hModule = NULL);
