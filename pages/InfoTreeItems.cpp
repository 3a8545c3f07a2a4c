// Information settings entries.
#include "pages/InfoTreeItems.h"
#include "pages/ServerConfiguration.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include "fw/ProfileFile.h"

namespace {

// Looks up entries in the settings files by number, by name or by section and key. Each lookup
// goes through SettingPath, which turns a name that is not a plain file name into an empty path,
// and the callers then answer with nothing found. ListSettingPairs serves the search within one
// section, and WalkPairs serves the searches over a whole file. Entry numbers start at 0 and count
// only pairs with a value, a rule the numbered searches must share for their numbers to agree.
CString SettingPath(LPCSTR lpszFile)
{
    if (!IsPlainFileName(lpszFile))
        return CString();
    return GetSysPath(4) + lpszFile;
}

// An empty value never matches, not even by name. When a name is given it decides alone and the
// number is ignored.
BOOL Matches(const CString& strKey, const CString& strValue, int nEntry, int nNumber, const CString* pName)
{
    if (strValue.IsEmpty())
        return FALSE;
    return pName != NULL ? strKey.CompareNoCase(*pName) == 0 : nEntry == nNumber;
}

// Every section's pairs of the file in file order, in one look at it,
// until visit(section, key, value) answers true.
template <class Visit> void WalkPairs(LPCSTR lpszFile, Visit visit)
{
    const CString strPath = SettingPath(lpszFile);
    if (strPath.IsEmpty())
        return;
    // Section names, keys and values all come from the one text handed to this callback, so a walk
    // does not mix two states of the file.
    CProfileFile::FromPath(strPath)->Read([&](const CProfileText& text) {
        CStringArray sections;
        text.GetSectionNames(sections);
        for (INT_PTR s = 0; s < sections.GetSize(); ++s)
        {
            CStringArray keys;
            text.GetKeyNames(sections[s], keys);
            for (INT_PTR i = 0; i < keys.GetSize(); ++i)
            {
                CString strValue;
                text.Lookup(sections[s], keys[i], strValue);
                // The return leaves the whole callback and so ends both loops, not just the inner
                // one.
                if (visit(sections[s], keys[i], strValue))
                    return;
            }
        }
    });
}

} // namespace

int ListSettingSections(LPCSTR lpszFile, CStringArray& arrSections)
{
    arrSections.RemoveAll();
    const CString strPath = SettingPath(lpszFile);
    if (strPath.IsEmpty())
        return 0;
    // NULL in place of a section name asks for the names of the sections.
    ReadIniSectionKeys(NULL, arrSections, strPath);
    return (int)arrSections.GetSize();
}

int ListSettingPairs(LPCSTR lpszFile, LPCSTR lpszSection, CStringArray& arrKeys, CStringArray& arrValues)
{
    // Both lists are emptied before the checks, so a refused file name or a null section leaves no
    // old pairs behind.
    arrKeys.RemoveAll();
    arrValues.RemoveAll();
    const CString strPath = SettingPath(lpszFile);
    if (strPath.IsEmpty() || lpszSection == NULL)
        return 0;
    CStringArray lines;
    ReadIniSectionLines(lpszSection, lines, strPath);
    for (INT_PTR n = 0; n < lines.GetSize(); n++)
    {
        const CString& strLine = lines[n];
        const int nEqual = strLine.Find('=');
        // Splits at the first "=": "a=b=c" gives key "a" and value "b=c". A line without "=" is a
        // key with an empty value.
        CString strKey = nEqual >= 0 ? strLine.Left(nEqual) : strLine;
        CString strValue = nEqual >= 0 ? strLine.Mid(nEqual + 1) : CString();
        strKey.Trim();
        strValue.Trim();
        if (strKey.IsEmpty())
            continue;
        // Key and value are added together, so the same index in both lists belongs to one pair.
        arrKeys.Add(strKey);
        arrValues.Add(strValue);
    }
    return (int)arrKeys.GetSize();
}

CString FindSectionItem(CString& strValue, LPCSTR lpszFile, int nNumber, CString& strKey, LPCSTR lpszSection,
                        const CString* pName)
{
    strValue.Empty();
    CStringArray keys, values;
    ListSettingPairs(lpszFile, lpszSection, keys, values);
    int nEntry = 0;
    for (int i = 0; i < keys.GetSize(); ++i)
    {
        if (Matches(keys[i], values[i], nEntry, nNumber, pName))
        {
            strKey = keys[i];
            strValue = values[i];
            return strValue;
        }
        // Only pairs with a value move the number on. With the values "x", "" and "y", number 1 is
        // the third pair.
        if (!values[i].IsEmpty())
            ++nEntry;
    }
    return strValue;
}

CString FindInfoTreeItem(CString& strValue, LPCSTR lpszFile, int nNumber, CString& strKey, CString& strSection,
                         const CString* pName)
{
    strValue.Empty();
    // The count runs on from section to section, so a number here refers to the whole file and not
    // to a place within a section. Without a match, strKey and strSection keep what the caller had
    // in them.
    int nEntry = 0;
    WalkPairs(lpszFile, [&](const CString& strEachSection, const CString& strEachKey, const CString& strEachValue) {
        if (Matches(strEachKey, strEachValue, nEntry, nNumber, pName))
        {
            strKey = strEachKey;
            strSection = strEachSection;
            strValue = strEachValue;
            return true;
        }
        if (!strEachValue.IsEmpty())
            ++nEntry;
        return false;
    });
    return strValue;
}

// The reverse of FindInfoTreeItem: the number returned, passed there without a name, leads back to
// the same pair while the file is unchanged. Section and key are compared with case here, unlike
// the search by name. The answer is -1 when nothing matches.
int FindInfoTreeNumber(LPCSTR lpszFile, const CString& strSection, const CString& strKey)
{
    int nEntry = 0, nFound = -1;
    WalkPairs(lpszFile, [&](const CString& strEachSection, const CString& strEachKey, const CString& strEachValue) {
        // Skipped without counting, to keep the numbers in step with FindInfoTreeItem. A pair with
        // an empty value is therefore not found.
        if (strEachValue.IsEmpty())
            return false;
        if (strEachSection == strSection && strEachKey == strKey)
        {
            nFound = nEntry;
            return true;
        }
        ++nEntry;
        return false;
    });
    return nFound;
}

CString FindInfoTreeLink(LPCSTR lpszName, CString* pSection)
{
    CString strLink;
    if (lpszName == NULL)
        return strLink;
    WalkPairs("InfoTree.ini", [&](const CString& strSection, const CString& strKey, const CString& strValue) {
        // Only the name is compared, so the first pair of that name ends the walk even when its
        // value is empty. The section is then still reported, with an empty link.
        if (strKey.CompareNoCase(lpszName) != 0)
            return false;
        if (pSection != NULL)
            *pSection = strSection;
        strLink = strValue;
        return true;
    });
    return strLink;
}
