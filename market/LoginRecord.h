// LoginRecord: explicit login details that the data tools hand to a
// connection manager in place of the site settings.
#pragma once
#include "fw/FwDefs.h"

#pragma pack(push, 1)
struct LoginRecord
{
    BYTE reserved1[6];
    char szUserId[64];
    char szPassword[64];
    WORD wPort;           // 0: keep the configured port (ConnectWithLogin)
    char szAddress[128];
    BYTE reserved2[152];
};
#pragma pack(pop)
static_assert(sizeof(LoginRecord) == 416, "the login record of the data tools");
