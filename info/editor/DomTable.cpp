// Tables of the editor's document: rows, columns and the table map.
#include "info/editor/DomTable.h"
#include "html/HtmlNode.h"
#include "info/editor/DomDocument.h"
#include "info/editor/DomTableCell.h"
#include "info/editor/DomTableRow.h"

// Works on the rows and columns of a TABLE node and on its attributes. Rows lists the TR nodes
// afresh for each operation, and row and cell wrappers do the work inside one row. Column numbers
// count colspans, and the first row alone sets the table's width: spans 2, 1 and 1 give 4 columns.
// BuildMap checks that all rows agree on that width before RemoveEmptyColumns relies on it.
CDomTable::CDomTable(CDomDocument* pDocument, CHtmlNode* pNode)
    : m_pDocument(pDocument), m_pNode(pNode != nullptr && pNode->Is(L"table") ? pNode : nullptr)
{
}

// Goes one level into sections and no further, so rows of a table nested in a cell are not
// counted. The order is that of the document.
std::vector<CHtmlNode*> CDomTable::Rows() const
{
    std::vector<CHtmlNode*> rows;
    if (m_pNode == nullptr)
        return rows;
    for (auto& p : m_pNode->m_children)
    {
        if (p->Is(L"tr"))
            rows.push_back(p.get());
        else if (p->Is(L"tbody") || p->Is(L"thead") || p->Is(L"tfoot"))
            for (auto& q : p->m_children)
                if (q->Is(L"tr"))
                    rows.push_back(q.get());
    }
    return rows;
}

int CDomTable::GetRowCount() const
{
    return (int)Rows().size();
}

int CDomTable::GetColumnCount() const
{
    std::vector<CHtmlNode*> rows = Rows();
    if (rows.empty())
        return 0;
    int n = 0;
    for (auto& p : rows[0]->m_children)
        if (p->Is(L"td") || p->Is(L"th"))
            n += CDomTableCell(m_pDocument, p.get()).GetColSpan();
    return n;
}

void CDomTable::GetRow(int nIndex, CDomTableRow& row) const
{
    std::vector<CHtmlNode*> rows = Rows();
    row = nIndex >= 0 && nIndex < (int)rows.size() ? CDomTableRow(m_pDocument, rows[nIndex]) : CDomTableRow();
}

void CDomTable::GetCell(int nRow, int nColumn, BOOL bAllowSpanning, CDomTableCell& cell) const
{
    CDomTableRow row;
    GetRow(nRow, row);
    cell = CDomTableCell();
    if (row.IsValid())
        row.GetCellAtColumn(nColumn, bAllowSpanning, cell);
}

// Puts the row before row nIndex, or after the last one when nIndex is out of range. A negative
// nCells means as many as the table has columns.
void CDomTable::InsertRow(int nIndex, int nCells, CDomTableRow& row)
{
    row = CDomTableRow();
    if (m_pNode == nullptr)
        return;
    // Counted before the row is inserted: at index 0 the new row would be the first one, still
    // empty, and the count would be 0.
    if (nCells < 0)
        nCells = GetColumnCount();
    std::vector<CHtmlNode*> rows = Rows();
    CHtmlNode* pParent = m_pNode;
    size_t nAt = m_pNode->m_children.size();
    if (nIndex >= 0 && nIndex < (int)rows.size())
    {
        pParent = rows[nIndex]->m_pParent;
        // nAt is a place among all children, text included, so it can differ from nIndex: with
        // text, TR, text, TR, row 1 stands at 3.
        for (size_t i = 0; i < pParent->m_children.size(); ++i)
            if (pParent->m_children[i].get() == rows[nIndex])
                nAt = i;
    }
    else if (!rows.empty())
    {
        pParent = rows.back()->m_pParent;
        nAt = pParent->m_children.size();
    }
    std::unique_ptr<CHtmlNode> pRow(new CHtmlNode(CHtmlNode::ELEMENT));
    pRow->m_strTag = L"tr";
    pRow->m_pParent = pParent;
    CHtmlNode* pAdded = pRow.get();
    pParent->m_children.insert(pParent->m_children.begin() + (ptrdiff_t)nAt, std::move(pRow));
    for (int i = 0; i < nCells; ++i)
        CDomTableCell::NewCell(pAdded, 0);
    row = CDomTableRow(m_pDocument, pAdded);
}

BOOL CDomTable::InsertColumn(int nColumn)
{
    BOOL bAll = TRUE;
    for (CHtmlNode* pRow : Rows())
    {
        CDomTableCell cell;
        // A row that fails does not stop the others, so FALSE may come with the column added to
        // some rows.
        CDomTableRow(m_pDocument, pRow).InsertCellAtColumn(nColumn, cell);
        bAll = bAll && cell.IsValid();
    }
    return bAll && m_pNode != nullptr;
}

void CDomTable::DeleteRow(int nIndex)
{
    std::vector<CHtmlNode*> rows = Rows();
    if (nIndex < 0 || nIndex >= (int)rows.size())
        return;
    m_pDocument->RemoveNode(rows[nIndex]);
    // rows was filled before the removal, so more than 1 means a row is left. The last row takes
    // the table with it.
    if (rows.size() > 1)
        RemoveEmptyColumns();
    else
        m_pDocument->RemoveNode(m_pNode);
}

BOOL CDomTable::DeleteColumn(int nColumn)
{
    BOOL bAll = TRUE;
    // The call stands left of && so that it runs for each row, also after a failure.
    for (CHtmlNode* pRow : Rows())
        bAll = CDomTableRow(m_pDocument, pRow).DeleteColumn(nColumn) && bAll;
    return bAll;
}

// Fills the map at r * nColumns + c with a cell's span at its first column and 0 at the others it
// covers: spans 2 and 1 give 2, 0, 1. A rowspan of 2 or more, or a row of another width, is
// reported and returns false; the map must not be used then.
bool CDomTable::BuildMap(std::vector<int>& map, int& nRows, int& nColumns) const
{
    nRows = GetRowCount();
    nColumns = GetColumnCount();
    map.clear();
    if (nRows == 0 || nColumns == 0)
        return false;
    map.assign((size_t)nRows * (size_t)nColumns, 0);
    std::vector<CHtmlNode*> rows = Rows();
    for (int r = 0; r < nRows; ++r)
    {
        int c = 0;
        for (auto& p : rows[r]->m_children)
        {
            if (!(p->Is(L"td") || p->Is(L"th")))
                continue;
            CDomTableCell cell(m_pDocument, p.get());
            if (cell.GetRowSpan() >= 2)
            {
                m_pDocument->ReportError("Cells which span over multiple rows are NOT supported !");
                return false;
            }
            // Keeps a row wider than the first from writing outside its part of the map; the width
            // test after the loop then rejects it.
            if (c < nColumns)
                map[(size_t)r * nColumns + c] = cell.GetColSpan();
            c += cell.GetColSpan();
        }
        if (c != nColumns)
        {
            m_pDocument->ReportError("All rows must contain the same amount of columns!");
            return false;
        }
    }
    return true;
}

// A column is empty when no cell starts in it. With rows of spans 2, 1 and 1, 1, 1, deleting the
// second leaves the map 2, 0, 1, so column 1 goes.
void CDomTable::RemoveEmptyColumns()
{
    std::vector<int> map;
    int nRows = 0, nColumns = 0;
    if (m_pNode == nullptr || !BuildMap(map, nRows, nColumns))
        return;
    // From the right, so that the map, built once, still fits the columns not yet visited.
    for (int c = nColumns; c-- > 0;)
    {
        bool bEmpty = true;
        for (int r = 0; r < nRows && bEmpty; ++r)
            bEmpty = map[(size_t)r * nColumns + c] == 0;
        if (bEmpty)
            DeleteColumn(c);
    }
}

// Ignores case; a missing or unknown value gives 0, the number SetRules writes as "all".
int CDomTable::GetRules() const
{
    if (m_pNode == nullptr)
        return 0;
    std::wstring strRules = m_pNode->Attr(L"rules");
    for (wchar_t& c : strRules)
        c = (wchar_t)towlower(c);
    return strRules == L"cols" ? 2 : strRules == L"rows" ? 1 : strRules == L"none" ? 3 : 0;
}

BOOL CDomTable::SetRules(int nRules)
{
    static const wchar_t* const RULES[] = {L"all", L"rows", L"cols", L"none"};
    if (m_pNode == nullptr || nRules < 0 || nRules > 3)
        return FALSE;
    m_pNode->SetAttr(L"rules", RULES[nRules]);
    return TRUE;
}

namespace {

// The default stands in for an empty attribute of an existing table; without a table the result is
// "".
std::wstring AttrOr(const CHtmlNode* pNode, const wchar_t* pszName, const wchar_t* pszEmpty)
{
    if (pNode == nullptr)
        return L"";
    std::wstring strValue = pNode->Attr(pszName);
    return strValue.empty() ? pszEmpty : strValue;
}

BOOL SetTableAttr(CHtmlNode* pNode, const wchar_t* pszName, const std::wstring& strValue)
{
    if (pNode == nullptr)
        return FALSE;
    pNode->SetAttr(pszName, strValue);
    return TRUE;
}

} // namespace

std::wstring CDomTable::GetCellSpacing() const
{
    return AttrOr(m_pNode, L"cellspacing", L"2");
}

std::wstring CDomTable::GetCellPadding() const
{
    return AttrOr(m_pNode, L"cellpadding", L"1");
}

std::wstring CDomTable::GetBorder() const
{
    return AttrOr(m_pNode, L"border", L"0");
}

std::wstring CDomTable::GetBorderColor() const
{
    std::wstring strColour = AttrOr(m_pNode, L"bordercolor", L"");
    for (wchar_t& c : strColour)
        c = (wchar_t)towupper(c);
    return strColour;
}

std::wstring CDomTable::GetBgColor() const
{
    return AttrOr(m_pNode, L"bgcolor", L"");
}

BOOL CDomTable::SetCellSpacing(const std::wstring& strValue)
{
    return SetTableAttr(m_pNode, L"cellspacing", strValue);
}

BOOL CDomTable::SetCellPadding(const std::wstring& strValue)
{
    return SetTableAttr(m_pNode, L"cellpadding", strValue);
}

BOOL CDomTable::SetBorder(const std::wstring& strValue)
{
    return SetTableAttr(m_pNode, L"border", strValue);
}

BOOL CDomTable::SetBorderColor(const std::wstring& strValue)
{
    return SetTableAttr(m_pNode, L"bordercolor", strValue);
}

BOOL CDomTable::SetBgColor(const std::wstring& strValue)
{
    return SetTableAttr(m_pNode, L"bgcolor", strValue);
}
