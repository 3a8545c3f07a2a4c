// Opening item lists in the information browser, and the information
// library's hooks of the page frame for it.
#pragma once
#include "info/browser/DlgKqInfoDataBrowse.h"

// With bInPage and a page frame whose active page view is an information
// page, the list goes to that page's list display and the view is returned;
// otherwise the free-standing browser (made on first use with the parent as
// owner) shows it, a minimised one is restored, and it is returned.
CWnd* ShowInfoDataBrowse(CWnd* pParent, const InfoBrowseList& list, BOOL bInPage);
// The free-standing browser with the list, made when it does not exist.
CDlgKqInfoDataBrowse* OpenInfoBrowserDialog(CWnd* pOwner, const InfoBrowseList& list);
// The page frame's information index answers and its answer distribution
// reach the free-standing browser, and the trend page's information mines
// open in it. Called once at start-up.
void InstallInfoBrowserLinks();
