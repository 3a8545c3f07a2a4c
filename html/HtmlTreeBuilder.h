// CHtmlTreeBuilder: the page parser's tree construction, fed one token at a
// time. It recovers what old hand-written pages leave out: implied ends of
// p, li, dt, dd, td, th, tr and option, end tags in the wrong order, tags
// never closed; it never nests deeper than CHtmlDocument::MAX_DEPTH (deeper
// elements are laid beside each other). The page parser feeds it the
// tokens of a text; the information editor feeds it nodes it already holds,
// to build what parsing their written text would build.
#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "html/HtmlNode.h"

class CHtmlArena;

class CHtmlTreeBuilder
{
public:
    typedef CHtmlNode::Attributes Attributes;

    // Builds under the body element (which stays open throughout).
    explicit CHtmlTreeBuilder(CHtmlNode* pBody);

    // The text is taken (moved from).
    void Text(std::wstring&& strText);
    // A list in the store the nodes are built in becomes the element's own
    // as it is; the caller's list is left empty (with the element's old
    // room).
    void StartTag(const std::wstring& strTag, Attributes&& attrs, bool bSelfClosing);
    void EndTag(const std::wstring& strTag);
    // Text areas and selects take their start state from their content.
    void Finish();

    // The element new nodes go into, and the number of open elements
    // (the body counts).
    CHtmlNode* Top() const { return m_open.back(); }
    size_t OpenCount() const { return m_open.size(); }
    // Whether a start tag of this kind would end an open element here (an
    // implied end, or a row made for a cell).
    bool StartEndsOpen(const std::wstring& strTag) const;
    // Appends a subtree as it stands to the innermost open element, leaving
    // it closed: the caller knows that its tokens would build it so.
    void AppendWhole(std::unique_ptr<CHtmlNode> pNode);

    // Elements that take no content.
    static bool IsVoid(const std::wstring& strTag);
    // Elements whose start closes an open p.
    static bool ClosesParagraph(const std::wstring& strTag);

    std::wstring m_strTitle;   // the title's text, as read
    std::wstring m_strBase;    // the first base address
    int m_nMaxDepth = 1;       // the deepest nesting reached

private:
    bool HasOpen(const wchar_t* pszTag, std::initializer_list<const wchar_t*> stoppers) const;
    template <class Name> bool CloseTo(const Name& tag, std::initializer_list<const wchar_t*> stoppers);

    CHtmlNode* m_pBody;
    CHtmlArena* m_pArena;   // the body's store, for the lists of the nodes made
    std::vector<CHtmlNode*> m_open;   // the open elements under the body
    bool m_bInTitle = false;
    std::vector<CHtmlNode*> m_fields;   // text areas and selects, for Finish
};
