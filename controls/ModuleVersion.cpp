// Finding the version records in the module files.
#include "controls/ModuleVersion.h"

#include <algorithm>
#include <new>
#include <string.h>

namespace {

// The marker, each character one above its value: the scanning code must
// not carry the marker's own bytes.
const char kShiftedMarker[] = "UPSRVNBSL>npevmf,wfstjpo,sfdpse,pg,dmjfou>UPSRVNBSL";

// The zero-terminated text at p, cut to nSize - 1 characters; the length
// read, bounded by the end of the data.
size_t TakeText(const BYTE* p, const BYTE* pEnd, char* pszOut, size_t nSize)
{
    // The end of the data is tested before each byte, so a text without its zero byte stops there.
    size_t n = 0;
    while (p + n < pEnd && p[n] != 0)
        ++n;
    // The full length is returned even when the copy is cut: with nSize 16, a 20-character text
    // keeps 15 characters and returns 20, so the caller can still step over all of it.
    const size_t nKeep = n < nSize - 1 ? n : nSize - 1;
    memcpy(pszOut, p, nKeep);
    pszOut[nKeep] = '\0';
    return n;
}

// Directory part of a pattern, with its last backslash.
CString FolderOf(LPCTSTR lpszPattern)
{
    CString str(lpszPattern);
    // Either slash may separate folders; the later one wins, and -1 for both gives an empty
    // folder.
    const int n = std::max(str.ReverseFind('\\'), str.ReverseFind('/'));
    return n >= 0 ? str.Left(n + 1) : CString();
}

} // namespace

const char* ModuleVersionMarker()
{
    static char s_szMarker[MODULE_MARKER_LENGTH + 1] = "";
    // An empty first character means the text has not been built yet; later calls return the same
    // buffer.
    if (s_szMarker[0] == '\0')
    {
        for (int i = 0; i < MODULE_MARKER_LENGTH; ++i)
            s_szMarker[i] = (char)(kShiftedMarker[i] - 1);
        s_szMarker[MODULE_MARKER_LENGTH] = '\0';
    }
    return s_szMarker;
}

// Jumps with memchr to each place where the first character occurs and compares the whole text
// there. Null, empty or too short input gives NULL.
const BYTE* FindMarker(const BYTE* pData, int nLength, const char* pszText)
{
    if (pData == NULL || pszText == NULL || nLength <= 0)
        return NULL;
    const int nText = (int)strlen(pszText);
    if (nText == 0 || nText > nLength)
        return NULL;
    // The last possible start: 100 bytes of data and a text of 51 leave offset 49, so memcmp
    // cannot read past the end.
    const BYTE* pLast = pData + (nLength - nText);
    for (const BYTE* p = pData; p <= pLast; ++p)
    {
        p = (const BYTE*)memchr(p, (BYTE)pszText[0], (size_t)(pLast - p) + 1);
        if (p == NULL)
            return NULL;
        if (memcmp(p, pszText, (size_t)nText) == 0)
            return p;
    }
    return NULL;
}

BOOL ReadModuleVersion(LPCTSTR lpszPath, ModuleVersionRecord* pRecord)
{
    if (pRecord == NULL)
        return FALSE;
    if (pRecord->szMarker[0] == '\0')
        lstrcpynA(pRecord->szMarker, ModuleVersionMarker(), sizeof(pRecord->szMarker));
    HANDLE hFile = ::CreateFile(lpszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    LARGE_INTEGER size;
    BOOL bFound = FALSE;
    // The limit keeps the size within both the DWORD that ReadFile takes and the int that
    // FindMarker takes; an empty file is skipped too.
    if (::GetFileSizeEx(hFile, &size) && size.QuadPart > 0 && size.QuadPart < 0x40000000)
    {
        const DWORD nSize = (DWORD)size.QuadPart;
        BYTE* pData = new (std::nothrow) BYTE[nSize];
        DWORD nRead = 0;
        if (pData != NULL && ::ReadFile(hFile, pData, nSize, &nRead, NULL) && nRead == nSize)
        {
            const BYTE* pEnd = pData + nSize;
            const BYTE* p = FindMarker(pData, (int)nSize, pRecord->szMarker);
            if (p != NULL)
            {
                // The marker alone counts as found; a name or version cut off by the end of the
                // file leaves its field as the caller passed it.
                bFound = TRUE;
                p += strlen(pRecord->szMarker) + 1;   // and its zero byte
                if (p < pEnd)
                {
                    const size_t nName = TakeText(p, pEnd, pRecord->szName, sizeof(pRecord->szName));
                    // Uses the uncut length, so the version is found even after a name too long
                    // for szName.
                    p += nName + 1;
                    if (nName > 0 && p < pEnd)
                        TakeText(p, pEnd, pRecord->szVersion, sizeof(pRecord->szVersion));
                }
            }
        }
        delete[] pData;
    }
    ::CloseHandle(hFile);
    return bFound;
}

namespace {

// Calls add for each matching file that holds a record. The result tells whether the pattern
// matched anything, not whether a record was found.
template <class Add>
BOOL WalkModules(LPCTSTR lpszPattern, Add add)
{
    WIN32_FIND_DATAA find;
    HANDLE hFind = ::FindFirstFileA(lpszPattern, &find);
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    // The search returns bare file names, so the folder has to be put back before opening them.
    const CString strFolder = FolderOf(lpszPattern);
    do
    {
        // In a do-while loop, continue goes to the condition, so the search still advances.
        if (find.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        ModuleVersionRecord record;
        // The zeroed marker makes ReadModuleVersion use the shared one, and name and version are
        // empty texts if the file lacks them.
        memset(&record, 0, sizeof(record));
        if (ReadModuleVersion(strFolder + find.cFileName, &record))
            add(CString(find.cFileName), record);
    } while (::FindNextFileA(hFind, &find));
    ::FindClose(hFind);
    return TRUE;
}

} // namespace

BOOL ScanModuleVersions(LPCTSTR lpszPattern, CStringArray* pOut, int nMode)
{
    return WalkModules(lpszPattern, [&](const CString& strFile, const ModuleVersionRecord& record) {
        // Without an output array the walk still runs, and its result still tells whether any file
        // matches.
        if (pOut == NULL)
            return;
        if (nMode == 1)
            pOut->Add(CString(record.szName) + "(" + strFile + ")\t" + record.szVersion);
        else
            pOut->Add(record.szVersion);
    });
}

BOOL ScanModuleVersionList(LPCTSTR lpszPattern, CPtrArray* pOut)
{
    return WalkModules(lpszPattern, [&](const CString& strFile, const ModuleVersionRecord& record) {
        if (pOut == NULL)
            return;
        // CPtrArray does not free what its pointers refer to, so the caller must delete each
        // entry.
        ModuleVersionEntry* pEntry = new ModuleVersionEntry;
        pEntry->strFile.Format("%s", (LPCSTR)strFile);
        memcpy(pEntry->szVersion, record.szVersion, sizeof(pEntry->szVersion));
        pOut->Add(pEntry);
    });
}
