// Files that the servers send: the names of downloaded files (split into
// parts that must stay inside their folder), and the finance and
// ex-rights tables that a download installs, parsed from memory.
#include "FuzzHelpers.h"
#include "datastore/DownloadAnswer.h"
#include "datastore/DownloadedFiles.h"
#include "datastore/ExRightsMap.h"
#include "datastore/FinanceMap.h"
#include "datastore/ProcessInfoAnswer.h"
#include "datastore/ServerLoad.h"

using namespace fuzz;

namespace {

void NameSeeds(std::vector<Bytes>& seeds)
{
    for (const char* pszName :
         {"F10\\600000.txt", "sysblock.dat", "资讯/公告/一则.htm", "a/b/c/d.ini", "../x", "C:x", "a\\..\\x",
          "NUL", "com1.log", "x.", "x ", "a//b", "a*b", "x:stream", "\\\\server\\share\\x", "\x81\\x"})
        seeds.push_back(FromText(pszName));
}

bool IsBadChar(char c)
{
    return (BYTE)c < 0x20 || strchr(":*?\"<>|", c) != NULL;
}

// A name that passed may not hold a part that leaves or escapes the
// folder: the fuzzer faults on one.
void RunName(const BYTE* pData, size_t nSize)
{
    // The name is a text field of the answer: it ends at its first zero.
    CString strName((LPCSTR)pData, (int)strnlen((const char*)pData, nSize));
    CStringArray arrParts;
    if (!SplitSafeRelativeName(strName, arrParts))
        return;
    for (INT_PTR i = 0; i < arrParts.GetSize(); i++)
    {
        const CString& strPart = arrParts[i];
        bool bBad = strPart.IsEmpty() || strPart == "." || strPart == ".." || strPart.Right(1) == "." ||
                    strPart.Right(1) == " ";
        for (int k = 0; k < strPart.GetLength() && !bBad; k++)
        {
            if (IsDBCSLeadByteEx(936, (BYTE)strPart[k]) && k + 1 < strPart.GetLength())
            {
                k++;
                continue;
            }
            bBad = IsBadChar(strPart[k]) || strPart[k] == '\\' || strPart[k] == '/';
        }
        if (bBad)
            RaiseException(0xE0F0F020, EXCEPTION_NONCONTINUABLE, 0, NULL);   // a hostile part let through
    }
}

void FinanceSeeds(std::vector<Bytes>& seeds)
{
    FinanceMap map(97);
    float values[sizeof(FinanceRecord().fValues) / sizeof(float)];
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); i++)
        values[i] = (float)(i * 2.5);
    map.Add(0x11, "600000", values);
    map.Add(0x12, "000001", values);
    std::vector<BYTE> data;
    map.BuildFile(data);
    seeds.push_back(Bytes(data.begin(), data.end()));
    seeds.push_back(Bytes(16, 0));
}

void RunFinance(const BYTE* pData, size_t nSize)
{
    FinanceMap map(97);
    ParseDownloadedFinance(pData, (int)nSize, map);
    ExRightsMap rights(97);
    ParseDownloadedExRights(pData, (int)nSize, rights);
}

// The data download's answers (0x0403 and the notice 0x0104): what the
// reader hands on must lie inside the bytes received, bars in whole
// records, and only plain names may pass.
void DataDownloadSeeds(std::vector<Bytes>& seeds)
{
    auto head = [](WORD wType, short nSub) {
        Bytes b;
        Add(b, wType);
        Add(b, (uint16_t)0);
        Add(b, (int32_t)0x1234);
        Add(b, (uint16_t)0x1101);
        AddText(b, "990001");
        Add(b, nSub);
        Add(b, (uint16_t)0);
        return b;
    };
    Bytes markets = head(0x0403, 128);
    markets.resize(22);
    Add(markets, (uint32_t)2);
    for (WORD wType : {(WORD)0x1100, (WORD)0x1200})
    {
        Add(markets, wType);
        Bytes name(64, 'M');
        markets.insert(markets.end(), name.begin(), name.end());
    }
    seeds.push_back(markets);
    for (short nSub : {(short)1, (short)8})
    {
        Bytes bars = head(0x0403, nSub);
        bars.resize(18);
        Add(bars, (int32_t)16);
        Add(bars, (uint32_t)83);
        for (int i = 0; i < 83; i++)
            bars.push_back((BYTE)i);
        seeds.push_back(bars);
    }
    Bytes file = head(0x0403, 4);
    file.resize(22);
    Add(file, (uint32_t)3);
    Bytes name(256, 0);
    memcpy(name.data(), "..\\x.dat", 8);
    file.insert(file.end(), name.begin(), name.end());
    AddText(file, "abc");
    seeds.push_back(file);
    Bytes notice = head(0x0104, 0);
    notice.resize(16);
    Add(notice, (int32_t)4);
    AddText(notice, "text");
    seeds.push_back(notice);
    seeds.push_back(head(0x0403, 0x1000));
}

void RunDataDownload(const BYTE* pData, size_t nSize)
{
    const DownloadAnswer answer = ParseDownloadAnswer(pData, (int)nSize);
    if (answer.pData != NULL)
    {
        const bool bInside = answer.pData >= pData && answer.nDataLength >= 0 &&
                             (size_t)(answer.pData - pData) + (size_t)answer.nDataLength <= nSize;
        const bool bWhole = answer.kind != DOWNLOAD_ANSWER_BARS || answer.nDataLength % KLINE_RECORD_SIZE == 0;
        if (!bInside || !bWhole)
            RaiseException(0xE0F0F021, EXCEPTION_NONCONTINUABLE, 0, NULL);   // data outside the answer
    }
    // Every byte handed on is read, as a writer would.
    unsigned nSum = 0;
    for (int i = 0; i < answer.nDataLength; i++)
        nSum += answer.pData[i];
    for (const DownloadMarket& market : answer.markets)
        nSum += (unsigned)market.strName.GetLength() + market.wMarketType;
    if (answer.kind == DOWNLOAD_ANSWER_FILE)
        nSum += IsPlainDownloadFileName(answer.strText) ? 1 : 0;
    static volatile unsigned s_nSeen;
    s_nSeen = nSum;
    (void)s_nSeen;
}

// Login answers of the site test: a head of 24 bytes (status at 10, text
// length at 20) and six figures.
void ServerLoadSeeds(std::vector<Bytes>& seeds)
{
    for (int nCase = 0; nCase < 4; nCase++)
    {
        Bytes b(24, 0);
        b[0] = 0x02;
        b[1] = 0x01;
        const WORD wStatus = nCase == 3 ? 0x0001 : 0x0801;
        memcpy(&b[10], &wStatus, sizeof(wStatus));
        const int nText = nCase == 2 ? 5 : 0;
        memcpy(&b[20], &nText, sizeof(nText));
        for (int32_t nValue : {3000, nCase == 1 ? -1 : 0, 7, 0, 35, 60})
            Add(b, nValue);
        seeds.push_back(b);
    }
}

void RunServerLoad(const BYTE* pData, size_t nSize)
{
    ServerLoad load;
    if (!ParseServerLoad(pData, (int)nSize, load))
        return;
    // The wait is 0 or a score of 50 to 100 times 20 ms.
    const int nDelay = ServerLoadDelay(load.lFigures[SERVER_LOAD_CUR], load.lFigures[SERVER_LOAD_MAX]);
    if (nDelay != 0 && (nDelay < 1000 || nDelay > 2000))
        RaiseException(0xE0F0F022, EXCEPTION_NONCONTINUABLE, 0, NULL);
    static volatile int s_nSeen;
    s_nSeen = FormatServerLoad(load).GetLength();
    (void)s_nSeen;
}

// 0x0C03 answers: names of 32 bytes, a number, the figures' length.
void ProcessInfoSeeds(std::vector<Bytes>& seeds)
{
    const char* names[][2] = {{"quote1", "quoteserver"}, {"..", "x"}, {"COM", "x"}, {"a\\b", "c:d"}, {"", "x"}};
    for (const auto& pair : names)
    {
        Bytes b(20, 0);
        b[0] = 0x03;
        b[1] = 0x0C;
        Bytes host(32, 0), process(32, 0);
        memcpy(host.data(), pair[0], strlen(pair[0]));
        memcpy(process.data(), pair[1], strlen(pair[1]));
        b.insert(b.end(), host.begin(), host.end());
        Add(b, (int32_t)1);
        b.insert(b.end(), process.begin(), process.end());
        Add(b, (uint32_t)9);
        AddText(b, "Cur:1 Max");
        seeds.push_back(b);
    }
}

void RunProcessInfo(const BYTE* pData, size_t nSize)
{
    ProcessInfoAnswer answer;
    if (!ParseProcessInfoAnswer(pData, (int)nSize, answer))
        return;
    const bool bInside = answer.pData >= pData && answer.nDataLength >= 0 &&
                         (size_t)(answer.pData - pData) + (size_t)answer.nDataLength <= nSize;
    if (!bInside)
        RaiseException(0xE0F0F021, EXCEPTION_NONCONTINUABLE, 0, NULL);   // data outside the answer
    // A name made of the parts is one plain part of a folder.
    const CString strName = ProcessInfoFileName(answer);
    CStringArray arrParts;
    if (!strName.IsEmpty() && (!SplitSafeRelativeName(strName, arrParts) || arrParts.GetSize() != 1))
        RaiseException(0xE0F0F020, EXCEPTION_NONCONTINUABLE, 0, NULL);
    unsigned nSum = 0;
    for (int i = 0; i < answer.nDataLength; i++)
        nSum += answer.pData[i];
    static volatile unsigned s_nSeen;
    s_nSeen = nSum;
    (void)s_nSeen;
}

} // namespace

FUZZ_TARGET(serverload, "answer.serverload", "answer", ServerLoadSeeds, RunServerLoad, NULL, NULL);
FUZZ_TARGET(processinfo, "answer.processinfo", "answer", ProcessInfoSeeds, RunProcessInfo, NULL, NULL);
// A file a server sends unasked: a plain name and data inside the answer.
void ReceivedFileSeeds(std::vector<Bytes>& seeds)
{
    for (const char* pszName : {"公告.txt", "..\\x.txt", "NUL", ""})
    {
        Bytes b(20, 0);
        b[0] = 0x06;
        b[1] = 0x05;
        Bytes name(256, 0);
        memcpy(name.data(), pszName, strlen(pszName));
        b.insert(b.end(), name.begin(), name.end());
        Add(b, (int32_t)5);
        AddText(b, "hello");
        seeds.push_back(b);
    }
}

void RunReceivedFile(const BYTE* pData, size_t nSize)
{
    ReceivedFileAnswer answer;
    if (!ParseReceivedFileAnswer(pData, (long)nSize, answer))
        return;
    const bool bInside = answer.pData >= pData && answer.lLength > 0 &&
                         (size_t)(answer.pData - pData) + (size_t)answer.lLength <= nSize;
    if (!bInside || !IsPlainDownloadFileName(answer.strName) || answer.strName.Find("..") >= 0)
        RaiseException(0xE0F0F022, EXCEPTION_NONCONTINUABLE, 0, NULL);   // data outside, or a path
    unsigned nSum = 0;
    for (long i = 0; i < answer.lLength; i++)
        nSum += answer.pData[i];
    static volatile unsigned s_nSeen;
    s_nSeen = nSum;
    (void)s_nSeen;
}

FUZZ_TARGET(datadownload, "answer.datadownload", "answer", DataDownloadSeeds, RunDataDownload, NULL, NULL);
FUZZ_TARGET(receivedfile, "answer.receivedfile", "answer", ReceivedFileSeeds, RunReceivedFile, NULL, NULL);
FUZZ_TARGET(downloadname, "name.download", "name", NameSeeds, RunName, NULL, NULL);
FUZZ_TARGET(downloadtables, "file.downloadtables", "file", FinanceSeeds, RunFinance, NULL, NULL);
