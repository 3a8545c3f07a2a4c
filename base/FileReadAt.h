// Reading a given number of bytes at an offset of an open file.
#pragma once
#include "fw/FwDefs.h"

// Reads exactly nSize bytes at nOffset into pBuffer; FALSE when the file
// cannot be positioned there or gives fewer bytes.
BOOL ReadFileAt(HANDLE hFile, LONGLONG nOffset, void* pBuffer, DWORD nSize);
