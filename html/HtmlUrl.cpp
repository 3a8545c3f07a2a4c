// Addresses of pages.
#include "html/HtmlUrl.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace {

// Takes page addresses apart and joins references to a base address, by string work alone.
// SchemeOf sorts an address by how it begins, and both the constructor and Resolve choose their
// rules by its answer. The constructor fills the fields of one address and marks it valid only
// when the parts its scheme needs are there. Resolve returns a string; for a file base it works
// from the path the constructor has parsed.
std::string Lower(const std::string& s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c + 32);
    return out;
}

// The prefix must be given in lower case, since only s is folded. An s shorter than the prefix
// simply fails the comparison.
bool StartsWith(const std::string& s, const char* pszPrefix)
{
    return Lower(s.substr(0, strlen(pszPrefix))) == pszPrefix;
}

int HexDigit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

std::string PercentDecode(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        // A "%" without two hex digits after it is copied as it stands. "%4a" gives 4 * 16 + 10 =
        // 74, the letter J.
        if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0)
        {
            out += (char)(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        }
        else
            out += s[i];
    }
    return out;
}

// Removes "." and ".." segments of a path whose separator is sep; the part
// before nKeep (a root) stays.
std::string Normalise(const std::string& path, char sep, size_t nKeep)
{
    // With nKeep 1, "/a/../../b" keeps the root "/", and the second ".." finds no part left to
    // remove, so the result is "/b". nKeep must not exceed the path's length, or substr throws.
    std::string root = path.substr(0, nKeep), rest = path.substr(nKeep);
    std::vector<std::string> parts;
    size_t start = 0;
    bool bTrailing = false;
    // The "<=" lets an empty last part through: "a/" gives "a" and "", and joining them puts the
    // closing separator back.
    while (start <= rest.size())
    {
        size_t end = rest.find(sep, start);
        if (end == std::string::npos)
            end = rest.size();
        std::string part = rest.substr(start, end - start);
        // A path ending in a dot segment names a directory: "/a/b/.." becomes "/a/", as with "/a"
        // a later join would take "a" for a file name.
        bTrailing = end == rest.size() && (part == "." || part == "..");
        if (part == "..")
        {
            if (!parts.empty())
                parts.pop_back();
        }
        else if (part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    std::string out = root;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? std::string(1, sep) : std::string()) + parts[i];
    if (bTrailing && !out.empty() && out.back() != sep)
        out += sep;
    return out;
}

} // namespace

CHtmlUrl::Scheme CHtmlUrl::SchemeOf(const std::string& strUrl)
{
    if (StartsWith(strUrl, "http://"))
        return HTTP;
    if (StartsWith(strUrl, "https://"))
        return HTTPS;
    if (StartsWith(strUrl, "file:"))
        return FILE;
    if (StartsWith(strUrl, "res://"))
        return RES;
    if (StartsWith(strUrl, "about:"))
        return ABOUT;
    if (strUrl.size() >= 2 && isalpha((unsigned char)strUrl[0]) && strUrl[1] == ':')
        return FILE;   // a drive path
    if (strUrl.size() >= 2 && strUrl[0] == '\\' && strUrl[1] == '\\')
        return FILE;
    // A colon marks a scheme only after two or more scheme characters: "javascript:x" is OTHER,
    // but "a.htm?t=1:2" stays NONE because of its "?" and "=". This test comes last, as "http" and
    // "file" would pass it too.
    size_t nColon = strUrl.find(':');
    if (nColon != std::string::npos && nColon >= 2)
    {
        bool bScheme = true;
        for (size_t i = 0; i < nColon; ++i)
            bScheme = bScheme && (isalnum((unsigned char)strUrl[i]) || strUrl[i] == '+' || strUrl[i] == '-' || strUrl[i] == '.');
        if (bScheme)
            return OTHER;
    }
    return NONE;
}

CHtmlUrl::CHtmlUrl(const std::string& strUrl) : m_scheme(SchemeOf(strUrl)), m_nPort(0), m_bValid(false)
{
    std::string url = WithoutFragment(strUrl);
    switch (m_scheme)
    {
    case HTTP:
    case HTTPS:
    {
        size_t nStart = m_scheme == HTTP ? 7 : 8;
        size_t nEnd = url.find_first_of("/?", nStart);
        std::string host = url.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
        m_strPath = nEnd == std::string::npos ? "/" : url.substr(nEnd);
        if (!m_strPath.empty() && m_strPath[0] == '?')
            m_strPath = "/" + m_strPath;
        // The login part goes before the colon is looked for: in "u:p@h:81" the first colon would
        // otherwise start the port.
        size_t nAt = host.rfind('@');
        if (nAt != std::string::npos)
            host = host.substr(nAt + 1);
        unsigned long nPort = m_scheme == HTTP ? 80 : 443;
        size_t nColon = host.find(':');
        if (nColon != std::string::npos)
        {
            std::string port = host.substr(nColon + 1);
            host = host.substr(0, nColon);
            char* pEnd = nullptr;
            nPort = port.empty() ? 0 : strtoul(port.c_str(), &pEnd, 10);
            // An empty port leaves pEnd null, so it has to be tested first. Returning here leaves
            // the address invalid, with host and port unset.
            if (port.empty() || *pEnd != '\0' || nPort == 0 || nPort > 65535)
                return;
        }
        m_strHost = host;
        m_nPort = (unsigned short)nPort;
        for (char c : host)
            if (!(isalnum((unsigned char)c) || c == '.' || c == '-' || c == '_'))
                return;
        m_bValid = !host.empty();
        break;
    }
    case FILE:
    {
        std::string path = url;
        if (StartsWith(path, "file:"))
        {
            path = path.substr(5);
            // "///C:/x" has three slashes and a colon at index 4, so it is cut to "C:/x";
            // "//server/share" has two and no drive, and becomes a network path.
            size_t nSlashes = 0;
            while (nSlashes < path.size() && (path[nSlashes] == '/' || path[nSlashes] == '\\'))
                ++nSlashes;
            // file:///C:/x, file://C:/x, file:C:\x; file://server/share/x
            if (path.size() >= nSlashes + 2 && path[nSlashes + 1] == ':')
                path = path.substr(nSlashes);
            else if (nSlashes == 2)
                path = "\\\\" + path.substr(2);
            // Only the "file:" form is decoded; a "%20" in a plain path is part of the name.
            path = PercentDecode(path);
        }
        // A file's name never holds "?": what follows is the address's query.
        size_t nQuery = path.find('?');
        if (nQuery != std::string::npos)
            path = path.substr(0, nQuery);
        for (char& c : path)
            if (c == '/')
                c = '\\';
        m_strFile = path;
        m_bValid = !path.empty();
        break;
    }
    case RES:
    {
        std::string rest = url.substr(6);
        // The last slash is the divider, so the module may hold slashes itself. Decoding comes
        // after the split, so a "%2F" never divides.
        size_t nSlash = rest.rfind('/');
        if (nSlash == std::string::npos || nSlash == 0 || nSlash + 1 >= rest.size())
            return;
        m_strFile = PercentDecode(rest.substr(0, nSlash));
        m_strResource = PercentDecode(rest.substr(nSlash + 1));
        m_bValid = true;
        break;
    }
    case ABOUT:
        m_strFile = url.substr(6);
        m_bValid = true;
        break;
    default:
        break;
    }
}

std::string CHtmlUrl::WithoutFragment(const std::string& strUrl)
{
    size_t nHash = strUrl.find('#');
    return nHash == std::string::npos ? strUrl : strUrl.substr(0, nHash);
}

// The reference is trimmed first. An empty one gives the base unchanged, fragment included, and
// one with its own scheme is returned without a look at the base.
std::string CHtmlUrl::Resolve(const std::string& strBase, const std::string& strRefIn)
{
    std::string ref = strRefIn;
    while (!ref.empty() && isspace((unsigned char)ref.back()))
        ref.pop_back();
    size_t nLead = 0;
    while (nLead < ref.size() && isspace((unsigned char)ref[nLead]))
        ++nLead;
    ref = ref.substr(nLead);
    if (ref.empty())
        return strBase;
    if (SchemeOf(ref) != NONE)
        return ref;
    if (ref[0] == '#')
        return WithoutFragment(strBase) + ref;
    Scheme scheme = SchemeOf(strBase);
    if (scheme == HTTP || scheme == HTTPS)
    {
        std::string prefix = scheme == HTTP ? "http:" : "https:";
        if (ref.compare(0, 2, "//") == 0)
            return prefix + ref;
        size_t nHostEnd = strBase.find_first_of("/?#", prefix.size() + 2);
        std::string origin = strBase.substr(0, nHostEnd);
        if (ref[0] == '/')
            return origin + Normalise(ref, '/', 1);
        std::string path = nHostEnd == std::string::npos ? "/" : strBase.substr(nHostEnd);
        size_t nCut = path.find_first_of("?#");
        if (nCut != std::string::npos)
            path = path.substr(0, nCut);
        if (path.empty() || path[0] != '/')
            path = "/" + path;
        if (ref[0] == '?')
            return origin + path + ref;
        // With the path "/d/a.htm" and the reference "../b.htm?x=../c", dir is "/d/". The query is
        // set aside so that its dots survive, and "/d/../b.htm" becomes "/b.htm".
        std::string dir = path.substr(0, path.rfind('/') + 1);
        std::string joined = dir + ref, query;
        size_t nQuery = joined.find('?');
        if (nQuery != std::string::npos)
            query = joined.substr(nQuery), joined = joined.substr(0, nQuery);
        return origin + Normalise(joined, '/', 1) + query;
    }
    if (scheme == RES)
    {
        std::string dir = strBase.substr(0, strBase.rfind('/') + 1);
        return dir + ref;
    }
    if (scheme == FILE)
    {
        // The answer is a plain path, not a "file:" address. The reference is decoded here, and
        // the constructor decodes only what starts with "file:", so a percent sign is not decoded
        // twice.
        std::string base = CHtmlUrl(strBase).FilePath();
        std::string rel = PercentDecode(ref);
        // The query stays with the address (the page's links talk to its
        // host through it); loading the file ignores it.
        std::string query;
        size_t nQuery = rel.find('?');
        if (nQuery != std::string::npos)
            query = rel.substr(nQuery), rel = rel.substr(0, nQuery);
        if (rel.empty())
            return base + query;
        for (char& c : rel)
            if (c == '/')
                c = '\\';
        // The root "C:\" is three characters that ".." cannot remove: from C:\d\a.htm,
        // "../../b.htm" gives C:\b.htm.
        size_t nRoot = base.size() >= 2 && base[1] == ':' ? 3 : 0;
        if (rel[0] == '\\')
            return Normalise(base.substr(0, 2) + rel, '\\', nRoot) + query;
        std::string dir = base.substr(0, base.rfind('\\') + 1);
        return Normalise(dir + rel, '\\', nRoot) + query;
    }
    return ref;
}

std::string CHtmlUrl::FormEncode(const std::string& strBytes)
{
    static const char HEX[] = "0123456789ABCDEF";
    std::string out;
    // Reading the bytes as unsigned keeps c >> 4 between 0 and 15, an index into HEX: 0xB0 gives
    // "%B0". A literal "+" becomes "%2B", which keeps it apart from an encoded space.
    for (unsigned char c : strBytes)
    {
        if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*')
            out += (char)c;
        else if (c == ' ')
            out += '+';
        else
        {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}
