// The text of a table made by the insert-table dialog.
#include "info/editor/TableInsertText.h"

#include <stdlib.h>

namespace {

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A decimal count from 1 to 100; -1 otherwise.
int Count(const CString& strText)
{
    CString str = strText;
    str.TrimLeft();
    str.TrimRight();
    // The three-character limit keeps atoi far from overflow and still admits "100". "007" passes
    // and counts as 7, "1000" fails here, and a sign such as in "+5" fails in the digit loop
    // below.
    if (str.IsEmpty() || str.GetLength() > 3)
        return -1;
    for (int i = 0; i < str.GetLength(); ++i)
        if (str[i] < '0' || str[i] > '9')
            return -1;
    int n = atoi(str);
    return n >= 1 && n <= 100 ? n : -1;
}

unsigned Number(const CString& strText)
{
    return (unsigned)strtoul(strText, nullptr, 10);
}

} // namespace

// A character that is no hexadecimal digit keeps its place as "0" instead of being dropped, so the
// digits after it do not shift: "#12g" becomes "#120000" and "red" becomes "#0ed000".
CString NormaliseHtmlColour(const CString& strText)
{
    CString str = strText;
    str.Remove('#');
    std::string digits;
    bool bAny = false;
    for (int i = 0; i < str.GetLength() && i < 6; ++i)
    {
        char c = str[i];
        bAny = bAny || IsHex(c);
        digits += IsHex(c) ? c : '0';
    }
    if (!bAny)
        return CString();
    while (digits.size() < 6)
        digits += '0';
    return CString(("#" + digits).c_str());
}

CString TableSizePart(const char* pszName, const CString& strText)
{
    CString str = strText;
    str.MakeLower();
    str.Replace("px", "");
    if (str.IsEmpty())
        return CString();
    // Reading stops at the first character that is not part of the number: "50.5%" gives 50%,
    // "150%" is capped to 100%, and "auto" gives 0px.
    unsigned n = Number(str);
    CString strPart;
    if (str.Find('%') >= 0)
        strPart.Format("%s: %u%%;", pszName, n > 100 ? 100u : n);
    else
        strPart.Format("%s: %upx;", pszName, n);
    return strPart;
}

// No dialog text enters the tag as typed. Each passes through Count, Number, TableSizePart or
// NormaliseHtmlColour, which yield numbers, fixed words or "#" with six digits, so the attribute
// values can stand without quotes.
CString BuildInsertTableHtml(const TableInsertValues& values)
{
    const int nRows = Count(values.strRows), nColumns = Count(values.strColumns);
    if (nRows < 0 || nColumns < 0)
        return CString();
    CString strHtml = "<TABLE ";
    CString strWidth = TableSizePart("WIDTH", values.strWidth), strHeight = TableSizePart("HEIGHT", values.strHeight);
    if (!strWidth.IsEmpty() || !strHeight.IsEmpty())
        strHtml += " style=\"" + strWidth + strHeight + "\"";
    if (!values.strSpacing.IsEmpty())
        strHtml.AppendFormat(" cellSpacing=%u", Number(values.strSpacing));
    if (!values.strPadding.IsEmpty())
        strHtml.AppendFormat(" cellPadding=%u", Number(values.strPadding));
    static const char* const RULES[4] = {" rules=all", " rules=rows", " rules=cols", " rules=none"};
    // The range test guards the index into the four-entry table; the default of -1 leaves the
    // attribute out.
    if (values.nRules >= 0 && values.nRules < 4)
        strHtml += RULES[values.nRules];
    if (!values.strBorder.IsEmpty())
        strHtml.AppendFormat(" border=%u", Number(values.strBorder));
    CString strBorderColor = NormaliseHtmlColour(values.strBorderColor);
    if (!strBorderColor.IsEmpty())
        strHtml += " borderColor=" + strBorderColor;
    CString strBgColor = NormaliseHtmlColour(values.strBgColor);
    if (!strBgColor.IsEmpty())
        strHtml += " bgColor=" + strBgColor;
    strHtml += ">";
    for (int r = 0; r < nRows; ++r)
    {
        strHtml += "<TR>";
        // The non-breaking space gives the paragraph content, so that an empty cell keeps the
        // height of a text line.
        for (int c = 0; c < nColumns; ++c)
            strHtml += "<TD><P>&nbsp;</P></TD>";
        strHtml += "</TR>";
    }
    strHtml += "</TABLE>";
    return strHtml;
}
