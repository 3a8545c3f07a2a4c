// CProfileText: the text of an ini (private profile) file held in memory,
// read and changed as the system's profile functions read and change the
// file: sections by name (blanks trimmed, letters in any case; the bytes of
// a double-byte character as they are), the first section of a name and
// the first key of a name in it; a key's value trimmed and a pair of
// enclosing quotes (" or ') removed; lines before the first section are
// the section without a name; a line ends at CR LF, CR or LF. A line
// without '=' is a key without a value
// (it reads as missing), a line starting with ';' a key that is never
// listed. Lines a change does not touch stay as they were, byte for byte;
// every line written ends with CR LF.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include <string>
#include <vector>

class CProfileText
{
public:
    CProfileText();

    // Reads the text (any line ends); what was held before goes.
    void Parse(const char* pText, size_t nLength);
    void Empty();
    // The whole text as the file holds it.
    std::string Format() const;

    // TRUE when the key is there with a value (given unquoted in strValue).
    BOOL Lookup(LPCSTR lpszSection, LPCSTR lpszKey, CString& strValue) const;
    // The names of the sections in text order (a name written twice comes
    // twice), and of the keys with a value of a section (none: FALSE).
    void GetSectionNames(CStringArray& arrNames) const;
    BOOL GetKeyNames(LPCSTR lpszSection, CStringArray& arrNames) const;
    // The "key=value" lines of the section's keys with a value.
    BOOL GetSectionLines(LPCSTR lpszSection, CStringArray& arrLines) const;

    // The changes return TRUE when the text changed.
    // The key's value (the key added after the section's last line that is
    // not blank, the section added at the end when missing).
    BOOL SetString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue);
    BOOL RemoveKey(LPCSTR lpszSection, LPCSTR lpszKey);
    BOOL RemoveSection(LPCSTR lpszSection);
    // The section holds the "key=value" pairs, in order, and nothing else
    // (a pair without '=' is left out); made when missing.
    BOOL ReplaceSection(LPCSTR lpszSection, const CStringArray& arrPairs);

    // The sections one by one, in text order (0: the lines before the
    // first section, which has no name).
    int GetSectionCount() const { return (int)m_sections.size(); }
    const std::string& GetSectionName(int nSection) const { return m_sections[nSection].name; }
    std::vector<std::string> GetSectionText(int nSection) const;
    void RemoveSectionAt(int nSection);

    // A profile value read as a number, as the profile functions read one:
    // blanks, a sign, then decimal digits or 0x, 0o, 0b and their digits, up
    // to the first other character; the number wraps at 32 bits. Empty:
    // the default.
    static UINT ParseInt(const CString& strValue, int nDefault);
    // Names compare so.
    static bool SameName(const char* a, const char* b);
    // Where the section name of a line that starts with '[' (at 0) ends:
    // the place of the line's last ']' that is no second byte of a
    // double-byte character; -1 when there is none.
    static int SectionNameEnd(const char* pLine, size_t nLength);

private:
    struct Line
    {
        std::string text;
        std::string key;   // the trimmed name of a key line; empty for others
        bool bValue;       // the line has '='
    };
    struct Section
    {
        std::string name;
        std::vector<Line> lines;
    };
    int FindSection(LPCSTR lpszSection) const;
    int FindKey(const Section& section, LPCSTR lpszKey) const;
    static Line MakeKeyLine(const std::string& strKey, const std::string& strValue);
    static void InsertKeyLine(Section& section, const Line& line);

    std::vector<Section> m_sections;   // [0]: the lines before the first section
};
