// CHtmlMhtReader: web archives (.mht): a MIME multipart/related message
// whose first text/html part is the page (quoted-printable, base64 or
// plain) and whose other parts are its pictures, found by their
// Content-Location. Every length is bounded by the bytes given.
#pragma once
#include <map>
#include <string>
#include <vector>

class CHtmlMhtReader
{
public:
    // Whether the bytes look like a web archive (MIME headers naming
    // multipart/related).
    static bool IsArchive(const char* pData, size_t nSize);
    // The page and its parts; false when no text/html part is found.
    bool Read(const char* pData, size_t nSize);

    std::string m_strHtml;        // the page's bytes
    std::string m_strCharset;     // its charset; empty when not named
    std::string m_strLocation;    // its Content-Location; empty when none
    std::map<std::string, std::string> m_parts;   // Content-Location -> decoded bytes

    static std::string DecodeBase64(const std::string& text);
    static std::string DecodeQuotedPrintable(const std::string& text);
};
