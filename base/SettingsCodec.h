// The codec of the communication settings files without the framework, so
// that the communication library's stand-in writes the same files as the
// program: letter pairs (see LetterPairs.h) and passwords protected for the
// current Windows user (see StoredPassword.h).
#pragma once
#include <windows.h>
#include <string>

std::string EncodeLetterPairText(const void* pBytes, int nLength, bool bSigned);
// At most nSize bytes; the number written.
int DecodeLetterPairText(const char* lpszText, void* pBuffer, int nSize);
// The letter-pair text of the protected password; empty for an empty
// password or when protection is not available.
std::string ProtectPasswordText(const char* lpszPassword);
// The password of a protected text; empty when it cannot be recovered.
std::string UnprotectPasswordText(const char* lpszStored);
