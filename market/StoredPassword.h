// Passwords kept in the communication settings files. A stored password is
// protected for the current Windows user (CryptProtectData with the
// program's own entropy) and written as signed letter pairs; it is never
// stored in clear nor in a reversible scramble. The same password gives a
// different text each time it is protected.
#pragma once
#include "fw/afx.h"

// The letter-pair text of the protected password; empty for an empty
// password or when protection is not available.
CString ProtectStoredPassword(LPCSTR lpszPassword);
// The password of a text made by ProtectStoredPassword; empty when the text
// is empty, damaged, or was protected by another user or machine.
CString UnprotectStoredPassword(LPCSTR lpszStored);
