// Pushed notice and prompt files.
#include "pages/PushedFiles.h"
#include "pages/ServerConfiguration.h"
#include "base/SysPath.h"

PushedNoticeFn g_pfnShowPushedNotice = NULL;
PushedPromptFn g_pfnShowPushedPrompt = NULL;

namespace {

// The name field is 416 - 224 = 192 bytes long, its terminating zero included.
const int NAME_OFFSET = 224;
const int LENGTH_OFFSET = 416;
const int CONTENT_OFFSET = 420;

// Pushed files arrive on the UI thread and on the received-data worker.
struct PushedState
{
    CRITICAL_SECTION lock;
    BOOL bNoticeShown;
    CString strLastKey;
    PushedState() : bNoticeShown(FALSE)
    {
        ::InitializeCriticalSection(&lock);
    }
};

// The state is built at the first call, so it does not depend on the order in which globals are
// constructed.
PushedState& State()
{
    static PushedState s_state;
    return s_state;
}

// Holds the lock until the end of the enclosing block, so early returns release it too.
class StateLock
{
public:
    StateLock() { ::EnterCriticalSection(&State().lock); }
    ~StateLock() { ::LeaveCriticalSection(&State().lock); }
};

// The key ends before the first semicolon: "A7;text" gives "A7". Content without one is all key.
CString KeyOf(const CString& strContent)
{
    const int nSemicolon = strContent.Find(';');
    return nSemicolon >= 0 ? strContent.Left(nSemicolon) : strContent;
}

// The stored key of the file; FALSE when it cannot be read.
BOOL ReadStoredKey(const CString& strPath, CString& strKey)
{
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    char szText[PROMPT_FILE_MAX_SIZE + 1] = "";
    DWORD dwRead = 0;
    const BOOL bRead = ::ReadFile(hFile, szText, PROMPT_FILE_MAX_SIZE, &dwRead, NULL);
    ::CloseHandle(hFile);
    if (!bRead)
        return FALSE;
    // The text ends at the first zero byte or after the bytes read, whichever comes first.
    strKey = KeyOf(CString(szText, (int)strnlen(szText, dwRead)));
    return TRUE;
}

// The file is truncated on opening, so a length of 0 leaves it empty and pData may then be NULL. A
// short write counts as a failure.
BOOL WriteWhole(const CString& strPath, const BYTE* pData, int nLength)
{
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwWritten = 0;
    const BOOL bDone = nLength == 0 || (::WriteFile(hFile, pData, (DWORD)nLength, &dwWritten, NULL) &&
                                        dwWritten == (DWORD)nLength);
    ::CloseHandle(hFile);
    return bDone;
}

} // namespace

// On success pContent points into pRecord: nothing is copied, so the record's buffer must outlive
// its use. On failure the output is left untouched.
BOOL ReadPushedFileRecord(const BYTE* pRecord, int nSize, PushedFileRecord& record)
{
    if (pRecord == NULL || nSize <= CONTENT_OFFSET)
        return FALSE;
    const char* pszName = (const char*)pRecord + NAME_OFFSET;
    const size_t nName = strnlen(pszName, LENGTH_OFFSET - NAME_OFFSET);
    // A count equal to the field's size means that no zero was found in it.
    if (nName == (size_t)(LENGTH_OFFSET - NAME_OFFSET))
        return FALSE;
    long lLength = 0;
    memcpy(&lLength, pRecord + LENGTH_OFFSET, sizeof(lLength));
    // The length is compared with what is left after the header; adding the offset to it instead
    // could overflow for a huge value.
    if (lLength < 0 || lLength > nSize - CONTENT_OFFSET)
        return FALSE;
    memcpy(&record.wType, pRecord, sizeof(record.wType));
    record.strName = CString(pszName, (int)nName);
    record.pContent = pRecord + CONTENT_OFFSET;
    record.nContent = (int)lLength;
    return TRUE;
}

// Test and set happen under one lock, so of two threads just one gets TRUE.
BOOL TakeFirstNotice()
{
    StateLock lock;
    if (State().bNoticeShown)
        return FALSE;
    State().bNoticeShown = TRUE;
    return TRUE;
}

int KeepPushedPrompt(const CString& strName, const BYTE* pContent, int nContent)
{
    // The name is joined to a directory path below, so one that is not plain is refused first.
    if (!IsPlainFileName(strName))
        return -1;
    if (pContent == NULL || nContent <= 0)
        return 0;
    const CString strPath = GetSysPath(4) + strName;
    const CString strContent((LPCSTR)pContent, (int)strnlen((LPCSTR)pContent, nContent));
    const CString strKey = KeyOf(strContent);
    const int nSemicolon = strContent.Find(';');
    const CString strText = nSemicolon >= 0 ? strContent.Mid(nSemicolon + 1) : CString();
    {
        // Comparing, writing and reading back stay under one lock, so two pushes cannot mix their
        // steps on the file.
        StateLock lock;
        // A key shown in this run, or kept in the file by an earlier one,
        // is not shown again.
        CString strStored;
        // An empty key, as in ";text", equals the empty last key of a fresh run and is dropped
        // here.
        if (strKey == State().strLastKey)
            return 0;
        if (ReadStoredKey(strPath, strStored) && strStored == strKey)
        {
            State().strLastKey = strKey;
            return 0;
        }
        if (nContent > PROMPT_FILE_MAX_SIZE)
        {
            // The last key is not changed here.
            WriteWhole(strPath, NULL, 0);
            return 0;
        }
        // What is kept is what is read back: a file error keeps the old key.
        CString strWritten;
        if (!WriteWhole(strPath, pContent, nContent) || !ReadStoredKey(strPath, strWritten) || strWritten != strKey)
            return 0;
        State().strLastKey = strKey;
    }
    // The key has already been kept, so a text without a link is not looked at again when the same
    // key arrives.
    if (strText.Find("http://") < 0 && strText.Find("www") < 0)
        return 0;
    // The callback runs after the lock is released, so a window it opens does not hold up the
    // other thread. Without a callback the result is still 1.
    if (g_pfnShowPushedPrompt != NULL)
        g_pfnShowPushedPrompt(strKey, strText);
    return 1;
}

CString GetLastPromptKey()
{
    StateLock lock;
    return State().strLastKey;
}

// Clears the state in memory; keys kept in files remain.
void ResetPushedFileState()
{
    StateLock lock;
    State().bNoticeShown = FALSE;
    State().strLastKey.Empty();
}
