// Windows of other libraries that the information commands of the page
// frame reach: installed by the program (tests record the calls); a hook
// left null does nothing.
#pragma once
#include <windows.h>

class CWnd;
struct CommEventRecord;
struct InfoFavoriteRecord;

struct InfoCommandHooks
{
    // The information browser with favourite records (their count, the
    // kind and the title).
    void (*pfnBrowseFavorites)(CWnd* pOwner, const InfoFavoriteRecord* pRecords, int nCount, int nKind,
                               LPCSTR lpszTitle);
    // 28502: the information-provider dialog, modal.
    void (*pfnRunProviderDialog)(CWnd* pOwner);
    // 28509: a new information search dialog with the frame as parent.
    void (*pfnOpenInfoSearch)(CWnd* pFrame);
    // 28694: the information sending dialog in the sending mode (-1 for a
    // user without right flags, else 0).
    void (*pfnOpenInfoSend)(CWnd* pParent, int nMode);
    // The service link "express ...;Tech" and "...;Select": the cut page
    // switched to technical analysis unless it shows it already.
    void (*pfnOpenTechAnalysis)(CWnd* pView);
    // The information prompt window on the desktop with the key and text.
    void (*pfnShowInfoPrompt)(LPCSTR lpszKey, LPCSTR lpszText);
    // An express item pushed to the user (answer 0x0906): a fresh express
    // popup takes it.
    void (*pfnExpressAnswer)(const CommEventRecord& answer);
    // 29811: the web dialog shown with the command (made when not open).
    void (*pfnShowWebDialog)(int nCmdShow);
    // "PIM_DOWNLOADDATA_Other_MSG" that reached the frame: the web dialog's
    // file answers.
    LRESULT (*pfnDownloadDataOther)(WPARAM wParam, LPARAM lParam);
};

extern InfoCommandHooks g_infoCommandHooks;
