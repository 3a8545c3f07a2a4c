// Test data of the market model: market blocks and initialisation answers
// as the server sends them, pinyin files, the run log and the stock tables.
#pragma once
#include "fw/afx.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "market/MarketBlock.h"
#include "market/MarketTables.h"
#include "market/PacketHead.h"
#include "market/Pinyin.h"
#include "tests/support/TestFiles.h"
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace markettest {

// Copies a name into a fixed-width field of a record that was zeroed: as
// many bytes as the field holds, so that a name of the full width stands
// without a terminating zero, as the server may send it.
template <size_t N>
inline void CopyNameField(char (&szField)[N], LPCSTR lpszName)
{
    memcpy(szField, lpszName, std::min(strlen(lpszName), N));
}

// A sub-market with periods 9:30-11:30 and 13:00-15:00 (240 minutes).
inline SubMarketInfo MakeSub(LPCSTR lpszName, WORD wType, short nFirst, short nCount, short nUnit = 100,
                             short nDecimals = 0)
{
    SubMarketInfo info;
    memset(&info, 0, sizeof(info));
    CopyNameField(info.szName, lpszName);
    info.wMarketType = wType;
    info.nFirstIndex = nFirst;
    info.nStockCount = nCount;
    info.nPriceUnit = nUnit;
    info.nTotalMinutes = 240;
    info.nElapsedMinutes = 120;
    info.periods[0] = { 570, 690 };
    info.periods[1] = { 780, 900 };
    info.nDecimals = nDecimals;
    return info;
}

inline MarketStockRecord MakeStock(LPCSTR lpszName, WORD wType, LPCSTR lpszCode, long lFirst = 0, long lSecond = 0)
{
    MarketStockRecord record;
    memset(&record, 0, sizeof(record));
    CopyNameField(record.szName, lpszName);
    record.key.wMarketType = wType;
    memcpy(record.key.szCode, lpszCode, std::min<size_t>(6, strlen(lpszCode)));
    record.lFirstValue = lFirst;
    record.lSecondValue = lSecond;
    return record;
}

template <class T>
inline void Append(std::string& strBytes, const T& value)
{
    strBytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// A market block; nStatedStocks < 0 states the number of records given.
inline std::string MakeMarketBlock(LPCSTR lpszName, WORD wType, long lDate, long lCrc,
                                   const std::vector<SubMarketInfo>& subs,
                                   const std::vector<MarketStockRecord>& stocks, int nStatedStocks = -1,
                                   int nStatedSubs = -1)
{
    MarketBlockHead head;
    memset(&head, 0, sizeof(head));
    CopyNameField(head.szName, lpszName);
    head.wMarketType = wType;
    head.nSubMarketCount = (short)(nStatedSubs >= 0 ? nStatedSubs : (int)subs.size());
    head.lDate = lDate;
    head.lCrc = lCrc;
    std::string strBytes;
    Append(strBytes, head);
    for (const SubMarketInfo& info : subs)
        Append(strBytes, info);
    long lCount = nStatedStocks >= 0 ? nStatedStocks : (long)stocks.size();
    Append(strBytes, lCount);
    for (const MarketStockRecord& record : stocks)
        Append(strBytes, record);
    return strBytes;
}

inline std::string MakePacketHead(WORD wType, short nCount, short nOption = 0, BYTE cRouting = 0,
                                  WORD wKeyType = 0, LPCSTR lpszCode = "")
{
    PacketHead head;
    memset(&head, 0, sizeof(head));
    head.wType = wType;
    head.cRouting = cRouting;
    head.key.wMarketType = wKeyType;
    SetStockCode(head.key, lpszCode);
    head.nCount = nCount;
    head.nOption = nOption;
    std::string strBytes;
    Append(strBytes, head);
    return strBytes;
}

// A 0x0101 answer with the blocks back to back; nCount < 0 states their number.
inline std::string MakeInitAnswer(const std::vector<std::string>& blocks, short nOption = 0, int nCount = -1)
{
    std::string strBytes = MakePacketHead(PACKET_MARKET_INIT, (short)(nCount >= 0 ? nCount : (int)blocks.size()),
                                          nOption);
    for (const std::string& strBlock : blocks)
        strBytes += strBlock;
    return strBytes;
}

inline CString RunLogPath()
{
    return GetSysPath(SYSPATH_SETTING) + "runlog.dat";
}

inline std::string ReadRunLog()
{
    return testsupport::ReadWholeFile((LPCSTR)RunLogPath());
}

inline void ClearRunLog()
{
    DeleteFileA(RunLogPath());
}

// Writes a pyjc.dat with "letter=characters" lines (one section per letter).
inline CString WritePinyinFile(const std::vector<std::pair<char, std::string>>& letters)
{
    CString strPath = GetSysPath(SYSPATH_SETTING) + "pyjc_test.dat";
    std::string strText;
    for (const auto& l : letters)
        strText += std::string("[") + l.first + "]\r\n" + l.first + "=" + l.second + "\r\n";
    testsupport::WriteWholeFile((LPCSTR)strPath, strText);
    return strPath;
}

} // namespace markettest
