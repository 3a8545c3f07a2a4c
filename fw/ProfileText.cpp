/*
 * Splits ini text into sections of lines, answers lookups from them, changes them and joins them
 * into text again. Parse fills m_sections; lookups and changes by name then find their place
 * through FindSection and FindKey, which both compare with SameName. Each line holds its raw text,
 * which Format writes, beside the trimmed key and the '=' flag, which the searches use, so the
 * three must be set together, as Parse and MakeKeyLine do. Element 0 of m_sections must always
 * exist. Nothing here locks: threads that share an object need a lock of their own around it.
 */
#include "fw/ProfileText.h"
#include "fw/LeadBytes.h"
#include <string.h>
#include <utility>

namespace {

// The profile files are read in the code page of the program's texts.
const CLeadBytes& Leads()
{
    static const CLeadBytes& s_leads = CLeadBytes::Of(936);
    return s_leads;
}

// Names compare letters of either case as one; every other byte (the
// bytes of a double-byte character too) only as itself.
BYTE FoldLetter(BYTE c)
{
    // Only the 26 ASCII letters fold, so the result does not depend on the locale.
    return c >= 'A' && c <= 'Z' ? (BYTE)(c + ('a' - 'A')) : c;
}

bool IsBlank(char c)
{
    // 0x1A (Ctrl+Z, the old text end mark) counts as blank, so a last line holding just that byte
    // trims to nothing.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\x1a';
}

// The second byte of a double-byte character.
bool IsTrailByte(char c)
{
    const BYTE b = (BYTE)c;
    // The range takes in ']' (0x5D) and the letters, which is why SectionNameEnd and SameName have
    // to step over whole characters.
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

std::string Trim(const char* p, size_t n)
{
    size_t b = 0;
    while (b < n && IsBlank(p[b]))
        b++;
    while (n > b && IsBlank(p[n - 1]))
        n--;
    return std::string(p + b, n - b);
}

std::string Trim(const std::string& s)
{
    return Trim(s.data(), s.size());
}

std::string TrimName(LPCSTR lpsz)
{
    // NULL and all blanks both give an empty name; FindSection takes that as section 0, FindKey as
    // no key.
    return lpsz != NULL ? Trim(lpsz, strlen(lpsz)) : std::string();
}

} // namespace

CProfileText::CProfileText()
{
    Empty();
}

void CProfileText::Empty()
{
    m_sections.clear();
    // Section 0 is put back at once: Parse adds to m_sections.back() before it has met a header,
    // and FindSection returns 0 for an empty name.
    m_sections.push_back(Section());
}

int CProfileText::SectionNameEnd(const char* pLine, size_t nLength)
{
    const CLeadBytes& lead = Leads();
    int nEnd = -1;
    // The scan starts behind the '[', so a hit is at least 1. The upper bound keeps the place
    // within an int.
    for (size_t i = 1; pLine != NULL && i < nLength && i < 0x7FFFFFFF; i++)
    {
        // No break here, as a later ']' wins: "[a]b]" gives 4 and the name "a]b". For the bytes
        // 0x81 0x5D the other branch skips the 0x5D, which is half a character and closes nothing.
        if (pLine[i] == ']')
            nEnd = (int)i;
        else if (lead(pLine[i]) && i + 1 < nLength && IsTrailByte(pLine[i + 1]))
            i++;
    }
    return nEnd;
}

bool CProfileText::SameName(const char* p, const char* b)
{
    const CLeadBytes& lead = Leads();
    for (;;)
    {
        const BYTE c = (BYTE)*p, d = (BYTE)*b;
        // Equal only when both names end together: "ab" and "abc" differ at the third byte.
        if (c == 0 || d == 0)
            return c == d;
        if (lead.IsLead(c))
        {
            // The trail byte may be a letter's code: compared as it is.
            if (c != d || p[1] != b[1])
                return false;
            // A lead byte cut off by the end of both names: going on by two would step past the
            // terminating zero.
            if (p[1] == 0)
                return true;
            p += 2, b += 2;
            continue;
        }
        if (FoldLetter(c) != FoldLetter(d))
            return false;
        p++, b++;
    }
}

void CProfileText::Parse(const char* pText, size_t nLength)
{
    Empty();
    size_t start = 0;
    while (start < nLength)
    {
        // A line ends at CR LF, CR or LF, as the profile functions cut them.
        const char* pStart = pText + start;
        size_t nLine = 0;
        while (start + nLine < nLength && pStart[nLine] != '\r' && pStart[nLine] != '\n')
            nLine++;
        // Noted before start moves on, so that CR LF counts as one line end. In "a=1\r\nb" the
        // first line has 3 bytes, start goes to 4, then past the LF to 5. Without this each CR LF
        // would add an empty line.
        const bool bCR = start + nLine < nLength && pStart[nLine] == '\r';
        start += nLine + 1;
        if (bCR && start < nLength && pText[start] == '\n')
            start++;
        Line line;
        // The raw text is kept with its blanks, so that Format can write an untouched line as it
        // was read.
        line.text.assign(pStart, nLine);
        line.bValue = false;
        size_t b = 0;
        while (b < nLine && IsBlank(pStart[b]))
            b++;
        if (b < nLine && pStart[b] == '[')
        {
            const int nEnd = SectionNameEnd(pStart + b, nLine - b);
            // A '[' line without a closing ']' is no header and falls through to be kept as an
            // ordinary line.
            if (nEnd > 0)
            {
                Section section;
                // nEnd counts from the '[': for "[abc]" it is 4, and the name is the 3 bytes after
                // the bracket. The header is not kept as a line; Format builds it from this name.
                section.name = Trim(pStart + b + 1, (size_t)nEnd - 1);
                m_sections.push_back(section);
                continue;
            }
        }
        // A plain byte search is enough: '=' is 0x3D, below the lowest trail byte 0x40, so it
        // cannot be half of a double-byte character.
        const char* pEqual = (const char*)memchr(pStart, '=', nLine);
        if (pEqual != NULL)
        {
            line.key = Trim(pStart, (size_t)(pEqual - pStart));
            line.bValue = true;
        }
        else
            line.key = Trim(pStart, nLine);
        m_sections.back().lines.push_back(std::move(line));
    }
}

std::string CProfileText::Format() const
{
    size_t nSize = 0;
    for (const Section& section : m_sections)
    {
        // The 4 are the two brackets and CR LF. Section 0 has no header, so the sum is a little
        // high, which only matters to the reserve.
        nSize += section.name.size() + 4;
        for (const Line& line : section.lines)
            nSize += line.text.size() + 2;
    }
    std::string out;
    out.reserve(nSize);
    for (size_t i = 0; i < m_sections.size(); i++)
    {
        if (i > 0)
            out.append("[").append(m_sections[i].name).append("]\r\n");
        for (const Line& line : m_sections[i].lines)
            out.append(line.text).append("\r\n");
    }
    return out;
}

int CProfileText::FindSection(LPCSTR lpszSection) const
{
    const std::string strName = TrimName(lpszSection);
    // No name means the lines before the first header. That section exists even when it has no
    // lines, so this never fails.
    if (strName.empty())
        return 0;
    for (size_t i = 1; i < m_sections.size(); i++)
        if (SameName(m_sections[i].name.c_str(), strName.c_str()))
            return (int)i;
    return -1;
}

int CProfileText::FindKey(const Section& section, LPCSTR lpszKey) const
{
    const std::string strKey = TrimName(lpszKey);
    if (strKey.empty())
        return -1;
    // Lines without '=' match too, and the first match ends the search; callers that need a value
    // test bValue themselves.
    for (size_t i = 0; i < section.lines.size(); i++)
        if (!section.lines[i].key.empty() && SameName(section.lines[i].key.c_str(), strKey.c_str()))
            return (int)i;
    return -1;
}

BOOL CProfileText::Lookup(LPCSTR lpszSection, LPCSTR lpszKey, CString& strValue) const
{
    const int nSection = FindSection(lpszSection);
    if (nSection < 0)
        return FALSE;
    const Section& section = m_sections[nSection];
    const int nKey = FindKey(section, lpszKey);
    // A line "k" standing before "k=1" hides it: the first match has no value, so the key reads as
    // missing.
    if (nKey < 0 || !section.lines[nKey].bValue)
        return FALSE;
    // The value is cut out of the line where it stands: a server record's
    // value is some thousand bytes, read again and again.
    const std::string& text = section.lines[nKey].text;
    // bValue promises an '=' in the text, so find cannot fail here. The first '=' splits: "a=b=c"
    // has the value "b=c".
    size_t b = text.find('=') + 1, e = text.size();
    while (b < e && IsBlank(text[b]))
        b++;
    while (e > b && IsBlank(text[e - 1]))
        e--;
    // One pair goes, and only if both ends are the same quote: "'x'" gives x, while a lone quote
    // stays because the length must be at least 2. Blanks inside the quotes are kept.
    if (e - b >= 2 && (text[b] == '"' || text[b] == '\'') && text[e - 1] == text[b])
        b++, e--;
    strValue.SetString(text.data() + b, (int)(e - b));
    return TRUE;
}

void CProfileText::GetSectionNames(CStringArray& arrNames) const
{
    arrNames.RemoveAll();
    for (size_t i = 1; i < m_sections.size(); i++)
        arrNames.Add(m_sections[i].name.c_str());
}

BOOL CProfileText::GetKeyNames(LPCSTR lpszSection, CStringArray& arrNames) const
{
    arrNames.RemoveAll();
    const int nSection = FindSection(lpszSection);
    if (nSection < 0)
        return FALSE;
    for (const Line& line : m_sections[nSection].lines)
        if (line.bValue && !line.key.empty() && line.key[0] != ';')
            arrNames.Add(line.key.c_str());
    return arrNames.GetSize() > 0;
}

// Each value comes through Lookup, so the lines carry it trimmed and unquoted, not as the file has
// it. The result tells whether the section exists: one with no keys gives TRUE and an empty list.
BOOL CProfileText::GetSectionLines(LPCSTR lpszSection, CStringArray& arrLines) const
{
    CStringArray arrKeys;
    GetKeyNames(lpszSection, arrKeys);
    arrLines.RemoveAll();
    for (INT_PTR i = 0; i < arrKeys.GetSize(); i++)
    {
        CString strValue;
        Lookup(lpszSection, arrKeys[i], strValue);
        arrLines.Add(arrKeys[i] + "=" + strValue);
    }
    return FindSection(lpszSection) >= 0;
}

// strKey must come trimmed, since it is also stored as the search key. Trailing blanks of the
// value stay in the text and are dropped by Lookup: "a" and "  1 " make "a=1 ".
CProfileText::Line CProfileText::MakeKeyLine(const std::string& strKey, const std::string& strValue)
{
    // The value loses its leading blanks, as the profile functions write it.
    size_t b = 0;
    while (b < strValue.size() && IsBlank(strValue[b]))
        b++;
    Line line;
    line.text = strKey + "=" + strValue.substr(b);
    line.key = strKey;
    line.bValue = true;
    return line;
}

void CProfileText::InsertKeyLine(Section& section, const Line& line)
{
    // After the section's last line that is not blank: blank lines before
    // the next section stay there.
    size_t at = section.lines.size();
    // With the lines "a=1" and "" the new line goes in at 1, between them. In a section of blank
    // lines only it goes to the top.
    while (at > 0 && Trim(section.lines[at - 1].text).empty())
        at--;
    section.lines.insert(section.lines.begin() + at, line);
}

BOOL CProfileText::SetString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue)
{
    const std::string strKey = TrimName(lpszKey);
    // Tested before a section is made, so a refused call leaves no empty section behind. An empty
    // section name is accepted and means section 0.
    if (strKey.empty() || lpszSection == NULL)
        return FALSE;
    const std::string strValue = lpszValue != NULL ? lpszValue : "";
    int nSection = FindSection(lpszSection);
    if (nSection < 0)
    {
        Section section;
        section.name = TrimName(lpszSection);
        m_sections.push_back(section);
        nSection = (int)m_sections.size() - 1;
    }
    // Taken after the push_back above, which may move the sections in memory and would leave an
    // earlier reference dangling.
    Section& section = m_sections[nSection];
    const int nKey = FindKey(section, strKey.c_str());
    if (nKey < 0)
    {
        InsertKeyLine(section, MakeKeyLine(strKey, strValue));
        return TRUE;
    }
    // The key is written as the caller names it.
    Line line = MakeKeyLine(strKey, strValue);
    // Whole lines are compared, not values: setting a to 1 over "a = 1" rewrites it as "a=1" and
    // counts as a change.
    if (section.lines[nKey].text == line.text)
        return FALSE;
    section.lines[nKey] = line;
    return TRUE;
}

// Removes the first match only, with or without '='. A later line of the same name is then the one
// found.
BOOL CProfileText::RemoveKey(LPCSTR lpszSection, LPCSTR lpszKey)
{
    const int nSection = FindSection(lpszSection);
    if (nSection < 0)
        return FALSE;
    Section& section = m_sections[nSection];
    const int nKey = FindKey(section, lpszKey);
    if (nKey < 0)
        return FALSE;
    section.lines.erase(section.lines.begin() + nKey);
    return TRUE;
}

BOOL CProfileText::RemoveSection(LPCSTR lpszSection)
{
    const int nSection = FindSection(lpszSection);
    if (nSection < 0)
        return FALSE;
    // Section 0 is emptied but never erased; without it the first named section would slide to
    // index 0 and be taken for the nameless one.
    if (nSection == 0)
    {
        const bool bHad = !m_sections[0].lines.empty();
        m_sections[0].lines.clear();
        return bHad;
    }
    RemoveSectionAt(nSection);
    return TRUE;
}

BOOL CProfileText::ReplaceSection(LPCSTR lpszSection, const CStringArray& arrPairs)
{
    if (lpszSection == NULL)
        return FALSE;
    int nSection = FindSection(lpszSection);
    if (nSection < 0)
    {
        Section section;
        section.name = TrimName(lpszSection);
        m_sections.push_back(section);
        nSection = (int)m_sections.size() - 1;
    }
    std::vector<Line> lines;
    for (INT_PTR i = 0; i < arrPairs.GetSize(); i++)
    {
        const CString& strPair = arrPairs[i];
        const int nEqual = strPair.Find('=');
        // Pairs are cut at their first '=', and those with an empty key are dropped: " k = v"
        // becomes "k=v", "=v" goes.
        if (nEqual < 0)
            continue;
        const std::string strKey = Trim((LPCSTR)strPair, (size_t)nEqual);
        if (!strKey.empty())
            lines.push_back(MakeKeyLine(strKey, (LPCSTR)strPair.Mid(nEqual + 1)));
    }
    Section& section = m_sections[nSection];
    // Compared line by line with the old texts, so a comment or blank line in the old section
    // makes a difference and is lost in the swap.
    bool bSame = lines.size() == section.lines.size();
    for (size_t i = 0; bSame && i < lines.size(); i++)
        bSame = lines[i].text == section.lines[i].text;
    if (bSame)
        return FALSE;
    section.lines.swap(lines);
    return TRUE;
}

// nSection must be from 0 to GetSectionCount() - 1; it is not checked.
std::vector<std::string> CProfileText::GetSectionText(int nSection) const
{
    std::vector<std::string> lines;
    for (const Line& line : m_sections[nSection].lines)
        lines.push_back(line.text);
    return lines;
}

// Index 0 and places out of range are ignored. Later sections move down by one, so a loop that
// removes several should run from the end.
void CProfileText::RemoveSectionAt(int nSection)
{
    if (nSection > 0 && nSection < (int)m_sections.size())
        m_sections.erase(m_sections.begin() + nSection);
}

UINT CProfileText::ParseInt(const CString& strValue, int nDefault)
{
    if (strValue.IsEmpty())
        return (UINT)nDefault;
    LPCSTR p = strValue;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and pass for
    // blanks.
    while (*p != 0 && (BYTE)*p <= ' ')
        p++;
    bool bNegative = false;
    if (*p == '+' || *p == '-')
        bNegative = *p++ == '-';
    UINT nBase = 10;
    // The prefix follows the sign, so "-0x10" is 0xFFFFFFF0. A leading zero alone does not mean
    // octal: "012" is 12.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        nBase = 16, p += 2;
    else if (p[0] == '0' && (p[1] == 'o' || p[1] == 'O'))
        nBase = 8, p += 2;
    else if (p[0] == '0' && (p[1] == 'b' || p[1] == 'B'))
        nBase = 2, p += 2;
    UINT nValue = 0;
    for (;; p++)
    {
        UINT nDigit;
        if (*p >= '0' && *p <= '9')
            nDigit = (UINT)(*p - '0');
        else if (*p >= 'a' && *p <= 'f')
            nDigit = (UINT)(*p - 'a' + 10);
        else if (*p >= 'A' && *p <= 'F')
            nDigit = (UINT)(*p - 'A' + 10);
        else
            break;
        // Letters count as digits first and are then held against the base: "12abc" stops at 'a'
        // (10) and gives 12, "0b102" gives 2. Text without digits, such as "abc", gives 0, not the
        // default.
        if (nDigit >= nBase)
            break;
        nValue = nValue * nBase + nDigit;
    }
    return bNegative ? (UINT)(0u - nValue) : nValue;
}
