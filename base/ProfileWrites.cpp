/*
 * Copies the sections and values of one ini file into a profile, inside one CProfileBatch. The
 * sections to empty are dealt with first, so a section that is both emptied and set ends up with
 * the new values alone.
 */
#include "base/ProfileWrites.h"
#include "base/IniFile.h"
#include "fw/ProfileBatch.h"
#include "fw/afxcoll.h"

const char PROFILE_WRITES_CLEAR_SECTION[] = "清除";

void ApplyProfileWrites(LPCSTR lpszWrites, LPCSTR lpszProfile)
{
    // All the values in one replacement of the profile.
    CProfileBatch batch;
    ::WritePrivateProfileStringA(NULL, NULL, NULL, lpszWrites);   // another process may have written it
    CStringArray arrClear, arrSections;
    // The keys here are section names: a key Colors empties the profile's section [Colors],
    // whatever value stands beside it.
    ReadIniSectionKeys(PROFILE_WRITES_CLEAR_SECTION, arrClear, lpszWrites);
    for (INT_PTR i = 0; i < arrClear.GetSize(); i++)
        WriteIniString(arrClear[i], NULL, NULL, lpszProfile);
    ReadIniSectionKeys(NULL, arrSections, lpszWrites);
    for (INT_PTR i = 0; i < arrSections.GetSize(); i++)
    {
        CStringArray arrKeys;
        // The clear section is an instruction, not profile data, so it is not copied.
        if (arrSections[i] == PROFILE_WRITES_CLEAR_SECTION || !ReadIniSectionKeys(arrSections[i], arrKeys, lpszWrites))
            continue;
        for (INT_PTR k = 0; k < arrKeys.GetSize(); k++)
            WriteIniString(arrSections[i], arrKeys[k], ReadIniValue(arrSections[i], arrKeys[k], "", lpszWrites),
                           lpszProfile);
    }
}

void ApplyProfileWritesOf(const std::wstring& strWrites, const std::wstring& strProfile)
{
    ApplyProfileWrites(CString(strWrites.c_str()), CString(strProfile.c_str()));
}
