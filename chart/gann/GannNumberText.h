// The number check of the Gann parameter dialogs: after trimming, only
// digits, '-' and '+' (and '.' where decimals are allowed); an empty text
// passes and reads as 0. A field that fails is refused with its message
// under "提示" and the dialog stays.
#pragma once
#include "fw/afx.h"

// TRUE with the value (C library conversion) when the text passes.
BOOL ReadGannNumber(CString strText, BOOL bDecimals, double* pValue);

// The field's text, trimmed.
CString GannFieldText(HWND hDialog, int nId);
// The refusal of a field's text under "提示".
void WarnGannInput(HWND hDialog, LPCSTR lpszText);
// Reads a field by the check; a text that fails is refused with
// lpszRefusal (FALSE, the value untouched).
BOOL ReadGannField(HWND hDialog, int nId, BOOL bDecimals, double* pValue, LPCSTR lpszRefusal);
