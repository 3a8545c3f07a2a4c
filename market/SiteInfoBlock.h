// SiteInfoBlock: the site settings common to all servers (current server of
// every kind, auto-connect and pick switches, server-kind bytes, common
// login), kept in Communication_Default.ini under "站点公共信息"; and the
// program-wide copy of it that the page frame loads and the connection
// timers consult.
#pragma once
#include "fw/afx.h"

#pragma pack(push, 1)
struct SiteInfoBlock
{
    char szCurrentServer[6][128];  // kinds 1..6, kind k at (k-1) x 128
    BYTE cAutoConnect;             // 768: start all timers at start-up; first pick by flag
    BYTE cCommonLogin;             // 769: every link uses the common login below
    BYTE cPickFlags[6];            // 770: kinds 1..6: random server at the first connection
    BYTE cServerKinds[6];          // 776: their 8-bit sum is the main server kind
    BYTE cReserved782;
    BYTE cExplicitLogin;           // 783: login details were given explicitly
    BYTE reserved784[130];
    BYTE cLogin1Flag;              // 914: first login area
    char szLogin1Text1[64];        // 915
    char szLogin1Text2[64];        // 979
    char szLogin1Text3[17];        // 1043
    long lLogin1Value1;            // 1060
    long lLogin1Value2;            // 1064
    char szCommonUserId[64];       // 1068
    char szCommonPassword[64];     // 1132: in clear in memory; never stored in clear
    BYTE cCommonSavePassword;      // 1196
    BYTE reserved1197[6];
    BYTE cTradePickFlag;           // 1203: pick flag of kind 7
    BYTE reserved1204;
    BYTE cReservedFlag;            // 1205
    long lReservedValue;           // 1206
    long lLogin2Present;           // 1210: second login area present (1)
    char szLogin2Text1[64];        // 1214
    char szLogin2Text2[64];        // 1278
    char szLogin2Text3[128];       // 1342
    long lLogin2Value1;            // 1470
    long lLogin2Value2;            // 1474
    char szTradeServer[128];       // 1478: current server of kind 7
};
#pragma pack(pop)
static_assert(sizeof(SiteInfoBlock) == 1606, "the stored site block");

// The program-wide copy (zero until loaded).
SiteInfoBlock& GetProgramSiteInfo();

// The current server name of kinds 1..6 and 7; empty for other kinds.
CString GetCurrentServerName(const SiteInfoBlock* pSite, int nKind);

// The pick flag of a kind as a signed byte: kinds 1..6 at 770..775, kind 7
// at 1203; 0 for any other kind (the low byte of nKind counts).
int GetSitePickFlag(const SiteInfoBlock* pSite, int nKind);

// The 8-bit sum of the six server-kind bytes.
int SumServerKinds(const SiteInfoBlock* pSite);
