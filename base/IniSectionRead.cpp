/*
 * Holds one section as a single string of NUL-ended lines and answers lookups from it without
 * going back to the file. Both constructors fill m_text in the same form; String and Int then go
 * through Copied, which finds the line, takes off quotes and limits the length. The text is read
 * once, so an existing object does not show later writes to the file. Each lookup scans from the
 * start of the text.
 */
#include "base/IniSectionRead.h"
#include "base/IniSectionMerge.h"
#include <algorithm>
#include <ctype.h>

namespace {

// Without the blanks the system trims from lines, names and values.
std::string Trimmed(const std::string& s)
{
    const char* const pszBlanks = " \t\v\f\x1A\r";
    const size_t b = s.find_first_not_of(pszBlanks);
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(pszBlanks) - b + 1);
}

// Counts a double-byte character as one; a lead byte at the very end counts as one too.
size_t CharacterCount(const std::string& s)
{
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i++, n++)
        if (IsDBCSLeadByteEx(936, (BYTE)s[i]) && i + 1 < s.size())
            i++;
    return n;
}

// The first n characters (a double-byte character is one).
std::string Characters(const std::string& s, size_t n)
{
    size_t i = 0;
    for (size_t k = 0; k < n && i < s.size(); k++)
        i += IsDBCSLeadByteEx(936, (BYTE)s[i]) && i + 1 < s.size() ? 2 : 1;
    return s.substr(0, i);
}

} // namespace

CIniSectionRead::CIniSectionRead(LPCSTR lpszSection, LPCSTR lpszFile)
{
    std::vector<char> buffer(16 * 1024);
    for (;;)
    {
        // The system returns the buffer size less 2 when it cuts the list, hence the n + 2 test.
        // The buffer doubles from 16 KiB up to 16 MiB, where whatever was read is accepted. The
        // assign takes an explicit length because the list contains NULs.
        const DWORD n = ::GetPrivateProfileSectionA(lpszSection, buffer.data(), (DWORD)buffer.size(), lpszFile);
        // A list that filled the buffer may have been cut: read again.
        if (n + 2 < buffer.size() || buffer.size() >= (16u << 20))
        {
            m_text.assign(buffer.data(), std::min<size_t>(n, buffer.size()));
            break;
        }
        buffer.assign(buffer.size() * 2, '\0');
    }
}

CIniSectionRead::CIniSectionRead(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
    {
        const std::string strLine = Trimmed(line);
        if (strLine.empty() || strLine[0] == ';')
            continue;
        const size_t equal = strLine.find('=');
        // A line without '=' is kept whole, so that Copied still finds it as a key and gives the
        // default. " a = 1 " is stored as "a=1".
        m_text += equal == std::string::npos
                      ? strLine
                      : Trimmed(strLine.substr(0, equal)) + "=" + Trimmed(strLine.substr(equal + 1));
        m_text += '\0';
    }
}

CString CIniSectionRead::String(LPCSTR lpszKey, LPCSTR lpszDefault) const
{
    return Copied(lpszKey, lpszDefault, 4096);
}

// The default is returned only for an empty or missing value; text without leading digits, such as
// "xyz", gives 0.
int CIniSectionRead::Int(LPCSTR lpszKey, int nDefault) const
{
    const CString strValue = Copied(lpszKey, "", 30);
    if (strValue.IsEmpty())
        return nDefault;
    const unsigned char* s = (const unsigned char*)(LPCSTR)strValue;
    while (*s != 0 && *s <= ' ')
        s++;
    bool bNegative = false;
    if (*s == '-' || *s == '+')
        bNegative = *s++ == '-';
    unsigned nBase = 10;
    // Prefixes count in lower case only: "0X10" stops at the 'X' and gives 0. "-0x1F" gives 1 * 16
    // + 15 = 31, then -31.
    if (s[0] == '0' && (s[1] == 'b' || s[1] == 'o' || s[1] == 'x'))
    {
        nBase = s[1] == 'b' ? 2 : s[1] == 'o' ? 8 : 16;
        s += 2;
    }
    unsigned nValue = 0;
    for (; *s != 0; s++)
    {
        const unsigned nDigit = *s >= '0' && *s <= '9'   ? *s - '0'
                                : *s >= 'a' && *s <= 'z' ? *s - 'a' + 10
                                : *s >= 'A' && *s <= 'Z' ? *s - 'A' + 10
                                                         : 99u;
        if (nDigit >= nBase)
            break;
        // Unsigned arithmetic wraps on overflow without undefined behaviour: "4294967295" comes
        // out as -1.
        nValue = nValue * nBase + nDigit;
    }
    return (int)(bNegative ? 0u - nValue : nValue);
}

// The default takes the same path as a found value, so it too loses its quotes and is cut to nSize
// - 1 characters.
CString CIniSectionRead::Copied(LPCSTR lpszKey, LPCSTR lpszDefault, size_t nSize) const
{
    const std::string strKey = FoldedIniName(lpszKey != NULL ? lpszKey : "");
    std::string value = lpszDefault != NULL ? lpszDefault : "";
    for (size_t at = 0; at < m_text.size();)
    {
        const size_t end = std::min(m_text.find('\0', at), m_text.size());
        const std::string line = m_text.substr(at, end - at);
        at = end + 1;
        const size_t equal = line.find('=');
        // Without a '=' equal is npos, and substr then compares the whole line as the key.
        if (FoldedIniName(line.substr(0, equal)) != strKey)
            continue;
        // A matching line without '=' leaves the default and still ends the search, so a later
        // "key=value" line is not reached.
        if (equal != std::string::npos)
            value = line.substr(equal + 1);
        break;
    }
    // One pair of matching quotes around the value goes when it fits.
    size_t nFrom = 0;
    char cQuote = 0;
    if (value.size() > 1 && (value[0] == '\'' || value[0] == '"') && value.back() == value[0])
        cQuote = value[nFrom++];
    std::string copied = Characters(value.substr(nFrom), nSize - 1);
    // The closing quote is dropped only if the cut has not already taken it. With nSize 30, 40
    // characters in quotes leave 41 after the opening quote, so the first 29 are returned and
    // nothing more is erased.
    if (cQuote != 0 && nSize >= CharacterCount(value.substr(nFrom)) && !copied.empty())
        copied.erase(copied.size() - 1);
    return CString(copied.c_str());
}
