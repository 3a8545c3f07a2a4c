#pragma once
// The tokens of a page's text, counted: what both HTML benches time as the
// tokenizer's pass alone.
#include <string>
#include "html/HtmlTokenizer.h"

inline unsigned CountHtmlTokens(const std::wstring& text)
{
    CHtmlTokenizer tokenizer(text);
    CHtmlTokenizer::Token token;
    unsigned n = 0;
    while (tokenizer.Next(token))
        ++n;
    return n;
}
