/*
 * Tidies a folder after saves that were cut short, in two passes. FinishJournals replays the
 * journalled changes through CMoveJournal and logs the outcome. RemoveLeftoverFiles then deletes
 * the files whose names fit the temporary patterns. The journal pass has to come first, because a
 * journal may still name such a temporary file as the source of a move, and deleting it would lose
 * the new content.
 */
#include "base/LeftoverFiles.h"
#include "base/MoveJournal.h"
#include "base/ProfileWrites.h"
#include "base/RunLog.h"
#include "fw/afxcoll.h"

namespace
{
bool EndsWith(const CString& strName, LPCSTR lpszEnd)
{
    const int nEnd = (int)strlen(lpszEnd);
    // The name must be longer than the ending: "a.tmp" matches, a file called just ".tmp" does
    // not.
    return strName.GetLength() > nEnd && strName.Right(nEnd).CompareNoCase(lpszEnd) == 0;
}
} // namespace

BOOL IsLeftoverFileName(LPCSTR lpszName)
{
    if (lpszName == NULL)
        return FALSE;
    const CString strName(lpszName);
    return EndsWith(strName, ".tmp") || EndsWith(strName, ".new") || EndsWith(strName, ".new~") ||
           (strName.GetLength() > 4 && strName.Left(4).CompareNoCase("new~") == 0);
}

int RemoveLeftoverFiles(LPCSTR lpszFolder)
{
    if (lpszFolder == NULL || *lpszFolder == '\0')
        return 0;
    CString strFolder(lpszFolder);
    if (strFolder.Right(1) != "\\")
        strFolder += "\\";
    WIN32_FIND_DATAA data;
    HANDLE hFind = ::FindFirstFileA(strFolder + "*", &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    // Names are gathered first and deleted after the search handle is closed, so the deletions
    // cannot disturb the enumeration.
    CStringArray arrNames;
    do
    {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && IsLeftoverFileName(data.cFileName))
            arrNames.Add(data.cFileName);
    } while (::FindNextFileA(hFind, &data));
    ::FindClose(hFind);
    int nRemoved = 0;
    for (INT_PTR i = 0; i < arrNames.GetSize(); i++)
    {
        // DeleteFile refuses a read-only file, so the attributes are reset first.
        const CString strPath = strFolder + arrNames[i];
        ::SetFileAttributesA(strPath, FILE_ATTRIBUTE_NORMAL);
        if (::DeleteFileA(strPath))
        {
            nRemoved++;
            WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, ".\\LeftoverFiles.cpp", __LINE__,
                                          "删除上次中断保存留下的临时文件 " + strPath));
        }
    }
    return nRemoved;
}

int FinishJournals(LPCSTR lpszFolder)
{
    std::vector<std::wstring> arrFailed;
    const int nFinished = CMoveJournal::FinishAll(CMoveJournal::Wide(lpszFolder), ApplyProfileWritesOf, &arrFailed);
    if (nFinished > 0)
    {
        CString strText;
        strText.Format("上次中断的保存已完成 %d 项: %s", nFinished, lpszFolder);
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, ".\\LeftoverFiles.cpp", __LINE__, strText));
    }
    // Abandoned journals are logged one by one but not counted in the result.
    for (const std::wstring& strPath : arrFailed)
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, ".\\LeftoverFiles.cpp", __LINE__,
                                      "上次中断的保存无法完成,已放弃: " + CString(strPath.c_str())));
    return nFinished;
}
