/*
 * Builds an HTML table as text from profile templates. Write in its begin mode reads the column
 * map if needed, returns the page start with the header row, and keeps the cell and row templates.
 * WriteRow depends on these, so rows come after it, and the end mode returns the closing text. The
 * template source is static and shared by all tables.
 */
#include "calc/TradeSystemTable.h"
#include "base/IniFile.h"
#include <stdio.h>
#include <windows.h>

namespace {

const int TEMPLATE_LIMIT = 1024;
// The numbers in the column map index this list, so its order must stay as it is. One name stands
// twice, at 2 and 25.
const char* const kColumnNames[TradeSystemTable::COLUMNS] = {
    "下载", "大小", "发布时间", "分类", "名称", "作者", "描述", "年收益率(1)", "年收益率(2)",
    "年持有收益率(1)", "年持有收益率(2)", "年信号量(1)", "年信号量(2)", "最大收益回撤率(1)",
    "最大收益回撤率(2)", "资金利用率(1)", "资金利用率(2)", "评估范围", "评估时间", "胜率(1)", "胜率(2)",
    "成功率(1)", "成功率(2)", "投入资金", "测试时段", "发布时间", "会员级别", "交换费"};

CString& Section()
{
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static CString s_str;
    return s_str;
}

CString& File()
{
    static CString s_str;
    return s_str;
}

} // namespace

void TradeSystemTable::SetTemplateSource(LPCSTR lpszSection, LPCSTR lpszFile)
{
    Section() = lpszSection != NULL ? lpszSection : "";
    File() = lpszFile != NULL ? lpszFile : "";
}

CString TradeSystemTable::ReadTableTemplate(LPCSTR lpszKey, LPCSTR lpszDefault)
{
    if (Section().IsEmpty() || File().IsEmpty())
        return lpszDefault;
    // A template is never longer than its limit.
    return ReadIniValue(Section(), lpszKey, lpszDefault, File()).Left(TEMPLATE_LIMIT);
}

CString TradeSystemTable::ColumnName(int n)
{
    return n >= 0 && n < COLUMNS ? CString(kColumnNames[n]) : CString();
}

CString TradeSystemTable::Fill(const CString& strTemplate, LPCSTR lpszText)
{
    const int nAt = strTemplate.Find("%s");
    if (nAt < 0)
        return strTemplate;
    // The text is inserted, not formatted, so a "%" inside it does no harm: "[%s]" with "5%" gives
    // "[5%]".
    return strTemplate.Left(nAt) + (lpszText != NULL ? lpszText : "") + strTemplate.Mid(nAt + 2);
}

TradeSystemTable::TradeSystemTable() : m_nShown(0), m_bMapRead(false)
{
    for (int i = 0; i < COLUMNS; i++)
        m_anMap[i] = -1;
}

void TradeSystemTable::ReadColumnMap()
{
    for (int i = 0; i < COLUMNS; i++)
        m_anMap[i] = -1;
    const CString strMap = ReadTableTemplate("Table_Colume_Item", "");
    // Numbers separated by commas (and blanks or tabs), at most 28.
    int nColumn = 0;
    const char* p = strMap;
    while (*p != '\0' && nColumn < COLUMNS)
    {
        while (*p == ' ' || *p == '\t' || *p == ',')
            p++;
        if (*p == '\0')
            break;
        char* pEnd = NULL;
        const long l = strtol(p, &pEnd, 10);
        if (pEnd == p)
            break;
        // A number outside the table keeps its place as a hidden column: "4, 0,99" gives 4, 0, -1
        // and two shown columns. Text that is no number ends the map, so "3,x,5" gives only 3.
        m_anMap[nColumn++] = l >= 0 && l < COLUMNS ? (int)l : -1;
        p = pEnd;
    }
    m_nShown = 0;
    for (int i = 0; i < COLUMNS; i++)
        m_nShown += IsShown(i) ? 1 : 0;
    m_bMapRead = true;
}

CString TradeSystemTable::Write(int nMode)
{
    if (nMode == MODE_END)
        return ReadTableTemplate("Html_Body_End", "");
    if (nMode != MODE_BEGIN)
        return CString();
    // The map is read once and then kept, unless the profile asks for a fresh read with "1".
    if (!m_bMapRead || ReadTableTemplate("Pim_Down_RefreshTable_Colume_Item", "") == "1")
        ReadColumnMap();
    CString strText = ReadTableTemplate("Html_Body_Begin", "");
    const CString strHeadItem = ReadTableTemplate("Table_Head_Item", "");
    CString strCells;
    for (int i = 0; i < COLUMNS; i++)
        if (IsShown(i))
            strCells += Fill(strHeadItem, ColumnName(m_anMap[i]));
    strText += Fill(ReadTableTemplate("Table_Head", ""), strCells);
    m_strCell = ReadTableTemplate("Table_Data_Item", "");
    m_strRow = ReadTableTemplate("Table_Data", "");
    return strText;
}

CString TradeSystemTable::WriteRow(const CStringArray& values)
{
    // Until the map has been read the shown count is 0, so no row is written.
    if (values.GetSize() != m_nShown || m_nShown == 0)
        return CString();
    CString strCells;
    for (int i = 0; i < (int)values.GetSize() && i < COLUMNS; i++)
        if (IsShown(i))
            strCells += Fill(m_strCell, values[i]);
    return Fill(m_strRow, strCells);
}
