/*
 * Reads and saves whole data files and keeps copies of damaged ones. A save writes a companion
 * file first and moves it over the target only once its bytes are flushed, so a failed write
 * leaves the target alone. The companion lies beside the target or in a "new~" subfolder, which is
 * made ready once per process and remembered in a set under a lock. The readers of particular
 * formats build on ReadWholeFile, which gives the complete content or an empty buffer.
 */
#include "datastore/DataFiles.h"
#include "datastore/DataPaths.h"
#include "datastore/DiskBuffer.h"
#include "base/LeftoverFiles.h"
#include "fw/MoveInPlace.h"
#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

HANDLE OpenForReading(LPCSTR lpszPath)
{
    // Sharing write and delete access keeps a reader from blocking a program that writes, renames
    // or replaces the file meanwhile.
    return CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, NULL);
}

BOOL HasMagic(LPCSTR lpszPath, DWORD dwMagic)
{
    if (lpszPath == NULL || *lpszPath == '\0')
        return FALSE;
    HANDLE hFile = OpenForReading(lpszPath);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwValue = 0, dwRead = 0;
    // A file of fewer than four bytes reads successfully but short, hence the test of dwRead.
    BOOL bOk = ReadFile(hFile, &dwValue, 4, &dwRead, NULL) && dwRead == 4 && dwValue == dwMagic;
    CloseHandle(hFile);
    return bOk;
}

BOOL WriteAll(HANDLE hFile, const void* pData, int nSize)
{
    const BYTE* p = static_cast<const BYTE*>(pData);
    while (nSize > 0)
    {
        // Writes at most 16 MB at a time: 40 MB go out as 16, 16 and 8. A short write, as on a
        // full disk, is a failure. Size 0 writes nothing and succeeds.
        DWORD dwChunk = (DWORD)std::min(nSize, 1 << 24), dwWritten = 0;
        if (!WriteFile(hFile, p, dwChunk, &dwWritten, NULL) || dwWritten != dwChunk)
            return FALSE;
        p += dwChunk;
        nSize -= (int)dwChunk;
    }
    return TRUE;
}

// Makes the companion file for a save; INVALID_HANDLE_VALUE when it cannot.
HANDLE CreateCompanion(const CString& strTemp)
{
    // A companion left by an interrupted save is overwritten. With no sharing, a second save using
    // the same companion fails to open it while the first is still writing.
    return CreateFileA(strTemp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
}

// Puts the companion file, its bytes written (bWritten), in the target's
// place; a failure deletes it.
BOOL PutInPlace(HANDLE hFile, const CString& strTemp, LPCSTR lpszPath, BOOL bWritten)
{
    // Flushed before the move, so that the target's name does not come to stand for bytes that
    // have not reached the disk.
    BOOL bOk = bWritten && FlushFileBuffers(hFile);
    // Must come before the move and the delete, since the handle was opened without sharing.
    CloseHandle(hFile);
    if (bOk)
        bOk = AfxMoveFileInPlace(strTemp, lpszPath);
    if (!bOk)
        DeleteFileA(strTemp);
    return bOk;
}

// Writes the bytes to the companion file and puts it in the target's place.
BOOL FinishSave(HANDLE hFile, const CString& strTemp, LPCSTR lpszPath, const void* pData, int nSize)
{
    return PutInPlace(hFile, strTemp, lpszPath, WriteAll(hFile, pData, nSize));
}

// Files of any length are copied and compared a piece at a time.
const DWORD STREAM_PIECE = 1 << 20;

// The next nSize bytes of the file, all of them; FALSE when they cannot be read.
BOOL ReadPiece(HANDLE hFile, BYTE* pTo, DWORD nSize)
{
    DWORD dwRead = 0;
    return ReadFile(hFile, pTo, nSize, &dwRead, NULL) && dwRead == nSize;
}

// Whether the two open files, both of nLength bytes, hold the same bytes.
BOOL SameBytes(HANDLE hOne, HANDLE hOther, ULONGLONG nLength)
{
    // Both files are read from their current positions, so they must stand at the start, and are
    // left further on.
    std::vector<BYTE> one(STREAM_PIECE), other(STREAM_PIECE);
    while (nLength > 0)
    {
        const DWORD n = (DWORD)std::min<ULONGLONG>(nLength, STREAM_PIECE);
        if (!ReadPiece(hOne, one.data(), n) || !ReadPiece(hOther, other.data(), n) ||
            memcmp(one.data(), other.data(), n) != 0)
            return FALSE;
        nLength -= n;
    }
    return TRUE;
}

// Copies nLength bytes of one open file into the other.
BOOL CopyBytes(HANDLE hFrom, HANDLE hTo, ULONGLONG nLength)
{
    std::vector<BYTE> piece(STREAM_PIECE);
    while (nLength > 0)
    {
        const DWORD n = (DWORD)std::min<ULONGLONG>(nLength, STREAM_PIECE);
        if (!ReadPiece(hFrom, piece.data(), n) || !WriteAll(hTo, piece.data(), (int)n))
            return FALSE;
        nLength -= n;
    }
    return TRUE;
}

} // namespace

CFile* OpenDataFile(LPCSTR lpszPath, BOOL bExisting)
{
    if (lpszPath == NULL || *lpszPath == '\0')
        return NULL;
    CFile* pFile = new CFile;
    UINT nFlags = CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary;
    // modeCreate empties a file that is already there. With bExisting set, a missing file makes
    // the open fail instead.
    if (!bExisting)
        nFlags |= CFile::modeCreate;
    if (!pFile->Open(lpszPath, nFlags))
    {
        delete pFile;
        return NULL;
    }
    // The caller owns the object and has to delete it.
    return pFile;
}

ULONGLONG GetFileLength(LPCSTR lpszPath)
{
    if (lpszPath == NULL || *lpszPath == '\0')
        return 0;
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A missing file, a folder and an empty file all give 0, so the result does not tell them
    // apart.
    if (!GetFileAttributesExA(lpszPath, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    return ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

BOOL ReadWholeFile(LPCSTR lpszPath, CDiskBuffer& buffer, int nMaxSize)
{
    buffer.Free();
    if (lpszPath == NULL || *lpszPath == '\0')
        return FALSE;
    HANDLE hFile = OpenForReading(lpszPath);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    LARGE_INTEGER size;
    // The size is held to nMaxSize before it is cast to int, so a huge file cannot turn into a
    // small or negative size. An empty file counts as a failure.
    BOOL bOk = GetFileSizeEx(hFile, &size) && size.QuadPart > 0 && size.QuadPart <= nMaxSize &&
               buffer.Allocate((int)size.QuadPart) != NULL;
    if (bOk)
    {
        DWORD dwRead = 0;
        bOk = ReadFile(hFile, buffer.m_pData, (DWORD)buffer.m_nSize, &dwRead, NULL) &&
              dwRead == (DWORD)buffer.m_nSize;
    }
    CloseHandle(hFile);
    if (!bOk)
        buffer.Free();
    return bOk;
}

BOOL WriteFileSafely(LPCSTR lpszPath, const void* pData, int nSize)
{
    // A null pointer is accepted with size 0, which saves an empty file.
    if (lpszPath == NULL || *lpszPath == '\0' || nSize < 0 || (pData == NULL && nSize > 0))
        return FALSE;
    // Being in the target's own folder, the companion is on the same volume.
    CString strTemp = CString(lpszPath) + ".new~";
    HANDLE hFile = CreateCompanion(strTemp);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    return FinishSave(hFile, strTemp, lpszPath, pData, nSize);
}

namespace {

// The save folders this process has made ready (lower case, as the system
// compares names).
std::mutex s_saveFoldersLock;
std::set<std::string> s_saveFolders;

std::string FolderKey(const CString& strFolder)
{
    CString strKey = strFolder;
    strKey.MakeLower();
    return std::string((LPCSTR)strKey);
}

void ForgetSaveTempFolder(const CString& strTempFolder)
{
    std::lock_guard<std::mutex> guard(s_saveFoldersLock);
    // GetSaveTempFolder trusts the set without a look at the disk, so a folder that has gone must
    // be taken out or it would not be made again.
    s_saveFolders.erase(FolderKey(strTempFolder));
}

} // namespace

CString GetSaveTempFolder(LPCSTR lpszFolder)
{
    if (lpszFolder == NULL || *lpszFolder == '\0')
        return "";
    CString strFolder(lpszFolder);
    // "C:\Data" and "C:\Data\" thus share the key "c:\data\new~\".
    if (strFolder.Right(1) != "\\" && strFolder.Right(1) != "/")
        strFolder += "\\";
    const CString strTemp = strFolder + "new~\\";
    const std::string strKey = FolderKey(strTemp);
    // Held through the creation and the cleaning, so no other thread gets the folder, and starts a
    // save in it, before the leftovers are gone.
    std::lock_guard<std::mutex> guard(s_saveFoldersLock);
    if (s_saveFolders.count(strKey) != 0)
        return strTemp;
    if (!CreateDirectoryA(strTemp, NULL))
    {
        // The creation also fails when the folder exists, which is fine. A plain file of that name
        // or a missing parent gives an empty result, and the caller then saves beside the target.
        const DWORD dw = GetFileAttributesA(strTemp);
        if (dw == INVALID_FILE_ATTRIBUTES || (dw & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return "";
        // Only what a save cut short left: this process has not saved here yet.
        RemoveLeftoverFiles(strTemp);
    }
    s_saveFolders.insert(strKey);
    return strTemp;
}

BOOL WriteFileSafelyViaTempFolder(LPCSTR lpszPath, const void* pData, int nSize)
{
    if (lpszPath == NULL || *lpszPath == '\0' || nSize < 0 || (pData == NULL && nSize > 0))
        return FALSE;
    const CString strPath(lpszPath);
    const int nSlash = std::max(strPath.ReverseFind('\\'), strPath.ReverseFind('/'));
    const CString strName = strPath.Mid(nSlash + 1);
    // A bare file name has no folder part to put a subfolder in, so it is saved directly.
    if (nSlash < 0 || strName.IsEmpty())
        return WriteFileSafely(lpszPath, pData, nSize);
    const CString strFolder = strPath.Left(nSlash + 1);
    for (int nTry = 0; nTry < 2; nTry++)
    {
        const CString strTempFolder = GetSaveTempFolder(strFolder);
        if (strTempFolder.IsEmpty())
            break;
        const CString strTemp = strTempFolder + strName + ".new~";
        HANDLE hFile = CreateCompanion(strTemp);
        // Once the companion is open the outcome is final: a failed write or move is not tried
        // again elsewhere.
        if (hFile != INVALID_HANDLE_VALUE)
            return FinishSave(hFile, strTemp, lpszPath, pData, nSize);
        // The folder went since it was made ready (removed with its
        // parent, say): made anew once, then beside the target.
        const DWORD dwError = GetLastError();
        ForgetSaveTempFolder(strTempFolder);
        // Only a missing path is worth a second try with a new folder; after another error, such
        // as denied access, the save goes beside the target at once.
        if (dwError != ERROR_PATH_NOT_FOUND && dwError != ERROR_FILE_NOT_FOUND)
            break;
    }
    return WriteFileSafely(lpszPath, pData, nSize);
}

CString GetDamagedFileAsidePath(LPCSTR lpszPath)
{
    return CString(lpszPath != NULL ? lpszPath : "") + ".bad";
}

BOOL SetDamagedFileAside(LPCSTR lpszPath)
{
    if (lpszPath == NULL || *lpszPath == '\0')
        return FALSE;
    // A rename, so the damaged file leaves its place, and an earlier ".bad" file is replaced.
    // CopyDamagedFileAside leaves the original where it is.
    return MoveFileExA(lpszPath, GetDamagedFileAsidePath(lpszPath),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

int CopyDamagedFileAside(LPCSTR lpszPath)
{
    if (lpszPath == NULL || *lpszPath == '\0')
        return DAMAGED_COPY_FAILED;
    HANDLE hDamaged = OpenForReading(lpszPath);
    if (hDamaged == INVALID_HANDLE_VALUE)
        return DAMAGED_COPY_FAILED;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(hDamaged, &size) || size.QuadPart <= 0)
    {
        CloseHandle(hDamaged);
        return DAMAGED_COPY_FAILED;
    }
    const ULONGLONG nLength = (ULONGLONG)size.QuadPart;
    const CString strAside = GetDamagedFileAsidePath(lpszPath);
    // The cheap comparison of lengths comes first; the contents are compared only when these
    // agree. Repeated calls for the same damage then make no new copy.
    if (GetFileLength(strAside) == nLength)
    {
        HANDLE hAside = OpenForReading(strAside);
        const BOOL bSame = hAside != INVALID_HANDLE_VALUE && SameBytes(hDamaged, hAside, nLength);
        if (hAside != INVALID_HANDLE_VALUE)
            CloseHandle(hAside);
        if (bSame)
        {
            CloseHandle(hDamaged);
            return DAMAGED_COPY_ALREADY_ASIDE;
        }
        // The comparison has moved the read position. Without going back to the start, the copy
        // would begin in the middle of the file or at its end.
        LARGE_INTEGER start = {};
        if (!SetFilePointerEx(hDamaged, start, NULL, FILE_BEGIN))
        {
            CloseHandle(hDamaged);
            return DAMAGED_COPY_FAILED;
        }
    }
    const CString strTemp = strAside + ".new~";
    HANDLE hCopy = CreateCompanion(strTemp);
    if (hCopy == INVALID_HANDLE_VALUE)
    {
        CloseHandle(hDamaged);
        return DAMAGED_COPY_FAILED;
    }
    // A file that grows or shrinks while it is copied is not taken for whole.
    BOOL bCopied = CopyBytes(hDamaged, hCopy, nLength);
    BYTE cPast = 0;
    DWORD dwPast = 0;
    // One more byte is asked for after nLength bytes: a successful read of 0 bytes proves that the
    // end is still there.
    bCopied = bCopied && ReadFile(hDamaged, &cPast, 1, &dwPast, NULL) && dwPast == 0;
    CloseHandle(hDamaged);
    // PutInPlace closes the copy's handle and deletes the companion on failure, so an earlier
    // ".bad" file is not touched by an incomplete copy.
    return PutInPlace(hCopy, strTemp, strAside, bCopied) ? DAMAGED_COPY_MADE : DAMAGED_COPY_FAILED;
}

CString GetStoredAnswerFilePath(WORD wMarketType, int nNumber)
{
    // The folder of the market as the file's name has it, kind cleared: an
    // answer filed under a security's market type and a request naming the
    // market with a kind (0x1301, all A shares) meet in one file.
    StockKey key = {};
    key.wMarketType = MarketTypeOf(wMarketType);
    CString strFolder;
    GetLocalDataFilePath(strFolder, &key, DATA_KIND_MASS_DATA, DATA_PATH_ORDINARY, "", NULL);
    CString strPath;
    // The market is written in hexadecimal without prefix or leading zeros: 0x1300 and number 2
    // give the name 1300.GEN2.
    strPath.Format("%s%X.GEN%d", (LPCSTR)strFolder, (unsigned)MarketTypeOf(wMarketType), nNumber);
    return strPath;
}

BOOL ReadStoredAnswerFile(LPCSTR lpszPath, const void* pRequest, int nRequestLength, CDiskBuffer& answer)
{
    answer.Free();
    // The first 16 bytes of the request are copied into the answer below, so a shorter one is
    // refused before the file is read.
    if (pRequest == NULL || nRequestLength < 16)
        return FALSE;
    if (!ReadWholeFile(lpszPath, answer))
        return FALSE;
    if (answer.m_nSize % 16 != 8)
    {
        answer.Free();
        return FALSE;
    }
    memcpy(answer.m_pData, pRequest, 16);
    return TRUE;
}

int ReadStockFinanceFile(LPCSTR lpszPath, CDiskBuffer& records)
{
    const int RECORD_SIZE = 160;
    if (!ReadWholeFile(lpszPath, records))
        return 0;
    // Only whole records count: 1000 bytes give 6 records and are cut to 960, and fewer than 160
    // bytes give 0 and an empty buffer.
    int nCount = records.m_nSize / RECORD_SIZE;
    if (nCount == 0)
        records.Free();
    else
        records.Truncate(nCount * RECORD_SIZE);
    return nCount;
}

BOOL IsZipArchiveFile(LPCSTR lpszPath)
{
    // The signature of a ZIP entry's local header, "PK" and the bytes 3 and 4. An archive without
    // entries starts with another signature and is not recognised.
    return HasMagic(lpszPath, 0x04034B50u);
}

BOOL IsPackedDataFile(LPCSTR lpszPath)
{
    return HasMagic(lpszPath, 0xFFB5D7CAu);
}

BOOL HasFileExtension(LPCSTR lpszName, LPCSTR lpszExtension)
{
    if (lpszName == NULL || lpszExtension == NULL)
        return FALSE;
    CString strName(lpszName);
    // The last dot counts, so "a.tar.gz" has the extension "gz". The wanted extension is given
    // without a dot; blanks around either are ignored.
    int nDot = strName.ReverseFind('.');
    if (nDot < 0)
        return FALSE;
    CString strExt = strName.Mid(nDot + 1);
    strExt.Trim();
    CString strWanted(lpszExtension);
    strWanted.Trim();
    return strExt.CompareNoCase(strWanted) == 0;
}
