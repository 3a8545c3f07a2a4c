// The block members' quote snapshot, its request and its log lines.
#include "calc/BlockSnapshotMap.h"
#include "base/StockEntry.h"
#include <string.h>

BlockSnapshotMap::BlockSnapshotMap()
{
    // The table size has to be set while the map is still empty; 211 is a prime, which spreads the
    // keys well.
    m_entries.InitHashTable(211);
}

BlockSnapshotMap::~BlockSnapshotMap()
{
    RemoveAll();
}

// The map holds bare pointers, so each quote is deleted before the map is emptied. Pointers handed
// out by Find or GetEntries are invalid afterwards.
void BlockSnapshotMap::RemoveAll()
{
    POSITION pos = m_entries.GetStartPosition();
    while (pos != NULL)
    {
        CString strKey;
        void* p = NULL;
        m_entries.GetNextAssoc(pos, strKey, p);
        delete (BlockMemberQuote*)p;
    }
    m_entries.RemoveAll();
}

// Market 0x1100 with code 600000 gives "1100:600000". The spare zero byte ends a code that fills
// its field.
CString BlockSnapshotMap::KeyText(const StockKey& key)
{
    char szCode[sizeof(key.szCode) + 1] = {};
    memcpy(szCode, key.szCode, sizeof(key.szCode));
    CString strKey;
    strKey.Format("%04X:%s", key.wMarketType, szCode);
    return strKey;
}

CString BlockSnapshotMap::FormatLogLine(const BlockMemberQuote& quote)
{
    char szCode[sizeof(quote.key.szCode) + 1] = {};
    memcpy(szCode, quote.key.szCode, sizeof(quote.key.szCode));
    CString strLine;
    strLine.Format("代码:%s \t最新价: %d \t开盘价: %d \t金额: %.3f \t总手: %d\r\n", szCode, (int)quote.lLatest,
                   (int)quote.lPrevClose, (double)quote.fAmount, (int)quote.dwVolume);
    return strLine;
}

// The old entries go first, so even a rejected answer leaves the map empty. Each record holds the
// key in bytes 0 to 7 and four 4-byte values from 8 on; memcpy is used because the bytes need not
// be aligned.
int BlockSnapshotMap::CopyFromAnswer(const BYTE* pAnswer, size_t nLength, CString* pLog)
{
    RemoveAll();
    if (pLog != NULL)
        pLog->Empty();
    if (pAnswer == NULL || nLength < SNAPSHOT_ANSWER_HEAD)
        return -1;
    DWORD dwArea = 0;
    memcpy(&dwArea, pAnswer + 24, sizeof(dwArea));
    const size_t nAvailable = nLength - SNAPSHOT_ANSWER_HEAD;
    // The smaller of the stated and the real length counts. With 72 stated but 50 bytes present,
    // 50 / 24 gives 2 records and the last 2 bytes are ignored.
    const size_t nArea = dwArea < nAvailable ? dwArea : nAvailable;
    const size_t nRecords = nArea / SNAPSHOT_RECORD_SIZE;
    int nTaken = 0;
    for (size_t i = 0; i < nRecords; i++)
    {
        const BYTE* p = pAnswer + SNAPSHOT_ANSWER_HEAD + i * SNAPSHOT_RECORD_SIZE;
        BlockMemberQuote* pQuote = new BlockMemberQuote;
        // Fields the answer does not carry start at zero, the resolved mark among them.
        memset(pQuote, 0, sizeof(*pQuote));
        memcpy(&pQuote->key, p, sizeof(pQuote->key));
        memcpy(&pQuote->lPrevClose, p + 8, 4);   // the open: the base of a member without stock entry
        memcpy(&pQuote->lLatest, p + 12, 4);
        memcpy(&pQuote->dwVolume, p + 16, 4);
        memcpy(&pQuote->fAmount, p + 20, 4);
        const CString strKey = KeyText(pQuote->key);
        void* pOld = NULL;
        // SetAt would overwrite the pointer and leak the old quote, so that is deleted first. The
        // last record of a key wins, yet every one is counted and logged, so the return value can
        // exceed GetCount().
        if (m_entries.Lookup(strKey, pOld))
            delete (BlockMemberQuote*)pOld;
        m_entries.SetAt(strKey, pQuote);
        if (pLog != NULL)
            *pLog += FormatLogLine(*pQuote);
        nTaken++;
    }
    return nTaken;
}

// The entries come in hash order and still belong to the map.
void BlockSnapshotMap::GetEntries(CPtrArray& entries) const
{
    entries.RemoveAll();
    POSITION pos = m_entries.GetStartPosition();
    while (pos != NULL)
    {
        CString strKey;
        void* p = NULL;
        m_entries.GetNextAssoc(pos, strKey, p);
        entries.Add(p);
    }
}

const BlockMemberQuote* BlockSnapshotMap::Find(const StockKey& key) const
{
    void* p = NULL;
    return m_entries.Lookup(KeyText(key), p) ? (const BlockMemberQuote*)p : NULL;
}

const BlockMemberQuote* BlockSnapshotMap::Find(const StockEntry* pStock) const
{
    return pStock != NULL ? Find(pStock->m_key) : NULL;
}

BYTE* BlockSnapshotMap::BuildRequest(const CArray<StockEntry*, StockEntry*>& stocks, BYTE nIndex,
                                     DWORD dwRequester, int* pnLength)
{
    if (pnLength != NULL)
        *pnLength = 0;
    const INT_PTR nCount = stocks.GetSize();
    // The count fields are 16-bit.
    if (nCount <= 0 || nCount > 0x7FFF - 2)
        return NULL;
    // Head, one 8-byte key per security and 4 closing bytes that stay zero: 3 securities give 32 +
    // 24 + 4 = 60. The limit above keeps the count plus 2 within a short.
    const int nLength = SNAPSHOT_REQUEST_HEAD + 8 * (int)nCount + 4;
    BYTE* pPacket = new BYTE[nLength];
    memset(pPacket, 0, nLength);
    const WORD wType = SNAPSHOT_PACKET_TYPE;
    memcpy(pPacket, &wType, 2);
    pPacket[2] = nIndex;
    pPacket[3] = 4;
    memcpy(pPacket + 4, &dwRequester, 4);
    const short nUnits = (short)(nCount + 2), nList = (short)nCount, nKind = SNAPSHOT_SELECTION_LIST;
    const long nParameter = SNAPSHOT_PARAMETER;
    memcpy(pPacket + 16, &nUnits, 2);
    memcpy(pPacket + 20, &nParameter, 4);
    memcpy(pPacket + 28, &nKind, 2);
    memcpy(pPacket + 30, &nList, 2);
    for (INT_PTR i = 0; i < nCount; i++)
    {
        StockKey key;
        memset(&key, 0, sizeof(key));
        // A null stock keeps its slot as an all-zero key, so the number of keys still equals the
        // count in the head.
        if (stocks[i] != NULL)
            key = stocks[i]->m_key;
        // The first security's key also stands in the head, at offset 8.
        if (i == 0)
            memcpy(pPacket + 8, &key, sizeof(key));
        memcpy(pPacket + SNAPSHOT_REQUEST_HEAD + 8 * i, &key, sizeof(key));
    }
    if (pnLength != NULL)
        *pnLength = nLength;
    return pPacket;
}
