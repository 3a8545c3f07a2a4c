/*
 * Turns the market tables into one flat list of stock ranges and hands it to the wizard's library.
 * RefreshKeyboardWizardData first reads the saved order, then walks the tables under their lock;
 * AddRange either puts a range at its saved position or keeps it in the order found, and may write
 * the key of a new one to the file. The two lists are then merged, copied into an array for the
 * call and freed. The ranges point into the live stock arrays, so the lock is held until the
 * library has returned.
 */
#include "pages/KeyboardWizardData.h"
#include "base/IniFile.h"
#include "base/FormulaDllMessage.h"
#include "base/MarketHelpers.h"
#include "base/PublicData.h"
#include "base/RestrictedMarkets.h"
#include "base/SysPath.h"
#include "base/ZizeDavDll.h"
#include "market/MarketTables.h"
#include <map>
#include <vector>

namespace {

// Market types whose sub-markets 1 and up are never listed.
BOOL HasOnlyWholeMarket(WORD wType)
{
    static const WORD s_types[] = {0x210C, 0x210B, 0x2302, 0x2303, 0x510B, 0x5903, 0x5207, 0x5403};
    for (WORD w : s_types)
        if (w == wType)
            return TRUE;
    return FALSE;
}

struct RangeLists
{
    std::map<int, WizardMarketRange*> ordered;    // position in the file -> range
    std::vector<WizardMarketRange*> unordered;    // null places for ordered ranges
    std::map<CString, int> order;                 // "%X" -> position
    CString strFile;
    CString strSection;
};

void AddRange(RangeLists& lists, MarketTable* pTable, int nSub, const SubMarketInfo& info)
{
    WORD wType = info.wMarketType;
    // A sub-market without stocks is left out, while the whole market, number 0, is kept even when
    // it is empty.
    if (nSub > 0 && (info.nStockCount <= 0 || HasOnlyWholeMarket(pTable->m_wMarketType)))
        return;
    if (IsMarketRestricted(wType) || IsStockExcluded(wType, ""))
        return;
    if (pTable->m_pStocks == NULL || info.nFirstIndex < 0 || info.nStockCount < 0 ||
        info.nFirstIndex + info.nStockCount > pTable->m_pStocks->GetSize())
        return;   // a range beyond the stock array is never handed out
    WizardMarketRange* pRange = new WizardMarketRange;
    pRange->lFirst = info.nFirstIndex;
    pRange->lCount = info.nStockCount;
    pRange->wMarket = wType;
    pRange->ppStocks = pTable->m_pStocks->GetData();
    // Each accepted range takes a place here, even one that goes to the ordered list, so the merge
    // counts positions over the full number of ranges.
    lists.unordered.push_back(NULL);
    CString strKey;
    strKey.Format("%X", wType);
    auto it = lists.order.find(strKey);
    // A second range of the same type finds its position taken and is treated like an unlisted
    // one.
    if (it != lists.order.end() && lists.ordered.find(it->second) == lists.ordered.end())
    {
        lists.ordered[it->second] = pRange;
        return;
    }
    char szName[21];
    memcpy(szName, info.szName, 20);
    szName[20] = '\0';
    if (nSub > 0 || szName[0] != '\0')
        WriteIniString(lists.strSection, strKey, szName, lists.strFile);
    lists.unordered.back() = pRange;
}

} // namespace

void RefreshKeyboardWizardData()
{
    CZizeDavDll* pDll = GetZizeDavDll();
    if (pDll == NULL)
        return;
    RangeLists lists;
    lists.strFile = GetSysPath(4) + "KeyboardOrder.ini";
    CPublicData* pData = GetDisplaySettings();
    lists.strSection = pData != NULL ? pData->GetPageStyleName() : CString();
    CStringArray keys;
    CPublicData::ReadSectionEntries(lists.strSection, keys, lists.strFile);
    for (int i = 0; i < keys.GetSize(); i++)
    {
        CString strValue;
        if (CPublicData::ReadProfileString(lists.strSection, keys[i], strValue, lists.strFile))
            lists.order[keys[i]] = i;
    }
    std::vector<WizardMarketRange*> final;
    {
        CMarketTablesLock lock;
        GetMarketTableMap().ForEachTable([&](WORD, MarketTable* pTable) {
            int nCount = pTable->m_nSubMarketCount;
            if (nCount > MAX_SUB_MARKETS)
                nCount = MAX_SUB_MARKETS;
            for (int i = 1; i < nCount; i++)
                AddRange(lists, pTable, i, pTable->m_subMarkets[i]);
            if (nCount > 0)
                AddRange(lists, pTable, 0, pTable->m_subMarkets[0]);
        });
        std::vector<bool> taken(lists.unordered.size(), false);
        std::map<int, bool> orderedTaken;
        // Saved positions win and found ranges fill the gaps. With A at 0 and B at 1 in the file
        // and X, A, B found, the unordered list is X, null, null: this loop takes A and B, and X
        // follows in the next one.
        for (size_t i = 0; i < lists.unordered.size(); i++)
        {
            auto it = lists.ordered.find((int)i);
            if (it != lists.ordered.end())
            {
                final.push_back(it->second);
                orderedTaken[(int)i] = true;
            }
            else if (lists.unordered[i] != NULL)
            {
                final.push_back(lists.unordered[i]);
                taken[i] = true;
            }
        }
        for (size_t i = 0; i < lists.unordered.size(); i++)
            if (!taken[i] && lists.unordered[i] != NULL)
                final.push_back(lists.unordered[i]);
        // Positions past the number of ranges found, such as 5 when three were found, come last in
        // rising order.
        for (auto& entry : lists.ordered)
            if (!orderedTaken[entry.first])
                final.push_back(entry.second);

        WizardMarketRange* pArray = final.empty() ? NULL : new WizardMarketRange[final.size()];
        for (size_t i = 0; i < final.size(); i++)
        {
            pArray[i].lFirst = final[i]->lFirst;
            pArray[i].lCount = final[i]->lCount;
            pArray[i].wMarket = final[i]->wMarket;
            pArray[i].ppStocks = final[i]->ppStocks;
        }
        FormulaDllMessage message(0x500);
        message.pParam = pArray;
        message.pData1 = (void*)(INT_PTR)final.size();
        pDll->OpenExpress(0x500, &message);
        // The array goes as soon as the call is back, so the library must not keep a pointer to
        // it.
        delete[] pArray;
    }
    for (WizardMarketRange* pRange : final)
        delete pRange;
}
