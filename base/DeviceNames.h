// Windows device names (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, CONIN$,
// CONOUT$): a path component that names one opens the device, not a file,
// whatever extension follows. Names that come from outside (archives,
// server answers) are checked with this before they name anything on disk.
// Header only, so that the outside DLL stand-ins can use it without linking
// our libraries.
#pragma once
#include <string.h>

// True when the component (one name, no separators) is a device name: the
// part before its first '.', with trailing blanks and dots removed, is one
// of the names above, in any case.
inline bool IsDeviceFileName(const char* pszComponent)
{
    if (pszComponent == NULL)
        return false;
    size_t n = 0;
    while (pszComponent[n] != '\0' && pszComponent[n] != '.')
        n++;
    while (n > 0 && (pszComponent[n - 1] == ' ' || pszComponent[n - 1] == '.'))
        n--;
    if (n < 3 || n > 7)
        return false;
    char base[8] = {};
    for (size_t i = 0; i < n; i++)
    {
        char c = pszComponent[i];
        base[i] = (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
    }
    static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* pszName : kNames)
    {
        if (strcmp(base, pszName) == 0)
            return true;
    }
    if (n == 4 && (memcmp(base, "COM", 3) == 0 || memcmp(base, "LPT", 3) == 0))
        return base[3] >= '1' && base[3] <= '9';
    return false;
}
