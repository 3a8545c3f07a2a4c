// CDomTableCell: one cell (TD) of a table in the editor's document. Its
// column index counts columns: the sum of the spans of the cells before it.
// An empty wrapper is the "not found" result and does nothing.
#pragma once

class CDomDocument;
class CDomTable;
class CDomTableRow;
class CHtmlNode;

class CDomTableCell
{
public:
    CDomTableCell() : m_pDocument(nullptr), m_pNode(nullptr) {}
    CDomTableCell(CDomDocument* pDocument, CHtmlNode* pNode);

    bool IsValid() const { return m_pNode != nullptr; }
    CHtmlNode* GetNode() const { return m_pNode; }

    int GetColSpan() const;
    int GetRowSpan() const;
    void SetColSpan(int nSpan);
    void GetRow(CDomTableRow& row) const;
    int GetRowIndex() const;
    int GetColumnIndex() const;
    void GetTable(CDomTable& table) const;
    // Adds a cell right of this one; a cell of one column widens the
    // column in every other row, a wider cell gives half its columns away.
    void Split();
    // Takes the right neighbour's text and columns in; FALSE without one.
    BOOL MergeRight();
    // Whether the cell has a cell to its right to merge with.
    bool HasRightNeighbour() const { return RightNeighbour() != nullptr; }
    void SetBgColor(const wchar_t* pszColor);

    // A new cell, holding "<P>&nbsp;</P>".
    static CHtmlNode* NewCell(CHtmlNode* pRow, size_t nIndex);

private:
    CHtmlNode* RightNeighbour() const;
    CDomDocument* m_pDocument;
    CHtmlNode* m_pNode;
};
