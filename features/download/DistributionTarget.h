// CDistributionTarget: one server of the distribution tool: its send
// password, its own connection manager (one link to the main server kind),
// its login record and its load figures. Destroying it drops its links.
#pragma once
#include "fw/afxwin.h"
#include "market/CommDataManager.h"
#include "market/LoginRecord.h"
#include "datastore/ServerLoad.h"

#include <memory>

struct CommEventRecord;

enum
{
    PACKET_DISTRIBUTED_COPY = 0x0406,
    DISTRIBUTED_COPY_HEAD = 20,
    DISTRIBUTED_COPY_TAIL = 8,
    DISTRIBUTION_LINK_OPTION = 0x3000,
    // Links of the site test: forced, asking for the load figures.
    SITE_TEST_LINK_OPTION = 0x0800,
};

class CDistributionTarget
{
public:
    // The manager's entry reports to the window with "PIM Comm Data"; no
    // link is open until Connect.
    CDistributionTarget(HWND hNotifyWnd, int nServerKind, const LoginRecord& login);
    ~CDistributionTarget();

    // Drops the links, clears the figures and the test marks and connects:
    // the distribution tool's way (not forced, 0x3000) or the site test's
    // (forced, 0x0800).
    int Connect(BOOL bForce = FALSE, WORD wOptionBits = DISTRIBUTION_LINK_OPTION);
    void Disconnect();
    BOOL IsConnected() const;
    // Whether the event is one of this target's link.
    BOOL OwnsEvent(const CommEventRecord* pEvent) const;
    // Sends the answer as 0x0406: the send password at 4, wValue at 18, the
    // answer from 20 and 8 zero bytes. FALSE when the link is down.
    BOOL SendCopy(const BYTE* pAnswer, int nLength, WORD wValue);
    // The packet SendCopy sends.
    static std::vector<BYTE> BuildCopy(long lPassword, const BYTE* pAnswer, int nLength, WORD wValue);

    long m_lPassword;
    LoginRecord m_login;
    // The server's name in the settings it came from ("" when not known).
    CString m_strServerName;
    ServerLoad m_load;
    // Site test: the target has answered (measured or failed); it was measured.
    BOOL m_bAnswered;
    BOOL m_bMeasured;

private:
    int m_nServerKind;
    std::unique_ptr<CCommDataManager> m_pConnections;

    CDistributionTarget(const CDistributionTarget&) = delete;
    CDistributionTarget& operator=(const CDistributionTarget&) = delete;
};
