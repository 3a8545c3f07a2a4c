// CIniSections: an ini file read in one pass: its sections in file order,
// each with its keys and values in order. For files of many sections that
// are read whole (a tree of a few hundred sections), where one system read
// per key would open the file again and again. Reading follows the
// private-profile rules: names and values trimmed, a value's enclosing
// quotes removed, lines beginning with ';' and lines without '=' skipped,
// a repeated section or key counts once (its first place and value).
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

class CIniSections
{
public:
    CIniSections() {}
    ~CIniSections() { Clear(); }

    // Reads the file (at most nMaxSize bytes are accepted); FALSE when it
    // cannot be read or is larger. The sections read before are dropped.
    BOOL Load(LPCSTR lpszFile, int nMaxSize = 16 * 1024 * 1024);
    // Parses ini text held in memory.
    void Parse(LPCSTR lpszText, int nLength);
    void Clear();

    int GetSectionCount() const { return (int)m_sections.GetSize(); }
    CString GetSectionName(int n) const;
    // The index of the section (names compared without case), -1 none.
    int FindSection(LPCSTR lpszName) const;
    // Keys and values of section n (empty out of range).
    const CStringArray& GetKeys(int n) const;
    const CStringArray& GetValues(int n) const;

private:
    struct Section
    {
        CString strName;
        CStringArray arrKeys;
        CStringArray arrValues;
    };
    Section* SectionAt(int n) const;
    CPtrArray m_sections;   // Section*, owned
    CStringArray m_empty;

    CIniSections(const CIniSections&) = delete;
    void operator=(const CIniSections&) = delete;
};
