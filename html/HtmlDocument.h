// CHtmlDocument: a page parsed into a tree of CHtmlNode. The bytes are
// decoded by their charset (a byte-order mark first, then the caller's
// charset, then the meta tag's; GBK when none is named): GBK, gb2312,
// BIG5 and UTF-8. The tree builder recovers what old hand-written pages
// leave out: implied ends of p, li, dt, dd, td, th, tr and option, end
// tags in the wrong order, tags never closed. It never nests deeper than
// MAX_DEPTH: deeper elements are laid beside each other.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "html/HtmlNode.h"

class CHtmlImage;

class CHtmlDocument
{
public:
    enum { MAX_DEPTH = 256 };

    CHtmlDocument();
    ~CHtmlDocument();

    // Parses the bytes; lpszCharset (may be null or empty) is the caller's.
    void Parse(const char* pData, size_t nSize, const char* lpszCharset = nullptr);
    // Parses text already decoded.
    void ParseText(const std::wstring& strText);

    // The code page of a charset name (936, 950, 65001); 0 when unknown.
    static unsigned CodePageOfCharset(const std::string& strName);
    // The charset named by a meta tag in the first bytes; empty when none.
    static std::string MetaCharset(const char* pData, size_t nSize);
    static std::wstring Decode(const char* pData, size_t nSize, unsigned nCodePage);
    // The same into a string whose room is reused.
    static void DecodeInto(const char* pData, size_t nSize, unsigned nCodePage, std::wstring& out);

    CHtmlNode* Body() const { return m_pBody; }
    CHtmlNode* Root() const { return m_pRoot.get(); }
    const std::wstring& Title() const { return m_strTitle; }
    const std::wstring& BaseHref() const { return m_strBase; }
    unsigned CodePage() const { return m_nCodePage; }
    int Depth() const { return m_nMaxDepth; }

    // The address of a reference of the page (its base applied), in the
    // program's code page.
    std::string Resolve(const std::wstring& strRef) const;
    static std::string Narrow(const std::wstring& strText);
    static std::wstring Widen(const std::string& strText);

    // The page's own address (what relative addresses resolve against).
    std::string m_strUrl;
    // The images of the page by their resolved address; a null entry was
    // asked for and could not be read.
    std::map<std::string, std::shared_ptr<CHtmlImage>> m_images;

private:
    void Build(const std::wstring& strText);

    std::unique_ptr<CHtmlNode> m_pRoot;
    CHtmlNode* m_pBody;
    std::wstring m_strTitle;
    std::wstring m_strBase;
    unsigned m_nCodePage;
    int m_nMaxDepth;
};
