// The exports of the communication library RuvuRiva.dll, loaded by name at
// run time: undecorated names, __stdcall. Handles are the library's numbers
// of its links (never 0).
#pragma once
#include "fw/FwDefs.h"
#include "market/ServerConfigBlock.h"

#define RUVURIVA_DLL_NAME "RuvuRiva.dll"

// Status codes of PimGetConnectStatus.
enum
{
    PIM_STATUS_NONE = 0,        // no link, or the link ended
    PIM_STATUS_CONNECTING = 1,  // the connection is being made
    PIM_STATUS_LOGGING_IN = 2,  // connected, the login is under way
    PIM_STATUS_CONNECTED = 3,   // logged in
};

// Options of PimSetCommOptions.
enum
{
    PIM_OPTION_SETTINGS_DIALOG = 1,  // non-zero: the settings were changed
    PIM_OPTION_BEFORE_RELOAD = 2,    // the site settings are about to be re-read
};

extern "C" {
typedef int(WINAPI* PFN_PimCommInit)(LPCSTR lpszIniPath, ServerConfigBlock* pBlock);
typedef int(WINAPI* PFN_PimConnect)(ServerConfigBlock* pBlock);
typedef int(WINAPI* PFN_PimIsConnect)(long lHandle);
// 0 when the link was closed, non-zero when the handle names no link.
typedef int(WINAPI* PFN_PimDisconnect)(long lHandle);
// A NULL buffer with length -1 is the keep-alive.
typedef int(WINAPI* PFN_PimSendData)(long lHandle, const void* pData, int nLength);
typedef int(WINAPI* PFN_PimSendFile)(long lHandle, int nValue);
typedef int(WINAPI* PFN_PimGetLastError)(char* pBuffer, int nLength);
// (0, block, window or handle list, option, block).
typedef int(WINAPI* PFN_PimSetCommOptions)(int nReserved, ServerConfigBlock* pBlock, void* pTarget, int nOption,
                                            ServerConfigBlock* pBlock2);
typedef void(WINAPI* PFN_SetControlColor)(long lColor1, long lColor2);
typedef int(WINAPI* PFN_PimGetConnectStatus)(long lHandle, int nValue);
}
