// The text of a new table as the insert-table dialog asks for it: the start
// tag built from the dialog's texts (size style, spacing, padding, rules,
// border, colours) and rows of empty paragraph cells.
#pragma once
#include <string>

struct TableInsertValues
{
    CString strRows;
    CString strColumns;
    CString strWidth;
    CString strHeight;
    CString strSpacing;
    CString strPadding;
    CString strBorder;
    CString strBorderColor;
    CString strBgColor;
    int nRules = -1;   // 0 all, 1 rows, 2 cols, 3 none; else no rules attribute
};

// "#" and six hexadecimal digits: every "#" removed, of the first six
// characters each hexadecimal digit kept and any other written "0", padded
// with "0"; "" when none was a hexadecimal digit.
CString NormaliseHtmlColour(const CString& strText);
// "WIDTH: 50%;" (capped at 100) or "WIDTH: 600px;"; "" for an empty text.
CString TableSizePart(const char* pszName, const CString& strText);
// The whole table; "" when the rows or columns are not numbers from 1 to 100.
CString BuildInsertTableHtml(const TableInsertValues& values);
