// Answers of the servers that the program parses beyond the packet road:
// the market-initialisation answer, the login answer's settings text, the
// index answers of the information servers and the user-service answers.
#include "FuzzHelpers.h"
#include "base/CommEventRecord.h"
#include "base/InfoIndexAnswer.h"
#include "base/SysPath.h"
#include "fw/afxwin.h"
#include "market/MarketInitQueue.h"
#include "market/MarketTestData.h"
#include "market/MarketTables.h"
#include "market/ServerSettingsSync.h"
#include "market/ConditionScreeningCodec.h"
#include "market/UserServiceCodec.h"

using namespace fuzz;
using namespace markettest;

namespace {

Bytes ToBytes(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// ------------------------------------------------- market initialisation

std::string ShanghaiBlock()
{
    // The last two numbers of each MakeSub are the first stock and the stock count. They must
    // agree with the stock list: A股 with 1, 2 covers 浦发银行 and 白云机场, and B股 with 3, 1 covers the
    // fourth stock.
    return MakeMarketBlock("上海", 0x1100, 20240105, 0xABC,
                           {MakeSub("指数", 0x1100, 0, 1), MakeSub("A股", 0x1101, 1, 2), MakeSub("B股", 0x1102, 3, 1)},
                           {MakeStock("上证指数", 0x1100, "1A0001", 300000), MakeStock("浦发银行", 0x1101, "600000", 1000),
                            MakeStock("白云机场", 0x1101, "600004", 1200, 77), MakeStock("B股", 0x1102, "900901")});
}

std::string ForexBlock()
{
    return MakeMarketBlock("外汇", 0x8100, 20240105, 0x55, {MakeSub("汇率", 0x8100, 0, 1, 10000)},
                           {MakeStock("欧元美元", 0x8100, "EURUSD", 10950)});
}

// One market, two markets in one answer, and the second market alone.
void MarketInitSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(ToBytes(MakeInitAnswer({ShanghaiBlock()})));
    seeds.push_back(ToBytes(MakeInitAnswer({ShanghaiBlock(), ForexBlock()}, 1)));
    seeds.push_back(ToBytes(MakeInitAnswer({ForexBlock()})));
}

void MarketInitSetUp()
{
    // Tables left by an earlier target are freed before the fixed ones are made.
    FreeMarketTables();
    CreateFixedMarketTables();
    SetMarketInitHooks({NULL, NULL});
}

void MarketInitTearDown()
{
    FreeMarketTables();
}

// The markets the inputs built stay bounded: every so many inputs the run
// starts again from the fixed tables (a long run would otherwise gather
// thousands of made-up markets, and every answer walks them all).
const int MARKET_INIT_FRESH_EVERY = 1000;
int g_nMarketInitInputs = 0;

void RunMarketInit(const BYTE* pData, size_t nSize)
{
    // The counter is raised before the test, so inputs 1 to 999 run on the tables of the set-up
    // and input 1000 is the first to get fresh ones.
    if (++g_nMarketInitInputs % MARKET_INIT_FRESH_EVERY == 0)
    {
        FreeMarketTables();
        CreateFixedMarketTables();
    }
    // The event only borrows the input. Both lengths are the full input size, so it stands for an
    // answer that arrived whole.
    CommEventRecord event = {36, 7, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0, (long)nSize, (long)nSize,
                             const_cast<BYTE*>(pData)};
    CommEventRecord* pQueued = CopyMarketInitAnswer(event);
    // No copy was made, so there is nothing to free.
    if (pQueued == NULL)
        return;
    // Every input builds its tables; its share of the inputs also keeps
    // them as the worker does (their files and the run log).
    if (AlsoThroughDisk(pData, nSize))
    {
        // The queued copy is handed over here and not touched again; only the path below calls
        // FreeMarketInitAnswer itself.
        ProcessMarketInitAnswer(pQueued);
        return;
    }
    MarketInitBuild build;
    BuildMarketInitTables(pQueued->pPacket, pQueued->lTotal, build);
    FreeMarketInitAnswer(pQueued);
}

// ---------------------------------------------------------- login answer
// The answer's text is read into the plan of what it installs (the
// sections of the tree and path files, server records, profile values,
// rights): a login answer without sockets and threads.

Bytes LoginAnswer(WORD wType, short nCount, const std::string& strText)
{
    // A zeroed head of 24 bytes with the type at 0, the count at 16 and the text length at 20,
    // then the text. The length leaves out the head: 10 characters of text give a length of 10 in
    // an answer of 34 bytes.
    Bytes b(24 + strText.size(), 0);
    memcpy(&b[0], &wType, 2);
    memcpy(&b[16], &nCount, 2);
    const long lLength = (long)strText.size();
    memcpy(&b[20], &lLength, 4);
    // With an empty text the buffer ends at 24, where b[24] would be out of range; data() + 24 is
    // still a valid end pointer.
    memcpy(b.data() + 24, strText.data(), strText.size());
    return b;
}

void LoginSeeds(std::vector<Bytes>& seeds)
{
    // The sections differ in form on purpose: comma lists, fields parted by | with ; lists inside
    // them, addresses with placeholders, and a key with an empty value.
    const std::string strText =
        "[行情服务器地址]\r\n行情-主站=addr:8001,1,user1,pw1\r\n"
        "[用户权限]\r\n限制查看=market=1101;1201|express=MACD;KDJ|group=G1|class=3|rights=0x40800000\r\n"
        "[资讯路径-P1]\r\n上证F10资讯路径=http://x/$code;http://x/%s;html\r\n"
        "[T1]\r\nk1=v1\r\nempty=\r\n"
        "[实时解盘]\r\na=1\r\n"
        "[首页超文本]\r\n首页超文本=http://home\r\n";
    seeds.push_back(LoginAnswer(0x0C01, 1, strText));
    seeds.push_back(LoginAnswer(0x0C02, 2, "[资讯树]\r\n1=新闻,1,0\r\n2=公告,1,1\r\n"));
}

CWinApp* g_pLoginApp = NULL;

void LoginSetUp()
{
    const std::string strSetting = (LPCSTR)GetSysPath(SYSPATH_SETTING);
    // Profile writes do not create a missing folder, so it is made first. When it already exists
    // the call fails and nothing changes.
    CreateDirectoryA(strSetting.c_str(), NULL);
    g_pLoginApp = new CWinApp("Torqu");
    // The old name is freed before the pointer is replaced, and the new one comes from _strdup to
    // match. A full path keeps the profile calls on this file, where a bare name would lead to the
    // Windows folder.
    free((void*)g_pLoginApp->m_pszProfileName);
    g_pLoginApp->m_pszProfileName = _strdup((strSetting + "Torquelin.ini").c_str());
}

void LoginTearDown()
{
    delete g_pLoginApp;
    g_pLoginApp = NULL;
}

// Every input is read into its plan in memory; its share of the inputs also
// installs the plan, writing the settings files (a few tens of file calls).
void RunLogin(const BYTE* pData, size_t nSize)
{
    if (AlsoThroughDisk(pData, nSize))
    {
        // The out values are needed only for the call and are dropped with each input.
        CString strHome;
        CStringArray arrExpressions, arrGroups;
        int nClass = 0;
        ApplyServerSettings(pData, (int)nSize, &strHome, &arrExpressions, &arrGroups, &nClass);
        return;
    }
    ServerSettingsPlan plan;
    ReadServerSettings(pData, (int)nSize, plan);
}

// ---------------------------------------------------------- index answers

Bytes IndexAnswer(WORD wType, const char* pszSource, const std::vector<InfoIndexRecord>& records,
                  const char* pszMagic)
{
    // A magic text is padded with zeros to 16 bytes, so "kqinfo" is followed by ten of them. An
    // empty one adds no head at all, and the records then start right at the data offset.
    std::string strData(pszMagic);
    if (!strData.empty())
        strData.resize(16, '\0');
    for (const InfoIndexRecord& r : records)
        strData.append((const char*)&r, sizeof(r));
    Bytes b(INFO_ANSWER_DATA_OFFSET + strData.size(), 0);
    memcpy(&b[0], &wType, 2);
    // strncpy fills the rest of the 128 bytes with zeros, but a source of 128 characters or more
    // would be left without a terminator.
    strncpy((char*)&b[INFO_ANSWER_SOURCE_OFFSET], pszSource, 128);
    // The length counts the magic head and the records, not the bytes before the data offset.
    const long lLength = (long)strData.size();
    memcpy(&b[INFO_ANSWER_LENGTH_OFFSET], &lLength, 4);
    // Without magic and records the buffer ends at the data offset, and indexing there would be
    // out of range. The report seed in IndexSeeds takes this way.
    if (!strData.empty())
        memcpy(&b[INFO_ANSWER_DATA_OFFSET], strData.data(), strData.size());
    return b;
}

InfoIndexRecord IndexRecord(long lDate, const char* pszTitle)
{
    InfoIndexRecord r = {};
    r.lDate = lDate;
    // The copy is bounded by the field, and the record was zeroed, so a shorter title is
    // terminated. A title that fills the field has no terminator.
    memcpy(r.szTitle, pszTitle, strnlen(pszTitle, sizeof(r.szTitle)));
    strcpy(r.szFile, "a\\b.txt");
    r.lContentLength = 100;
    return r;
}

void IndexSeeds(std::vector<Bytes>& seeds)
{
    const std::string str63(63, 'b');
    // The date 20240115 comes twice with an undated record between, so grouping by date meets a
    // day again after another group. The 63-character title tries a long text.
    seeds.push_back(IndexAnswer(0x0501, "%sF10资讯路径;P1; ;infopath.ini",
                                {IndexRecord(20240115, "标题"), IndexRecord(0, "undated"),
                                 IndexRecord(20240115, str63.c_str()), IndexRecord(20240114, "x")},
                                "kqinfo"));
    // One seed has a record but no magic head, the next a magic head but no records.
    seeds.push_back(IndexAnswer(0x0502, "%s分时资讯路径;P1;600000;infopath.ini", {IndexRecord(20240101, "y")}, ""));
    seeds.push_back(IndexAnswer(0x0501, "%s特色资讯路径;P2; ;infopath.ini", {}, "VORANDEL"));
    // The report-information index: lines of codes.
    Bytes report = IndexAnswer(0x0502, "%s报表资讯路径;;%s报表资讯路径;infopath.ini", {}, "");
    // The codes include a blank line, and the last line has no line end.
    const std::string strCodes = "600000\r\n000001\r\n\r\n600004";
    report.insert(report.end(), strCodes.begin(), strCodes.end());
    const long lLength = (long)strCodes.size();
    // IndexAnswer wrote a length of 0 because it was given no data; after the codes are appended
    // it must become their 24 bytes.
    memcpy(&report[INFO_ANSWER_LENGTH_OFFSET], &lLength, 4);
    seeds.push_back(report);
}

void RunIndex(const BYTE* pData, size_t nSize)
{
    CommEventRecord event = {36, 7, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0, (long)nSize, (long)nSize,
                             const_cast<BYTE*>(pData)};
    // The same bytes are parsed as each kind in turn, with new lists that are freed before the
    // next round.
    for (int nKind : {INFO_KIND_F10, INFO_KIND_INTRADAY, INFO_KIND_ANY})
    {
        CPtrArray records, groups;
        ParseInfoIndexAnswer(nKind, &event, &records, &groups, TRUE);
        FreeInfoRecordList(records);
        FreeInfoDateGroupList(groups);
    }
    // The page frame keeps the report-information index of such an answer.
    CMapStringToPtr codes;
    TakeReportIndexAnswer(&event, codes);
}

// -------------------------------------------------- user-service answers

std::string ServiceAnswer(const std::string& strText, long lResult, short nFunction, bool bPrefix)
{
    std::string strBody(sizeof(ServiceBodyHeader), '\0');
    ServiceBodyHeader header = {};
    header.cVersion = 1;
    header.wOne = 1;
    header.nFunction = nFunction;
    // This length covers the text alone, while the one in the head below covers the body header
    // and the text together.
    header.dwTextLength = (DWORD)strText.size();
    header.lResult = lResult;
    memcpy(&strBody[0], &header, sizeof(header));
    strBody += strText;
    std::string strHead(16, '\0');
    const DWORD dwBody = (DWORD)strBody.size();
    // The body length is stored high byte first, unlike the other numbers here, which are copied
    // in memory order: 0x0123 becomes 00 00 01 23.
    strHead[4] = (char)(dwBody >> 24);
    strHead[5] = (char)(dwBody >> 16);
    strHead[6] = (char)(dwBody >> 8);
    strHead[7] = (char)dwBody;
    const DWORD dwNumber = 0x12345678;
    memcpy(&strHead[8], &dwNumber, 4);
    // The check word is taken from the head, so the length and the number have to be in place
    // before it.
    const DWORD dwCheck = ServiceCheckWord((const BYTE*)strHead.data());
    memcpy(&strHead[12], &dwCheck, 4);
    std::string strAnswer = strHead + strBody;
    if (bPrefix)
    {
        // The optional prefix is 8 bytes: the text 2003 and the length of the answer after it.
        // RunService skips the same 8 bytes.
        std::string strPrefix = "2003";
        const long lLength = (long)strAnswer.size();
        strPrefix.append((const char*)&lLength, 4);
        strAnswer = strPrefix + strAnswer;
    }
    return strAnswer;
}

void ServiceSeeds(std::vector<Bytes>& seeds)
{
    const std::string strTable = "名称,代码,数量\r\n甲,600000,1\r\n乙,000001,2\r\n";
    seeds.push_back(ToBytes(ServiceAnswer(strTable, 0, SERVICE_FUNCTION_USER_NUMBER, false)));
    seeds.push_back(ToBytes(ServiceAnswer(strTable, 0, SERVICE_FUNCTION_USER_NUMBER, true)));
    // An answer with a non-zero result and no text.
    seeds.push_back(ToBytes(ServiceAnswer("", 5, SERVICE_FUNCTION_USER_NUMBER, false)));
    std::string strVerify(SERVICE_VERIFY_TEXT_OFFSET + 20, 'v');
    seeds.push_back(ToBytes(ServiceAnswer(strVerify, 0, SERVICE_FUNCTION_VERIFY, false)));
}

void RunService(const BYTE* pData, size_t nSize)
{
    // Most inputs get a right check word, so that the body is parsed too
    // (the fuzzer hands over a writable copy).
    if (nSize > 0 && (pData[nSize - 1] & 3) != 0)
    {
        // The last byte of the input decides: the table seeds end in a line feed, 10, and 10 & 3
        // is 2, so their check word is set. A last byte divisible by 4 leaves the word as it came,
        // which keeps wrong check words in the run.
        BYTE* p = const_cast<BYTE*>(pData);
        size_t n = nSize;
        // The count shrinks with the pointer, so the size test below measures what is left after
        // the prefix and the write stays within the input.
        if (n >= 8 && memcmp(p, "2003", 4) == 0)
            p += 8, n -= 8;
        if (n >= (size_t)SERVICE_ANSWER_HEAD_SIZE)
        {
            const DWORD dwCheck = ServiceCheckWord(p);
            memcpy(p + 12, &dwCheck, 4);
        }
    }
    ServiceAnswerMap map;
    CString strError;
    CheckServicePacket(map, pData, (int)nSize, strError);
    // The map is freed whatever the check returned, as entries may have been added before an
    // error.
    FreeServiceAnswerMap(map);
}

// ------------------------------------------------- server screening

void ConditionSeeds(std::vector<Bytes>& seeds)
{
    // The length is 4 plus 8 for each key, while the packet always carries two keys. So 4 declares
    // none, 20 declares both, 8004 declares 1000 keys that are not there, and -8 is negative.
    for (long lLength : {4L, 20L, 4L + 8 * 1000, -8L})
    {
        Bytes answer(CONDITION_ANSWER_KEYS_OFFSET + 16, 0);
        answer[0] = 0x08;
        answer[1] = 0x04;
        memcpy(&answer[CONDITION_ANSWER_LENGTH_OFFSET], &lLength, sizeof(lLength));
        // The literals are split because a hex escape takes every hex digit that follows, so \x11
        // would otherwise swallow the digits of the code. Each key is two market bytes, low byte
        // first, and six characters.
        memcpy(&answer[CONDITION_ANSWER_KEYS_OFFSET], "\x01\x11" "600000\x01\x12" "000001", 16);
        seeds.push_back(answer);
    }
}

void RunCondition(const BYTE* pData, size_t nSize)
{
    std::vector<StockKey> keys;
    const int n = ReadConditionAnswerKeys(pData, nSize, keys);
    // The reader must return exactly the number of keys it stored, and those keys must lie within
    // the packet: two keys need 16 bytes after the offset. A negative count also fails, so a
    // refused answer has to give 0. The abort makes the fuzzer report the input.
    if (n < 0 || (size_t)n != keys.size() ||
        (n > 0 && CONDITION_ANSWER_KEYS_OFFSET + (size_t)n * sizeof(StockKey) > nSize))
        abort();
}

} // namespace

// Targets registered without set-up and tear-down keep their results in locals of the run
// function, so no input depends on the one before.
FUZZ_TARGET(condition, "answer.condition", "answer", ConditionSeeds, RunCondition, NULL, NULL);
FUZZ_TARGET(marketinit, "answer.marketinit", "answer", MarketInitSeeds, RunMarketInit, MarketInitSetUp,
            MarketInitTearDown);
FUZZ_TARGET(login, "answer.login", "answer", LoginSeeds, RunLogin, LoginSetUp, LoginTearDown);
FUZZ_TARGET(infoindex, "answer.infoindex", "answer", IndexSeeds, RunIndex, NULL, NULL);
FUZZ_TARGET(service, "answer.service", "answer", ServiceSeeds, RunService, NULL, NULL);
