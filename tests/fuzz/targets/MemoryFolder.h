// Folders of the fuzz program held in memory. A target whose reader writes,
// moves, deletes and lists files every input holds its folders here: the
// program's file calls on paths in them (CreateFileA in every mode, ReadFile,
// WriteFile, the file pointer and size, SetEndOfFile, DeleteFileA,
// MoveFile(Ex)A, CopyFileA, Create/RemoveDirectoryA, the attributes,
// FindFirst/NextFileA, GetTempFileNameA) are answered from memory, through
// the program's own import table (the product's readers are linked into
// it), as the system answers them: the same results, errors, sharing
// refusals and listings, only without Wine's server; a name with a
// wildcard or a control character is refused as the system refuses it. A
// call that only reads (the profile reads, a picture loaded from a file, a
// name with trailing dots, a device or bytes the code page cannot make) is
// the system's on a path that memory has not changed since the folders were
// last on disk. Any other call the folder does not answer itself on such a
// path (a wide-character call, a profile write, the C library's files)
// first puts the held folders on disk as they stand, and the system answers
// from then on until the input's end, when the folders are read back; so
// the reader behaves the same either way.
//
// On the disk road (AlsoThroughDisk: every seed and saved input, one other
// in DISK_ROAD_SHARE) the folders are on disk and the system answers every
// call; the memory folder answers each as well, and a difference (a result,
// an error, the bytes read, a listing) aborts the input: a finding, saved
// like any crash, that the memory folder (or the system) is wrong.
#pragma once
#include "FuzzEngine.h"
#include <string>

namespace fuzz {

// Holds the folder (a full path, with or without its trailing backslash)
// in memory from now on; the files and folders in it on disk are read in.
void HoldFolder(const std::string& strFolder);
// Puts the held folders on disk as they stand and holds none any more.
void ReleaseFolders();

// One input's use of the held folders (see above); bDisk: on the disk road.
class FolderInput
{
public:
    explicit FolderInput(bool bDisk);
    ~FolderInput();
    FolderInput(const FolderInput&) = delete;
    FolderInput& operator=(const FolderInput&) = delete;
};

struct FolderFigures
{
    unsigned long nAnswered = 0;   // calls answered from memory
    unsigned long nPutOnDisk = 0;  // inputs whose folders went to disk for a call the folder does not answer
    unsigned long nCompared = 0;   // calls compared with the system's on the disk road
};
FolderFigures GetFolderFigures();

// A difference aborts the input; the folder's own tests count them instead.
void SetFolderDifferencesAbort(bool bAbort);
unsigned long FolderDifferences();
std::string LastFolderDifference();

// Sets the hooks (once; the profile files set them before their own).
void HookFolderImports();

}
