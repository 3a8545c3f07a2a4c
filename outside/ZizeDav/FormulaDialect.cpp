#include "FormulaDialect.h"
#include <set>

namespace {

const char LINE_NAME_PREFIX = 'S';

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// A byte that continues a name or a number: letters, digits, '_', '.' and
// the bytes of double-byte characters.
bool IsWordByte(unsigned char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.' || c >= 0x80;
}

// The width of the character at i (a GBK lead byte with its trail byte).
size_t Width(const std::string& s, size_t i)
{
    return (unsigned char)s[i] >= 0x81 && i + 1 < s.size() ? 2 : 1;
}

// The quote that starts at i: 1 for ' or ", 2 for the GBK “ ” ‘ ’, else 0;
// strClose gets its closing form.
size_t QuoteAt(const std::string& s, size_t i, std::string& strClose)
{
    const unsigned char c = (unsigned char)s[i];
    if (c == '"' || c == '\'')
    {
        strClose.assign(1, (char)c);
        return 1;
    }
    if (c == 0xA1 && i + 1 < s.size())
    {
        const unsigned char d = (unsigned char)s[i + 1];
        if (d == 0xB0 || d == 0xAE)
        {
            strClose = std::string("\xA1") + (char)(d + 1);
            return 2;
        }
    }
    return 0;
}

// Calls fn(start, length) for every run of digits that stands alone
// outside quotes.
template <class Fn>
void ForEachBareNumber(const std::string& s, Fn fn)
{
    size_t i = 0;
    while (i < s.size())
    {
        std::string strClose;
        if (const size_t nQuote = QuoteAt(s, i, strClose))
        {
            const size_t nEnd = s.find(strClose, i + nQuote);
            i = nEnd == std::string::npos ? s.size() : nEnd + strClose.size();
            continue;
        }
        const unsigned char c = (unsigned char)s[i];
        if (!IsWordByte(c))
        {
            i++;
            continue;
        }
        size_t nEnd = i;
        bool bDigits = true;
        while (nEnd < s.size() && IsWordByte((unsigned char)s[nEnd]))
        {
            bDigits = bDigits && IsDigit((unsigned char)s[nEnd]);
            nEnd += Width(s, nEnd);
        }
        if (bDigits)
            fn(i, nEnd - i);
        i = nEnd;
    }
}

// Whether the run at i is a line name: the first word of a statement,
// followed (after blanks) by ':'.
bool IsLineName(const std::string& s, size_t i, size_t n)
{
    size_t j = i + n;
    while (j < s.size() && (s[j] == ' ' || s[j] == '\t'))
        j++;
    if (j >= s.size() || s[j] != ':')
        return false;
    size_t k = i;
    while (k > 0 && (s[k - 1] == ' ' || s[k - 1] == '\t' || s[k - 1] == '\r' || s[k - 1] == '\n'))
        k--;
    return k == 0 || s[k - 1] == ';';
}

} // namespace

std::string ProgramFormulaText(const char* pszText)
{
    const std::string s = pszText != NULL ? pszText : "";
    std::set<std::string> names;
    ForEachBareNumber(s, [&](size_t i, size_t n) {
        if (IsLineName(s, i, n))
            names.insert(s.substr(i, n));
    });
    if (names.empty())
        return s;
    std::string strOut;
    size_t nCopied = 0;
    ForEachBareNumber(s, [&](size_t i, size_t n) {
        if (names.count(s.substr(i, n)) == 0)
            return;
        strOut.append(s, nCopied, i - nCopied);
        strOut += LINE_NAME_PREFIX;
        strOut.append(s, i, n);
        nCopied = i + n;
    });
    strOut.append(s, nCopied, std::string::npos);
    return strOut;
}
