// Reading and writing the stored column sets.
#include "grid/ColumnSetFile.h"
#include "grid/ColumnCatalogue.h"
#include "base/IniFile.h"
#include "base/IniSectionMerge.h"
#include "base/SysPath.h"
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

CString GetColumnSetFilePath()
{
    return GetSysPath(SYSPATH_SETTING) + "TableColGroup.cfg";
}

namespace {

// A double-NUL list of the profile API as texts.
void SplitNulList(const char* p, CStringArray& out)
{
    // Each text ends with a NUL and an empty text ends the list: "0=10047", "1=10058", then an
    // empty text gives two lines.
    while (*p != '\0')
    {
        out.Add(p);
        p += strlen(p) + 1;
    }
}

std::vector<char> ReadList(LPCSTR lpszSection)
{
    std::vector<char> buffer(8192);
    for (;;)
    {
        const DWORD dwRead =
            ::GetPrivateProfileSectionA(lpszSection, &buffer[0], (DWORD)buffer.size(), GetColumnSetFilePath());
        // A result of size minus 2 means the section was cut short, so the buffer doubles from
        // 8192 and the read is repeated. At 1 MB it takes what fitted.
        if (dwRead < buffer.size() - 2 || buffer.size() >= (1u << 20))
        {
            // Ends the list with two NULs even when nothing was read, so SplitNulList always finds
            // its end.
            buffer.resize(dwRead + 2);
            buffer[dwRead] = buffer[dwRead + 1] = '\0';
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

int ReadColumnSetNames(CStringArray& names)
{
    ReadIniSectionKeys(NULL, names, GetColumnSetFilePath());
    return (int)names.GetSize();
}

int ReadColumnSet(LPCSTR lpszName, CWordArray& ids)
{
    // Cleared first, so a missing name also leaves an empty result.
    ids.RemoveAll();
    if (lpszName == NULL || *lpszName == '\0')
        return 0;
    std::vector<char> list = ReadList(lpszName);
    CStringArray lines;
    SplitNulList(&list[0], lines);
    for (INT_PTR i = 0; i < lines.GetSize(); i++)
    {
        const int nEquals = lines[i].Find('=');
        const CString strValue = nEquals >= 0 ? lines[i].Mid(nEquals + 1) : lines[i];
        // atoi stops at the first character that is no digit, so "10047;8" gives 10047, and plain
        // text gives 0 and is dropped. The keys play no part; the line order counts.
        const int nId = atoi(strValue);
        if (nId > 0 && nId <= 0xFFFF)
            ids.Add((WORD)nId);
    }
    return (int)ids.GetSize();
}

int WriteColumnSet(LPCSTR lpszName, const CWordArray& ids)
{
    if (lpszName == NULL || *lpszName == '\0')
        return 0;
    // The set's old rows go and its new rows come in one replacement of
    // the file (the set keeps its place among the others).
    IniSectionValues values;
    values.section = lpszName;
    CStringArray oldKeys;
    ReadIniSectionKeys(lpszName, oldKeys, GetColumnSetFilePath());
    // Without this a shorter set would keep old rows: three new ids over five rows would leave
    // keys 3 and 4 behind.
    for (INT_PTR i = 0; i < oldKeys.GetSize(); i++)
        values.removedKeys.push_back((LPCSTR)oldKeys[i]);
    int nRows = 0;
    for (INT_PTR i = 0; i < ids.GetSize(); i++)
    {
        // The catalogue must be built by now, or no id is known and the set ends up empty. Skipped
        // ids use no number, so the keys run without gaps.
        if (GetColProperty(ids[i]) == NULL)
            continue;
        values.entries.push_back({std::to_string(nRows), std::to_string((int)ids[i])});
        nRows++;
    }
    if (nRows == 0)
        EmptyColumnSet(lpszName);
    else
        MergeIniSections(GetColumnSetFilePath(), {values});
    return nRows;
}

void EmptyColumnSet(LPCSTR lpszName)
{
    if (lpszName == NULL || *lpszName == '\0')
        return;
    // Two NULs form an empty list, which clears the rows but keeps the section.
    static const char kNoKeys[2] = {'\0', '\0'};
    WriteIniSection(lpszName, kNoKeys, GetColumnSetFilePath());
}

void DeleteColumnSet(LPCSTR lpszName)
{
    if (lpszName == NULL || *lpszName == '\0')
        return;
    WriteIniString(lpszName, NULL, NULL, GetColumnSetFilePath());
}
