// Web archives.
#include "html/HtmlMhtReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The cast matters: tolower is undefined for negative values, which bytes above 127 would be as
// plain char. The length stays the same, and Parameter relies on that.
std::string Lower(std::string s)
{
    for (char& c : s)
        c = (char)tolower((unsigned char)c);
    return s;
}

std::string Trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && isspace((unsigned char)s[a]))
        ++a;
    while (b > a && isspace((unsigned char)s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

// The headers of a part (names lower case, folded lines joined) and where
// its body starts.
size_t ReadHeaders(const std::string& text, size_t nStart, size_t nLimit, std::map<std::string, std::string>& headers)
{
    size_t i = nStart;
    std::string last;
    while (i < nLimit)
    {
        size_t nEnd = text.find('\n', i);
        // A line break past the limit belongs to the next part, so the line is cut at nLimit.
        if (nEnd == std::string::npos || nEnd > nLimit)
            nEnd = nLimit;
        std::string line = text.substr(i, nEnd - i);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        i = nEnd + 1;
        // The blank line ends the headers. A last line without a break puts i one past the limit,
        // hence the minimum.
        if (line.empty())
            return std::min(i, nLimit);
        // A boundary often stands on a folded line of its own; joining it to the content-type lets
        // Parameter find it.
        if ((line[0] == ' ' || line[0] == '\t') && !last.empty())
        {
            // The length is tested before the text is added, so a value stops growing once it has
            // reached 4096 characters.
            if (headers[last].size() < 4096)
                headers[last] += " " + Trim(line);
            continue;
        }
        size_t nColon = line.find(':');
        if (nColon == std::string::npos)
            continue;
        last = Lower(Trim(line.substr(0, nColon)));
        // When a header is repeated, the last one wins.
        headers[last] = Trim(line.substr(nColon + 1));
    }
    // No blank line was found, so the part has headers only and its body is empty.
    return nLimit;
}

// A parameter of a header value (boundary="x", charset=gbk).
std::string Parameter(const std::string& value, const char* pszName)
{
    // The name is sought in the lower-case copy and the value cut from the original at the same
    // position, because a boundary is case-sensitive. pszName must be lower case.
    std::string lower = Lower(value);
    size_t at = lower.find(std::string(pszName) + "=");
    if (at == std::string::npos)
        return std::string();
    at += strlen(pszName) + 1;
    if (at < value.size() && value[at] == '"')
    {
        size_t nEnd = value.find('"', at + 1);
        // Without a closing quote the rest of the value is taken.
        return value.substr(at + 1, nEnd == std::string::npos ? std::string::npos : nEnd - at - 1);
    }
    size_t nEnd = value.find_first_of("; \t", at);
    return value.substr(at, nEnd == std::string::npos ? std::string::npos : nEnd - at);
}

} // namespace

bool CHtmlMhtReader::IsArchive(const char* pData, size_t nSize)
{
    std::string head = Lower(std::string(pData, nSize < 4096 ? nSize : 4096));
    // npos is the largest value, so the minimum picks whichever blank line exists, or the first of
    // the two. With neither, all of the head counts as headers.
    size_t nEnd = std::min(head.find("\n\n"), head.find("\r\n\r\n"));
    size_t at = head.find("multipart/related");
    size_t nType = head.find("content-type:");
    // A page that only mentions multipart/related in its text fails here, since the words must
    // come before the first blank line and after a content-type.
    return at != std::string::npos && at < nEnd && nType < at;
}

std::string CHtmlMhtReader::DecodeBase64(const std::string& text)
{
    std::string out;
    unsigned buffer = 0;
    int nBits = 0;
    for (unsigned char c : text)
    {
        int v = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52
              : c == '+' ? 62 : c == '/' ? 63 : -1;
        // Line breaks, padding and other characters outside the alphabet are skipped.
        if (v < 0)
            continue;
        // Only the low nBits bits are still unread; older ones shift out at the top. For "TWFu", T
        // and W (19 and 22) make 1238 in 12 bits: shifted right by 4 that gives 77, "M", and 4
        // bits wait for the next character.
        buffer = (buffer << 6) | (unsigned)v;
        nBits += 6;
        if (nBits >= 8)
        {
            nBits -= 8;
            out += (char)((buffer >> nBits) & 0xFF);
        }
    }
    // Fewer than 8 bits left over are padding and are dropped: "TQ==" gives just "M".
    return out;
}

std::string CHtmlMhtReader::DecodeQuotedPrintable(const std::string& text)
{
    auto Hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '=')
        {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\n')
            i += 1;   // a soft line break
        else if (i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n')
            i += 2;
        else if (i + 2 < text.size() && Hex(text[i + 1]) >= 0 && Hex(text[i + 2]) >= 0)
        {
            // "=E4" becomes 14 * 16 + 4 = 228. An equals sign that starts neither a line break nor
            // two hex digits is kept as it is.
            out += (char)(Hex(text[i + 1]) * 16 + Hex(text[i + 2]));
            i += 2;
        }
        else
            out += '=';
    }
    return out;
}

bool CHtmlMhtReader::Read(const char* pData, size_t nSize)
{
    const std::string text(pData, nSize);
    std::map<std::string, std::string> headers;
    size_t nBody = ReadHeaders(text, 0, text.size(), headers);
    // A missing content-type yields an empty string here, so the boundary is empty and Read
    // returns false.
    std::string boundary = Parameter(headers["content-type"], "boundary");
    if (boundary.empty())
        return false;
    const std::string marker = "--" + boundary;
    bool bPage = false;
    size_t at = text.find(marker, nBody);
    int nParts = 0;
    // At most 1000 parts are looked at; later ones are ignored.
    while (at != std::string::npos && nParts++ < 1000)
    {
        size_t nStart = at + marker.size();
        if (text.compare(nStart, 2, "--") == 0)
            break;   // the closing boundary
        size_t nNext = text.find(marker, nStart);
        // The last part may lack a closing boundary and then runs to the end of the text.
        size_t nEnd = nNext == std::string::npos ? text.size() : nNext;
        // The part's headers start on the line after the boundary.
        size_t nLineEnd = text.find('\n', nStart);
        // A boundary with no line after it makes an empty part, which keeps nStart from passing
        // nEnd.
        nStart = nLineEnd == std::string::npos || nLineEnd >= nEnd ? nEnd : nLineEnd + 1;
        std::map<std::string, std::string> partHeaders;
        size_t nPartBody = ReadHeaders(text, nStart, nEnd, partHeaders);
        std::string body = text.substr(nPartBody, nEnd - nPartBody);
        std::string encoding = Lower(partHeaders["content-transfer-encoding"]);
        // Other encodings, such as 7bit or 8bit, leave the body as it stands.
        if (encoding == "base64")
            body = DecodeBase64(body);
        else if (encoding == "quoted-printable")
            body = DecodeQuotedPrintable(body);
        std::string type = Lower(partHeaders["content-type"]);
        std::string location = partHeaders["content-location"];
        // Compares the first nine characters only, as parameters may follow the type. Later html
        // parts are stored with the others if they have a location.
        if (!bPage && type.compare(0, 9, "text/html") == 0)
        {
            m_strHtml = body;
            m_strCharset = Parameter(partHeaders["content-type"], "charset");
            m_strLocation = location;
            bPage = true;
        }
        else if (!location.empty())
            m_parts[location] = body;
        at = nNext;
    }
    // Parts may already be in m_parts when this is false, so the caller must go by the return
    // value.
    return bPage;
}
