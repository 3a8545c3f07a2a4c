// Information link targets.
#include "pages/InfoLinkTarget.h"

namespace {

// The first place of the ASCII placeholder in the text, compared without
// letter case; -1 when absent. Double-byte characters are stepped over
// whole, so a trail byte never starts a match.
int FindNoCase(const CString& strText, LPCSTR lpszWanted)
{
    const int nWanted = (int)strlen(lpszWanted);
    const int nLength = strText.GetLength();
    for (int i = 0; i + nWanted <= nLength;)
    {
        if (_strnicmp((LPCSTR)strText + i, lpszWanted, nWanted) == 0)
            return i;
        // A lead byte at the very end has no partner and counts as a single character, which keeps
        // the step within the text.
        i += (((unsigned char)strText[i]) >= 0x81 && i + 1 < nLength) ? 2 : 1;
    }
    return -1;
}

// Replaces one occurrence and returns the text unchanged when there is none. The inserted value is
// not searched again within the same call.
CString ReplaceFirst(const CString& strText, LPCSTR lpszWanted, const CString& strValue, BOOL bNoCase)
{
    const int nAt = bNoCase ? FindNoCase(strText, lpszWanted) : strText.Find(lpszWanted);
    if (nAt < 0)
        return strText;
    return strText.Left(nAt) + strValue + strText.Mid(nAt + (int)strlen(lpszWanted));
}

CString FullPath(const CString& strPath)
{
    char szFull[MAX_PATH * 2] = "";
    LPSTR lpszName = NULL;
    const DWORD dwLength = ::GetFullPathNameA(strPath, sizeof(szFull), szFull, &lpszName);
    // The call returns 0 on failure and the size it needs when the buffer is too small, so both
    // cases become an empty path. It works on the text alone and does not check that the file
    // exists.
    if (dwLength == 0 || dwLength >= sizeof(szFull))
        return CString();
    return CString(szFull);
}

} // namespace

BOOL HasDottedName(const CString& strPath)
{
    // The added backslash closes the last name, so the loop tests it like the others: "C:\a\b." is
    // caught at the added character.
    const CString strWhole = strPath + "\\";
    int nStart = 0;
    for (int i = 0; i < strWhole.GetLength(); ++i)
    {
        const unsigned char ch = (unsigned char)strWhole[i];
        // The second byte of a double-byte character can have the value of a backslash; stepping
        // over the pair keeps it from splitting a name.
        if (ch >= 0x81 && i + 1 < strWhole.GetLength())
        {
            ++i;
            continue;
        }
        if (ch != '\\' && ch != '/')
            continue;
        // Two separators in a row enclose no name, so there is no last character to test.
        if (i > nStart)
        {
            const char chLast = strWhole[i - 1];
            if (chLast == '.' || chLast == ' ')
                return TRUE;
        }
        nStart = i + 1;
    }
    return FALSE;
}

CString SubstituteLinkTarget(const CString& strTarget, const CString& strUser, const CString& strPassword,
                             const CString& strStockCode)
{
    // Each replacement works on the result of the one before. "u=%%user&c=%s" with user "ab" and
    // code "600000" becomes "u=ab&c=600000"; with an empty code the "%s" stays.
    CString strResult = ReplaceFirst(strTarget, "%%USER", strUser, TRUE);
    strResult = ReplaceFirst(strResult, "%%PASSWORD", strPassword, TRUE);
    if (!strStockCode.IsEmpty())
        strResult = ReplaceFirst(strResult, "%s", strStockCode, FALSE);
    return strResult;
}

CString LinkTargetForDisplay(const CString& strTarget, const CString& strUser, const CString& strStockCode)
{
    return SubstituteLinkTarget(strTarget, strUser, LINK_PASSWORD_MASK, strStockCode);
}

BOOL IsPathInsideFolder(const CString& strFolder, const CString& strPath)
{
    CString strFullFolder = FullPath(strFolder);
    const CString strFullPath = FullPath(strPath);
    if (HasDottedName(strFullPath))
        return FALSE;
    if (strFullFolder.IsEmpty() || strFullPath.IsEmpty())
        return FALSE;
    // The closing backslash makes the comparison end at a name boundary. Without it "C:\App" would
    // also accept "C:\AppData\x".
    if (strFullFolder.Right(1) != "\\")
        strFullFolder += '\\';
    // The path must be longer than the folder, so the folder itself does not count as lying
    // inside.
    return strFullPath.GetLength() > strFullFolder.GetLength() &&
           strFullPath.Left(strFullFolder.GetLength()).CompareNoCase(strFullFolder) == 0;
}

CString ResolveInfoLinkProgram(const CString& strClientDir, const CString& strTarget, BOOL bExtern)
{
    CString strRelative = strTarget;
    strRelative.Trim();
    // Unifies the separators first, because the tests for a share and for a trailing separator
    // below look only for backslashes.
    strRelative.Replace('/', '\\');
    // Takes the drive off an "Extern" target: "D:\tools\a.exe" becomes "\tools\a.exe" and ends up
    // as tools\a.exe under the client folder.
    if (bExtern && strRelative.GetLength() >= 2 && strRelative[1] == ':')
        strRelative = strRelative.Mid(2);
    // A drive or stream name, or a share, of an "EXE" target names a file
    // elsewhere; so does a share left after the drive of an "Extern" one.
    if (strRelative.IsEmpty() || strRelative.Find(':') >= 0 || strRelative.Left(2) == "\\\\")
        return CString();
    // Wildcards and control characters name no one file.
    for (int i = 0; i < strRelative.GetLength(); ++i)
    {
        const unsigned char ch = (unsigned char)strRelative[i];
        if (ch >= 0x81 && i + 1 < strRelative.GetLength())
            ++i;   // a double-byte character
        else if (ch < 0x20 || strchr("*?\"<>|", ch) != NULL)
            return CString();
    }
    // Must follow the share test above, which recognises a share by the two leading backslashes
    // removed here.
    strRelative.TrimLeft("\\");
    if (strRelative.IsEmpty() || strRelative.Right(1) == "\\")
        return CString();
    const CString strPath = FullPath(strClientDir + strRelative);
    // Checked on the resolved path, since ".." has taken effect only there: "..\x.exe" under
    // "C:\Client\" resolves to "C:\x.exe" and is refused.
    if (HasDottedName(strPath) || !IsPathInsideFolder(strClientDir, strPath))
        return CString();
    return strPath;
}
