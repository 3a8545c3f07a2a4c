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
    // An express item pushed to the user (answer 0x0906): a fresh express
    // popup takes it.
    void (*pfnExpressAnswer)(const CommEventRecord& answer);
    // A real-time commentary answer (0x0A08): the commentary window takes it.
    void (*pfnRealtimeAnswer)(CWnd* pFrame, const CommEventRecord& answer);
    // Sub-command 111 of the frame service message: a research-report
    // window (report kind 3, shown) that searches the stocks of the codes
    // text.
    void (*pfnShowResearchReports)(CWnd* pFrame, LPCSTR lpszCodes);
    // 29811: the web dialog shown with the command (made when not open).
    void (*pfnShowWebDialog)(int nCmdShow);
    // "PIM_DOWNLOADDATA_Other_MSG" that reached the frame: the web dialog's
    // file answers.
    LRESULT (*pfnDownloadDataOther)(WPARAM wParam, LPARAM lParam);
};

extern InfoCommandHooks g_infoCommandHooks;
// The news-express switch (profile [UserData] NewsExpressInfoOpen, read at
// start-up, written by the real-time settings page): the pushed prompt file
// may open the express popup while it is 0 or more.
extern long g_lNewsExpressOpen;
