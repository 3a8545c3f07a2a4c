// The report tab set files.
#include "grid/tablewnd/ReportTabFiles.h"
#include "base/IniFile.h"
#include "base/StockInfoRecord.h"
#include "base/SysPath.h"
#include "pages/KqChildFrame.h"

CString GetReportTabIniPath()
{
    return GetSysPath(SYSPATH_SETTING) + "ReportTab.ini";
}

CString GetReportTabUsrIniPath()
{
    return GetSysPath(SYSPATH_SETTING) + "ReportTabUsr.ini";
}

// The result names an ini section. It is empty only without a record or when the frame's own name
// check is passed over and no market class applies, so callers test the record first.
CString GetReportTabKey(const StockInfoRecord* pRecord, CKqChildFrame* pFrame)
{
    if (pRecord == NULL)
        return CString();
    // A fixed set name wins over the market, so reports of different markets opened in such a
    // frame share one tab section.
    if (pFrame != NULL && !pFrame->GetPageDefineRef().fixedTabName.IsEmpty())
        return pFrame->GetPageDefineRef().fixedTabName;
    CString strKey;
    // The market type, sign-extended, keeps only its class.
    const long lClass = (long)(short)pRecord->key.wMarketType & (long)0xFFFFF000;
    // The cast to 16 bits drops the extended sign again: type 0x1105 gives "1000", while 0x9105
    // becomes 0xFFFF9000 and then "9000".
    strKey.Format("%hx", (unsigned short)lClass);
    return strKey;
}

static int ReadSectionOf(LPCSTR lpszSection, LPCSTR lpszFile, CStringArray& keys, CStringArray& values)
{
    // Emptied before the read, so a failed try on the user file leaves nothing for the second;
    // afterwards values[i] belongs to keys[i].
    keys.RemoveAll();
    values.RemoveAll();
    if (!ReadIniSectionKeys(lpszSection, keys, lpszFile))
        return 0;
    for (INT_PTR i = 0; i < keys.GetSize(); i++)
        values.Add(ReadIniValue(lpszSection, keys[i], "", lpszFile));
    return (int)keys.GetSize();
}

int ReadReportTabSection(LPCSTR lpszSection, CStringArray& keys, CStringArray& values)
{
    // Without a section name the arrays keep what the caller had in them; only the returned 0
    // tells that nothing was read.
    if (lpszSection == NULL || *lpszSection == '\0')
        return 0;
    if (ReadSectionOf(lpszSection, GetReportTabUsrIniPath(), keys, values) > 0)
        return (int)keys.GetSize();
    return ReadSectionOf(lpszSection, GetReportTabIniPath(), keys, values);
}
