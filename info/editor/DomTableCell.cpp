// Cells of the editor's tables: split and merge.
#include "info/editor/DomTableCell.h"
#include "html/HtmlNode.h"
#include "info/editor/DomDocument.h"
#include "info/editor/DomTable.h"
#include "info/editor/DomTableRow.h"
#include "info/editor/HtmlTextFunctions.h"
#include "info/editor/HtmlWriter.h"

#include <string>

// Wraps a TD or TH node and does the column arithmetic for splitting and merging; the constructor
// turns any other node into an empty wrapper. Positions are not stored: they are worked out from
// the tree at each call, so a span changed through one wrapper is seen by the next. Split lets the
// row insert the cell and then adjusts spans, while MergeRight rebuilds this cell's content,
// removes the neighbour and has the table drop empty columns.
CDomTableCell::CDomTableCell(CDomDocument* pDocument, CHtmlNode* pNode)
    : m_pDocument(pDocument), m_pNode(pNode != nullptr && (pNode->Is(L"td") || pNode->Is(L"th")) ? pNode : nullptr)
{
}

int CDomTableCell::GetColSpan() const
{
    if (m_pNode == nullptr)
        return 0;
    int n = m_pNode->IntAttr(L"colspan", 1);
    // A span below 1 counts as 1 and one above 1000 as 1000, so a bad attribute cannot throw off
    // the column sums built on it.
    return n < 1 ? 1 : n > 1000 ? 1000 : n;
}

int CDomTableCell::GetRowSpan() const
{
    if (m_pNode == nullptr)
        return 0;
    int n = m_pNode->IntAttr(L"rowspan", 1);
    return n < 1 ? 1 : n;
}

void CDomTableCell::SetColSpan(int nSpan)
{
    if (m_pNode != nullptr)
        m_pNode->SetAttr(L"colspan", std::to_wstring(nSpan));
}

void CDomTableCell::GetRow(CDomTableRow& row) const
{
    row = CDomTableRow(m_pDocument, m_pNode != nullptr ? m_pNode->Closest(L"tr") : nullptr);
}

int CDomTableCell::GetRowIndex() const
{
    CDomTableRow row;
    GetRow(row);
    CDomTable table;
    GetTable(table);
    std::vector<CHtmlNode*> rows = table.Rows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == row.GetNode())
            return (int)i;
    return -1;
}

int CDomTableCell::GetColumnIndex() const
{
    if (m_pNode == nullptr || m_pNode->m_pParent == nullptr)
        return 0;
    int nColumn = 0;
    for (auto& p : m_pNode->m_pParent->m_children)
    {
        if (p.get() == m_pNode)
            break;
        // Elements that are not cells add 0, as their wrapper is empty. After cells spanning 2 and
        // 1 columns the third cell has index 3.
        if (p->IsElement())
            nColumn += CDomTableCell(m_pDocument, p.get()).GetColSpan();
    }
    return nColumn;
}

void CDomTableCell::GetTable(CDomTable& table) const
{
    table = CDomTable(m_pDocument, m_pNode != nullptr ? m_pNode->Closest(L"table") : nullptr);
}

CHtmlNode* CDomTableCell::NewCell(CHtmlNode* pRow, size_t nIndex)
{
    std::unique_ptr<CHtmlNode> pCell(new CHtmlNode(CHtmlNode::ELEMENT));
    pCell->m_strTag = L"td";
    for (auto& p : CDomDocument::ParseFragment(L"<P>&nbsp;</P>"))
        pCell->Append(std::move(p));
    pCell->m_pParent = pRow;
    // nIndex counts all child nodes of the row, text included, not cells; a value past the end
    // appends.
    if (nIndex > pRow->m_children.size())
        nIndex = pRow->m_children.size();
    pRow->m_children.insert(pRow->m_children.begin() + (ptrdiff_t)nIndex, std::move(pCell));
    return pRow->m_children[nIndex].get();
}

void CDomTableCell::Split()
{
    if (m_pNode == nullptr)
        return;
    CDomTableRow row;
    GetRow(row);
    CDomTable table;
    GetTable(table);
    const int nColumn = GetColumnIndex(), nSpan = GetColSpan();
    CDomTableCell added;
    // The column just past this cell is where the next cell begins or the row ends, so a new cell
    // is added and none is widened.
    row.InsertCellAtColumn(nColumn + nSpan, added);
    // A cell of one column cannot be halved: its row has grown by a column, so the cell covering
    // this column in the other rows is widened by one to match.
    if (nSpan == 1)
    {
        std::vector<CHtmlNode*> rows = table.Rows();
        for (CHtmlNode* pRow : rows)
        {
            if (pRow == row.GetNode())
                continue;
            CDomTableCell other;
            CDomTableRow(m_pDocument, pRow).GetCellAtColumn(nColumn, TRUE, other);
            if (other.IsValid())
                other.SetColSpan(other.GetColSpan() + 1);
        }
    }
    else if (added.IsValid())
    {
        // Here the row's column total must stay as it was, so the old span is shared out and an
        // odd column goes to the new cell: 5 becomes 2 and 3.
        SetColSpan(nSpan / 2);
        added.SetColSpan(nSpan - nSpan / 2);
    }
}

CHtmlNode* CDomTableCell::RightNeighbour() const
{
    if (m_pNode == nullptr || m_pNode->m_pParent == nullptr)
        return nullptr;
    auto& siblings = m_pNode->m_pParent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == m_pNode)
        {
            for (size_t j = i + 1; j < siblings.size(); ++j)
                if (siblings[j]->IsElement())
                    return siblings[j].get();
            break;
        }
    return nullptr;
}

BOOL CDomTableCell::MergeRight()
{
    CHtmlNode* pRight = RightNeighbour();
    if (pRight == nullptr)
        return FALSE;
    CDomTableCell right(m_pDocument, pRight);
    CString strLeft = StripOuterTag(EncodeEntities(CHtmlWriter::InnerHtml(m_pNode)), "P");
    CString strRight = StripOuterTag(EncodeEntities(CHtmlWriter::InnerHtml(pRight)), "P");
    strLeft = TrimPiece(strLeft, "&nbsp;", TRUE);
    strRight = TrimPiece(strRight, "&nbsp;", FALSE);
    std::wstring html = DecodeEntities("<P>", 3) + DecodeEntities(strLeft, (size_t)strLeft.GetLength()) + L"&nbsp;" +
        DecodeEntities(strRight, (size_t)strRight.GetLength()) + L"</P>";
    // Read while the neighbour still exists; spans of 1 and 2 give 3, which keeps the row's column
    // total.
    const int nSpan = GetColSpan() + right.GetColSpan();
    for (auto& p : m_pNode->m_children)
        m_pDocument->Discard(std::move(p));
    m_pNode->m_children.clear();
    for (auto& p : CDomDocument::ParseFragment(html))
        m_pNode->Append(std::move(p));
    SetColSpan(nSpan);
    m_pDocument->RemoveNode(pRight);
    CDomTable table;
    GetTable(table);
    // Must come last, once the span and the row are up to date: the merge may leave a column at
    // which no row has a cell beginning.
    table.RemoveEmptyColumns();
    return TRUE;
}

void CDomTableCell::SetBgColor(const wchar_t* pszColor)
{
    if (m_pNode != nullptr)
        m_pNode->SetAttr(L"bgcolor", pszColor);
}
