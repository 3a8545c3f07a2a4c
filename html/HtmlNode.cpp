// Nodes of a parsed page.
#include "html/HtmlNode.h"

#include <cwctype>

const std::wstring* CHtmlNode::FindAttr(const wchar_t* pszName) const
{
    for (const auto& attr : m_attrs)
        if (Same(attr.first, pszName))
            return &attr.second;
    return nullptr;
}

std::wstring CHtmlNode::Attr(const wchar_t* pszName, const wchar_t* pszDefault) const
{
    const std::wstring* p = FindAttr(pszName);
    return p != nullptr ? *p : std::wstring(pszDefault);
}

int CHtmlNode::IntAttr(const wchar_t* pszName, int nDefault) const
{
    const std::wstring* p = FindAttr(pszName);
    if (p == nullptr)
        return nDefault;
    size_t i = 0;
    while (i < p->size() && iswspace((*p)[i]))
        ++i;
    bool bNegative = false;
    if (i < p->size() && ((*p)[i] == L'-' || (*p)[i] == L'+'))
        bNegative = (*p)[i++] == L'-';
    if (i >= p->size() || (*p)[i] < L'0' || (*p)[i] > L'9')
        return nDefault;
    long long n = 0;
    for (; i < p->size() && (*p)[i] >= L'0' && (*p)[i] <= L'9'; ++i)
        if (n < 100000000)
            n = n * 10 + ((*p)[i] - L'0');
    return (int)(bNegative ? -n : n);
}

void CHtmlNode::SetAttr(const std::wstring& strName, const std::wstring& strValue)
{
    for (auto& attr : m_attrs)
        if (attr.first == strName)
        {
            attr.second = strValue;
            return;
        }
    m_attrs.emplace_back(strName, strValue);
}

CHtmlNode* CHtmlNode::Append(std::unique_ptr<CHtmlNode> pChild)
{
    pChild->m_pParent = this;
    m_children.push_back(std::move(pChild));
    return m_children.back().get();
}

CHtmlNode* CHtmlNode::Closest(const wchar_t* pszTag)
{
    for (CHtmlNode* p = this; p != nullptr; p = p->m_pParent)
        if (p->Is(pszTag))
            return p;
    return nullptr;
}

std::wstring CHtmlNode::InnerText() const
{
    if (IsText())
        return m_strText;
    std::wstring text;
    const_cast<CHtmlNode*>(this)->ForEach([&](CHtmlNode* p) {
        if (p->IsText())
            text += p->m_strText;
    });
    return text;
}
