// Table editing in the editor's document: a new table at the caret, rows
// and columns beside the caret's cell, split, merge, deletions and the
// messages of tables the editor cannot edit.
#include "html/HtmlNode.h"
#include "info/editor/DomDocument.h"
#include "info/editor/DomTable.h"
#include "info/editor/DomTableCell.h"
#include "info/editor/DomTableRow.h"
#include "info/editor/HtmlWriter.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A document of one table; the caret in the cell holding the text.
struct TableDoc
{
    CDomDocument doc;
    std::vector<std::string> messages;

    // The report function is hooked up after the HTML is loaded, so messages holds only what later
    // calls report. It captures this, so a TableDoc must stay where it was built. Without a caret
    // text no element is selected.
    explicit TableDoc(const char* pszBody, const wchar_t* pszCaretText = nullptr)
    {
        doc.SetHtml(CString("<html><body>") + pszBody + "</body></html>");
        doc.m_report = [this](const CString& str) { messages.push_back((LPCSTR)str); };
        if (pszCaretText != nullptr)
            doc.GetHtmlElement()->ForEach([&](CHtmlNode* p) {
                // The whole text node must match, not a part of it. If several match, the last one
                // gets the caret, so the texts in a test table should differ.
                if (p->IsText() && p->m_strText == pszCaretText)
                    doc.SetSelectedElement(p->m_pParent);
            });
    }
    // Searches the tree anew on each call and takes the first table, so calling it again after an
    // edit gives the current state.
    CDomTable Table()
    {
        CHtmlNode* pTable = nullptr;
        doc.GetHtmlElement()->ForEach([&](CHtmlNode* p) {
            if (pTable == nullptr && p->Is(L"table"))
                pTable = p;
        });
        return CDomTable(&doc, pTable);
    }
    // Finds the cell by its text and not by its position, so a test can follow it while rows and
    // columns move. The search climbs from the text to the nearest td, which also works for text
    // inside a paragraph.
    CDomTableCell Cell(const wchar_t* pszText)
    {
        CHtmlNode* pCell = nullptr;
        doc.GetHtmlElement()->ForEach([&](CHtmlNode* p) {
            if (p->IsText() && p->m_strText == pszText)
                pCell = p->m_pParent->Closest(L"td");
        });
        return CDomTableCell(&doc, pCell);
    }
    std::string Body()
    {
        CString strHtml;
        doc.GetHtml(strHtml);
        std::string html = (LPCSTR)strHtml;
        // 6 is the length of "<BODY>", so the body tag must be written without attributes for the
        // cut to be right.
        size_t a = html.find("<BODY>") + 6, b = html.rfind("</BODY>");
        return html.substr(a, b - a);
    }
    // The column spans of each row, "1 2|3|...".
    std::string Spans()
    {
        std::string out;
        CDomTable table = Table();
        for (int r = 0; r < table.GetRowCount(); ++r)
        {
            CDomTableRow row;
            table.GetRow(r, row);
            if (r > 0)
                out += "|";
            for (int c = 0; c < row.GetCellCount(); ++c)
            {
                CDomTableCell cell;
                row.GetCell(c, cell);
                out += (c > 0 ? " " : "") + std::to_string(cell.GetColSpan());
            }
        }
        return out;
    }
};

const char* const GRID_3X3 = "<table><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td><td>f</td></tr>"
                             "<tr><td>g</td><td>h</td><td>i</td></tr></table>";

} // namespace

TEST(TableEditing, InsertTablePastesRowsOfEmptyParagraphCells)
{
    TableDoc t("<p>x</p>", L"x");
    ASSERT_TRUE(t.doc.InsertTable(2, 2));
    EXPECT_EQ("<P>x</P><TABLE border=1 cellpadding=3><TR><TD><P>&nbsp;</P></TD><TD><P>&nbsp;</P></TD></TR>"
              "<TR><TD><P>&nbsp;</P></TD><TD><P>&nbsp;</P></TD></TR></TABLE>",
              t.Body());
    // A count of zero in either direction is refused, and the document stays as it was.
    for (auto size : {std::make_pair(0, 2), std::make_pair(2, 0)})
    {
        TableDoc none("<p>x</p>", L"x");
        EXPECT_FALSE(none.doc.InsertTable(size.first, size.second));
        EXPECT_EQ("<P>x</P>", none.Body());
    }
}

TEST(TableEditing, ColumnsGoInByColumnsNotCells)
{
    struct Case
    {
        const char* pszTable;
        const wchar_t* pszCaret;
        BOOL bRight;
        const char* pszSpans;
        // Zero-based column of the caret's cell after the insertion: inserting to the left of e
        // moves it from 1 to 2, inserting to the right of c leaves it at 2.
        int nCaretColumn;
    } cases[] = {
        // Right of a cell of span 2: at its column + 2; the covering cell of the other row widens.
        {"<table><tr><td colspan=2>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td colspan=3>e</td></tr></table>",
         L"a", TRUE, "2 1 1 1|1 4", 0},
        {GRID_3X3, L"e", FALSE, "1 1 1 1|1 1 1 1|1 1 1 1", 2},
        {GRID_3X3, L"c", TRUE, "1 1 1 1|1 1 1 1|1 1 1 1", 2},
    };
    for (const Case& c : cases)
    {
        TableDoc t(c.pszTable, c.pszCaret);
        t.doc.InsertColumn(c.bRight);
        // In the first case the new column becomes column 2. The cell e covers columns 1 to 3, so
        // it grows from span 3 to 4 instead of being cut, and both rows are then 5 columns wide.
        EXPECT_EQ(c.pszSpans, t.Spans()) << c.pszTable;
        EXPECT_EQ(c.nCaretColumn, t.Cell(c.pszCaret).GetColumnIndex());
        EXPECT_TRUE(t.messages.empty());
    }
    // The new cell right of the wide cell begins at column 2.
    TableDoc t(cases[0].pszTable, L"a");
    t.doc.InsertColumn(TRUE);
    CDomTableCell added;
    // The wide cell takes columns 0 and 1, so the inserted one must be found at column 2, although
    // it is only the second cell of its row.
    t.Table().GetCell(0, 2, FALSE, added);
    ASSERT_TRUE(added.IsValid());
    EXPECT_EQ(L"<P>&nbsp;</P>", CHtmlWriter::InnerHtml(added.GetNode()));
}

TEST(TableEditing, RowsGoInAboveOrBelowTheCaret)
{
    TableDoc t(GRID_3X3, L"e");
    // TRUE inserts below the caret's row: e stays in row 1 and g moves from 2 to 3. The second
    // call, with FALSE, inserts above and pushes e to row 2.
    t.doc.InsertRow(TRUE);
    EXPECT_EQ(4, t.Table().GetRowCount());
    EXPECT_EQ(3, t.Cell(L"g").GetRowIndex());
    t.doc.InsertRow(FALSE);
    EXPECT_EQ(2, t.Cell(L"e").GetRowIndex());
    EXPECT_EQ("1 1 1|1 1 1|1 1 1|1 1 1|1 1 1", t.Spans());
}

TEST(TableEditing, SplitKeepsEveryRowOfTheSameWidth)
{
    TableDoc t(GRID_3X3);
    t.Cell(L"e").Split();
    // Column 1 becomes two columns. Only e is really divided; b and h above and below it widen to
    // span 2, so each row is 4 wide.
    EXPECT_EQ("1 2 1|1 1 1 1|1 2 1", t.Spans());
    EXPECT_EQ(4, t.Table().GetColumnCount());
    TableDoc wide("<table><tr><td colspan=3>a</td></tr></table>");
    wide.Cell(L"a").Split();
    // A cell that already spans several columns is divided within them: 3 becomes 1 and 2, and the
    // table gets no wider.
    EXPECT_EQ("1 2", wide.Spans());
}

TEST(TableEditing, MergeLeavesOneNonBreakingSpaceAndSumsTheSpans)
{
    TableDoc t("<table><tr><td><p>a&nbsp;</p></td><td colspan=2><p>&nbsp;b</p></td></tr>"
               "<tr><td>c</td><td>d</td><td>e</td></tr></table>");
    // The parsed text holds the real character U+00A0 and not the entity, so the cell has to be
    // looked up with it.
    ASSERT_TRUE(t.Cell(L"a\xA0").MergeRight());
    CDomTableCell merged;
    t.Table().GetCell(0, 0, FALSE, merged);
    EXPECT_EQ(L"<P>a&nbsp;b</P>", CHtmlWriter::InnerHtml(merged.GetNode()));
    // The spans 1 and 2 add up to 3, so the first row keeps the width of the second.
    EXPECT_EQ("3|1 1 1", t.Spans());
    // The last cell of a row has no right neighbour.
    EXPECT_FALSE(t.Cell(L"e").MergeRight());
}

TEST(TableEditing, DeletionsThatEmptyATableDeleteIt)
{
    TableDoc rows("<p>x</p><table><tr><td>a</td><td>b</td></tr></table>");
    // The table has only this row, so deleting it must take the whole table away and leave just
    // the paragraph. The single column below ends the same way.
    rows.Table().DeleteRow(0);
    EXPECT_EQ("<P>x</P>", rows.Body());
    TableDoc columns("<p>x</p><table><tr><td>a</td></tr><tr><td>b</td></tr></table>");
    EXPECT_TRUE(columns.Table().DeleteColumn(0));
    EXPECT_EQ("<P>x</P>", columns.Body());
}

TEST(TableEditing, RowSpansAreReportedAfterTheRowIsGone)
{
    TableDoc t("<table><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr><tr><td>d</td><td>e</td></tr></table>");
    t.Table().DeleteRow(2);
    // The row is gone although a message is reported: the report does not stop or undo the
    // deletion.
    EXPECT_EQ(2, t.Table().GetRowCount());
    ASSERT_EQ(1u, t.messages.size());
    EXPECT_EQ("Cells which span over multiple rows are NOT supported !", t.messages[0]);
    EXPECT_EQ("1 1|1", t.Spans());
    // Uneven rows without a rowspan get the other message. The table above is left uneven too,
    // with 2 cells and 1, but there only the rowspan is reported.
    TableDoc ragged("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr><tr><td>d</td><td>e</td></tr></table>");
    ragged.Table().DeleteRow(2);
    ASSERT_EQ(1u, ragged.messages.size());
    EXPECT_EQ("All rows must contain the same amount of columns!", ragged.messages[0]);
}

TEST(TableEditing, TheCaretMustBeInOneCell)
{
    struct Case
    {
        const char* pszBody;
        const wchar_t* pszCaret;
        const char* pszMessage;
    } cases[] = {
        {"<p>x</p><table><tr><td>a</td></tr></table>", L"x", "Please set the cursor into a table cell!"},
        {"<p>x</p>", nullptr, "Please set the cursor into a table cell!"},
    };
    for (const Case& c : cases)
    {
        TableDoc t(c.pszBody, c.pszCaret);
        std::string before = t.Body();
        t.doc.InsertRow(TRUE);
        t.doc.InsertColumn(TRUE);
        // One message for each of the two refused commands, and the unchanged body shows that
        // neither did anything halfway.
        ASSERT_EQ(2u, t.messages.size()) << c.pszBody;
        EXPECT_EQ(c.pszMessage, t.messages[0]);
        EXPECT_EQ(before, t.Body());
    }
    TableDoc t(GRID_3X3);
    // Selecting the tr itself stands for a selection over several cells, and it gets a message of
    // its own, different from that for a caret outside any cell.
    CHtmlNode* pRow = t.Cell(L"a").GetNode()->m_pParent;
    t.doc.SetSelectedElement(pRow);
    t.doc.InsertColumn(TRUE);
    ASSERT_EQ(1u, t.messages.size());
    EXPECT_EQ("A selection spanning over multiple cells is not allowed.", t.messages[0]);
}
