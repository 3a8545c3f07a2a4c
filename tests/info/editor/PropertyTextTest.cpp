// What the property dialogs write: the text of an inserted table (counts,
// sizes, colours, rules), and the rule and paragraph wrappers they use.
#include "html/HtmlNode.h"
#include "info/editor/DomDocument.h"
#include "info/editor/DomParagraph.h"
#include "info/editor/DomRule.h"
#include "info/editor/TableInsertText.h"
#include <gtest/gtest.h>
#include <string>

TEST(PropertyText, InsertedTablesHaveOneToAHundredRowsAndColumns)
{
    struct Case
    {
        const char* pszRows;
        const char* pszColumns;
        // Also tells the loop which branch to take: with 0 the text must be empty, otherwise its
        // rows are counted. Texts that are no number ("x", "") are refused just like 0, -1 and
        // 101.
        int nRows;   // 0: nothing inserted
    } cases[] = {{"100", "1", 100}, {"101", "1", 0}, {"0", "1", 0}, {"1", "101", 0},
                 {"x", "1", 0},     {"", "1", 0},    {"2", "3", 2},  {"-1", "1", 0}};
    for (const Case& c : cases)
    {
        TableInsertValues values;
        values.strRows = c.pszRows;
        values.strColumns = c.pszColumns;
        CString strHtml = BuildInsertTableHtml(values);
        if (c.nRows == 0)
        {
            EXPECT_TRUE(strHtml.IsEmpty()) << c.pszRows << " x " << c.pszColumns;
            continue;
        }
        std::string html = (LPCSTR)strHtml;
        int nRows = 0;
        // The search goes on one character past the last hit, or it would find the same row
        // forever. It counts only the bare upper-case tag, so a row written with attributes would
        // be missed.
        for (size_t at = html.find("<TR>"); at != std::string::npos; at = html.find("<TR>", at + 1))
            ++nRows;
        EXPECT_EQ(c.nRows, nRows);
        // Pasted and filtered, it is one table of that many rows.
        CDomDocument doc;
        doc.SetHtml("<html><body><p>x</p></body></html>");
        doc.PasteHtml(std::wstring(html.begin(), html.end()));
        int nTableRows = 0;
        doc.GetHtmlElement()->ForEach([&](CHtmlNode* p) { nTableRows += p->Is(L"tr") ? 1 : 0; });
        EXPECT_EQ(c.nRows, nTableRows);
    }
}

TEST(PropertyText, SizesColoursAndRulesInTheTableTag)
{
    // Percentages above 100 are cut to 100%, a bare 600 gets px, and 600PX comes out in lower
    // case. An empty size writes nothing, and with both empty the style attribute is left out
    // altogether.
    struct Case
    {
        const char* pszWidth;
        const char* pszHeight;
        const char* pszTag;
    } sizes[] = {
        {"50%", "", "<TABLE  style=\"WIDTH: 50%;\">"},
        {"250%", "", "<TABLE  style=\"WIDTH: 100%;\">"},
        {"600", "", "<TABLE  style=\"WIDTH: 600px;\">"},
        {"600PX", "", "<TABLE  style=\"WIDTH: 600px;\">"},
        {"", "40%", "<TABLE  style=\"HEIGHT: 40%;\">"},
        {"600px", "150%", "<TABLE  style=\"WIDTH: 600px;HEIGHT: 100%;\">"},
        {"", "", "<TABLE >"},
    };
    for (const Case& c : sizes)
    {
        TableInsertValues values;
        values.strRows = values.strColumns = "1";
        values.strWidth = c.pszWidth;
        values.strHeight = c.pszHeight;
        CString strHtml = BuildInsertTableHtml(values);
        // Find gives 0 only if the text starts with the tag, so nothing may come before the table.
        EXPECT_EQ(0, strHtml.Find(c.pszTag)) << c.pszWidth << " " << c.pszHeight << ": " << (LPCSTR)strHtml;
    }
    // Colour names are not looked up: "red" gives #0ed000, with 0 in place of the r, then e and d,
    // then zeros up to six digits. "fc" is filled up in the same way. Extra # signs and digits
    // beyond the sixth are dropped, and a text without any hex digit gives an empty string.
    struct Colour
    {
        const char* pszIn;
        const char* pszOut;
    } colours[] = {{"red", "#0ed000"}, {"xyz", ""}, {"fc", "#fc0000"}, {"#0AC8FF", "#0AC8FF"}, {"##12345678", "#123456"}};
    for (const Colour& c : colours)
        EXPECT_STREQ(c.pszOut, (LPCSTR)NormaliseHtmlColour(c.pszIn)) << c.pszIn;
    TableInsertValues values;
    values.strRows = values.strColumns = "1";
    values.strSpacing = "2";
    values.strPadding = "3";
    // Choice 2 is written as rules=cols.
    values.nRules = 2;
    values.strBorder = "1";
    values.strBorderColor = "red";
    // Normalises to an empty string, so the expected tag has no background colour at all, while
    // the border colour appears as #0ed000.
    values.strBgColor = "xyz";
    EXPECT_EQ(0, BuildInsertTableHtml(values).Find(
                     "<TABLE  cellSpacing=2 cellPadding=3 rules=cols border=1 borderColor=#0ed000><TR><TD><P>&nbsp;</P></TD></TR></TABLE>"))
        << (LPCSTR)BuildInsertTableHtml(values);
}

TEST(PropertyText, RulesAndParagraphs)
{
    CDomDocument doc;
    doc.SetHtml("<html><body><hr><hr color=red size=3 width=50% noshade><p align=CENTER>x</p><p>y</p></body></html>");
    CHtmlNode* pRules[2] = {};
    CHtmlNode* pParagraphs[2] = {};
    int nRule = 0, nParagraph = 0;
    // Index 0 is meant to be the bare element and index 1 the second one, so this relies on
    // ForEach visiting the nodes in document order. The counters keep the writes inside the
    // arrays.
    doc.GetHtmlElement()->ForEach([&](CHtmlNode* p) {
        if (p->Is(L"hr") && nRule < 2)
            pRules[nRule++] = p;
        if (p->Is(L"p") && nParagraph < 2)
            pParagraphs[nParagraph++] = p;
    });
    CDomRule plain(pRules[0]), set(pRules[1]);
    // A missing attribute reads as a default, 2 for the size and 100% for the width, while a
    // missing colour stays empty.
    EXPECT_EQ(L"2", plain.GetProperty(CDomRule::SIZE));
    EXPECT_EQ(L"100%", plain.GetProperty(CDomRule::WIDTH));
    EXPECT_EQ(L"", plain.GetProperty(CDomRule::COLOR));
    EXPECT_TRUE(plain.HasShade());
    // The attribute was written in lower case; the colour is handed back in capitals.
    EXPECT_EQ(L"RED", set.GetProperty(CDomRule::COLOR));
    EXPECT_EQ(L"3", set.GetProperty(CDomRule::SIZE));
    EXPECT_FALSE(set.HasShade());
    // Each rule is switched to the opposite of how it was loaded, so noshade is both removed and
    // added.
    set.SetShade(TRUE);
    EXPECT_TRUE(set.HasShade());
    plain.SetShade(FALSE);
    EXPECT_FALSE(plain.HasShade());
    // A wrapper around a node of another kind can be built, but reports itself as not valid.
    EXPECT_FALSE(CDomRule(pParagraphs[0]).IsValid());

    CDomParagraph centred(pParagraphs[0]), bare(pParagraphs[1]);
    EXPECT_EQ(3, centred.GetAlign());
    EXPECT_EQ(0, bare.GetAlign());
    // All cases run on the same paragraph, one after the other. So 7, coming after justify, shows
    // that an unknown number removes the old attribute instead of leaving it in place.
    struct Align
    {
        int nSet;
        int nRead;
        const wchar_t* pszAttr;
    } aligns[] = {{1, 1, L"left"}, {2, 2, L"right"}, {3, 3, L"center"}, {4, 4, L"justify"}, {7, 0, L""}, {0, 0, L""}};
    for (const Align& a : aligns)
    {
        bare.SetAlign(a.nSet);
        EXPECT_EQ(a.nRead, bare.GetAlign()) << a.nSet;
        EXPECT_EQ(a.pszAttr, pParagraphs[1]->Attr(L"align"));
    }
    // Set past SetAlign: a value it does not know reads as -1, which stays distinct from 0 for no
    // alignment.
    pParagraphs[1]->SetAttr(L"align", L"middle");
    EXPECT_EQ(-1, bare.GetAlign());
}
