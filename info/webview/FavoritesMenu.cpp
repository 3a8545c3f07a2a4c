// The user's Internet favourites as menu entries.
#include "info/webview/FavoritesMenu.h"
#include <algorithm>
#include <ctype.h>
#include <string.h>
#include <vector>

namespace {

// Turns a folder of Internet shortcuts into menu entries, calling itself for each sub-folder. One
// pass over the folder collects files and folders separately; both lists are sorted, the files are
// appended first and the folders follow as popups. A running index passes through the recursion
// and back, which keeps command ids unique across the levels and in step with the address array.
struct Found
{
    CString strName;
    CString strPath;
};

// Case-insensitive for ASCII letters; other bytes (double-byte
// characters) compare as unsigned, after ASCII.
bool ByName(const Found& a, const Found& b)
{
    const unsigned char* p = (const unsigned char*)(LPCSTR)a.strName;
    const unsigned char* q = (const unsigned char*)(LPCSTR)b.strName;
    for (;; ++p, ++q)
    {
        const int x = *p < 0x80 ? tolower(*p) : *p;
        const int y = *q < 0x80 ? tolower(*q) : *q;
        // Equal names end at the zero byte and give false, as std::sort requires; "ab" sorts
        // before "abc" because 0 is below 'c'.
        if (x != y || x == 0)
            return x < y;
    }
}

} // namespace

int BuildFavoritesMenu(LPCSTR lpszFolder, int nFirstIndex, CMenu* pMenu, CStringArray* pUrls)
{
    if (lpszFolder == NULL || pMenu == NULL || pMenu->m_hMenu == NULL)
        return nFirstIndex;
    CString strFolder = lpszFolder;
    if (!strFolder.IsEmpty() && strFolder.Right(1) != "\\")
        strFolder += "\\";
    std::vector<Found> files, folders;
    WIN32_FIND_DATAA data;
    HANDLE hFind = ::FindFirstFileA(strFolder + "*.*", &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return nFirstIndex;
    do
    {
        const CString strName = data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            if (strName != "." && strName != "..")
                folders.push_back({strName, strFolder + strName});
            continue;
        }
        if (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            continue;
        // A file called just ".url" has four characters and is skipped, since its entry would have
        // no name.
        if (strName.GetLength() <= 4 || strName.Right(4).CompareNoCase(".url") != 0)
            continue;
        files.push_back({strName.Left(strName.GetLength() - 4), strFolder + strName});
    } while (::FindNextFileA(hFind, &data));
    ::FindClose(hFind);
    std::sort(files.begin(), files.end(), ByName);
    std::sort(folders.begin(), folders.end(), ByName);
    int nIndex = nFirstIndex;
    for (const Found& file : files)
    {
        char szUrl[2048] = "";
        ::GetPrivateProfileStringA("InternetShortcut", "URL", "", szUrl, sizeof(szUrl), file.strPath);
        // Starting from 0, the first file gets id 1 and its address goes to slot 0.
        ++nIndex;
        pMenu->AppendMenu(MF_STRING, (UINT_PTR)nIndex, file.strName);
        if (pUrls != NULL)
            pUrls->SetAtGrow(nIndex - 1, szUrl);
    }
    for (const Found& folder : folders)
    {
        CMenu popup;
        if (!popup.CreatePopupMenu())
            continue;
        const int nNext = BuildFavoritesMenu(folder.strPath, nIndex, &popup, pUrls);
        // An unchanged index means no entry was added below, so the empty popup is dropped.
        if (nNext == nIndex)
        {
            popup.DestroyMenu();
            continue;
        }
        nIndex = nNext;
        // Detach hands the popup to the parent menu; otherwise the CMenu destructor would destroy
        // it at the end of this pass.
        pMenu->AppendMenu(MF_POPUP, (UINT_PTR)popup.Detach(), folder.strName);
    }
    return nIndex;
}
