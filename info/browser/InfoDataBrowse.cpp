// Opening item lists in the information browser.
#include "info/browser/InfoDataBrowse.h"
#include "info/browser/InfoBrowseRes.h"
#include "info/trees/ViewInfo.h"
#include "base/StockInfoRecord.h"
#include "pages/KqChildFrame.h"
#include "pages/InfoCommandHooks.h"
#include "info/advanced/KqDlgZiXunSetting.h"
#include "base/StockEntry.h"
#include "base/InfoConfig.h"
#include "chart/trend/CutStockTrend.h"
#include <vector>

namespace {

CWnd* FreeStandingWindow()
{
    return CDlgKqInfoDataBrowse::GetFreeStanding();
}

// Turns raw index records into items for the browser, skipping NULL records. The items live in
// this function's vector, so the pointers handed over hold only until it returns.
void BrowseInfoItems(CWnd* pOwner, const CPtrArray& records, LPCSTR lpszSourceKey, LPCSTR lpszSection,
                     LPCSTR lpszEntry, LPCSTR lpszTreeFile)
{
    std::vector<InfoItem> items;
    items.reserve(records.GetSize());
    for (INT_PTR i = 0; i < records.GetSize(); ++i)
        if (records[i] != NULL)
            items.push_back(InfoItem::FromRecord(*(const InfoIndexRecord*)records[i]));
    // Addresses are taken in a second loop, once the vector has stopped growing, since growth
    // could move the items.
    InfoItemList list;
    for (InfoItem& item : items)
        list.Add(&item);
    InfoBrowseList browse;
    browse.strSourceKey = lpszSourceKey;
    browse.pItems = &list;
    // The first item is the selected one; without records there is no selection.
    browse.pSelect = list.GetSize() > 0 ? list[0] : NULL;
    browse.strCaption.Format("%s-%s", lpszSection, lpszEntry);
    browse.strSection = lpszSection;
    browse.strEntry = lpszEntry;
    browse.strTreeFile = lpszTreeFile;
    OpenInfoBrowserDialog(pOwner, browse);
}

// The trend page's information mines: its day groups in the free-standing
// browser, the clicked item selected, captioned after the security.
int BrowseTrendInfo(CWnd* pWnd, LPCSTR lpszKeyPattern, const InfoIndexRecord* pItem, StockEntry* pStock,
                    const CPtrArray* pGroups, LPCSTR lpszIniFile)
{
    // Declared out here so that the pointer in the list stays valid through the call below.
    // Without a clicked item the list gets NULL, not the zeroed item.
    InfoItem select = {};
    if (pItem != NULL)
        select = InfoItem::FromRecord(*pItem);
    InfoBrowseList list;
    list.strSourceKey = lpszKeyPattern != NULL ? lpszKeyPattern : "";
    list.pSelect = pItem != NULL ? &select : NULL;
    list.pStock = pStock;
    list.pGroups = pGroups;
    list.strTreeFile = lpszIniFile != NULL ? lpszIniFile : "";
    // The window pointer is reduced to 1 for shown and 0 for a browser that could not be made.
    return ShowInfoDataBrowse(pWnd, list, FALSE) != NULL ? 1 : 0;
}

} // namespace

CDlgKqInfoDataBrowse* OpenInfoBrowserDialog(CWnd* pOwner, const InfoBrowseList& list)
{
    // The one free-standing browser is used again while its window exists, so a second list
    // replaces the content instead of opening another window.
    CDlgKqInfoDataBrowse* pBrowser = CDlgKqInfoDataBrowse::GetFreeStanding();
    if (pBrowser == NULL || pBrowser->GetSafeHwnd() == NULL)
    {
        pBrowser = new CDlgKqInfoDataBrowse(pOwner, CDlgKqInfoDataBrowse::GetFreeStandingSlot(), list.pSelect,
                                            IDD_INFO_BROWSE);
        // An object whose window could not be made is deleted and NULL returned before the
        // assignment below, so this function does not store it in the slot.
        if (pBrowser->GetSafeHwnd() == NULL)
        {
            delete pBrowser;
            return NULL;
        }
        *CDlgKqInfoDataBrowse::GetFreeStandingSlot() = pBrowser;
    }
    pBrowser->ShowList(list);
    if (pBrowser->IsIconic())
        pBrowser->ShowWindow(SW_RESTORE);
    return pBrowser;
}

CWnd* ShowInfoDataBrowse(CWnd* pParent, const InfoBrowseList& list, BOOL bInPage)
{
    // A parent of another class gives NULL here, and the list then goes to the free-standing
    // browser even with bInPage set.
    CKqChildFrame* pFrame = pParent != NULL ? DYNAMIC_DOWNCAST(CKqChildFrame, pParent) : NULL;
    if (bInPage && pFrame != NULL)
    {
        CViewInfo* pView = dynamic_cast<CViewInfo*>(pFrame->GetActiveView());
        if (pView != NULL && pView->GetSafeHwnd() != NULL)
        {
            // The view takes a StockInfoRecord while the list carries a StockEntry. Only the key
            // is carried over; the other bytes are zero.
            StockInfoRecord stock;
            memset(&stock, 0, sizeof(stock));
            if (list.pStock != NULL)
                stock.key = list.pStock->m_key;
            // Copies the pointers, not the items, so the items still belong to whoever made the
            // list.
            CArray<InfoItem*, InfoItem*> items;
            if (list.pItems != NULL)
                items.Copy(*list.pItems);
            // The local record and array are passed by address only when the list had a security
            // or items. NULL therefore means "not given", which differs from an empty array.
            pView->ShowInfoList(list.strSourceKey, list.pSelect, list.pStock != NULL ? &stock : NULL, NULL,
                                list.pItems != NULL ? &items : NULL, list.strCaption, list.strSection,
                                list.strEntry, list.strTreeFile);
            return pView;
        }
    }
    return OpenInfoBrowserDialog(pParent, list);
}

namespace {

// Favourite records of the information commands in the browser.
void BrowseFavorites(CWnd* pOwner, const InfoFavoriteRecord* pRecords, int nCount, int nKind, LPCSTR lpszTitle)
{
    InfoBrowseList list;
    list.pFavorites = pRecords;
    list.nFavorites = nCount;
    list.strCaption = lpszTitle != NULL ? lpszTitle : "";
    // Only 1 to 255 fit the byte; a cast of 256 would give 0. For other values cKind keeps what
    // InfoBrowseList starts with.
    if (nKind > 0 && nKind < 256)
        list.cKind = (BYTE)nKind;
    ShowInfoDataBrowse(pOwner, list, FALSE);
}

void RunProviderDialog(CWnd* pOwner)
{
    CKqDlgZiXunSetting dialog(pOwner);
    dialog.DoModal();
}

} // namespace

// The targets are local to this source file, so other modules reach them only through these
// pointers. Each assignment replaces the earlier hook, and a second call changes nothing.
void InstallInfoBrowserLinks()
{
    g_infoCommandHooks.pfnBrowseFavorites = &BrowseFavorites;
    g_infoCommandHooks.pfnRunProviderDialog = &RunProviderDialog;
    g_pfnBrowseInfoItems = &BrowseInfoItems;
    g_pfnInfoBrowserWindow = &FreeStandingWindow;
    g_pfnShowInfoDataBrowse = &BrowseTrendInfo;
}
