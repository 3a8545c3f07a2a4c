// CHtmlWriter: the editor's document tree written back as HTML text, in
// the form the editor hands out: upper-case tag names, attributes as they
// are held (unquoted when the value needs no quotes), text with &amp;,
// &lt;, &gt; and &nbsp;, and no end tag for the empty elements (BR, HR,
// IMG ...). The tree is never deeper than the document allows, and the
// writer walks it without recursion.
#pragma once
#include <string>

class CHtmlNode;

class CHtmlWriter
{
public:
    // The node with its start and end tags (a text node: its text).
    static std::wstring OuterHtml(const CHtmlNode* pNode);
    // What lies between the node's start and end tags.
    static std::wstring InnerHtml(const CHtmlNode* pNode);
    static bool IsVoid(const std::wstring& strTag);
    static std::wstring Upper(const std::wstring& strText);

private:
    static void Write(const CHtmlNode* pNode, bool bOuter, std::wstring& out);
    static void WriteStartTag(const CHtmlNode* pNode, std::wstring& out);
    static void WriteText(const std::wstring& strText, bool bRaw, std::wstring& out);
};
