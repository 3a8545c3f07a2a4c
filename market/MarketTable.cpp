/*
 * Keeps one market's header, its sub-market records and its stock entries, and finds an entry's
 * position by code, name or pinyin. The entries are owned through a pointer array, and the three
 * indexes hold positions in that array, so ResizeStocks empties them and the entries must be added
 * again. SetHeader fills the header part from a market block, ReplaceStocks brings in a new stock
 * list while reusing existing entry objects, and ClearStocks frees the entries, the indexes and
 * the block map.
 */
#include "market/MarketTable.h"
#include "base/KeyBitsHash.h"
#include <unordered_map>
#include <vector>

MarketTable::MarketTable()
    : m_codeIndex(FALSE), m_nameIndex(TRUE), m_pinyinIndex(TRUE)
{
    // Runs after the members are constructed, so those with constructors of their own must lie
    // beyond the first FILE_BLOCK_SIZE bytes or be wiped.
    memset(static_cast<void*>(this), 0, FILE_BLOCK_SIZE);
    m_wMarketType = 0;
    m_pStocks = NULL;
    m_lStockCount = 0;
    m_lReserved = 0;
}

MarketTable::~MarketTable()
{
    ClearStocks();
}

int MarketTable::GetStockCount() const
{
    return m_pStocks != NULL ? (int)m_pStocks->GetSize() : 0;
}

StockEntry* MarketTable::GetStockAt(int nIndex) const
{
    if (m_pStocks == NULL || nIndex < 0 || nIndex >= m_pStocks->GetSize())
        return NULL;
    return static_cast<StockEntry*>(m_pStocks->GetAt(nIndex));
}

namespace
{
// A fixed text field as a text: up to nMax bytes, cut at the first NUL.
CString FieldText(const char* pField, int nMax)
{
    int n = 0;
    while (n < nMax && pField[n] != '\0')
        n++;
    return CString(pField, n);
}

// The name copy of a sub-market record: cut at 19, trimmed, at most 18.
CString SubMarketNameCopy(const SubMarketInfo& info)
{
    CString strName = FieldText(info.szName, 19);
    strName.Trim(' ');
    if (strName.GetLength() > 18)
        strName = strName.Left(18);
    return strName;
}

// Gives the spelling for each try of FindText, 0 to 3. From ' Ab ' come ' ab ', ' ab', ' AB' and
// 'AB'; only the last also drops the leading space.
CString ForFind(const CString& strText, int nForm)
{
    CString s = strText;
    switch (nForm)
    {
    case 0:
        s.MakeLower();
        break;
    case 1:
        s.MakeLower();
        s.TrimRight();
        break;
    case 2:
        s.MakeLower();
        s.TrimRight();
        s.MakeUpper();
        break;
    default:
        s.MakeUpper();
        s.Trim();
        break;
    }
    return s;
}
} // namespace

WORD MarketTable::FindText(LPCSTR lpszText, WORD /*wMarketType*/, int nFlags) const
{
    if (m_pStocks == NULL || m_wMarketType == 0xF000 || lpszText == NULL || *lpszText == '\0')
        return STOCK_NOT_FOUND;
    const CTextIndexTable* pIndex;
    int nCut = 0;
    // Pinyin is searched before name and name before code, but the cut comes from the flags
    // together: pinyin alone 4 bytes, with code 6, with name 32.
    if (nFlags & TEXT_SEARCH_CODE)
        nCut = 6;
    if (nFlags & TEXT_SEARCH_NAME)
        nCut = 32;
    if (nFlags & TEXT_SEARCH_PINYIN)
        nCut = std::max(nCut, 4);
    if (nFlags & TEXT_SEARCH_PINYIN)
        pIndex = &m_pinyinIndex;
    else if (nFlags & TEXT_SEARCH_NAME)
        pIndex = &m_nameIndex;
    else if (nFlags & TEXT_SEARCH_CODE)
        pIndex = &m_codeIndex;
    else
        return STOCK_NOT_FOUND;

    CString strCut = FieldText(lpszText, nCut);
    for (int nForm = 0; nForm < 4; nForm++)
    {
        const short* pCell = static_cast<const short*>(pIndex->Lookup(ForFind(strCut, nForm)));
        if (pCell != NULL)
            return (WORD)*pCell;
    }
    return STOCK_NOT_FOUND;
}

// Sub-markets beyond MAX_SUB_MARKETS are not copied, but the result counts those sent, so it is
// the offset of what follows them: 70 sent keeps 60 and returns 32 + 70 x 80 = 5632. When a short
// block makes it return 0, the table is unchanged.
int MarketTable::SetHeader(const void* pBlock, int nLength)
{
    if (pBlock == NULL || nLength < (int)sizeof(MarketBlockHead))
        return 0;
    MarketBlockHead head;
    memcpy(&head, pBlock, sizeof(head));
    int nSent = head.nSubMarketCount;
    int nCopy = std::min(std::max(nSent, 0), (int)MAX_SUB_MARKETS);
    if ((int)sizeof(MarketBlockHead) + nCopy * (int)sizeof(SubMarketInfo) > nLength)
        return 0;
    memcpy(m_szName, head.szName, sizeof(m_szName));
    m_wHeadType = head.wMarketType;
    m_nSubMarketCount = (short)std::min(nSent, (int)MAX_SUB_MARKETS);
    m_lDate = head.lDate;
    m_lCrc = head.lCrc;
    const BYTE* pRecords = static_cast<const BYTE*>(pBlock) + sizeof(MarketBlockHead);
    memcpy(m_subMarkets, pRecords, nCopy * sizeof(SubMarketInfo));
    for (int i = 0; i < nCopy; i++)
    {
        memset(m_szSubMarketNames[i], 0, SUB_MARKET_NAME_SIZE);
        CString strName = SubMarketNameCopy(m_subMarkets[i]);
        memcpy(m_szSubMarketNames[i], strName.GetString(), strName.GetLength());
    }
    return (int)sizeof(MarketBlockHead) + nSent * (int)sizeof(SubMarketInfo);
}

void MarketTable::RemakeSubMarketNames()
{
    for (int i = 0; i < MAX_SUB_MARKETS; i++)
    {
        // An empty name leaves the copy already there untouched.
        CString strName = SubMarketNameCopy(m_subMarkets[i]);
        if (strName.IsEmpty())
            continue;
        memset(m_szSubMarketNames[i], 0, SUB_MARKET_NAME_SIZE);
        memcpy(m_szSubMarketNames[i], strName.GetString(), strName.GetLength());
    }
}

void MarketTable::ClearIndexes()
{
    m_nameIndex.RemoveAll();
    m_pinyinIndex.RemoveAll();
    m_codeIndex.RemoveAll();
}

void MarketTable::ClearStocks()
{
    if (m_pStocks != NULL)
    {
        for (INT_PTR i = 0; i < m_pStocks->GetSize(); i++)
            delete static_cast<StockEntry*>(m_pStocks->GetAt(i));
        delete m_pStocks;
        m_pStocks = NULL;
    }
    m_lStockCount = 0;
    ClearIndexes();
    POSITION pos = m_mapBlocks.GetStartPosition();
    while (pos != NULL)
    {
        CString strKey;
        void* pBlock;
        m_mapBlocks.GetNextAssoc(pos, strKey, pBlock);
        // Blocks in this map are released with free, so they must come from malloc.
        free(pBlock);
    }
    m_mapBlocks.RemoveAll();
}

// Only grows the array: 100 entries with nTotal 80 stay 100. The indexes are left empty, so the
// caller must add the entries again.
void MarketTable::ResizeStocks(int nTotal)
{
    ClearIndexes();
    int nSize = std::max(nTotal, 0) + 1;
    m_codeIndex.Create(nSize);
    m_nameIndex.Create(nSize);
    m_pinyinIndex.Create(nSize);
    if (m_pStocks == NULL)
        m_pStocks = new CPtrArray;
    INT_PTR nOld = m_pStocks->GetSize();
    if (nOld < nTotal)
    {
        m_pStocks->SetSize(nTotal, std::max(nTotal / 4, 64));
        for (INT_PTR i = nOld; i < nTotal; i++)
            m_pStocks->SetAt(i, new StockEntry);
    }
    m_lStockCount = (long)m_pStocks->GetSize();
}

// One cell with the position is shared by all three indexes. If the code index refuses it, the
// cell is deleted and the name and pinyin are not added either.
void MarketTable::AddToIndexes(LPCSTR lpszCode, LPCSTR lpszName, LPCSTR lpszPinyin, int nIndex)
{
    short* pCell = static_cast<short*>(::operator new(sizeof(short)));
    *pCell = (short)nIndex;
    if (!m_codeIndex.Add(lpszCode, pCell))
    {
        ::operator delete(pCell);
        return;
    }
    if (lpszName != NULL && *lpszName != '\0')
        m_nameIndex.Add(lpszName, pCell);
    if (lpszPinyin != NULL && *lpszPinyin != '\0')
        m_pinyinIndex.Add(lpszPinyin, pCell);
}

void MarketTable::AddEntryToIndexes(const StockEntry* pEntry, int nIndex)
{
    if (pEntry == NULL || pEntry->IsBlank())
        return;
    AddToIndexes(pEntry->GetCode(), pEntry->GetName(), pEntry->GetPinyinInitials(), nIndex);
}

namespace
{
inline unsigned long long KeyBits(const StockKey& key)
{
    unsigned long long v;
    memcpy(&v, &key, sizeof(v));
    return v;
}
} // namespace

// Old entries A, B, C and new list C, D give C, D, A, B: C is reused by key, D is a new object,
// and the leftovers move behind the new list, outside the indexes. Entry objects are reused or
// kept, not freed, so pointers to them stay valid.
void MarketTable::ReplaceStocks(StockEntry* const* ppNewEntries, int nCount)
{
    nCount = std::max(nCount, 0);
    ResizeStocks(nCount);

    // Where each old key and each blank entry sits: a lookup per new entry,
    // never a scan of the array.
    INT_PTR nOld = m_pStocks->GetSize();
    std::unordered_map<unsigned long long, INT_PTR, KeyBitsHash> oldByKey;
    oldByKey.reserve((size_t)nOld);
    std::vector<INT_PTR> blanks;
    for (INT_PTR i = 0; i < nOld; i++)
    {
        StockEntry* pEntry = static_cast<StockEntry*>(m_pStocks->GetAt(i));
        if (pEntry->IsBlank())
            blanks.push_back(i);
        else
            oldByKey.emplace(KeyBits(pEntry->m_key), i);
    }
    // A slot set to NULL marks an entry as taken, so no object lands in the new array twice.
    std::vector<StockEntry*> oldEntries(nOld);
    for (INT_PTR i = 0; i < nOld; i++)
        oldEntries[i] = static_cast<StockEntry*>(m_pStocks->GetAt(i));

    CPtrArray* pNew = new CPtrArray;
    pNew->SetSize(0, std::max<INT_PTR>(nOld, 64));
    size_t nNextBlank = 0;
    for (int i = 0; i < nCount; i++)
    {
        const StockEntry* pSource = ppNewEntries[i];
        StockEntry* pEntry = NULL;
        auto it = oldByKey.find(KeyBits(pSource->m_key));
        if (it != oldByKey.end() && oldEntries[it->second] != NULL)
        {
            pEntry = oldEntries[it->second];
            oldEntries[it->second] = NULL;
            // A second new entry with the same key finds nothing here and takes a blank or a fresh
            // object.
            oldByKey.erase(it);
        }
        while (pEntry == NULL && nNextBlank < blanks.size())
        {
            INT_PTR nAt = blanks[nNextBlank++];
            pEntry = oldEntries[nAt];
            oldEntries[nAt] = NULL;
        }
        if (pEntry == NULL)
            pEntry = new StockEntry;
        pEntry->CopyFrom(pSource);
        if (pSource->IsBlank())
            pEntry->MakeBlank();
        pNew->Add(pEntry);
        // pEntry was just appended at position i, which is why leftovers may be added only after
        // this loop.
        AddEntryToIndexes(pEntry, i);
    }
    for (INT_PTR i = 0; i < nOld; i++)
    {
        if (oldEntries[i] != NULL)
            pNew->Add(oldEntries[i]);
    }
    delete m_pStocks;
    m_pStocks = pNew;
    m_lStockCount = (long)pNew->GetSize();
}

int MarketTable::GetEntryImageSize() const
{
    // 84 is the size of LongNameStockEntry, the entry with the 32-byte name.
    return IsBlockTable() ? 84 : 52;
}
