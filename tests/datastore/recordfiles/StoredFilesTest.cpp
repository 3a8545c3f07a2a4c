/*
 * Checks the helpers that read stored answers and finance records, recognise archives by content
 * and names by extension, and copy a damaged file's bytes aside. Each test makes a DataTestFolder
 * first, writes exact bytes under it, calls a helper and compares the result with what lies on
 * disk. The two damaged-file tests hold the copy to one contract: it goes to the path plus .bad,
 * the result code tells whether it was written, and no .new~ file remains.
 */
#include "datastore/DataFiles.h"
#include "datastore/DiskBuffer.h"
#include "datastore/DataTestFolder.h"
#include <gtest/gtest.h>
#include <vector>

TEST(StoredFiles, StoredAnswerFiles)
{
    DataTestFolder folder;
    // The low byte of the type is dropped from the name, so 0x110A gives 1100, and 81 ends the
    // extension. The folder must exist once the path is asked for, since the write below goes
    // straight into it.
    const std::string strPath = std::string(GetStoredAnswerFilePath(0x110A, 81));
    EXPECT_EQ(strPath, folder / "data\\国内股票-上证证券\\OTHER\\1100.GEN81");
    EXPECT_TRUE(testsupport::IsFolder(folder / "data\\国内股票-上证证券\\OTHER"));

    BYTE request[28];
    for (int i = 0; i < 28; i++)
        request[i] = (BYTE)(0xA0 + i);
    // The 24 stored bytes come back as 24, but the first 16 are taken from the request: byte 15 is
    // 0xA0 + 15 = 0xAF, and byte 16 is the first to keep the stored 0x11.
    std::vector<BYTE> stored(24, 0x11);
    testsupport::WriteWholeFile(strPath, stored.data(), stored.size());
    CDiskBuffer answer;
    ASSERT_TRUE(ReadStoredAnswerFile(strPath.c_str(), request, sizeof(request), answer));
    ASSERT_EQ(answer.m_nSize, 24);
    EXPECT_EQ(answer.m_pData[0], 0xA0);
    EXPECT_EQ(answer.m_pData[15], 0xAF);
    EXPECT_EQ(answer.m_pData[16], 0x11);

    // 32 stored bytes are refused for the same 28-byte request that took 24. The next request, of
    // 12 bytes, is also shorter than the 16 that an answer takes from it.
    stored.resize(32);
    testsupport::WriteWholeFile(strPath, stored.data(), stored.size());
    EXPECT_FALSE(ReadStoredAnswerFile(strPath.c_str(), request, sizeof(request), answer));
    EXPECT_FALSE(ReadStoredAnswerFile(strPath.c_str(), request, 12, answer));
    EXPECT_FALSE(ReadStoredAnswerFile((strPath + "x").c_str(), request, sizeof(request), answer));
}

TEST(StoredFiles, FinanceFilesAndArchiveChecks)
{
    DataTestFolder folder;
    const std::string strFin = folder / "600000.fin";
    // 370 bytes hold two whole records of 160, and the 50 left over are not among the 320
    // returned. 100 bytes hold no whole record, so the count is 0.
    std::vector<BYTE> bytes(160 * 2 + 50, 7);
    testsupport::WriteWholeFile(strFin, bytes.data(), bytes.size());
    CDiskBuffer records;
    EXPECT_EQ(ReadStockFinanceFile(strFin.c_str(), records), 2);
    EXPECT_EQ(records.m_nSize, 320);
    testsupport::WriteWholeFile(strFin, bytes.data(), 100);
    EXPECT_EQ(ReadStockFinanceFile(strFin.c_str(), records), 0);

    const std::string strZip = folder / "a.zip";
    testsupport::WriteWholeFile(strZip, std::string("PK\x03\x04rest", 8));
    EXPECT_TRUE(IsZipArchiveFile(strZip.c_str()));
    EXPECT_FALSE(IsPackedDataFile(strZip.c_str()));
    // The same .zip name now holds other leading bytes: the checks go by content, not by name. PK
    // alone is too short to pass.
    testsupport::WriteWholeFile(strZip, std::string("\xCA\xD7\xB5\xFF", 4));
    EXPECT_TRUE(IsPackedDataFile(strZip.c_str()));
    testsupport::WriteWholeFile(strZip, "PK");
    EXPECT_FALSE(IsZipArchiveFile(strZip.c_str()));
    EXPECT_FALSE(IsZipArchiveFile((folder / "none").c_str()));

    // Case and outer spaces do not count, and only what follows the last dot is compared. A name
    // without a dot has no extension, and zipx is not cut down to zip.
    EXPECT_TRUE(HasFileExtension("exright.dat", "DAT"));
    EXPECT_TRUE(HasFileExtension("a.b.ZIP ", " zip"));
    EXPECT_FALSE(HasFileExtension("zip", "zip"));
    EXPECT_FALSE(HasFileExtension("a.zipx", "zip"));
}

namespace {

// The last write time of a file (zero when it cannot be had), and setting it.
ULONGLONG WriteTimeOf(const std::string& strPath)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(strPath.c_str(), GetFileExInfoStandard, &data))
        return 0;
    // Widened before the shift: a 32-bit value cannot be shifted by 32 places.
    return ((ULONGLONG)data.ftLastWriteTime.dwHighDateTime << 32) | data.ftLastWriteTime.dwLowDateTime;
}

bool SetWriteTime(const std::string& strPath, ULONGLONG nTime)
{
    HANDLE hFile = CreateFileA(strPath.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    FILETIME ft = {(DWORD)nTime, (DWORD)(nTime >> 32)};
    const bool bOk = SetFileTime(hFile, NULL, NULL, &ft) != FALSE;
    CloseHandle(hFile);
    return bOk;
}

} // namespace

// A damaged file that stays in place: its bytes copied aside as ".bad"
// once (a .bad of the same bytes is not written again), an older .bad of
// other bytes replaced, the file itself untouched; nothing to copy for a
// missing or empty file.
TEST(StoredFiles, DamagedFileCopiedAsideOnceWhileItStays)
{
    DataTestFolder folder;
    const std::string strPath = folder / "页面.qte";
    const std::string strAside = strPath + ".bad";
    EXPECT_EQ(std::string(GetDamagedFileAsidePath(strPath.c_str())), strAside);

    EXPECT_EQ(DAMAGED_COPY_FAILED, CopyDamagedFileAside(strPath.c_str())) << "missing";
    testsupport::WriteWholeFile(strPath, "");
    EXPECT_EQ(DAMAGED_COPY_FAILED, CopyDamagedFileAside(strPath.c_str())) << "empty";
    EXPECT_FALSE(testsupport::PathExists(strAside));
    EXPECT_EQ(DAMAGED_COPY_FAILED, CopyDamagedFileAside(""));

    // The length is given because the second byte is zero, where a plain C string would end.
    const std::string strDamaged("\x01\x00\x05\xFF", 4);
    struct Case
    {
        const char* pszWhat;
        bool bOlderAside;
        std::string strOlderAside;
        int nResult;
    };
    const Case cases[] = {
        {"no .bad before", false, "", DAMAGED_COPY_MADE},
        {"the same bytes aside", true, strDamaged, DAMAGED_COPY_ALREADY_ASIDE},
        {"other bytes of the same length", true, std::string("\x01\x00\x05\xFE", 4), DAMAGED_COPY_MADE},
        {"a longer older one", true, "older damage", DAMAGED_COPY_MADE},
        {"a shorter older one", true, "\x01", DAMAGED_COPY_MADE},
        {"an empty older one", true, "", DAMAGED_COPY_MADE},
    };
    const ULONGLONG nOld = 125911584000000000ull; // 2000-01-01
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        testsupport::WriteWholeFile(strPath, strDamaged);
        DeleteFileA(strAside.c_str());
        if (c.bOlderAside)
        {
            ASSERT_TRUE(testsupport::WriteWholeFile(strAside, c.strOlderAside));
            // The old time makes a rewrite visible: writing even the same bytes would move it to
            // the present, and the comparison with nOld below would fail.
            ASSERT_TRUE(SetWriteTime(strAside, nOld));
        }
        EXPECT_EQ(c.nResult, CopyDamagedFileAside(strPath.c_str()));
        EXPECT_EQ(strDamaged, testsupport::ReadWholeFile(strAside));
        if (c.nResult == DAMAGED_COPY_ALREADY_ASIDE)
            EXPECT_EQ(nOld, WriteTimeOf(strAside)) << "not written again";
        EXPECT_EQ(strDamaged, testsupport::ReadWholeFile(strPath)) << "the damaged file stays as it is";
        EXPECT_FALSE(testsupport::PathExists(strAside + ".new~"));
    }
}

// A page file longer than a file read whole may be (256 MiB) is copied
// aside all the same, a piece at a time; found again, it is left as it is.
TEST(StoredFiles, DamagedFileOfAnyLengthCopiedAside)
{
    DataTestFolder folder;
    const std::string strPath = folder / "big.qte";
    const std::string strAside = strPath + ".bad";
    const LONGLONG nLength = (257LL << 20) + 3;
    {
        HANDLE hFile = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
        DWORD dwWritten = 0;
        // Marks at its start, in its middle and at its end; the rest zeros.
        for (const LONGLONG nAt : {0LL, 150LL << 20, nLength - 5})
        {
            LARGE_INTEGER at;
            at.QuadPart = nAt;
            // Writing past the end stretches the file, so three short writes make all of it; the
            // last one, 5 bytes at nLength - 5, sets the exact length.
            ASSERT_TRUE(SetFilePointerEx(hFile, at, NULL, FILE_BEGIN));
            ASSERT_TRUE(WriteFile(hFile, "mark!", 5, &dwWritten, NULL));
        }
        // Opened with share mode 0, so the file cannot be opened again for copying until this
        // handle is closed.
        CloseHandle(hFile);
    }
    EXPECT_EQ(DAMAGED_COPY_MADE, CopyDamagedFileAside(strPath.c_str()));
    ASSERT_EQ((ULONGLONG)nLength, GetFileLength(strAside.c_str()));
    HANDLE hAside = CreateFileA(strAside.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(hAside, INVALID_HANDLE_VALUE);
    for (const LONGLONG nAt : {0LL, 150LL << 20, nLength - 5})
    {
        LARGE_INTEGER at;
        at.QuadPart = nAt;
        char sz[6] = {};
        DWORD dwRead = 0;
        EXPECT_TRUE(SetFilePointerEx(hAside, at, NULL, FILE_BEGIN));
        EXPECT_TRUE(ReadFile(hAside, sz, 5, &dwRead, NULL));
        EXPECT_STREQ("mark!", sz) << "at " << nAt;
    }
    // Shared for reading only, this handle would make the DeleteFileA of the copy fail if it were
    // still open.
    CloseHandle(hAside);
    EXPECT_EQ(DAMAGED_COPY_ALREADY_ASIDE, CopyDamagedFileAside(strPath.c_str()));
    EXPECT_FALSE(testsupport::PathExists(strAside + ".new~"));
    DeleteFileA(strAside.c_str());
    DeleteFileA(strPath.c_str());
}
