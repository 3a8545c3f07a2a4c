// The tokenizer of pages.
#include "html/HtmlTokenizer.h"

#include "html/HtmlNode.h"

#include <algorithm>
#include <cwctype>

namespace {

// Cuts a page's text into tokens, one for each call of Next: start tags with attributes, end tags,
// comments and text. Next hands a '<' to ReadTag, and what ReadTag refuses becomes text, so odd
// markup does not stop the reading. m_nPos is the shared position, moved past whatever a token
// used. After the start tag of an element such as script or textarea, m_strRawEnd makes the next
// call read raw text up to the matching end tag. Text and attribute values go through
// DecodeEntities, except raw text whose element takes no entities.
constexpr auto Same = &CHtmlNode::Same;

bool IsSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f';
}

bool IsAlpha(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

// Changes ASCII letters alone, so other characters in names stay as written.
wchar_t Lower(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? (wchar_t)(c + 32) : c;
}

struct Entity
{
    const wchar_t* pszName;
    wchar_t ch;
};

const Entity ENTITIES[] = {
    {L"amp", L'&'},      {L"lt", L'<'},       {L"gt", L'>'},       {L"quot", L'"'},     {L"apos", L'\''},
    {L"nbsp", 0xA0},     {L"copy", 0xA9},     {L"reg", 0xAE},      {L"middot", 0xB7},   {L"deg", 0xB0},
    {L"plusmn", 0xB1},   {L"times", 0xD7},    {L"divide", 0xF7},   {L"yen", 0xA5},      {L"laquo", 0xAB},
    {L"raquo", 0xBB},    {L"mdash", 0x2014},  {L"ndash", 0x2013},  {L"hellip", 0x2026}, {L"ldquo", 0x201C},
    {L"rdquo", 0x201D},  {L"lsquo", 0x2018},  {L"rsquo", 0x2019},  {L"bull", 0x2022},   {L"trade", 0x2122},
    {L"sect", 0xA7},     {L"para", 0xB6},     {L"cent", 0xA2},     {L"pound", 0xA3},    {L"euro", 0x20AC},
    {L"larr", 0x2190},   {L"uarr", 0x2191},   {L"rarr", 0x2192},   {L"darr", 0x2193},   {L"ensp", 0x2002},
    {L"emsp", 0x2003},   {L"thinsp", 0x2009}, {L"shy", 0xAD},      {L"iexcl", 0xA1},    {L"frac12", 0xBD},
};

} // namespace

// Names match in exact case. 0 means not found, so no table entry may stand for the character 0.
wchar_t CHtmlTokenizer::NamedEntity(const std::wstring& strName)
{
    for (const Entity& e : ENTITIES)
        if (strName == e.pszName)
            return e.ch;
    return 0;
}

// Replaces what out held. p must not point into out, which is cleared before the characters are
// read. An '&' that starts no known entity is copied as it is.
void CHtmlTokenizer::DecodeEntities(const wchar_t* p, size_t n, std::wstring& out)
{
    if (std::find(p, p + n, L'&') == p + n)
    {
        out.assign(p, n);
        return;
    }
    out.clear();
    out.reserve(n);
    for (size_t i = 0; i < n;)
    {
        if (p[i] != L'&')
        {
            out += p[i++];
            continue;
        }
        size_t j = i + 1;
        if (j < n && p[j] == L'#')
        {
            ++j;
            bool bHex = j < n && (p[j] == L'x' || p[j] == L'X');
            if (bHex)
                ++j;
            unsigned long value = 0;
            size_t nDigits = 0;
            // Eight digits at most keep the value within 32 bits even in hexadecimal.
            for (; j < n && nDigits < 8; ++j, ++nDigits)
            {
                wchar_t c = p[j];
                int d = c >= L'0' && c <= L'9' ? c - L'0'
                    : bHex && c >= L'a' && c <= L'f' ? c - L'a' + 10
                    : bHex && c >= L'A' && c <= L'F' ? c - L'A' + 10 : -1;
                if (d < 0)
                    break;
                value = value * (bHex ? 16 : 10) + d;
            }
            // For "&#" without digits the '&' alone is copied, and what follows it is read as
            // plain text.
            if (nDigits == 0)
            {
                out += p[i++];
                continue;
            }
            if (j < n && p[j] == L';')
                ++j;
            // Zero, halves of surrogate pairs and values past the end of Unicode become the
            // replacement character.
            if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
                out += (wchar_t)0xFFFD;
            else if (value >= 0x10000)
            {
                // Split into a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits give 0xD83D
                // and whose lower ten give 0xDE00.
                value -= 0x10000;
                out += (wchar_t)(0xD800 + (value >> 10));
                out += (wchar_t)(0xDC00 + (value & 0x3FF));
            }
            else
                out += (wchar_t)value;
            i = j;
            continue;
        }
        std::wstring name;
        // Takes the longest run of letters and digits, not the longest known name: "&ampx" is
        // looked up as "ampx", is not found and stays as written. The limit of 10 is above the
        // length of the table's names.
        while (j < n && name.size() < 10 && (IsAlpha(p[j]) || (p[j] >= L'0' && p[j] <= L'9')))
            name += p[j++];
        wchar_t ch = NamedEntity(name);
        if (ch == 0)
        {
            out += p[i++];
            continue;
        }
        // The semicolon is optional: "&copy 2" decodes as well.
        if (j < n && p[j] == L';')
            ++j;
        out += ch;
        i = j;
    }
}

// strEnd must be in lower case, as only the page's side is lowered in the comparison. If the end
// is not found, the rest of the page is the text.
void CHtmlTokenizer::ReadRawText(Token& token, const std::wstring& strEnd, bool bEntities)
{
    // Up to "</name" in any case; the end tag itself is read next.
    size_t nStart = m_nPos, nEnd = m_text.size();
    for (size_t i = m_nPos; i + 1 + strEnd.size() < m_text.size() + 1; ++i)
    {
        if (m_text[i] != L'<' || i + 1 >= m_text.size() || m_text[i + 1] != L'/')
            continue;
        size_t k = 0;
        while (k < strEnd.size() && i + 2 + k < m_text.size() && Lower(m_text[i + 2 + k]) == strEnd[k])
            ++k;
        if (k == strEnd.size())
        {
            nEnd = i;
            break;
        }
    }
    m_nPos = nEnd;
    token.kind = Token::TEXT;
    if (bEntities)
        DecodeEntities(m_text.data() + nStart, nEnd - nStart, token.strText);
    else
        token.strText.assign(m_text, nStart, nEnd - nStart);
}

bool CHtmlTokenizer::Next(Token& token)
{
    // The token's buffers are kept for the next one.
    token.kind = Token::TEXT;
    token.strName.clear();
    token.strText.clear();
    token.attrs.clear();
    token.bSelfClosing = false;
    const size_t n = m_text.size();
    if (!m_strRawEnd.empty())
    {
        std::wstring strEnd;
        // The swap empties m_strRawEnd, so raw reading happens once and the end tag is then read
        // like any other tag.
        strEnd.swap(m_strRawEnd);
        if (m_nPos < n)
        {
            size_t nBefore = m_nPos;
            ReadRawText(token, strEnd, m_bRawEntities);
            // An empty element such as "<script></script>" gives no text token; the call goes on
            // to its end tag.
            if (m_nPos > nBefore)
                return true;
        }
    }
    while (m_nPos < n)
    {
        if (m_text[m_nPos] == L'<' && ReadTag(token))
        {
            if (token.kind == Token::START_TAG && !token.bSelfClosing &&
                (Same(token.strName, L"script") || Same(token.strName, L"style") || Same(token.strName, L"title") ||
                 Same(token.strName, L"textarea") || Same(token.strName, L"xmp")))
            {
                // Set here and used by the next call, after the caller has received the start tag.
                m_strRawEnd = token.strName;
                m_bRawEntities = Same(token.strName, L"title") || Same(token.strName, L"textarea");
            }
            return true;
        }
        // Text up to the next '<' that starts markup.
        size_t nStart = m_nPos++;
        // The first character was taken without a test, so a '<' that ReadTag refused becomes text
        // and the position always advances. "a < b" stays one token, while "a</3" gives "a" and
        // then "</3": text may arrive in several tokens in a row.
        while (m_nPos < n)
        {
            if (m_text[m_nPos] == L'<' && m_nPos + 1 < n)
            {
                wchar_t c = m_text[m_nPos + 1];
                if (IsAlpha(c) || c == L'/' || c == L'!' || c == L'?')
                    break;
            }
            ++m_nPos;
        }
        token.kind = Token::TEXT;
        DecodeEntities(m_text.data() + nStart, m_nPos - nStart, token.strText);
        return true;
    }
    return false;
}

// Reads the markup at m_nPos, which must be a '<'. On false, position and token are untouched, and
// Next relies on this to read the same characters as text.
bool CHtmlTokenizer::ReadTag(Token& token)
{
    const size_t n = m_text.size();
    size_t i = m_nPos + 1;
    if (i >= n)
        return false;
    if (m_text[i] == L'!' || m_text[i] == L'?')
    {
        // Comments (<!-- ... -->, also <!--NewsEnd-->), doctypes and
        // processing instructions: up to their end.
        token.kind = Token::COMMENT;
        if (m_text.compare(i, 3, L"!--") == 0)
        {
            // A comment without its end takes the rest of the page.
            size_t nEnd = m_text.find(L"-->", i + 3);
            if (nEnd == std::wstring::npos)
                nEnd = n;
            token.strText = m_text.substr(i + 3, nEnd - (i + 3));
            m_nPos = nEnd == n ? n : nEnd + 3;
        }
        else
        {
            size_t nEnd = m_text.find(L'>', i);
            if (nEnd == std::wstring::npos)
                nEnd = n;
            // The text starts after the '!' or '?': "<!DOCTYPE html>" gives "DOCTYPE html".
            token.strText = m_text.substr(i + 1, nEnd - (i + 1));
            m_nPos = nEnd == n ? n : nEnd + 1;
        }
        return true;
    }
    bool bEnd = m_text[i] == L'/';
    if (bEnd)
        ++i;
    if (i >= n || !IsAlpha(m_text[i]))
    {
        if (bEnd && i < n && m_text[i] == L'>')
        {
            m_nPos = i + 1;   // "</>" is dropped
            token.kind = Token::COMMENT;
            return true;
        }
        return false;
    }
    token.kind = bEnd ? Token::END_TAG : Token::START_TAG;
    // The name is appended, so strName must come in empty, as Next leaves it.
    while (i < n && !IsSpace(m_text[i]) && m_text[i] != L'>' && m_text[i] != L'/')
        token.strName += Lower(m_text[i++]);
    // Attributes up to '>'.
    while (i < n)
    {
        // A slash not followed by '>' is passed over like a space; "/>" is left for the test
        // below.
        while (i < n && (IsSpace(m_text[i]) || (m_text[i] == L'/' && (i + 1 >= n || m_text[i + 1] != L'>'))))
            ++i;
        if (i >= n)
            break;
        if (m_text[i] == L'>')
        {
            ++i;
            break;
        }
        if (m_text[i] == L'/' && i + 1 < n && m_text[i + 1] == L'>')
        {
            token.bSelfClosing = true;
            i += 2;
            break;
        }
        std::wstring name;
        while (i < n && !IsSpace(m_text[i]) && m_text[i] != L'>' && m_text[i] != L'=' &&
               !(m_text[i] == L'/' && i + 1 < n && m_text[i + 1] == L'>'))
            name += Lower(m_text[i++]);
        if (name.empty())
        {
            // Stepping over the character is needed, or the loop would stay on it forever.
            ++i;   // a stray '=' and the like
            continue;
        }
        // Looks past spaces for the '=', so "a = b" is one attribute. Without a '=', i stays where
        // the name ended and the value is empty.
        size_t j = i;
        while (j < n && IsSpace(m_text[j]))
            ++j;
        // The value's characters; it is decoded only for an attribute kept,
        // straight into its place in the list.
        size_t nValue = i, nValueEnd = i;
        if (j < n && m_text[j] == L'=')
        {
            i = j + 1;
            while (i < n && IsSpace(m_text[i]))
                ++i;
            if (i < n && (m_text[i] == L'"' || m_text[i] == L'\''))
            {
                wchar_t q = m_text[i++];
                // A '>' inside quotes belongs to the value. A quote that is not closed takes the
                // rest of the page.
                size_t nEnd = m_text.find(q, i);
                if (nEnd == std::wstring::npos)
                    nEnd = n;
                nValue = i, nValueEnd = nEnd;
                i = nEnd == n ? n : nEnd + 1;
            }
            else
            {
                nValue = i;
                // A slash does not end a value without quotes: "<a href=/x/>" has the value "/x/"
                // and is not self-closing.
                while (i < n && !IsSpace(m_text[i]) && m_text[i] != L'>')
                    ++i;
                nValueEnd = i;
            }
        }
        // Attributes of end tags, and those past 256, are read over but not kept. The limit also
        // bounds the search for duplicates.
        if (!bEnd && token.attrs.size() < 256)
        {
            bool bSeen = false;
            for (const auto& a : token.attrs)
                bSeen = bSeen || a.first == name;
            // The first of two equal names wins: "id=x id=y" keeps x.
            if (!bSeen)
            {
                token.attrs.emplace_back(std::move(name), std::wstring());
                DecodeEntities(m_text.data() + nValue, nValueEnd - nValue, token.attrs.back().second);
            }
        }
    }
    // A tag cut off by the end of the page still arrives here and gives a token with what was
    // read.
    m_nPos = i;
    return true;
}
