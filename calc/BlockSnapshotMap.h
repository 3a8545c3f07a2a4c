// BlockSnapshotMap: the program-wide quote snapshot of the block members
// that the hot block report asks for in one request (0x0202): one entry per
// security, keyed by market and code, so that a Shenzhen member never reads
// a Shanghai security's quote of the same code. The block built-ins read the
// entries (BlockMemberQuote). Also builds the request and the text of the
// quote log. Touched only on the user-interface thread, and read by the
// block calculation while the report waits for it.
#pragma once
#include "fw/afx.h"
#include "fw/afxtempl.h"
#include "formula/BlockMemberQuote.h"

class StockEntry;

enum
{
    SNAPSHOT_PACKET_TYPE = 0x0202,
    SNAPSHOT_REQUEST_HEAD = 32,
    SNAPSHOT_ANSWER_HEAD = 28,
    SNAPSHOT_RECORD_SIZE = 24,
    SNAPSHOT_PARAMETER = 57,
    SNAPSHOT_SELECTION_LIST = 0x0800,
};

class BlockSnapshotMap
{
public:
    BlockSnapshotMap();
    ~BlockSnapshotMap();

    // Replaces the entries with the answer's records: the record area's
    // length at 24 is believed only as far as the bytes go, and a trailing
    // partial record is left out. Returns the number of records taken, -1
    // for an answer too short for its head (the entries are then empty).
    // The log text gets one line per record (may be null).
    int CopyFromAnswer(const BYTE* pAnswer, size_t nLength, CString* pLog);
    // The entry of the key (market and code), or null.
    const BlockMemberQuote* Find(const StockKey& key) const;
    const BlockMemberQuote* Find(const StockEntry* pStock) const;
    int GetCount() const { return (int)m_entries.GetCount(); }
    // Every entry (BlockMemberQuote*), for resolving their facts at once.
    void GetEntries(CPtrArray& entries) const;
    void RemoveAll();

    // The quote log's line of one record.
    static CString FormatLogLine(const BlockMemberQuote& quote);
    // The request for the securities (36 + 8n bytes; null and 0 for an
    // empty list). Flags byte (bits 2-7 the server kind) := 4 | (0 & 3).
    // The caller frees the packet with delete[].
    static BYTE* BuildRequest(const CArray<StockEntry*, StockEntry*>& stocks, BYTE nIndex, DWORD dwRequester,
                              int* pnLength);
    // The map key of a stock key: "mmmm:code" (code cut at its first NUL).
    static CString KeyText(const StockKey& key);

private:
    BlockSnapshotMap(const BlockSnapshotMap&) = delete;
    BlockSnapshotMap& operator=(const BlockSnapshotMap&) = delete;

    CMapStringToPtr m_entries;   // BlockMemberQuote*, owned
};

