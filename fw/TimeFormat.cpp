// strftime-style formatting in the C locale.
#include "fw/TimeFormat.h"

namespace {
// Indexed by tm_wday, 0 on Sunday; the month tables follow tm_mon, 0 for January.
const char* const s_dayAbbrev[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
const char* const s_dayName[] = { "Sunday", "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday" };
const char* const s_monthAbbrev[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
const char* const s_monthName[] = { "January", "February", "March", "April", "May", "June",
                                    "July", "August", "September", "October", "November",
                                    "December" };

// Names are looked up with the index kept in range, so a broken tm never
// reads outside the tables.
const char* Pick(const char* const* names, int count, int index)
{
    return (index >= 0 && index < count) ? names[index] : "?";
}

void AppendNumber(std::string& out, long value, int width, bool noPad)
{
    char buf[24];
    // The value 7 at width 2 prints as 07, or as 7 with noPad, since a width of 1 adds no zero.
    sprintf(buf, "%0*ld", noPad ? 1 : width, value);
    out += buf;
}

void AppendCode(std::string& out, char code, bool alt, const struct tm& t);

// Expands the fixed layouts behind %c, %x and %X by calling back into AppendCode. No layout holds
// any of these three codes, so the recursion ends after one level; one that named itself would
// never end.
void AppendLayout(std::string& out, const char* layout, bool alt, const struct tm& t)
{
    for (const char* p = layout; *p; p++)
    {
        if (*p == '%' && p[1])
            AppendCode(out, *++p, alt, t);
        else
            out += *p;
    }
}

void AppendCode(std::string& out, char code, bool alt, const struct tm& t)
{
    switch (code)
    {
    case 'a': out += Pick(s_dayAbbrev, 7, t.tm_wday); break;
    case 'A': out += Pick(s_dayName, 7, t.tm_wday); break;
    case 'b': out += Pick(s_monthAbbrev, 12, t.tm_mon); break;
    case 'B': out += Pick(s_monthName, 12, t.tm_mon); break;
    case 'c':
        if (alt)
            AppendLayout(out, "%A, %B %d, %Y %H:%M:%S", false, t);
        else
            AppendLayout(out, "%m/%d/%y %H:%M:%S", false, t);
        break;
    case 'x':
        if (alt)
            AppendLayout(out, "%A, %B %d, %Y", false, t);
        else
            AppendLayout(out, "%m/%d/%y", false, t);
        break;
    case 'X': AppendLayout(out, "%H:%M:%S", false, t); break;
    case 'd': AppendNumber(out, t.tm_mday, 2, alt); break;
    case 'H': AppendNumber(out, t.tm_hour, 2, alt); break;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    case 'I': AppendNumber(out, (t.tm_hour % 12) == 0 ? 12 : t.tm_hour % 12, 2, alt); break;
    case 'j': AppendNumber(out, t.tm_yday + 1, 3, alt); break;
    case 'm': AppendNumber(out, t.tm_mon + 1, 2, alt); break;
    case 'M': AppendNumber(out, t.tm_min, 2, alt); break;
    case 'p': out += t.tm_hour < 12 ? "AM" : "PM"; break;
    case 'S': AppendNumber(out, t.tm_sec, 2, alt); break;
    // Weeks start on Sunday, and days before the year's first Sunday are week 0: 1 January on a
    // Sunday gives (0 + 7 - 0) / 7 = 1, on a Monday (0 + 7 - 1) / 7 = 0.
    case 'U': AppendNumber(out, (t.tm_yday + 7 - t.tm_wday) / 7, 2, alt); break;
    case 'W':
        // Here weeks start on Monday, so Sunday counts as day 6: 1 January on a Sunday gives (0 +
        // 7 - 6) / 7 = 0.
        AppendNumber(out, (t.tm_yday + 7 - (t.tm_wday == 0 ? 6 : t.tm_wday - 1)) / 7, 2, alt);
        break;
    case 'w': AppendNumber(out, t.tm_wday, 1, alt); break;
    case 'y': AppendNumber(out, ((t.tm_year + 1900) % 100 + 100) % 100, 2, alt); break;
    case 'Y': AppendNumber(out, t.tm_year + 1900L, 1, alt); break;
    case 'z':
    case 'Z':
        // _tzset fills _tzname from the time zone settings before it is read; entry 1 is the
        // daylight name.
        _tzset();
        out += _tzname[t.tm_isdst > 0 ? 1 : 0];
        break;
    case '%': out += '%'; break;
    // An unknown code adds nothing, and its percent sign is dropped too.
    default: break;
    }
}
}

std::string AFXAPI AfxFormatTm(LPCTSTR pszFormat, const struct tm& t)
{
    std::string out;
    if (pszFormat == NULL)
        return out;
    for (const char* p = pszFormat; *p; p++)
    {
        if (*p == '%')
        {
            bool alt = false;
            if (p[1] == '#')
            {
                alt = true;
                p++;
            }
            // A percent sign ending the format is dropped; stepping on would carry p past the
            // terminator.
            if (p[1] == '\0')
                break;
            AppendCode(out, *++p, alt, t);
        }
        else if (IsDBCSLeadByte((BYTE)*p) && p[1] != '\0')
        {
            // Both bytes of a double-byte character are copied together, so the second is not
            // tested as a percent sign.
            out += *p++;
            out += *p;
        }
        else
        {
            out += *p;
        }
    }
    return out;
}

void AFXAPI AfxTmToSystemTime(const struct tm& t, SYSTEMTIME& sysTime)
{
    // Undoes the tm offsets (124 becomes 2024, month 2 becomes 3); wDayOfWeek needs none, as both
    // count from Sunday as 0.
    sysTime.wYear = (WORD)(t.tm_year + 1900);
    sysTime.wMonth = (WORD)(t.tm_mon + 1);
    sysTime.wDayOfWeek = (WORD)t.tm_wday;
    sysTime.wDay = (WORD)t.tm_mday;
    sysTime.wHour = (WORD)t.tm_hour;
    sysTime.wMinute = (WORD)t.tm_min;
    sysTime.wSecond = (WORD)t.tm_sec;
    sysTime.wMilliseconds = 0;
}
