// ServerConfigBlock: the block handed to the communication library for one
// link (server, login, notification target, handle address). Its 828 bytes
// followed by two zero bytes are also the server record kept in
// Communication.ini.
#pragma once
#include "fw/FwDefs.h"

#pragma pack(push, 1)
struct ServerConfigBlock
{
    char szServerName[128];   // also the section and key of its record
    char szReserved[64];      // empty in the manager's blocks
    BYTE cSavePassword;       // 1: the password is kept in the settings
    char szUserId[64];
    char szPassword[64];      // in clear in memory; never stored in clear
    BYTE reserved1[17];
    WORD wPort;               // 0: not configured
    WORD wOptionFlags;        // 8 when the link is created
    long lNotifyWindow;       // receives "PIM Comm Data"
    long lHandleAddress;      // where the library stores the link's handle
    BYTE reserved2[2];
    short nSaveMarker;        // SAVE_MARKER_AFTER_CONNECT: save after the next connection
    long lLinkId;             // the login type of the link's server kind
    char szAddress[128];      // empty: not configured
    short nServerNumber;      // from the server's login answer
    BYTE reserved3[2];
    short nLoginDataLength;   // copied from the link just before connecting
    long lLoginData;          // address of the login data
    BYTE reserved4[308];
    // The 64-bit build keeps the handle and login-data addresses whole here
    // (its 32-bit fields stay 0); always 0 in the 32-bit program and in
    // every stored record.
    BYTE wideAddresses[2][8];
    BYTE reserved5[8];
};
#pragma pack(pop)
static_assert(sizeof(ServerConfigBlock) == 828, "the block of the communication library");

// The addresses the block carries for the library, read and written the same
// way by the program and the library. Window handles are 32-bit values in
// both builds.
inline void SetBlockNotifyWindow(ServerConfigBlock& block, HWND hWnd)
{
    block.lNotifyWindow = HandleToLong(hWnd);
}
inline HWND GetBlockNotifyWindow(const ServerConfigBlock& block)
{
    return (HWND)LongToHandle(block.lNotifyWindow);
}
#ifdef _WIN64
inline void SetBlockWideAddress(ServerConfigBlock& block, int nIndex, const void* pAddress)
{
    memcpy(block.wideAddresses[nIndex], &pAddress, sizeof(pAddress));
}
inline void* GetBlockWideAddress(const ServerConfigBlock& block, int nIndex)
{
    void* pAddress;
    memcpy(&pAddress, block.wideAddresses[nIndex], sizeof(pAddress));
    return pAddress;
}
inline void SetBlockHandleAddress(ServerConfigBlock& block, long* plHandle) { SetBlockWideAddress(block, 0, plHandle); }
inline long* GetBlockHandleAddress(const ServerConfigBlock& block) { return (long*)GetBlockWideAddress(block, 0); }
inline void SetBlockLoginData(ServerConfigBlock& block, const BYTE* pData) { SetBlockWideAddress(block, 1, pData); }
inline const BYTE* GetBlockLoginData(const ServerConfigBlock& block) { return (const BYTE*)GetBlockWideAddress(block, 1); }
#else
inline void SetBlockHandleAddress(ServerConfigBlock& block, long* plHandle) { block.lHandleAddress = (long)plHandle; }
inline long* GetBlockHandleAddress(const ServerConfigBlock& block) { return (long*)block.lHandleAddress; }
inline void SetBlockLoginData(ServerConfigBlock& block, const BYTE* pData) { block.lLoginData = (long)pData; }
inline const BYTE* GetBlockLoginData(const ServerConfigBlock& block) { return (const BYTE*)block.lLoginData; }
#endif

enum
{
    SERVER_RECORD_SIZE = 830,         // the block and two zero bytes
    LINK_OPTION_FLAGS_DEFAULT = 8,
    SAVE_MARKER_AFTER_CONNECT = 100,
};

// The server record as stored: the block and two zero bytes.
#pragma pack(push, 1)
struct ServerRecord
{
    ServerConfigBlock block;
    BYTE tail[2];
};
#pragma pack(pop)
static_assert(sizeof(ServerRecord) == SERVER_RECORD_SIZE, "the stored server record");
