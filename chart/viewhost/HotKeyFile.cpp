// Hot-key scheme files.
#include "chart/viewhost/HotKeyFile.h"
#include "chart/viewhost/HotKeyMap.h"
#include "base/PublicData.h"
#include "base/RunLog.h"
#include "base/SysPath.h"

namespace {

void LogSchemeError(LPCSTR lpszPath, LPCSTR lpszWhat)
{
    CString strText;
    strText.Format("%s: %s", lpszWhat, lpszPath);
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_DRAWBASELIB, "HotKeyFile", __LINE__, strText));
}

int LoadScheme(LPCSTR lpszPath)
{
    CHotKeyMap& map = CHotKeyMap::Get();
    map.ClearHotKeys();
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyNone))
        return 0;
    BOOL bRead = FALSE;
    try
    {
        CArchive ar(&file, CArchive::load, 4096);
        map.Serialize(ar);
        ar.Close();
        bRead = TRUE;
    }
    catch (CException* pEx)
    {
        pEx->Delete();
    }
    file.Close();
    if (bRead)
        return 1;
    // A damaged scheme is kept for a look, out of the way of the next start.
    map.ClearHotKeys();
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
    if (bWritten &&
        ::MoveFileExA(strTemp, lpszPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
        return 1;
    ::DeleteFileA(strTemp);
    LogSchemeError(lpszPath, "快键方案文件保存失败");
    return 0;
}

} // namespace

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
    if (strHotKey.IsEmpty())
        return 0;
    return HotKeyFile(GetSysPath(SYSPATH_KEYBOARD) + strHotKey, HOTKEY_FILE_LOAD);
}
