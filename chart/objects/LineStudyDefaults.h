// LineStudyDefaults: what the drawn-object property sheet asks of a line
// study after OK: keep the edited pen as the tool's default, and the ratio
// list of a ratio tool.
#pragma once
#include "fw/afxwin.h"

class LineStudyDefaults
{
public:
    virtual ~LineStudyDefaults() {}
    // Writes the tool's defaults into its section of the option file.
    virtual void SaveDefaults(LPCSTR lpszSection) = 0;
    // Writes the positive values of the list as the tool's ratios.
    virtual void WritePercent(LPCSTR lpszSection, const double* pValues, int nCount) = 0;
};
