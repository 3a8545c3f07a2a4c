// CHtmlNode: one node of a parsed page: an element with its lower-case tag
// name and attributes, or a run of text. Elements own their children. Form
// fields keep their current state (value, checked, chosen option) here, so
// the page and what the user typed live in one tree. The lists of a parsed
// page's nodes come from the page's store (CHtmlArena); nodes made without
// one keep theirs on the heap.
#pragma once
#include <cwctype>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "html/HtmlArenaAllocator.h"

class CHtmlNode
{
public:
    enum Kind { ELEMENT, TEXT };

    typedef std::vector<std::pair<std::wstring, std::wstring>, CHtmlArenaAllocator<std::pair<std::wstring, std::wstring>>>
        Attributes;
    typedef std::vector<std::unique_ptr<CHtmlNode>, CHtmlArenaAllocator<std::unique_ptr<CHtmlNode>>> Children;

    // pArena: the store of the node's lists; null for the heap.
    explicit CHtmlNode(Kind kind, CHtmlArena* pArena = nullptr)
        : m_kind(kind), m_attrs(CHtmlArenaAllocator<Attributes::value_type>(pArena)),
          m_children(CHtmlArenaAllocator<Children::value_type>(pArena)), m_pParent(nullptr), m_bChecked(false),
          m_nSelected(-1)
    {
    }
    CHtmlNode(const CHtmlNode&) = delete;
    CHtmlNode& operator=(const CHtmlNode&) = delete;
    // Nodes come from blocks kept for nodes, a freed one waiting for the
    // next: a page of tens of thousands of nodes is made and freed without a
    // call to the heap for each.
    static void* operator new(size_t nSize);
    static void operator delete(void* p, size_t nSize);

    bool IsElement() const { return m_kind == ELEMENT; }
    bool IsText() const { return m_kind == TEXT; }
    bool Is(const wchar_t* pszTag) const { return m_kind == ELEMENT && Same(m_strTag, pszTag); }

    // Whether a name is the given one. Names are compared all the time (each
    // tag against the rules of the parser and the layout, a score of rules
    // for some), so this calls no library, and the first characters, which
    // settle most comparisons, are compared where it is asked.
    __attribute__((always_inline)) static bool Same(const std::wstring& strName, const wchar_t* pszName)
    {
        return strName.empty() ? *pszName == 0 : strName[0] == pszName[0] && SameWhole(strName, pszName);
    }
    static bool SameWhole(const std::wstring& strName, const wchar_t* pszName)
    {
        const wchar_t* p = strName.c_str();
        for (const wchar_t* const pEnd = p + strName.size(); p != pEnd; ++p, ++pszName)
            if (*pszName == 0 || *p != *pszName)
                return false;
        return *pszName == 0;
    }

    // A character in lower case: letters of ASCII (all that names and
    // values of pages use) without a call to the library.
    static wchar_t LowerChar(wchar_t c)
    {
        return c < 0x80 ? (c >= L'A' && c <= L'Z' ? (wchar_t)(c + 32) : c) : (wchar_t)towlower(c);
    }

    // The attribute's value; null when the element has none. Asked of every
    // cell for a score of names in each layout, mostly of elements with no
    // attribute or one: kept where the caller can have it in line.
    const std::wstring* FindAttr(const wchar_t* pszName) const
    {
        for (const auto& attr : m_attrs)
            if (Same(attr.first, pszName))
                return &attr.second;
        return nullptr;
    }
    std::wstring Attr(const wchar_t* pszName, const wchar_t* pszDefault = L"") const;
    bool HasAttr(const wchar_t* pszName) const { return FindAttr(pszName) != nullptr; }
    // An integer attribute ("10", " 10px"); the default when missing or not a number.
    int IntAttr(const wchar_t* pszName, int nDefault) const;
    void SetAttr(const std::wstring& strName, const std::wstring& strValue);

    CHtmlNode* Append(std::unique_ptr<CHtmlNode> pChild);
    // The store of the node's lists; null when they are on the heap.
    CHtmlArena* Arena() const { return m_children.get_allocator().Arena(); }
    // The nearest ancestor (or this node) with the tag; null when none.
    CHtmlNode* Closest(const wchar_t* pszTag);
    // The text of the node and everything under it.
    std::wstring InnerText() const;
    // The nodes under this one, depth first, in document order (not this one).
    template <class F> void ForEach(F f)
    {
        std::vector<CHtmlNode*> stack;
        for (size_t i = m_children.size(); i-- > 0;)
            stack.push_back(m_children[i].get());
        while (!stack.empty())
        {
            CHtmlNode* p = stack.back();
            stack.pop_back();
            f(p);
            for (size_t i = p->m_children.size(); i-- > 0;)
                stack.push_back(p->m_children[i].get());
        }
    }

    Kind m_kind;
    std::wstring m_strTag;     // elements: lower-case name
    std::wstring m_strText;    // text nodes: the decoded text
    Attributes m_attrs;   // names lower case
    Children m_children;
    CHtmlNode* m_pParent;

    // Form state: the value typed, a box checked, the option chosen.
    std::wstring m_strValue;
    bool m_bChecked;
    int m_nSelected;
};
