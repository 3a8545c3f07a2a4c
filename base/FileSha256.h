// SHA-256 digests of files, through the system's cryptography (bcrypt),
// and the digest's text form (64 hexadecimal digits).
#pragma once
#include <windows.h>

// The digest of everything the open file holds from its start; false when
// it cannot be read or the system could not compute it. The file pointer
// is left at the end.
bool Sha256OfOpenFile(HANDLE hFile, BYTE (&digest)[32]);

// The digest from its text: exactly 64 hexadecimal digits (either case),
// blanks around them allowed; false for anything else (digest then zero).
bool ParseSha256Text(const char* pszText, BYTE (&digest)[32]);

// The digest as 64 lower-case hexadecimal digits and a terminating zero.
void FormatSha256Text(const BYTE (&digest)[32], char (&szText)[65]);
