// The transfer level and the connection icon.
#include "pages/TrayCommState.h"
#include "market/CommDataManager.h"
#include "controls/PimSystemTray.h"

TransferLevelSink g_pfnTransferLevelSink = NULL;

namespace {

float s_fCommLevel = 0;
int s_nBusyPhase = 0;
int s_nIconId = 0;

const int s_aIconIds[6] = { TRAY_ICON_IDLE, TRAY_ICON_BUSY2, TRAY_ICON_CONNECTED,
                            TRAY_ICON_PARTIAL, TRAY_ICON_OFFLINE_LEVEL, TRAY_ICON_NO_LINK };
HICON s_aIcons[6] = {};

} // namespace

// The tests run in order of weight: without a connected link the level does not matter.
int ChooseTrayIcon(float fLevel, int nConnected, int nConfiguredUnconnected)
{
    if (nConnected <= 0)
        return TRAY_ICON_NO_LINK;
    if (fLevel == 0)
        return TRAY_ICON_IDLE;
    if (fLevel == 1)
        return TRAY_ICON_CONNECTED;
    if (fLevel > 0)
    {
        // Each call with a level between 0 and 1, or above 1, moves one step. From phase 0, three
        // calls with 0.4 give idle, busy and connected, and the fourth gives idle again.
        static const int s_aBusy[3] = { TRAY_ICON_IDLE, TRAY_ICON_BUSY2, TRAY_ICON_CONNECTED };
        int nIcon = s_aBusy[s_nBusyPhase];
        s_nBusyPhase = (s_nBusyPhase + 1) % 3;
        return nIcon;
    }
    // A negative level ends here: with 2 links connected and 1 configured link down it gives the
    // partial icon, with none down the offline one.
    return nConfiguredUnconnected > 0 ? TRAY_ICON_PARTIAL : TRAY_ICON_OFFLINE_LEVEL;
}

void SetTrayCommState(float fLevel)
{
    // The sink is called before the early return below, so it also gets repeated zeros.
    if (g_pfnTransferLevelSink != NULL)
        g_pfnTransferLevelSink(fLevel);
    // A zero after a zero keeps the present icon; after a reset the icon id therefore stays 0
    // until another level arrives.
    if (fLevel == 0 && s_fCommLevel == 0)
        return;
    s_fCommLevel = fLevel;
    int nUnconnected = 0;
    int nConnected = HasCommDataManager() ? GetCommDataManager()->CountConnectedLinks(&nUnconnected) : 0;
    s_nIconId = ChooseTrayIcon(fLevel, nConnected, nUnconnected);
    CPimSystemTray* pTray = GetCommTray();
    if (pTray->m_hWnd != NULL)
        pTray->SetIcon(GetTrayIconHandle(s_nIconId));
}

CPimSystemTray* GetCommTray()
{
    static CPimSystemTray s_tray;
    return &s_tray;
}

BOOL LoadTrayIcons()
{
    BOOL bAll = TRUE;
    const int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
    for (int i = 0; i < 6; i++)
    {
        // Handles already loaded are kept, so a second call retries just the missing ones. Shared
        // icons belong to the system and must not be destroyed.
        if (s_aIcons[i] == NULL)
            s_aIcons[i] = (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(s_aIconIds[i]), IMAGE_ICON, cx,
                                              cy, LR_SHARED);
        bAll = bAll && s_aIcons[i] != NULL;
    }
    return bAll;
}

HICON GetTrayIconHandle(int nIconId)
{
    for (int i = 0; i < 6; i++)
        if (s_aIconIds[i] == nIconId)
            return s_aIcons[i];
    return NULL;
}

float GetTrayCommLevel()
{
    return s_fCommLevel;
}

int GetTrayIconId()
{
    return s_nIconId;
}

void ResetTrayCommState()
{
    s_fCommLevel = 0;
    s_nBusyPhase = 0;
    s_nIconId = 0;
}
