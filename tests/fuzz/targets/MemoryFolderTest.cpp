// The memory folder answers the file calls as the system does: one run of
// calls made on the disk road (the system answers, memory answers each call
// as well and every difference is counted), then the same run in memory
// alone, with the same results and nothing left for the system to answer.
#include "FuzzHelpers.h"
#include "MemoryFolder.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace fuzz;

namespace {

// The results of one run as text, in call order. The test compares two logs index by index, so a
// line may hold just what both roads give alike: handle values, times and the temporary file's
// name stay out.
class CallLog
{
public:
    // A call's result, with the error when it failed.
    void Note(const char* pszCall, bool bOk, DWORD dwValue = 0)
    {
        // Read before the strings below are built, since an allocation may change the thread's
        // last error.
        const DWORD dwError = GetLastError();
        m_lines.push_back(std::string(pszCall) + (bOk ? " ok " + std::to_string(dwValue) : " error " + std::to_string(dwError)));
    }
    void Line(const std::string& s) { m_lines.push_back(s); }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
};

HANDLE Open(const std::string& strPath, DWORD dwAccess, DWORD dwShare, DWORD dwCreation, CallLog& log, const char* pszCall)
{
    const HANDLE h = CreateFileA(strPath.c_str(), dwAccess, dwShare, NULL, dwCreation, FILE_ATTRIBUTE_NORMAL, NULL);
    // A file opened that was there says so in the error.
    log.Note(pszCall, h != INVALID_HANDLE_VALUE, h != INVALID_HANDLE_VALUE ? GetLastError() : 0);
    return h;
}

// The names found, with attributes and size, as one line. They are sorted because the order of a
// listing is the file system's own, and the times are left out because the two runs differ in
// them. A pattern that finds nothing gives an empty line; its error is already in the log.
std::string Listing(const std::string& strPattern, CallLog& log, const char* pszCall)
{
    WIN32_FIND_DATAA fd;
    const HANDLE h = FindFirstFileA(strPattern.c_str(), &fd);
    log.Note(pszCall, h != INVALID_HANDLE_VALUE);
    std::vector<std::string> names;
    if (h != INVALID_HANDLE_VALUE)
    {
        do
            names.push_back(std::string(fd.cFileName) + "/" + std::to_string(fd.dwFileAttributes) + "/" +
                            std::to_string(fd.nFileSizeLow));
        while (FindNextFileA(h, &fd));
        // Noted before FindClose, so that the logged error is the one that ended the loop.
        log.Note("FindNextFileA at the end", false);
        FindClose(h);
    }
    std::sort(names.begin(), names.end());
    std::string s;
    for (const std::string& name : names)
        s += name + " ";
    return s;
}

// Every kind of call the folder answers, with the failures a reader meets.
void RunCalls(const std::string& f, CallLog& log)
{
    // The folder name needs its trailing backslash, as names are appended to it directly. The run
    // removes whatever it makes, because the second run starts from the folder the first one left:
    // a leftover sub folder would turn the first CreateDirectoryA into a failure.
    const std::string strSub = f + "sub", strA = f + "sub\\a.dat", strB = f + "sub\\b.dat", strC = f + "c.dat",
                      strD = f + "sub\\d.dat";
    log.Note("CreateDirectoryA", CreateDirectoryA(strSub.c_str(), NULL) != FALSE);
    log.Note("CreateDirectoryA again", CreateDirectoryA(strSub.c_str(), NULL) != FALSE);
    log.Note("CreateDirectoryA in none", CreateDirectoryA((f + "none\\x").c_str(), NULL) != FALSE);

    HANDLE h = Open(strA, GENERIC_WRITE, 0, CREATE_NEW, log, "CreateFileA new");
    DWORD dw = 0;
    // Eleven bytes are written, the pointer goes back to 5 and the file is cut there, so its size
    // is 5 and its text "hello". The move to -9 must fail and leave the file as it is.
    log.Note("WriteFile", WriteFile(h, "hello world", 11, &dw, NULL) != FALSE, dw);
    log.Note("SetFilePointer", SetFilePointer(h, 5, NULL, FILE_BEGIN) != INVALID_SET_FILE_POINTER);
    log.Note("SetEndOfFile", SetEndOfFile(h) != FALSE);
    log.Note("GetFileSize", true, GetFileSize(h, NULL));
    log.Note("SetFilePointer before the start", SetFilePointer(h, -9, NULL, FILE_BEGIN) != INVALID_SET_FILE_POINTER);
    CloseHandle(h);
    Open(strA, GENERIC_WRITE, 0, CREATE_NEW, log, "CreateFileA new again");
    Open(f + "none\\a.dat", GENERIC_WRITE, 0, CREATE_ALWAYS, log, "CreateFileA in none");
    Open(f + "x.dat", GENERIC_READ, 0, OPEN_EXISTING, log, "CreateFileA missing");

    // Sharing: a reader that lets others read refuses a writer, and the
    // file cannot go while it is open.
    const HANDLE hRead = Open(strA, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, log, "CreateFileA to read");
    Open(strA, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, log, "CreateFileA to write beside");
    // Zeroed and longer than the file, so the five bytes read end in a null when they are logged
    // as text.
    char sz[64] = {};
    log.Note("ReadFile", ReadFile(hRead, sz, sizeof(sz), &dw, NULL) != FALSE, dw);
    log.Line(std::string("read ") + sz);
    // A read at the end succeeds with 0 bytes; it is no error.
    log.Note("ReadFile at the end", ReadFile(hRead, sz, sizeof(sz), &dw, NULL) != FALSE, dw);
    log.Note("WriteFile to a reader", WriteFile(hRead, "x", 1, &dw, NULL) != FALSE);
    log.Note("DeleteFileA while open", DeleteFileA(strA.c_str()) != FALSE);
    CloseHandle(hRead);

    // Names compared case-blind; an existing file opened always.
    h = Open(f + "SUB\\A.DAT", GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS, log, "CreateFileA always");
    // The end is at 5, so two more bytes make a size of 7, which the later size checks of the copy
    // see again.
    log.Note("SetFilePointer to the end", true, SetFilePointer(h, 0, NULL, FILE_END));
    log.Note("WriteFile more", WriteFile(h, "!!", 2, &dw, NULL) != FALSE, dw);
    LARGE_INTEGER size = {};
    log.Note("GetFileSizeEx", GetFileSizeEx(h, &size) != FALSE, (DWORD)size.QuadPart);
    CloseHandle(h);

    // The file goes from a.dat to b.dat to c.dat, so the third move finds no source. The copy
    // d.dat then stands in the way of the second copy and of the plain move, and the replacing
    // move leaves d.dat alone.
    log.Note("MoveFileExA", MoveFileExA(strA.c_str(), strB.c_str(), 0) != FALSE);
    log.Note("MoveFileExA up", MoveFileExA(strB.c_str(), strC.c_str(), 0) != FALSE);
    log.Note("MoveFileExA missing", MoveFileExA(strB.c_str(), strC.c_str(), 0) != FALSE);
    log.Note("CopyFileA", CopyFileA(strC.c_str(), strD.c_str(), TRUE) != FALSE);
    log.Note("CopyFileA onto a file", CopyFileA(strC.c_str(), strD.c_str(), TRUE) != FALSE);
    log.Note("MoveFileExA onto a file", MoveFileExA(strC.c_str(), strD.c_str(), 0) != FALSE);
    log.Note("MoveFileExA replacing", MoveFileExA(strC.c_str(), strD.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE);

    DWORD dwAttributes = GetFileAttributesA(strC.c_str());
    log.Note("GetFileAttributesA moved", dwAttributes != INVALID_FILE_ATTRIBUTES, dwAttributes);
    // A missing folder on the way is a different error from a missing file in a folder that
    // exists, so both are asked.
    dwAttributes = GetFileAttributesA((f + "none\\c.dat").c_str());
    log.Note("GetFileAttributesA in none", dwAttributes != INVALID_FILE_ATTRIBUTES, dwAttributes);
    dwAttributes = GetFileAttributesA(strSub.c_str());
    log.Note("GetFileAttributesA folder", dwAttributes != INVALID_FILE_ATTRIBUTES, dwAttributes);
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    log.Note("GetFileAttributesExA", GetFileAttributesExA(strD.c_str(), GetFileExInfoStandard, &data) != FALSE,
             data.nFileSizeLow);

    log.Line(Listing(f + "sub\\*", log, "FindFirstFileA"));
    log.Line(Listing(f + "sub\\*.txt", log, "FindFirstFileA none matching"));
    log.Line(Listing(f + "none\\*", log, "FindFirstFileA in none"));
    log.Line(Listing(f + "*.*", log, "FindFirstFileA every name"));

    char szTemp[MAX_PATH] = {};
    // With 0 as the number the system picks the name and creates the file empty. The name varies
    // from run to run, so just the success and the size go to the log.
    log.Note("GetTempFileNameA", GetTempFileNameA(strSub.c_str(), "sav", 0, szTemp) != 0);
    log.Note("GetFileAttributesExA of the temporary file",
             GetFileAttributesExA(szTemp, GetFileExInfoStandard, &data) != FALSE, data.nFileSizeLow);
    log.Note("DeleteFileA the temporary file", DeleteFileA(szTemp) != FALSE);

    // The order matters: the folder is refused while d.dat is in it, then the file goes, then the
    // folder can.
    log.Note("RemoveDirectoryA full", RemoveDirectoryA(strSub.c_str()) != FALSE);
    log.Note("DeleteFileA", DeleteFileA(strD.c_str()) != FALSE);
    log.Note("DeleteFileA again", DeleteFileA(strD.c_str()) != FALSE);
    log.Note("DeleteFileA a folder", DeleteFileA(strSub.c_str()) != FALSE);
    log.Note("RemoveDirectoryA", RemoveDirectoryA(strSub.c_str()) != FALSE);
    log.Note("RemoveDirectoryA again", RemoveDirectoryA(strSub.c_str()) != FALSE);
    Open(f + "a?b", GENERIC_READ, 0, OPEN_EXISTING, log, "CreateFileA a wildcard");
    // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
    // the escape.
    Open(f + "a\x01" "b", GENERIC_READ, 0, OPEN_EXISTING, log, "CreateFileA a control character");
    log.Line(Listing(f + "*", log, "FindFirstFileA at the end"));
}

} // namespace

TEST(MemoryFolder, AnswersEveryCallAsTheSystemDoes)
{
    const std::string strFolder = MakeFastWorkFolder("memoryfolder");
    HoldFolder(strFolder);
    // Differences are counted here, so that the whole run is made and the last one can be shown.
    // The setting is global and is put back below.
    SetFolderDifferencesAbort(false);
    const unsigned long nDifferencesBefore = FolderDifferences();
    CallLog disk, memory;
    {
        // The block ends the input before the next one begins, and before the figures are read.
        FolderInput input(true);
        RunCalls(strFolder, disk);
    }
    EXPECT_EQ(FolderDifferences(), nDifferencesBefore) << LastFolderDifference();
    const FolderFigures before = GetFolderFigures();
    {
        FolderInput input(false);
        RunCalls(strFolder, memory);
    }
    const FolderFigures after = GetFolderFigures();
    SetFolderDifferencesAbort(true);
    // The folder is let go and removed before the logs are compared, as the failed ASSERT below
    // would leave the test at once.
    ReleaseFolders();
    RemoveWorkFolder(strFolder);

    EXPECT_EQ(after.nPutOnDisk, before.nPutOnDisk) << "a call was left to the system";
    // A floor, not an exact count: it shows that the second run was really answered from memory.
    EXPECT_GT(after.nAnswered, before.nAnswered + 50);
    // The loop indexes both logs by the length of one, so unequal lengths must stop the test here.
    ASSERT_EQ(memory.Lines().size(), disk.Lines().size());
    for (size_t i = 0; i < disk.Lines().size(); i++)
        EXPECT_EQ(memory.Lines()[i], disk.Lines()[i]) << "call " << i;
}
