// CDomTableRow: one row (TR) of a table in the editor's document.
#pragma once

class CDomDocument;
class CDomTableCell;
class CHtmlNode;

class CDomTableRow
{
public:
    CDomTableRow() : m_pDocument(nullptr), m_pNode(nullptr) {}
    CDomTableRow(CDomDocument* pDocument, CHtmlNode* pNode);

    bool IsValid() const { return m_pNode != nullptr; }
    CHtmlNode* GetNode() const { return m_pNode; }

    int GetCellCount() const;
    void GetCell(int nIndex, CDomTableCell& cell) const;
    // The cell that begins at the column; with bAllowSpanning also the cell
    // whose span covers it.
    void GetCellAtColumn(int nColumn, BOOL bAllowSpanning, CDomTableCell& cell) const;
    void InsertCell(int nIndex, CDomTableCell& cell);
    // A new cell where a cell begins at the column, or the covering cell
    // widened by one, or a new cell at the end.
    void InsertCellAtColumn(int nColumn, CDomTableCell& cell);
    // Takes the column out of the row (a wider cell narrows).
    BOOL DeleteColumn(int nColumn);

private:
    CDomDocument* m_pDocument;
    CHtmlNode* m_pNode;
};
