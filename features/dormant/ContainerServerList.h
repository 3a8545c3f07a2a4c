// The server lists the container login window keeps in step: the business
// container's list of trading servers and proxies (the ContainerServerList
// record of "ZERRFOX" codes 32, 33 and 49), the client's Communication.ini
// and the per-user cache CommConnInfo\<user id>\ that the information
// service refreshes with its checksum request (function 20094).
//
// Passwords never reach a file in clear: the proxy records are stored with
// an empty password field and the password, protected for the Windows user,
// under the key "ProtectedPassword" of the same section.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "market/UserServiceCodec.h"
#include <vector>

enum
{
    CONTAINER_LIST_HEAD = 16,           // code, length - 1, T, site value
    CONTAINER_TRADING_ENTRY = 261,
    CONTAINER_PROXY_ENTRY = 390,
    CONTAINER_LIST_SLACK = 3,           // allocated beyond the fields
    SERVER_KIND_BYTE_OFFSET = 350,      // the kind byte of a server record
    SERVER_FLAG_OFFSET = 488,           // the 16-bit flag of a server record
    PROXY_RECORD_SIZE = 264,
    SERVER_LIST_FUNCTION = 20094,
};

enum
{
    STORED_KIND_PUSH = 0,
    STORED_KIND_QUOTE = 1,
    STORED_KIND_INFO = 3,
    STORED_KIND_TRADING = 7,
};

#pragma pack(push, 1)
struct ProxyRecord
{
    char szUser[64];
    char szPassword[64];                // in memory only; stored empty
    char szAddress[128];
    long lPort;
    long lType;
};
#pragma pack(pop)
static_assert(sizeof(ProxyRecord) == PROXY_RECORD_SIZE, "the stored proxy record");

// The checksum request's table template.
#define SERVER_LIST_TEMPLATE "3,1,l_depart_no,vc_user_no,l_crc_server,%d,%s,%d,\r\n"
#define LAST_UPDATED_SECTION "LastUpdated"

// The user's cache folder GetAppDir() + "CommConnInfo\<id>\" (created with
// bCreate); empty when the id is empty or not a safe name component.
CString GetUserCacheFolder(LPCSTR lpszUserId, BOOL bCreate);

// Proxy records of Communication.ini (the password protected apart).
BOOL SaveProxyRecord(LPCSTR lpszSection, const ProxyRecord& proxy, LPCSTR lpszFile);
BOOL LoadProxyRecord(LPCSTR lpszSection, ProxyRecord& proxy, LPCSTR lpszFile);

// A code-32 record as read: the trading servers (names with their "交易-"),
// the proxies (sections "代理<list digit>-<name>", passwords in memory
// only), the proxy in use (-1: none named, the first is the site's) and the
// site value's low byte.
struct ContainerTradingServer
{
    CString strName;
    CString strAddress;
    int nPort;
    WORD wFlag;
};
struct ContainerProxy
{
    CString strSection;
    ProxyRecord record;
    ~ContainerProxy() { ::SecureZeroMemory(&record, sizeof(record)); }
};
struct ContainerServerList
{
    std::vector<ContainerTradingServer> trading;
    std::vector<ContainerProxy> proxies;
    int nInUse = -1;
    BYTE cSiteValue = 0;
};
// Reads the record of nLength bytes in memory: FALSE when its counts do not
// fit its length.
BOOL ReadContainerServerList(const BYTE* pRecord, int nLength, ContainerServerList& list);

// Container code 32: the record of nLength bytes (wParam) into the trading
// server and proxy sections of the file and the site block. FALSE, with
// nothing changed, when the record's counts do not fit its length.
BOOL StoreContainerServerList(const BYTE* pRecord, int nLength, LPCSTR lpszCommIni);
// The record of codes 33 and 49 from the file and the site block; its
// allocated length (27 + 261 T + 390 P).
int BuildContainerServerList(int nCode, LPCSTR lpszCommIni, CByteArray& arrRecord);

// Copies the user's cached Communication.ini over the configured one:
// FALSE when there is no cache or the copy failed.
BOOL CopyCachedServerList(LPCSTR lpszUserId, LPCSTR lpszCommIni);

// A server-list answer (the map of its table, the answer packet of
// nPacketLength bytes) applied to the cache and Communication.ini; the
// result of the final copy (0 failure). lpszProfile: Torquelin.ini.
BOOL ApplyServerListAnswer(const ServiceAnswerMap& map, const BYTE* pPacket, int nPacketLength,
                           LPCSTR lpszUserId, LPCSTR lpszCommIni, LPCSTR lpszProfile);
