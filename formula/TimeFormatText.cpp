/*
 * Turns a time into text through strftime, but only after the whole format has been checked, and
 * gives an empty string on any failure.
 */
#include "formula/TimeFormatText.h"
#include <string.h>
#include <time.h>

bool IsTimeFormatAccepted(LPCSTR lpszFormat)
{
    if (lpszFormat == NULL)
        return false;
    static const char s_szLetters[] = "aAbBcdHIjmMpSUwWxXyYzZ";
    for (const char* p = lpszFormat; *p != '\0'; p++)
    {
        if (*p != '%')
            continue;
        p++;
        if (*p == '%')
            continue;
        if (*p == '#')
            p++;
        // The terminator needs its own test because strchr also finds the closing null of the
        // letter list; without it a trailing % would pass and the loop would step beyond the
        // string.
        if (*p == '\0' || strchr(s_szLetters, *p) == NULL)
            return false;
    }
    return true;
}

CString FormatTimeWithFormat(const CTime& time, LPCSTR lpszFormat)
{
    if (!IsTimeFormatAccepted(lpszFormat) || lpszFormat[0] == '\0')
        return CString();
    struct tm local;
    if (time.GetLocalTm(&local) == NULL)
        return CString();
    char szText[TIME_FORMAT_MAX_TEXT + 1];
    const size_t n = strftime(szText, sizeof(szText), lpszFormat, &local);
    if (n == 0 || n > (size_t)TIME_FORMAT_MAX_TEXT)
        return CString();
    szText[n] = '\0';
    return CString(szText);
}
