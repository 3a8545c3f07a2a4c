// The one-pass writer of Setting\ColProperty.cfg: the values of whole
// sections merged into the file's text at once (keys of ours replaced or
// appended, every other line kept) and the file replaced in one step, in
// place of one profile call per column.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include <string>
#include <utility>
#include <vector>

struct IniSectionValues
{
    std::string section;
    std::vector<std::pair<std::string, std::string>> entries;   // key, value
};

// FALSE when the file cannot be written (the old file then stays).
BOOL MergeIniSections(LPCSTR lpszFile, const std::vector<IniSectionValues>& sections);
