/*
 * Reads and writes ini files through the shared CProfileFile and parses ini text held in memory.
 * The readers check the file first, and the typed getters build on ReadIniInt and ReadIniString,
 * whose FALSE makes them return the default. The writers only need a file name, since the file may
 * not exist yet. ParseIniText works on a buffer with its own line rules and does not touch
 * CProfileFile. GetWhatsThisText searches a plain text file and may add to it.
 */
#include "base/IniFile.h"
#include "base/IniSectionMerge.h"
#include "base/RunLog.h"
#include "fw/ProfileFile.h"
#include <vector>

namespace {

// Stands for "key not found", so a stored value of INT_MIN reads as missing too.
const int INI_MISSING_INT = INT_MIN;  // asked for as the default of an integer read

bool HasFileName(LPCSTR lpszFile)
{
    return lpszFile != NULL && *lpszFile != '\0';
}

// The size of an existing regular file, or -1.
LONGLONG ExistingFileSize(LPCSTR lpszFile)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A folder counts as no file, and so does a null or empty name.
    if (!HasFileName(lpszFile) || !GetFileAttributesExA(lpszFile, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    return ((LONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

// The names of the section's keys (sections when null), in file order.
BOOL ReadIniNames(LPCSTR lpszSection, CStringArray& arrNames, LPCSTR lpszFile)
{
    // An empty file fails like a missing one, while ReadIniInt and ReadIniString refuse only a
    // missing one.
    if (ExistingFileSize(lpszFile) <= 0)
        return FALSE;
    CStringArray arrRead;
    CProfileFile::FromPath(lpszFile)->GetNames(lpszSection, arrRead);
    // Appends, so the public readers clear their array first.
    arrNames.Append(arrRead);
    return TRUE;
}

// Trims blanks, then line breaks, at both ends.
void TrimLine(CString& str)
{
    str.Trim();
    str.Trim("\r\n");
}

} // namespace

BOOL ReadIniSectionKeys(LPCSTR lpszSection, CStringArray& arrNames, LPCSTR lpszFile)
{
    arrNames.RemoveAll();
    return ReadIniNames(lpszSection, arrNames, lpszFile);
}

BOOL ReadIniSectionValues(LPCSTR lpszSection, CStringArray& arrValues, LPCSTR lpszFile)
{
    arrValues.RemoveAll();
    CStringArray arrKeys;
    if (!ReadIniNames(lpszSection, arrKeys, lpszFile))
        return FALSE;
    // Values line up by index with the keys; a key without a value adds an empty string and keeps
    // the places in step.
    for (INT_PTR i = 0; i < arrKeys.GetSize(); i++)
        arrValues.Add(ReadIniValue(lpszSection, arrKeys[i], "", lpszFile));
    return TRUE;
}

BOOL ReadIniSectionLines(LPCSTR lpszSection, CStringArray& arrLines, LPCSTR lpszFile)
{
    arrLines.RemoveAll();
    if (lpszSection == NULL || ExistingFileSize(lpszFile) <= 0)
        return FALSE;
    return CProfileFile::FromPath(lpszFile)->GetSection(lpszSection, arrLines);
}

BOOL ReadIniInt(LPCSTR lpszSection, LPCSTR lpszKey, int& nValue, LPCSTR lpszFile)
{
    // A missing file leaves nValue untouched, whereas a missing key sets it to 0.
    if (ExistingFileSize(lpszFile) < 0)
        return FALSE;
    int nRead = (int)CProfileFile::FromPath(lpszFile)->GetInt(lpszSection, lpszKey, INI_MISSING_INT);
    if (nRead == INI_MISSING_INT)
    {
        nValue = 0;
        return FALSE;
    }
    nValue = nRead;
    return TRUE;
}

int GetIniInt(LPCSTR lpszSection, LPCSTR lpszKey, int nDefault, LPCSTR lpszFile)
{
    int nValue = 0;
    return ReadIniInt(lpszSection, lpszKey, nValue, lpszFile) ? nValue : nDefault;
}

BOOL WriteIniInt(LPCSTR lpszSection, LPCSTR lpszKey, int nValue, LPCSTR lpszFile)
{
    if (!HasFileName(lpszFile))
        return FALSE;
    // The longest int, -2147483648, takes 11 characters and the terminator.
    char szValue[16];
    wsprintfA(szValue, "%d", nValue);
    return WriteIniString(lpszSection, lpszKey, szValue, lpszFile);
}

BOOL ReadIniString(LPCSTR lpszSection, LPCSTR lpszKey, CString& strValue, LPCSTR lpszFile)
{
    if (ExistingFileSize(lpszFile) < 0)
        return FALSE;
    strValue = ReadIniValue(lpszSection, lpszKey, "", lpszFile);
    // An empty value counts as not found, so GetIniString answers its default for "key=".
    return !strValue.IsEmpty();
}

CString GetIniString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszDefault, LPCSTR lpszFile)
{
    CString strValue;
    if (ReadIniString(lpszSection, lpszKey, strValue, lpszFile))
        return strValue;
    return CString(lpszDefault);
}

BOOL WriteIniString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue, LPCSTR lpszFile)
{
    if (!HasFileName(lpszFile))
        return FALSE;
    // The file's one writer replaces it whole in one step: a write cut
    // short leaves it as it was.
    return CProfileFile::FromPath(lpszFile)->WriteString(lpszSection, lpszKey, lpszValue);
}

BOOL WriteIniSection(LPCSTR lpszSection, LPCSTR lpszPairs, LPCSTR lpszFile)
{
    if (!HasFileName(lpszFile))
        return FALSE;
    return CProfileFile::FromPath(lpszFile)->WriteSection(lpszSection, lpszPairs);
}

CString ReadIniValue(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszDefault, LPCSTR lpszFile)
{
    if (!HasFileName(lpszFile))
        return CString(lpszDefault != NULL ? lpszDefault : "");
    return CProfileFile::FromPath(lpszFile)->GetString(lpszSection, lpszKey, lpszDefault);
}

BOOL IsHexValueInList(const CStringArray& arrList, WORD wValue)
{
    for (INT_PTR i = 0; i < arrList.GetSize(); i++)
    {
        // Entries are read as hex with or without 0x: "1103" matches 0x1103. Only the low 16 bits
        // count, and text that is no number reads as 0.
        if ((WORD)strtoul(arrList[i], NULL, 16) == wValue)
            return TRUE;
    }
    return FALSE;
}

BOOL ParseIniText(LPCSTR lpszSection, LPCSTR lpszKey, CString* pValue, CStringArray* pNames,
                  LPCSTR lpszText, int nLength)
{
    // This early return leaves the outputs as they were; past it they are emptied.
    if (lpszText == NULL || nLength < 1)
        return FALSE;
    if (pNames != NULL)
        pNames->RemoveAll();
    if (pValue != NULL)
        pValue->Empty();

    bool bScanEnded = false;  // the wanted section or the text ended
    try
    {
        // The text may or may not be terminated within its length.
        const char* pEnd = (const char*)memchr(lpszText, '\0', (size_t)nLength);
        CString strText(lpszText, pEnd != NULL ? (int)(pEnd - lpszText) : nLength);
        strText.Trim();
        const int nTextEnd = std::min(nLength, strText.GetLength());
        // A null section means listing: section names go to pNames and keys are passed over, as
        // bInSection is then never set.
        const bool bWantSection = lpszSection != NULL;
        bool bInSection = false;
        bool bFoundValue = false;

        int nPos = 0;
        while (nPos < nTextEnd && !bFoundValue)
        {
            // Lines end at '\n'; the '\r' of a CRLF pair stays on the line until TrimLine removes
            // it. '\r' alone is a line end only when no '\n' follows in the rest of the text.
            int nBreak = strText.Find('\n', nPos);
            if (nBreak < 0)
                nBreak = strText.Find('\r', nPos);
            if (nBreak < 0 || nBreak > nTextEnd)
                nBreak = nTextEnd;
            CString strLine = strText.Mid(nPos, nBreak - nPos);
            nPos = nBreak + 1;

            TrimLine(strLine);
            // Besides blank lines, those starting with one of these four characters are skipped as
            // remarks.
            if (strLine.IsEmpty() || strchr(";,#$", strLine[0]) != NULL)
                continue;

            if (strLine[0] == '[')
            {
                int nClose = strLine.Find(']', 1);
                // A header without its closing bracket still counts: "[abc" and "[ abc ]" both
                // name abc. A header with an empty name is ignored and does not end the current
                // section.
                CString strName = nClose < 0 ? strLine.Mid(1) : strLine.Mid(1, nClose - 1);
                strName.Trim();
                if (strName.IsEmpty())
                    continue;
                if (!bWantSection)
                {
                    if (pNames != NULL)
                        pNames->Add(strName);
                }
                else if (bInSection)
                {
                    // Only the first block of the wanted section is read; a later one of the same
                    // name is not reached.
                    bScanEnded = true;  // the next section ends the wanted one
                    break;
                }
                else if (strName == lpszSection)
                    bInSection = true;
                continue;
            }

            if (!bInSection)
                continue;
            int nEqual = strLine.Find('=');
            if (nEqual < 0)
                continue;
            CString strKey = strLine.Left(nEqual);
            strKey.Trim();
            if (strKey.IsEmpty())
                continue;
            // The key is listed whether or not it has a value, and repeated keys are listed each
            // time.
            if (pNames != NULL)
                pNames->Add(strKey);
            if (lpszKey != NULL && pValue != NULL && strKey == lpszKey)
            {
                CString strValue = strLine.Mid(nEqual + 1);
                strValue.Trim();
                // An empty value is passed over, so a later line with the same key can still
                // supply one.
                if (!strValue.IsEmpty())
                {
                    *pValue = strValue;
                    // Without a name list the first non-empty value ends the scan. With one the
                    // scan goes on to collect the remaining keys, and a later non-empty value of
                    // the same key replaces the earlier.
                    if (pNames == NULL)
                        bFoundValue = true;
                }
            }
        }
        if (!bFoundValue)
            bScanEnded = true;
    }
    catch (CFileException* e)
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, ".\\IniFile.cpp", __LINE__, DescribeFileException(e)));
        // The exception is thrown by pointer, so the handler has to delete it.
        e->Delete();
        return FALSE;
    }
    catch (CMemoryException* e)
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, ".\\IniFile.cpp", __LINE__, RUNLOG_MEMORY_EXCEPTION));
        e->Delete();
        return FALSE;
    }

    // Any listed name is enough for TRUE, even when the wanted key had no value; a caller asking
    // for both must look at the value itself.
    if (bScanEnded && pNames != NULL && pNames->GetSize() > 0)
        return TRUE;
    return pValue != NULL && !pValue->IsEmpty();
}

CString GetWhatsThisText(LPCSTR lpszFile, LPCSTR lpszKey)
{
    CString strText;
    if (lpszKey != NULL && *lpszKey != '\0' && HasFileName(lpszFile))
    {
        CFile file;
        // Opened for writing as well because an unknown key is appended below. The file is not
        // created when missing.
        if (file.Open(lpszFile, CFile::modeReadWrite | CFile::shareDenyWrite))
        {
            try
            {
                ULONGLONG nLength = file.GetLength();
                if (nLength < 0x7FFFFFF0)
                {
                    // One byte more than the file, so that the text is terminated for strstr and
                    // strchr.
                    std::vector<char> buf((size_t)nLength + 1, '\0');
                    UINT nRead = file.Read(buf.data(), (UINT)nLength);
                    buf[nRead] = '\0';
                    const size_t nKeyLength = strlen(lpszKey);
                    const char* pFound = strstr(buf.data(), lpszKey);
                    if (pFound != NULL)
                    {
                        // From the key to the next occurrence of its first
                        // character, after the key's last character.
                        const char* pNext = strchr(pFound + 1, lpszKey[0]);
                        CString strEntry = pNext != NULL ? CString(pFound, (int)(pNext - pFound)) : CString(pFound);
                        int nClose = strEntry.Find(lpszKey[nKeyLength - 1]);
                        // For the key "[12]" in "[12]\r\nHelp\r\n[13]" the entry runs up to the
                        // next '['. What follows the first ']' is kept, and the leading line
                        // breaks go, leaving "Help\r\n". A text holding the key's first character
                        // is therefore cut there.
                        strText = nClose >= 0 ? strEntry.Mid(nClose + 1) : CString();
                        strText.TrimLeft("\r\n");
                    }
                    else
                    {
                        // The unknown key is added at the end of the file without a text; this
                        // call, and later ones until a text is filled in, answer the default.
                        CString strAppend = CString("\r\n") + lpszKey + "\r\n";
                        file.SeekToEnd();
                        file.Write((LPCSTR)strAppend, (UINT)strAppend.GetLength());
                    }
                }
            }
            catch (CException* e)
            {
                // After a failed read or write the text found so far, usually none, is used, and
                // the file is still closed below.
                e->Delete();
            }
            file.Close();
        }
    }
    if (strText.IsEmpty())
        return CString("这是什么?");
    return strText;
}
