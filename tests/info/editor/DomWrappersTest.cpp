// The element wrappers of the editor's document: climbing through inline
// tags, finding ancestors, element siblings past white space, removing a
// node but keeping its children, texts in entity form, adjacent HTML,
// pictures resolved against the document.
#include "html/HtmlNode.h"
#include "info/editor/DomDocument.h"
#include "info/editor/DomElement.h"
#include "info/editor/DomImage.h"
#include "info/editor/DomStyle.h"
#include "info/editor/DomTable.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Wraps a body fragment in a whole document and looks up the nodes the tests act on. Holding and
// First pass the address of doc to the wrappers they return, so the Doc has to outlive them; that
// is why the tests keep it in a named local.
struct Doc
{
    CDomDocument doc;

    explicit Doc(const char* pszBody) { doc.SetHtml(CString("<html><body>") + pszBody + "</body></html>"); }
    // The element holding the text, or the first element of the tag.
    CDomElement Holding(const wchar_t* pszText)
    {
        // ForEach has no early stop here, so the null check is what keeps the first match. The
        // comparison is with the whole text node: "x" finds the B in <b>x</b>, but would not find
        // a node reading "x y". The result is the text's parent, not the text node itself.
        CHtmlNode* pFound = nullptr;
        doc.GetHtmlElement()->ForEach([&](CHtmlNode* p) {
            if (pFound == nullptr && p->IsText() && p->m_strText == pszText)
                pFound = p->m_pParent;
        });
        return CDomElement(&doc, pFound);
    }
    CDomElement First(const wchar_t* pszTag)
    {
        CHtmlNode* pFound = nullptr;
        // The same first-match walk as in Holding, but it returns the matching element itself. The
        // tests pass the tag in lower case, although the document writes its tags in upper case.
        doc.GetHtmlElement()->ForEach([&](CHtmlNode* p) {
            if (pFound == nullptr && p->Is(pszTag))
                pFound = p;
        });
        return CDomElement(&doc, pFound);
    }
    std::string Body()
    {
        CString str;
        doc.GetHtml(str);
        std::string html = (LPCSTR)str;
        // The 6 is the length of <BODY>. The cut relies on the body tag being written in upper
        // case and without attributes, so fragments must not add any to it. The closing tag is
        // searched from the end.
        size_t a = html.find("<BODY>") + 6;
        return html.substr(a, html.rfind("</BODY>") - a);
    }
};

} // namespace

TEST(DomWrappers, ClimbingAndFinding)
{
    Doc d("<p><font size=3><b>x</b></font></p><p>y</p><table><tr><td><p>c</p></td></tr></table>");
    CDomElement found;
    // The climb starts at the B that holds x. B is in the list and is passed over; FONT is not in
    // the list, so the climb stops there.
    d.Holding(L"x").SkipUpThroughTags("<A><B><U><I><EM><STRONG><NOBR>", found);
    EXPECT_STREQ("FONT", (LPCSTR)found.GetTagName());
    d.Holding(L"c").FindAncestor("TD", found);
    EXPECT_STREQ("TD", (LPCSTR)found.GetTagName());
    // The wrapper still holds the TD of the search before. A search that fails has to clear it, or
    // the caller would go on with a stale element.
    d.Holding(L"y").FindAncestor("TD", found);
    EXPECT_FALSE(found.IsValid());
    d.Holding(L"y").FindAncestor("td", found);   // the name compares exactly
    EXPECT_FALSE(found.IsValid());
    // An empty wrapper finds nothing and does nothing.
    CDomElement empty;
    empty.FindAncestor("P", found);
    EXPECT_FALSE(found.IsValid());
    EXPECT_FALSE(empty.SetAttribute("x", "1"));
    EXPECT_STREQ("", (LPCSTR)empty.GetOuterHtml());
}

TEST(DomWrappers, SiblingElementsSkipText)
{
    // The line breaks and blanks between the cells are text nodes of their own. A plain step to
    // the next node would land on one of them instead of on the next TD.
    Doc d("<table><tr>\n  <td>a</td>\n  <td>b</td>\n</tr></table>");
    CDomElement sibling;
    d.Holding(L"a").GetPreviousSiblingElement(sibling);
    EXPECT_FALSE(sibling.IsValid());
    d.Holding(L"a").GetNextSiblingElement(sibling);
    EXPECT_STREQ("b", (LPCSTR)sibling.GetInnerText());
    d.Holding(L"b").GetNextSiblingElement(sibling);
    EXPECT_FALSE(sibling.IsValid());
}

TEST(DomWrappers, RemovingASpanKeepsItsChildrenInOrder)
{
    Doc d("<p>a<span>t<b>x</b></span>z</p>");
    ASSERT_TRUE(d.First(L"span").RemoveNodeKeepChildren());
    // The span's children take its place between a and z. RemoveNode, in contrast, takes the B
    // away together with its x, which leaves atz.
    EXPECT_EQ("<P>at<B>x</B>z</P>", d.Body());
    ASSERT_TRUE(d.First(L"b").RemoveNode());
    EXPECT_EQ("<P>atz</P>", d.Body());
}

TEST(DomWrappers, TextsInEntityFormAndAdjacentHtml)
{
    Doc d("<p id=one>\xD6\xD0 &amp; x</p>");
    CDomElement p = d.First(L"p");
    // The two bytes are one GBK character, U+4E2D, and the wrapper's getters give it as a numeric
    // entity. The ampersand stays bare in the inner text but is written as &amp; in both HTML
    // forms.
    EXPECT_STREQ("&#x4E2D; & x", (LPCSTR)p.GetInnerText());
    EXPECT_STREQ("&#x4E2D; &amp; x", (LPCSTR)p.GetInnerHtml());
    EXPECT_STREQ("<P id=one>&#x4E2D; &amp; x</P>", (LPCSTR)p.GetOuterHtml());
    EXPECT_STREQ("one", (LPCSTR)p.GetAttribute("ID"));
    // The first call removes the attribute and says so; the second finds nothing left to remove
    // and returns FALSE.
    EXPECT_TRUE(p.RemoveAttribute("id"));
    EXPECT_FALSE(p.RemoveAttribute("id"));
    struct Case
    {
        BOOL bInside, bAtStart;
        const char* pszBody;
    } cases[] = {
        {TRUE, TRUE, "<P><I>n</I>q</P>"},
        {TRUE, FALSE, "<P>q<I>n</I></P>"},
        {FALSE, TRUE, "<I>n</I><P>q</P>"},
        {FALSE, FALSE, "<P>q</P><I>n</I>"},
    };
    for (const Case& c : cases)
    {
        // Each case gets a new document, so that the insertions do not pile up.
        Doc e("<p>q</p>");
        ASSERT_TRUE(e.First(L"p").InsertAdjacentHtml("<i>n</i>", c.bInside, c.bAtStart));
        EXPECT_EQ(c.pszBody, e.Body());
    }
    Doc e("<div> \r\n </div><div><p>x</p></div>");
    // A div holding only blanks and a line break counts as empty, though it does have a text node.
    EXPECT_TRUE(e.First(L"div").IsEmpty());
    CDomElement second;
    e.First(L"div").GetNextSiblingElement(second);
    EXPECT_FALSE(second.IsEmpty());
    EXPECT_EQ(1, second.GetChildCount());
    ASSERT_TRUE(second.SetInnerHtmlAsParagraph("\xD6\xD0"));
    // The new text replaces the old paragraph and gets a P around it. The whole document's HTML
    // holds the character as its two bytes, unlike the wrapper's getters, which turn it into an
    // entity.
    EXPECT_EQ("<DIV> \r\n </DIV><DIV><P>\xD6\xD0</P></DIV>", e.Body());
}

TEST(DomWrappers, TableAttributesWithTheirDefaults)
{
    struct Case
    {
        const char* pszTable;
        // The numbers for rules are 1 for rows, 2 for cols and 3 for none, in either case of
        // letters. A missing attribute gives 0, and so does a value without a number, such as
        // groups.
        int nRules;
        const wchar_t* pszSpacing;
        const wchar_t* pszPadding;
        const wchar_t* pszBorder;
        // The border colour is read back in upper case, the background colour as it was written:
        // #ab00cd becomes #AB00CD while red stays red.
        const wchar_t* pszBorderColor;
        const wchar_t* pszBgColor;
    } cases[] = {
        {"<table><tr><td>x</td></tr></table>", 0, L"2", L"1", L"0", L"", L""},
        {"<table rules=cols cellspacing=4 cellpadding=5 border=6 bordercolor=#ab00cd bgcolor=red><tr><td>x</td></tr>"
         "</table>",
         2, L"4", L"5", L"6", L"#AB00CD", L"red"},
        {"<table rules=ROWS><tr><td>x</td></tr></table>", 1, L"2", L"1", L"0", L"", L""},
        {"<table rules=none><tr><td>x</td></tr></table>", 3, L"2", L"1", L"0", L"", L""},
        {"<table rules=groups><tr><td>x</td></tr></table>", 0, L"2", L"1", L"0", L"", L""},
    };
    for (const Case& c : cases)
    {
        Doc d(c.pszTable);
        CDomTable table(&d.doc, d.First(L"table").GetNode());
        ASSERT_TRUE(table.IsValid()) << c.pszTable;
        EXPECT_EQ(c.nRules, table.GetRules()) << c.pszTable;
        EXPECT_EQ(c.pszSpacing, table.GetCellSpacing()) << c.pszTable;
        EXPECT_EQ(c.pszPadding, table.GetCellPadding()) << c.pszTable;
        EXPECT_EQ(c.pszBorder, table.GetBorder()) << c.pszTable;
        EXPECT_EQ(c.pszBorderColor, table.GetBorderColor()) << c.pszTable;
        EXPECT_EQ(c.pszBgColor, table.GetBgColor()) << c.pszTable;
    }
    // Setting writes the texts as they are; an unknown rules number writes nothing.
    Doc d("<table><tr><td>x</td></tr></table>");
    CDomTable table(&d.doc, d.First(L"table").GetNode());
    EXPECT_TRUE(table.SetRules(1));
    EXPECT_FALSE(table.SetRules(4));
    table.SetCellSpacing(L"3");
    table.SetBorderColor(L"blue");
    // The attributes stand in the order they were set, and the refused rules number 4 has left
    // rows in place. The colour is stored as blue; only reading it gives BLUE.
    EXPECT_EQ("<TABLE rules=rows cellspacing=3 bordercolor=blue><TR><TD>x</TD></TR></TABLE>", d.Body());
    EXPECT_EQ(L"BLUE", table.GetBorderColor());
    // An empty wrapper reads nothing and sets nothing.
    CDomTable none;
    EXPECT_EQ(0, none.GetRules());
    // No table gives an empty border, while a table without the attribute gives the default 0, so
    // a caller can tell the two apart.
    EXPECT_EQ(L"", none.GetBorder());
    EXPECT_FALSE(none.SetBorder(L"1"));
}

// Pictures: the address a picture shows is resolved against the document's
// own; a document of no address (about:blank) keeps its sources as written.
TEST(DomWrappers, PictureSourcesBecomeAbsoluteAgainstTheDocumentsAddress)
{
    // One source of each kind: relative to the page's folder, relative to the server's root,
    // already absolute, and none at all.
    const char* pszBody = "<p><img src=\"pic/a.gif\"><img src=\"/top.png\"><img src=\"http://127.0.0.1:9/x.gif\">"
                          "<img></p>";
    Doc blank(pszBody);
    EXPECT_EQ(L"pic/a.gif", CDomImage(&blank.doc, blank.First(L"img").GetNode()).GetHref());
    blank.doc.MakeImageSourcesAbsolute();
    EXPECT_NE(std::string::npos, blank.Body().find("src=\"pic/a.gif\"")) << blank.Body();

    Doc d(pszBody);
    // The base is the address up to its last slash before the query: pic/a.gif lands under /news/,
    // while /top.png drops that folder and keeps only host and port.
    d.doc.SetUrl("http://127.0.0.1:8080/news/item.htm?id=3");
    EXPECT_EQ(L"http://127.0.0.1:8080/news/pic/a.gif", CDomImage(&d.doc, d.First(L"img").GetNode()).GetHref());
    d.doc.MakeImageSourcesAbsolute();
    const std::string body = d.Body();
    EXPECT_NE(std::string::npos, body.find("src=\"http://127.0.0.1:8080/news/pic/a.gif\"")) << body;
    EXPECT_NE(std::string::npos, body.find("src=\"http://127.0.0.1:8080/top.png\"")) << body;
    EXPECT_NE(std::string::npos, body.find("src=\"http://127.0.0.1:9/x.gif\"")) << body;
    EXPECT_NE(std::string::npos, body.find("<IMG></P>")) << "a picture without a source gets none: " << body;

    // Only pictures are pictures; an empty wrapper sets and reads nothing.
    CDomImage notAPicture(&d.doc, d.First(L"p").GetNode());
    EXPECT_FALSE(notAPicture.IsValid());
    EXPECT_FALSE(notAPicture.SetSrc(L"x.gif"));
    EXPECT_EQ(L"", CDomImage().GetHref());
}

TEST(DomWrappers, PropertiesSetTogetherGiveTheAttributesOfOneAtATime)
{
    struct Case
    {
        const wchar_t* pszStyle;   // NULL: no style attribute
        std::initializer_list<std::pair<StyleProperty, const wchar_t*>> properties;
    };
    const Case cases[] = {
        {NULL, {{STYLE_MARGIN_TOP, L"1"}, {STYLE_TEXT_INDENT, L"20"}, {STYLE_LINE_HEIGHT, L"1"}}},
        {L"color: red; MARGIN-TOP:3px;;junk", {{STYLE_MARGIN_TOP, L" 1 "}, {STYLE_COLOR, L"blue"}}},
        // A property emptied goes; the last one gone takes the attribute
        // away, and the next comes back as a new last attribute.
        {L"color: red", {{STYLE_COLOR, L""}, {STYLE_WIDTH, L"5"}}},
        {L"width: 2px", {{STYLE_WIDTH, L"  "}}},
        // A value holding ';' is read back as two declarations.
        {L"", {{STYLE_FONT_FAMILY, L"a;height: 9"}, {STYLE_HEIGHT, L"7"}, {STYLE_COLOR, L"x:y"}}},
    };
    for (const Case& c : cases)
    {
        // The same properties go to one node one by one and to the other in a single call.
        // Comparing m_attrs covers names, values and order.
        CHtmlNode one(CHtmlNode::ELEMENT), together(CHtmlNode::ELEMENT);
        for (CHtmlNode* p : {&one, &together})
        {
            p->m_strTag = L"p";
            // NULL leaves the style attribute out, whereas an empty string creates one with no
            // text; these are different starting points.
            if (c.pszStyle != NULL)
                p->SetAttr(L"style", c.pszStyle);
            // An attribute after style makes its position visible. When color is emptied and width
            // then set, style goes away and comes back behind align, and the single call has to
            // end in that same order.
            p->SetAttr(L"align", L"left");
        }
        for (const auto& property : c.properties)
            CDomStyle(&one).SetProperty(property.first, property.second);
        EXPECT_TRUE(CDomStyle(&together).SetProperties(c.properties));
        EXPECT_EQ(one.m_attrs, together.m_attrs) << (c.pszStyle != NULL ? c.pszStyle : L"(none)");
    }
}
