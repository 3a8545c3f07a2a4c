// Client folders by kind and the folder and file helpers that go with them.
// The client directory is the folder of the running executable with a
// trailing backslash; every folder of the client lies directly below it.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

// Folder kinds of GetSysPath.
enum
{
    SYSPATH_BLOCK = 0,            // prefix + Block\ (prefix by market class)
    SYSPATH_SAVEDRAWINFO = 1,     // SaveDrawInfo\ .
    SYSPATH_SAVEGRIDINFO = 2,     // SaveGridInfo\ .
    SYSPATH_SAVEPAGEINFO = 3,     // SavePageInfo\ .
    SYSPATH_SETTING = 4,          // Setting\ .
    SYSPATH_SELFDIR = 5,          // SelfDir\ .
    SYSPATH_SELFMENU = 6,         // SelfMenu\ .
    SYSPATH_SELFTEMP = 7,         // SelfTemp\ .
    SYSPATH_DOWNLOADTEMP = 8,     // DownloadDataTemp\ .
    SYSPATH_DEFAULT = 9,          // Default\ (also every unknown kind)
    SYSPATH_INFODATA = 10,        // InfoData\ .
    SYSPATH_INFODATA_CURRENT = 11,// InfoData\<current information data name>\ (not created)
    SYSPATH_QQBASE = 12,          // QQBasePath\ .
    SYSPATH_MEMO = 13,            // Memo\ .
    SYSPATH_FINANCIALDATA = 14,   // FinancialData\ .
    SYSPATH_HTML = 15,            // html\ .
    SYSPATH_KEYBOARD = 16,        // Keyboard\ .
    SYSPATH_USERDEFINEINDEX = 17, // UserDefineIndex\UserDefineIndex.dat (a file)
    SYSPATH_FENSHIDAT = 18,       // FenshiDat\ .
    SYSPATH_INITDAT = 19,         // InitDat\ .
    SYSPATH_XIADAN = 20,          // XiaDan\ .
    SYSPATH_MODIFIEDDATA = 21,    // 修改数据\ .
    SYSPATH_BLOCKINDEX = 22,      // 板块指数\ .
    SYSPATH_EXTERNDLL = 23,       // ExternDll\ .
    SYSPATH_SPLITDIR = 24,        // SplitDir\ .
    SYSPATH_SPLITRESTOREDIR = 25, // SplitRestoreDir\ .
    SYSPATH_SPLITSETTING = 26,    // SplitSetting\ .
    SYSPATH_SELFBLOCK = 27,       // prefix + Block\, archived as selfBlock.zip
    SYSPATH_FACE = 28,            // Face\ .
};

// Computes the client directory if it is not known yet (called once at
// start-up, before the application's base initialisation).
void InitAppDir();
// The client directory, with its trailing backslash.
CString GetAppDir();
// The folder of a kind, created (one level) when missing; kind 17 gives a
// file path, kind 11 is not created. wMarketType selects the block prefix of
// kinds 0 and 27 (HQ, GG, QH, WH by market class).
CString GetSysPath(int nKind, WORD wMarketType = 0);
// The archive name of a folder kind of the user's own settings, or "".
CString GetSelfSettingsZipName(int nKind);
// 1 when the folder exists or was made; without bAllLevels one level is
// tried and 1 returned regardless; with it 0 when a level cannot be made.
BOOL MakeDir(LPCSTR lpszPath, BOOL bAllLevels);
// Deletes a folder with everything in it: 0 for an empty path, 1 for a path
// that does not exist, else the result of removing the folder itself.
BOOL DeleteFolderTree(LPCSTR lpszPath);
// Cuts the file name of the path before its first character of /\:*?"<>|.
BOOL MakeValidFileName(CString& strPath);
// A text (a title, not a path) made fit to be a file name: cut before its
// first character of /\:*?"<>| (bCut), or every such character removed.
// Double-byte characters are kept whole. TRUE when the text changed.
BOOL MakeValidFileTitle(CString& strTitle, BOOL bCut);
// Splits the text at each whole occurrence of the separator; the rest after
// the last separator is always the last piece. Returns the piece count.
int SplitString(LPCSTR lpszText, LPCSTR lpszSeparator, CStringArray& arrPieces);
