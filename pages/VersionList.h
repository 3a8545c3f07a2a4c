// The version list of the installed client, Setting\HqVersion.dat: for every
// stamped .exe and then .dll of the program folder its version ([version],
// without the stamp's first three characters), its update address ([HTTP])
// and its file name ([TCP]), after a header of comment lines. The update
// server compares it with its own list.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

#define VERSION_LIST_FILE "HqVersion.dat"
// The update server's version list; each file lies beside it.
#define VERSION_LIST_UPDATE_ADDRESS "http://127.0.0.1/update/HqVersion.dat"

// Writes the list of the modules of lpszFolder (with its trailing
// backslash; the program folder when null) into lpszListPath (Setting\
// HqVersion.dat when null), the file made anew; the records found are
// left in arrRecords (ModuleVersionEntry*, the caller frees them with
// FreeVersionList). With bReport, "文件产生成功: " and the path are shown.
// The number of records.
int MakeVersionList(CPtrArray& arrRecords, BOOL bReport, LPCSTR lpszFolder = NULL, LPCSTR lpszListPath = NULL);
void FreeVersionList(CPtrArray& arrRecords);
