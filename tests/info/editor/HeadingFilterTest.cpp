// The tag filter's headings: each becomes a paragraph of a bold font that
// holds its content as the parser reads it there, headings within headings
// too. The tree way of doing it gives what writing the content out and
// parsing it again gave: a table of cases kept from that way, random pages
// compared with it, and headings nested five hundred deep.
#include "info/editor/DomDocument.h"
#include <gtest/gtest.h>
#include <string>

namespace {

struct Filtered
{
    std::string strRemoved;
    std::string strHtml;
};

Filtered Filter(const std::string& strPage, bool bAsText = false)
{
    CDomDocument doc;
    doc.m_bHeadingsAsText = bAsText;
    doc.SetHtml(strPage.c_str());
    CString strRemoved, strHtml;
    doc.RemoveUnsupportedTags(strRemoved);
    doc.GetHtml(strHtml);
    return {(LPCSTR)strRemoved, (LPCSTR)strHtml};
}

size_t CountOf(const std::string& strText, const std::string& strPart)
{
    size_t n = 0;
    for (size_t i = strText.find(strPart); i != std::string::npos; i = strText.find(strPart, i + 1))
        ++n;
    return n;
}

// The look every paragraph gets.
#define PSTYLE                                                                                                        \
    "style=\"MARGIN-TOP: 1px; MARGIN-BOTTOM: 1px; MARGIN-LEFT: 1px; MARGIN-RIGHT: 1px; TEXT-INDENT: 20px; "           \
    "LINE-HEIGHT: 1; LETTER-SPACING: 0px\" align=left"

struct Case
{
    const char* pszBody;
    const char* pszRemoved;
    const char* pszHtml;
};

const Case CASES[] = {
#include "HeadingCases.inc"
};

} // namespace

TEST(HeadingFilter, CasesGiveWhatTheyGaveWrittenOutAndParsedAgain)
{
    for (const Case& c : CASES)
    {
        const std::string strPage = std::string("<html><body>") + c.pszBody + "</body></html>";
        Filtered tree = Filter(strPage);
        EXPECT_EQ(c.pszRemoved, tree.strRemoved) << c.pszBody;
        EXPECT_EQ(c.pszHtml, tree.strHtml) << c.pszBody;
        Filtered text = Filter(strPage, true);
        EXPECT_EQ(text.strHtml, tree.strHtml) << c.pszBody;
    }
}

TEST(HeadingFilter, RandomPagesGiveWhatTheyGaveWrittenOutAndParsedAgain)
{
    // Pages of headings, blocks, lists, tables, inline elements, texts and
    // what the filter takes out, opened and closed in any order.
    static const char* const PIECES[] = {
        "<h1>", "</h1>", "<h2>", "</h2>", "<h3 align=center>", "</h3>", "<h6>", "</h6>", "<p>", "</p>",
        "<p align=right style=\"color:red\">", "<div>", "</div>", "<table>", "</table>", "<tr>", "</tr>", "<td>",
        "</td>", "<th>", "</th>", "<tbody>", "</tbody>", "<ul>", "</ul>", "<ol>", "<li>", "</li>", "<dl>", "<dt>",
        "<dd>", "</dl>", "<b>", "</b>", "<i>", "</i>", "<font size=3>", "</font>", "<a href=x.htm>", "</a>",
        "<span>", "</span>", "<center>", "</center>", "<blockquote>", "</blockquote>", "<br>", "<hr>",
        "<img src=p.gif>", "<wbr>", "<custom>", "</custom>", "<script>s</script>", "<meta name=m>", "x", "y",
        " ", "&amp;", "&lt;", "\xD6\xD0", "<nobr>", "</nobr>", "<u>", "</u>", "<form>", "</form>", "<pre>", "</pre>",
    };
    const unsigned nPieces = sizeof(PIECES) / sizeof(PIECES[0]);
    unsigned nSeed = 20261216;
    auto Next = [&]() {
        nSeed = nSeed * 1103515245u + 12345u;
        return (nSeed >> 16) & 0x7FFF;
    };
    for (int n = 0; n < 1500; ++n)
    {
        std::string strPage = "<html><body>";
        const unsigned nLength = 1 + Next() % 40;
        for (unsigned i = 0; i < nLength; ++i)
            strPage += Next() % 3 == 0 ? PIECES[Next() % 8] : PIECES[Next() % nPieces];
        Filtered tree = Filter(strPage);
        Filtered text = Filter(strPage, true);
        ASSERT_EQ(text.strHtml, tree.strHtml) << strPage;
        ASSERT_EQ(text.strRemoved, tree.strRemoved) << strPage;
    }
}

TEST(HeadingFilter, HeadingsNestedFiveHundredDeep)
{
    // The parser nests 255 of them in the body; the others stand empty in
    // the innermost, before its text. Each becomes its paragraph, and each
    // paragraph read where the one around it was open leaves an empty one.
    const std::string strEmpty = "<P><FONT size=5><B></B></FONT></P>";
    std::string strPage = "<html><body>";
    for (int i = 0; i < 500; ++i)
        strPage += "<h2>";
    strPage += "x";
    std::string strExpected = "<HTML><BODY>";
    for (int i = 0; i < 500; ++i)
        strExpected += strEmpty;
    strExpected += "x";
    for (int i = 0; i < 255; ++i)
        strExpected += "<P></P>";
    strExpected += "</BODY></HTML>";
    Filtered tree = Filter(strPage);
    EXPECT_EQ("", tree.strRemoved);
    EXPECT_EQ(strExpected, tree.strHtml);

    // Twenty deep, each with content before and after the next.
    strPage = "<html><body>";
    for (int i = 0; i < 20; ++i)
        strPage += "<h1>a<b>b</b>";
    strPage += "x";
    for (int i = 0; i < 20; ++i)
        strPage += "c</h1>";
    Filtered text = Filter(strPage, true);
    tree = Filter(strPage);
    EXPECT_EQ(text.strHtml, tree.strHtml);
    EXPECT_EQ(20u, CountOf(tree.strHtml, "<FONT size=6>")) << tree.strHtml;
}
