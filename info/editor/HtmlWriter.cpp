// The editor's document tree as HTML text.
#include "info/editor/HtmlWriter.h"
#include "html/HtmlNode.h"

#include <vector>

std::wstring CHtmlWriter::Upper(const std::wstring& strText)
{
    std::wstring out(strText);
    for (wchar_t& c : out)
        if (c >= L'a' && c <= L'z')
            c = (wchar_t)(c - 32);
    return out;
}

// Compares exactly with lower-case names, so the tag has to come in lower case; Upper is applied
// when it is written out.
bool CHtmlWriter::IsVoid(const std::wstring& strTag)
{
    static const wchar_t* const VOIDS[] = {L"br", L"hr", L"img", L"meta", L"input", L"wbr",
                                           L"link", L"base", L"col", L"area", L"param"};
    for (const wchar_t* p : VOIDS)
        if (strTag == p)
            return true;
    return false;
}

// Raw text is for script and style, whose content an HTML parser doesn't decode: "a<b" written
// there as "a&lt;b" would change the script.
void CHtmlWriter::WriteText(const std::wstring& strText, bool bRaw, std::wstring& out)
{
    if (bRaw)
    {
        out += strText;
        return;
    }
    for (wchar_t c : strText)
    {
        switch (c)
        {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        // Written by name so that it stays distinct from an ordinary space in the source.
        case 0xA0: out += L"&nbsp;"; break;
        default: out += c; break;
        }
    }
}

void CHtmlWriter::WriteStartTag(const CHtmlNode* pNode, std::wstring& out)
{
    out += L'<';
    out += Upper(pNode->m_strTag);
    for (const auto& attr : pNode->m_attrs)
    {
        out += L' ';
        out += attr.first;
        out += L'=';
        // A value made up of these characters alone goes out without quotes, as in WIDTH=50%. An
        // empty value is not plain and is written as "", since nothing after the "=" would let a
        // parser take what follows as the value.
        bool bPlain = !attr.second.empty();
        for (wchar_t c : attr.second)
            if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'#' ||
                  c == L'%' || c == L'-' || c == L'.' || c == L'_'))
                bPlain = false;
        if (bPlain)
        {
            out += attr.second;
            continue;
        }
        out += L'"';
        for (wchar_t c : attr.second)
        {
            // Inside double quotes a quote would end the value and an "&" could be read as the
            // start of a reference; "<" and ">" can stand as they are.
            if (c == L'"')
                out += L"&quot;";
            else if (c == L'&')
                out += L"&amp;";
            else
                out += c;
        }
        out += L'"';
    }
    out += L'>';
}

// Walks the tree with a stack of its own instead of recursion, so deep nesting doesn't use up the
// call stack. Text is added to out, and what is already there stays. A text root is written
// whatever bOuter says.
void CHtmlWriter::Write(const CHtmlNode* pRoot, bool bOuter, std::wstring& out)
{
    if (pRoot->IsText())
    {
        WriteText(pRoot->m_strText, false, out);
        return;
    }
    // Each entry is a node and whether its end tag is due (true) or the
    // node is still to be opened.
    std::vector<std::pair<const CHtmlNode*, bool>> stack;
    auto PushChildren = [&](const CHtmlNode* p) {
        // Pushed last to first, so that the first child is popped first and document order is
        // kept.
        for (size_t i = p->m_children.size(); i-- > 0;)
            stack.emplace_back(p->m_children[i].get(), false);
    };
    if (bOuter)
        stack.emplace_back(pRoot, false);
    else
        PushChildren(pRoot);
    while (!stack.empty())
    {
        auto entry = stack.back();
        stack.pop_back();
        const CHtmlNode* p = entry.first;
        if (entry.second)
        {
            out += L"</";
            out += Upper(p->m_strTag);
            out += L'>';
            continue;
        }
        if (p->IsText())
        {
            const CHtmlNode* pParent = p->m_pParent;
            WriteText(p->m_strText, pParent != nullptr && (pParent->Is(L"script") || pParent->Is(L"style")), out);
            continue;
        }
        WriteStartTag(p, out);
        // A void element has no end tag, and children it may have in the tree are not written.
        if (IsVoid(p->m_strTag))
            continue;
        // The end tag's entry goes below the children and is therefore reached after all of them.
        // For a p holding the text "a" and a b element, the pops after the start tag are "a", then
        // b with its content, then the end tag of p.
        stack.emplace_back(p, true);
        PushChildren(p);
    }
}

std::wstring CHtmlWriter::OuterHtml(const CHtmlNode* pNode)
{
    std::wstring out;
    if (pNode != nullptr)
        Write(pNode, true, out);
    return out;
}

std::wstring CHtmlWriter::InnerHtml(const CHtmlNode* pNode)
{
    std::wstring out;
    if (pNode != nullptr)
        Write(pNode, false, out);
    return out;
}
