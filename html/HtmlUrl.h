// CHtmlUrl: addresses as the renderer loads them: http and https,
// res://<module>/<number>, file addresses and plain paths, about:blank.
// Relative addresses are resolved against the page's own; a "javascript:"
// or any other scheme is kept as it is (it goes nowhere).
#pragma once
#include <string>

class CHtmlUrl
{
public:
    enum Scheme { NONE, HTTP, HTTPS, FILE, RES, ABOUT, OTHER };

    explicit CHtmlUrl(const std::string& strUrl);

    Scheme GetScheme() const { return m_scheme; }
    // http(s): host, port and the path with its query ("/" at least).
    const std::string& Host() const { return m_strHost; }
    unsigned short Port() const { return m_nPort; }
    const std::string& Path() const { return m_strPath; }
    // file addresses and paths: the file's path with backslashes; res: the
    // module; about: what follows the colon.
    const std::string& FilePath() const { return m_strFile; }
    // res: the resource name or number.
    const std::string& Resource() const { return m_strResource; }
    bool IsValid() const { return m_bValid; }

    static Scheme SchemeOf(const std::string& strUrl);
    // The address of the reference on the page at the base address.
    static std::string Resolve(const std::string& strBase, const std::string& strRef);
    // The address without its "#fragment".
    static std::string WithoutFragment(const std::string& strUrl);
    // Percent-encodes the bytes as a form field does (GBK bytes as %XX,
    // spaces as '+').
    static std::string FormEncode(const std::string& strBytes);

private:
    Scheme m_scheme;
    std::string m_strHost, m_strPath, m_strFile, m_strResource;
    unsigned short m_nPort;
    bool m_bValid;
};
