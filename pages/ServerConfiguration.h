// A settings file that the server sends (answer 0x0405): a file of the
// client's Setting\ folder and the ini text for it. Normally the received
// sections are merged into the local file key by key; when the text says
// "强制使用服务器配置", it replaces the file and the old one is kept with
// "Bak" added to its name.
#pragma once
#include "fw/afx.h"

enum
{
    SERVER_CONFIG_NAME_OFFSET = 20,
    SERVER_CONFIG_NAME_SIZE = 256,
    SERVER_CONFIG_LENGTH_OFFSET = 276,
    SERVER_CONFIG_TEXT_OFFSET = 280,
};

// Results of ApplyServerConfiguration.
enum
{
    SERVER_CONFIG_REFUSED = 0,    // short packet, bad length or a name that is no plain file name
    SERVER_CONFIG_MERGED = 1,
    SERVER_CONFIG_REPLACED = 2,
    SERVER_CONFIG_FAILED = -1,    // the file could not be written; the old one stays
};

// Applies the answer to Setting\<name>. Only a plain file name is taken
// (no drive, folder separator or ".."); others are refused with a run-log
// line. A forced text is written under a temporary name first, then the
// old file is copied to "<name>Bak" (replacing an older one) and the new
// one takes the name in one step, waiting up to a second while a reader
// of another thread or program holds the old file open; on any failure
// the old file stays in place. The wait, its end and a name that could
// not be taken go to the run log.
int ApplyServerConfiguration(const BYTE* pPacket, int nLength);
// Copies every key of the section of the ini text into the ini file.
// The number of keys written.
int MergeIniSectionFromText(LPCSTR lpszSection, LPCSTR lpszText, int nLength, LPCSTR lpszFile);
// TRUE for a name that stays inside a folder: not empty, no drive, no
// separator, no "..".
BOOL IsPlainFileName(LPCSTR lpszName);
