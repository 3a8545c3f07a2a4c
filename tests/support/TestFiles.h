// Files and folders that tests make, read and remove: whole files read and
// written byte for byte, and fresh folders under the temporary folder.
#pragma once
#include <windows.h>
#include <string>

namespace testsupport {

// The whole file into strBytes; false (and strBytes empty) when it cannot
// be opened.
bool ReadFileBytes(const std::string& strPath, std::string& strBytes);
// The whole file, or "" when it cannot be opened.
std::string ReadWholeFile(const std::string& strPath);

// Makes or replaces the file with these bytes; false when it cannot be
// written in full.
bool WriteWholeFile(const std::string& strPath, const void* pData, size_t nSize);
bool WriteWholeFile(const std::string& strPath, const std::string& strBytes);

bool PathExists(const std::string& strPath);
bool IsFolder(const std::string& strPath);

// The folder of the running executable, with the trailing backslash.
std::string ModuleFolder();

// Places a program file (Torqu.exe, a DLL) at strTo: a hard link to
// strFrom where the file system has them, else a copy; a file at strTo is
// replaced. False when neither could be made.
bool PlaceFile(const std::string& strFrom, const std::string& strTo);
// A file of the source tree (a path relative to the tree's root, with
// "/"), as a Windows path; "" when TORQU_TEST_DATA (the test's source
// folder tests/<area>/<group>, a Unix path) is not set.
std::string SourceTreeFile(const std::string& strRelative);
// A UTF-8 text as GBK, the code page of the program's files.
std::string Utf8ToGbk(const std::string& strUtf8);

// A new folder "<temporary folder><tag>_<process>_<count>\" (with the
// trailing backslash), made empty.
std::string MakeTempFolder(const char* pszTag);
// Removes everything inside the folder (read-only files too) and keeps it.
void EmptyFolder(const std::string& strFolder);
// Removes the folder with everything in it. Either form of the path, with
// or without the trailing backslash, is taken.
void RemoveFolderTree(const std::string& strFolder);

}
