// Cuts of GBK texts to fixed sizes that never split a double-byte character.
#pragma once
#include "fw/afxwin.h"

// The length of the longest start of psz (of nLength bytes, or up to its
// terminator when nLength < 0) that is at most nMax bytes and ends between
// two characters.
int GbkCutLength(LPCSTR psz, int nMax, int nLength = -1);
// Copies at most nSize - 1 bytes of psz into the buffer, cut between
// characters, and terminates it (nothing when nSize is 0).
void GbkCopy(LPSTR pszDest, int nSize, LPCSTR psz);
