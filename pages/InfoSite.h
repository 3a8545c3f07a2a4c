// The information site: the program-wide download component (Download.dll,
// the site "资讯站点" registered with it on first use), the address of the
// information server's HTTP entry, downloads handed to the component, and
// two small services of the page frame (the display name of a link, a
// received block written to a file).
#pragma once
#include <windows.h>
#include "fw/String.h"

class CDownloadDll;
class CWnd;
struct DownloadFileItem;

// The site name record the component keeps: name and title.
struct InfoSiteRecord
{
    char szName[128];
    char szTitle[64];
};

// The program-wide component, created, loaded and told the site (flag word
// 0xa0000, text 1 the profile path) on the first call; the same object
// afterwards. Never null; without Download.dll its calls do nothing.
CDownloadDll* GetInfoSiteDownloader();
// Deletes the component at program exit.
void ReleaseInfoSiteDownloader();

// The address of the information server's HTTP entry for command C and
// path P: "http://" + address + "/" + P + C + "&" (P + C without "&" when C
// is empty, "/" alone when P is empty), P replaced by the site's HTTP
// virtual path when it has one. The site's current server of
// Communication.ini [资讯站点] gives the address, used as it stands (the
// port is no part of it). Without an application object the result is
// "http://127.0.0.1/info/Info.dll?GetInfo&"; without a server with an
// address "...?Info&". The result is also put into strUrl.
CString GetInfoSiteUrl(CString& strUrl, const CString& strCommand, const CString& strPath);
// The path of the server's HTTP entry.
#define INFO_SITE_ENTRY_PATH "info/Info.dll?"

// Hands the item to the component: flag A 1, text 1 the address, text 2
// and text 4 the download-data folder, the main window as owner, flag B 1,
// text 3 the program folder. Nothing without an item.
void RunInfoSiteDownload(DownloadFileItem* pItem, const CString& strAddress);

// Starts the download manager of the component for the page frame: the
// block gets the title text, the download-data folder, the frame as notify
// window with "PIM_DOWNLOADDATA_MSG" and 1, the program folder and the
// download-data folder again, and goes to the component's start entry. The
// entry's answer; 0 without a block, a frame window or the component.
int StartDownloadDll(CWnd* pFrame, DownloadFileItem* pBlock, const CString& strTitle);

// The name of the connection of a link id (258, 264, 267, 265, 263, 266);
// "未知" for any other id or a link without a connection.
CString GetLinkDisplayName(int nLinkId);

// Writes the bytes to the path, or to Setting\temp.txt for an empty one;
// the path written, empty when there is nothing to write or it cannot be.
CString WriteTempFile(const void* pData, int nLength, const CString& strPath);
