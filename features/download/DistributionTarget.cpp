// A target server of the distribution tool.
#include "features/download/DistributionTarget.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "market/CommConnection.h"
#include "market/ServerKind.h"

#include <string.h>

CDistributionTarget::CDistributionTarget(HWND hNotifyWnd, int nServerKind, const LoginRecord& login)
    : m_lPassword(0), m_login(login), m_bAnswered(FALSE), m_bMeasured(FALSE), m_nServerKind(nServerKind),
      m_pConnections(new CCommDataManager)
{
    memset(&m_load, 0, sizeof(m_load));
    m_pConnections->m_bAutoStart = 0;
    // Only the flag that matches the server kind is set, so a target's manager holds no links for
    // other kinds.
    m_pConnections->CreateConnections(hNotifyWnd, g_nMsgCommData, nServerKind == SERVER_KIND_QUOTE, FALSE,
                                      nServerKind == SERVER_KIND_FUTURES, nServerKind == SERVER_KIND_FOREX,
                                      nServerKind == SERVER_KIND_HK, nServerKind == SERVER_KIND_OVERSEAS, FALSE, NULL);
    m_pConnections->SwitchConnection(-1, NULL);
}

CDistributionTarget::~CDistributionTarget()
{
    // ConnectServer was handed a pointer to m_login, so the links and the manager go before the
    // password in it is wiped.
    m_pConnections->SwitchConnection(-1, NULL);
    m_pConnections.reset();
    ::SecureZeroMemory(m_login.szPassword, sizeof(m_login.szPassword));
}

// May be called again on an open target: the old link is dropped and its figures and marks are
// cleared before the new attempt starts.
int CDistributionTarget::Connect(BOOL bForce, WORD wOptionBits)
{
    m_pConnections->SwitchConnection(-1, NULL);
    memset(&m_load, 0, sizeof(m_load));
    m_bAnswered = m_bMeasured = FALSE;
    return m_pConnections->ConnectServer(m_nServerKind, bForce, 0, &m_login, wOptionBits);
}

void CDistributionTarget::Disconnect()
{
    m_pConnections->SwitchConnection(-1, NULL);
}

BOOL CDistributionTarget::IsConnected() const
{
    // The link counts as down when the kind has no connection, when it has no handle, or when it
    // reports itself unconnected.
    CCommConnection* pLink = m_pConnections->GetConnection(m_nServerKind);
    return pLink != NULL && pLink->HasHandle() && pLink->IsConnected();
}

BOOL CDistributionTarget::OwnsEvent(const CommEventRecord* pEvent) const
{
    // Each target has its own manager, so finding the event's link handle there identifies the
    // target.
    return pEvent != NULL && m_pConnections->FindConnectionByHandle(pEvent->lLink) != NULL;
}

std::vector<BYTE> CDistributionTarget::BuildCopy(long lPassword, const BYTE* pAnswer, int nLength, WORD wValue)
{
    std::vector<BYTE> packet;
    if (pAnswer == NULL || nLength <= 0)
        return packet;
    // A 100-byte answer makes a 128-byte packet. The zero fill supplies the 8 tail bytes and the
    // head bytes that are not written below.
    packet.assign((size_t)nLength + DISTRIBUTED_COPY_HEAD + DISTRIBUTED_COPY_TAIL, 0);
    const WORD wType = PACKET_DISTRIBUTED_COPY;
    memcpy(&packet[0], &wType, sizeof(wType));
    memcpy(&packet[4], &lPassword, sizeof(lPassword));
    memcpy(&packet[18], &wValue, sizeof(wValue));
    memcpy(&packet[DISTRIBUTED_COPY_HEAD], pAnswer, (size_t)nLength);
    return packet;
}

BOOL CDistributionTarget::SendCopy(const BYTE* pAnswer, int nLength, WORD wValue)
{
    if (!IsConnected())
        return FALSE;
    const std::vector<BYTE> packet = BuildCopy(m_lPassword, pAnswer, nLength, wValue);
    if (packet.empty())
        return FALSE;
    // No null test is needed here, because IsConnected has just found this connection.
    CCommConnection* pLink = m_pConnections->GetConnection(m_nServerKind);
    return pLink->SendData(packet.data(), (int)packet.size()) != 0;
}
