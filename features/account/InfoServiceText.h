// The text road of the information service: request texts filled from
// their templates, the 19-byte inner request and the 24-byte frame of type
// 0x0C0A around it, and the one-separator split. (SplitToArray is the
// user-service codec's.)
#pragma once
#include "fw/afxcoll.h"

class CDataBuffer;

// The template filled with the values in order (%d, %s, %c, %f), only the
// template's commas made field separators; empty (nothing to send) when a
// value holds the separator byte or the values do not fit the template.
CString FormatInfoServiceText(LPCSTR lpszTemplate, const CStringArray& arrValues);
// Texts of a template's values.
CString InfoValue(int nValue);
CString InfoValue(char cValue);
CString InfoValue(float fValue);

// The inner request: the 19-byte header (function, caller word, text
// length) and the text, into the zeroed buffer; its size (19 + text
// length), or 0 and the buffer untouched for an empty text.
int BuildInfoServiceRequest(const CString& strText, short nFunction, long lCaller, CDataBuffer& buffer);
// The 24-byte frame of type 0x0C0A (caller value at 4, total size at 16,
// inner size at 20) and the inner request after it; the total size.
int WrapServiceFrame(const CDataBuffer& inner, CDataBuffer& frame, long lCaller);

// Splits the text at the first separator (double-byte characters are never
// split): 1 with the part before and the rest after it (the whole text and
// an empty rest without one); 0, outputs untouched, for an empty text or
// separator.
int SplitOnce(const CString& strText, CString& strFirst, CString& strRest, const CString& strSeparator);
// Splits the text at every separator byte in one pass (double-byte
// characters are never split): the array is emptied and takes the pieces;
// a separator at the very end gives no further piece; with bDropEmpty no
// empty piece is kept. 0 and the array untouched for an empty text.
// Returns the number of pieces.
int SplitFields(const CString& strText, char cSeparator, CStringArray& arrParts, bool bDropEmpty = false);
