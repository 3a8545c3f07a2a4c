// Readers of the information service's text answers: lines of a name, '='
// and a value, and the pair line of the list answers (the verb, '=', then
// key '|' value pairs separated by the byte 0x02).
#pragma once
#include "fw/afxcoll.h"

class CDataBuffer;

// The value of the first line named lpszKey (letter case ignored; a line
// splits at '=' with empty pieces dropped, so the value ends at its first
// '='): 1 and the value with its terminator in the buffer; 0 when no line
// has that name.
int FindKeyValue(LPCSTR lpszKey, CDataBuffer& buffer, const CStringArray& arrLines);
// The decimal value of the found value (sign and leading digits; 0 for
// none); 0 when the key is absent.
int FindKeyInt(LPCSTR lpszKey, CDataBuffer& buffer, const CStringArray& arrLines);
// The found value in the buffer; null when the key is absent.
LPCSTR FindKeyText(LPCSTR lpszKey, CDataBuffer& buffer, const CStringArray& arrLines);
// Reads a pair line: the action line "Action=<verb>\r\n", then the keys
// and values of its pairs (a pair without '|' has an empty value; empty
// pairs vanish). 1 when a pair was read; 0 for an empty line (outputs
// untouched) or an empty body (keys and values untouched).
int ParseActionAnswer(const CString& strLine, CString& strAction, CStringArray& arrKeys, CStringArray& arrValues);
