/*
 * Loads a block file whole into a vector, which keeps the file order, and a hash set of the same
 * keys as numbers, which answers membership. Add, Remove and RemoveAll change both together. Load
 * comes before any change: it sets the state that WriteReplacing consults, and without it a save
 * replaces whatever file is there. Save and SaveEmpty both end in WriteReplacing, while
 * FileContains scans the raw bytes without building an object.
 */
#include "base/BlockFile.h"
#include "base/DeviceNames.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "fw/MoveInPlace.h"

CString GetBlockFolder()
{
    return GetSysPath(SYSPATH_BLOCK, 0);
}

CString CleanBlockName(LPCSTR lpszName)
{
    if (lpszName == NULL)
        return CString();
    CString strName = lpszName;
    strName.TrimLeft();
    strName.TrimRight();
    // Tested after trimming, so " CON " is caught as "CON". A name of blanks alone comes out empty
    // too, so callers see one result for every unusable name.
    if (strName.FindOneOf("\\/:*?\"<>|") >= 0 || IsDeviceFileName(strName))
        return CString();
    return strName;
}

CString GetBlockFilePath(LPCSTR lpszName)
{
    return GetBlockFolder() + lpszName + ".blk";
}

CBlockFile::CBlockFile(LPCSTR lpszPath) : m_strPath(lpszPath), m_state(BLOCKFILE_MISSING)
{
}

// The key's bytes as one number, so two keys are equal only when every byte matches, as with the
// memcmp in FileContains. StockKey must not outgrow the 8 bytes of n, or the copy would overrun
// it.
unsigned long long CBlockFile::KeyBits(const StockKey& key)
{
    unsigned long long n = 0;
    memcpy(&n, &key, sizeof(key));
    return n;
}

BlockFileState CBlockFile::ParseKeys(const BYTE* pData, DWORD dwLength, std::vector<StockKey>& keys)
{
    keys.clear();
    if (dwLength == 0)
        return BLOCKFILE_EMPTY;
    long lMagic = 0;
    if (dwLength < sizeof(lMagic))
        return BLOCKFILE_DAMAGED;
    memcpy(&lMagic, pData, sizeof(lMagic));
    if (lMagic != BLOCK_FILE_MAGIC)
        return BLOCKFILE_DAMAGED;
    // The division drops a partial key at the end: 30 bytes give (30 - 4) / 8 = 3 keys and 2 bytes
    // ignored.
    DWORD dwCount = (dwLength - sizeof(lMagic)) / sizeof(StockKey);
    keys.resize(dwCount);
    if (dwCount != 0)
        memcpy(&keys[0], pData + sizeof(lMagic), dwCount * sizeof(StockKey));
    return BLOCKFILE_OK;
}

namespace {

// The whole file, read shared; false when it cannot be opened or read.
bool ReadWholeFile(LPCSTR lpszPath, std::vector<BYTE>& data)
{
    data.clear();
    // Sharing everything lets the read succeed while another handle has the file open for writing,
    // and does not block its replacement.
    HANDLE hFile = ::CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwHigh = 0;
    DWORD dwLength = ::GetFileSize(hFile, &dwHigh);
    // dwHigh rules out files of 4 GB and more, whose low half alone could look small; the last
    // test caps the buffer below 1 GB.
    bool bOk = dwLength != INVALID_FILE_SIZE && dwHigh == 0 && dwLength < 0x40000000;
    if (bOk && dwLength != 0)
    {
        data.resize(dwLength);
        DWORD dwRead = 0;
        // A short read counts as a failure, so a truncated key list is never taken for the whole
        // file.
        bOk = ::ReadFile(hFile, &data[0], dwLength, &dwRead, NULL) && dwRead == dwLength;
    }
    ::CloseHandle(hFile);
    if (!bOk)
        data.clear();
    return bOk;
}

} // namespace

BlockFileState CBlockFile::Load()
{
    m_keys.clear();
    m_keySet.clear();
    std::vector<BYTE> data;
    if (!ReadWholeFile(m_strPath, data))
        return m_state = BLOCKFILE_MISSING;
    m_state = ParseKeys(data.empty() ? NULL : &data[0], (DWORD)data.size(), m_keys);
    // A file may hold a key twice: the vector then keeps both entries and the set one, so
    // GetKeyCount can exceed the size of the set.
    for (size_t i = 0; i < m_keys.size(); i++)
        m_keySet.insert(KeyBits(m_keys[i]));
    return m_state;
}

bool CBlockFile::Contains(const StockKey& key) const
{
    return m_keySet.count(KeyBits(key)) != 0;
}

bool CBlockFile::Add(const StockKey& key)
{
    // The set decides: insert reports false for a key it already holds, and the vector stays as it
    // is.
    if (!m_keySet.insert(KeyBits(key)).second)
        return false;
    m_keys.push_back(key);
    return true;
}

int CBlockFile::Remove(const StockKey& key)
{
    if (m_keySet.erase(KeyBits(key)) == 0)
        return 0;
    size_t nBefore = m_keys.size();
    unsigned long long nBits = KeyBits(key);
    // Rebuilding the vector keeps the order of the rest and drops duplicates that came from the
    // file: removing A from A, B, A leaves B and returns 2.
    std::vector<StockKey> kept;
    kept.reserve(nBefore);
    for (size_t i = 0; i < nBefore; i++)
    {
        if (KeyBits(m_keys[i]) != nBits)
            kept.push_back(m_keys[i]);
    }
    m_keys.swap(kept);
    return (int)(nBefore - m_keys.size());
}

void CBlockFile::RemoveAll()
{
    m_keys.clear();
    m_keySet.clear();
}

void CBlockFile::ReportDamaged() const
{
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_DRAWBASELIB, ".\\BlockFile", __LINE__,
                                  "板块文件格式错误,未修改: " + m_strPath));
}

BOOL CBlockFile::WriteReplacing(const void* pData, DWORD dwLength)
{
    if (m_state == BLOCKFILE_DAMAGED)
    {
        ReportDamaged();
        return FALSE;
    }
    // In the same folder, so the final move stays on one volume and needs no copying.
    CString strTemp = m_strPath + ".tmp";
    HANDLE hFile = ::CreateFileA(strTemp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwWritten = 0;
    BOOL bOk = dwLength == 0 || (::WriteFile(hFile, pData, dwLength, &dwWritten, NULL) && dwWritten == dwLength);
    // Flushing comes before the move, so that the block file's name does not pass to data still
    // waiting in the cache. It stands first in the expression and so runs after a failed write
    // too.
    bOk = ::FlushFileBuffers(hFile) && bOk;
    ::CloseHandle(hFile);
    // The handle was opened without sharing and must be closed by now, or the move would fail.
    if (bOk)
        bOk = AfxMoveFileInPlace(strTemp, m_strPath);
    if (!bOk)
    {
        ::DeleteFileA(strTemp);
        return FALSE;
    }
    m_state = dwLength == 0 ? BLOCKFILE_EMPTY : BLOCKFILE_OK;
    return TRUE;
}

BOOL CBlockFile::Save()
{
    std::vector<BYTE> data(sizeof(long) + m_keys.size() * sizeof(StockKey));
    long lMagic = BLOCK_FILE_MAGIC;
    memcpy(&data[0], &lMagic, sizeof(lMagic));
    // Without keys only the 4 magic bytes are written, which load as BLOCKFILE_OK, unlike the
    // zero-length file of SaveEmpty. Indexing either vector here would then be out of range.
    if (!m_keys.empty())
        memcpy(&data[sizeof(lMagic)], &m_keys[0], m_keys.size() * sizeof(StockKey));
    return WriteReplacing(&data[0], (DWORD)data.size());
}

BOOL CBlockFile::SaveEmpty()
{
    RemoveAll();
    return WriteReplacing(NULL, 0);
}

BOOL CBlockFile::FileContains(LPCSTR lpszPath, const StockKey& key)
{
    std::vector<BYTE> data;
    // Anything below 12 bytes, the magic and one key, cannot hold a match.
    if (!ReadWholeFile(lpszPath, data) || data.size() < sizeof(long) + sizeof(StockKey))
        return FALSE;
    long lMagic = 0;
    memcpy(&lMagic, &data[0], sizeof(lMagic));
    if (lMagic != BLOCK_FILE_MAGIC)
        return FALSE;
    size_t nCount = (data.size() - sizeof(long)) / sizeof(StockKey);
    for (size_t i = 0; i < nCount; i++)
    {
        if (memcmp(&data[sizeof(long) + i * sizeof(StockKey)], &key, sizeof(StockKey)) == 0)
            return TRUE;
    }
    return FALSE;
}
