// The letter-pair encoding of binary values in the communication settings
// files: two characters per byte. The unsigned form writes 'A' + low nibble,
// 'A' + high nibble; the signed form takes the byte as a signed number and
// writes 'A' + (v rem 16), 'A' + (v quot 16) (truncating toward zero). Both
// decode by (first + 16 x second - 81) mod 256.
#pragma once
#include "fw/afx.h"

CString EncodeLetterPairs(const void* pBytes, int nLength, BOOL bSigned);
// Decodes at most nSize bytes into pBuffer (a lone last character is
// ignored); returns the number of bytes written.
int DecodeLetterPairs(LPCSTR lpszText, void* pBuffer, int nSize);

// Clears the buffer, reads the value (at most 4095 characters) and decodes
// at most nLength bytes into it; returns the number of characters read, 0
// when the value is missing or empty.
int GetPrivateProfileBlock(LPCSTR lpszSection, LPCSTR lpszKey, void* pBuffer, int nLength, LPCSTR lpszFile);
// Writes the bytes as signed letter pairs; the result of the ini write.
BOOL WritePrivateProfileBlock(LPCSTR lpszSection, LPCSTR lpszKey, const void* pBytes, int nLength,
                              LPCSTR lpszFile);
