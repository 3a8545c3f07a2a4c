// Rows of the editor's tables: cells by column.
#include "info/editor/DomTableRow.h"
#include "html/HtmlNode.h"
#include "info/editor/DomDocument.h"
#include "info/editor/DomTable.h"
#include "info/editor/DomTableCell.h"

#include <vector>

namespace {

// Finds, inserts and removes cells of a TR by column rather than by position. The methods take a
// snapshot of the row's TD and TH children and walk it with a running column c that grows by each
// cell's span. The snapshot holds plain pointers to nodes the row owns, so it must not be used
// further once a cell has been removed; the methods that change the row return right after the
// change.
std::vector<CHtmlNode*> Cells(CHtmlNode* pRow)
{
    std::vector<CHtmlNode*> cells;
    if (pRow != nullptr)
        for (auto& p : pRow->m_children)
            if (p->Is(L"td") || p->Is(L"th"))
                cells.push_back(p.get());
    return cells;
}

size_t ChildIndex(CHtmlNode* pParent, CHtmlNode* pChild)
{
    // Text between the cells makes child positions differ from cell numbers, so an insertion needs
    // this translation. A child that is not found gives the end position.
    for (size_t i = 0; i < pParent->m_children.size(); ++i)
        if (pParent->m_children[i].get() == pChild)
            return i;
    return pParent->m_children.size();
}

} // namespace

CDomTableRow::CDomTableRow(CDomDocument* pDocument, CHtmlNode* pNode)
    : m_pDocument(pDocument), m_pNode(pNode != nullptr && pNode->Is(L"tr") ? pNode : nullptr)
{
}

int CDomTableRow::GetCellCount() const
{
    return (int)Cells(m_pNode).size();
}

void CDomTableRow::GetCell(int nIndex, CDomTableCell& cell) const
{
    std::vector<CHtmlNode*> cells = Cells(m_pNode);
    cell = nIndex >= 0 && nIndex < (int)cells.size() ? CDomTableCell(m_pDocument, cells[nIndex]) : CDomTableCell();
}

void CDomTableRow::GetCellAtColumn(int nColumn, BOOL bAllowSpanning, CDomTableCell& cell) const
{
    cell = CDomTableCell();
    int c = 0;
    for (CHtmlNode* p : Cells(m_pNode))
    {
        CDomTableCell here(m_pDocument, p);
        int nSpan = here.GetColSpan();
        // With spans 2 and 1, column 2 finds the second cell, but column 1 finds the first one
        // when spanning is allowed and nothing otherwise.
        if (c == nColumn || (bAllowSpanning && c < nColumn && nColumn < c + nSpan))
        {
            cell = here;
            return;
        }
        c += nSpan;
    }
}

void CDomTableRow::InsertCell(int nIndex, CDomTableCell& cell)
{
    cell = CDomTableCell();
    if (m_pNode == nullptr)
        return;
    std::vector<CHtmlNode*> cells = Cells(m_pNode);
    // A negative index or one past the last cell appends.
    size_t nAt = nIndex >= 0 && nIndex < (int)cells.size() ? ChildIndex(m_pNode, cells[nIndex]) : m_pNode->m_children.size();
    cell = CDomTableCell(m_pDocument, CDomTableCell::NewCell(m_pNode, nAt));
}

void CDomTableRow::InsertCellAtColumn(int nColumn, CDomTableCell& cell)
{
    cell = CDomTableCell();
    if (m_pNode == nullptr)
        return;
    int c = 0;
    for (CHtmlNode* p : Cells(m_pNode))
    {
        CDomTableCell here(m_pDocument, p);
        int nSpan = here.GetColSpan();
        if (c == nColumn)
        {
            cell = CDomTableCell(m_pDocument, CDomTableCell::NewCell(m_pNode, ChildIndex(m_pNode, p)));
            return;
        }
        if (c < nColumn && nColumn < c + nSpan)
        {
            // The column lies inside a wider cell, so no cell is created and the caller gets the
            // widened one: with spans 2 and 1, inserting at column 1 makes the first span 3.
            here.SetColSpan(nSpan + 1);
            cell = here;
            return;
        }
        c += nSpan;
    }
    cell = CDomTableCell(m_pDocument, CDomTableCell::NewCell(m_pNode, m_pNode->m_children.size()));
}

BOOL CDomTableRow::DeleteColumn(int nColumn)
{
    if (m_pNode == nullptr)
        return FALSE;
    int c = 0;
    for (CHtmlNode* p : Cells(m_pNode))
    {
        CDomTableCell here(m_pDocument, p);
        int nSpan = here.GetColSpan();
        if (nSpan == 1 && c == nColumn)
        {
            CHtmlNode* pTable = m_pNode->Closest(L"table");
            m_pDocument->RemoveNode(p);
            // Losing its last cell takes the whole table out of the document, not just this row,
            // so a caller looping over rows must expect the table to be gone.
            if (Cells(m_pNode).empty() && pTable != nullptr)
                m_pDocument->RemoveNode(pTable);
            return TRUE;
        }
        if (nSpan > 1 && c <= nColumn && nColumn < c + nSpan)
        {
            // The cell keeps its content whichever of its columns is taken out.
            here.SetColSpan(nSpan - 1);
            return TRUE;
        }
        c += nSpan;
    }
    return FALSE;
}
