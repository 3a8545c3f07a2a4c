/*
 * Keeps one shared site block and reads server names, pick flags and the kind sum from any block
 * passed in. The block is a packed image with fixed offsets, so the asserts stop the build when a
 * field moves. A null block gives an empty name or 0.
 */
#include "market/SiteInfoBlock.h"
#include "base/TextField.h"
#include <stddef.h>

static_assert(offsetof(SiteInfoBlock, cAutoConnect) == 768, "layout");
static_assert(offsetof(SiteInfoBlock, cServerKinds) == 776, "layout");
static_assert(offsetof(SiteInfoBlock, cExplicitLogin) == 783, "layout");
static_assert(offsetof(SiteInfoBlock, szLogin1Text1) == 915, "layout");
static_assert(offsetof(SiteInfoBlock, lLogin1Value1) == 1060, "layout");
static_assert(offsetof(SiteInfoBlock, szCommonUserId) == 1068, "layout");
static_assert(offsetof(SiteInfoBlock, cCommonSavePassword) == 1196, "layout");
static_assert(offsetof(SiteInfoBlock, cTradePickFlag) == 1203, "layout");
static_assert(offsetof(SiteInfoBlock, lLogin2Present) == 1210, "layout");
static_assert(offsetof(SiteInfoBlock, szLogin2Text3) == 1342, "layout");
static_assert(offsetof(SiteInfoBlock, szTradeServer) == 1478, "layout");

SiteInfoBlock& GetProgramSiteInfo()
{
    static SiteInfoBlock s_site = {};
    return s_site;
}

CString GetCurrentServerName(const SiteInfoBlock* pSite, int nKind)
{
    if (pSite == NULL)
        return CString();
    // Kinds count from 1 and the array from 0, so kind 3 reads entry 2.
    if (nKind >= 1 && nKind <= 6)
        return TextOfField(pSite->szCurrentServer[nKind - 1], 128);
    if (nKind == 7)
        return TextOfField(pSite->szTradeServer, 128);
    return CString();
}

int GetSitePickFlag(const SiteInfoBlock* pSite, int nKind)
{
    if (pSite == NULL)
        return 0;
    // Bits above the low byte are dropped, so 0x0103 counts as kind 3.
    int nLow = nKind & 0xFF;
    if (nLow >= 1 && nLow <= 6)
        return (signed char)pSite->cPickFlags[nLow - 1];
    if (nLow == 7)
        return (signed char)pSite->cTradePickFlag;
    return 0;
}

int SumServerKinds(const SiteInfoBlock* pSite)
{
    if (pSite == NULL)
        return 0;
    // The sum wraps at 256: bytes 200 and 100 give 44.
    BYTE cSum = 0;
    for (BYTE c : pSite->cServerKinds)
        cSum = (BYTE)(cSum + c);
    return cSum;
}
