// Temporary files that a save cut short (the program killed, the power
// gone) leaves beside the files it was replacing: the program's safe saves
// write a whole new file under a temporary name and then put it in the
// target's place, so at the next start such a file is only a remnant.
#pragma once
#include "fw/afx.h"

// Whether a file name is one the program's saves give their temporary
// files: "*.tmp", "*.new", "*.new~", "new~*" (a name, not a path).
BOOL IsLeftoverFileName(LPCSTR lpszName);

// Deletes the leftover temporary files of one folder (its sub-folders are
// left alone) and names them in the run log; the number deleted.
int RemoveLeftoverFiles(LPCSTR lpszFolder);

// Finishes the changes of the folder that a kill cut short after they were
// decided (their journals, see base/MoveJournal.h): the files still waiting
// under temporary names take their places and the profile values are set.
// Run at start, before the leftover files of the same folders are removed.
// The number finished; each is named in the run log.
int FinishJournals(LPCSTR lpszFolder);
