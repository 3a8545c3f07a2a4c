// Profile files of one fuzz input held in memory. A target of a reader
// that goes through the profile functions puts its input files here
// instead of writing them: while they are held, the profile reads
// (GetPrivateProfileStringA, GetPrivateProfileIntA) and the existence and
// size checks (GetFileAttributesA/ExA) of the fuzz program's code (the
// product's readers are linked into it) are answered by a ProfileModel of
// the file, through the program's own import table; a file opened for
// reading alone (GENERIC_READ, OPEN_EXISTING: the profile object's read)
// reads the bytes held, through a handle of its own. Anything else that
// touches such a file (opening it otherwise, a write, a move, a listing of its
// folder, the profile section functions) first puts the file on disk as it
// stands and lets the system go on from there, so the reader's behaviour is
// the same either way, only faster. The profile reads that follow are still
// the model's, read back from the disk after every such touch and whenever
// the file's size or write time changed.
//
// On the disk road (AlsoThroughDisk: every seed and saved input, one other
// in DISK_ROAD_SHARE) the files are written to disk and the system answers;
// the model answers each read as well, and a difference aborts the input:
// a finding, saved like any crash, that the model (or the system) is wrong.
#pragma once
#include "FuzzEngine.h"
#include <string>

namespace fuzz {

class ProfileFiles
{
public:
    explicit ProfileFiles(bool bDisk);
    ~ProfileFiles();
    ProfileFiles(const ProfileFiles&) = delete;
    ProfileFiles& operator=(const ProfileFiles&) = delete;

    // The file at this full path holds these bytes.
    void Put(const std::string& strPath, const BYTE* pData, size_t nSize);
    // There is no file at this path.
    void Remove(const std::string& strPath);
    bool OnDisk() const { return m_bDisk; }

private:
    bool m_bDisk;
};

// What the profile files did in this process: reads answered from memory,
// files put on disk because something else touched them, reads compared
// with the system's on the disk road.
struct ProfileFigures
{
    unsigned long nAnswered = 0;
    unsigned long nPutOnDisk = 0;
    unsigned long nReadBack = 0;   // models of files on disk read again (they may have changed)
    unsigned long nCompared = 0;
};
ProfileFigures GetProfileFigures();

// A difference between the model and the system aborts the input (the
// fuzzer saves it); the tests of the model count them instead, and the last
// one is described here.
void SetProfileDifferencesAbort(bool bAbort);
unsigned long ProfileDifferences();
std::string LastProfileDifference();

}
