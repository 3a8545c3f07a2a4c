/*
 * Checks CFile on real files in a temporary folder: opening and sharing, reading and seeking,
 * names and status, renaming, duplicate handles, range locks and attached handles. Failures are
 * looked at in two ways. TryOpen collects what Open reports through its exception argument, while
 * FileCause runs a call that throws and turns the exception into its cause, so both can be
 * compared with plain values. File contents are checked through TempFolder, apart from the CFile
 * under test, once that file is closed.
 */
#include "fw/afx.h"
#include "TempFolder.h"
#include <gtest/gtest.h>
#include <string>

namespace {

class FileTest : public testing::Test
{
protected:
    TempFolder m_folder;

    // The exception Open fills, with the result it returned.
    struct OpenResult
    {
        BOOL bOpened;
        int nCause;
        LONG lOsError;
        std::string strFileName;
    };
    // The file and the exception are locals, so the result carries copies of the fields. The file
    // closes on return, and no handle from one attempt can disturb the next.
    OpenResult TryOpen(const std::string& strPath, UINT nFlags)
    {
        CFile file;
        CFileException e;
        BOOL bOpened = file.Open(strPath.c_str(), nFlags, &e);
        return { bOpened, e.m_cause, e.m_lOsError, (LPCSTR)e.m_strFileName };
    }
};

// Runs fn and returns the cause of the CFileException it throws (-1: none).
template <typename Fn>
int FileCause(Fn fn, LONG* plOsError = NULL)
{
    try
    {
        fn();
    }
    catch (CFileException* e)
    {
        int nCause = e->m_cause;
        // Written only when something is thrown; otherwise the caller's value stays as it was.
        if (plOsError != NULL)
            *plOsError = e->m_lOsError;
        // The exception is thrown by pointer and belongs to whoever catches it, so its fields are
        // copied out before Delete destroys it.
        e->Delete();
        return nCause;
    }
    return -1;
}

} // namespace

TEST_F(FileTest, OpenFailuresGiveCauseAndSystemError)
{
    std::string strReadOnly = m_folder / "readonly.txt";
    TempFolder::WriteFile(strReadOnly, "locked");
    // Asserted, because the access-denied cases below mean nothing if the file stays writable.
    ASSERT_TRUE(SetFileAttributesA(strReadOnly.c_str(), FILE_ATTRIBUTE_READONLY));

    // Each row gives a path, the open flags, and the cause and system error expected. A missing
    // folder gives badPath even with modeCreate, since creating a file does not create its
    // folders, and opening a folder as a file counts as denied access.
    const struct
    {
        std::string strPath;
        UINT nFlags;
        int nCause;
        LONG lOsError;
    } cases[] = {
        { m_folder / "missing.txt", CFile::modeRead, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND },
        { m_folder / "no_dir\\x.txt", CFile::modeRead, CFileException::badPath, ERROR_PATH_NOT_FOUND },
        { m_folder / "no_dir\\x.txt", CFile::modeCreate | CFile::modeWrite, CFileException::badPath, ERROR_PATH_NOT_FOUND },
        { strReadOnly, CFile::modeWrite, CFileException::accessDenied, ERROR_ACCESS_DENIED },
        { strReadOnly, CFile::modeCreate | CFile::modeReadWrite, CFileException::accessDenied, ERROR_ACCESS_DENIED },
        { m_folder.Path(), CFile::modeRead, CFileException::accessDenied, ERROR_ACCESS_DENIED },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.strPath);
        OpenResult r = TryOpen(c.strPath, c.nFlags);
        EXPECT_FALSE(r.bOpened);
        EXPECT_EQ(r.nCause, c.nCause);
        EXPECT_EQ(r.lOsError, c.lOsError);
        EXPECT_EQ(r.strFileName, c.strPath);
    }
    // The read-only file still opens for reading.
    EXPECT_TRUE(TryOpen(strReadOnly, CFile::modeRead).bOpened);
}

TEST_F(FileTest, ConstructorThrowsWhatOpenReports)
{
    std::string strPath = m_folder / "missing.txt";
    try
    {
        CFile file(strPath.c_str(), CFile::modeRead);
        // Reached only if the constructor does not throw; FAIL then ends the test.
        FAIL() << "opened";
    }
    catch (CFileException* e)
    {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e->m_lOsError, (LONG)ERROR_FILE_NOT_FOUND);
        EXPECT_STREQ(e->m_strFileName, strPath.c_str());
        e->Delete();
    }
}

TEST_F(FileTest, SharingModes)
{
    std::string strPath = m_folder / "shared.dat";
    CFile first(strPath.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive);
    // The second handle denies nothing itself, so the refusal can come only from the exclusive
    // mode of the first.
    OpenResult r = TryOpen(strPath, CFile::modeRead | CFile::shareDenyNone);
    EXPECT_FALSE(r.bOpened);
    EXPECT_EQ(r.nCause, CFileException::sharingViolation);
    EXPECT_EQ(r.lOsError, (LONG)ERROR_SHARING_VIOLATION);
    // Without this close the constructor below would meet the same sharing violation and throw.
    first.Close();

    // Denying write lets a second reader in but turns a writer away, even one that shares
    // everything.
    CFile reader(strPath.c_str(), CFile::modeRead | CFile::shareDenyWrite);
    EXPECT_TRUE(TryOpen(strPath, CFile::modeRead | CFile::shareDenyNone).bOpened);
    EXPECT_EQ(TryOpen(strPath, CFile::modeWrite | CFile::shareDenyNone).nCause,
              CFileException::sharingViolation);
}

TEST_F(FileTest, ReadWriteSeekRoundTrip)
{
    std::string strPath = m_folder / "data.bin";
    CFile file(strPath.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    EXPECT_EQ(file.GetLength(), 0u);
    const char szData[] = "0123456789";
    file.Write(szData, 10);
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_EQ(file.GetLength(), 10u);

    char buf[16] = {};
    EXPECT_EQ(file.Seek(3, CFile::begin), 3u);
    // Reading four bytes from 3 leaves the position at 7, so the step of -2 below lands on 5.
    EXPECT_EQ(file.Read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "3456");
    EXPECT_EQ(file.Seek(-2, CFile::current), 5u);
    EXPECT_EQ(file.Seek(-1, CFile::end), 9u);
    // Asking for 16 bytes with one left is no error: the count returned is short, and at the end
    // it is 0.
    EXPECT_EQ(file.Read(buf, sizeof(buf)), 1u);
    EXPECT_EQ(buf[0], '9');
    EXPECT_EQ(file.Read(buf, sizeof(buf)), 0u);     // at the end

    // Overwrite in the middle, then write past the end after a seek.
    file.Seek(2, CFile::begin);
    file.Write("ab", 2);
    // Seeking past the end moves only the position. The write at 12 then makes the length 13 and
    // leaves bytes 10 and 11 as zeros.
    EXPECT_EQ(file.Seek(12, CFile::begin), 12u);
    file.Write("Z", 1);
    EXPECT_EQ(file.SeekToEnd(), 13u);
    file.SeekToBegin();
    EXPECT_EQ(file.GetPosition(), 0u);
    // The file is closed before it is read by name, so the open handle cannot stand in the way.
    file.Close();
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);

    std::string strBytes = TempFolder::ReadFile(strPath);
    // The length 13 is given because the literal holds zero bytes, at which a plain C string would
    // end.
    EXPECT_EQ(strBytes, std::string("01ab456789\0\0Z", 13));
}

TEST_F(FileTest, BadSeeksAndWrongAccessThrow)
{
    std::string strPath = m_folder / "seek.bin";
    TempFolder::WriteFile(strPath, "abc");
    CFile file(strPath.c_str(), CFile::modeRead);
    LONG lOsError = 0;
    // A refused seek must leave the position where it was, here 0, so the file stays usable after
    // the exception.
    EXPECT_EQ(FileCause([&] { file.Seek(-1, CFile::begin); }, &lOsError), CFileException::badSeek);
    EXPECT_EQ(lOsError, (LONG)ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(FileCause([&] { file.Write("x", 1); }, &lOsError), CFileException::accessDenied);
    EXPECT_EQ(lOsError, (LONG)ERROR_ACCESS_DENIED);

    // A closed file answers with invalidFile.
    file.Close();
    char c;
    EXPECT_EQ(FileCause([&] { file.Read(&c, 1); }), CFileException::invalidFile);
    EXPECT_EQ(FileCause([&] { file.GetLength(); }), CFileException::invalidFile);
}

TEST_F(FileTest, SetLengthCutsAndExtends)
{
    std::string strPath = m_folder / "length.bin";
    CFile file(strPath.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("abcdefgh", 8);
    // The write left the position at 8. Cutting moves it to the new end, 3, so a following write
    // would join on without a gap.
    file.SetLength(3);
    EXPECT_EQ(file.GetLength(), 3u);
    EXPECT_EQ(file.GetPosition(), 3u);
    file.SetLength(6);
    EXPECT_EQ(file.GetLength(), 6u);
    file.Close();
    // The three bytes added by the second SetLength are expected to read as zeros, not as the
    // "def" that was cut off.
    EXPECT_EQ(TempFolder::ReadFile(strPath), std::string("abc\0\0\0", 6));
}

TEST_F(FileTest, NamesOfAnOpenFile)
{
    CreateDirectoryA((m_folder / "修改数据").c_str(), NULL);
    // "誠" ends in the byte of a backslash: it must not split the name.
    std::string strPath = m_folder / "修改数据\\日线誠.v2.dat";
    CFile file(strPath.c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_STREQ(file.GetFilePath(), strPath.c_str());
    EXPECT_STREQ(file.GetFileName(), "日线誠.v2.dat");
    // The title loses only the last extension, so ".v2" stays.
    EXPECT_STREQ(file.GetFileTitle(), "日线誠.v2");
    file.Write("12345", 5);
    file.Close();
    // For a missing path GetFileAttributesA returns all bits set, the directory bit included, so a
    // zero here shows both that the file exists and that it is no folder.
    EXPECT_EQ(GetFileAttributesA(strPath.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);

    // A relative name is kept as its full path.
    char szOld[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, szOld);
    SetCurrentDirectoryA((m_folder / "修改数据").c_str());
    CFile relative("日线誠.v2.dat", CFile::modeRead);
    // The folder is switched back before the name is asked for, so the full path must have been
    // worked out while the file was opened.
    SetCurrentDirectoryA(szOld);
    EXPECT_STREQ(relative.GetFilePath(), strPath.c_str());
    EXPECT_EQ(relative.GetLength(), 5u);
}

TEST_F(FileTest, StatusOfOpenFileAndByName)
{
    std::string strPath = m_folder / "status.dat";
    TempFolder::WriteFile(strPath, "hello");
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(strPath.c_str(), status));
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_STREQ(status.m_szFullName, strPath.c_str());
    EXPECT_FALSE(status.m_attribute & CFile::directory);
    EXPECT_GT(status.m_mtime.GetTime(), 0);

    // New times and the read-only attribute, seen by both forms of GetStatus.
    CFileStatus newStatus = status;
    // The new status starts as a copy of the real one, so the fields not set here keep valid
    // values.
    newStatus.m_mtime = CTime((__time64_t)1000000000);
    newStatus.m_atime = CTime((__time64_t)1000000500);
    newStatus.m_attribute = CFile::readOnly;
    CFile::SetStatus(strPath.c_str(), newStatus);
    ASSERT_TRUE(CFile::GetStatus(strPath.c_str(), status));
    EXPECT_EQ(status.m_mtime.GetTime(), 1000000000);
    EXPECT_EQ(status.m_atime.GetTime(), 1000000500);
    EXPECT_EQ(status.m_attribute & CFile::readOnly, CFile::readOnly);
    {
        // The block closes this handle before the status is changed again below.
        CFile file(strPath.c_str(), CFile::modeRead);
        CFileStatus open;
        ASSERT_TRUE(file.GetStatus(open));
        EXPECT_EQ(open.m_size, 5u);
        EXPECT_EQ(open.m_mtime.GetTime(), 1000000000);
        EXPECT_STREQ(open.m_szFullName, strPath.c_str());
    }
    // Times of a read-only file change once the status clears the attribute.
    newStatus.m_attribute = CFile::normal;
    newStatus.m_mtime = CTime((__time64_t)1200000000);
    CFile::SetStatus(strPath.c_str(), newStatus);
    ASSERT_TRUE(CFile::GetStatus(strPath.c_str(), status));
    EXPECT_EQ(status.m_mtime.GetTime(), 1200000000);
    EXPECT_EQ(status.m_attribute & CFile::readOnly, 0);

    // A missing file is an ordinary answer for GetStatus, which returns FALSE, but a failure for
    // SetStatus, which throws.
    EXPECT_FALSE(CFile::GetStatus((m_folder / "missing").c_str(), status));
    EXPECT_EQ(FileCause([&] { CFile::SetStatus((m_folder / "missing").c_str(), newStatus); }),
              CFileException::fileNotFound);

    CFileStatus folder;
    ASSERT_TRUE(CFile::GetStatus(m_folder.Path().c_str(), folder));
    EXPECT_TRUE(folder.m_attribute & CFile::directory);
}

TEST_F(FileTest, RenameAndRemove)
{
    std::string strOld = m_folder / "old.txt";
    std::string strNew = m_folder / "new.txt";
    TempFolder::WriteFile(strOld, "x");
    CFile::Rename(strOld.c_str(), strNew.c_str());
    EXPECT_EQ(GetFileAttributesA(strOld.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(TempFolder::ReadFile(strNew), "x");

    // The source is gone by now while the target exists, so the cause reported is that of the
    // source.
    EXPECT_EQ(FileCause([&] { CFile::Rename(strOld.c_str(), strNew.c_str()); }),
              CFileException::fileNotFound);
    CFile::Remove(strNew.c_str());
    EXPECT_EQ(GetFileAttributesA(strNew.c_str()), INVALID_FILE_ATTRIBUTES);
    LONG lOsError = 0;
    EXPECT_EQ(FileCause([&] { CFile::Remove(strNew.c_str()); }, &lOsError), CFileException::fileNotFound);
    EXPECT_EQ(lOsError, (LONG)ERROR_FILE_NOT_FOUND);
}

TEST_F(FileTest, DuplicateSharesThePosition)
{
    std::string strPath = m_folder / "dup.bin";
    TempFolder::WriteFile(strPath, "abcdef");
    CFile file(strPath.c_str(), CFile::modeRead);
    file.Seek(2, CFile::begin);
    // Both handles refer to one open file and so to one position: the copy reads 'c' at 2, the
    // original then stands at 3 and reads 'd' next. The caller owns the returned object.
    CFile* pCopy = file.Duplicate();
    ASSERT_NE(pCopy, nullptr);
    EXPECT_NE(pCopy->m_hFile, file.m_hFile);
    char c = 0;
    pCopy->Read(&c, 1);
    EXPECT_EQ(c, 'c');
    EXPECT_EQ(file.GetPosition(), 3u);
    delete pCopy;               // closes its own handle only
    file.Read(&c, 1);
    EXPECT_EQ(c, 'd');
}

TEST_F(FileTest, LockedRangeBlocksOtherHandles)
{
    std::string strPath = m_folder / "lock.bin";
    TempFolder::WriteFile(strPath, "0123456789");
    // Both files are open for writing at once, so each has to share everything with the other.
    CFile owner(strPath.c_str(), CFile::modeReadWrite | CFile::shareDenyNone);
    CFile other(strPath.c_str(), CFile::modeReadWrite | CFile::shareDenyNone);
    // Locks bytes 2 to 5. The range 0 to 2 meets it at byte 2 and the range from 5 on meets it at
    // byte 5, so both are refused, while 6 to 7 only touches it and is granted.
    owner.LockRange(2, 4);
    EXPECT_EQ(FileCause([&] { other.LockRange(0, 3); }), CFileException::lockViolation);
    EXPECT_EQ(FileCause([&] { other.LockRange(5, 10); }), CFileException::lockViolation);
    other.LockRange(6, 2);
    owner.UnlockRange(2, 4);
    // The same request that failed above now has to pass; an exception here would fail the test.
    other.LockRange(0, 3);
    // Unlocking a range that is not locked is refused too.
    EXPECT_NE(FileCause([&] { owner.UnlockRange(2, 4); }), -1);
}

TEST_F(FileTest, HandleConstructorLeavesTheHandleOpen)
{
    std::string strPath = m_folder / "handle.bin";
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    {
        CFile file(h);
        file.Write("ab", 2);
        EXPECT_EQ((HANDLE)file, h);
    }
    DWORD dwFlags;
    // The CFile is gone at this point, and the call succeeds only for a handle that is still open.
    // The test therefore has to close it itself.
    EXPECT_TRUE(GetHandleInformation(h, &dwFlags));
    CloseHandle(h);
}
