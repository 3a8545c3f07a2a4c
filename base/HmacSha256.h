// HMAC-SHA256 through the system's cryptography (bcrypt). Plain Win32 and
// no framework: the communication stand-in DLL compiles it too.
#pragma once
#include <windows.h>

// The 32-byte HMAC-SHA256 of the message under the key (a key of no bytes
// when nKey is 0); false when the system could not compute it.
bool HmacSha256(const BYTE* pKey, int nKey, const BYTE* pMessage, int nMessage, BYTE (&mac)[32]);
