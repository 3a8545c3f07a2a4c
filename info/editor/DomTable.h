// CDomTable: a table of the editor's document. Rows are the TR elements of
// this table (also those in THEAD, TBODY and TFOOT), cells the TD elements
// of a row. Every row must cover the same number of columns and no cell
// may span rows: where that fails, the table map reports it through the
// document's error report and empty columns are left alone.
#pragma once
#include <string>
#include <vector>

class CDomDocument;
class CDomTableCell;
class CDomTableRow;
class CHtmlNode;

class CDomTable
{
public:
    CDomTable() : m_pDocument(nullptr), m_pNode(nullptr) {}
    CDomTable(CDomDocument* pDocument, CHtmlNode* pNode);

    bool IsValid() const { return m_pNode != nullptr; }
    CHtmlNode* GetNode() const { return m_pNode; }

    int GetRowCount() const;
    int GetColumnCount() const;
    void GetRow(int nIndex, CDomTableRow& row) const;
    void GetCell(int nRow, int nColumn, BOOL bAllowSpanning, CDomTableCell& cell) const;
    // A row at the index with that many new cells (negative: the column count).
    void InsertRow(int nIndex, int nCells, CDomTableRow& row);
    BOOL InsertColumn(int nColumn);
    void DeleteRow(int nIndex);
    BOOL DeleteColumn(int nColumn);
    void RemoveEmptyColumns();
    // Rows x columns of column spans at the columns where cells begin;
    // false (after the message) when a cell spans rows or rows differ.
    bool BuildMap(std::vector<int>& map, int& nRows, int& nColumns) const;

    std::vector<CHtmlNode*> Rows() const;

    // The table's attributes. Rules: 0 all, 1 rows, 2 cols, 3 none (any
    // other value read is 0; any other number set writes nothing).
    int GetRules() const;
    BOOL SetRules(int nRules);
    // "2", "1" and "0" when the attribute is empty.
    std::wstring GetCellSpacing() const;
    std::wstring GetCellPadding() const;
    std::wstring GetBorder() const;
    // The border colour in upper case; the background colour as held.
    std::wstring GetBorderColor() const;
    std::wstring GetBgColor() const;
    BOOL SetCellSpacing(const std::wstring& strValue);
    BOOL SetCellPadding(const std::wstring& strValue);
    BOOL SetBorder(const std::wstring& strValue);
    BOOL SetBorderColor(const std::wstring& strValue);
    BOOL SetBgColor(const std::wstring& strValue);

private:
    CDomDocument* m_pDocument;
    CHtmlNode* m_pNode;
};
