/*
 * Finds commentary item names in the server settings file by walking a fixed series of sections.
 * The optional list is filled in a first pass and the single item is searched in a second, both
 * reading the settings anew at every call.
 */
#include "datastore/RealtimeNotice.h"
#include "base/IniFile.h"
#include "base/SysPath.h"

namespace {

// The order matters: an id present in several sections is taken from the earliest one here.
const int s_linkIds[] = {263, 264, 265, 258, 267, 266};

CString SectionOf(int nLinkId)
{
    CString strSection;
    strSection.Format("实时解盘-%d", nLinkId);
    return strSection;
}

// "ab ; cd" gives "ab"; a value without a semicolon is used whole, trimmed.
CString NameOf(const CString& strValue)
{
    CString strName = strValue;
    const int n = strName.Find(';');
    if (n >= 0)
        strName = strName.Left(n);
    strName.Trim();
    return strName;
}

} // namespace

CString GetRealtimeNoticeItems(int nNoticeId, CStringArray* pList, int* pnLinkId)
{
    const CString strFile = GetSysPath(SYSPATH_SETTING) + "serversetting.ini";
    // Filled before the search, so the list is complete even when the id is not found.
    if (pList != NULL)
    {
        pList->RemoveAll();
        for (int nLinkId : s_linkIds)
        {
            CStringArray values;
            ReadIniSectionValues(SectionOf(nLinkId), values, strFile);
            for (INT_PTR i = 0; i < values.GetSize(); i++)
                pList->Add(NameOf(values[i]));
        }
    }
    CString strKey;
    strKey.Format("%d", nNoticeId);
    for (int nLinkId : s_linkIds)
    {
        CString strValue;
        if (ReadIniString(SectionOf(nLinkId), strKey, strValue, strFile))
        {
            if (pnLinkId != NULL)
                *pnLinkId = nLinkId;
            return NameOf(strValue);
        }
    }
    if (pnLinkId != NULL)
        *pnLinkId = -1;
    return CString();
}
