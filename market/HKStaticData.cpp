/*
 * Looks up Hong Kong static records in a file by security code. Open reads the header and index
 * into memory, LoadRecord then fetches a single record from disk and notes its lot size, and
 * GetLotSize answers from those notes or loads the record first. One lock guards the index, the
 * record buffer and the lot sizes. The free functions wrap a single store that is created and
 * opened on first use.
 */
#include "market/HKStaticData.h"
#include "base/FileReadAt.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include <new>

namespace {

CHKStaticData* s_pStore = NULL;
// The index holds offsets and lengths as long values, so files beyond 2147483647 bytes are
// refused.
const LONGLONG MAX_FILE = 0x7FFFFFFF;

std::string CodeOf(const StockKey& key)
{
    char szCode[7];
    return StockCodeText(key, szCode);
}

// The file is opened for each read and closed again, so that a pushed file
// can take its place at any time.
HANDLE OpenShared(LPCSTR lpszPath)
{
    return CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
}

} // namespace

CHKStaticData::CHKStaticData() : m_bOpen(FALSE), m_nReads(0)
{
    InitializeCriticalSection(&m_lock);
}

CHKStaticData::~CHKStaticData()
{
    DeleteCriticalSection(&m_lock);
}

// Called by Open with the lock held. It empties the index, so a failed open leaves no lookup that
// could succeed.
int CHKStaticData::Fail(int nLine, LPCSTR lpszText)
{
    m_strError = lpszText;
    m_index.clear();
    m_bOpen = FALSE;
    WriteRunLog(FormatErrorReport("VaVirer", "StockManager", nLine, lpszText));
    return -1;
}

// Returns 1 after a fresh open, -1 on failure, and the number of indexed codes when already open,
// which may be 0. Callers should test for a negative result rather than for 1.
int CHKStaticData::Open(LPCSTR lpszPath)
{
    EnterCriticalSection(&m_lock);
    if (m_bOpen)
    {
        const int n = (int)m_index.size();
        LeaveCriticalSection(&m_lock);
        return n;
    }
    m_strPath = lpszPath != NULL && *lpszPath != '\0' ? CString(lpszPath) : GetSysPath(SYSPATH_SETTING) + "hkstatic.dat";
    m_strError.Empty();
    m_index.clear();
    int nResult = 1;
    HANDLE hFile = OpenShared(m_strPath);
    LARGE_INTEGER size = {};
    long header[4] = {};
    if (hFile == INVALID_HANDLE_VALUE)
        nResult = Fail(3202, "打开港股静态文件失败");
    else if (!GetFileSizeEx(hFile, &size) || !ReadFileAt(hFile, 0, header, sizeof(header)))
        nResult = Fail(3209, "读港股静态文件头失败");
    else if (header[0] != HKSTATIC_MAGIC)
        nResult = Fail(3214, "非法的港股静态文件");
    else if (header[3] < 0 || size.QuadPart > MAX_FILE || 16 + 16LL * header[3] > size.QuadPart)
        nResult = Fail(3229, "读港股静态文件记录索引失败");
    else
    {
        std::vector<HKStaticIndexEntry> entries;
        // Caught here because an exception leaving the method would skip closing the file and
        // releasing the lock.
        try
        {
            entries.resize((size_t)header[3]);
        }
        catch (const std::bad_alloc&)
        {
            nResult = Fail(3223, "内存分配出错");
        }
        if (nResult == 1 && !entries.empty() &&
            !ReadFileAt(hFile, 16, entries.data(), (DWORD)(entries.size() * sizeof(HKStaticIndexEntry))))
            nResult = Fail(3229, "读港股静态文件记录索引失败");
        for (size_t i = 0; nResult == 1 && i < entries.size(); i++)
        {
            const HKStaticIndexEntry& e = entries[i];
            if (e.lOffset < 0 || e.lLength < 0 || (LONGLONG)e.lOffset + e.lLength > size.QuadPart)
                continue;   // a record outside the file is not indexed
            m_index[CodeOf(e.key)] = e;     // a later entry of a code replaces an earlier one
        }
        if (nResult == 1)
            m_bOpen = TRUE;
    }
    if (hFile != INVALID_HANDLE_VALUE)
        CloseHandle(hFile);
    LeaveCriticalSection(&m_lock);
    return nResult;
}

int CHKStaticData::Reopen()
{
    EnterCriticalSection(&m_lock);
    m_bOpen = FALSE;
    m_index.clear();
    m_record.clear();
    m_lotSizes.clear();
    // Copied under the lock, so that Open gets the same path again. Lot sizes set through
    // SetLotSize are lost with the clearing above.
    const CString strPath = m_strPath;
    LeaveCriticalSection(&m_lock);
    return Open(strPath);
}

// The result points into the one shared record buffer and holds until the next load or Reopen;
// GetLotSize may trigger such a load as well. NULL means closed, unknown code or failed read, and
// pnLength is then left unwritten.
const BYTE* CHKStaticData::LoadRecord(const StockKey& key, int* pnLength)
{
    EnterCriticalSection(&m_lock);
    const BYTE* pRecord = NULL;
    auto it = m_bOpen ? m_index.find(CodeOf(key)) : m_index.end();
    if (it != m_index.end())
    {
        HANDLE hFile = OpenShared(m_strPath);
        LARGE_INTEGER size = {};
        // The size is checked again because the file may have been replaced by a shorter one since
        // the index was read.
        if (hFile != INVALID_HANDLE_VALUE && GetFileSizeEx(hFile, &size) &&
            (LONGLONG)it->second.lOffset + it->second.lLength <= size.QuadPart)
        {
            m_nReads++;
            m_record.resize((size_t)it->second.lLength);
            // A record of length 0 needs no read and counts as loaded, with a lot size of 1.
            if (m_record.empty() || ReadFileAt(hFile, it->second.lOffset, m_record.data(), (DWORD)m_record.size()))
            {
                pRecord = m_record.data();
                long lLot = 1;
                // A record too short to contain the lot field keeps the default of 1.
                if (m_record.size() >= HKSTATIC_LOT_OFFSET + 4)
                    memcpy(&lLot, m_record.data() + HKSTATIC_LOT_OFFSET, 4);
                m_lotSizes[it->first] = lLot;
                if (pnLength != NULL)
                    *pnLength = (int)m_record.size();
            }
        }
        if (hFile != INVALID_HANDLE_VALUE)
            CloseHandle(hFile);
    }
    LeaveCriticalSection(&m_lock);
    return pRecord;
}

long CHKStaticData::GetLotSize(const StockKey& key)
{
    EnterCriticalSection(&m_lock);
    auto it = m_lotSizes.find(CodeOf(key));
    if (it != m_lotSizes.end())
    {
        const long l = it->second;
        LeaveCriticalSection(&m_lock);
        return l;
    }
    LeaveCriticalSection(&m_lock);
    // The failure is not noted, so the next call for this code tries the file again.
    if (LoadRecord(key) == NULL)
        return 1;
    EnterCriticalSection(&m_lock);
    it = m_lotSizes.find(CodeOf(key));
    const long l = it != m_lotSizes.end() ? it->second : 1;
    LeaveCriticalSection(&m_lock);
    return l;
}

void CHKStaticData::SetLotSize(const StockKey& key, long lLotSize)
{
    EnterCriticalSection(&m_lock);
    // Holds until the record of this code is loaded again, which overwrites it with the file's
    // value, or until Reopen.
    m_lotSizes[CodeOf(key)] = lLotSize;
    LeaveCriticalSection(&m_lock);
}

CHKStaticData* GetHKStaticData()
{
    if (s_pStore == NULL)
    {
        s_pStore = new (std::nothrow) CHKStaticData;
        // The result is ignored: after a failed open the store stays in place, closed, and later
        // calls do not retry. ReloadHKStaticData does.
        if (s_pStore != NULL)
            s_pStore->Open();
    }
    return s_pStore;
}

const BYTE* LoadHKStaticRecord(const StockKey* pKey)
{
    CHKStaticData* pStore = GetHKStaticData();
    return pKey != NULL && pStore != NULL ? pStore->LoadRecord(*pKey) : NULL;
}

long GetHKLotSize(const StockKey* pKey)
{
    // A null key gets the default of 1 without creating the store.
    CHKStaticData* pStore = pKey != NULL ? GetHKStaticData() : NULL;
    return pStore != NULL ? pStore->GetLotSize(*pKey) : 1;
}

int SetHKLotSize(const StockKey* pKey, long lLotSize)
{
    CHKStaticData* pStore = GetHKStaticData();
    if (pStore == NULL || pKey == NULL)
        return 0;
    pStore->SetLotSize(*pKey, lLotSize);
    return 1;
}

void ReloadHKStaticData()
{
    // Without a store there is nothing to refresh, as the first use reads the file anyway.
    if (s_pStore != NULL)
        s_pStore->Reopen();
}

void FreeHKStaticData()
{
    // Record pointers handed out earlier end here; the next use creates a new store.
    delete s_pStore;
    s_pStore = NULL;
}
