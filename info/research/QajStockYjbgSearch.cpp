// The research dialog's search: the service's list of titles for the codes
// becomes a table through the templates of Setting\Style_HTML.dat, then a
// page in the Setting folder.
#include "info/research/QajStockYjbg.h"
#include "info/research/ResearchReportText.h"
#include "info/ticker/QajReplaceText.h"
#include "base/IniFile.h"
#include "base/SharedTables.h"
#include "base/SysPath.h"
#include "base/UserServiceInfo.h"
#include "datastore/DataPaths.h"
#include <stdlib.h>

namespace {

const char TEMPLATE_FILE[] = "Style_HTML.dat";
// A larger template file is treated like a missing one: ReadTemplateFile returns an empty text.
const DWORD TEMPLATE_MAX = 1024 * 1024;
const char SECTION[] = "SETURL";
// Stands in each link between the address and the encoded WJ and LX values.
const char LINK_PART[] = "KQINFOKQURL";

struct KnownColumn
{
    const char* pszKey;
    const char* pszHeading;   // null: no column
};

// Keys without a heading are known but get no table column; WJ and LX serve to build the links.
// The order of columns comes from the service's header, not from this table.
const KnownColumn KNOWN_COLUMNS[] = {
    {"WJ", NULL},        {"WZWJ", "附件"}, {"BBRQ", "日期"}, {"LX", NULL},    {"BT", "标题"},
    {"CC", "出处"},      {"ZZ", "作者"},   {"PJ", "评级"},   {"CODE", "代码"}, {"JC", "名称"},
};

// The known column of a header key (compared without case), or null.
const KnownColumn* FindColumn(const CString& strKey)
{
    for (const KnownColumn& column : KNOWN_COLUMNS)
        if (strKey.CompareNoCase(column.pszKey) == 0)
            return &column;
    return NULL;
}

int FindKey(const std::vector<CString>& header, LPCSTR lpszKey)
{
    // The first match wins when a key occurs twice; -1 means absent, which FieldOf accepts.
    for (size_t i = 0; i < header.size(); i++)
        if (header[i].CompareNoCase(lpszKey) == 0)
            return (int)i;
    return -1;
}

CString FieldOf(const std::vector<CString>& row, int nIndex)
{
    // An index of -1 or past the row's end gives an empty text, so optional columns need no check
    // by the caller.
    return nIndex >= 0 && nIndex < (int)row.size() ? row[nIndex] : CString();
}

// The attachment type of an LX value: 0 to 4, else PDF.
int AttachmentType(const CString& strLx)
{
    CString str = strLx;
    str.Trim();
    // Exactly one digit counts after trimming: " 3 " gives 3, while "7", "12" and an empty value
    // give 2.
    if (str.GetLength() == 1 && str[0] >= '0' && str[0] <= '4')
        return str[0] - '0';
    return 2;
}

// The codes of the list request: each part between commas encoded.
CString EncodeCodes(const CString& strCodes)
{
    // Commas separate the codes and must stay, whereas PercentEncodeValue on the whole text would
    // turn them into %2C. For "600000,000001" the parts start at 0 and 7, and the next start, 14,
    // ends the loop.
    CString strResult;
    int nStart = 0;
    while (nStart <= strCodes.GetLength())
    {
        int nComma = strCodes.Find(',', nStart);
        if (nComma < 0)
            nComma = strCodes.GetLength();
        if (nStart > 0)
            strResult += ",";
        strResult += PercentEncodeValue(strCodes.Mid(nStart, nComma - nStart));
        nStart = nComma + 1;
    }
    return strResult;
}

CString ReadTemplateFile(LPCSTR lpszPath)
{
    HANDLE hFile = ::CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return CString();
    const DWORD dwSize = ::GetFileSize(hFile, NULL);
    CString strText;
    // An empty file is left out here, so the buffer below has at least one byte.
    if (dwSize != INVALID_FILE_SIZE && dwSize > 0 && dwSize <= TEMPLATE_MAX)
    {
        std::vector<char> buffer(dwSize);
        DWORD dwRead = 0;
        // A short read counts as a failure, so half a template is not used.
        if (::ReadFile(hFile, buffer.data(), dwSize, &dwRead, NULL) && dwRead == dwSize)
            strText = CString(buffer.data(), (int)dwRead);
    }
    ::CloseHandle(hFile);
    return strText;
}

} // namespace

CString CQajStockYjbg::LoadTemplate(LPCSTR lpszMarker, LPCSTR lpszFile)
{
    // The file is read afresh at each call, so a changed template takes effect without a restart.
    // BuildReportTable therefore loads its templates before the row loop.
    const CString strPath =
        lpszFile != NULL && lpszFile[0] != '\0' ? CString(lpszFile) : GetSysPath(SYSPATH_SETTING) + TEMPLATE_FILE;
    return FindTemplate(ReadTemplateFile(strPath), lpszMarker);
}

CString CQajStockYjbg::Search(LPCSTR lpszPageFile, CString strCodes)
{
    // Runs on the worker in steps: choose addresses, download the list, build the table, wrap it
    // in the page. Failures return an empty text with the reason in the status; a requested stop
    // returns empty without a reason.
    SetStatus("开始获取...");
    if (IsStopRequested())
        return CString();
    if (strCodes.IsEmpty())
        strCodes = m_strSearchText;
    if (strCodes.IsEmpty())
    {
        SetStatus("获取股票列表失败！");
        return CString();
    }
    // SearchStocks puts a comma after each code. Without this cut, EncodeCodes would keep the
    // comma and send an empty last code.
    if (strCodes.Right(1) == ",")
        strCodes = strCodes.Left(strCodes.GetLength() - 1);

    const CString strProfile = GetAppProfilePath();
    const CUserServiceInfo* pInfo = GetUserServiceInfo();
    CString strListPath, strTitle, strItemPath, strAttachPath;
    long lLimit = 0;
    // Announcements alone get an attachment address. For other kinds it stays empty, and
    // BuildReportTable leaves the attachment cells blank.
    if (m_lKind == RESEARCH_KIND_ANNOUNCEMENTS)
    {
        strListPath = GetIniString(SECTION, "Gsgg_CodeUrl",
                                   "/YCPJ/GSGGBycodes.aspx?codes=[CODES]&topcount=[TOPCOUNT]", strProfile);
        strTitle = GetIniString(SECTION, "Gsgg_Title", "信息速递", strProfile);
        strItemPath = GetIniString(SECTION, "Gsgg_FileUrl",
                                   "/YCPJ/GetContentWithHeader.aspx?bmlb=gpgg&istext=yes&wj=[WJ]", strProfile);
        strAttachPath = GetIniString(
            SECTION, "Gsgg_AttachUrl", "/YCPJ/GetContentWithHeader.aspx?bmlb=gpgg&istext=no&wj=[WZWJ]&lx=[LX]",
            strProfile);
        lLimit = pInfo != NULL ? pInfo->m_lTopCount : 0;
    }
    else
    {
        strListPath = GetIniString(SECTION, "CodeUrl", "/YCPJ/YJBGByCodes.aspx?codes=[CODES]&topcount=[TOPCOUNT]",
                                   strProfile);
        if (m_lKind == RESEARCH_KIND_SEARCH)
            strTitle = GetIniString(SECTION, "SearchTitle", "研报检索", strProfile);
        else
            strTitle = GetIniString(SECTION, "Title", "个股研究报告", strProfile);
        strItemPath = GetIniString(SECTION, "FileUrl", "/YCPJ/YCPJYW.aspx?wjs=[WJ]", strProfile);
        if (pInfo != NULL)
            lLimit = m_lKind == RESEARCH_KIND_SEARCH ? pInfo->m_lSearchTopCount : pInfo->m_lTopCount;
    }
    CString strLimit;
    // A limit of zero or less, as with no service record, becomes 20.
    strLimit.Format("%ld", lLimit > 0 ? lLimit : 20L);
    // Without a service record the base stays empty, and the test below ends the search.
    const CString strBase = pInfo != NULL ? pInfo->m_strResearchUrl : CString();
    const CString strDataFile = GetIniString(SECTION, "DataFile", "", strProfile);
    const CString strListFile = strDataFile.IsEmpty() ? CString() : GetSysPath(SYSPATH_SETTING) + strDataFile;
    if (strListPath.IsEmpty() || strBase.IsEmpty() || strItemPath.IsEmpty())
    {
        SetStatus("获取URL失败！");
        return CString();
    }
    strListPath = ReplaceMarker(strListPath, "[TOPCOUNT]", strLimit);
    // With two codes and no limit set, the default address ends in
    // "codes=600000,000001&topcount=20".
    strListPath = ReplaceMarker(strListPath, "[CODES]", EncodeCodes(strCodes));
    if (m_hWnd != NULL)
        ::SetWindowTextA(m_hWnd, strTitle);
    // The [WJ] marker stays in the address here; BuildReportTable fills it for each row.
    strItemPath = strBase + strItemPath;
    // An empty path must stay empty: with the base in front, BuildReportTable would take it for a
    // usable attachment address.
    if (!strAttachPath.IsEmpty())
        strAttachPath = strBase + strAttachPath;
    const CString strListAddress = strBase + strListPath;

    SetStatus("正在下载...");
    const CString strList = CQajReplaceText::GetFromWeb(
        strListAddress, strListFile.IsEmpty() ? NULL : (LPCSTR)strListFile, FALSE, NULL, TRUE);
    if (strList.IsEmpty())
    {
        SetStatus("获取数据失败！");
        return CString();
    }
    // The stop state is not looked at during the download call, so a stop made meanwhile takes
    // effect here.
    if (IsStopRequested())
        return CString();
    SetStatus("下载完成...");
    const CString strTable = BuildReportTable(strList, strItemPath, strAttachPath);
    // When stopped, BuildReportTable leaves its loop and returns the rows made so far; this check
    // discards them.
    if (IsStopRequested())
        return CString();
    SetStatus("获取标题数据完成...");
    if (strTable.IsEmpty())
    {
        SetStatus("没有相应的数据！");
        return CString();
    }
    // The page is built from the inside out: rows into the table template, the table into the page
    // template. A missing page template gives an empty page, which RunWorker treats as a failure.
    const CString strBody = ReplaceMarker(LoadTemplate("[BODY_TABLE]"), "@@@CODE@@@", strTable);
    CString strPage = ReplaceMarker(LoadTemplate("[HTML_BODY]"), "@@@CODE@@@", strBody);
    strPage = ReplaceMarker(strPage, "@@@TITLE@@@", EscapeHtmlText(strTitle));
    if (lpszPageFile != NULL && lpszPageFile[0] != '\0')
        WriteTextToFile(strPage, lpszPageFile);
    return strPage;
}

CString CQajStockYjbg::BuildReportTable(const CString& strList, const CString& strItemPath,
                                        const CString& strAttachPath)
{
    SetStatus("获取标题数据0%...");
    // Holds the number of the next row, from 1. It chooses the row's style below and gives
    // OnCommData its count.
    m_lRowCounter = 1;
    ReportList list;
    ParseReportList(strList, list);
    const int nWj = FindKey(list.header, "WJ");
    const int nBt = FindKey(list.header, "BT");
    // A usable list has at least one row, the WJ and BT keys and four or more columns; "WJ,BT,LX"
    // with three is refused.
    if (list.rows.empty() || list.header.size() <= 3 || nWj < 0 || nBt < 0)
    {
        SetStatus("没有相应的标题数据！");
        return CString();
    }
    // LX and WZWJ are optional. An index of -1 equals no column in the loop below and reads as an
    // empty field.
    const int nLx = FindKey(list.header, "LX");
    const int nWzwj = FindKey(list.header, "WZWJ");
    const CString strHeadingTemplate = LoadTemplate("[TABLE_TITLETD]");
    const CString strCellTemplate = LoadTemplate("[TABLE_CODETD]");
    const CString strLinkTemplate = LoadTemplate("[TABLE_HREFTD]");
    const CString strRowTemplate = LoadTemplate("[TABLE_TR]");

    CString strHeadings;
    // The cell loop below skips the same columns as this one, which keeps headings and cells
    // aligned. The header "WJ,LX,BT,BBRQ" gives two columns, for BT and BBRQ.
    for (const CString& strKey : list.header)
    {
        const KnownColumn* pColumn = FindColumn(strKey);
        if (pColumn != NULL && pColumn->pszHeading != NULL)
            strHeadings += ReplaceMarker(strHeadingTemplate, "@@@CODE@@@", pColumn->pszHeading) + "\r\n";
    }
    // The heading row has no style class of its own.
    CString strResult = ReplaceMarker(ReplaceMarker(strRowTemplate, "@@@CLASS@@@", ""), "@@@CODE@@@", strHeadings);

    const int nRows = (int)list.rows.size();
    for (int nRow = 0; nRow < nRows; nRow++)
    {
        if (IsStopRequested())
            break;
        CString strProgress;
        // Counts finished rows: with 20 rows, the sixth shows 25% and the last 95%.
        strProgress.Format("获取标题数据%d%%...", nRow * 100 / nRows);
        SetStatus(strProgress);
        const std::vector<CString>& row = list.rows[nRow];
        const CString strWj = FieldOf(row, nWj);
        const CString strLx = FieldOf(row, nLx);
        CString strCells;
        for (size_t nColumn = 0; nColumn < list.header.size(); nColumn++)
        {
            const KnownColumn* pColumn = FindColumn(list.header[nColumn]);
            if (pColumn == NULL || pColumn->pszHeading == NULL)
                continue;
            const CString strValue = FieldOf(row, (int)nColumn);
            CString strCell;
            if ((int)nColumn == nBt)
            {
                // A title without a WJ value has nothing to link to and becomes a plain cell.
                if (!strWj.IsEmpty())
                {
                    CString strLink = ReplaceMarker(strItemPath, "[WJ]", PercentEncodeValue(strWj));
                    // Values are encoded so that an "&" inside one cannot split the parts. WJ "a
                    // b" with an empty LX adds "&KQINFOKQURL&a%20b&0".
                    strLink += CString("&") + LINK_PART + "&" + PercentEncodeValue(strWj) + "&";
                    if (m_lKind == RESEARCH_KIND_ANNOUNCEMENTS)
                        strLink += "0";
                    else
                        strLink += strLx.IsEmpty() ? CString("0") : PercentEncodeValue(strLx);
                    strCell = ReplaceMarker(strLinkTemplate, "@@@CODE@@@", EscapeHtmlText(strValue));
                    strCell = ReplaceMarker(strCell, "@@@HREFADDRESS@@@", strLink);
                }
                else
                    strCell = ReplaceMarker(strCellTemplate, "@@@CODE@@@", EscapeHtmlText(strValue));
            }
            else if ((int)nColumn == nWzwj)
            {
                // An empty cell is still written, since a skipped one would shift the later
                // columns to the left.
                if (strValue.IsEmpty() || strAttachPath.IsEmpty())
                    strCell = ReplaceMarker(strCellTemplate, "@@@CODE@@@", "");
                else
                {
                    CString strLink = ReplaceMarker(strAttachPath, "[WZWJ]", PercentEncodeValue(strValue));
                    strLink = ReplaceMarker(strLink, "[LX]", PercentEncodeValue(strLx));
                    strLink += CString("&") + LINK_PART + "&" + PercentEncodeValue(strWj) + "&" +
                               PercentEncodeValue(strLx);
                    // The icon tag is markup and goes in unescaped, unlike the list's own texts.
                    strCell = ReplaceMarker(strLinkTemplate, "@@@CODE@@@",
                                            GetResearchReportIconTag(AttachmentType(strLx)));
                    strCell = ReplaceMarker(strCell, "@@@HREFADDRESS@@@", strLink);
                }
            }
            else
                strCell = ReplaceMarker(strCellTemplate, "@@@CODE@@@", EscapeHtmlText(strValue));
            strCells += strCell + "\r\n";
        }
        // The first row has counter 1 and gets "lb5", the second gets "lb6", and so on in turn.
        // The class goes in before the cells, so that a class marker inside a cell's text is not
        // replaced.
        CString strRow = ReplaceMarker(strRowTemplate, "@@@CLASS@@@", m_lRowCounter % 2 == 0 ? "lb6" : "lb5");
        strRow = ReplaceMarker(strRow, "@@@CODE@@@", strCells);
        strResult += strRow;
        // Raised after the row is complete, so a stopped run counts finished rows alone.
        m_lRowCounter++;
    }
    return strResult;
}
