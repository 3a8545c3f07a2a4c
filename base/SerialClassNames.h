// The program's serialisable classes: the only classes of the program that
// an archive may name. Page files, drawings and alarms come from disk, so
// an archive that names any other class of the program fails with the
// archive exception and creates nothing (the framework's reader accepts
// only serialisable classes, and of the program's classes only these are
// declared so, with schema 0). A library that builds one of them registers
// it with IMPLEMENT_SERIAL; no other class of the program may be.
#pragma once
#include "fw/afx.h"

// The 31 names, in order; *pnCount receives the count.
const char* const* GetSerialClassNames(int* pnCount);
// TRUE when the name is on the list (compared with case).
BOOL IsSerialClassName(LPCSTR lpszClassName);
