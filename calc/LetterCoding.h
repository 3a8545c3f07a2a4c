// Binary blocks as texts of printable letters: query parameters of
// requests, page commands of the program's web pages and stored prompt
// lists carry records this way. Each byte, taken as a signed value v,
// becomes two characters 'A' + (v rem 16) and 'A' + (v quot 16) (division
// truncated toward zero), so a text holds only '2'..'P' and never a NUL.
// A marked text starts with the four bytes FE FE FE FE ("?A?A?A?A") so a
// reader can tell an encoded record from other text. No state: safe on any
// thread.
#pragma once
#include "fw/afx.h"

// The 2n characters of the n bytes at pData (n < 0 counts as 0).
CString EncodeLetters(const void* pData, int nLength);
// The marker, then the n bytes, encoded: 2(n + 4) characters.
CString EncodeMarkedLetters(const void* pData, int nLength);
// Decodes pairs of pszText (nTextLength characters) into pOut until the
// text ends, a first character is NUL or nOutSize bytes are written, then
// writes a NUL after the last byte: pOut must hold nOutSize + 1 bytes.
// Nothing is written when a pointer is null or nOutSize <= 0. A text of
// odd length decodes its last character with the NUL that ends it.
void DecodeLetters(const char* pszText, int nTextLength, void* pOut, int nOutSize);
// DecodeLetters, then whether the first four bytes written are the marker.
int DecodeMarkedLetters(const char* pszText, int nTextLength, void* pOut, int nOutSize);
