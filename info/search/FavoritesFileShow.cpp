// Opening favourites files in the browser, and the search dialog's links.
#include "info/search/FavoritesFileShow.h"
#include "info/search/DlgInfoSearch.h"
#include "info/browser/InfoDataBrowse.h"
#include "base/InfoFavorites.h"
#include "pages/InfoCommandHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

namespace {

// Fits the dialog to the command hook. The returned pointer can be dropped because the dialog
// deletes itself.
void OpenInfoSearch(CWnd* pFrame)
{
    CDlgInfoSearch::Open(pFrame);
}

} // namespace

void ShowFavoritesFile(LPCSTR lpszTitle, LPCSTR lpszPath)
{
    int nCount = 0;
    InfoFavoriteRecord* pRecords = LoadInfoFavorites(nCount, lpszPath);
    // An array without records must still be freed; delete[] on a null pointer does nothing.
    if (pRecords == NULL || nCount < 1)
    {
        delete[] pRecords;
        return;
    }
    InfoBrowseList list;
    list.pFavorites = pRecords;
    list.nFavorites = nCount;
    list.strCaption = lpszTitle != NULL ? lpszTitle : "";
    list.strSection = lpszPath != NULL ? lpszPath : "";
    list.cKind = (BYTE)INFO_FAVORITES_LIST_KIND;
    ShowInfoDataBrowse(GetActiveChildFrame(), list, FALSE);
    // The list carries only a pointer to the records, so they are freed after the browser call has
    // returned.
    delete[] pRecords;
}

void InstallInfoSearchLinks()
{
    g_infoCommandHooks.pfnOpenInfoSearch = &OpenInfoSearch;
}
