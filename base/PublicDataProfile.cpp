// The ini functions of the display settings: an empty file argument means
// the main option file; a second file is read after the first (its values
// win) or written as well. A read never creates a file.
#include "base/PublicData.h"
#include "base/IniFile.h"
#include "base/StringTokens.h"
#include "fw/ProfileBatch.h"
#include "fw/ProfileText.h"
#include <vector>

// Empty from load time on (constant-initialised); InitOptionFilePath gives
// it the bare file name, from the program's start-up and from this file's
// own initialiser, whichever comes first.
CString OptionFilePath;

void InitOptionFilePath()
{
    if (OptionFilePath.IsEmpty())
        OptionFilePath = "Torquelin.ini";
}

namespace {
const bool s_bOptionFileNamed = (InitOptionFilePath(), true);
}

namespace {

// Values of ReadProfileString are read through a buffer this large.
const DWORD PROFILE_VALUE_BUFFER = 127;

bool FileExists(const CString& strPath)
{
    if (strPath.IsEmpty())
        return false;
    DWORD dwAttributes = ::GetFileAttributesA(strPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The first file takes the second one's place when it is empty; both empty
// give the main option file. False when no file results.
bool ChooseFiles(CString& strFile, CString& strFile2)
{
    if (strFile.IsEmpty())
    {
        strFile = strFile2;
        strFile2.Empty();
    }
    if (strFile.IsEmpty())
        strFile = OptionFilePath;
    return !strFile.IsEmpty();
}

// The entries of the section "[name]" (case ignored; every section of that
// name) of an ini file read as text, in file order: the key name of a line
// with '=', the whole of a plain line; empty lines and ';' comments are
// left out.
void AppendSectionEntries(LPCSTR lpszSection, CStringArray& arrEntries, const CString& strFile)
{
    CFile file;
    if (!file.Open(strFile, CFile::modeRead | CFile::shareDenyNone))
        return;
    CString strText;
    try
    {
        ULONGLONG nLength = file.GetLength();
        if (nLength >= 0x7FFFFFF0)
            return;
        std::vector<char> buf((size_t)nLength);
        UINT nRead = nLength > 0 ? file.Read(buf.data(), (UINT)nLength) : 0;
        strText = CString(buf.data(), (int)nRead);
    }
    catch (CFileException* e)
    {
        e->Delete();
        return;
    }
    const CString strName(lpszSection);
    bool bInSection = false;
    int nPos = 0;
    while (nPos < strText.GetLength())
    {
        int nBreak = strText.Find('\n', nPos);
        if (nBreak < 0)
            nBreak = strText.GetLength();
        CString strLine = strText.Mid(nPos, nBreak - nPos);
        nPos = nBreak + 1;
        strLine.Trim();
        if (strLine.IsEmpty() || strLine[0] == ';')
            continue;
        if (strLine[0] == '[')
        {
            const int nClose = CProfileText::SectionNameEnd(strLine, (size_t)strLine.GetLength());
            CString strSection = nClose > 0 ? strLine.Mid(1, nClose - 1) : strLine.Mid(1);
            strSection.Trim();
            bInSection = strSection.CompareNoCase(strName) == 0;
            continue;
        }
        if (!bInSection)
            continue;
        int nEqual = strLine.Find('=');
        if (nEqual >= 0)
        {
            strLine = strLine.Left(nEqual);
            strLine.TrimRight();
        }
        if (!strLine.IsEmpty())
            arrEntries.Add(strLine);
    }
}

} // namespace

int CPublicData::ReadSectionEntries(LPCSTR lpszSection, CStringArray& arrEntries, CString strFile, CString strFile2)
{
    if (!ChooseFiles(strFile, strFile2))
        return 0;
    if (!FileExists(strFile))
        return strFile2.IsEmpty() ? 0 : ReadSectionEntries(lpszSection, arrEntries, strFile2, CString());

    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(strFile, GetFileExInfoStandard, &data))
        return 0;
    if (data.nFileSizeHigh == 0 && data.nFileSizeLow == 0)
    {
        if (!strFile2.IsEmpty())
            ReadSectionEntries(lpszSection, arrEntries, strFile2, CString());
        return 0;
    }

    if (lpszSection != NULL)
    {
        // Read as text: the profile's list of key names leaves out plain
        // lines, also in a section that mixes both forms.
        AppendSectionEntries(lpszSection, arrEntries, strFile);
    }
    else
    {
        CStringArray arrNames;
        ReadIniSectionKeys(NULL, arrNames, strFile);
        for (INT_PTR i = 0; i < arrNames.GetSize(); i++)
        {
            if (!arrNames[i].IsEmpty())
                arrEntries.Add(arrNames[i]);
        }
    }

    if (!strFile2.IsEmpty())
        ReadSectionEntries(lpszSection, arrEntries, strFile2, CString());
    return 1;
}

BOOL CPublicData::ReadProfileString(LPCSTR lpszSection, LPCSTR lpszKey, CString& strValue, CString strFile,
                                    CString strFile2)
{
    if (!ChooseFiles(strFile, strFile2))
        return FALSE;
    if (!FileExists(strFile))
        return strFile2.IsEmpty() ? FALSE : ReadProfileString(lpszSection, lpszKey, strValue, strFile2, CString());

    const CString strRead = ReadIniValue(lpszSection, lpszKey, "", strFile).Left((int)PROFILE_VALUE_BUFFER - 1);
    if (!strRead.IsEmpty())
    {
        strValue = strRead;
        if (!strFile2.IsEmpty())
        {
            CString strSecond;
            if (ReadProfileString(lpszSection, lpszKey, strSecond, strFile2, CString()))
                strValue = strSecond;
        }
        return TRUE;
    }
    return strFile2.IsEmpty() ? FALSE : ReadProfileString(lpszSection, lpszKey, strValue, strFile2, CString());
}

BOOL CPublicData::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue, CString strFile,
                                     CString strFile2)
{
    if (!ChooseFiles(strFile, strFile2))
        return FALSE;
    if (!FileExists(strFile))
        return strFile2.IsEmpty() ? FALSE : WriteProfileString(lpszSection, lpszKey, lpszValue, strFile2, CString());
    WriteIniString(lpszSection, lpszKey, lpszValue, strFile);
    if (!strFile2.IsEmpty())
        WriteProfileString(lpszSection, lpszKey, lpszValue, strFile2, CString());
    return TRUE;
}

BOOL CPublicData::ReadProfileInt(LPCSTR lpszSection, LPCSTR lpszKey, int& nValue, LPCSTR lpszFile)
{
    CString strFile = lpszFile != NULL ? CString(lpszFile) : OptionFilePath;
    if (!FileExists(strFile))
        return FALSE;
    nValue = GetIniInt(lpszSection, lpszKey, 0, strFile);
    return TRUE;
}

BOOL CPublicData::ReadProfileIntList(LPCSTR lpszSection, LPCSTR lpszKey, CUIntArray& arrValues)
{
    if (!FileExists(OptionFilePath))
        return FALSE;
    CString strValue = ReadIniValue(lpszSection, lpszKey, "", OptionFilePath);
    if (strValue.IsEmpty())
        return FALSE;
    CStringArray arrNumbers;
    TokenizeString(strValue, ";", arrNumbers);
    for (INT_PTR i = 0; i < arrNumbers.GetSize(); i++)
        arrValues.Add((UINT)strtoul(arrNumbers[i], NULL, 10));
    return TRUE;
}

BOOL CPublicData::WriteProfileIntList(LPCSTR lpszSection, LPCSTR lpszKey, const CUIntArray& arrValues,
                                      LPCSTR lpszFile)
{
    CString strValue, strNumber;
    for (INT_PTR i = 0; i < arrValues.GetSize(); i++)
    {
        strNumber.Format("%d;", (int)arrValues[i]);
        strValue += strNumber;
    }
    return WriteProfileString(lpszSection, lpszKey, strValue, lpszFile != NULL ? CString(lpszFile) : OptionFilePath);
}

BOOL CPublicData::EditProfileEntry(LPCSTR lpszKey, LPCSTR lpszSection, CString strFile, int nOperation,
                                   LPCSTR lpszNewKey, CString strFile2)
{
    if (!ChooseFiles(strFile, strFile2))
        return FALSE;
    if (!FileExists(strFile))
    {
        HANDLE hFile = ::CreateFileA(strFile, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile != INVALID_HANDLE_VALUE)
            ::CloseHandle(hFile);
    }
    if (lpszKey == NULL)
        return TRUE;

    // The changes of one edit replace the file once.
    CProfileBatch batch;
    switch (nOperation)
    {
    case PROFILE_EDIT_ADD:
        WriteIniString(lpszSection, lpszKey, "", strFile);
        break;
    case PROFILE_EDIT_DELETE_ALL:
    {
        CStringArray arrSections;
        ReadIniSectionKeys(NULL, arrSections, strFile);
        for (INT_PTR i = 0; i < arrSections.GetSize(); i++)
            WriteIniString(arrSections[i], lpszKey, NULL, strFile);
        break;
    }
    case PROFILE_EDIT_DELETE:
        WriteIniString(lpszSection, lpszKey, NULL, strFile);
        break;
    case PROFILE_EDIT_RENAME:
    {
        CStringArray arrSections;
        ReadIniSectionKeys(NULL, arrSections, strFile);
        for (INT_PTR i = 0; i < arrSections.GetSize(); i++)
        {
            CStringArray arrEntries;
            ReadSectionEntries(arrSections[i], arrEntries, strFile, CString());
            for (INT_PTR j = 0; j < arrEntries.GetSize(); j++)
            {
                if (arrEntries[j].CompareNoCase(lpszKey) != 0)
                    continue;
                WriteIniString(arrSections[i], arrEntries[j], NULL, strFile);
                if (lpszNewKey != NULL && *lpszNewKey != '\0')
                    WriteIniString(arrSections[i], lpszNewKey, "", strFile);
            }
        }
        break;
    }
    default:
        break;
    }
    return TRUE;
}
