/*
 * Saves a stream as many small binary values below one registry key and rebuilds it from them.
 * Writing deletes the old tree, then stores the length, the pieces and finally a checksum of the
 * pieces; reading is driven by the stored length and accepts the result when the recomputed
 * checksum matches. Both directions find a piece through the same two naming helpers and the same
 * running piece number, so a change to the naming or the piece size affects writer and reader
 * together.
 */
#include "uilib/docking/UxRegistryArchive.h"
#include "uilib/docking/UxLibraryVersion.h"
#include "uilib/docking/UxStreamChecksum.h"
#include "fw/File.h"

namespace {

// These two numbers are part of the stored layout: with other values, longer streams that are
// already in the registry can no longer be read.
const UINT kChunk = 16;
const UINT kChunksPerBlock = 128;

// Empties the key of its sub-keys, depth first, and leaves the key itself to the caller, because
// RegDeleteKey refuses a key that still has sub-keys. A failure stops the walk, and what was
// deleted by then stays deleted.
bool DeleteKeyTree(HKEY hKey)
{
    DWORD nSubKeys = 0;
    if (::RegQueryInfoKeyA(hKey, NULL, NULL, NULL, &nSubKeys, NULL, NULL, NULL, NULL, NULL, NULL, NULL) !=
        ERROR_SUCCESS)
        return false;
    // Counts down because a deletion shifts the indexes after it: three sub-keys go in the order
    // 2, 1, 0.
    for (DWORD i = nSubKeys; i-- > 0;)
    {
        char szName[256];
        DWORD nName = sizeof(szName);
        if (::RegEnumKeyExA(hKey, i, szName, &nName, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            return false;
        HKEY hSub = NULL;
        if (::RegOpenKeyExA(hKey, szName, 0, KEY_ALL_ACCESS, &hSub) != ERROR_SUCCESS)
            return false;
        const bool bOk = DeleteKeyTree(hSub);
        ::RegCloseKey(hSub);
        if (!bOk || ::RegDeleteKeyA(hKey, szName) != ERROR_SUCCESS)
            return false;
    }
    return true;
}

// Piece 300 lies in block 300 / 128 = 2, so its key ends in "block_0x00000002".
CString BlockPath(LPCTSTR lpszPath, UINT nChunk)
{
    CString s;
    s.Format("%s\\block_0x%08lX", lpszPath, (unsigned long)(nChunk / kChunksPerBlock));
    return s;
}

// The number runs through the whole stream and does not restart in a new block: piece 300 is
// "data_0x0000012C".
CString ValueName(UINT nChunk)
{
    CString s;
    s.Format("data_0x%08lX", (unsigned long)nChunk);
    return s;
}

} // namespace

CString BuildProfileRegistryPath(CString& strOut, LPCTSTR lpszSection, LPCTSTR lpszProfile, LPCTSTR lpszKey1,
    LPCTSTR lpszKey2)
{
    strOut.Format("Software\\%s\\%s\\%s\\%s\\%s\\%s", lpszKey1, lpszKey2, "Tavlo222", "Profiles", lpszProfile,
        lpszSection);
    // Backslashes are kept, so one inside a profile or section name adds a key level.
    for (int i = 0; i < strOut.GetLength(); i++)
    {
        const char c = strOut[i];
        if (c == '\r' || c == '\t' || c == '\n' || c == '?' || c == '*')
            strOut.SetAt(i, '_');
    }
    return strOut;
}

bool DeleteRegistryEntry(HKEY hParent, LPCTSTR lpszSubKey, LPCTSTR lpszValue)
{
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(hParent, lpszSubKey, 0, KEY_ALL_ACCESS, &hKey) != ERROR_SUCCESS)
        return false;
    bool bOk;
    if (lpszValue != NULL)
        bOk = ::RegDeleteValueA(hKey, lpszValue) == ERROR_SUCCESS;
    else
    {
        bOk = DeleteKeyTree(hKey);
        ::RegCloseKey(hKey);
        // Already closed; NULL keeps the common exit below from closing the handle a second time.
        hKey = NULL;
        // The sub-key itself goes only after its tree was emptied without an error.
        bOk = bOk && ::RegDeleteKeyA(hParent, lpszSubKey) == ERROR_SUCCESS;
    }
    if (hKey != NULL)
        ::RegCloseKey(hKey);
    return bOk;
}

bool WriteStreamToRegistry(CFile& stream, LPCTSTR lpszPath)
{
    if (lpszPath == NULL)
        return false;
    // The result is ignored because on a first save there is nothing to delete. Without this step,
    // pieces of a longer earlier stream would stay behind.
    DeleteRegistryEntry(HKEY_CURRENT_USER, lpszPath, NULL);
    stream.SeekToBegin();
    const DWORD nSize = (DWORD)stream.GetLength();
    HKEY hKey = NULL;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, lpszPath, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL) != ERROR_SUCCESS)
        return false;
    if (::RegSetValueExA(hKey, "data_size", 0, REG_DWORD, (const BYTE*)&nSize, sizeof(nSize)) != ERROR_SUCCESS)
    {
        ::RegCloseKey(hKey);
        return false;
    }
    CUxStreamChecksum sum;
    BYTE buf[kChunk];
    UINT nRead;
    // The last piece may be short: 40 bytes are stored as 16, 16 and 8.
    for (UINT n = 0; (nRead = stream.Read(buf, kChunk)) > 0; n++)
    {
        HKEY hBlock = NULL;
        // Opens the block key if an earlier piece has already created it.
        if (::RegCreateKeyExA(HKEY_CURRENT_USER, BlockPath(lpszPath, n), 0, NULL, 0, KEY_WRITE, NULL, &hBlock, NULL) !=
            ERROR_SUCCESS)
        {
            ::RegCloseKey(hKey);
            return false;
        }
        const bool bOk = ::RegSetValueExA(hBlock, ValueName(n), 0, REG_BINARY, buf, nRead) == ERROR_SUCCESS;
        ::RegCloseKey(hBlock);
        if (!bOk)
        {
            ::RegCloseKey(hKey);
            return false;
        }
        sum.Add(buf, nRead);
    }
    const CString strSum = sum.Text();
    // Written after the pieces: with the old tree gone, a save that fails earlier leaves no
    // checksum, and the reader then refuses a non-empty stream.
    if (::RegSetValueExA(hKey, "data_integrity", 0, REG_SZ, (const BYTE*)(LPCTSTR)strSum, strSum.GetLength() + 1) !=
        ERROR_SUCCESS)
    {
        ::RegCloseKey(hKey);
        return false;
    }
    // For information only: the reader does not look at this value, and a failure to write it does
    // not fail the save.
    CString strVersion, strGenerator;
    FormatLibraryVersion(strVersion, '.');
    strGenerator.Format("Tav-lo v. %s registry archiver", (LPCTSTR)strVersion);
    ::RegSetValueExA(hKey, "data_generator", 0, REG_SZ, (const BYTE*)(LPCTSTR)strGenerator,
        strGenerator.GetLength() + 1);
    ::RegCloseKey(hKey);
    return true;
}

bool ReadStreamFromRegistry(CFile& stream, LPCTSTR lpszPath)
{
    if (lpszPath == NULL)
        return false;
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, lpszPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    DWORD nSize = 0, dwType = 0, cb = sizeof(nSize);
    if (::RegQueryValueExA(hKey, "data_size", NULL, &dwType, (BYTE*)&nSize, &cb) != ERROR_SUCCESS ||
        dwType != REG_DWORD)
    {
        ::RegCloseKey(hKey);
        return false;
    }
    // An empty stream succeeds without a checksum test, and the file is neither written nor
    // rewound.
    if (nSize == 0)
    {
        ::RegCloseKey(hKey);
        return true;
    }
    CUxStreamChecksum sum;
    DWORD nDone = 0;
    for (UINT n = 0; nDone < nSize; n++)
    {
        HKEY hBlock = NULL;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, BlockPath(lpszPath, n), 0, KEY_READ, &hBlock) != ERROR_SUCCESS)
        {
            ::RegCloseKey(hKey);
            return false;
        }
        // A value longer than needed is accepted, but only its first nWant bytes are used; a
        // shorter one fails the read.
        const DWORD nWant = std::min<DWORD>(kChunk, nSize - nDone);
        BYTE buf[kChunk];
        DWORD nGot = sizeof(buf);
        const bool bOk = ::RegQueryValueExA(hBlock, ValueName(n), NULL, &dwType, buf, &nGot) == ERROR_SUCCESS &&
            dwType == REG_BINARY && nGot >= nWant;
        ::RegCloseKey(hBlock);
        if (!bOk)
        {
            ::RegCloseKey(hKey);
            return false;
        }
        sum.Add(buf, nWant);
        // The bytes reach the file before the checksum is known, so after a false result the file
        // may hold partial or wrong data that the caller must discard.
        stream.Write(buf, nWant);
        nDone += nWant;
    }
    const CString strSum = sum.Text();
    char szStored[64] = "";
    // Offers room for just the expected text and its terminator, so a longer stored text makes the
    // query fail instead of matching by its beginning.
    cb = (DWORD)strSum.GetLength() + 1;
    const bool bOk = ::RegQueryValueExA(hKey, "data_integrity", NULL, &dwType, (BYTE*)szStored, &cb) ==
            ERROR_SUCCESS &&
        (dwType == REG_SZ || dwType == REG_EXPAND_SZ) && cb <= (DWORD)strSum.GetLength() + 1 &&
        strSum == CString(szStored, (int)strnlen(szStored, sizeof(szStored)));
    ::RegCloseKey(hKey);
    if (!bOk)
        return false;
    stream.SeekToBegin();
    return true;
}
