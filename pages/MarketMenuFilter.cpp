/*
 * Applies the filter file to the loaded market tables by blanking the sub-markets it rules out. A
 * key becomes a market type and its value the list to keep; the table is then looked up and
 * changed under the tables lock. HideSubMarket empties an entry in place, so the later entries
 * keep their positions.
 */
#include "pages/MarketMenuFilter.h"
#include "base/IniFile.h"
#include "base/StringTokens.h"
#include "base/SysPath.h"
#include "pages/ThemedPopupMenu.h"
#include "market/MarketTables.h"
#include <cstdlib>
#include <cstring>

namespace {

void HideSubMarket(MarketTable* pTable, int nIndex)
{
    pTable->m_subMarkets[nIndex].nStockCount = 0;
    std::memset(pTable->m_szSubMarketNames[nIndex], 0, MarketTable::SUB_MARKET_NAME_SIZE);
}

} // namespace

int ApplyMarketMenuFilter()
{
    CString strFile;
    GetFilterMenuPath(strFile);
    if (::GetFileAttributesA(strFile) == INVALID_FILE_ATTRIBUTES)
        return 0;
    CStringArray arrKeys;
    if (!ReadIniSectionKeys("市场菜单", arrKeys, strFile))
        return 1;
    for (INT_PTR k = 0; k < arrKeys.GetSize(); k++)
    {
        const unsigned long ulKey = std::strtoul(arrKeys[k], NULL, 16);
        const WORD wKey = (WORD)(ulKey & 0xFFFF);
        // Text that does not start as a hexadecimal number parses to 0 and is skipped.
        if (wKey == 0)
            continue;
        CStringArray arrKeep;
        TokenizeString(GetIniString("市场菜单", arrKeys[k], "", strFile), ",", arrKeep);
        CMarketTablesLock lock;
        MarketTable* pTable = GetMarketTableOfType(wKey);
        if (pTable == NULL)
            continue;
        // Key 0x1100 covers the whole exchange; key 0x1101 touches only entries of that very type.
        const bool bWholeExchange = (wKey & 0x000F) == 0;
        const int nCount = pTable->m_nSubMarketCount < 0 ? 0
                           : pTable->m_nSubMarketCount > MAX_SUB_MARKETS ? MAX_SUB_MARKETS
                                                                         : pTable->m_nSubMarketCount;
        for (int i = 0; i < nCount; i++)
        {
            const WORD wType = pTable->m_subMarkets[i].wMarketType;
            if (!bWholeExchange && wType != wKey)
                continue;
            if (IsHexValueInList(arrKeep, wType))
                continue;
            HideSubMarket(pTable, i);
            if (bWholeExchange)
                pTable->ClearIndexes();
        }
    }
    return 1;
}
