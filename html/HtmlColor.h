// CHtmlColor: colours as pages write them: a name, #rrggbb (or rrggbb,
// #rgb), and RGB(r,g,b) as the information view writes into its BODY line.
#pragma once
#include <windows.h>
#include <string>

class CHtmlColor
{
public:
    // The colour of the text; false (and the colour untouched) when the
    // text names none.
    static bool Parse(const std::wstring& strText, COLORREF& cr);
};
