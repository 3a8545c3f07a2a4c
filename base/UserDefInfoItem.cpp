/*
 * Finds one value in an ini file of the Setting folder, by key name first and by position second.
 */
#include "base/UserDefInfoItem.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include "fw/afxcoll.h"

CString ReadUserDefInfoItem(LPCSTR lpszFileName, int nItem, CString* pstrSection, LPCSTR lpszKey)
{
    if (lpszFileName == NULL)
        return CString();
    const CString strFile = GetSysPath(SYSPATH_SETTING) + lpszFileName;
    CStringArray sections;
    if (!ReadIniSectionKeys(NULL, sections, strFile))
        return CString();
    const bool bByKey = lpszKey != NULL && *lpszKey != '\0';
    // Without a key only the counting pass runs. With one, a key that no section holds falls
    // through to pass 1 and yields item nItem.
    for (int nPass = bByKey ? 0 : 1; nPass < 2; nPass++)
    {
        int nCounted = 0;
        for (INT_PTR s = 0; s < sections.GetSize(); s++)
        {
            CStringArray keys;
            ReadIniSectionKeys(sections[s], keys, strFile);
            for (INT_PTR k = 0; k < keys.GetSize(); k++)
            {
                // Pass 0 looks for the named key, pass 1 counts the items.
                if (nPass == 0 && keys[k] != lpszKey)
                    continue;
                CString strValue;
                ReadIniString(sections[s], keys[k], strValue, strFile);
                // An empty value ends the test before the increment and so takes no number: with
                // the values a, empty and c, item 1 is c. In pass 0 an empty value is returned as
                // found.
                if (nPass == 1 && (strValue.IsEmpty() || nCounted++ != nItem))
                    continue;
                if (pstrSection != NULL)
                    *pstrSection = sections[s];
                return strValue;
            }
        }
    }
    return CString();
}
