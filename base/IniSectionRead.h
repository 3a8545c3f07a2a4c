// CIniSectionRead: one section of an ini file read in one call of the
// system (its lines as the system reads them: trimmed, comments left out),
// or given as its lines of text, each value then taken as a read of that
// one key alone would take it: the first line of the key (letters of any
// case), the default for a missing key or a line without '=', one pair of
// matching quotes around the value removed. For a reader of many values of
// one section, where a read per key would open the file again each time.
#pragma once
#include "fw/afx.h"
#include <string>
#include <vector>

class CIniSectionRead
{
public:
    CIniSectionRead(LPCSTR lpszSection, LPCSTR lpszFile);
    explicit CIniSectionRead(const std::vector<std::string>& lines);

    // As GetPrivateProfileString with a buffer of 4096.
    CString String(LPCSTR lpszKey, LPCSTR lpszDefault) const;
    // As GetPrivateProfileInt: the value as far as 29 characters; blanks,
    // a sign, a base by its prefix (0x, 0o, 0b), digits as far as they go.
    int Int(LPCSTR lpszKey, int nDefault) const;

private:
    CString Copied(LPCSTR lpszKey, LPCSTR lpszDefault, size_t nSize) const;

    std::string m_text;   // "key=value" lines, each ended by a NUL
};
