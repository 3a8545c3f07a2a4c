/*
 * Gives a link-event receiver its default behaviour: the event methods return 0, while Reconnect
 * finds the kind's entry in the program-wide manager, loads the current server into the link's own
 * block and connects.
 */
#include "market/CommSink.h"
#include "market/CommDataManager.h"
#include "market/CommSiteConfig.h"

int CCommSink::Reconnect(int nKind, int /*nIgnored*/, BOOL bDisconnectAll)
{
    CCommDataManager* pManager = GetCommDataManager();
    CommThreadData* pEntry = pManager->GetEntry(nKind);
    if (pEntry == NULL || pEntry->m_pLink == NULL)
        return 0;
    if (pEntry->m_wPrerequisite != NO_PREREQUISITE_KIND)
    {
        CommThreadData* pFirst = pManager->GetEntry(pEntry->m_wPrerequisite);
        // A prerequisite kind without an entry or link does not hold the connection back.
        if (pFirst != NULL && pFirst->m_pLink != NULL && !pFirst->m_pLink->IsConnected())
            return 0;
    }
    if (bDisconnectAll)
        pManager->SwitchConnection(-1, NULL);
    CCommConnection* pLink = pEntry->m_pLink;
    // Disconnects first, because LoadServerConfig below writes address, port and login straight
    // into this link's block.
    if (pLink->HasHandle())
        pLink->Disconnect();
    CCommSiteConfig config;
    if (!config.LoadServerConfig(&pLink->GetBlock(), nKind, NULL))
        return 0;
    pEntry->m_nCountdown = FIRST_CONNECT_WAIT_TICKS;
    return pLink->Connect();
}

int CCommSink::OnMarketLinkEvent(WPARAM, CommEventRecord*)
{
    return 0;
}

int CCommSink::OnInfoLinkEvent(WPARAM, CommEventRecord*)
{
    return 0;
}

int CCommSink::OnCommUser1(WPARAM, LPARAM)
{
    return 0;
}

int CCommSink::OnCommUser2(WPARAM, LPARAM)
{
    return 0;
}

int CCommSink::OnCommUser3(WPARAM, LPARAM)
{
    return 0;
}
