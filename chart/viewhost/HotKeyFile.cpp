// Hot-key scheme files.
#include "chart/viewhost/HotKeyFile.h"
#include "chart/viewhost/HotKeyMap.h"
#include "base/DeviceNames.h"
#include "base/PublicData.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "fw/Archive.h"
#include "fw/ArchiveException.h"
#include "fw/MemFile.h"
#include "fw/MoveInPlace.h"
#include <string.h>
#include <vector>

namespace {

void LogSchemeError(LPCSTR lpszPath, LPCSTR lpszWhat)
{
    CString strText;
    strText.Format("%s: %s", lpszWhat, lpszPath);
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_DRAWBASELIB, "HotKeyFile", __LINE__, strText));
}

// Largest scheme file read: a scheme holds a few hundred short records.
const ULONGLONG MAX_SCHEME_BYTES = 4 * 1024 * 1024;

// Reads the scheme from the bytes after nOffset into the map. 1 when it
// read and ended exactly at the end of the bytes; entries read before a
// failure stay in the map.
bool ReadSchemeBytes(std::vector<BYTE>& bytes, size_t nOffset)
{
    CHotKeyMap& map = CHotKeyMap::Get();
    CMemFile file(bytes.data() + nOffset, (UINT)(bytes.size() - nOffset));
    bool bExact = false;
    try
    {
        CArchive ar(&file, CArchive::load, 4096);
        map.Serialize(ar);
        // one more byte must not be there
        try
        {
            BYTE b = 0;
            ar >> b;
        }
        catch (CArchiveException* pEnd)
        {
            pEnd->Delete();
            bExact = true;
        }
        ar.Abort();
    }
    catch (CException* pEx)
    {
        pEx->Delete();
    }
    file.Detach();
    return bExact;
}

int LoadScheme(LPCSTR lpszPath)
{
    CHotKeyMap& map = CHotKeyMap::Get();
    map.ClearHotKeys();
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyNone))
        return 0;
    std::vector<BYTE> bytes;
    bool bReadAll = false;
    try
    {
        const ULONGLONG nLength = file.GetLength();
        if (nLength <= MAX_SCHEME_BYTES)
        {
            bytes.resize((size_t)nLength + 1);   // never empty: data() is a buffer
            bReadAll = file.Read(bytes.data(), (UINT)nLength) == (UINT)nLength;
            bytes.resize((size_t)nLength);
        }
    }
    catch (CException* pEx)
    {
        pEx->Delete();
    }
    file.Close();
    const bool bRead = bReadAll && ReadHotKeySchemeBytes(bytes.data(), bytes.size());
    if (bRead)
        return 1;
    // A damaged scheme is kept for a look, out of the way of the next start;
    // what was read before the damage stays in the map.
    const CString strBad = CString(lpszPath) + ".bad";
    ::MoveFileExA(lpszPath, strBad, MOVEFILE_REPLACE_EXISTING);
    LogSchemeError(lpszPath, "快键方案文件已损坏，已改名为 .bad");
    return 0;
}

// A temporary file in the folder of the path (where a rename replaces the
// path in one step), else in the system's temporary folder.
CString MakeTempFile(LPCSTR lpszPath)
{
    CString strFolder(lpszPath);
    const int nBack = strFolder.ReverseFind('\\'), nForward = strFolder.ReverseFind('/');
    const int nSlash = nBack > nForward ? nBack : nForward;
    strFolder = nSlash >= 0 ? strFolder.Left(nSlash + 1) : CString(".\\");
    char szTemp[MAX_PATH + 16] = "";
    if (::GetTempFileNameA(strFolder, "pim", 0, szTemp) != 0)
        return szTemp;
    char szFolder[MAX_PATH] = "";
    if (::GetTempPathA(sizeof(szFolder), szFolder) != 0 && ::GetTempFileNameA(szFolder, "pim", 0, szTemp) != 0)
        return szTemp;
    return CString();
}

int SaveScheme(LPCSTR lpszPath)
{
    const CString strTemp = MakeTempFile(lpszPath);
    if (strTemp.IsEmpty())
        return 0;
    BOOL bWritten = FALSE;
    CFile file;
    if (file.Open(strTemp, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite))
    {
        try
        {
            CArchive ar(&file, CArchive::store, 4096);
            CHotKeyMap::Get().Serialize(ar);
            ar.Close();
            file.Close();
            bWritten = TRUE;
        }
        catch (CException* pEx)
        {
            pEx->Delete();
            file.Abort();
        }
    }
    // The temporary file may lie in the system's temporary folder.
    if (bWritten && AfxMoveFileInPlace(strTemp, lpszPath, NULL, MOVEFILE_COPY_ALLOWED))
        return 1;
    ::DeleteFileA(strTemp);
    LogSchemeError(lpszPath, "快键方案文件保存失败");
    return 0;
}

} // namespace

bool ReadHotKeySchemeBytes(const BYTE* pData, size_t nSize)
{
    CHotKeyMap& map = CHotKeyMap::Get();
    std::vector<BYTE> bytes(pData, pData + nSize);
    bytes.reserve(nSize + 1);   // a buffer even for no bytes
    // Files written with the archive header {0, 1, ...} are read after it;
    // a header-less scheme without items and with one text binding starts
    // with the same eight bytes, so a header read that fails or does not end
    // at the file's end is read again from the start.
    static const BYTE kHeader[8] = {0, 0, 0, 0, 1, 0, 0, 0};
    if (bytes.size() >= 16 && memcmp(bytes.data(), kHeader, sizeof(kHeader)) == 0)
    {
        if (ReadSchemeBytes(bytes, 16))
            return true;
        map.ClearHotKeys();
    }
    return ReadSchemeBytes(bytes, 0);
}

int HotKeyFile(LPCSTR lpszPath, int nMode)
{
    if (lpszPath == NULL || *lpszPath == '\0')
        return 0;
    return nMode == HOTKEY_FILE_LOAD ? LoadScheme(lpszPath) : SaveScheme(lpszPath);
}

int LoadHotKeyScheme(LPCSTR)
{
    CPublicData* pData = GetDisplaySettings();
    if (pData == NULL)
        return 0;
    CString strColor, strFont, strHotKey;
    pData->GetStyleTemplates(strColor, strFont, strHotKey);
    strHotKey.Trim();
    // a name, not a path: a stored template with path characters loads nothing
    if (strHotKey.IsEmpty() || strHotKey.FindOneOf("\\/:*?\"<>|") >= 0 || strHotKey == "." || strHotKey == ".." ||
        IsDeviceFileName(strHotKey))
        return 0;
    return HotKeyFile(GetSysPath(SYSPATH_KEYBOARD) + strHotKey, HOTKEY_FILE_LOAD);
}
