/*
 * Turns a proposed name into one that is free in the current folder. MakeUniqueFileName first
 * checks the name with IsUsableFileName and swaps an unusable one for the fallback, then probes
 * the disk. Only when that name is taken does it split it and try numbers from 1 upwards until one
 * is free. Nothing is created on disk here.
 */
#include "calc/UniqueFileName.h"
#include <ctype.h>
#include <string.h>

namespace {

const char FALLBACK_BASE[] = "临时";
const char FALLBACK_EXTENSION[] = "tmp";

bool Exists(const CString& strName)
{
    // A folder of that name counts as existing too, since it has attributes just as a file does.
    return ::GetFileAttributesA(strName) != INVALID_FILE_ATTRIBUTES;
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9, with or without an extension.
bool IsDeviceName(const CString& strName)
{
    CString strBase = strName;
    // The first dot counts, not the last: "con.tar.gz" is cut to "con" and so found to be a
    // device.
    const int nDot = strBase.Find('.');
    if (nDot >= 0)
        strBase = strBase.Left(nDot);
    strBase.TrimRight(" ");
    strBase.MakeUpper();
    if (strBase == "CON" || strBase == "PRN" || strBase == "AUX" || strBase == "NUL")
        return true;
    return strBase.GetLength() == 4 && (strBase.Left(3) == "COM" || strBase.Left(3) == "LPT") &&
           strBase[3] >= '1' && strBase[3] <= '9';
}

} // namespace

bool IsUsableFileName(const CString& strName)
{
    if (strName.IsEmpty())
        return false;
    // The eight characters a file name cannot hold, and the wild card.
    static const char s_forbidden[] = "\\/:*\"<>|?";
    bool bOnlyDotsAndBlanks = true;
    for (int i = 0; i < strName.GetLength(); i++)
    {
        // Where char is signed, the bytes of Chinese characters would be negative without this
        // cast and be refused as control characters.
        const unsigned char c = (unsigned char)strName[i];
        if (c < 0x20 || strchr(s_forbidden, c) != NULL)
            return false;
        if (c != '.' && c != ' ')
            bOnlyDotsAndBlanks = false;
    }
    return !bOnlyDotsAndBlanks && !IsDeviceName(strName);
}

CString SplitFileName(const CString& strName, CString& strExtension)
{
    if (!IsUsableFileName(strName))
    {
        strExtension = FALLBACK_EXTENSION;
        return FALLBACK_BASE;
    }
    // The last dot divides: "a.tar.gz" gives "a.tar" and "gz", so its first numbered candidate is
    // "a.tar1.gz".
    const int nDot = strName.ReverseFind('.');
    if (nDot < 0)
    {
        strExtension.Empty();
        return strName;
    }
    strExtension = strName.Mid(nDot + 1);
    return strName.Left(nDot);
}

CString MakeUniqueFileName(const CString& strProposed)
{
    CString strName = strProposed;
    if (!IsUsableFileName(strName))
        strName = CString(FALLBACK_BASE) + "." + FALLBACK_EXTENSION;
    if (!Exists(strName))
        return strName;
    CString strExtension;
    const CString strBase = SplitFileName(strName, strExtension);
    for (int k = 1;; k++)
    {
        CString strCandidate;
        strCandidate.Format("%s%i.%s", (LPCSTR)strBase, k, (LPCSTR)strExtension);
        if (!Exists(strCandidate))
            return strCandidate;
    }
}
