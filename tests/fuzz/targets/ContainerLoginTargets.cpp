// What the container login window and the dormant dialogs beside it read
// from outside: the business container's server list (code 32) stored into
// Communication.ini and sent back, the authentication answer's reminder and
// rank configuration texts, Search.dat's day record, and a day-history
// answer's bars formatted for export.
#include "FuzzHelpers.h"
#include "MemoryFolder.h"
#include "MemoryProfile.h"
#include "features/dormant/AuthAnswer.h"
#include "features/dormant/ContainerServerList.h"
#include "features/dormant/QajDownXhsData.h"
#include "features/dormant/SearchLog.h"
#include "base/IniFile.h"
#include <string>
#include <string.h>

using namespace fuzz;

namespace {

// Shared by the containerlist and searchlog targets: each set-up puts its own folder here, and the
// runs and the tear-down take it from here, so only one of the two can be set up at a time.
std::string g_strFolder;

// The record has 678 bytes: four numbers in front (16), the server's entry of 261 from 16, two
// numbers at 277 and 281, the proxy's entry of 390 from 285, and 3 bytes at the end. The length at
// 4 is one less than the whole, 677.
void ListSeeds(std::vector<Bytes>& seeds)
{
    // One trading server, one proxy in use.
    Bytes record(27 + 261 + 390, 0);
    const int nCode = 32, nLength = (int)record.size() - 1, nT = 1, nSite = 3, nP = 1, nInUse = 0, nPort = 7001;
    memcpy(&record[0], &nCode, 4);
    memcpy(&record[4], &nLength, 4);
    memcpy(&record[8], &nT, 4);
    memcpy(&record[12], &nSite, 4);
    memcpy(&record[16], "a", 1);
    memcpy(&record[16 + 128], "10.0.0.1", 8);
    memcpy(&record[16 + 256], &nPort, 4);
    memcpy(&record[277], &nP, 4);
    memcpy(&record[281], &nInUse, 4);
    memcpy(&record[285], "p", 1);
    memcpy(&record[285 + 129], "10.0.0.9", 8);
    memcpy(&record[285 + 261], "u", 1);
    memcpy(&record[285 + 325], "pw", 2);
    seeds.push_back(record);
    // The same 678 bytes with a server count of 2147483647: far more entries than the input holds,
    // and a count that overflows 32 bits when multiplied by the entry size of 261.
    Bytes overrun = record;
    const int nMany = 0x7FFFFFFF;
    memcpy(&overrun[8], &nMany, 4);
    seeds.push_back(overrun);
}

void ListSetUp()
{
    g_strFolder = MakeWorkFolder("containerlist");
}

void ListTearDown()
{
    RemoveWorkFolder(g_strFolder);
}

// Every input is read in memory; its share of the inputs is also stored
// into Communication.ini and the list sent back built from the file.
void RunList(const BYTE* pData, size_t nSize)
{
    if (!AlsoThroughDisk(pData, nSize))
    {
        ContainerServerList list;
        ReadContainerServerList(pData, (int)nSize, list);
        return;
    }
    // Both files go first, so that nothing an earlier input left in them gets into this one's
    // list. The list is built only when the store succeeded.
    const std::string strIni = g_strFolder + "Communication.ini";
    ::DeleteFileA(strIni.c_str());
    ::DeleteFileA((g_strFolder + "Communication_Default.ini").c_str());
    if (!StoreContainerServerList(pData, (int)nSize, strIni.c_str()))
        return;
    CByteArray arrRecord;
    BuildContainerServerList(33, strIni.c_str(), arrRecord);
}

void AuthSeeds(std::vector<Bytes>& seeds)
{
    // The literal is split after \x02 because a hex escape takes every hex digit that follows:
    // joined to the c it would become the single character 0x2C. The next seed splits before its 3
    // for the same reason.
    seeds.push_back(FromText("到期\rl_service_date = 20261231\x02" "c_rank_status = 继续?\r"));
    seeds.push_back(FromText("3|1|703401|5\x02" "3|1|703601|40\x02" "3|1|703503|http://a/\x02" "3|||\x02||"));
}

void RunAuth(const BYTE* pData, size_t nSize)
{
    // The input has no terminator of its own, so the sized string adds one; through c_str the text
    // then ends at the first zero byte, and what follows it is not read.
    const CString strText(std::string((const char*)pData, nSize).c_str());
    CStringArray arrReminders;
    SplitReminders(strText, arrReminders);
    for (INT_PTR i = 0; i < arrReminders.GetSize(); i++)
    {
        CString strOut;
        ReminderText(arrReminders[i], strOut);
    }
    AuthAnswerValues values;
    ReadRankConfig(strText, values);
}

void SearchSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(FromText("[SEARCH]\r\nu=PBHBNBBACAAAAAHAOAKADADADADADA\r\n"));
    seeds.push_back(FromText("[SEARCH]\r\nu=PBHBNBBAPPPPPPHP\r\n"));
}

void SearchSetUp()
{
    g_strFolder = MakeFastWorkFolder("searchlog");
    HoldFolder(g_strFolder);
}

void SearchTearDown()
{
    // The reverse of the set-up: the hold ends before the folder is removed.
    ReleaseFolders();
    RemoveWorkFolder(g_strFolder);
}

void RunSearch(const BYTE* pData, size_t nSize)
{
    const std::string strFile = g_strFolder + "Search.dat";
    const bool bDisk = AlsoThroughDisk(pData, nSize);
    FolderInput folder(bDisk);
    // Declared after folder and so destroyed before it; both last until the write at the end is
    // done.
    ProfileFiles files(bDisk);
    files.Put(strFile, pData, nSize);
    const std::vector<StockKey> keys = ReadSearchLog(strFile.c_str(), "u", 20261215);
    // Written back under the same name and day they were read with; an input that gives no keys
    // skips the write.
    if (!keys.empty())
        WriteSearchLog(strFile.c_str(), "u", 20261215, keys);
}

void DaySeeds(std::vector<Bytes>& seeds)
{
    Bytes bars(64, 0);
    const long lDate = 20061201, lOpen = 10000;
    memcpy(&bars[0], &lDate, 4);
    memcpy(&bars[4], &lOpen, 4);
    seeds.push_back(bars);
}

void RunDay(const BYTE* pData, size_t nSize)
{
    // The division rounds down, so bytes at the end that do not fill a record are left out, and an
    // input shorter than one record gives a count of 0.
    CQajDownXhsData::FormatExport(pData, (int)(nSize / DAY_HISTORY_RECORD), 0, 0x7FFFFFFF, 0);
}

} // namespace

FUZZ_TARGET(containerlist, "answer.containerlist", "answer", ListSeeds, RunList, ListSetUp, ListTearDown);
FUZZ_TARGET(authanswer, "answer.authtexts", "answer", AuthSeeds, RunAuth, NULL, NULL);
FUZZ_TARGET(searchlog, "file.searchlog", "file", SearchSeeds, RunSearch, SearchSetUp, SearchTearDown);
FUZZ_TARGET(dayhistory, "answer.dayhistory", "answer", DaySeeds, RunDay, NULL, NULL);
