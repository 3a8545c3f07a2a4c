// The one-pass writer of ini files that hold user data (the column file
// Setting\ColProperty.cfg, the page store): the values of whole sections
// merged into the file's text at once (keys written replaced or appended,
// keys and sections removed, every other line kept) and the file replaced
// in one step, in place of one profile call per value, each of which
// rewrites the file in place.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct IniSectionValues
{
    std::string section;
    std::vector<std::pair<std::string, std::string>> entries;   // key, value
    std::vector<std::string> removedKeys;                          // keys that go
    bool bRemove = false;   // the whole section goes (its entries are not written)
};

// A section or key name as the system compares names: letters in lower
// case, the bytes of a double-byte character as they are.
std::string FoldedIniName(const std::string& strName);

// FALSE when the file cannot be written (the old file then stays), or is
// too large to be one of ours (over 8 MiB). Names compare without case.
BOOL MergeIniSections(LPCSTR lpszFile, const std::vector<IniSectionValues>& sections);

// Removes in one replacement of the file the sections that the picker
// picks, asked for each section in file order with its name and its lines
// as they stand; the number removed (0 also when none was picked, or the
// file is missing, too large or cannot be written: it then stays).
typedef std::function<bool(const std::string& strName, const std::vector<std::string>& lines)> IniSectionPicker;
int RemoveIniSections(LPCSTR lpszFile, const IniSectionPicker& pick);

// The sections of ini text held in memory, in the order of the text, as
// the profile functions read them: a section's name between '[' and the
// last ']', names and keys trimmed of blanks, a key's first value in its
// section (trimmed, a pair of enclosing quotes removed), names compared
// without case. Lines before the first section, lines without '=',
// comment lines (';') and keys without a name are left out (a key after
// one is still read); a key named again in its section is taken once, and
// a section named again adds its keys to the first of that name.
void ReadIniTextSections(const char* pText, size_t nLength, std::vector<IniSectionValues>& sections);
