// The release of the program-wide market data when the last page frame lets
// its program data go.
#pragma once
#include "fw/FwDefs.h"

// Frees the market tables, deletes the local data object, frees the finance
// and ex-rights records with their maps, then runs the releasers of the
// further program-wide objects (the column catalogue, which saves its
// columns first, and the like), last added first.
void ReleaseProgramData();

// Adds a releaser of a program-wide object that ReleaseProgramData must
// delete and forget; an owner adds its releaser when it creates the object.
// Adding the same function again has no effect.
typedef void (*ProgramDataReleaser)();
void AddProgramDataReleaser(ProgramDataReleaser pfnRelease);
