// DayRecordUpload: the day record that the editor 修改服务器数据 sends as a
// correction of the server's data, and the upload that carries it.
//
// Record (40 bytes, int32 each): date yyyymmdd, open, high, low, close (the
// edit texts times the security's price unit, rounded to the nearest unit:
// 8.19 at 1000 is 8190), amount / 1000 and volume (both cut toward zero),
// then 12 zero bytes.
//
// Upload (type 0x0403, the download's type, told apart by the word at 20):
// the 20-byte head {type, serial 0, routing 0, requester, the security's
// key, int16 record count, 0}, uint16 period flag (data kind 109: 192, 110:
// 48, 111: 16), uint32 byte length of the records, the records.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"
#include <vector>

class DayRecordUpload
{
public:
    enum
    {
        RECORD_SIZE = 40,
        HEAD_SIZE = 26,
        KIND_FIRST = 109,
        KIND_LAST = 111,
    };

    // The record of the edit texts.
    static void BuildRecord(LPCSTR lpszDate, LPCSTR lpszOpen, LPCSTR lpszHigh, LPCSTR lpszLow, LPCSTR lpszClose,
                            LPCSTR lpszVolume, LPCSTR lpszAmount, long lPriceUnit, BYTE (&record)[RECORD_SIZE]);
    // The period flag of a data kind, 0 for other kinds.
    static WORD FlagOfKind(int nKind);
    // The upload of nCount records; empty for another kind or a count the
    // head cannot hold.
    static std::vector<BYTE> BuildPacket(int nKind, const StockKey& key, const BYTE* pRecords, int nCount,
                                         DWORD dwRequester);
};
