// Parsing pages into their tree.
#include "html/HtmlDocument.h"

#include <windows.h>
#include <algorithm>
#include "html/HtmlArena.h"
#include "html/HtmlImage.h"
#include "html/HtmlSpareRoom.h"
#include "html/HtmlTokenizer.h"
#include "html/HtmlTreeBuilder.h"
#include "html/HtmlUrl.h"

namespace {

// Turns the bytes of a page into a tree of nodes. Parse settles the code page, decodes the bytes
// to UTF-16 and hands them to ParseText, which replaces the old tree with an empty html and body
// and resets the page's fields. Build then feeds the tokenizer's tokens to the tree builder and
// copies the base, depth and title from it. Since ParseText resets the code page to 936, Parse
// must store the real one after that call. Resolve later uses the stored base to complete the
// page's references.
std::string LowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c + 32);
    return s;
}

} // namespace

CHtmlDocument::CHtmlDocument() : m_pBody(nullptr), m_nCodePage(936), m_nMaxDepth(0)
{
    // Parsing empty text gives a new document its root and body, so Body() and Root() can be used
    // before a page is loaded.
    ParseText(L"");
}

CHtmlDocument::~CHtmlDocument() {}

unsigned CHtmlDocument::CodePageOfCharset(const std::string& strName)
{
    std::string s = LowerAscii(strName);
    if (s == "gbk" || s == "gb2312" || s == "gb18030" || s == "x-gbk" || s == "cp936" || s == "gb_2312-80")
        return 936;
    if (s == "big5" || s == "big-5" || s == "cp950" || s == "x-x-big5")
        return 950;
    if (s == "utf-8" || s == "utf8")
        return 65001;
    return 0;
}

std::string CHtmlDocument::MetaCharset(const char* pData, size_t nSize)
{
    // A charset is looked for in the first 4096 bytes. The copy is lower case, so tags match
    // however they are written, and the name is returned in lower case too.
    std::string head = LowerAscii(std::string(pData, std::min<size_t>(nSize, 4096)));
    size_t nMeta = 0;
    while ((nMeta = head.find("<meta", nMeta)) != std::string::npos)
    {
        size_t nEnd = head.find('>', nMeta);
        if (nEnd == std::string::npos)
            nEnd = head.size();
        size_t nAt = head.find("charset", nMeta);
        // A "charset" found past the end of this tag does not belong to it, and the search goes on
        // with the next meta tag.
        if (nAt != std::string::npos && nAt < nEnd)
        {
            // Steps over the 7 letters of "charset", then over spaces, the equals sign and quotes.
            // In content="text/html; charset=gb2312" the name starts at g and stops at the closing
            // quote, giving gb2312.
            size_t i = nAt + 7;
            while (i < nEnd && (head[i] == ' ' || head[i] == '=' || head[i] == '"' || head[i] == '\''))
                ++i;
            size_t j = i;
            while (j < nEnd && (isalnum((unsigned char)head[j]) || head[j] == '-' || head[j] == '_'))
                ++j;
            if (j > i)
                return head.substr(i, j - i);
        }
        nMeta = nEnd;
    }
    return std::string();
}

std::wstring CHtmlDocument::Decode(const char* pData, size_t nSize, unsigned nCodePage)
{
    std::wstring out;
    DecodeInto(pData, nSize, nCodePage, out);
    return out;
}

void CHtmlDocument::DecodeInto(const char* pData, size_t nSize, unsigned nCodePage, std::wstring& out)
{
    out.clear();
    if (nSize == 0)
        return;
    // The Windows call takes its lengths as int, so longer input is cut to what an int can hold.
    if (nSize > 0x7FFFFFF0)
        nSize = 0x7FFFFFF0;
    // One pass: a byte never gives more than one UTF-16 unit, so room for as
    // many as there are bytes holds the text (counting first took another
    // whole pass); a code page that gives more is counted.
    out.resize(nSize);
    int n = ::MultiByteToWideChar(nCodePage, 0, pData, (int)nSize, &out[0], (int)nSize);
    if (n <= 0 && ::GetLastError() == ERROR_INSUFFICIENT_BUFFER)
    {
        n = ::MultiByteToWideChar(nCodePage, 0, pData, (int)nSize, nullptr, 0);
        if (n <= 0)
        {
            out.clear();
            return;
        }
        out.assign((size_t)n, L'\0');
        n = ::MultiByteToWideChar(nCodePage, 0, pData, (int)nSize, &out[0], n);
    }
    // Cuts the string from one unit per byte to the units really written: three bytes of UTF-8
    // that make one character leave one unit. A failed conversion leaves it empty.
    out.resize(n > 0 ? (size_t)n : 0);
}

void CHtmlDocument::Parse(const char* pData, size_t nSize, const char* lpszCharset)
{
    unsigned nCodePage = 0;
    // A UTF-8 mark is skipped and settles the code page, so neither the caller's charset nor the
    // meta tag is asked.
    if (nSize >= 3 && (BYTE)pData[0] == 0xEF && (BYTE)pData[1] == 0xBB && (BYTE)pData[2] == 0xBF)
    {
        pData += 3;
        nSize -= 3;
        nCodePage = 65001;
    }
    else if (nSize >= 2 && (BYTE)pData[0] == 0xFF && (BYTE)pData[1] == 0xFE)
    {
        // The bytes after the mark are already UTF-16 in the machine's own order and are copied
        // without decoding. The division by 2 drops an odd last byte.
        std::wstring text((const wchar_t*)(pData + 2), (nSize - 2) / 2);
        m_nCodePage = 1200;
        ParseText(text);
        // Set again because ParseText has just put 936 there.
        m_nCodePage = 1200;
        return;
    }
    if (nCodePage == 0 && lpszCharset != nullptr && *lpszCharset != '\0')
        nCodePage = CodePageOfCharset(lpszCharset);
    // Reached too when the caller named a charset that CodePageOfCharset does not know.
    if (nCodePage == 0)
        nCodePage = CodePageOfCharset(MetaCharset(pData, nSize));
    if (nCodePage == 0)
        nCodePage = 936;
    // The decoded text is read once and dropped: its room (twice the
    // page's bytes) is kept for the next page (see CHtmlSpareRoom).
    static auto* s_pSpareText = new CHtmlSpareRoom<std::wstring>(16 << 20);
    std::wstring text;
    s_pSpareText->Take(text);
    DecodeInto(pData, nSize, nCodePage, text);
    ParseText(text);
    s_pSpareText->Give(text);
    // This has to follow ParseText, which resets the code page to 936.
    m_nCodePage = nCodePage;
}

void CHtmlDocument::ParseText(const std::wstring& strText)
{
    // The lists of the page's nodes come from one store of its own, freed
    // with the last node that uses it.
    CHtmlArena* pArena = new CHtmlArena;
    // Replacing the root destroys the former tree, so node pointers taken from an earlier page are
    // dead from here on. m_strUrl and m_images are not touched.
    m_pRoot.reset(new CHtmlNode(CHtmlNode::ELEMENT, pArena));
    m_pRoot->m_strTag = L"html";
    // The root owns the body; m_pBody is a plain pointer into the tree and lives as long as
    // m_pRoot does.
    m_pBody = m_pRoot->Append(std::unique_ptr<CHtmlNode>(new CHtmlNode(CHtmlNode::ELEMENT, pArena)));
    // Given up only now, when both nodes have been made on the store.
    pArena->Release();
    m_pBody->m_strTag = L"body";
    m_strTitle.clear();
    m_strBase.clear();
    m_nMaxDepth = 1;
    m_nCodePage = 936;
    Build(strText);
}

void CHtmlDocument::Build(const std::wstring& strText)
{
    CHtmlTokenizer tokenizer(strText);
    CHtmlTokenizer::Token token;
    // A tag's attributes are read into the page's store, where the element
    // made for it takes them as they are.
    token.attrs = CHtmlNode::Attributes(CHtmlArenaAllocator<CHtmlNode::Attributes::value_type>(m_pBody->Arena()));
    CHtmlTreeBuilder builder(m_pBody);
    // One token object serves the whole loop. Its text and attributes are moved into the builder,
    // so they must not be read after those calls.
    while (tokenizer.Next(token))
    {
        if (token.kind == CHtmlTokenizer::Token::COMMENT)
            continue;
        if (token.kind == CHtmlTokenizer::Token::TEXT)
            builder.Text(std::move(token.strText));
        else if (token.kind == CHtmlTokenizer::Token::END_TAG)
            builder.EndTag(token.strName);
        else
            builder.StartTag(token.strName, std::move(token.attrs), token.bSelfClosing);
    }
    builder.Finish();
    // Taken over after Finish, when the builder has seen the whole page.
    m_strBase = builder.m_strBase;
    m_nMaxDepth = builder.m_nMaxDepth;
    m_strTitle = builder.m_strTitle;
    // The title keeps single spaces.
    std::wstring title;
    for (wchar_t c : m_strTitle)
    {
        if (c == L'\r' || c == L'\n' || c == L'\t')
            c = L' ';
        // Leading spaces and repeats are skipped and a last space is removed after the loop: "  A
        // \n B " becomes "A B".
        if (c == L' ' && (title.empty() || title.back() == L' '))
            continue;
        title += c;
    }
    while (!title.empty() && title.back() == L' ')
        title.pop_back();
    m_strTitle = title;
}

std::string CHtmlDocument::Narrow(const std::wstring& strText)
{
    if (strText.empty())
        return std::string();
    // The first call only counts the bytes; the second fills a string of exactly that size.
    int n = ::WideCharToMultiByte(936, 0, strText.data(), (int)strText.size(), nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string out((size_t)n, '\0');
    ::WideCharToMultiByte(936, 0, strText.data(), (int)strText.size(), &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring CHtmlDocument::Widen(const std::string& strText)
{
    return Decode(strText.data(), strText.size(), 936);
}

std::string CHtmlDocument::Resolve(const std::wstring& strRef) const
{
    std::string base = m_strUrl;
    // The page's base may itself be relative, so it is resolved against the page's address first
    // and the reference against the result.
    if (!m_strBase.empty())
        base = CHtmlUrl::Resolve(base, Narrow(m_strBase));
    return CHtmlUrl::Resolve(base, Narrow(strRef));
}
