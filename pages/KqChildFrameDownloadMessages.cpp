// CKqChildFrame: "PIM_DOWNLOADDATA_MSG" from the download components. Here:
// the downloaded update (wParam 2, state 9), the update check (wParam 9)
// and the codes without action (6, 7). The progress states, imports and
// prompts of the other codes are not handled here yet.
#include "pages/KqChildFrame.h"
#include "pages/DownloadedSetup.h"

namespace {

const long STATE_SETUP_DOWNLOADED = 9;
const UINT COMMAND_UPDATE_CHECK = 30016;

// The progress record: 32-bit state, total and current index, then the
// text (here the declared digest of the setup program).
#pragma pack(push, 1)
struct DownloadProgressRecord
{
    long lState;
    long lTotal;
    long lCurrent;
    char szText[256];
};
#pragma pack(pop)

} // namespace

LRESULT CKqChildFrame::OnDownloadDataMsg(WPARAM wParam, LPARAM lParam)
{
    switch (wParam)
    {
    case 2:
    {
        const DownloadProgressRecord* pRecord = (const DownloadProgressRecord*)lParam;
        if (pRecord == NULL || pRecord->lState != STATE_SETUP_DOWNLOADED)
            return 0;
        char szDigest[sizeof(pRecord->szText) + 1] = "";
        memcpy(szDigest, pRecord->szText, sizeof(pRecord->szText));
        RunDownloadedSetup(m_hWnd, szDigest);
        return 0;
    }
    case 9:
        SendMessage(WM_COMMAND, COMMAND_UPDATE_CHECK, 0);
        return 0;
    default:
        return 0;
    }
}
