/*
 * Fills the market popups from the market tables and from settings files. The readers copy names
 * and commands out of the tables while they hold the tables lock, and the builders then work on
 * the copies with the lock released. The two builders that take a CCmdUI also move its index and
 * maximum, so that command updating goes on behind the items they added. The others work on a
 * plain menu and return how many items they made.
 */
#include "pages/MarketMenus.h"
#include "pages/InfoTreeItems.h"
#include "base/BlockDefConversion.h"
#include "base/PublicData.h"
#include "base/SysPath.h"
#include "base/TextField.h"
#include "fw/CmdUI.h"
#include "fw/Menu.h"
#include "market/MarketTables.h"
#include <map>
#include <vector>

namespace {

enum : WORD
{
    FUTURES_MARKET = 0x4000,
};

// What the futures menu needs from the table. subNames and subCommands run in parallel, while
// nSubMarkets is the table's full count, with the first and the nameless sub-markets included.
struct FuturesMenuData
{
    CString strMarketName;
    CStringArray subNames;      // sub-markets from the second one on
    CDWordArray subCommands;
    int nSubMarkets = 0;
};

// Copied under the tables lock so the menu is built without it.
bool ReadFuturesTable(FuturesMenuData& data)
{
    CMarketTablesLock lock;
    MarketTable* pTable = FindMarketTable(FUTURES_MARKET);
    if (pTable == NULL)
        return false;
    data.strMarketName = TextOfField(pTable->m_szName, sizeof(pTable->m_szName));
    int nCount = pTable->m_nSubMarketCount;
    if (nCount < 0)
        nCount = 0;
    // The count comes with the table data, so it is held to the size of the arrays before it is
    // used as an index.
    if (nCount > MAX_SUB_MARKETS)
        nCount = MAX_SUB_MARKETS;
    data.nSubMarkets = nCount;
    for (int i = 1; i < nCount; i++)
    {
        CString strName = TextOfField(pTable->m_szSubMarketNames[i], MarketTable::SUB_MARKET_NAME_SIZE);
        // Skipping before both Add calls keeps the name and its command at the same index.
        if (strName.IsEmpty())
            continue;
        data.subNames.Add(strName);
        data.subCommands.Add((DWORD)pTable->m_lCommandIds[i]);
    }
    return true;
}

// How many items BuildFuturesMenu last put at the top of a menu, by menu handle. A handle not seen
// before starts at 0, so nothing is deleted on the first call.
std::map<HMENU, int>& InsertedItems()
{
    static std::map<HMENU, int>* s_pMap = new std::map<HMENU, int>;
    return *s_pMap;
}

} // namespace

// Reads the table first, so that a missing table returns before the menu is touched. Then the
// earlier items go and the new ones are inserted from position 0, ahead of the items the menu
// already has.
int BuildFuturesMenu(CCmdUI* pItem)
{
    if (pItem == NULL || pItem->m_pMenu == NULL)
        return 0;
    FuturesMenuData data;
    if (!ReadFuturesTable(data))
        return 0;
    CMenu* pMenu = pItem->m_pMenu;
    CStringArray classes;
    CPublicData::ReadSectionEntries("@期货特别分类@", classes, GetSysPath(SYSPATH_BLOCK) + BLOCKDEF_USER_FILE);
    int nClasses = (int)classes.GetSize();
    int nItems = (int)pMenu->GetMenuItemCount();
    if (nItems < 0)
        nItems = 0;
    if (nClasses > nItems)
        nClasses = nItems;
    // The items of the previous call on this menu, from the top: their
    // commands are the sub-markets', so they are counted, not looked up.
    int& nInserted = InsertedItems()[pMenu->GetSafeHmenu()];
    for (; nInserted > 0; nInserted--)
        pMenu->DeleteMenu(0, MF_BYPOSITION);
    if (data.nSubMarkets == 0)
    {
        pMenu->InsertMenu(0, MF_BYPOSITION | MF_STRING, 0, "服务端不支持期货数据源");
        nInserted = 1;
        return 1;
    }
    UINT nPos = 0;
    // Insert position and update index advance together, so each item lands below the one before
    // and nPos ends as the number inserted.
    auto insert = [&](UINT nFlags, UINT_PTR nId, LPCSTR lpszText) {
        pMenu->InsertMenu(nPos++, MF_BYPOSITION | nFlags, nId, lpszText);
        pItem->m_nIndex++;
    };
    for (INT_PTR i = 0; i < data.subNames.GetSize(); i++)
        insert(MF_STRING, data.subCommands[i], data.subNames[i]);
    const bool bSubItems = data.subNames.GetSize() > 0;
    if (bSubItems)
        insert(MF_SEPARATOR, 0, NULL);
    insert(MF_STRING, FUTURES_MARKET_COMMAND, data.strMarketName);
    if (bSubItems)
        insert(MF_SEPARATOR, 0, NULL);
    if (nClasses > 0)
    {
        // Class commands follow the range of the full sub-market count: with 5 sub-markets the
        // first class gets 26576 + 5 + 0 = 26581, even if some of the 5 have no name and are not
        // shown.
        for (int i = 0; i < nClasses; i++)
            insert(MF_STRING, FUTURES_MARKET_COMMAND + data.nSubMarkets + i, classes[i]);
        insert(MF_SEPARATOR, 0, NULL);
    }
    nInserted = (int)nPos;
    // The index must point at the last item added, because the update loop steps on by one itself.
    pItem->m_nIndex--;
    pItem->m_nIndexMax = pMenu->GetMenuItemCount();
    return 1;
}

namespace {

struct MenuEntry
{
    CString strName;
    UINT nCommand;
};

// The sub-markets with stocks of each table of the class, copied under
// the tables lock; false without tables.
bool ReadClassMarkets(WORD wClass, std::vector<std::vector<MenuEntry>>& markets)
{
    CMarketTablesLock lock;
    CPtrArray tables;
    if (GetMarketTablesOfClass(wClass, tables) == 0)
        return false;
    for (INT_PTR t = 0; t < tables.GetSize(); t++)
    {
        const MarketTable* pTable = (const MarketTable*)tables[t];
        std::vector<MenuEntry> entries;
        int nCount = pTable->m_nSubMarketCount < MAX_SUB_MARKETS ? pTable->m_nSubMarketCount : MAX_SUB_MARKETS;
        for (int i = 0; i < nCount; i++)
        {
            // Sub-markets emptied by ApplyMarketMenuFilter have a stock count of 0 and drop out
            // here.
            if (pTable->m_subMarkets[i].nStockCount <= 0)
                continue;
            MenuEntry entry = { TextOfField(pTable->m_szSubMarketNames[i], MarketTable::SUB_MARKET_NAME_SIZE),
                                (UINT)pTable->m_lCommandIds[i] };
            entries.push_back(entry);
        }
        // A table without entries is still added, so the caller sees one list per table.
        markets.push_back(entries);
    }
    return true;
}

} // namespace

// With bLeading, bSeparators and no new column, two tables of 2 and 3 entries give 1 + 2 + 1 + 3 =
// 7.
int FillMarketClassMenu(CMenu* pMenu, int nClass, int bNewColumn, int bSeparators, int bLeading)
{
    if (pMenu == NULL)
        return 0;
    std::vector<std::vector<MenuEntry>> markets;
    if (!ReadClassMarkets((WORD)nClass, markets))
    {
        pMenu->AppendMenu(MF_STRING, 0, "无");
        return 0;
    }
    int nAdded = 0;
    if (bLeading && !bNewColumn)
    {
        pMenu->AppendMenu(MF_SEPARATOR);
        nAdded++;
    }
    bool bFirst = true;
    for (size_t t = 0; t < markets.size(); t++)
    {
        for (const MenuEntry& entry : markets[t])
        {
            // Only the first item of the whole class carries the column break; bFirst is not reset
            // between tables.
            UINT nFlags = MF_STRING | (bFirst && bNewColumn ? MF_MENUBARBREAK : 0);
            pMenu->AppendMenu(nFlags, entry.nCommand, entry.strName);
            bFirst = false;
            nAdded++;
        }
        if (bSeparators && !markets[t].empty() && t + 1 < markets.size())
        {
            pMenu->AppendMenu(MF_SEPARATOR);
            nAdded++;
        }
    }
    return nAdded;
}

void BuildMarketMenus(CCmdUI* pItem)
{
    if (pItem == NULL || pItem->m_pMenu == NULL)
        return;
    CMenu* pMenu = pItem->m_pMenu;
    // Deleting moves the later items up, so the same position is deleted until only the fixed
    // items are left. The break prevents an endless loop when a deletion fails.
    while ((int)pMenu->GetMenuItemCount() > MARKET_MENU_FIXED_ITEMS)
    {
        if (!pMenu->DeleteMenu(MARKET_MENU_FIXED_ITEMS, MF_BYPOSITION))
            break;
    }
    int nShares = FillMarketClassMenu(pMenu, 0x1000, 0, 1, 1);
    // Each count steers the next class: Hong Kong starts a new column only when the shares added
    // something, otherwise it goes on below a separator.
    int nHongKong = FillMarketClassMenu(pMenu, 0x2000, nShares > 0, 1, 1);
    int nFutures = FillMarketClassMenu(pMenu, 0x4000, nHongKong > 0, 1, 1);
    int nForex = FillMarketClassMenu(pMenu, 0x5000, nFutures == 0, 0, 1);
    // -32768 cast to WORD is class 0x8000.
    int nOverseas = FillMarketClassMenu(pMenu, -32768, 0, 1, 1);
    pItem->m_nIndex += nShares + nHongKong + nFutures + nForex + nOverseas - 1;
    pItem->m_nIndexMax = pMenu->GetMenuItemCount();
}

namespace {

// Stops at the first item that cannot be deleted, so it cannot loop forever.
void EmptyMenu(CMenu* pMenu)
{
    while (pMenu->GetMenuItemCount() > 0 && pMenu->DeleteMenu(0, MF_BYPOSITION))
        ;
}

struct SubMarketItem
{
    CString strName;
    UINT nCommand;
};

// The named sub-markets of a table (with stocks when bWithStocks), copied
// under the tables lock; false without the table.
bool ReadSubMarkets(WORD wType, bool bWithStocks, std::vector<SubMarketItem>& items)
{
    CMarketTablesLock lock;
    MarketTable* pTable = FindMarketTable(wType);
    // The table found must carry exactly the type asked for; any other counts as missing.
    if (pTable == NULL || pTable->m_wMarketType != wType)
        return false;
    const int nCount = pTable->m_nSubMarketCount < MAX_SUB_MARKETS ? pTable->m_nSubMarketCount : MAX_SUB_MARKETS;
    for (int i = 0; i < nCount; i++)
    {
        CString strName = TextOfField(pTable->m_szSubMarketNames[i], MarketTable::SUB_MARKET_NAME_SIZE);
        // Trimmed before the test, so a name of blanks counts as no name.
        strName.Trim();
        if (strName.IsEmpty() || (bWithStocks && pTable->m_subMarkets[i].nStockCount <= 0))
            continue;
        items.push_back({strName, (UINT)pTable->m_lCommandIds[i]});
    }
    return true;
}

} // namespace

int BuildHongKongMarketMenus(CMenu* pPopup, BOOL bHongKong)
{
    if (pPopup == NULL)
        return 0;
    EmptyMenu(pPopup);
    std::vector<SubMarketItem> first, second;
    // Both tables are read before anything is appended. The popup has already been emptied, so a
    // missing table leaves it empty.
    if (!ReadSubMarkets(bHongKong ? 0x2100 : 0x1100, true, first) ||
        !ReadSubMarkets(bHongKong ? 0x2200 : 0x1200, true, second) || first.size() + second.size() == 0)
        return 0;
    int nMade = 0;
    for (const SubMarketItem& item : first)
        pPopup->AppendMenu(MF_STRING, item.nCommand + COMPREHENSIVE_RANKING_OFFSET, item.strName), nMade++;
    // Needed only between two groups that both have items; it counts as an item made.
    if (bHongKong && !first.empty() && !second.empty())
        pPopup->AppendMenu(MF_SEPARATOR), nMade++;
    for (const SubMarketItem& item : second)
        pPopup->AppendMenu(MF_STRING, item.nCommand + COMPREHENSIVE_RANKING_OFFSET, item.strName), nMade++;
    return nMade;
}

int BuildHkSubMarketMenu(CMenu* pMenu)
{
    if (pMenu == NULL)
        return 0;
    int nMade = 0;
    for (WORD wType : {(WORD)0x2100, (WORD)0x2200})
    {
        std::vector<SubMarketItem> items;
        // The result is not needed: a missing table leaves the list empty and the other one is
        // still shown.
        ReadSubMarkets(wType, false, items);
        for (const SubMarketItem& item : items)
        {
            CString strText;
            strText.Format("%s", (LPCSTR)item.strName);
            pMenu->AppendMenu(MF_STRING, item.nCommand, strText);
            nMade++;
        }
    }
    return nMade;
}

// The button's distance from 28775 picks the section, so 28776 reads the second group. Any button
// outside the three, other than 30049, gives 0 and leaves the menu alone.
int BuildIndicatorListMenu(CMenu* pMenu, UINT nButton)
{
    static const char* const GROUPS[] = {"趋势指标", "摆动指标", "量仓指标"};
    if (pMenu == NULL)
        return 0;
    if (nButton == HK_RANKING_POPUP_COMMAND)
        return BuildHkSubMarketMenu(pMenu);
    if (nButton < INDICATOR_LIST_FIRST || nButton > INDICATOR_LIST_FIRST + 2)
        return 0;
    CStringArray keys, values;
    ListSettingPairs("TechList.ini", GROUPS[nButton - INDICATOR_LIST_FIRST], keys, values);
    int nMade = 0;
    for (int i = 0; i < keys.GetSize(); i++)
    {
        // Keys without a value use up no number: if the second of three is empty, the third gets
        // command 2.
        if (values[i].IsEmpty())
            continue;
        nMade++;
        pMenu->AppendMenu(MF_STRING, (UINT_PTR)nMade, keys[i] + "\t" + values[i]);
    }
    return nMade;
}

// The cast to short turns 0x8000 into -32768, and FillMarketClassMenu's cast back to WORD restores
// it.
int BuildClassificationMenu(CMenu* pPopup, WORD wClass)
{
    if (pPopup == NULL)
        return 0;
    EmptyMenu(pPopup);
    return FillMarketClassMenu(pPopup, (short)wClass, 0, wClass != 0x5000, 0);
}
