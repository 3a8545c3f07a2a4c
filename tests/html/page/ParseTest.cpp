// The tokenizer, the page tree, charsets, addresses, colours and the
// picture readers.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include "Pictures.h"
#include "html/HtmlArena.h"
#include "html/HtmlColor.h"
#include "html/HtmlDocument.h"
#include "html/HtmlImage.h"
#include "html/HtmlLoader.h"
#include "html/HtmlNode.h"
#include "html/HtmlTokenizer.h"
#include "html/HtmlTreeBuilder.h"
#include "html/HtmlUrl.h"

namespace {

// The tree as text: elements as <tag>...</tag>, text as it is.
std::wstring Outline(const CHtmlNode* p)
{
    // Text goes in unescaped, so a decoded lt entity and a literal less-than sign look the same in
    // an outline.
    if (p->IsText())
        return p->m_strText;
    // Attributes are left out, and void elements get an end tag like the rest: an img with a src
    // comes out as an empty img pair. Expected strings have to be written that way.
    std::wstring s = L"<" + p->m_strTag + L">";
    for (const auto& child : p->m_children)
        s += Outline(child.get());
    return s + L"</" + p->m_strTag + L">";
}

// Parses html and joins the outlines of the body's children. The body element itself is not part
// of the result, so expected strings start at its first child.
std::wstring BodyOutline(const std::wstring& html)
{
    CHtmlDocument doc;
    doc.ParseText(html);
    std::wstring s;
    for (const auto& child : doc.Body()->m_children)
        s += Outline(child.get());
    return s;
}

} // namespace

TEST(HtmlParse, TreeRecoversWhatOldPagesLeaveOut)
{
    // Each row pairs markup with the tree it must give. In the misnested row, the end of b closes
    // the open i as well, and the later end of i is ignored. A lone end tag of p makes an empty
    // paragraph. The copy entity is decoded without its semicolon, while an unknown entity stays
    // as typed.
    struct Case
    {
        const wchar_t* html;
        const wchar_t* outline;
    } cases[] = {
        {L"<p>one<p>two", L"<p>one</p><p>two</p>"},
        {L"<ul><li>a<li>b</ul>", L"<ul><li>a</li><li>b</li></ul>"},
        {L"<table><tr><td>1<td>2<tr><td>3</table>", L"<table><tr><td>1</td><td>2</td></tr><tr><td>3</td></tr></table>"},
        {L"<table><td>x</table>", L"<table><tr><td>x</td></tr></table>"},
        {L"<select><option>a<option>b</select>", L"<select><option>a</option><option>b</option></select>"},
        {L"<b><i>x</b>y</i>", L"<b><i>x</i></b>y"},
        {L"a<!--NewsEnd-->b<!-- c -->", L"ab"},
        {L"<script>if (a<b) document.write('</p>')</script>z", L"<script>if (a<b) document.write('</p>')</script>z"},
        {L"<style>p{color:red}</style>", L"<style>p{color:red}</style>"},
        {L"&lt;&amp;&#20013;&#x6587;&nbsp;&copy&unknown;", L"<&中文\xA0\xA9&unknown;"},
        {L"<p>text<div>block</div>", L"<p>text</p><div>block</div>"},
        {L"<br/><hr><img src=a>", L"<br></br><hr></hr><img></img>"},
        {L"x</p>y", L"x<p></p>y"},
        {L"<", L"<"},
        {L"a < b", L"a < b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BodyOutline(c.html), c.outline) << CHtmlDocument::Narrow(c.html);
}

// Names are looked up in lower case although the page writes TITLE, and a bare nowrap counts as
// present. In the unquoted value of data, the first bare greater-than sign ends the tag and the lt
// entity is decoded, which gives a, less-than, b.
TEST(HtmlParse, AttributesQuotedOrNotWithEntities)
{
    CHtmlDocument doc;
    doc.ParseText(L"<a href=\"x.htm?a=1&amp;b=2\" target=_blank TITLE='单引号' nowrap data=a&lt;b>t</a>");
    const CHtmlNode* a = doc.Body()->m_children[0].get();
    EXPECT_EQ(a->Attr(L"href"), L"x.htm?a=1&b=2");
    EXPECT_EQ(a->Attr(L"target"), L"_blank");
    EXPECT_EQ(a->Attr(L"title"), L"单引号");
    EXPECT_TRUE(a->HasAttr(L"nowrap"));
    EXPECT_EQ(a->Attr(L"data"), L"a<b");
}

TEST(HtmlParse, EveryElementKeepsItsOwnAttributes)
{
    // Elements of none to many attributes one after another, the first of
    // a name repeated kept, an end tag's attributes dropped, long and short
    // values: each element has exactly its own, in their order.
    CHtmlDocument doc;
    // Repeated names are matched without regard to case: K=again and k=third both lose to the
    // first k. The id on the end tag of i must turn up in no list.
    doc.ParseText(L"<i a=1 b=22 c=333 d=4444 e=55555 f=666666 g=7777777 h=88888888>x</i id=gone>"
                  L"<b>y</b>"
                  L"<u k=\"a value long enough for the heap\" K=again k=third>z</u>"
                  L"<s one two=&amp;two>w</s>"
                  L"<em x=1>v</em>");
    struct Want
    {
        const wchar_t* tag;
        std::vector<std::pair<std::wstring, std::wstring>> attrs;
    } want[] = {
        {L"i", {{L"a", L"1"}, {L"b", L"22"}, {L"c", L"333"}, {L"d", L"4444"}, {L"e", L"55555"}, {L"f", L"666666"},
                {L"g", L"7777777"}, {L"h", L"88888888"}}},
        {L"b", {}},
        {L"u", {{L"k", L"a value long enough for the heap"}}},
        {L"s", {{L"one", L""}, {L"two", L"&two"}}},
        {L"em", {{L"x", L"1"}}},
    };
    // Fatal, because the loop below indexes five children and would read past the list if fewer
    // came out.
    ASSERT_EQ(doc.Body()->m_children.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        const CHtmlNode* p = doc.Body()->m_children[i].get();
        EXPECT_TRUE(p->Is(want[i].tag)) << i;
        // Copied into plain pairs so that one comparison covers names, values, count and order. An
        // element with an extra attribute fails just as one with a missing attribute does.
        std::vector<std::pair<std::wstring, std::wstring>> attrs(p->m_attrs.begin(), p->m_attrs.end());
        EXPECT_EQ(attrs, want[i].attrs) << i;
    }
}

TEST(HtmlParse, TitleBodyAttributesAndDepthLimit)
{
    CHtmlDocument doc;
    // The title holds a newline between spaces and blanks at both ends. The expected result has
    // that run turned into one space and the ends trimmed.
    doc.ParseText(L"<html><head><title> 资讯 \n 标题 </title></head><body bgcolor=red text=RGB(1,2,3)>x</body></html>");
    EXPECT_EQ(doc.Title(), L"资讯 标题");
    EXPECT_EQ(doc.Body()->Attr(L"bgcolor"), L"red");
    // The same document is parsed a second time, now with 5000 unclosed div tags. The depth must
    // stop exactly at MAX_DEPTH, so tags beyond the limit add no further level.
    std::wstring deep;
    for (int i = 0; i < 5000; ++i)
        deep += L"<div>";
    doc.ParseText(deep);
    EXPECT_EQ(doc.Depth(), (int)CHtmlDocument::MAX_DEPTH);
}

TEST(HtmlParse, CharsetFromBomCallerMetaOrGbk)
{
    // The same two characters in three encodings. Every row below must decode to them, so a
    // wrongly chosen charset shows up as a failed search.
    const std::string gbk = "\xD6\xD0\xCE\xC4";        // 中文 in GBK
    const std::string big5 = "\xA4\xA4\xA4\xE5";       // 中文 in BIG5
    const std::string utf8 = "\xE4\xB8\xAD\xE6\x96\x87";
    struct Case
    {
        std::string bytes;
        const char* caller;
    } cases[] = {
        {gbk, nullptr},
        {"<meta http-equiv=Content-Type content=\"text/html; charset=gb2312\">" + gbk, nullptr},
        {"<META charset=\"BIG5\">" + big5, nullptr},
        {"<meta content='text/html; charset=utf-8'>" + utf8, nullptr},
        {"\xEF\xBB\xBF" + utf8, nullptr},
        {big5, "big5"},
        {"<meta charset=gbk>" + utf8, "utf-8"},
    };
    // With no hint the bytes are read as GBK; a BOM, a meta charset or the caller's charset
    // changes that. In the last row the meta says gbk and the caller utf-8, and the bytes are
    // UTF-8, so the caller has to win.
    for (const Case& c : cases)
    {
        CHtmlDocument doc;
        doc.Parse(c.bytes.data(), c.bytes.size(), c.caller);
        std::wstring text = doc.Body()->InnerText();
        EXPECT_NE(text.find(L"中文"), std::wstring::npos) << c.bytes;
    }
}

// Bytes to text in one pass: every unit the code page gives, none more
// (four UTF-8 bytes give two units, a lone lead byte at the end what the
// system makes of it).
TEST(HtmlParse, DecodeGivesEveryUnitOfTheText)
{
    // Some literals are split, such as the one before "a", because a hex escape takes in every hex
    // digit that follows: \xC4a would be read as a single escape. The bytes F0 9F 98 80 are
    // U+1F600, hence the surrogate pair D83D DE00.
    struct Case
    {
        std::string bytes;
        unsigned nCodePage;
        std::wstring expected;
    } cases[] = {
        {"\xD6\xD0\xCE\xC4" "a", 936, L"中文a"},
        {"\xF0\x9F\x98\x80" "b\xE4\xB8\xAD", 65001, L"\xD83D\xDE00" L"b中"},
        {"plain", 1252, L"plain"},
        {"", 936, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CHtmlDocument::Decode(c.bytes.data(), c.bytes.size(), c.nCodePage)) << c.bytes;
    // D6 is a GBK lead byte with no trail byte after it. The expected text is taken from the
    // system call at run time instead of being written down here.
    const std::string lone = "ab\xD6";
    // Called with no output buffer, it returns the number of units needed. The source length is
    // passed explicitly, so no terminator is counted.
    const int n = ::MultiByteToWideChar(936, 0, lone.data(), (int)lone.size(), nullptr, 0);
    std::wstring system((size_t)std::max(0, n), L'\0');
    ::MultiByteToWideChar(936, 0, lone.data(), (int)lone.size(), &system[0], n);
    EXPECT_EQ(system, CHtmlDocument::Decode(lone.data(), lone.size(), 936));
    // Whatever the stray byte turns into, the two plain letters before it must survive.
    EXPECT_EQ(0, CHtmlDocument::Decode(lone.data(), lone.size(), 936).compare(0, 2, L"ab"));
}

// Pages parsed one after another, a long one first: each page's text is
// its own (the room of the long page's text, kept for the next, leaves
// nothing of it in the next page), and text decoded into a string that
// held more is the text alone.
TEST(HtmlParse, PageAfterALongerOneHoldsOnlyItsOwnText)
{
    // Each round adds 15 bytes that decode to 13 characters. It takes 20,000 rounds to reach
    // 300,000 bytes, about 260,000 characters, which is why the check below asks for more than
    // 250,000.
    std::string longPage = "<p>";
    while (longPage.size() < 300000)
        longPage += "\xB3\xA4\xD2\xB3 long page ";   // 长页
    const std::string shortPage = "<p>\xB6\xCC short";   // 短
    // Run twice so that a long page also follows a long page. Each document is destroyed at the
    // end of its round, before the next one is parsed.
    for (int i = 0; i < 2; ++i)
    {
        CHtmlDocument first;
        first.Parse(longPage.data(), longPage.size());
        EXPECT_GT(first.Body()->InnerText().size(), 250000u);
    }
    CHtmlDocument second;
    second.Parse(shortPage.data(), shortPage.size());
    EXPECT_EQ(L"短 short", second.Body()->InnerText());

    // The string starts with 1000 units and must shrink to two. A decoder that wrote over the
    // front without resizing would leave x characters behind.
    std::wstring text(1000, L'x');
    CHtmlDocument::DecodeInto("\xD6\xD0" "a", 3, 936, text);
    EXPECT_EQ(L"中a", text);
    // Empty input must still clear the string, so returning early without touching it would fail
    // here.
    CHtmlDocument::DecodeInto("", 0, 936, text);
    EXPECT_EQ(L"", text);
}

TEST(HtmlParse, AddressesResolveAgainstThePage)
{
    // A relative reference replaces what follows the last slash of the base, and the base's query
    // is dropped: from /a/b/c.htm?x=1, ../d.htm climbs out of /a/b/ to /a/d.htm. A bare query or
    // fragment keeps the page's name, and a leading double slash keeps just the scheme. On a local
    // page a leading slash means the root of the drive.
    struct Case
    {
        const char* base;
        const char* ref;
        const char* resolved;
    } cases[] = {
        {"http://h:8080/a/b/c.htm", "d.htm", "http://h:8080/a/b/d.htm"},
        {"http://h/a/b/c.htm?x=1", "../d.htm", "http://h/a/d.htm"},
        {"http://h/a/b/c.htm", "/root.htm", "http://h/root.htm"},
        {"http://h/a/c.htm", "?q=2", "http://h/a/c.htm?q=2"},
        {"http://h/a/c.htm", "#top", "http://h/a/c.htm#top"},
        {"http://h/a/c.htm", "//other/x", "http://other/x"},
        {"http://h/a/c.htm", "javascript:void(0)", "javascript:void(0)"},
        {"C:\\pages\\news\\a.htm", "img/p.gif", "C:\\pages\\news\\img\\p.gif"},
        {"C:\\pages\\news\\a.htm", "../up.htm", "C:\\pages\\up.htm"},
        {"file:///C:/pages/a.htm", "b.htm", "C:\\pages\\b.htm"},
        // A local page's links keep their query (the program reads it).
        {"C:\\pages\\menu.htm", "?go&report&1101", "C:\\pages\\menu.htm?go&report&1101"},
        {"C:\\pages\\menu.htm", "/cmd?Pim=&x", "C:\\cmd?Pim=&x"},
        {"C:\\pages\\menu.htm", "b.htm?a=1&b=2", "C:\\pages\\b.htm?a=1&b=2"},
        {"res://Torqu.exe/131", "logo.gif", "res://Torqu.exe/logo.gif"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CHtmlUrl::Resolve(c.base, c.ref), c.resolved) << c.base << " + " << c.ref;
    // Loading a local address reads the file without the query.
    EXPECT_EQ(CHtmlUrl("C:\\pages\\b.htm?a=1&b=2").FilePath(), "C:\\pages\\b.htm");
    // A file address also comes back as a drive path with backslashes, and without its query.
    EXPECT_EQ(CHtmlUrl("file:///C:/pages/b.htm?a=1").FilePath(), "C:\\pages\\b.htm");
    // The path keeps the query, which is part of what is requested, and drops the fragment.
    CHtmlUrl http("http://127.0.0.1:81/p?a=1#f");
    EXPECT_TRUE(http.IsValid());
    EXPECT_EQ(http.Host(), "127.0.0.1");
    EXPECT_EQ(http.Port(), 81);
    EXPECT_EQ(http.Path(), "/p?a=1");
    // This one has no host, and its port is above 65535.
    EXPECT_FALSE(CHtmlUrl("http://:99999/").IsValid());
    EXPECT_FALSE(CHtmlUrl("http://a b/").IsValid());
    // Encoding works on bytes, not characters: the two bytes D5 C5 become two escapes. A space
    // becomes a plus sign, and the ampersand is escaped so that it can't be taken for a field
    // separator.
    EXPECT_EQ(CHtmlUrl::FormEncode("\xD5\xC5 a&b"), "%D5%C5+a%26b");
}

TEST(HtmlParse, VoidAndBlockTagsKnownByTheirWholeName)
{
    // The two properties are independent: hr has both, br is void alone, and td and tr have
    // neither. The near misses include longer names that begin with a listed tag, such as colgroup
    // and frameset. Upper-case BR is not recognised, so callers must pass lower-case names.
    struct Case
    {
        const wchar_t* tag;
        bool bVoid, bBlock;
    } cases[] = {
        {L"br", true, false},        {L"hr", true, true},          {L"img", true, false},
        {L"input", true, false},     {L"meta", true, false},       {L"link", true, false},
        {L"base", true, false},      {L"basefont", true, false},   {L"area", true, false},
        {L"col", true, false},       {L"param", true, false},      {L"wbr", true, false},
        {L"embed", true, false},     {L"frame", true, false},      {L"isindex", true, false},
        {L"spacer", true, false},    {L"bgsound", true, false},    {L"p", false, true},
        {L"div", false, true},       {L"h1", false, true},         {L"h6", false, true},
        {L"ul", false, true},        {L"ol", false, true},         {L"dl", false, true},
        {L"table", false, true},     {L"pre", false, true},        {L"center", false, true},
        {L"form", false, true},      {L"blockquote", false, true}, {L"address", false, true},
        {L"li", false, true},        {L"dt", false, true},         {L"dd", false, true},
        // Names near them, and the common ones.
        {L"", false, false},         {L"b", false, false},         {L"bre", false, false},
        {L"h7", false, false},       {L"h", false, false},         {L"BR", false, false},
        {L"pp", false, false},       {L"td", false, false},        {L"tr", false, false},
        {L"a", false, false},        {L"font", false, false},      {L"span", false, false},
        {L"tbody", false, false},    {L"title", false, false},     {L"u", false, false},
        {L"colgroup", false, false}, {L"frameset", false, false},  {L"tables", false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CHtmlTreeBuilder::IsVoid(c.tag), c.bVoid) << CHtmlDocument::Narrow(c.tag);
        EXPECT_EQ(CHtmlTreeBuilder::ClosesParagraph(c.tag), c.bBlock) << CHtmlDocument::Narrow(c.tag);
    }
}

TEST(HtmlParse, NodesTakenOutOfTheirPageOutliveIt)
{
    // As the editor takes a parsed fragment's nodes into its document: the
    // page goes, its nodes stay, keep their children and attributes, and
    // can still grow.
    auto Page = [](const wchar_t* pszClass) {
        std::wstring html = L"<table class=";
        html += pszClass;
        html += L"><tr>";
        for (int i = 0; i < 40; ++i)
            html += L"<td align=right title=\"cell number " + std::to_wstring(i) + L" of the row\">" +
                    std::to_wstring(i) + L"</td>";
        return html + L"</tr></table>";
    };
    // Declared outside the block so that the table is still held after doc is destroyed at its
    // end.
    std::unique_ptr<CHtmlNode> pTable;
    {
        CHtmlDocument doc;
        doc.ParseText(Page(L"kept-from-a-page-now-gone"));
        ASSERT_EQ(doc.Body()->m_children.size(), 1u);
        // The order matters: the table is moved out first, since clearing the list while it still
        // owned the table would destroy it. The clear then removes the emptied entry, and the
        // parent link is cut because the body it points to goes away with doc.
        pTable = std::move(doc.Body()->m_children[0]);
        doc.Body()->m_children.clear();
        pTable->m_pParent = nullptr;
    }
    // Other pages take the memory the first one gave back.
    std::vector<std::unique_ptr<CHtmlDocument>> others;
    // These pages stay alive in the vector while the table is checked. If its nodes still relied
    // on the first page's memory, that memory could by now hold the text of another page.
    for (int i = 0; i < 8; ++i)
    {
        others.emplace_back(new CHtmlDocument);
        others.back()->ParseText(Page(L"another"));
    }
    EXPECT_EQ(pTable->Attr(L"class"), L"kept-from-a-page-now-gone");
    ASSERT_EQ(pTable->m_children.size(), 1u);
    CHtmlNode* pRow = pTable->m_children[0].get();
    ASSERT_EQ(pRow->m_children.size(), 40u);
    for (int i = 0; i < 40; ++i)
    {
        const CHtmlNode* pCell = pRow->m_children[i].get();
        EXPECT_EQ(pCell->Attr(L"title"), L"cell number " + std::to_wstring(i) + L" of the row");
        EXPECT_EQ(pCell->InnerText(), std::to_wstring(i));
    }
    for (int i = 0; i < 100; ++i)
    {
        // New cells are created outside any page and appended to a list that the parser built, so
        // the row has to grow beyond what it was given during parsing.
        std::unique_ptr<CHtmlNode> pCell(new CHtmlNode(CHtmlNode::ELEMENT));
        pCell->m_strTag = L"td";
        pRow->Append(std::move(pCell));
        // The attribute is set through the list because pCell is empty after the move.
        pRow->m_children.back()->SetAttr(L"id", std::to_wstring(i));
    }
    // 40 parsed cells and 100 appended ones. Index 139 is the last new cell, with id 99, and index
    // 39 the last parsed one, which must still have its attributes after the list has grown.
    ASSERT_EQ(pRow->m_children.size(), 140u);
    EXPECT_EQ(pRow->m_children[139]->Attr(L"id"), L"99");
    EXPECT_EQ(pRow->m_children[39]->Attr(L"align"), L"right");
}

TEST(HtmlParse, ListsOfEverySizeKeepTheirElements)
{
    // A body of 30,000 children (a list larger than any block of the page's
    // store) among many small lists.
    std::wstring html;
    // Multiples of 3 give a b element with an id and a text child; the others give a br without
    // children. The plus signs bind before the conditional, so the whole b element is its second
    // branch.
    for (int i = 0; i < 30000; ++i)
        html += i % 3 ? L"<br>" : L"<b id=" + std::to_wstring(i) + L">" + std::to_wstring(i) + L"</b>";
    CHtmlDocument doc;
    doc.ParseText(html);
    ASSERT_EQ(doc.Body()->m_children.size(), 30000u);
    // Steps by 3 to land on the b elements, where id, text and position in the list must all
    // agree.
    for (int i = 0; i < 30000; i += 3)
    {
        const CHtmlNode* p = doc.Body()->m_children[i].get();
        ASSERT_TRUE(p->Is(L"b")) << i;
        EXPECT_EQ(p->Attr(L"id"), std::to_wstring(i));
        ASSERT_EQ(p->m_children.size(), 1u);
        EXPECT_EQ(p->m_children[0]->m_strText, std::to_wstring(i));
    }

    // The store itself: pieces of every size and alignment, apart and whole.
    CHtmlArena* pArena = new CHtmlArena;
    struct Piece
    {
        unsigned char* p;
        size_t n;
    };
    std::vector<Piece> pieces;
    // Large and tiny sizes alternate at the end of the list, so a small piece is asked for right
    // after one of 300,000 bytes.
    const size_t sizes[] = {1, 3, 8, 24, 100, 4000, 5000, 70000, 300000, 2};
    const size_t aligns[] = {1, 2, 4, 8, 16};
    for (int round = 0; round < 40; ++round)
        for (size_t n : sizes)
        {
            // Shifts the alignment by one place each round, so every size meets every alignment.
            // For 8 bytes, round 0 gives index 3, alignment 8, and round 1 gives index 4,
            // alignment 16.
            const size_t nAlign = aligns[(round + n) % 5];
            unsigned char* p = (unsigned char*)pArena->Take(n, nAlign);
            ASSERT_EQ((uintptr_t)p % nAlign, 0u) << n << " at " << nAlign;
            // Fills the piece with the low byte of its index, so pieces taken one after another
            // hold different values. The fill also touches each byte that was handed out.
            memset(p, (int)(pieces.size() & 0xFF), n);
            pieces.push_back({p, n});
        }
    // Checked after all 400 pieces have been taken, so that a later piece overlapping an earlier
    // one is noticed.
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t k = 0; k < pieces[i].n; ++k)
            ASSERT_EQ(pieces[i].p[k], (unsigned char)(i & 0xFF)) << "piece " << i << " written over";
    // Comes last because the pieces belong to the arena and must not be read after it is released.
    pArena->Release();
}

TEST(HtmlParse, ColoursByNameHexAndRgb)
{
    // Components above 255 are capped, so 300 and 25555 both give 255. Three hex digits are
    // doubled, so #abc is AA BB CC, while five digits are refused. Blanks around a name and letter
    // case don't matter, but full-width letters are not taken for plain ones.
    struct Case
    {
        const wchar_t* text;
        bool ok;
        COLORREF cr;
    } cases[] = {
        {L"red", true, RGB(255, 0, 0)},       {L"#00ff80", true, RGB(0, 255, 128)},
        {L"00FF80", true, RGB(0, 255, 128)},  {L"#abc", true, RGB(0xAA, 0xBB, 0xCC)},
        {L"RGB(255,255,0)", true, RGB(255, 255, 0)}, {L"rgb( 1 , 2 , 300 )", true, RGB(1, 2, 255)},
        {L"RGB(25555,0,0)", true, RGB(255, 0, 0)}, {L"RGB(1,2)", false, 0}, {L"#12345", false, 0},
        {L"nocolour", false, 0},              {L"", false, 0},
        {L" Navy ", true, RGB(0, 0, 128)},    {L"WHITESMOKE", true, RGB(245, 245, 245)},
        {L"#AbCdEf", true, RGB(0xAB, 0xCD, 0xEF)}, {L"ｒｅｄ", false, 0},
    };
    for (const Case& c : cases)
    {
        // The start value has a non-zero top byte, which none of the expected colours has. A Parse
        // that reports success without storing a colour therefore fails the comparison.
        COLORREF cr = 0x12345678;
        EXPECT_EQ(CHtmlColor::Parse(c.text, cr), c.ok) << CHtmlDocument::Narrow(c.text);
        // After a refusal just the return value is checked; what cr holds then is left open.
        if (c.ok)
        {
            EXPECT_EQ(cr, c.cr) << CHtmlDocument::Narrow(c.text);
        }
    }
}

TEST(HtmlParse, PictureReadersTakeGoodFilesAndRefuseDamagedOnes)
{
    std::string bmp = pictures::Bmp24(2, 2, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)});
    auto image = CHtmlImage::Decode((const BYTE*)bmp.data(), bmp.size());
    ASSERT_TRUE(image);
    // Pixel gives alpha, red, green, blue from the top byte down, whereas COLORREF keeps red in
    // the lowest byte. A 24-bit picture has no alpha, so its pixels come out opaque.
    EXPECT_EQ(image->Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image->Pixel(1, 1), 0xFFFFFFFFu);
    // A core-header BMP of 1 bit.
    std::string core = "BM";
    // The file size, 36: a 14-byte file header, a 12-byte core header, two palette entries of 3
    // bytes and one row padded to 4 bytes. The pixel offset below is the same sum without the row,
    // 32.
    pictures::Put32(core, 14 + 12 + 6 + 4);
    pictures::Put32(core, 0);
    pictures::Put32(core, 14 + 12 + 6);
    // The header's own size, which marks it as the core kind. Width 2, height 1, one plane and 1
    // bit per pixel follow as 16-bit fields.
    pictures::Put32(core, 12);
    pictures::Put16(core, 2);
    pictures::Put16(core, 1);
    pictures::Put16(core, 1);
    pictures::Put16(core, 1);
    // The length is passed because the bytes start with zeros, at which a plain C string would
    // end.
    core += std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
    core += std::string("\x40\x00\x00\x00", 4);   // pixel 0 black, pixel 1 white
    image = CHtmlImage::Decode((const BYTE*)core.data(), core.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(image->Pixel(1, 0), 0xFFFFFFFFu);
    std::string gif = pictures::GifTransparentLeft();
    image = CHtmlImage::Decode((const BYTE*)gif.data(), gif.size());
    ASSERT_TRUE(image);
    // The left pixel has blue in the colour table but is marked transparent, and it must come out
    // as zero in all four channels.
    EXPECT_EQ(image->Pixel(0, 0), 0u);
    EXPECT_EQ(image->Pixel(1, 0), 0xFFFF0000u);
    std::string png = pictures::PngRgba(3, 2, 10, 20, 30, 255);
    image = CHtmlImage::Decode((const BYTE*)png.data(), png.size());
    ASSERT_TRUE(image);
    // The last pixel of the last row; 10, 20, 30 are 0A, 14, 1E in hex.
    EXPECT_EQ(image->Pixel(2, 1), 0xFF0A141Eu);

    // Damaged: cut short, sizes beyond 16 megapixels, lengths past the end.
    std::string huge = pictures::Bmp24(1, 1, {0});
    std::string wide = huge;
    // The width starts at byte 18, after the 14-byte file header and the 4-byte header size, and
    // the height at byte 22. Both are little-endian.
    wide[18] = (char)0xFF, wide[19] = (char)0xFF, wide[20] = (char)0x00;   // 65535 wide
    wide[22] = (char)0xFF, wide[23] = (char)0xFF, wide[24] = (char)0x00;   // 65535 high
    std::string hugePng = pictures::PngRgba(1, 1, 0, 0, 0, 0);
    // The width starts at byte 16, after the 8-byte signature and the chunk's length and type, and
    // the height at byte 20. PNG numbers are big-endian, so 00 00 7F FF is 32767.
    hugePng[16] = 0, hugePng[17] = 0, hugePng[18] = 0x7F, hugePng[19] = (char)0xFF;   // 32767 wide
    hugePng[20] = 0, hugePng[21] = 0, hugePng[22] = 0x7F, hugePng[23] = (char)0xFF;
    // The BMP loses two padding bytes and one colour byte. The GIF cut at 20 bytes ends one byte
    // into its first extension, and the handmade one stops right after the image separator. The
    // last entry has every header field filled with ones.
    const std::string damaged[] = {
        bmp.substr(0, bmp.size() - 3), wide, gif.substr(0, 20), png.substr(0, png.size() / 2), hugePng,
        std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00\x2C", 14), std::string("BM") + std::string(60, '\xFF'),
    };
    for (const std::string& bytes : damaged)
        EXPECT_FALSE(CHtmlImage::Decode((const BYTE*)bytes.data(), bytes.size())) << bytes.size();
}

namespace {

std::vector<BYTE> Gzip(const std::string& plain)
{
    z_stream z = {};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // wrapper.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the settings of the stream, so it is asked for after the init call.
    // With that much room, a single deflate call with Z_FINISH can write the whole body.
    std::vector<BYTE> out(deflateBound(&z, (uLong)plain.size()) + 32);
    z.next_in = (Bytef*)plain.data();
    z.avail_in = (uInt)plain.size();
    z.next_out = out.data();
    z.avail_out = (uInt)out.size();
    deflate(&z, Z_FINISH);
    // Cuts the buffer from its upper bound to the bytes really written; otherwise unused zeros
    // would follow the gzip trailer.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

} // namespace

TEST(HtmlParse, GzipBodiesInflateWithinTheLimit)
{
    const std::string page = "<p>\xD6\xD0\xCE\xC4</p>";
    std::vector<BYTE> out;
    ASSERT_TRUE(CHtmlLoader::Gunzip(Gzip(page), out));
    EXPECT_EQ(std::string(out.begin(), out.end()), page);
    // Cut short, not gzip at all, and a body inflating past 8 MB.
    std::vector<BYTE> cut = Gzip(page);
    cut.resize(cut.size() / 2);
    // The bare page must be refused, not passed through, so a caller has to know that a body is
    // compressed before calling Gunzip.
    std::vector<BYTE> plain(page.begin(), page.end());
    // One byte over the limit once inflated, yet small when packed because it is a single repeated
    // letter. The size of the input therefore can't give it away.
    std::vector<BYTE> bomb = Gzip(std::string(CHtmlLoader::MAX_BYTES + 1, 'x'));
    for (const std::vector<BYTE>* pBad : {&cut, &plain, &bomb})
    {
        out.clear();
        EXPECT_FALSE(CHtmlLoader::Gunzip(*pBad, out)) << pBad->size();
        // Holds after a failure too: out may keep a partial result, but it must not have grown
        // past the limit on the way.
        EXPECT_LE(out.size(), (size_t)CHtmlLoader::MAX_BYTES);
    }
}
