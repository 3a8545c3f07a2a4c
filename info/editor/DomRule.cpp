// Horizontal rules of the editor's document.
#include "info/editor/DomRule.h"
#include "html/HtmlNode.h"
#include "info/editor/HtmlWriter.h"

#include <algorithm>

namespace {

// Reads and writes the look of an HR node through its attributes. AttrName turns a property number
// into an attribute name, and its null for an unknown number makes both property methods give up.
// Shade is stored the other way round, as the absence of noshade.
const wchar_t* AttrName(int nProperty)
{
    return nProperty == CDomRule::COLOR ? L"color" : nProperty == CDomRule::SIZE ? L"size"
                                                   : nProperty == CDomRule::WIDTH ? L"width" : nullptr;
}

} // namespace

CDomRule::CDomRule(CHtmlNode* pNode) : m_pNode(pNode != nullptr && pNode->Is(L"hr") ? pNode : nullptr) {}

BOOL CDomRule::HasShade() const
{
    return m_pNode != nullptr && !m_pNode->HasAttr(L"noshade");
}

void CDomRule::SetShade(BOOL bShade)
{
    if (m_pNode == nullptr)
        return;
    if (!bShade)
    {
        // HasShade tests only that the attribute is there; its value does not count.
        m_pNode->SetAttr(L"noshade", L"noshade");
        return;
    }
    auto& attrs = m_pNode->m_attrs;
    attrs.erase(std::remove_if(attrs.begin(), attrs.end(),
                               [](const std::pair<std::wstring, std::wstring>& a) { return a.first == L"noshade"; }),
                attrs.end());
}

BOOL CDomRule::SetProperty(int nProperty, const std::wstring& strValue)
{
    const wchar_t* pszName = AttrName(nProperty);
    if (m_pNode == nullptr || pszName == nullptr)
        return FALSE;
    m_pNode->SetAttr(pszName, strValue);
    return TRUE;
}

std::wstring CDomRule::GetProperty(int nProperty) const
{
    const wchar_t* pszName = AttrName(nProperty);
    if (m_pNode == nullptr || pszName == nullptr)
        return std::wstring();
    // The defaults below are not written to the node: a rule without a size reads "2" while its
    // attribute stays absent. A missing colour reads "".
    std::wstring value = CHtmlWriter::Upper(m_pNode->Attr(pszName));
    if (value.empty() && nProperty == SIZE)
        return L"2";
    if (value.empty() && nProperty == WIDTH)
        return L"100%";
    return value;
}
