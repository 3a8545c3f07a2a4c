// Parsing nodes' written text again, done on the nodes.
#include "info/editor/FragmentRebuild.h"
#include "html/HtmlDocument.h"
#include "html/HtmlNode.h"
#include "html/HtmlTreeBuilder.h"
#include "info/editor/HtmlWriter.h"

#include <algorithm>
#include <vector>

namespace {

bool IsTagOf(const std::wstring& strTag, std::initializer_list<const wchar_t*> tags)
{
    for (const wchar_t* p : tags)
        if (strTag == p)
            return true;
    return false;
}

bool IsSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f';
}

// A tag name that the writer writes and the tokenizer reads back the same.
bool ReadsBackAsTag(const std::wstring& strName)
{
    if (strName.empty() || !((strName[0] >= L'a' && strName[0] <= L'z')))
        return false;
    for (wchar_t c : strName)
        if (IsSpace(c) || c == L'>' || c == L'/' || (c >= L'A' && c <= L'Z'))
            return false;
    return true;
}

// An attribute name likewise.
bool ReadsBackAsAttribute(const std::wstring& strName)
{
    if (strName.empty())
        return false;
    for (wchar_t c : strName)
        if (IsSpace(c) || c == L'>' || c == L'/' || c == L'=' || (c >= L'A' && c <= L'Z'))
            return false;
    return true;
}

// The attributes as the tokenizer reads them back: the first of each name,
// at most 256.
CHtmlTreeBuilder::Attributes ReadBack(const CHtmlNode::Attributes& attrs)
{
    CHtmlTreeBuilder::Attributes out;
    for (const auto& a : attrs)
    {
        if (out.size() >= 256)
            break;
        bool bSeen = false;
        for (const auto& b : out)
            bSeen = bSeen || b.first == a.first;
        if (!bSeen)
            out.push_back(a);
    }
    return out;
}

} // namespace

CFragmentRebuild::CFragmentRebuild(std::function<void(std::unique_ptr<CHtmlNode>)> discard)
    : m_discard(std::move(discard))
{
}

CFragmentRebuild::Summary CFragmentRebuild::Summarize(const CHtmlNode* p)
{
    auto found = m_summaries.find(p);
    if (found != m_summaries.end())
        return found->second;
    Summary s;
    const std::wstring& tag = p->m_strTag;
    // Raw text, form fields, the document's own elements, and what only
    // the parser takes for empty.
    s.bForeign = !ReadsBackAsTag(tag) ||
        IsTagOf(tag, {L"script", L"style", L"title", L"textarea", L"xmp", L"select", L"option", L"input", L"html",
                      L"head", L"body", L"base"}) ||
        (CHtmlTreeBuilder::IsVoid(tag) && !CHtmlWriter::IsVoid(tag));
    bool bWhole = p->m_attrs.size() <= 256;
    for (size_t i = 0; i < p->m_attrs.size() && !s.bForeign; ++i)
    {
        s.bForeign = !ReadsBackAsAttribute(p->m_attrs[i].first);
        for (size_t j = 0; j < i; ++j)
            bWhole = bWhole && p->m_attrs[j].first != p->m_attrs[i].first;
    }
    const bool bVoid = CHtmlTreeBuilder::IsVoid(tag);
    // The writer writes no content of its void elements.
    bWhole = bWhole && !(CHtmlWriter::IsVoid(tag) && !p->m_children.empty());
    bool bBlock = false, bItem = false, bTerm = false, bCell = false, bRow = false;
    int nHeight = 0;
    bool bTextBefore = false;
    for (const auto& child : p->m_children)
    {
        if (child->IsText())
        {
            // Texts side by side, or an empty one, read back as one text.
            bWhole = bWhole && !bTextBefore && !child->m_strText.empty();
            bTextBefore = true;
            continue;
        }
        bTextBefore = false;
        Summary c = Summarize(child.get());
        s.bForeign = s.bForeign || c.bForeign;
        bWhole = bWhole && c.bWhole;
        nHeight = std::max(nHeight, c.nHeight);
        bBlock = bBlock || c.bBlock;
        bItem = bItem || c.bItem;
        bTerm = bTerm || c.bTerm;
        bCell = bCell || c.bCell;
        bRow = bRow || c.bRow;
    }
    // What the children's start tags would end within this element.
    if (tag == L"p" && bBlock)
        bWhole = false;
    if (tag == L"li" && bItem)
        bWhole = false;
    if ((tag == L"dt" || tag == L"dd") && bTerm)
        bWhole = false;
    if ((tag == L"td" || tag == L"th" || tag == L"table") && bCell)
        bWhole = false;
    if (tag == L"tr" && bRow)
        bWhole = false;
    s.bWhole = bWhole && !s.bForeign;
    s.nHeight = bVoid ? 0 : nHeight + 1;
    // What they would end outside it: the searches stop at these elements.
    s.bBlock = CHtmlTreeBuilder::ClosesParagraph(tag) ||
        (bBlock && !IsTagOf(tag, {L"table", L"td", L"th", L"div", L"center", L"blockquote", L"li", L"form"}));
    s.bItem = tag == L"li" || (bItem && !IsTagOf(tag, {L"ul", L"ol", L"table"}));
    s.bTerm = tag == L"dt" || tag == L"dd" || (bTerm && !IsTagOf(tag, {L"dl", L"table"}));
    s.bCell = tag == L"td" || tag == L"th" || (bCell && !IsTagOf(tag, {L"tr", L"table"}));
    s.bRow = tag == L"tr" || (bRow && tag != L"table");
    m_summaries[p] = s;
    return s;
}

bool CFragmentRebuild::HasForeignChild(const CHtmlNode* pElement)
{
    for (const auto& child : pElement->m_children)
        if (child->IsElement() && Summarize(child.get()).bForeign)
            return true;
    return false;
}

void CFragmentRebuild::FeedChildren(CHtmlNode* pElement, CHtmlTreeBuilder& builder)
{
    CHtmlNode::Children children;
    children.swap(pElement->m_children);
    for (auto& child : children)
        Feed(std::move(child), builder);
}

void CFragmentRebuild::Feed(std::unique_ptr<CHtmlNode> pNode, CHtmlTreeBuilder& builder)
{
    if (pNode->IsText())
    {
        builder.Text(std::wstring(pNode->m_strText));
        m_discard(std::move(pNode));
        return;
    }
    const Summary s = Summarize(pNode.get());
    if (s.bWhole && builder.OpenCount() + (size_t)s.nHeight <= (size_t)CHtmlDocument::MAX_DEPTH &&
        !(s.bBlock && builder.StartEndsOpen(L"p")) && !(s.bItem && builder.StartEndsOpen(L"li")) &&
        !(s.bTerm && builder.StartEndsOpen(L"dt")) && !(s.bCell && builder.StartEndsOpen(L"td")) &&
        !(s.bRow && builder.StartEndsOpen(L"tr")))
    {
        builder.AppendWhole(std::move(pNode));
        return;
    }
    // Its start tag, its content and its end tag, one by one.
    const std::wstring tag = pNode->m_strTag;
    builder.StartTag(tag, ReadBack(pNode->m_attrs), false);
    if (!CHtmlWriter::IsVoid(tag))
    {
        FeedChildren(pNode.get(), builder);
        builder.EndTag(tag);
    }
    m_discard(std::move(pNode));
}
