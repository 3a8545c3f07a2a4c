// Elements of the editor's document.
#include "info/editor/DomElement.h"
#include "html/HtmlNode.h"
#include "info/editor/DomDocument.h"
#include "info/editor/HtmlTextFunctions.h"
#include "info/editor/HtmlWriter.h"

#include <algorithm>

namespace {

// Gives callers an element of the editor's tree through ANSI strings, while names and texts are
// converted to and from the tree's wide form on each call. An element is only a document and a
// node pointer, so it must not be used after the document's next load, which frees the old nodes.
// Each method checks IsValid first and answers an invalid element with an empty value, zero or
// FALSE. Markup going in is parsed by CDomDocument::ParseFragment, and replaced children are
// handed to the document's Discard.
std::wstring LowerName(const CString& str)
{
    std::wstring name = AnsiToWide(str);
    for (wchar_t& c : name)
        if (c >= L'A' && c <= L'Z')
            c = (wchar_t)(c + 32);
    return name;
}

} // namespace

// A text node is turned into null here, so wrapping one gives an invalid element.
CDomElement::CDomElement(CDomDocument* pDocument, CHtmlNode* pNode)
    : CDomNode(pDocument, pNode != nullptr && pNode->IsElement() ? pNode : nullptr)
{
}

bool CDomElement::IsValid() const
{
    return CDomNode::IsValid() && m_pNode->IsElement();
}

CString CDomElement::GetTagName() const
{
    return IsValid() ? WideToAnsi(CHtmlWriter::Upper(m_pNode->m_strTag)) : CString();
}

void CDomElement::GetParent(CDomElement& parent) const
{
    // The topmost element has a null parent, which gives an invalid element and so ends a caller's
    // climb.
    parent = IsValid() ? CDomElement(m_pDocument, m_pNode->m_pParent) : CDomElement();
}

int CDomElement::GetChildCount() const
{
    if (!IsValid())
        return 0;
    // Texts between the elements are not counted.
    return (int)std::count_if(m_pNode->m_children.begin(), m_pNode->m_children.end(),
                              [](const std::unique_ptr<CHtmlNode>& p) { return p->IsElement(); });
}

CDomStyle CDomElement::GetStyle() const
{
    return IsValid() ? CDomStyle(m_pNode) : CDomStyle();
}

CString CDomElement::GetAttribute(const CString& strName) const
{
    return IsValid() ? WideToAnsi(m_pNode->Attr(LowerName(strName).c_str())) : CString();
}

BOOL CDomElement::SetAttribute(const CString& strName, const CString& strValue)
{
    // An empty name is refused, but an empty value is allowed.
    if (!IsValid() || strName.IsEmpty())
        return FALSE;
    m_pNode->SetAttr(LowerName(strName), AnsiToWide(strValue));
    return TRUE;
}

BOOL CDomElement::RemoveAttribute(const CString& strName)
{
    if (!IsValid())
        return FALSE;
    auto& attrs = m_pNode->m_attrs;
    std::wstring name = LowerName(strName);
    size_t nBefore = attrs.size();
    attrs.erase(std::remove_if(attrs.begin(), attrs.end(),
                               [&](const std::pair<std::wstring, std::wstring>& a) { return a.first == name; }),
                attrs.end());
    // TRUE only when the attribute was there.
    return attrs.size() != nBefore;
}

CString CDomElement::GetInnerText() const
{
    return IsValid() ? EncodeEntities(m_pNode->InnerText()) : CString();
}

// The result stays in entity form, unlike CDomDocument::GetHtml, which decodes it to the ANSI code
// page.
CString CDomElement::GetInnerHtml() const
{
    return IsValid() ? EncodeEntities(CHtmlWriter::InnerHtml(m_pNode)) : CString();
}

CString CDomElement::GetOuterHtml() const
{
    return IsValid() ? EncodeEntities(CHtmlWriter::OuterHtml(m_pNode)) : CString();
}

BOOL CDomElement::SetInnerHtml(const CString& strHtml)
{
    if (!IsValid())
        return FALSE;
    // Old children are kept by the document, so other wrappers pointing to them do not dangle at
    // once.
    for (auto& p : m_pNode->m_children)
        m_pDocument->Discard(std::move(p));
    m_pNode->m_children.clear();
    for (auto& p : CDomDocument::ParseFragment(AnsiToWide(strHtml)))
        m_pNode->Append(std::move(p));
    return TRUE;
}

BOOL CDomElement::SetInnerHtmlAsParagraph(const CString& strText)
{
    return SetInnerHtml("<P>" + strText + "</P>");
}

BOOL CDomElement::InsertAdjacentHtml(const CString& strHtml, BOOL bInside, BOOL bAtStart)
{
    if (!IsValid())
        return FALSE;
    std::vector<std::unique_ptr<CHtmlNode>> nodes = CDomDocument::ParseFragment(AnsiToWide(strHtml));
    CHtmlNode* pParent = bInside ? m_pNode : m_pNode->m_pParent;
    if (pParent == nullptr)
        return FALSE;
    size_t nAt = 0;
    if (bInside)
        nAt = bAtStart ? 0 : m_pNode->m_children.size();
    else
    {
        // Beside the element, the position follows from its own index: at index 2, bAtStart
        // inserts at 2 and otherwise at 3.
        for (size_t i = 0; i < pParent->m_children.size(); ++i)
            if (pParent->m_children[i].get() == m_pNode)
                nAt = bAtStart ? i : i + 1;
    }
    // Inserting straight into the list bypasses Append, so the parent links are set by hand.
    for (auto& p : nodes)
        p->m_pParent = pParent;
    pParent->m_children.insert(pParent->m_children.begin() + (ptrdiff_t)nAt, std::make_move_iterator(nodes.begin()),
                               std::make_move_iterator(nodes.end()));
    return TRUE;
}

// Judges the written content, so any child element, even an empty one, makes this FALSE.
BOOL CDomElement::IsEmpty() const
{
    CString strHtml = GetInnerHtml();
    strHtml.TrimLeft(" \t\r\n");
    strHtml.TrimRight(" \t\r\n");
    return strHtml.IsEmpty();
}

void CDomElement::FindAncestor(const CString& strTag, CDomElement& found) const
{
    found = CDomElement();
    // The search begins with the element itself. strTag must be upper case without brackets, such
    // as TABLE.
    for (CHtmlNode* p = IsValid() ? m_pNode : nullptr; p != nullptr; p = p->m_pParent)
        if (p->IsElement() && CString(WideToAnsi(CHtmlWriter::Upper(p->m_strTag))) == strTag)
        {
            found = CDomElement(m_pDocument, p);
            return;
        }
}

void CDomElement::SkipUpThroughTags(const CString& strList, CDomElement& found) const
{
    // The list takes the bracketed upper-case form used by the document's tag lists.
    std::wstring list = AnsiToWide(strList);
    found = CDomElement(m_pDocument, IsValid() ? CDomDocument::SkipUpThroughTags(m_pNode, list.c_str()) : nullptr);
}
