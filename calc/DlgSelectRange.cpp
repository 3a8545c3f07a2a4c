// The range dialog of the multi-stock reports and the common-block editor.
#include "calc/DlgSelectRange.h"
#include "calc/RangeStockList.h"
#include "calc/SelectRangeRes.h"
#include "base/BlockDefConversion.h"
#include "base/BlockFile.h"
#include "base/KeyedPairs.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockKey.h"
#include "base/TextField.h"
#include "market/MarketTables.h"

#include <cstring>

namespace {

const char COMMON_BLOCK_SECTION[] = "常用板块";
const char WATCH_LIST_BLOCK[] = "自选板块";
const char SCREENING_BLOCK[] = "条件选股";
const DWORD_PTR ITEM_BLOCK = (DWORD_PTR)-1;

// An entry's kind as the list's item data gives it: market-type words are
// sign-extended from 16 bits, blocks are -1.
long KindOfItemData(DWORD_PTR dwData)
{
    // Only the low 16 bits count: ITEM_BLOCK gives 0xFFFF and so -1, 0x1101 stays 4353, and a word
    // with its top bit set turns negative, 0x8001 into -32767. CheckEntries and CollectChecked
    // both convert this way, so ids saved from one run match the items of the next.
    return (long)(short)(WORD)dwData;
}

} // namespace

IMPLEMENT_DYNAMIC(CDlgSelectRange, CPimBaseDialog)

CDlgSelectRange::CDlgSelectRange(CWnd* pParent)
    : CPimBaseDialog(IDD_SELECT_RANGE, pParent), m_nMode(RANGE_MODE_RANGE), m_pRangeParent(pParent)
{
}

CDlgSelectRange::~CDlgSelectRange()
{
    if (m_rangeList.m_hWnd != NULL)
        m_rangeList.DestroyWindow();
}

void CDlgSelectRange::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RANGE_LIST, m_rangeList);
}

BOOL CDlgSelectRange::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // Comes before any filling, because both modes set check marks on the items they insert.
    m_rangeList.SetListType(LISTKIND_CHECK);
    if (m_pRangeParent == NULL || !::IsWindow(m_pRangeParent->GetSafeHwnd()))
        return TRUE;
    if (m_nMode == RANGE_MODE_COMMON_BLOCKS)
    {
        FillCommonBlocks();
        return TRUE;
    }
    // The parent answers with a pointer to its own TextIdPair array, or 0 for none. It is read
    // here during setup and never freed; a window used as range parent must give this message no
    // other meaning.
    const CPtrArray* pCurrent = (const CPtrArray*)m_pRangeParent->SendMessage(g_nMsgCompileData, RANGE_MSG_CURRENT,
                                                                             (LPARAM)this);
    // The items must exist before CheckEntries runs, since it walks the list and marks what it
    // finds there.
    FillRangeList();
    CheckEntries(pCurrent);
    return TRUE;
}

// Lists the sub-markets of the market tables first and the blocks after them. The item data keeps
// the two apart: a sub-market carries its type word, each block carries ITEM_BLOCK.
void CDlgSelectRange::FillRangeList()
{
    m_rangeList.DeleteAllItems();
    {
        // The inner braces end the lock as soon as the tables have been walked, so the block list
        // below is fetched without holding it.
        CMarketTablesLock lock;
        GetMarketTableMap().ForEachTable([&](WORD wType, MarketTable* pTable) {
            // the blocks table and the program's own tables (former names) hold no sub-markets
            if (pTable == NULL || wType == MARKET_TYPE_BLOCK || (wType & 0xF000) == MARKET_TYPE_FORMER_NAMES)
                return;
            // The count is capped at MAX_SUB_MARKETS so that a larger value in the table can't
            // carry the index past that limit.
            const int nCount = pTable->m_nSubMarketCount < MAX_SUB_MARKETS ? pTable->m_nSubMarketCount
                                                                          : MAX_SUB_MARKETS;
            for (int i = 0; i < nCount; i++)
            {
                const SubMarketInfo& info = pTable->m_subMarkets[i];
                CString strName = TextOfField(pTable->m_szSubMarketNames[i], MarketTable::SUB_MARKET_NAME_SIZE);
                // The trimmed copy serves only the test for a blank name. The item shows the name
                // as stored, leading spaces included, and that is the text CheckEntries compares
                // later.
                CString strTrimmed = strName;
                strTrimmed.TrimLeft();
                if (strTrimmed.IsEmpty() || info.nStockCount <= 0)
                    continue;
                const int nItem = m_rangeList.InsertItem(m_rangeList.GetItemCount(), strName, 0);
                m_rangeList.SetItemData(nItem, info.wMarketType);
            }
        });
    }
    CPublicData* pData = GetDisplaySettings();
    if (pData == NULL)
        return;
    CStringArray names;
    pData->GetBlockList(BLOCKLIST_FILES, &names, NULL);
    for (INT_PTR i = 0; i < names.GetSize(); i++)
    {
        const int nItem = m_rangeList.InsertItem(m_rangeList.GetItemCount(), names[i], 0);
        m_rangeList.SetItemData(nItem, ITEM_BLOCK);
    }
}

void CDlgSelectRange::FillCommonBlocks()
{
    m_rangeList.DeleteAllItems();
    CPublicData* pData = GetDisplaySettings();
    if (pData == NULL)
        return;
    CStringArray names;
    pData->GetBlockList(BLOCKLIST_FILES, &names, NULL);
    for (INT_PTR i = 0; i < names.GetSize(); i++)
    {
        // the watch list comes first in the list the block files give
        if (names[i] == SCREENING_BLOCK)
            continue;
        const int nItem = m_rangeList.InsertItem(m_rangeList.GetItemCount(), names[i], 0);
        m_rangeList.SetItemData(nItem, ITEM_BLOCK);
        // The check marks show the saved state. IsCommonBlock reads the section again for each
        // name, so the cost grows with blocks times saved entries.
        if (IsCommonBlock(names[i]))
            m_rangeList.SetItemChecked(nItem, TRUE);
    }
}

// An entry marks an item when the kinds are equal and its text starts with the item's text. The
// kind alone can't decide, as all blocks share -1. For blocks, an entry "ABCD" marks the items
// "ABC" and "ABCD" but not "ABCDE".
void CDlgSelectRange::CheckEntries(const CPtrArray* pEntries)
{
    if (pEntries == NULL || pEntries->GetSize() == 0)
        return;
    const int nCount = m_rangeList.GetItemCount();
    for (int nItem = 0; nItem < nCount; nItem++)
    {
        const CString strItem = m_rangeList.GetItemText(nItem, 0);
        const long nKind = KindOfItemData(m_rangeList.GetItemData(nItem));
        for (INT_PTR i = 0; i < pEntries->GetSize(); i++)
        {
            const TextIdPair* pEntry = (const TextIdPair*)pEntries->GetAt(i);
            if (pEntry == NULL || pEntry->nId != nKind)
                continue;
            // the entry's text begins with the item's text
            if (pEntry->strText.GetLength() >= strItem.GetLength() &&
                std::memcmp((LPCSTR)pEntry->strText, (LPCSTR)strItem, strItem.GetLength()) == 0)
            {
                m_rangeList.SetItemChecked(nItem, TRUE);
                break;
            }
        }
    }
}

// Turns the checked items into TextIdPair entries that the caller owns and must release with
// FreeEntries. The ListCheckedItem objects from GetCheckedItems are deleted here, one by one, once
// their text and data are copied.
void CDlgSelectRange::CollectChecked(CPtrArray& entries)
{
    CPtrArray checked;
    m_rangeList.GetCheckedItems(checked);
    for (INT_PTR i = 0; i < checked.GetSize(); i++)
    {
        ListCheckedItem* pItem = (ListCheckedItem*)checked[i];
        TextIdPair* pEntry = new TextIdPair;
        // strnlen stops at the size of the buffer, so a text that fills it without a terminating
        // null is still read within bounds.
        pEntry->strText = CString(pItem->szText, (int)strnlen(pItem->szText, sizeof(pItem->szText)));
        pEntry->nId = KindOfItemData(pItem->dwData);
        entries.Add(pEntry);
        delete pItem;
    }
}

void CDlgSelectRange::FreeEntries(CPtrArray& entries)
{
    for (INT_PTR i = 0; i < entries.GetSize(); i++)
        delete (TextIdPair*)entries[i];
    entries.RemoveAll();
}

// Both names are trimmed and compared without regard to case, so a saved " ABC " matches a block
// named "abc".
BOOL CDlgSelectRange::IsCommonBlock(const CString& strName)
{
    CString strWanted = strName;
    strWanted.TrimLeft();
    strWanted.TrimRight();
    CStringArray keys;
    CPublicData::ReadSectionEntries(COMMON_BLOCK_SECTION, keys, GetBlockFolder() + BLOCKDEF_USER_FILE,
                                    GetBlockFolder() + BLOCKDEF_FILE);
    for (INT_PTR i = 0; i < keys.GetSize(); i++)
    {
        CString strKey = keys[i];
        strKey.TrimLeft();
        strKey.TrimRight();
        if (strKey.CompareNoCase(strWanted) == 0)
            return TRUE;
    }
    return FALSE;
}

void CDlgSelectRange::SaveCommonBlocks(const CPtrArray& entries)
{
    const CString strFile = GetBlockFolder() + BLOCKDEF_USER_FILE;
    // Clearing comes before the loop because the loop only adds: a block unchecked since the last
    // save would otherwise stay in the section.
    CPublicData::WriteProfileString(COMMON_BLOCK_SECTION, NULL, NULL, strFile);
    for (INT_PTR i = 0; i < entries.GetSize(); i++)
        CPublicData::EditProfileEntry(((const TextIdPair*)entries[i])->strText, COMMON_BLOCK_SECTION, strFile,
                                      PROFILE_EDIT_ADD, NULL);
}

void CDlgSelectRange::OnOK()
{
    if (m_pRangeParent == NULL)
    {
        EndDialog(IDOK);
        return;
    }
    CPtrArray entries;
    CollectChecked(entries);
    // An empty selection is allowed in this mode and leaves no common blocks; the range mode below
    // insists on at least one entry.
    if (m_nMode == RANGE_MODE_COMMON_BLOCKS)
    {
        SaveCommonBlocks(entries);
        FreeEntries(entries);
        EndDialog(IDOK);
        return;
    }
    if (entries.GetSize() == 0)
    {
        MessageBox("对不起，您还没有选取分类，请重新选择！", "提示", MB_OK | MB_ICONWARNING);
        // Returns with the dialog still open; there is nothing to free, as entries is empty.
        return;
    }
    // The stock list is built before the parent hears of the choice, so it is ready while the
    // parent handles the message.
    BuildRangeStockList(&entries);
    // The parent is tested again since its window may have gone while the dialog was open.
    // SendMessage returns only after the parent has handled the array, which is why the entries
    // can be freed next; a posted message would arrive with dangling pointers. The parent must
    // copy them, as CDlgPhaseSort does in ShowRangeText.
    if (::IsWindow(m_pRangeParent->GetSafeHwnd()))
        m_pRangeParent->SendMessage(g_nMsgCompileData, RANGE_MSG_CHOSEN, (LPARAM)&entries);
    FreeEntries(entries);
    EndDialog(IDOK);
}
