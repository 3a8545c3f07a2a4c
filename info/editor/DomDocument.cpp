// The editor's document: loading, writing out and the tag filter.
#include "info/editor/DomDocument.h"
#include "html/HtmlDocument.h"
#include "html/HtmlNode.h"
#include "html/HtmlTreeBuilder.h"
#include "html/HtmlUrl.h"
#include "info/editor/DomImage.h"
#include "info/editor/DomStyle.h"
#include "info/editor/DomStyleSheet.h"
#include "info/editor/DomTable.h"
#include "info/editor/DomTableCell.h"
#include "info/editor/DomTableRow.h"
#include "info/editor/FragmentRebuild.h"
#include "info/editor/HtmlTextFunctions.h"
#include "info/editor/HtmlWriter.h"

#include <algorithm>
#include <string_view>

// Loads the editor's HTML into a node tree, filters and edits that tree, and writes it out again.
// SetHtml replaces the whole tree and resets what hangs on it: the selection, the cached body font
// size and the nodes taken out earlier. Editing methods move nodes they take out into m_removed
// instead of freeing them, so a pointer held by a running walk stays usable until the next load;
// TakeNode is the exception and hands ownership to its caller. The filter runs depth first from
// the HTML element and decides each element's fate by looking up its bracketed upper-case tag in
// the lists below.
const wchar_t CDomDocument::REMOVAL_LIST[] =
    L"<COLGROUP><SCRIPT><NOSCRIPT><FRAMESET><IFRAME><LAYER><SELECT><OBJECT><APPLET><CAPTION><MAP>";
// These elements go, unreported, when only blanks are left in them. TR also stands in KEEP_LIST,
// but this list is tested first, so a blank row goes.
const wchar_t CDomDocument::EMPTY_CHECK_LIST[] = L"<A><SPAN><FONT><EM><I><STRONG><B><U><STRIKE><NOBR><THEAD><TFOOT><TR><TITLE>";
// These stay even when empty. An element that no list and no special case of FilterElement covers
// is replaced by its children and reported.
const wchar_t CDomDocument::KEEP_LIST[] = L"<HTML><BODY><HEAD><DIV><BR><TABLE><TBODY><TR><TD><OL><UL><LI><HR><IMG><WBR><P>";
const wchar_t CDomDocument::HEADING_LIST[] = L"<H1><H2><H3><H4><H5><H6>";
// Only these keep an inline style attribute; the filter strips it from other elements.
const wchar_t CDomDocument::STYLE_LIST[] = L"<FONT><TABLE><IMG><P>";

namespace {

bool InList(const wchar_t* pszList, const std::wstring& strBracketed)
{
    // The brackets make a plain substring search exact: <B> is not found in <BODY> or <BR>. The
    // tag must come in upper case with both brackets.
    return std::wstring_view(pszList).find(strBracketed) != std::wstring_view::npos;
}

// Changes A to Z only, whatever the locale; other characters pass through as they are.
std::wstring LowerText(std::wstring s)
{
    for (wchar_t& c : s)
        if (c >= L'A' && c <= L'Z')
            c = (wchar_t)(c + 32);
    return s;
}

// The name must match exactly, case included. The other attributes keep their order, and a missing
// name changes nothing.
void RemoveAttr(CHtmlNode* p, const std::wstring& strName)
{
    auto& attrs = p->m_attrs;
    attrs.erase(std::remove_if(attrs.begin(), attrs.end(), [&](const std::pair<std::wstring, std::wstring>& a) {
                    return a.first == strName;
                }),
                attrs.end());
}

// An address that would run script when followed or loaded.
bool RunsScript(const std::wstring& strValue)
{
    // Blanks and control characters are dropped before the comparison, so a scheme name broken up
    // by a tab or line break still matches. Only the copy is changed, not the attribute.
    std::wstring value;
    for (wchar_t c : strValue)
        if (c > L' ')
            value += c;
    return LowerText(value).compare(0, 11, L"javascript:") == 0 || LowerText(value).compare(0, 9, L"vbscript:") == 0;
}

} // namespace

CDomDocument::CDomDocument() {}

// Defined here because the header only forward-declares the node, document and rebuild classes,
// and unique_ptr needs the complete types to delete them.
CDomDocument::~CDomDocument() {}

BOOL CDomDocument::SetHtml(const CString& strHtml)
{
    // The text that reaches the document is pure ASCII: every character
    // above 126 travels as a numeric reference.
    CString strEncoded = EncodeEntities(AnsiToWide(strHtml));
    // The new tree is parsed in a local first, so the old one stays in place until parsing is
    // done.
    std::unique_ptr<CHtmlDocument> pDocument(new CHtmlDocument);
    const unsigned char* pEncoded = (const unsigned char*)(LPCSTR)strEncoded;
    // Each byte becomes one wide character. That is exact only because the encoded text is ASCII;
    // the unsigned pointer keeps a byte from being sign-extended.
    const std::wstring text(pEncoded, pEncoded + strEncoded.GetLength());
    pDocument->ParseText(text);
    m_removed.clear();
    if (m_pRebuild)
        m_pRebuild->Forget();
    m_pSelected = nullptr;
    m_nBodyFontPx = -1;
    m_pDocument = std::move(pDocument);
    // The page tree keeps no HEAD: what stood in it (style sheets, META
    // and LINK elements before the body's content) goes back into one, so
    // that a document written out and loaded again is the same.
    CHtmlNode* pBody = m_pDocument->Body();
    std::vector<std::unique_ptr<CHtmlNode>> head;
    // Stops at the first node that is neither blank text nor STYLE, META or LINK. With blank,
    // STYLE, blank, P, the STYLE goes to the head, both blanks to m_removed, and P becomes the
    // body's first child. A STYLE after that P stays in the body.
    while (!pBody->m_children.empty())
    {
        CHtmlNode* pFirst = pBody->m_children.front().get();
        const bool bBlank = pFirst->IsText() && IsBlankHtml(pFirst->m_strText);
        if (!bBlank && !(pFirst->Is(L"style") || pFirst->Is(L"meta") || pFirst->Is(L"link")))
            break;
        std::unique_ptr<CHtmlNode> pNode = std::move(pBody->m_children.front());
        pBody->m_children.erase(pBody->m_children.begin());
        if (bBlank)
            m_removed.push_back(std::move(pNode));
        else
            head.push_back(std::move(pNode));
    }
    if (!head.empty())
    {
        CHtmlNode* pHead = GetHead(TRUE);
        for (auto& p : head)
            pHead->Append(std::move(p));
    }
    return TRUE;
}

// Null until the first load.
CHtmlNode* CDomDocument::GetHtmlElement() const
{
    return m_pDocument ? m_pDocument->Root() : nullptr;
}

void CDomDocument::GetHtml(CString& strHtml) const
{
    strHtml = EntityStringToAnsi(EncodeEntities(CHtmlWriter::OuterHtml(GetHtmlElement())));
}

void CDomDocument::GetSnapshot(CString& strHtml) const
{
    strHtml = WideToAnsi(CHtmlWriter::OuterHtml(GetHtmlElement()));
}

// An empty text counts as blank. A no-break space does not, so a paragraph holding one is not
// taken for empty.
bool CDomDocument::IsBlankHtml(const std::wstring& strHtml)
{
    for (wchar_t c : strHtml)
        if (c != L' ' && c != L'\t' && c != L'\r' && c != L'\n')
            return false;
    return true;
}

// Looking at direct children is enough, because any child element already makes the answer false.
// An element without children gives true.
bool CDomDocument::HoldsOnlyBlanks(const CHtmlNode* pElement)
{
    // What IsBlankHtml says of its written content, without writing it: any
    // element writes a tag, and a text writes no blank it does not hold.
    for (const auto& p : pElement->m_children)
        if (!p->IsText() || !IsBlankHtml(p->m_strText))
            return false;
    return true;
}

void CDomDocument::MakeImageSourcesAbsolute()
{
    CHtmlNode* pHtml = GetHtmlElement();
    if (pHtml == nullptr || CHtmlUrl::SchemeOf((LPCSTR)m_strUrl) == CHtmlUrl::ABOUT)
        return;
    // The pictures are collected first and changed afterwards, so no source is rewritten while the
    // walk over the tree is running. Pictures without a src are left alone.
    std::vector<CHtmlNode*> images;
    pHtml->ForEach([&](CHtmlNode* p) {
        if (p->Is(L"img") && p->HasAttr(L"src"))
            images.push_back(p);
    });
    for (CHtmlNode* p : images)
    {
        CDomImage image(this, p);
        image.SetSrc(image.GetHref());
    }
}

// Returns null only when nothing is loaded and bCreate is false. With bCreate an empty text is
// loaded first, which also resets the selection.
CHtmlNode* CDomDocument::GetBody(BOOL bCreate)
{
    if (!m_pDocument)
    {
        if (!bCreate)
            return nullptr;
        SetHtml(CString());
    }
    CHtmlNode* pBody = m_pDocument->Body();
    // The paragraph added here is itself an element, so the next call finds the body no longer
    // blank and adds nothing.
    if (bCreate && HoldsOnlyBlanks(pBody))
    {
        for (auto& p : pBody->m_children)
            m_removed.push_back(std::move(p));
        // Moving the pointers out leaves null entries in the list; they must go before anything
        // walks the children.
        pBody->m_children.clear();
        std::unique_ptr<CHtmlNode> p(new CHtmlNode(CHtmlNode::ELEMENT));
        p->m_strTag = L"p";
        pBody->Append(std::move(p));
    }
    return pBody;
}

BOOL CDomDocument::SetBodyInnerHtml(const CString& strHtml)
{
    // Creates the document if there is none yet. A paragraph that GetBody may add is replaced
    // along with the rest.
    CHtmlNode* pBody = GetBody(TRUE);
    for (auto& p : pBody->m_children)
        m_removed.push_back(std::move(p));
    pBody->m_children.clear();
    for (auto& p : ParseFragment(AnsiToWide(strHtml)))
        pBody->Append(std::move(p));
    return TRUE;
}

// Parses into a temporary document and returns the children of its body. The caller owns them and
// must give them a parent, through Append or by hand.
std::vector<std::unique_ptr<CHtmlNode>> CDomDocument::ParseFragment(const std::wstring& strHtml)
{
    CHtmlDocument fragment;
    fragment.ParseText(strHtml);
    std::vector<std::unique_ptr<CHtmlNode>> nodes;
    for (auto& p : fragment.Body()->m_children)
    {
        // The temporary body dies with this function, so no node may keep pointing to it.
        p->m_pParent = nullptr;
        nodes.push_back(std::move(p));
    }
    fragment.Body()->m_children.clear();
    return nodes;
}

// A node without a parent is left alone, so removing the same node twice does no harm.
void CDomDocument::RemoveNode(CHtmlNode* pNode)
{
    CHtmlNode* pParent = pNode != nullptr ? pNode->m_pParent : nullptr;
    if (pParent == nullptr)
        return;
    auto& children = pParent->m_children;
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].get() == pNode)
        {
            // Ownership moves to m_removed before the entry is erased; erasing first would free
            // the node that pNode still points to.
            m_removed.push_back(std::move(children[i]));
            children.erase(children.begin() + (ptrdiff_t)i);
            pNode->m_pParent = nullptr;
            return;
        }
}

void CDomDocument::RemoveNodeKeepChildren(CHtmlNode* pNode)
{
    CHtmlNode* pParent = pNode != nullptr ? pNode->m_pParent : nullptr;
    if (pParent == nullptr)
        return;
    auto& children = pParent->m_children;
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].get() == pNode)
        {
            CHtmlNode::Children kept;
            // The children are taken out before the node is discarded, otherwise they would go
            // into m_removed with it.
            kept.swap(pNode->m_children);
            m_removed.push_back(std::move(children[i]));
            children.erase(children.begin() + (ptrdiff_t)i);
            pNode->m_pParent = nullptr;
            for (auto& p : kept)
                p->m_pParent = pParent;
            // The children take the index the node had: with a, x, b and x holding c, d, i is 1
            // and the result is a, c, d, b.
            children.insert(children.begin() + (ptrdiff_t)i, std::make_move_iterator(kept.begin()),
                            std::make_move_iterator(kept.end()));
            return;
        }
}

BOOL CDomDocument::InsertAfter(CHtmlNode* pNode, const std::wstring& strHtml)
{
    CHtmlNode* pParent = pNode != nullptr ? pNode->m_pParent : nullptr;
    if (pParent == nullptr)
        return FALSE;
    auto& children = pParent->m_children;
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].get() == pNode)
        {
            // Parsing happens only once the node's place is found. Text that yields no nodes still
            // returns TRUE.
            std::vector<std::unique_ptr<CHtmlNode>> nodes = ParseFragment(strHtml);
            for (auto& p : nodes)
                p->m_pParent = pParent;
            children.insert(children.begin() + (ptrdiff_t)i + 1, std::make_move_iterator(nodes.begin()),
                            std::make_move_iterator(nodes.end()));
            return TRUE;
        }
    return FALSE;
}

// Keeps the list free of duplicates: a second SCRIPT finds its bracketed tag already there and
// adds nothing. Closing tags are ignored.
void CDomDocument::Record(const std::wstring& strBracketed, std::wstring& strRemoved)
{
    if (strBracketed.size() > 1 && strBracketed[1] == L'/')
        return;
    if (strRemoved.find(strBracketed) != std::wstring::npos)
        return;
    strRemoved += strBracketed;
    strRemoved += L' ';
}

void CDomDocument::RemoveUnsupportedTags(CString& strRemoved)
{
    // Makes sure there is a tree to filter, loading an empty document if needed.
    GetBody(TRUE);
    std::wstring removed;
    // Headings remember what they learn of the subtrees they take in,
    // which stay as they are until the filter ends.
    m_bFiltering = true;
    // Starting at the HTML element takes the head through the filter as well, so the style sheets
    // there are removed too.
    FilterElement(GetHtmlElement(), removed);
    m_bFiltering = false;
    if (m_pRebuild)
        m_pRebuild->Forget();
    strRemoved = WideToAnsi(removed);
}

CString CDomDocument::RemovedTagsMessage(const CString& strRemoved)
{
    return CString("The following tags have been removed as the Editor does not support them:\n") + strRemoved;
}

// Works in a fixed order: elements that go with all their content, then attributes, then children,
// and last the element itself by its tag. The last step therefore judges content that has already
// been filtered.
void CDomDocument::FilterElement(CHtmlNode* pElement, std::wstring& strRemoved)
{
    if (pElement == nullptr || !pElement->IsElement() || pElement->m_strTag.empty())
        return;
    const std::wstring bracketed = L"<" + CHtmlWriter::Upper(pElement->m_strTag) + L">";
    // The subtree goes unvisited, so a SCRIPT inside an OBJECT is not reported, only the OBJECT.
    if (InList(REMOVAL_LIST, bracketed))
    {
        RemoveNode(pElement);
        Record(bracketed, strRemoved);
        return;
    }
    // Style sheets go without being reported to the user.
    if (bracketed == L"<STYLE>")
    {
        RemoveNode(pElement);
        return;
    }
    // META is in none of the lists. Without its own return after the attribute step it would reach
    // the end, be taken out and be reported.
    const bool bMeta = bracketed == L"<META>";
    if (bMeta)
    {
        // Searching the written, upper-cased element finds the word in any spelling and in any
        // attribute, so a META that merely mentions refresh in its content goes as well.
        std::wstring outer = CHtmlWriter::Upper(CHtmlWriter::OuterHtml(pElement));
        if (outer.find(L"REFRESH", 1) != std::wstring::npos)
        {
            RemoveNode(pElement);
            return;
        }
    }
    if (bracketed == L"<TH>")
    {
        // A header cell takes its row; one outside a row goes itself, with
        // what it holds (which no filter has seen).
        if (pElement->m_pParent != nullptr && pElement->m_pParent->Is(L"tr"))
            RemoveNode(pElement->m_pParent);
        else
            RemoveNode(pElement);
        Record(bracketed, strRemoved);
        return;
    }
    if (!InList(STYLE_LIST, bracketed))
        RemoveAttr(pElement, L"style");
    // Class names and every event handler go; so does any address that
    // would run script.
    auto& attrs = pElement->m_attrs;
    attrs.erase(std::remove_if(attrs.begin(), attrs.end(),
                               [](const std::pair<std::wstring, std::wstring>& a) {
                                   // The prefix test drops every attribute whose name begins with
                                   // on, so no list of event names has to be kept.
                                   return a.first == L"class" || a.first == L"classname" ||
                                       a.first.compare(0, 2, L"on") == 0 ||
                                       ((a.first == L"href" || a.first == L"src" || a.first == L"dynsrc" ||
                                         a.first == L"lowsrc" || a.first == L"background" || a.first == L"action") &&
                                        RunsScript(a.second));
                               }),
                attrs.end());
    // Any other META stays, its attributes filtered as any element's.
    if (bMeta)
        return;
    // The children from the last to the first; a child may take its
    // parent out (a header cell takes its row), which ends the walk.
    for (size_t i = pElement->m_children.size(); i-- > 0;)
    {
        // A child that goes or is replaced changes the list only from index i onwards, so the
        // lower indexes still to come stay right. What takes a child's place is not visited again;
        // its content was filtered as part of that child.
        if (i >= pElement->m_children.size())
            continue;
        CHtmlNode* pChild = pElement->m_children[i].get();
        if (!pChild->IsElement())
            continue;
        // Noted beforehand because the HTML element may have no parent to begin with. Only a
        // parent that was there and is now gone means the element was taken out, and then nothing
        // more may be done to it.
        CHtmlNode* pParentBefore = pElement->m_pParent;
        FilterElement(pChild, strRemoved);
        if (pParentBefore != nullptr && pElement->m_pParent == nullptr)
            return;
    }
    if (InList(HEADING_LIST, bracketed))
    {
        ConvertHeading(bracketed, pElement);
        return;
    }
    if (bracketed == L"<P>")
    {
        NormalizeParagraph(pElement);
        return;
    }
    if (bracketed == L"<TABLE>")
    {
        NormalizeTable(pElement);
        return;
    }
    if (InList(EMPTY_CHECK_LIST, bracketed))
    {
        if (HoldsOnlyBlanks(pElement))
            RemoveNode(pElement);
        return;
    }
    if (InList(KEEP_LIST, bracketed))
        return;
    // Reached by tags in no list, LINK for example. The children were filtered above and stay in
    // the element's place.
    RemoveNodeKeepChildren(pElement);
    Record(bracketed, strRemoved);
}

BOOL CDomDocument::ConvertHeading(const std::wstring& strBracketedTag, CHtmlNode* pHeading)
{
    static const wchar_t* const HEADINGS[] = {L"<H1>", L"<H2>", L"<H3>", L"<H4>", L"<H5>", L"<H6>"};
    // Counts down from the level: H1 is index 0 and gives 6, H5 is index 4 and gives 2. A tag that
    // is no heading keeps the 2 set here.
    int nSize = 2;
    for (int i = 0; i < 6; ++i)
        if (strBracketedTag == HEADINGS[i])
            nSize = 6 - i;
    CHtmlNode* pParent = pHeading != nullptr ? pHeading->m_pParent : nullptr;
    if (pParent == nullptr)
        return FALSE;
    // Made on first use. The callback puts nodes the rebuild gives up into m_removed, so they too
    // live until the next load.
    if (!m_pRebuild)
        m_pRebuild.reset(new CFragmentRebuild([this](std::unique_ptr<CHtmlNode> p) { Discard(std::move(p)); }));
    // The heading's content goes into the paragraph as the parser would
    // read it there from its written text.
    if (m_bHeadingsAsText || m_pRebuild->HasForeignChild(pHeading))
    {
        std::wstring html = L"<P><FONT size=" + std::to_wstring(nSize) + L"><B>" + CHtmlWriter::InnerHtml(pHeading) +
            L"</B></FONT></P>";
        // The heading marks the place for the new paragraph, so it may be removed only after the
        // insertion.
        if (!InsertAfter(pHeading, html))
            return FALSE;
        RemoveNode(pHeading);
        return TRUE;
    }
    // A temporary body that the builder fills as if it were parsing. The heading's children are
    // fed between the opened P, FONT and B, which are then closed in reverse order.
    CHtmlNode fragment(CHtmlNode::ELEMENT);
    fragment.m_strTag = L"body";
    CHtmlTreeBuilder builder(&fragment);
    builder.StartTag(L"p", {}, false);
    builder.StartTag(L"font", {{L"size", std::to_wstring(nSize)}}, false);
    builder.StartTag(L"b", {}, false);
    m_pRebuild->FeedChildren(pHeading, builder);
    builder.EndTag(L"b");
    builder.EndTag(L"font");
    builder.EndTag(L"p");
    auto& siblings = pParent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == pHeading)
        {
            // The fragment is a local, so its nodes, however many the builder made, must point to
            // the real parent before it goes out of scope.
            for (auto& p : fragment.m_children)
                p->m_pParent = pParent;
            siblings.insert(siblings.begin() + (ptrdiff_t)i + 1, std::make_move_iterator(fragment.m_children.begin()),
                            std::make_move_iterator(fragment.m_children.end()));
            fragment.m_children.clear();
            break;
        }
    RemoveNode(pHeading);
    // Outside a filter run the tree may change before the next heading, so what was learned of its
    // subtrees is dropped at once. During a run RemoveUnsupportedTags does this at the end.
    if (!m_bFiltering)
        m_pRebuild->Forget();
    return TRUE;
}

BOOL CDomDocument::NormalizeParagraph(CHtmlNode* pElement)
{
    // Any node inside a paragraph will do; the nearest P is the one that gets the look. FALSE when
    // there is none.
    CHtmlNode* pParagraph = pElement != nullptr ? pElement->Closest(L"p") : nullptr;
    if (pParagraph == nullptr)
        return FALSE;
    CDomStyle(pParagraph).SetProperties({{STYLE_MARGIN_TOP, L"1"},
                                         {STYLE_MARGIN_BOTTOM, L"1"},
                                         {STYLE_MARGIN_LEFT, L"1"},
                                         {STYLE_MARGIN_RIGHT, L"1"},
                                         {STYLE_TEXT_INDENT, L"20"},
                                         {STYLE_LINE_HEIGHT, L"1"},
                                         {STYLE_LETTER_SPACING, L"0"}});
    pParagraph->SetAttr(L"align", L"left");
    return TRUE;
}

BOOL CDomDocument::NormalizeTable(CHtmlNode* pElement)
{
    // Works on the nearest table, so inside a nested table the outer one is left as it is.
    CHtmlNode* pTable = pElement != nullptr ? pElement->Closest(L"table") : nullptr;
    if (pTable == nullptr)
        return FALSE;
    pTable->SetAttr(L"rules", L"all");
    pTable->SetAttr(L"bgcolor", L"#FFFFFF");
    pTable->SetAttr(L"bordercolor", L"#000000");
    pTable->SetAttr(L"cellspacing", L"1");
    pTable->SetAttr(L"cellpadding", L"1");
    pTable->SetAttr(L"border", L"1");
    CDomStyle(pTable).SetProperty(STYLE_BORDER_COLLAPSE, L"collapse");
    return TRUE;
}

// Accepts null. The parent link is cleared so that the kept node no longer points into the tree.
void CDomDocument::Discard(std::unique_ptr<CHtmlNode> pNode)
{
    if (pNode)
    {
        pNode->m_pParent = nullptr;
        m_removed.push_back(std::move(pNode));
    }
}

void CDomDocument::ReportError(const CString& strText)
{
    if (m_report)
        m_report(strText);
    else
        ::MessageBoxA(m_hOwner, strText, "Error", MB_OK | MB_ICONERROR);
}

BOOL CDomDocument::PasteHtml(const std::wstring& strHtml)
{
    CHtmlNode* pBody = GetBody(TRUE);
    CHtmlNode* pAt = m_pSelected;
    // The selection must still be in this document's body.
    bool bInBody = false;
    // Climbs from the selection to the root. Passing the body on the way also guarantees that the
    // climb further down ends; without a selection the loop does not run and the HTML goes to the
    // end of the body.
    for (CHtmlNode* p = pAt; p != nullptr; p = p->m_pParent)
        bInBody = bInBody || p == pBody;
    if (!bInBody || pAt == pBody)
    {
        for (auto& p : ParseFragment(strHtml))
            pBody->Append(std::move(p));
        return TRUE;
    }
    // After the paragraph (or other child of a cell or the body) that holds the caret.
    while (pAt->m_pParent != pBody && !pAt->m_pParent->Is(L"td") && !pAt->m_pParent->Is(L"th"))
        pAt = pAt->m_pParent;
    // With the caret in a B inside a paragraph, pAt has climbed to the paragraph, in a table cell
    // as well as in the body. A selected cell has a row as its parent, so there the climb goes on
    // past its table.
    return InsertAfter(pAt, strHtml);
}

void CDomDocument::GetSelectedCell(CDomTableCell& cell)
{
    // Cleared first, so that callers can tell a failure by IsValid after the message has been
    // reported.
    cell = CDomTableCell();
    CHtmlNode* pSelected = m_pSelected;
    // A row, table body or table as the selected element means that the selection reaches over
    // more than one cell.
    if (pSelected != nullptr && (pSelected->Is(L"tr") || pSelected->Is(L"tbody") || pSelected->Is(L"table")))
    {
        ReportError("A selection spanning over multiple cells is not allowed.");
        return;
    }
    CHtmlNode* pCell = pSelected != nullptr ? pSelected->Closest(L"td") : nullptr;
    if (pCell == nullptr)
    {
        ReportError("Please set the cursor into a table cell!");
        return;
    }
    cell = CDomTableCell(this, pCell);
}

void CDomDocument::InsertRow(BOOL bBelow)
{
    CDomTableCell cell;
    GetSelectedCell(cell);
    if (!cell.IsValid())
        return;
    CDomTable table;
    cell.GetTable(table);
    CDomTableRow row;
    // With the caret in row 2, the new row gets index 2 above or 3 below. It is asked for with the
    // table's column count.
    table.InsertRow(cell.GetRowIndex() + (bBelow ? 1 : 0), table.GetColumnCount(), row);
}

void CDomDocument::InsertColumn(BOOL bRight)
{
    CDomTableCell cell;
    GetSelectedCell(cell);
    if (!cell.IsValid())
        return;
    CDomTable table;
    cell.GetTable(table);
    // To the right, the whole width of the cell is skipped: a cell at column 1 spanning 2 columns
    // inserts at 3, to the left at 1.
    table.InsertColumn(cell.GetColumnIndex() + (bRight ? cell.GetColSpan() : 0));
}

BOOL CDomDocument::InsertTable(int nRows, int nColumns)
{
    if (nRows <= 0 || nColumns <= 0)
        return FALSE;
    std::wstring html = L"<TABLE border=1 cellpadding=3>";
    for (int r = 0; r < nRows; ++r)
    {
        html += L"<TR>";
        // The no-break space keeps the paragraph from counting as blank.
        for (int c = 0; c < nColumns; ++c)
            html += L"<TD><P>&nbsp;</P></TD>";
        html += L"</TR>";
    }
    html += L"</TABLE>";
    return PasteHtml(html);
}

// Null only when no document is loaded, or when there is no HEAD and bCreate is false. A new HEAD
// goes in front of the other children of the HTML element.
CHtmlNode* CDomDocument::GetHead(BOOL bCreate)
{
    CHtmlNode* pRoot = GetHtmlElement();
    if (pRoot == nullptr)
        return nullptr;
    for (auto& p : pRoot->m_children)
        if (p->Is(L"head"))
            return p.get();
    if (!bCreate)
        return nullptr;
    std::unique_ptr<CHtmlNode> pHead(new CHtmlNode(CHtmlNode::ELEMENT));
    pHead->m_strTag = L"head";
    pHead->m_pParent = pRoot;
    pRoot->m_children.insert(pRoot->m_children.begin(), std::move(pHead));
    return pRoot->m_children.front().get();
}

// Asking for the sheet can change the tree, since a missing HEAD or STYLE is made. A STYLE with an
// href is passed over.
void CDomDocument::GetStyleSheet(CDomStyleSheet& sheet)
{
    sheet = CDomStyleSheet();
    CHtmlNode* pHead = GetHead(TRUE);
    if (pHead == nullptr)
        return;
    for (auto& p : pHead->m_children)
        if (p->Is(L"style") && p->Attr(L"href").empty())
        {
            sheet = CDomStyleSheet(p.get());
            return;
        }
    std::unique_ptr<CHtmlNode> pStyle(new CHtmlNode(CHtmlNode::ELEMENT));
    pStyle->m_strTag = L"style";
    // The sheet is given the node now standing in the tree, so rules set through it become part of
    // the document.
    sheet = CDomStyleSheet(pHead->Append(std::move(pStyle)));
}

BOOL CDomDocument::SetStyleRuleProperty(const std::wstring& strSelector, int nProperty, const std::wstring& strValue)
{
    // Dropped for any selector or property, so GetBodyFontSizePx reads the rules anew next time.
    m_nBodyFontPx = -1;
    CDomStyleSheet sheet;
    GetStyleSheet(sheet);
    return sheet.IsValid() && sheet.SetRuleProperty(strSelector, (StyleProperty)nProperty, strValue);
}

int CDomDocument::GetBodyFontSizePx()
{
    // A stored size is at least 4, because smaller results become 16 below; -1 therefore clearly
    // means not yet known.
    if (m_nBodyFontPx >= 4)
        return m_nBodyFontPx;
    CDomStyleSheet sheet;
    // Checked first because GetStyleSheet would make a HEAD just for this reading.
    if (GetHead(FALSE) != nullptr)
        GetStyleSheet(sheet);
    int nPx = sheet.IsValid() ? ParseCssLengthToPx(sheet.GetRuleProperty(L"BODY", STYLE_FONT_SIZE)) : 0;
    m_nBodyFontPx = nPx < 4 ? 16 : nPx;
    return m_nBodyFontPx;
}

// Returns the element itself when its tag is not in the list, and null when the climb passes the
// root.
CHtmlNode* CDomDocument::SkipUpThroughTags(CHtmlNode* pElement, const wchar_t* pszList)
{
    while (pElement != nullptr && pElement->IsElement() &&
           InList(pszList, L"<" + CHtmlWriter::Upper(pElement->m_strTag) + L">"))
        pElement = pElement->m_pParent;
    return pElement;
}

int CDomDocument::GetFontSizePx()
{
    static const wchar_t INLINE[] = L"<A><B><U><I><EM><STRONG><NOBR>";
    CHtmlNode* p = m_pSelected;
    if (p != nullptr && p->IsText())
        p = p->m_pParent;
    // A FONT that gives no size passes the question on to the next FONT outside it, as long as
    // only the listed inline tags lie between. Any other element, a P or SPAN for example, ends
    // the search and the body's size counts.
    for (p = SkipUpThroughTags(p, INLINE); p != nullptr && p->Is(L"font"); p = SkipUpThroughTags(p->m_pParent, INLINE))
    {
        // An inline font-size wins over the size attribute of the same FONT.
        int nPx = ParseCssLengthToPx(CDomStyle(p).GetProperty(STYLE_FONT_SIZE));
        if (nPx != 0)
            return nPx;
        const int nSize = p->IntAttr(L"size", 0);
        if (nSize >= 1 && nSize <= 7)
            return FontSizeAttrToPx(p->Attr(L"size"));
    }
    return GetBodyFontSizePx();
}

void CDomDocument::SetFontSizeOnElement(CHtmlNode* pElement, const std::wstring& strSize)
{
    if (pElement == nullptr)
        return;
    // Collected before anything is changed. An element listed twice would do no harm, since its
    // size is gone by the second visit.
    std::vector<CHtmlNode*> elements{pElement};
    pElement->ForEach([&](CHtmlNode* p) {
        if (p->IsElement())
            elements.push_back(p);
    });
    for (CHtmlNode* p : elements)
        if (p->Is(L"font") && !p->Attr(L"size").empty())
        {
            RemoveAttr(p, L"size");
            CDomStyle(p).SetProperty(STYLE_FONT_SIZE, strSize);
        }
}

BOOL CDomDocument::SetFontSizePx(int nPixels)
{
    CHtmlNode* p = m_pSelected;
    if (p != nullptr && p->IsText())
        p = p->m_pParent;
    // With the caret in a B inside a FONT, the FONT is the one changed. If the climb ends at a
    // paragraph, the paragraph's whole content gets the new size.
    p = SkipUpThroughTags(p, L"<A><B><U><I><EM><STRONG><NOBR>");
    if (p == nullptr || !p->IsElement() || p->Is(L"body") || p->Is(L"html"))
        return FALSE;
    // Size 7 marks what is selected with FONT elements first.
    if (p->Is(L"font"))
        p->SetAttr(L"size", L"7");
    else
    {
        std::unique_ptr<CHtmlNode> pFont(new CHtmlNode(CHtmlNode::ELEMENT));
        pFont->m_strTag = L"font";
        pFont->SetAttr(L"size", L"7");
        // All children move into the new FONT and get it as their parent; the emptied list is
        // cleared before the FONT becomes the only child.
        for (auto& child : p->m_children)
        {
            child->m_pParent = pFont.get();
            pFont->m_children.push_back(std::move(child));
        }
        p->m_children.clear();
        p->Append(std::move(pFont));
    }
    // Turns the marker into an inline size, such as 20px for 20. Other FONT elements below that
    // still carry a size attribute are changed along with it.
    SetFontSizeOnElement(p, std::to_wstring(nPixels) + L"px");
    return TRUE;
}

// Needs a loaded document, or the rules have no sheet to go into. It must also come after the tag
// filter, which removes STYLE elements and these rules with them.
void CDomDocument::ApplyDocumentLook()
{
    SetStyleRuleProperty(L"BODY", STYLE_FONT_SIZE, L"16");
    SetStyleRuleProperty(L"TABLE", STYLE_FONT_SIZE, L"16");
    SetStyleRuleProperty(L"BODY", STYLE_FONT_FAMILY, L"宋体");
    SetStyleRuleProperty(L"TABLE", STYLE_FONT_FAMILY, L"宋体");
    CHtmlNode* pBody = GetBody(TRUE);
    pBody->SetAttr(L"topmargin", L"2");
    pBody->SetAttr(L"leftmargin", L"3");
}

// Unlike RemoveNode, this keeps nothing in m_removed: if the caller drops the result, the node is
// freed and pointers to it dangle.
std::unique_ptr<CHtmlNode> CDomDocument::TakeNode(CHtmlNode* pNode)
{
    CHtmlNode* pParent = pNode != nullptr ? pNode->m_pParent : nullptr;
    if (pParent == nullptr)
        return nullptr;
    auto& children = pParent->m_children;
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].get() == pNode)
        {
            std::unique_ptr<CHtmlNode> pOwned = std::move(children[i]);
            children.erase(children.begin() + (ptrdiff_t)i);
            pOwned->m_pParent = nullptr;
            return pOwned;
        }
    return nullptr;
}
