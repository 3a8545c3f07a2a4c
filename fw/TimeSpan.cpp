// Formatting of time spans.
#include "fw/TimeSpan.h"
#include <string>

// Expands a format string into text by copying ordinary characters and replacing each '%' code
// with a part of the span; the resource form loads its string and hands it to the pointer form.
CString CTimeSpan::Format(LPCTSTR pFormat) const
{
    std::string out;
    if (pFormat == NULL)
        return CString();
    char buf[32];
    for (const char* p = pFormat; *p; p++)
    {
        if (*p == '%')
        {
            // A single '%' at the end is dropped, since stepping over it would land on the
            // terminator.
            if (p[1] == '\0')
                break;
            switch (*++p)
            {
            case '%': out += '%'; break;
            case 'D': sprintf(buf, "%lld", (long long)GetDays()); out += buf; break;
            case 'H': sprintf(buf, "%02ld", (long)GetHours()); out += buf; break;
            case 'M': sprintf(buf, "%02ld", (long)GetMinutes()); out += buf; break;
            case 'S': sprintf(buf, "%02ld", (long)GetSeconds()); out += buf; break;
            default: break;
            }
        }
        else if (IsDBCSLeadByte((BYTE)*p) && p[1] != '\0')
        {
            // Both bytes are copied in one step, so the second is not examined as a character of
            // its own.
            out += *p++;
            out += *p;
        }
        else
        {
            out += *p;
        }
    }
    return CString(out.c_str(), (int)out.size());
}

CString CTimeSpan::Format(UINT nFormatID) const
{
    CString strFormat;
    VERIFY(strFormat.LoadString(nFormatID));
    return Format((LPCTSTR)strFormat);
}
