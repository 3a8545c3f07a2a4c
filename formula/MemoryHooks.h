// The program's allocator pair by kind (see base/MemHookPointers.h for the
// kinds): the main frame installs these two as the program-wide hooks with
// SetMemoryHooks(MemAllocHook, MemFreeHook). They keep no state, use only
// the process heap and may be called from any thread.
#pragma once
#include "base/MemHookPointers.h"

// A new object of the kind, or null (unknown kind, bad argument, no
// memory):
// 0: arg bytes, zero-filled (null for arg < 1);
// 1: a new 256-byte information index record slot, zero-filled, appended to
//    the CPtrArray* arg (null without a list);
// 2: a new InfoDateGroup appended to the CPtrArray* arg (null without a list);
// 3: a new FormulaCellExtra copied from the one arg points to (empty for null);
// 4: arg FormulaCells, each constructed (no value); the count is kept in the
//    32-bit word in front of the first cell, which is returned (null for arg < 1);
// 5: a new empty CString;
// 6: a new CString copied from the CString arg points to (empty for null).
void* MemAllocHook(INT_PTR arg, int nKind);
// Releases an object of the kind: kinds 0 and 1 a plain block; 2 destroys
// the group's pointer array (not the records it lists); 3 frees the extra's
// members; 4 destroys every cell; 5 and 6 the string. Nothing for null or
// an unknown kind.
void MemFreeHook(void* p, int nKind);
