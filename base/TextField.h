// Fixed-size text fields of records and packets: NUL-padded, and not
// necessarily terminated when the text fills the field.
#pragma once
#include "fw/afx.h"

// The text of a field of nSize bytes: up to its first NUL, at most nSize.
CString TextOfField(const char* pField, int nSize);
