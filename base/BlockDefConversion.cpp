#include "base/BlockDefConversion.h"
#include "base/PublicData.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include <vector>

namespace {

// Where the error reports of the merge say they come from.
const char BLOCKDEF_REPORT_FILE[] = ".\\PublicData";
const int BLOCKDEF_REPORT_LINE = 782;

bool FileExists(const CString& strPath)
{
    DWORD dwAttributes = ::GetFileAttributesA(strPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool GetLastWriteTime(const CString& strPath, FILETIME& ft)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(strPath, GetFileExInfoStandard, &data))
        return false;
    ft = data.ftLastWriteTime;
    return true;
}

bool IsMarkedDone(const CString& strDef, const CString& strBackup)
{
    FILETIME ftDef, ftBackup;
    return FileExists(strDef) && FileExists(strBackup) && GetLastWriteTime(strDef, ftDef) &&
           GetLastWriteTime(strBackup, ftBackup) && ::CompareFileTime(&ftDef, &ftBackup) == 0;
}

void ReportFileError(LPCSTR lpszFile, int nCause, LONG lOsError)
{
    CFileException ex(nCause, lOsError, lpszFile);
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_DRAWBASELIB, BLOCKDEF_REPORT_FILE, BLOCKDEF_REPORT_LINE,
                                  DescribeFileException(&ex)));
}

void ReportOsError(LPCSTR lpszFile, DWORD dwError)
{
    ReportFileError(lpszFile, CFileException::OsErrorToException((LONG)dwError), (LONG)dwError);
}

bool ContainsNoCase(const CStringArray& arr, const CString& str)
{
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
    {
        if (arr[i].CompareNoCase(str) == 0)
            return true;
    }
    return false;
}

// The distinct (case ignored), non-empty entries in their order.
void KeepDistinct(const CStringArray& arrIn, CStringArray& arrOut)
{
    for (INT_PTR i = 0; i < arrIn.GetSize(); i++)
    {
        CString str = arrIn[i];
        str.Trim();
        if (!str.IsEmpty() && !ContainsNoCase(arrOut, str))
            arrOut.Add(str);
    }
}

// The merged definitions as ini text: the sections of the source followed
// by those of the user file, each with the keys of both, values empty.
CString BuildMergedText(const CString& strSource, const CString& strUser)
{
    // ReadSectionEntries reads the second file after the first; with only
    // one file it goes first.
    CString strFirst = !strSource.IsEmpty() ? strSource : strUser;
    CString strSecond = !strSource.IsEmpty() ? strUser : CString();
    CString strText;
    if (strFirst.IsEmpty())
        return strText;

    CStringArray arrRead, arrSections;
    CPublicData::ReadSectionEntries(NULL, arrRead, strFirst, strSecond);
    KeepDistinct(arrRead, arrSections);
    for (INT_PTR i = 0; i < arrSections.GetSize(); i++)
    {
        CStringArray arrKeysRead, arrKeys;
        CPublicData::ReadSectionEntries(arrSections[i], arrKeysRead, strFirst, strSecond);
        KeepDistinct(arrKeysRead, arrKeys);
        strText += "[" + arrSections[i] + "]\r\n";
        for (INT_PTR j = 0; j < arrKeys.GetSize(); j++)
            strText += arrKeys[j] + "=\r\n";
    }
    return strText;
}

// Creates or empties the file and writes the text; false after a report.
bool WriteWholeFile(const CString& strPath, const CString& strText)
{
    CFile file;
    CFileException ex;
    if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &ex))
    {
        ReportFileError(strPath, ex.m_cause, ex.m_lOsError);
        return false;
    }
    try
    {
        if (!strText.IsEmpty())
            file.Write((LPCSTR)strText, (UINT)strText.GetLength());
        file.Flush();
        file.Close();
    }
    catch (CFileException* e)
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_DRAWBASELIB, BLOCKDEF_REPORT_FILE, BLOCKDEF_REPORT_LINE,
                                      DescribeFileException(e)));
        e->Delete();
        file.Abort();
        return false;
    }
    return true;
}

bool MoveReplacing(const CString& strFrom, const CString& strTo)
{
    if (::MoveFileExA(strFrom, strTo, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    ReportOsError(strTo, ::GetLastError());
    return false;
}

// Gives the backup the last-write time of block.def: the done mark.
void MarkDone(const CString& strDef, const CString& strBackup)
{
    FILETIME ft;
    if (!GetLastWriteTime(strDef, ft))
    {
        ReportOsError(strDef, ::GetLastError());
        return;
    }
    HANDLE hFile = ::CreateFileA(strBackup, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE || !::SetFileTime(hFile, NULL, NULL, &ft))
        ReportOsError(strBackup, ::GetLastError());
    if (hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(hFile);
}

} // namespace

int ConvertBlockDefinitionsIn(LPCSTR lpszBlockFolder)
{
    const CString strFolder(lpszBlockFolder);
    const CString strDef = strFolder + BLOCKDEF_FILE;
    const CString strBackup = strDef + BLOCKDEF_BACKUP_SUFFIX;
    const CString strNew = strDef + BLOCKDEF_NEW_SUFFIX;
    const CString strUser = strFolder + BLOCKDEF_USER_FILE;

    if (IsMarkedDone(strDef, strBackup))
        return BLOCKDEF_ALREADY_DONE;

    // The definitions to merge: block.def, or the backup when block.def is
    // missing (a merge that ended between its two moves).
    const bool bDefExists = FileExists(strDef);
    const CString strSource = bDefExists ? strDef : (FileExists(strBackup) ? strBackup : CString());
    const CString strText = BuildMergedText(strSource, FileExists(strUser) ? strUser : CString());

    if (!WriteWholeFile(strNew, strText))
    {
        ::DeleteFileA(strNew);
        return BLOCKDEF_FAILED;
    }
    // The current block.def becomes the backup, then the merged file takes
    // its place; a failed second move puts block.def back.
    if (bDefExists && !MoveReplacing(strDef, strBackup))
    {
        ::DeleteFileA(strNew);
        return BLOCKDEF_FAILED;
    }
    if (!MoveReplacing(strNew, strDef))
    {
        if (bDefExists)
            ::MoveFileExA(strBackup, strDef, MOVEFILE_WRITE_THROUGH);
        ::DeleteFileA(strNew);
        return BLOCKDEF_FAILED;
    }

    WriteWholeFile(strFolder + BLOCKDEF_INFO_FILE, CString());
    if (!strSource.IsEmpty())
        MarkDone(strDef, strBackup);
    return BLOCKDEF_CONVERTED;
}

void ConvertBlockDefinitions()
{
    ConvertBlockDefinitionsIn(GetSysPath(SYSPATH_BLOCK, 0));
}
