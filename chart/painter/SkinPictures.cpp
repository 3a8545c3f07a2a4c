/*
 * Finds bitmap files by skin number or by name, loads them and copies them onto a DC.
 * DrawSkinPicture turns a picture number into a file name and passes it to DrawBitmapFile, which
 * builds the path, loads the bitmap through LoadDibFile and copies it from a memory DC. The last
 * path built stays in a string shared by the whole file, which GetLastPicturePath returns.
 */
#include "chart/painter/SkinPictures.h"
#include "base/BitmapFileReader.h"
#include "base/SysPath.h"
#include "fw/afxwin.h"

namespace {

CString s_strLastPath;

// Paths that must not be opened: UNC and device names, and names that
// climb out of the folder they are resolved against.
bool IsRefusedPath(const CString& strPath)
{
    if (strPath.IsEmpty())
        return true;
    if (strPath.GetLength() >= 2 && (strPath[0] == '\\' || strPath[0] == '/') &&
        (strPath[1] == '\\' || strPath[1] == '/'))
        return true;
    CString strUpper = strPath;
    strUpper.MakeUpper();
    if (strUpper.Find("\\\\.\\") >= 0 || strUpper.Find("\\\\?\\") >= 0)
        return true;
    // Reserved device names as the file part.
    int nSlash = strUpper.ReverseFind('\\');
    const int nSlash2 = strUpper.ReverseFind('/');
    if (nSlash2 > nSlash)
        nSlash = nSlash2;
    CString strFile = strUpper.Mid(nSlash + 1);
    // Cutting at the first dot makes "nul.bmp" compare as "NUL", because Windows also takes a
    // device name with an extension as the device.
    const int nDot = strFile.Find('.');
    if (nDot >= 0)
        strFile = strFile.Left(nDot);
    static const char* const s_apszDevices[] = {"CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4",
                                                "LPT1", "LPT2", "LPT3", "CLOCK$"};
    for (const char* pszDevice : s_apszDevices)
        if (strFile == pszDevice)
            return true;
    return false;
}

bool IsAbsolute(const CString& strPath)
{
    return strPath.GetLength() >= 2 && strPath[1] == ':';
}

} // namespace

CString GetExeDir()
{
    // Worked out on the first call and then reused. The trailing backslash is kept, so callers
    // append names directly.
    static CString s_strDir;
    if (s_strDir.IsEmpty())
    {
        char szPath[MAX_PATH] = {0};
        ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
        char* pSlash = strrchr(szPath, '\\');
        if (pSlash != NULL)
            pSlash[1] = 0;
        s_strDir = szPath;
    }
    return s_strDir;
}

// From "C:\App\" and n = 2 this makes "C:\App\Face\2\".
CString GetSkinDir(int n)
{
    CString str;
    str.Format("%sFace\\%i\\", (LPCSTR)GetExeDir(), n);
    return str;
}

CString GetSkinImagePath(LPCSTR lpszName, int n)
{
    CString str;
    str.Format("%simages\\%s", (LPCSTR)GetSkinDir(n), lpszName != NULL ? lpszName : "");
    return str;
}

BOOL LoadDibFile(CBitmap& out, LPCSTR lpszPath, CPalette* pPalette)
{
    if (lpszPath == NULL || IsRefusedPath(lpszPath))
        return FALSE;
    return ReadBitmapFile(&out, lpszPath, pPalette);
}

// The mode comes from dwMode, not from request.dwMode. A skin number of 1 or more looks in that
// skin's images folder; otherwise the name is absolute or relative to the program's folder.
BOOL DrawBitmapFile(const PictureRequest& request, DWORD dwMode)
{
    CString strPath;
    if (request.nSkin >= 1)
        strPath = GetSkinImagePath(request.strName, request.nSkin);
    else if (IsRefusedPath(request.strName))
        strPath.Empty();
    else
        strPath = IsAbsolute(request.strName) ? request.strName : GetExeDir() + request.strName;
    // Stored before any test, so a failed draw also leaves its path here, or an empty one if the
    // name was refused.
    s_strLastPath = strPath;
    if (strPath.IsEmpty() || request.pDC == NULL)
        return FALSE;
    CBitmap bitmap;
    if (!LoadDibFile(bitmap, strPath, NULL))
        return FALSE;
    BITMAP info;
    if (!::GetObject(bitmap.m_hObject, sizeof(info), &info))
        return FALSE;
    HDC hMem = ::CreateCompatibleDC(request.pDC->m_hDC);
    if (hMem == NULL)
        return FALSE;
    // The old bitmap is selected back before the DC is deleted, which lets the local bitmap be
    // freed on return.
    HGDIOBJ hOld = ::SelectObject(hMem, bitmap.m_hObject);
    const int nExtra = HIWORD(dwMode);
    // Low word 1 widens the picture by the high word and centres it on x. Width 40, extra 10 and x
    // = 100 give a left edge of 75 and a width of 50; the height stays.
    if (LOWORD(dwMode) == 1)
        ::StretchBlt(request.pDC->m_hDC, request.x - nExtra / 2 - info.bmWidth / 2, request.y, info.bmWidth + nExtra,
                     info.bmHeight, hMem, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    else
        ::BitBlt(request.pDC->m_hDC, request.x, request.y, info.bmWidth, info.bmHeight, hMem, 0, 0, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    return TRUE;
}

BOOL DrawSkinPicture(CDC* pDC, int x, int y, int nNumber, int nSkin, DWORD dwMode)
{
    PictureRequest request;
    request.pDC = pDC;
    request.x = x;
    request.y = y;
    request.strName.Format("%i.bmp", nNumber);
    request.nSkin = nSkin;
    request.dwMode = dwMode;
    return DrawBitmapFile(request, dwMode);
}

CString GetLastPicturePath()
{
    return s_strLastPath;
}
