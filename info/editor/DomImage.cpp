// Pictures of the editor's document.
#include "info/editor/DomImage.h"
#include "html/HtmlDocument.h"
#include "html/HtmlNode.h"
#include "html/HtmlUrl.h"
#include "info/editor/DomDocument.h"

// Wraps one IMG node, turning its src into an absolute address or writing src as given. The
// constructor keeps a null pointer for a node of another tag, so both methods need only that one
// test. Without a document GetHref returns the source as written.
CDomImage::CDomImage(const CDomDocument* pDocument, CHtmlNode* pNode)
    : m_pDocument(pDocument), m_pNode(pNode != nullptr && pNode->Is(L"img") ? pNode : nullptr)
{
}

std::wstring CDomImage::GetHref() const
{
    if (m_pNode == nullptr)
        return std::wstring();
    const std::wstring strSrc = m_pNode->Attr(L"src");
    if (strSrc.empty() || m_pDocument == nullptr)
        return strSrc;
    const std::string strBase = (LPCSTR)m_pDocument->GetUrl();
    if (CHtmlUrl::SchemeOf(strBase) == CHtmlUrl::ABOUT)
        return strSrc;
    // Addresses travel as GBK bytes; the picture's own text keeps its Chinese.
    return CHtmlDocument::Widen(CHtmlUrl::Resolve(strBase, CHtmlDocument::Narrow(strSrc)));
}

BOOL CDomImage::SetSrc(const std::wstring& strSrc)
{
    if (m_pNode == nullptr)
        return FALSE;
    // Stored unresolved; GetHref makes it absolute at each reading.
    m_pNode->SetAttr(L"src", strSrc);
    return TRUE;
}
