// Installing a downloaded update: the configuration files that the download
// left in SelfTemp\ are merged into Setting\, then the setup program of the
// program folder runs (only when it is the declared one) and the client
// closes.
#pragma once
#include <windows.h>
#include "fw/afx.h"

#define UPDATE_SITE_SECTION "站点公共信息"

// Merges the server's copy of a configuration file into the local one;
// whether it applied. An "old" server copy (是否为旧的版本) changes nothing;
// a forced one (强制使用服务器配置) replaces the local file whole, its former
// self kept as local + ".Bak" (an older .Bak is replaced); when the copy
// fails the local file stays as it was. Otherwise the server's version
// (当前版本号) and every key of its other sections are written into the
// local file (keys only in the local file stay).
BOOL MergeUpdateConfigFile(const CString& strLocal, const CString& strServer);
// Whether a downloaded file stays out of the merge: "lastPage.pgn" and
// names whose extension (the text after the first point) is exe or dll.
BOOL IsUpdateMergeSkipped(const CString& strName);
// Whether a name is a plain file name that may be written under SelfTemp\:
// not empty, no folder part, no drive, not "." or "..", no characters a
// file name cannot hold, no device name (CON, NUL, COM1 ...).
BOOL IsPlainUpdateFileName(const CString& strName);
// Merges every mergeable file of SelfTemp\ into Setting\ (deleting the
// SelfTemp\ copy of each one that applied); the number merged.
int MergeDownloadedConfigFiles();
// Installs the update: merges the files, then runs the program folder's
// Setup.EXE under the declared digest (64 hexadecimal digits) and asks the
// main window to close. FALSE (the client keeps running) without a main
// window and instance, or when the setup program is refused.
BOOL InstallDownloadedUpdate(HWND hMainWnd, HINSTANCE hInstance, LPCSTR lpszSetupDigest);
