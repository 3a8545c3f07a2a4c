// The system block package that the server pushes (Setting\sysblock.ini and
// Setting\sysblock.dat) turned into the client's own block files: block.def
// (a copy of the definition file) and one <name>.blk per block, in the
// block folder.
//
// The definition file's sections are block categories, its keys block
// names, each value "start,count": the block's entries in the data file, a
// table of 12-byte entries whose first 8 bytes are a stock key.
//
// The package is outside input: a block name that CleanBlockName refuses
// (a path, a colon, a device name) gets no file and is taken out of
// block.def, with an error report; start and count are held to the table
// (entries past its end are not read, a negative number gives an empty
// file); every .blk is written whole through a temporary file (CBlockFile).
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"
#include <vector>

struct BlockConversionJob;

enum
{
    SYSBLOCK_ENTRY_SIZE = 12,
};

// The worker behind SetBlockConversionWorker: converts the job's package
// into its block folder; at the end, when a notify window is set, sends it
// the job's message with wParam 2 and lParam 0. 1 when the conversion ran
// to its end, 0 when it stopped (nothing sent).
int ConvertBlockFiles(const BlockConversionJob* pJob);

// The stock keys of a data file's bytes, in file order; FALSE (and no keys)
// when the length is no multiple of 12.
BOOL ParseSysBlockData(const BYTE* pData, size_t nSize, std::vector<StockKey>& keys);

// The entries of a definition value "start,count" held to a table of
// nTableSize entries: FALSE when the value does not have exactly two parts
// or a number is negative (the block's file is then empty, length 0); else
// nFirst and nCount name the entries of the table that exist.
BOOL ParseSysBlockRange(LPCSTR lpszValue, size_t nTableSize, size_t& nFirst, size_t& nCount);

// Sets the converter as the block conversion worker of the downloaded files.
void InstallBlockFileConverter();
