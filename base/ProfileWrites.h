// A file of profile values: ini sections whose values are to be set in a
// profile in one replacement of it, the sections named under [清除] emptied
// first. A change that sets profile values together with files it moves
// into place keeps its values so, until its journal is carried out (see
// base/MoveJournal.h); setting them again gives the same profile.
#pragma once
#include "fw/afx.h"
#include <string>

// The section of a file of values whose keys name the profile sections
// that are emptied before the values are set.
extern const char PROFILE_WRITES_CLEAR_SECTION[];

void ApplyProfileWrites(LPCSTR lpszWrites, LPCSTR lpszProfile);
// The same with wide paths (a journal's profile step).
void ApplyProfileWritesOf(const std::wstring& strWrites, const std::wstring& strProfile);
