// Parsing pages into their tree.
#include "html/HtmlDocument.h"

#include <windows.h>
#include <algorithm>
#include "html/HtmlImage.h"
#include "html/HtmlTokenizer.h"
#include "html/HtmlUrl.h"

namespace {

bool IsVoid(const std::wstring& tag)
{
    static const wchar_t* const VOIDS[] = {L"br",   L"hr",    L"img",   L"input", L"meta", L"link",
                                           L"base", L"basefont", L"area", L"col",  L"param", L"wbr",
                                           L"embed", L"frame", L"isindex", L"spacer", L"bgsound"};
    for (const wchar_t* p : VOIDS)
        if (tag == p)
            return true;
    return false;
}

// Starting one of these closes an open p.
bool ClosesParagraph(const std::wstring& tag)
{
    static const wchar_t* const BLOCKS[] = {L"p",  L"div", L"h1", L"h2", L"h3", L"h4", L"h5", L"h6",
                                            L"ul", L"ol",  L"dl", L"table", L"pre", L"center", L"hr",
                                            L"form", L"blockquote", L"address", L"li", L"dt", L"dd"};
    for (const wchar_t* p : BLOCKS)
        if (tag == p)
            return true;
    return false;
}

// Ignored as elements: their place is the document's own.
bool IsFrameTag(const std::wstring& tag)
{
    return tag == L"html" || tag == L"head" || tag == L"body";
}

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
    std::string head = LowerAscii(std::string(pData, std::min<size_t>(nSize, 4096)));
    size_t nMeta = 0;
    while ((nMeta = head.find("<meta", nMeta)) != std::string::npos)
    {
        size_t nEnd = head.find('>', nMeta);
        if (nEnd == std::string::npos)
            nEnd = head.size();
        size_t nAt = head.find("charset", nMeta);
        if (nAt != std::string::npos && nAt < nEnd)
        {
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
    if (nSize == 0)
        return std::wstring();
    if (nSize > 0x7FFFFFF0)
        nSize = 0x7FFFFFF0;
    int n = ::MultiByteToWideChar(nCodePage, 0, pData, (int)nSize, nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring out((size_t)n, L'\0');
    ::MultiByteToWideChar(nCodePage, 0, pData, (int)nSize, &out[0], n);
    return out;
}

void CHtmlDocument::Parse(const char* pData, size_t nSize, const char* lpszCharset)
{
    unsigned nCodePage = 0;
    if (nSize >= 3 && (BYTE)pData[0] == 0xEF && (BYTE)pData[1] == 0xBB && (BYTE)pData[2] == 0xBF)
    {
        pData += 3;
        nSize -= 3;
        nCodePage = 65001;
    }
    else if (nSize >= 2 && (BYTE)pData[0] == 0xFF && (BYTE)pData[1] == 0xFE)
    {
        std::wstring text((const wchar_t*)(pData + 2), (nSize - 2) / 2);
        m_nCodePage = 1200;
        ParseText(text);
        m_nCodePage = 1200;
        return;
    }
    if (nCodePage == 0 && lpszCharset != nullptr && *lpszCharset != '\0')
        nCodePage = CodePageOfCharset(lpszCharset);
    if (nCodePage == 0)
        nCodePage = CodePageOfCharset(MetaCharset(pData, nSize));
    if (nCodePage == 0)
        nCodePage = 936;
    std::wstring text = Decode(pData, nSize, nCodePage);
    ParseText(text);
    m_nCodePage = nCodePage;
}

void CHtmlDocument::ParseText(const std::wstring& strText)
{
    m_pRoot.reset(new CHtmlNode(CHtmlNode::ELEMENT));
    m_pRoot->m_strTag = L"html";
    m_pBody = m_pRoot->Append(std::unique_ptr<CHtmlNode>(new CHtmlNode(CHtmlNode::ELEMENT)));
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
    std::vector<CHtmlNode*> open;   // the open elements under the body
    open.push_back(m_pBody);
    bool bInTitle = false;

    auto Top = [&]() { return open.back(); };
    // Pops up to and including the nearest open element with the tag, not
    // past one of the stoppers; false when there is none.
    auto CloseTo = [&](const std::wstring& tag, std::initializer_list<const wchar_t*> stoppers) {
        for (size_t i = open.size(); i-- > 1;)
        {
            if (open[i]->m_strTag == tag)
            {
                open.resize(i);
                return true;
            }
            for (const wchar_t* s : stoppers)
                if (open[i]->m_strTag == s)
                    return false;
        }
        return false;
    };
    auto HasOpen = [&](const wchar_t* tag, std::initializer_list<const wchar_t*> stoppers) {
        for (size_t i = open.size(); i-- > 1;)
        {
            if (open[i]->m_strTag == tag)
                return true;
            for (const wchar_t* s : stoppers)
                if (open[i]->m_strTag == s)
                    return false;
        }
        return false;
    };

    while (tokenizer.Next(token))
    {
        if (token.kind == CHtmlTokenizer::Token::COMMENT)
            continue;
        if (token.kind == CHtmlTokenizer::Token::TEXT)
        {
            if (bInTitle)
            {
                m_strTitle += token.strText;
                continue;
            }
            if (token.strText.empty())
                continue;
            CHtmlNode* pTop = Top();
            if (!pTop->m_children.empty() && pTop->m_children.back()->IsText() &&
                !pTop->Is(L"script") && !pTop->Is(L"style"))
            {
                pTop->m_children.back()->m_strText += token.strText;
                continue;
            }
            std::unique_ptr<CHtmlNode> pText(new CHtmlNode(CHtmlNode::TEXT));
            pText->m_strText = token.strText;
            pTop->Append(std::move(pText));
            continue;
        }
        const std::wstring& tag = token.strName;
        if (token.kind == CHtmlTokenizer::Token::END_TAG)
        {
            if (tag == L"title")
                bInTitle = false;
            else if (IsFrameTag(tag))
                ;
            else if (tag == L"td" || tag == L"th")
                CloseTo(tag, {L"table"});
            else if (tag == L"tr" || tag == L"tbody" || tag == L"thead" || tag == L"tfoot")
                CloseTo(tag, {L"table"});
            else if (tag == L"li")
                CloseTo(tag, {L"ul", L"ol"});
            else if (tag == L"p" && !HasOpen(L"p", {L"table", L"td", L"th"}))
            {
                // "</p>" alone stands for an empty paragraph.
                std::unique_ptr<CHtmlNode> p(new CHtmlNode(CHtmlNode::ELEMENT));
                p->m_strTag = L"p";
                Top()->Append(std::move(p));
            }
            else
                CloseTo(tag, {});
            continue;
        }
        // Start tags.
        if (tag == L"title")
        {
            bInTitle = !token.bSelfClosing;
            m_strTitle.clear();
            continue;
        }
        if (IsFrameTag(tag))
        {
            if (tag == L"body")
                for (auto& a : token.attrs)
                    if (!m_pBody->HasAttr(a.first.c_str()))
                        m_pBody->SetAttr(a.first, a.second);
            continue;
        }
        if (tag == L"base")
        {
            for (auto& a : token.attrs)
                if (a.first == L"href" && m_strBase.empty())
                    m_strBase = a.second;
            continue;
        }
        // Implied ends.
        if (ClosesParagraph(tag))
            CloseTo(L"p", {L"table", L"td", L"th", L"div", L"center", L"blockquote", L"li", L"form"});
        if (tag == L"li")
            CloseTo(L"li", {L"ul", L"ol", L"table"});
        else if (tag == L"dt" || tag == L"dd")
        {
            if (!CloseTo(L"dt", {L"dl", L"table"}))
                CloseTo(L"dd", {L"dl", L"table"});
        }
        else if (tag == L"option")
            CloseTo(L"option", {L"select"});
        else if (tag == L"td" || tag == L"th")
        {
            if (!CloseTo(L"td", {L"tr", L"table"}))
                CloseTo(L"th", {L"tr", L"table"});
            if (!HasOpen(L"tr", {L"table"}) && HasOpen(L"table", {}))
            {
                // A cell straight in a table gets its row.
                CHtmlNode* pRow = Top()->Append(std::unique_ptr<CHtmlNode>(new CHtmlNode(CHtmlNode::ELEMENT)));
                pRow->m_strTag = L"tr";
                if ((int)open.size() < MAX_DEPTH)
                    open.push_back(pRow);
            }
        }
        else if (tag == L"tr")
        {
            for (size_t i = open.size(); i-- > 1;)
            {
                const std::wstring& t = open[i]->m_strTag;
                if (t == L"table")
                    break;
                if (t == L"tr")
                {
                    open.resize(i);
                    break;
                }
            }
        }
        std::unique_ptr<CHtmlNode> pNode(new CHtmlNode(CHtmlNode::ELEMENT));
        pNode->m_strTag = tag;
        pNode->m_attrs = std::move(token.attrs);
        if (tag == L"textarea" || tag == L"input")
            pNode->m_strValue = tag == L"input" ? pNode->Attr(L"value") : std::wstring();
        if (tag == L"input")
            pNode->m_bChecked = pNode->HasAttr(L"checked");
        CHtmlNode* pAdded = Top()->Append(std::move(pNode));
        if (IsVoid(tag) || token.bSelfClosing)
            continue;
        if ((int)open.size() < MAX_DEPTH)
        {
            open.push_back(pAdded);
            m_nMaxDepth = std::max(m_nMaxDepth, (int)open.size());
        }
    }
    // Text areas and selects take their start state from their content.
    m_pBody->ForEach([](CHtmlNode* p) {
        if (p->Is(L"textarea"))
            p->m_strValue = p->InnerText();
        else if (p->Is(L"select"))
        {
            int nIndex = 0;
            p->m_nSelected = 0;
            p->ForEach([&](CHtmlNode* q) {
                if (q->Is(L"option"))
                {
                    if (q->HasAttr(L"selected"))
                        p->m_nSelected = nIndex;
                    ++nIndex;
                }
            });
        }
    });
    // The title keeps single spaces.
    std::wstring title;
    for (wchar_t c : m_strTitle)
    {
        if (c == L'\r' || c == L'\n' || c == L'\t')
            c = L' ';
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
    if (!m_strBase.empty())
        base = CHtmlUrl::Resolve(base, Narrow(m_strBase));
    return CHtmlUrl::Resolve(base, Narrow(strRef));
}
