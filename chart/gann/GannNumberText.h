// The number check of the Gann parameter dialogs: after trimming, only
// digits, '-' and '+' (and '.' where decimals are allowed); an empty text
// passes and reads as 0.
#pragma once
#include "fw/afx.h"

// TRUE with the value (C library conversion) when the text passes.
BOOL ReadGannNumber(CString strText, BOOL bDecimals, double* pValue);
