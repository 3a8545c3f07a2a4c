// The merge of the user's block categories (UsrDefblock.def) into the system
// block definitions (block.def) of the block folder, done once per new
// block.def at start-up.
//
// The old block.def is kept as the backup "block.def.def"; the merged file
// is written beside it first and moved into place only when complete, so a
// failure at any step leaves the current definitions under one of the two
// names. The backup's last-write time equal to block.def's marks the merge
// as done (a file's creation time cannot be set everywhere).
#pragma once
#include "fw/afx.h"

enum
{
    BLOCKDEF_FAILED = 0,      // nothing changed (reported to the run log)
    BLOCKDEF_CONVERTED = 1,
    BLOCKDEF_ALREADY_DONE = 2,
};

// The merge in the block folder (kind 0, market type 0).
void ConvertBlockDefinitions();
// The merge in the given folder (with its trailing backslash); a BLOCKDEF_*
// result.
int ConvertBlockDefinitionsIn(LPCSTR lpszBlockFolder);

// File names of the merge, in the block folder.
#define BLOCKDEF_FILE "block.def"
#define BLOCKDEF_USER_FILE "UsrDefblock.def"
#define BLOCKDEF_BACKUP_SUFFIX ".def"
#define BLOCKDEF_NEW_SUFFIX ".new"
#define BLOCKDEF_INFO_FILE "UsrblockInfo.dat"
