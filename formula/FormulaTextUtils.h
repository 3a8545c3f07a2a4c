// Text helpers of the formula library that other parts of the program use
// as well: wrapping a long text at a byte length without cutting a
// double-byte character, and a string from a counted record.
#pragma once
#include "fw/afx.h"

// The leading characters of the text (up to its first NUL) taken while the
// bytes taken so far stay below *pMaxBytes, so that the result may end one
// character beyond the limit and a double-byte character is never cut. Only
// ASCII letters, digits, printable punctuation, the space and double-byte
// characters are kept; control characters (TAB, CR, LF, ...) are dropped.
// *pMaxBytes receives the bytes taken; pRest (when given) the remaining
// characters. A null pMaxBytes counts as 0.
CString WrapTextAtLength(CString strText, int* pMaxBytes, CString* pRest);

// A string from a record {int32 length; bytes}; empty for null or a length
// of 0 or less. The record is trusted to hold its length's bytes.
CString StringFromCounted(const void* pCounted);
// The same over a record of nAvailable bytes: a length past them is cut to
// what the record holds; empty when it holds not even the length.
CString StringFromCounted(const void* pCounted, size_t nAvailable);
