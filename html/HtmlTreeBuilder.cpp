// The page parser's tree construction.
#include "html/HtmlTreeBuilder.h"

#include <wchar.h>
#include <algorithm>
#include "html/HtmlDocument.h"
#include "html/HtmlNode.h"
#include "html/HtmlTextField.h"

namespace {

// Tag and attribute names against the names the rules know.
constexpr auto Same = &CHtmlNode::Same;

// Whether an open element's tag is the one asked for (a rule's name, or
// an end tag's as read, which may hold any character).
bool IsNamed(const std::wstring& tag, const wchar_t* pszName)
{
    return Same(tag, pszName);
}

bool IsNamed(const std::wstring& tag, const std::wstring& name)
{
    return tag == name;
}

// Ignored as elements: their place is the document's own.
bool IsFrameTag(const std::wstring& tag)
{
    return Same(tag, L"html") || Same(tag, L"head") || Same(tag, L"body");
}

// A set of tag names asked of every tag of a page: a name whose first
// letter, last letter and length make a mark that no name of the set makes
// is turned away without a comparison.
class NameSet
{
public:
    template <size_t N> explicit NameSet(const wchar_t* const (&names)[N]) : m_pNames(names), m_nNames(N), m_marks(0)
    {
        for (const wchar_t* p : names)
            m_marks |= 1ull << Mark(p, wcslen(p));
    }
    bool Has(const std::wstring& name) const
    {
        if (name.empty() || !(m_marks >> Mark(name.c_str(), name.size()) & 1))
            return false;
        for (size_t i = 0; i < m_nNames; ++i)
            if (Same(name, m_pNames[i]))
                return true;
        return false;
    }

private:
    static unsigned Mark(const wchar_t* p, size_t n) { return (p[0] * 9u + p[n - 1] * 15u + (unsigned)n * 4u) & 63; }
    const wchar_t* const* m_pNames;
    size_t m_nNames;
    unsigned long long m_marks;
};

} // namespace

bool CHtmlTreeBuilder::IsVoid(const std::wstring& tag)
{
    static const wchar_t* const VOIDS[] = {L"br",   L"hr",    L"img",   L"input", L"meta", L"link",
                                           L"base", L"basefont", L"area", L"col",  L"param", L"wbr",
                                           L"embed", L"frame", L"isindex", L"spacer", L"bgsound"};
    static const NameSet s_voids(VOIDS);
    return s_voids.Has(tag);
}

bool CHtmlTreeBuilder::ClosesParagraph(const std::wstring& tag)
{
    static const wchar_t* const BLOCKS[] = {L"p",  L"div", L"h1", L"h2", L"h3", L"h4", L"h5", L"h6",
                                            L"ul", L"ol",  L"dl", L"table", L"pre", L"center", L"hr",
                                            L"form", L"blockquote", L"address", L"li", L"dt", L"dd"};
    static const NameSet s_blocks(BLOCKS);
    return s_blocks.Has(tag);
}

CHtmlTreeBuilder::CHtmlTreeBuilder(CHtmlNode* pBody) : m_pBody(pBody), m_pArena(pBody->Arena())
{
    m_open.push_back(pBody);
}

// Pops up to and including the nearest open element with the tag, not past
// one of the stoppers; false when there is none. The rules name their tags
// as they are written, an end tag by its name as read: neither is made
// into a string for the search (a page's every cell asks twice).
template <class Name> bool CHtmlTreeBuilder::CloseTo(const Name& tag, std::initializer_list<const wchar_t*> stoppers)
{
    for (size_t i = m_open.size(); i-- > 1;)
    {
        if (IsNamed(m_open[i]->m_strTag, tag))
        {
            m_open.resize(i);
            return true;
        }
        for (const wchar_t* s : stoppers)
            if (Same(m_open[i]->m_strTag, s))
                return false;
    }
    return false;
}

bool CHtmlTreeBuilder::HasOpen(const wchar_t* tag, std::initializer_list<const wchar_t*> stoppers) const
{
    for (size_t i = m_open.size(); i-- > 1;)
    {
        if (Same(m_open[i]->m_strTag, tag))
            return true;
        for (const wchar_t* s : stoppers)
            if (Same(m_open[i]->m_strTag, s))
                return false;
    }
    return false;
}

#define PARAGRAPH_STOPPERS {L"table", L"td", L"th", L"div", L"center", L"blockquote", L"li", L"form"}

bool CHtmlTreeBuilder::StartEndsOpen(const std::wstring& tag) const
{
    if (ClosesParagraph(tag) && HasOpen(L"p", PARAGRAPH_STOPPERS))
        return true;
    if (Same(tag, L"li"))
        return HasOpen(L"li", {L"ul", L"ol", L"table"});
    if (Same(tag, L"dt") || Same(tag, L"dd"))
        return HasOpen(L"dt", {L"dl", L"table"}) || HasOpen(L"dd", {L"dl", L"table"});
    if (Same(tag, L"option"))
        return HasOpen(L"option", {L"select"});
    if (Same(tag, L"td") || Same(tag, L"th"))
        return HasOpen(L"td", {L"tr", L"table"}) || HasOpen(L"th", {L"tr", L"table"}) ||
            (!HasOpen(L"tr", {L"table"}) && HasOpen(L"table", {}));
    if (Same(tag, L"tr"))
        return HasOpen(L"tr", {L"table"});
    return false;
}

void CHtmlTreeBuilder::Text(std::wstring&& strText)
{
    if (m_bInTitle)
    {
        m_strTitle += strText;
        return;
    }
    if (strText.empty())
        return;
    CHtmlNode* pTop = Top();
    if (!pTop->m_children.empty() && pTop->m_children.back()->IsText() && !pTop->Is(L"script") &&
        !pTop->Is(L"style"))
    {
        pTop->m_children.back()->m_strText += strText;
        return;
    }
    // A text holds no list: it needs no place in the store (and takes and
    // gives back no count of it, made and freed).
    std::unique_ptr<CHtmlNode> pText(new CHtmlNode(CHtmlNode::TEXT));
    pText->m_strText = std::move(strText);
    pTop->Append(std::move(pText));
}

void CHtmlTreeBuilder::EndTag(const std::wstring& tag)
{
    if (Same(tag, L"title"))
        m_bInTitle = false;
    else if (IsFrameTag(tag))
        ;
    else if (Same(tag, L"td") || Same(tag, L"th"))
        CloseTo(tag, {L"table"});
    else if (Same(tag, L"tr") || Same(tag, L"tbody") || Same(tag, L"thead") || Same(tag, L"tfoot"))
        CloseTo(tag, {L"table"});
    else if (Same(tag, L"li"))
        CloseTo(tag, {L"ul", L"ol"});
    else if (Same(tag, L"p") && !HasOpen(L"p", {L"table", L"td", L"th"}))
    {
        // "</p>" alone stands for an empty paragraph.
        std::unique_ptr<CHtmlNode> p(new CHtmlNode(CHtmlNode::ELEMENT, m_pArena));
        p->m_strTag = L"p";
        Top()->Append(std::move(p));
    }
    else
        CloseTo(tag, {});
}

void CHtmlTreeBuilder::StartTag(const std::wstring& tag, Attributes&& attrs, bool bSelfClosing)
{
    if (Same(tag, L"title"))
    {
        m_bInTitle = !bSelfClosing;
        m_strTitle.clear();
        return;
    }
    if (IsFrameTag(tag))
    {
        if (Same(tag, L"body"))
            for (auto& a : attrs)
                if (!m_pBody->HasAttr(a.first.c_str()))
                    m_pBody->SetAttr(a.first, a.second);
        return;
    }
    if (Same(tag, L"base"))
    {
        for (auto& a : attrs)
            if (Same(a.first, L"href") && m_strBase.empty())
                m_strBase = a.second;
        return;
    }
    // Implied ends.
    if (ClosesParagraph(tag))
        CloseTo(L"p", PARAGRAPH_STOPPERS);
    if (Same(tag, L"li"))
        CloseTo(L"li", {L"ul", L"ol", L"table"});
    else if (Same(tag, L"dt") || Same(tag, L"dd"))
    {
        if (!CloseTo(L"dt", {L"dl", L"table"}))
            CloseTo(L"dd", {L"dl", L"table"});
    }
    else if (Same(tag, L"option"))
        CloseTo(L"option", {L"select"});
    else if (Same(tag, L"td") || Same(tag, L"th"))
    {
        if (!CloseTo(L"td", {L"tr", L"table"}))
            CloseTo(L"th", {L"tr", L"table"});
        if (!HasOpen(L"tr", {L"table"}) && HasOpen(L"table", {}))
        {
            // A cell straight in a table gets its row.
            CHtmlNode* pRow = Top()->Append(std::unique_ptr<CHtmlNode>(new CHtmlNode(CHtmlNode::ELEMENT, m_pArena)));
            pRow->m_strTag = L"tr";
            if ((int)m_open.size() < CHtmlDocument::MAX_DEPTH)
                m_open.push_back(pRow);
        }
    }
    else if (Same(tag, L"tr"))
    {
        for (size_t i = m_open.size(); i-- > 1;)
        {
            const std::wstring& t = m_open[i]->m_strTag;
            if (Same(t, L"table"))
                break;
            if (Same(t, L"tr"))
            {
                m_open.resize(i);
                break;
            }
        }
    }
    std::unique_ptr<CHtmlNode> pNode(new CHtmlNode(CHtmlNode::ELEMENT, m_pArena));
    pNode->m_strTag = tag;
    // The list is the node's own (in its store): one in the same store is
    // taken whole, another is copied in.
    if (attrs.get_allocator() == pNode->m_attrs.get_allocator())
        pNode->m_attrs.swap(attrs);
    else
        pNode->m_attrs.assign(std::make_move_iterator(attrs.begin()), std::make_move_iterator(attrs.end()));
    attrs.clear();
    if (Same(tag, L"textarea") || Same(tag, L"input"))
        pNode->m_strValue = Same(tag, L"input") ? pNode->Attr(L"value") : std::wstring();
    if (Same(tag, L"input"))
        pNode->m_bChecked = pNode->HasAttr(L"checked");
    CHtmlNode* pAdded = Top()->Append(std::move(pNode));
    if (pAdded->Is(L"textarea") || pAdded->Is(L"select"))
        m_fields.push_back(pAdded);
    if (IsVoid(tag) || bSelfClosing)
        return;
    if ((int)m_open.size() < CHtmlDocument::MAX_DEPTH)
    {
        m_open.push_back(pAdded);
        m_nMaxDepth = std::max(m_nMaxDepth, (int)m_open.size());
    }
}

void CHtmlTreeBuilder::AppendWhole(std::unique_ptr<CHtmlNode> pNode)
{
    CHtmlNode* pAdded = Top()->Append(std::move(pNode));
    auto Note = [this](CHtmlNode* p) {
        if (p->Is(L"textarea") || p->Is(L"select"))
            m_fields.push_back(p);
    };
    Note(pAdded);
    pAdded->ForEach(Note);
}

void CHtmlTreeBuilder::Finish()
{
    for (CHtmlNode* p : m_fields)
    {
        if (p->Is(L"textarea"))
            p->m_strValue = CHtmlTextField::WithLineFeeds(p->InnerText());
        else if (p->Is(L"select"))
        {
            int nIndex = 0;
            p->m_nSelected = 0;
            p->ForEach([&](CHtmlNode* q) {
                if (q->Is(L"option"))
                {
                    if (q->HasAttr(L"selected"))
                        p->m_nSelected = nIndex;
                    ++nIndex;
                }
            });
        }
    }
}
