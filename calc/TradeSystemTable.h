// TradeSystemTable: the HTML table of published trading systems, written
// from templates read as profile strings (section and file from the
// template source; without one every template is empty). The column map
// ("Table_Colume_Item", up to 28 numbers) picks for each output column an
// entry of the column table ("下载", "大小" ... "交换费"); -1 or a number
// outside it hides the column. Each template holds at most one "%s", which
// takes its text as it is; any other "%" stays as written.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

class TradeSystemTable
{
public:
    enum
    {
        COLUMNS = 28,
        MODE_BEGIN = 0,
        MODE_END = 9999,
    };

    // Where the templates are read from; empty texts: none.
    static void SetTemplateSource(LPCSTR lpszSection, LPCSTR lpszFile);
    // The template of the key (at most 1024 characters), else the default.
    static CString ReadTableTemplate(LPCSTR lpszKey, LPCSTR lpszDefault);
    // The column table's name of entry n, empty outside it.
    static CString ColumnName(int n);
    // The template with its first "%s" replaced by the text.
    static CString Fill(const CString& strTemplate, LPCSTR lpszText);

    TradeSystemTable();
    // Begin (the page's start and the header row) or end; the text written.
    CString Write(int nMode);
    // A row of the values (one per shown column); empty when the number of
    // values is not the shown-column count.
    CString WriteRow(const CStringArray& values);
    int GetShownCount() const { return m_nShown; }
    int GetMapEntry(int i) const { return i >= 0 && i < COLUMNS ? m_anMap[i] : -1; }

private:
    void ReadColumnMap();
    bool IsShown(int i) const { return m_anMap[i] >= 0 && m_anMap[i] < COLUMNS; }

    int m_anMap[COLUMNS];
    int m_nShown;
    bool m_bMapRead;
    CString m_strCell;
    CString m_strRow;
};
