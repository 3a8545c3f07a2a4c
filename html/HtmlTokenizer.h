// CHtmlTokenizer: splits the text of a page (already decoded to UTF-16)
// into start tags with their attributes (quoted or not), end tags, text
// and comments. Entities in text and attribute values are decoded. The
// content of script and style is taken as raw text up to its end tag and
// never run; title and textarea content is text with entities. Whatever
// the input, every character is consumed and the tokenizer ends.
#pragma once
#include <string>
#include <utility>
#include <vector>
#include "html/HtmlNode.h"

class CHtmlTokenizer
{
public:
    struct Token
    {
        enum Kind { START_TAG, END_TAG, TEXT, COMMENT } kind = TEXT;
        std::wstring strName;    // tags: lower-case name
        std::wstring strText;    // text and comments
        // In the list type of the nodes: a parser that gives it its page's
        // store hands the whole list to the element made for the tag.
        CHtmlNode::Attributes attrs;
        bool bSelfClosing = false;
    };

    explicit CHtmlTokenizer(const std::wstring& strText) : m_text(strText), m_nPos(0) {}

    // The next token; false at the end of the input.
    bool Next(Token& token);

    // Decodes the entities of a text (named, &#NNN; and &#xHH;) into out,
    // whose room is reused.
    static void DecodeEntities(const wchar_t* p, size_t n, std::wstring& out);
    // The character of a named entity; 0 when unknown.
    static wchar_t NamedEntity(const std::wstring& strName);

private:
    bool ReadTag(Token& token);
    void ReadRawText(Token& token, const std::wstring& strEnd, bool bEntities);

    const std::wstring& m_text;
    size_t m_nPos;
    std::wstring m_strRawEnd;     // after a <script>/<style>/<title>/<textarea>
    bool m_bRawEntities = false;
};
