// Paragraphs of the editor's document.
#include "info/editor/DomParagraph.h"
#include "html/HtmlNode.h"
#include "info/editor/HtmlWriter.h"

#include <algorithm>

namespace {

// Maps an alignment number to the align attribute of a P node and back. The number is the index
// into ALIGNS, so the order of the names must not change. The constructor drops nodes of another
// tag, after which SetAlign returns FALSE and GetAlign -1.
const wchar_t* const ALIGNS[5] = {L"", L"left", L"right", L"center", L"justify"};

} // namespace

CDomParagraph::CDomParagraph(CHtmlNode* pNode) : m_pNode(pNode != nullptr && pNode->Is(L"p") ? pNode : nullptr) {}

BOOL CDomParagraph::SetAlign(int nAlign)
{
    if (m_pNode == nullptr)
        return FALSE;
    if (nAlign >= 1 && nAlign <= 4)
    {
        m_pNode->SetAttr(L"align", ALIGNS[nAlign]);
        return TRUE;
    }
    auto& attrs = m_pNode->m_attrs;
    attrs.erase(std::remove_if(attrs.begin(), attrs.end(),
                               [](const std::pair<std::wstring, std::wstring>& a) { return a.first == L"align"; }),
                attrs.end());
    return TRUE;
}

int CDomParagraph::GetAlign() const
{
    if (m_pNode == nullptr)
        return -1;
    // Both sides are raised to upper case, so "Center" reads 3.
    std::wstring value = CHtmlWriter::Upper(m_pNode->Attr(L"align"));
    if (value.empty())
        return 0;
    for (int i = 1; i <= 4; ++i)
        if (value == CHtmlWriter::Upper(ALIGNS[i]))
            return i;
    return -1;
}
