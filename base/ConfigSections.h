// The scheme files of the settings: their schemes are the files' sections.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

enum
{
    CONFIG_COLOR_SCHEMES = 1,   // Setting\ColorTempl.cfg
    CONFIG_FONT_SCHEMES = 2,    // Setting\FontTempl.cfg
};

// The scheme file of a kind, or "" for a kind without one.
CString GetConfigSchemeFile(int nKind);
// The section names of the scheme file of the kind, in file order; the count
// (0 for a missing file or an unknown kind).
int ReadConfigSections(CStringArray& arrSections, int nKind);
