// DownloadFileItem: the item the program hands to the download component
// (Download.dll's OperatorA): the texts are the program's strings, read by
// the component through their character pointers while OperatorA runs.
#pragma once
#include <windows.h>
#include "fw/String.h"

struct DownloadFileItem
{
    CString strText1;    // the address, or the profile path of a site registration
    CString strText2;    // the folder the file goes to
    int nFlagA;
    HWND hOwner;         // gets "PIM_DOWNLOADDATA_MSG"
    const void* pSite;   // the site name record of a registration
    int nFlagB;
    CString strText3;    // the program folder
    CString strText4;    // the download-data folder
    int nFlags;          // 0xa0000: register the site

    DownloadFileItem() : nFlagA(0), hOwner(NULL), pSite(NULL), nFlagB(0), nFlags(0) {}
};

// The flag word of the site registration.
const int DOWNLOAD_REGISTER_SITE = 0xa0000;
