// Stamps of pushed files: which version of a file the client holds. The
// stamp file (DownLoadCfg.cfg) lies in the folder of the files it
// describes; its section for a file is the file's full path, key "1" holds
// the 16-byte stamp as letter pairs.
#pragma once
#include "fw/afx.h"

#define FILE_STAMP_FILE "DownLoadCfg.cfg"
enum { FILE_STAMP_SIZE = 16 };

// Writes the stamp of folder + name into folder + stamp file; the result of
// the ini write, 0 when no stamp is given.
BOOL WriteFileStamp(const BYTE* pStamp, LPCSTR lpszFolder, LPCSTR lpszName, LPCSTR lpszStampFile);
// Zeroes the 16 bytes and, when folder + name exists, reads its stamp;
// returns the number of characters stored (0 when none). When the file does
// not exist its section is removed from the stamp file, so that a later
// copy starts afresh. 0 without a stamp buffer.
int ReadFileStamp(BYTE* pStamp, LPCSTR lpszFolder, LPCSTR lpszName, LPCSTR lpszStampFile);
