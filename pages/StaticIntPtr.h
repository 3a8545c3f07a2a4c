// A process-wide integer handed out by address, for records that take a
// small constant by pointer.
#pragma once
#include "fw/afxwin.h"

// Stores the value in the one process-wide integer and returns its address;
// every call overwrites what the previous one stored.
INT32* StaticIntPtr(INT32 nValue);
