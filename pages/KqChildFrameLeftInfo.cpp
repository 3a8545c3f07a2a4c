// The left information page, the system section of InfoTree.ini and the
// service tables, rebuilt from the information services of the user-service
// table (groups: a one-character position code; entries: the group's code
// followed by more characters). Server texts go into the page escaped, into
// InfoTree.ini only as plain key names, and service numbers as the integers
// read.
#include "pages/KqChildFrame.h"
#include "pages/InfoTemplates.h"
#include "base/CommEventRecord.h"
#include "base/IniFile.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "base/UserServiceInfo.h"
#include "datastore/DataPaths.h"
#include "fw/File.h"
#include "market/UserServiceCodec.h"
#include "toolbars/DlgToolBarInfoTree.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DockBarHost.h"
#include <string>
#include <vector>

namespace {

// Turns a table of service columns into three results: the HTML page, keys merged into
// InfoTree.ini and the entries of the CUserServiceInfo object. BuildLeftInfoPage drives the work.
// It first settles the cases that need no rows, then names the groups in one pass over the site
// codes and collects their entries in a second. The columns are parallel arrays, so row i of each
// belongs to the same service. The merge into InfoTree.ini, the page and the reload of the tree
// bar follow in that order.
const char PAGE_NAME[] = "leftinfo.htm";
const char SYSTEM_SECTION[] = "_系统信息_";
const char NO_GRADE_TEXT[] = "您没有申请任何芷岸等级，无法浏览资讯内容。";
const char UNCHANGED[] = "-1";

// The value of row i of a column, and whether the column has that row.
bool Cell(const CStringArray* pColumn, INT_PTR i, CString& strValue)
{
    // A NULL column counts as one without rows. On false strValue keeps what it held, so callers
    // skip the row or put in a default.
    if (pColumn == NULL || i >= pColumn->GetSize())
        return false;
    strValue = pColumn->GetAt(i);
    return true;
}

// Digits up to the first other character; 0 without any.
long LeadingNumber(const CString& strText)
{
    long long llValue = 0;
    int i = 0;
    const bool bNegative = strText.GetLength() > 0 && strText[0] == '-';
    if (bNegative)
        i++;
    // Growth stops once the limit is reached, so a long run of digits cannot overflow: 99999999999
    // stands at 9999999999 after ten digits and is then cut to 2147483647.
    for (; i < strText.GetLength() && strText[i] >= '0' && strText[i] <= '9'; i++)
        if (llValue < 0x7FFFFFFF)
            llValue = llValue * 10 + (strText[i] - '0');
    if (llValue > 0x7FFFFFFF)
        llValue = 0x7FFFFFFF;
    return bNegative ? -(long)llValue : (long)llValue;
}

CString NumberText(long lValue)
{
    CString strText;
    strText.Format("%ld", lValue);
    return strText;
}

// The Windows colour value 0x00BBGGRR as the page's #RRGGBB.
CString PageColour(const CString& strValue)
{
    CString strHex;
    // For "255" the text is 0000FF, blue first; taking the pairs from the right gives #FF0000. The
    // mask keeps a negative number within six digits.
    strHex.Format("%06X", (unsigned)(LeadingNumber(strValue) & 0xFFFFFF));
    return "#" + strHex.Right(2) + strHex.Mid(2, 2) + strHex.Left(2);
}

// A name that InfoTree.ini can hold as a key of its own.
bool IsIniKeyName(const CString& strName)
{
    // A line break would start another line, "=" would end the key early, and a leading "[" or ";"
    // would make a section header or a comment. These characters are refused anywhere in the name,
    // as is a name of blanks only.
    CString strTrimmed = strName;
    return strName.FindOneOf("\r\n=[;") < 0 && strTrimmed.Trim().GetLength() > 0;
}

// The information folder prefix: a relative sub-path of Setting, or empty.
bool IsPlainPrefix(const CString& strPrefix)
{
    if (strPrefix.IsEmpty())
        return true;
    // A colon or a leading slash could lead away from the Setting folder that the prefix is
    // appended to.
    if (strPrefix.Find(':') >= 0 || strPrefix[0] == '\\' || strPrefix[0] == '/')
        return false;
    CString strParts = strPrefix;
    strParts.Replace('/', '\\');
    int nStart = 0;
    while (nStart < strParts.GetLength())
    {
        int nEnd = strParts.Find('\\', nStart);
        if (nEnd < 0)
            nEnd = strParts.GetLength();
        const CString strPart = strParts.Mid(nStart, nEnd - nStart);
        // Each part between separators is compared whole, so "news\..\x" is refused while "a..b\"
        // passes.
        if (strPart == ".." || strPart == ".")
            return false;
        nStart = nEnd + 1;
    }
    return true;
}

void WritePageText(const CString& strPath, const CString& strText)
{
    CFile file;
    // modeCreate empties an existing file, so an empty text leaves an empty page. A failed open is
    // not reported to the caller.
    if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite))
        return;
    if (!strText.IsEmpty())
        file.Write((LPCSTR)strText, (UINT)strText.GetLength());
    file.Close();
}

CStringArray* ColumnOrAdded(CMapStringToOb& table, LPCSTR lpszName)
{
    CStringArray* pColumn = GetServiceColumn(table, lpszName);
    if (pColumn == NULL)
    {
        // The new column goes into the caller's table and is not freed here.
        pColumn = new CStringArray;
        table.SetAt(lpszName, pColumn);
    }
    return pColumn;
}

// A group of the page: its code's name and the entry lines in row order.
struct PageGroup
{
    CString strName;
    CStringArray lines;
};

// Writes the keys into the section in one write: keys already there keep
// their place and take the new value, new ones follow, others stay.
void MergeIniSection(LPCSTR lpszSection, const CStringArray& keys, const CStringArray& values, const CString& strFile)
{
    if (keys.GetSize() == 0)
        return;
    CStringArray lines;
    std::vector<char> buffer(32768);
    for (;;)
    {
        const DWORD dwRead = ::GetPrivateProfileSectionA(lpszSection, buffer.data(), (DWORD)buffer.size(), strFile);
        // The call returns the buffer size less two when the section did not fit, so a smaller
        // count means a complete read. Otherwise the buffer doubles, from 32768 bytes up to 16 MB,
        // and the section is read anew.
        if (dwRead < buffer.size() - 2 || buffer.size() >= 16 * 1024 * 1024)
        {
            for (const char* p = buffer.data(); p < buffer.data() + dwRead && *p != '\0'; p += strlen(p) + 1)
                lines.Add(p);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    CMapStringToPtr lineOfKey;
    for (INT_PTR i = 0; i < lines.GetSize(); i++)
    {
        CString strKey = lines[i].SpanExcluding("=");
        strKey.Trim();
        // INI keys are matched without regard to case, so the map holds them in lower case: the
        // line "News = 1" is found under "news".
        strKey.MakeLower();
        lineOfKey.SetAt(strKey, (void*)(INT_PTR)i);
    }
    for (INT_PTR k = 0; k < keys.GetSize(); k++)
    {
        CString strLower = keys[k];
        strLower.MakeLower();
        void* pLine = NULL;
        if (lineOfKey.Lookup(strLower, pLine))
            lines[(INT_PTR)pLine] = keys[k] + "=" + values[k];
        else
        {
            // Noting the index of the added line lets a key repeated in the same call replace its
            // value instead of adding a second line.
            lineOfKey.SetAt(strLower, (void*)(INT_PTR)lines.GetSize());
            lines.Add(keys[k] + "=" + values[k]);
        }
    }
    std::string strBlock;
    for (INT_PTR i = 0; i < lines.GetSize(); i++)
    {
        strBlock.append((LPCSTR)lines[i], (size_t)lines[i].GetLength());
        strBlock += '\0';
    }
    // A second NUL closes the list: a=1 and b=2 become a=1, NUL, b=2, NUL, NUL. std::string keeps
    // its own length, so the inner NULs survive.
    strBlock += '\0';
    WriteIniSection(lpszSection, strBlock.data(), strFile);
}

void ReloadInfoTreeBar()
{
    DockBarHost* pHost = dynamic_cast<DockBarHost*>(AfxGetMainWnd());
    if (pHost == NULL)
        return;
    CDlgToolBarInfoTree* pBar =
        dynamic_cast<CDlgToolBarInfoTree*>(FindDockBar(pHost->GetDockBarMap(), DOCKBAR_KIND_INFO_TREE));
    if (pBar != NULL && pBar->GetSafeHwnd() != NULL)
        pBar->LoadTree();
}

} // namespace

// pAnswer is only tested for NULL; the rows come from pTable, which may gain empty columns here. A
// refused prefix writes no page, an empty one writes a notice, and a table of fewer than two
// columns writes an empty page.
void CKqChildFrame::BuildLeftInfoPage(CMapStringToOb* pTable, const CommEventRecord* pAnswer)
{
    if (pAnswer == NULL || pTable == NULL)
        return;
    CMapStringToOb& table = *pTable;
    CUserServiceInfo* pService = GetUserServiceInfo();
    const CString strPrefix = pService != NULL ? pService->m_strFolder : CString();
    if (!IsPlainPrefix(strPrefix))
    {
        WriteRunLog("资讯目录“" + strPrefix + "”不是设置目录下的相对路径，左侧资讯页不予写入");
        return;
    }
    const CString strSetting = GetSysPath(SYSPATH_SETTING);
    // The parts are joined as they are, so the prefix needs its own trailing separator to name a
    // folder: "news\" gives news\leftinfo.htm.
    const CString strPage = strSetting + strPrefix + PAGE_NAME;
    const CString strProfile = GetAppProfilePath();
    if (strPrefix.IsEmpty())
    {
        CString strText = GetIniString("MQ_ZXINFO_HELP", "NO_ZIXUN_INFO", "", strProfile);
        WritePageText(strPage, strText.IsEmpty() ? CString(NO_GRADE_TEXT) : strText);
        return;
    }
    if (table.GetCount() < 2)
    {
        WritePageText(strPage, CString());
        return;
    }
    // The version: "-1" says nothing changed.
    CStringArray* pVersion = ColumnOrAdded(table, "l_crc_zx");
    if (pVersion->GetSize() > 0)
    {
        // Leaving before FreeItems keeps the present items, page and tree keys.
        if (pVersion->GetAt(0) == UNCHANGED)
            return;
        WriteIniString("LastUpdated", strPrefix + PAGE_NAME, NumberText(LeadingNumber(pVersion->GetAt(0))), strProfile);
    }
    if (pService != NULL)
        pService->FreeItems();
    // These three columns may be missing, as defaults stand in for their cells; the five fetched
    // after them are required.
    CStringArray* pView = ColumnOrAdded(table, "c_view_type");
    CStringArray* pLink = ColumnOrAdded(table, "vc_link");
    CStringArray* pReservation = ColumnOrAdded(table, "l_reservation_no");
    CStringArray* pNumber = GetServiceColumn(table, "l_service_no");
    CStringArray* pName = GetServiceColumn(table, "vc_service_name");
    CStringArray* pColour = GetServiceColumn(table, "l_color");
    CStringArray* pTitle = GetServiceColumn(table, "l_title");
    CStringArray* pSite = GetServiceColumn(table, "vc_service_site");
    if (pNumber == NULL || pName == NULL || pColour == NULL || pTitle == NULL || pSite == NULL ||
        pSite->GetSize() == 0)
        return;
    // Groups by their one-character code: the first name stays the group's.
    CMapStringToString groupNames;
    for (INT_PTR i = 0; i < pSite->GetSize(); i++)
    {
        CString strName, strNumber;
        if (pSite->GetAt(i).GetLength() != 1 || !Cell(pName, i, strName) || strName.IsEmpty() ||
            !Cell(pNumber, i, strNumber))
            continue;
        CString strKnown;
        if (!groupNames.Lookup(pSite->GetAt(i), strKnown))
            groupNames.SetAt(pSite->GetAt(i), strName);
        void* pItem = NULL;
        // Entered with 0 for now; the second pass gives a running number to an entry whose name is
        // found in this map.
        if (pService != NULL && !pService->m_mapColumnItems.Lookup(strName, pItem))
            pService->SetColumnItem(strName, 0, "");
    }
    // Entries, their groups in the order of their first entries.
    CArray<PageGroup*, PageGroup*> groups;
    CMapStringToPtr groupOfCode;
    CStringArray treeKeys, treeValues;
    long lCounter = 0;
    for (INT_PTR i = 0; i < pSite->GetSize(); i++)
    {
        const CString strCode = pSite->GetAt(i);
        CString strName, strColourValue, strNumberText, strGroupName;
        // With "A" named in the first pass, "A01" joins that group even if its row stands earlier;
        // "B01" without a named "B" is skipped.
        if (strCode.GetLength() < 2 || !Cell(pName, i, strName) || !Cell(pColour, i, strColourValue) ||
            !Cell(pNumber, i, strNumberText) || strName.IsEmpty() ||
            !groupNames.Lookup(strCode.Left(1), strGroupName))
            continue;
        void* pFound = NULL;
        PageGroup* pGroup = NULL;
        if (groupOfCode.Lookup(strCode.Left(1), pFound))
            pGroup = (PageGroup*)pFound;
        else
        {
            // Held by pointer because a CStringArray member cannot be copied; the list and the map
            // share the object, and the page loop below deletes it.
            pGroup = new PageGroup;
            pGroup->strName = strGroupName;
            groups.Add(pGroup);
            groupOfCode.SetAt(strCode.Left(1), pGroup);
        }
        const long lNumber = LeadingNumber(strNumberText);
        const CString strNumber = NumberText(lNumber);
        CString strView, strReservation, strLink, strTitle;
        // An empty cell is treated like a missing one, here and for the next three fields.
        if (!Cell(pView, i, strView) || strView.IsEmpty())
            strView = "1";
        if (!Cell(pReservation, i, strReservation) || strReservation.IsEmpty())
            strReservation = "0";
        if (!Cell(pLink, i, strLink) || strLink.IsEmpty())
            strLink = "about:blank";
        if (!Cell(pTitle, i, strTitle) || strTitle.IsEmpty())
            strTitle = "1";
        // The line's fields cannot hold the separator.
        CString strLineName = strName, strLineLink = strLink, strLineView = strView;
        strLineName.Replace('|', ' ');
        strLineLink.Replace('|', ' ');
        strLineView.Replace('|', ' ');
        // Seven fields in fixed order, such as Name|12|#FF0000|1|0|about:blank|1.
        pGroup->lines.Add(strLineName + "|" + strNumber + "|" + PageColour(strColourValue) + "|" + strLineView + "|" +
                          NumberText(LeadingNumber(strReservation)) + "|" + strLineLink + "|" +
                          NumberText(LeadingNumber(strTitle)));
        // A name that cannot be a key still has its line on the page and only stays out of the
        // tree file.
        if (IsIniKeyName(strName))
        {
            CString strKey = strName;
            treeKeys.Add(strKey.Trim());
            // Service number 12 gives the value 12\12;12\%s, with %s written literally.
            treeValues.Add(strNumber + "\\" + strNumber + ";" + strNumber + "\\%s");
        }
        CString strTitleFlag;
        if (pService != NULL && Cell(pTitle, i, strTitleFlag))
        {
            // The cells are read again without the page's defaults: a missing link is stored empty
            // here, not as about:blank.
            CString strRowReservation, strRowLink;
            const long lReservation = Cell(pReservation, i, strRowReservation) ? LeadingNumber(strRowReservation) : 0;
            if (!Cell(pLink, i, strRowLink))
                strRowLink.Empty();
            pService->SetServiceEntry(strName, lNumber, lReservation, strRowLink);
            pService->SetServiceState(lNumber, LeadingNumber(strTitleFlag));
            pService->m_mapNamedTexts.SetAt(strNumber, strName);
            void* pGroupItem = NULL;
            // The counter moves only for names already in the map, so the numbers run 1, 2, 3
            // without gaps for skipped entries.
            if (pService->m_mapColumnItems.Lookup(strName, pGroupItem))
                pService->SetColumnItem(strName, ++lCounter, "");
        }
    }
    MergeIniSection(SYSTEM_SECTION, treeKeys, treeValues, strSetting + "InfoTree.ini");
    // The page: one block per group.
    InfoTemplates templates;
    templates.Load(strSetting);
    CString strBody;
    for (INT_PTR n = 0; n < groups.GetSize(); n++)
    {
        CString strBlock;
        BuildInfoItemBlock(strBlock, groups[n]->strName, groups[n]->lines, templates, (int)n);
        strBody += strBlock + "\r\n";
        // The block is built, so the group can go; groupOfCode still holds its pointer and must
        // not be used from here on.
        delete groups[n];
    }
    CString strMain = templates.strMain;
    strMain.Replace("@@@Body@@@", strBody);
    WritePageText(strPage, strMain);
    ReloadInfoTreeBar();
}
