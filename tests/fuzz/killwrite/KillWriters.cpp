/*
 * Supplies the writers that the kill-mid-write test runs, one table entry for each kind of change.
 * An entry has a function that lays down old content, one that replaces it with new content and
 * one that turns what is on disk into named text views. The test's process prepares and reads,
 * while a child process finds its entry by name and does the write, so the two share nothing but
 * files. Views are compared as plain strings, so the same disk state must give the same text on
 * each read. Most entries work in the temporary folder they are given; the settings and profile
 * entries ignore it and use the client's Setting folder. The alarm manager and the hot-key map
 * live as long as the process, so they carry state from one run into the next.
 */
#include "KillWriters.h"
#include "base/BlockDefConversion.h"
#include "base/BlockFile.h"
#include "base/IniFile.h"
#include "base/PublicData.h"
#include "chart/painter/CostDistribution.h"
#include "fw/ProfileBatch.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "datastore/BarFile.h"
#include "datastore/DataError.h"
#include "datastore/DayHistoryFile.h"
#include "datastore/DiskBuffer.h"
#include "datastore/HisDataBaseFile.h"
#include "datastore/KeyedRecord.h"
#include "features/analysis/UniteColumnFile.h"
#include "fw/afxcoll.h"
#include "pages/PageConfig.h"
#include "market/ServerSettingsSync.h"
#include "base/LeftoverFiles.h"
#include "base/IndexStripSettings.h"
#include "chart/viewhost/HotKeyFile.h"
#include "chart/viewhost/HotKeyMap.h"
#include "features/alarm/AlarmStockRecord.h"
#include "features/alarm/HQAlarmManager.h"
#include "grid/ColProperty.h"
#include "grid/ColumnCatalogue.h"
#include "support/TestFiles.h"
#include "support/ZipBuilder.h"
#include <memory>

// Declared by hand, so linkage, calling convention and parameters must match the definition it
// links to; on 32-bit x86 another convention would leave the stack unbalanced.
extern "C" int WINAPI UnZip(LPCSTR lpszArchive, LPCSTR lpszFolder);

namespace killwrite {

namespace {

// True for folders as well as files; a path whose attributes cannot be read for any reason counts
// as absent.
bool Exists(const std::string& strPath)
{
    return GetFileAttributesA(strPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A short digest of bytes: their length and a hash.
std::string Digest(const void* p, size_t n)
{
    // The result depends on the order of the bytes as well as their values. The multiplication
    // wraps modulo 2^64, which is defined for unsigned types. With n = 0 the pointer is not
    // touched, so an empty buffer may come with a null pointer.
    unsigned long long h = 1469598103934665603ull;
    for (size_t i = 0; i < n; i++)
        h = (h ^ ((const BYTE*)p)[i]) * 1099511628211ull;
    char sz[48];
    // The longest text is 10 digits, 8 characters of " bytes #", 16 hex digits and the terminator:
    // 35 bytes of the 48.
    sprintf(sz, "%u bytes #%016llx", (unsigned)n, h);
    return sz;
}

// The view of a file the reader set aside (".bad" beside it): the reader's
// own answer, counted as set aside.
std::string AsideOr(const std::string& strPath, const std::string& strView)
{
    // Call this after the reader has run, because it is the reader's load that puts the ".bad"
    // file there. The mark has to stand at the very start of the view: the test compares it from
    // position 0.
    return Exists(strPath + ".bad") ? std::string(KILLWRITE_ASIDE) + strView : strView;
}

// Copies at most six characters and no terminator; a shorter code is padded with zero bytes. The
// readers therefore build their strings with an explicit length of 6 instead of relying on an end
// mark.
StockKey Key(WORD wType, const char* pszCode)
{
    StockKey key = {};
    key.wMarketType = wType;
    memcpy(key.szCode, pszCode, strlen(pszCode) < 6 ? strlen(pszCode) : 6);
    return key;
}

// ------------------------------------------------------------ block file

std::string BlockPath(const std::string& strDir)
{
    // The name is appended directly, so the folder must end with a backslash. RunWriter strips it
    // for the command line and main puts it back, which makes the paths of both processes agree.
    return strDir + "自选股.blk";
}

// Leaves 600000 and 000001 as the old list. The load comes first here too, although a fresh folder
// has no block file yet.
void BlockPrepare(const std::string& strDir)
{
    CBlockFile block(BlockPath(strDir).c_str());
    block.Load();
    block.Add(Key(0x1101, "600000"));
    block.Add(Key(0x1201, "000001"));
    block.Save();
}

void BlockWrite(const std::string& strDir)
{
    // One code goes and two come within a single save, so old and new differ in both directions
    // and a list with just some of the three changes matches neither.
    CBlockFile block(BlockPath(strDir).c_str());
    block.Load();
    block.Add(Key(0x1101, "600004"));
    block.Add(Key(0x1101, "600006"));
    block.Remove(Key(0x1101, "600000"));
    block.Save();
}

Views BlockRead(const std::string& strDir)
{
    CBlockFile block(BlockPath(strDir).c_str());
    // Load runs here, before the keys are listed below. Its answer is part of the view, so a file
    // that loads with another state counts as different even when its keys are the same.
    std::string strView = "state " + std::to_string((int)block.Load()) + ":";
    for (const StockKey& key : block.GetKeys())
        strView += " " + std::string(key.szCode, 6);
    return {{"block file (.blk)", strView}};
}

// ------------------------------------------------------------- block.def

const char OLD_DEFS[] = "[地区]\r\n北京=1\r\n上海=2\r\n[行业]\r\n银行=\r\n";
// Shares the section [行业] with OLD_DEFS and brings a section of its own, so the two inputs overlap
// in one place and differ in another.
const char USER_DEFS[] = "[行业]\r\n券商\r\n[自定义]\r\n我的=\r\n";

void BlockDefPrepare(const std::string& strDir)
{
    testsupport::WriteWholeFile(strDir + BLOCKDEF_FILE, OLD_DEFS);
    testsupport::WriteWholeFile(strDir + BLOCKDEF_USER_FILE, USER_DEFS);
    testsupport::WriteWholeFile(strDir + BLOCKDEF_INFO_FILE, "old contents");
}

void BlockDefWrite(const std::string& strDir)
{
    ConvertBlockDefinitionsIn(strDir.c_str());
}

// block.def as the program reads it. A merge that a kill cut short between
// its two moves leaves block.def missing and its backup in place: the merge
// at the next start-up, which runs before any block is read, finishes it.
Views BlockDefRead(const std::string& strDir)
{
    const std::string strPath = strDir + BLOCKDEF_FILE;
    if (!Exists(strPath))
        ConvertBlockDefinitionsIn(strDir.c_str());
    // Still missing after the second merge: this text equals neither the old nor the new view, so
    // the test counts it as damage.
    if (!Exists(strPath))
        return {{"block.def", "missing"}};
    // Another process changed the file: the profile cache must not answer.
    WritePrivateProfileStringA(NULL, NULL, NULL, strPath.c_str());
    // With NULL for the section the helper lists section names, with a name it lists that
    // section's keys. Values are left out of the view: the prepared file reads as "[地区] 北京 上海 [行业]
    // 银行 ", and a change of a value alone would not show.
    CStringArray arrSections;
    ReadIniSectionKeys(NULL, arrSections, strPath.c_str());
    std::string strView;
    for (INT_PTR i = 0; i < arrSections.GetSize(); i++)
    {
        CStringArray arrKeys;
        ReadIniSectionKeys(arrSections[i], arrKeys, strPath.c_str());
        strView += std::string("[") + (LPCSTR)arrSections[i] + "]";
        for (INT_PTR j = 0; j < arrKeys.GetSize(); j++)
            strView += std::string(" ") + (LPCSTR)arrKeys[j];
        strView += " ";
    }
    return {{"block.def", strView}};
}

// -------------------------------------------------------------- bar file

std::vector<KLineRecord> Bars(int nCount, long lBase)
{
    std::vector<KLineRecord> bars((size_t)nCount);
    for (int i = 0; i < nCount; i++)
    {
        // Clears padding and the fields not set below as well, because the records are written and
        // digested as raw bytes and must be identical in each run.
        memset(&bars[i], 0, sizeof(KLineRecord));
        // Rising numbers, not calendar dates: bar 30 gets 20240132 and bar 299 gets 20240401.
        bars[i].dwTime = 20240102u + (DWORD)i;
        bars[i].lOpen = lBase + i;
        bars[i].lHigh = lBase + 100;
        bars[i].lLow = lBase - 100;
        bars[i].lClose = lBase + 2 * i;
        bars[i].dwVolume = 1000u * (DWORD)(i + 1);
    }
    return bars;
}

std::string BarPath(const std::string& strDir)
{
    return strDir + "600000.day";
}

void BarPrepare(const std::string& strDir)
{
    // Three bars around 1000 here, 300 around 2000 in BarWrite: count and values both differ, so a
    // file cut short or mixed from the two gets a digest of its own.
    const std::vector<KLineRecord> bars = Bars(3, 1000);
    CBarFile::Write(BarPath(strDir).c_str(), bars.data(), (int)bars.size());
}

void BarWrite(const std::string& strDir)
{
    const std::vector<KLineRecord> bars = Bars(300, 2000);
    CBarFile::Write(BarPath(strDir).c_str(), bars.data(), (int)bars.size());
}

Views BarRead(const std::string& strDir)
{
    // A failed open and a failed read have their own texts. Neither can equal a digest, so after a
    // good preparation both count as damage.
    CBarFile file;
    if (!file.Open(BarPath(strDir).c_str()))
        return {{"bar file (.day)", "error " + std::to_string(file.GetError())}};
    std::vector<KLineRecord> bars((size_t)file.GetCount());
    if (!file.Read(0, file.GetCount(), bars.data()))
        return {{"bar file (.day)", "read error"}};
    return {{"bar file (.day)", Digest(bars.data(), bars.size() * sizeof(KLineRecord))}};
}

// ------------------------------------------------------- snapshot file

struct Stocks
{
    // The order fixes the indexes the snapshot functions use: 0 is 600000, 1 is 600004, 2 is
    // 600006.
    Stocks()
    {
        for (const char* pszCode : {"600000", "600004", "600006"})
        {
            entries.emplace_back(new StockEntry);
            entries.back()->m_key = Key(0x1101, pszCode);
            list.Add(entries.back().get());
        }
    }
    // Owns the entries that list points to. Each is a separate heap object, so growth of the
    // vector does not move it. The users below declare Stocks before the file object, so the
    // pointers outlive the file that was given the list.
    std::vector<std::unique_ptr<StockEntry>> entries;
    CPtrArray list;
};

std::string SnapshotPath(const std::string& strDir)
{
    return strDir + "4352.fen";
}

// Makes a repeatable pattern: byte i is (i * 7 + nSeed) modulo 256, so with seed 3 byte 40 is 283
// - 256 = 27. The seeds 3, 40 and 90 used below give different bytes at every position, which
// makes a block of mixed origin visible in its digest.
std::vector<BYTE> Block(int nMinutes, int nSeed)
{
    std::vector<BYTE> block((size_t)CHisDataBaseFile::LengthOfMinuteCount(nMinutes));
    for (size_t i = 0; i < block.size(); i++)
        block[i] = (BYTE)(i * 7 + nSeed);
    return block;
}

// Opens the file with its index; false when it cannot.
bool OpenSnapshot(CHisDataBaseFile& file, const std::string& strDir, const Stocks& stocks, BOOL bTruncate)
{
    file.Open(SnapshotPath(strDir).c_str(), bTruncate);
    RecordFileHeader header = {RECORD_FILE_MAGIC, 20240115, RECORD_FILE_FIXED, 0};
    // The index is loaded only when the file is open, and any answer but 1 counts as failure. The
    // header carries the same date on each call, so the preparing, writing and reading steps all
    // ask for the same file.
    return file.IsOpen() && file.LoadIndex(&header, stocks.list, FALSE) == 1;
}

void SnapshotPrepare(const std::string& strDir)
{
    // Gives blocks to securities 1 and 2 and none to 0, so one prepared file serves both the
    // rewrite and the first-block writer.
    Stocks stocks;
    CHisDataBaseFile file;
    if (!OpenSnapshot(file, strDir, stocks, TRUE))
        return;
    const std::vector<BYTE> block = Block(2, 3);
    // Each block holds 2 minutes but is given room for 8, so the later rewrite with 6 minutes
    // still fits in the room reserved here.
    const int nRoom = CHisDataBaseFile::LengthOfMinuteCount(8);
    file.WriteKeyData(&stocks.entries[1]->m_key, block.data(), (int)block.size(), nRoom);
    file.WriteKeyData(&stocks.entries[2]->m_key, block.data(), (int)block.size(), nRoom);
    file.Close();
}

// Writes a block of the security: a rewrite in place (it has one) or its
// first block.
void WriteSnapshotBlock(const std::string& strDir, int nStock, int nMinutes, int nSeed)
{
    // nStock is an index into Stocks. Both callers stay within the 8 minutes of room, with 6 and
    // 3. When the file does not open, nothing is written.
    Stocks stocks;
    CHisDataBaseFile file;
    if (!OpenSnapshot(file, strDir, stocks, FALSE))
        return;
    const std::vector<BYTE> block = Block(nMinutes, nSeed);
    file.WriteKeyData(&stocks.entries[nStock]->m_key, block.data(), (int)block.size(),
                      CHisDataBaseFile::LengthOfMinuteCount(8));
    file.Close();
}

void SnapshotWrite(const std::string& strDir)
{
    WriteSnapshotBlock(strDir, 1, 6, 40);   // more minutes than its block held
}

void SnapshotFirstWrite(const std::string& strDir)
{
    WriteSnapshotBlock(strDir, 0, 3, 90);
}

// The rewritten (or first written) security's block on its own, and the
// blocks of the others.
Views SnapshotRead(const std::string& strDir, const char* pszName, int nWritten)
{
    const std::string strOthers = std::string(pszName) + ": other securities";
    Stocks stocks;
    CHisDataBaseFile file;
    if (!OpenSnapshot(file, strDir, stocks, FALSE))
    {
        // Without an index no security can be read, so both views get the same text, marked if the
        // file was set aside.
        const std::string strView = AsideOr(SnapshotPath(strDir), "no index");
        return {{pszName, strView}, {strOthers, strView}};
    }
    std::string strWritten, strOthersView;
    for (int i = 0; i < (int)stocks.entries.size(); i++)
    {
        const StockKey& key = stocks.entries[i]->m_key;
        CDiskBuffer data;
        KeyEntryHeader entry;
        std::string strView;
        // Three outcomes are kept apart: data that reads back gives its digest, a security with
        // room but no data gives the emptied mark, and anything else gives "[none]". Security 0 is
        // "[none]" before its first write, so that text is its regular old view and not damage.
        if (file.ReadKeyData(&key, &data, &entry, sizeof(entry)) != NULL)
            strView = "[" + Digest(data.m_pData, (size_t)data.m_nSize) + "]";
        else if (file.GetBlockRoom(&key) > 0 && file.GetError() == DATAFILE_NOT_FOUND)
            strView = KILLWRITE_EMPTIED "[no data]";   // placed, but marked as holding none
        else
            strView = "[none]";
        (i == nWritten ? strWritten : strOthersView) += strView;
    }
    file.Close();
    // The write concerns one security, so the second view should read the same before and after
    // it; any other text there shows that a neighbour was harmed.
    return {{pszName, AsideOr(SnapshotPath(strDir), strWritten)},
            {strOthers, AsideOr(SnapshotPath(strDir), strOthersView)}};
}

Views SnapshotRewriteRead(const std::string& strDir)
{
    // The index must be the one SnapshotWrite passes, or the rewritten block would be reported
    // among the other securities.
    return SnapshotRead(strDir, "snapshot file (.fen), block rewritten", 1);
}

Views SnapshotFirstRead(const std::string& strDir)
{
    return SnapshotRead(strDir, "snapshot file (.fen), first block", 0);
}

// ---------------------------------------------------- day history file

std::string DayPath(const std::string& strDir)
{
    return strDir + "600000.tik";
}

// A record is 24 bytes, so 5 records make 120. The count given to WriteDay beside the buffer must
// be the nCount used here.
std::vector<BYTE> Ticks(int nCount, int nSeed)
{
    std::vector<BYTE> records((size_t)nCount * 24);
    for (size_t i = 0; i < records.size(); i++)
        records[i] = (BYTE)(i * 11 + nSeed);
    return records;
}

// Stores two days, 20240102 with 5 records and 20240103 with 3. Both day writers start from this
// file.
void DayPrepare(const std::string& strDir)
{
    CDayHistoryFile file(DayPath(strDir).c_str(), DAY_TYPE_TICKS);
    file.Load();
    const std::vector<BYTE> a = Ticks(5, 1), b = Ticks(3, 2);
    file.WriteDay(a.data(), 5, NULL, 0, 20240102);
    file.WriteDay(b.data(), 3, NULL, 0, 20240103);
    file.Close();
}

void DayWrite(const std::string& strDir)
{
    CDayHistoryFile file(DayPath(strDir).c_str(), DAY_TYPE_TICKS);
    file.Load();
    // A third date, with more records than both stored days together; the two days before it have
    // to read back unchanged.
    const std::vector<BYTE> c = Ticks(40, 3);
    file.WriteDay(c.data(), 40, NULL, 0, 20240104);
    file.Close();
}

void DayReplace(const std::string& strDir)
{
    CDayHistoryFile file(DayPath(strDir).c_str(), DAY_TYPE_TICKS);
    file.Load();
    // The date already exists with 3 records and gets 30, so the day has to grow while 20240102
    // keeps its content.
    const std::vector<BYTE> b = Ticks(30, 4);
    file.WriteDay(b.data(), 30, NULL, 0, 20240103);
    file.Close();
}

Views DayRead(const std::string& strDir, const char* pszName)
{
    CDayHistoryFile file(DayPath(strDir).c_str(), DAY_TYPE_TICKS);
    if (file.Load() != 1)
        return {{pszName, AsideOr(DayPath(strDir), "load error " + std::to_string(file.GetError()))}};
    std::string strView;
    // The same three dates are asked for in each state. A day that does not read adds nothing: the
    // prepared file shows two entries, the file with the added day three, and a lost day changes
    // the text and so is noticed.
    for (long lDate : {20240102L, 20240103L, 20240104L})
    {
        CDiskBuffer out;
        if (file.ReadDay(&out, NULL, 0, lDate, -1, 0, 20240105) == 1)
            strView += "[" + std::to_string(lDate) + " " + Digest(out.m_pData, (size_t)out.m_nSize) + "]";
    }
    file.Close();
    return {{pszName, AsideOr(DayPath(strDir), strView)}};
}

Views DayAddRead(const std::string& strDir)
{
    return DayRead(strDir, "day history file (.tik), day added");
}

Views DayReplaceRead(const std::string& strDir)
{
    return DayRead(strDir, "day history file (.tik), day replaced");
}

// --------------------------------- information trees and server settings

std::vector<BYTE> SettingsAnswer(WORD wType, const std::string& strText)
{
    // Builds a 24-byte header followed by the text without a terminator: the type at offset 0, a
    // count of 1 at 16 and the text length at 20, the rest zero. A text of 100 bytes gives 124
    // bytes with 100 stored at offset 20. Copying 4 bytes of a long relies on its size on Windows.
    std::vector<BYTE> bytes(24 + strText.size(), 0);
    memcpy(&bytes[0], &wType, 2);
    const short nCount = 1;
    memcpy(&bytes[16], &nCount, 2);
    const long lLength = (long)strText.size();
    memcpy(&bytes[20], &lLength, 4);
    memcpy(bytes.data() + 24, strText.data(), strText.size());
    return bytes;
}

// Lies outside the test's temporary folder and is the same place for the test and its child, which
// run the same executable. File names are appended directly, so the path has to end with a
// backslash.
std::string SettingDir()
{
    return (LPCSTR)GetSysPath(SYSPATH_SETTING);
}

// Setting\ holds only the application profile before each run.
void ClearSettings()
{
    // Deletes the files directly in the folder and leaves subfolders alone. The folder outlives
    // each run, unlike the temporary ones, so without this the next run would start from what the
    // last one left.
    const std::string strDir = SettingDir();
    CreateDirectoryA(strDir.c_str(), NULL);
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((strDir + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        {
            // DeleteFile refuses a read-only file, so the attribute is reset first.
            SetFileAttributesA((strDir + fd.cFileName).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA((strDir + fd.cFileName).c_str());
        }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

const char SETTINGS_OLD[] = "[行情服务器地址]\r\n行情-主站=addr1:8001,1,user1,pw1\r\n"
                            "[资讯路径-P1]\r\n上证F10资讯路径=http://x/$code;http://x/%s;html\r\n"
                            "[T1]\r\nk1=v1\r\nk2=v2\r\n"
                            "[首页超文本]\r\n首页超文本=http://home1\r\n";
// Against SETTINGS_OLD this changes a value in each section, adds a server, a path and the section
// T2, and drops k2, so changed, added and removed entries all occur in one answer.
const char SETTINGS_NEW[] = "[行情服务器地址]\r\n行情-主站=addr2:8002,1,user2,pw2\r\n行情-备站=addr3:8003,1,u,p\r\n"
                            "[资讯路径-P1]\r\n上证F10资讯路径=http://y/$code;http://y/%s;html\r\n"
                            "深证F10资讯路径=http://z/$code;http://z/%s;html\r\n"
                            "[T1]\r\nk1=w1\r\n[T2]\r\nk3=w3\r\n"
                            "[首页超文本]\r\n首页超文本=http://home2\r\n";

void SettingsPrepare(const std::string&)
{
    // The old state is made by the same call the writer uses, starting from an emptied folder, so
    // old and new differ only by the answer that was applied.
    ClearSettings();
    const std::vector<BYTE> answer = SettingsAnswer(0x0102, SETTINGS_OLD);
    ApplyServerSettings(answer.data(), (int)answer.size(), NULL, NULL, NULL, NULL);
}

void SettingsWrite(const std::string&)
{
    const std::vector<BYTE> answer = SettingsAnswer(0x0102, SETTINGS_NEW);
    ApplyServerSettings(answer.data(), (int)answer.size(), NULL, NULL, NULL, NULL);
}

// An ini file as the program's ini helpers read it: every section with its
// keys and values. A saved password is protected with a fresh random salt
// each time it is written: only its presence counts.
std::string IniView(const std::string& strPath)
{
    // Kept apart from an existing file without sections, whose view is the empty string.
    if (!Exists(strPath))
        return "missing";
    WritePrivateProfileStringA(NULL, NULL, NULL, strPath.c_str());   // another process wrote it
    CStringArray arrSections;
    ReadIniSectionKeys(NULL, arrSections, strPath.c_str());
    std::string strView;
    for (INT_PTR i = 0; i < arrSections.GetSize(); i++)
    {
        CStringArray arrKeys;
        ReadIniSectionKeys(arrSections[i], arrKeys, strPath.c_str());
        strView += std::string("[") + (LPCSTR)arrSections[i] + "]";
        for (INT_PTR j = 0; j < arrKeys.GetSize(); j++)
        {
            const CString strValue = ReadIniValue(arrSections[i], arrKeys[j], "", strPath.c_str());
            strView += std::string(" ") + (LPCSTR)arrKeys[j] + "=" +
                       (arrKeys[j] == "ProtectedPassword" ? std::string("(protected)") : std::string(strValue));
        }
    }
    return strView;
}

// Every file of Setting\ the settings touch, as the program's next start
// finds them (an install it decided finished, temporary files gone); and
// the files one answer sets together as one view: old only when all are
// old, new only when all are new.
Views SettingsRead(const std::string&)
{
    const std::string strDir = SettingDir();
    // Journals are finished before the cleanup, since a decided install may still need files that
    // the cleanup would take for leftovers. Reading starts only after both.
    FinishJournals(strDir.c_str());
    RemoveLeftoverFiles(strDir.c_str());
    Views views;
    // Joins four of the files into one text. If one is old and another new, the joined text equals
    // neither whole state, so the ordinary comparison reports the mixture as damage without the
    // one-change check.
    std::string strGroup;
    for (const char* pszName : {"InfoTree.ini", "infopath.ini", "Communication.ini", "serversetting.ini",
                                "Torquelin.ini"})
    {
        views.push_back({pszName, IniView(strDir + pszName)});
        // This file has its own view but is not part of the group, so it may be old or new
        // independently of the other four.
        if (std::string(pszName) != "serversetting.ini")
            strGroup += std::string(pszName) + ": " + views.back().second + "; ";
    }
    views.push_back({"settings set at login (InfoTree, infopath, Communication, Torquelin)", strGroup});
    return views;
}

// ------------------------------------------------- a document's save
// (the road of page files: CDocument::OnSaveDocument)

class CKillDoc : public CDocument
{
public:
    CString m_strText;
    // The string is the whole content of the file. DocRead extracts it straight from an archive
    // without this class, so a change of order or type here must be made there too.
    virtual void Serialize(CArchive& ar)
    {
        if (ar.IsStoring())
            ar << m_strText;
        else
            ar >> m_strText;
    }
};

std::string DocPath(const std::string& strDir)
{
    return strDir + "页面1.qte";
}

void SaveDoc(const std::string& strDir, const CString& strText)
{
    CKillDoc doc;
    // The document is on the stack, so it must not be deleted by the framework.
    doc.m_bAutoDelete = FALSE;
    doc.m_strText = strText;
    doc.OnSaveDocument(DocPath(strDir).c_str());
}

void DocPrepare(const std::string& strDir)
{
    SaveDoc(strDir, CString('o', 3000));
}

void DocWrite(const std::string& strDir)
{
    SaveDoc(strDir, CString('n', 9000));
}

// Read as the document reads it (without its message box); the folder
// holds nothing else after the save.
Views DocRead(const std::string& strDir)
{
    std::string strView;
    CFile file;
    if (!file.Open(DocPath(strDir).c_str(), CFile::modeRead | CFile::shareDenyWrite))
        strView = "missing";
    else
    {
        try
        {
            // The archive is local to the try block, so it is destroyed before the file is closed
            // below, whether the read succeeds or throws.
            CArchive ar(&file, CArchive::load);
            CString strText;
            ar >> strText;
            strView = Digest((LPCSTR)strText, (size_t)strText.GetLength());
        }
        catch (CException* e)
        {
            // MFC exceptions are caught by pointer and have to be released by the code that
            // catches them.
            e->Delete();
            strView = "unreadable";
        }
        file.Close();
    }
    return {{"document (.qte)", strView}};
}

// ------------------------------------------------- the page store
// (SelfDir\页面设置.cfg: a page's definition written with its six values)

std::string PageStorePath(const std::string& strDir)
{
    return strDir + "页面设置.cfg";
}

void PageStorePrepare(const std::string& strDir)
{
    CPageConfig store(PageStorePath(strDir).c_str());
    // Three pages, so that the one rewritten later, 乙页, has neighbours on both sides that must
    // keep their values.
    for (const char* pszName : {"甲页", "乙页", "丙页"})
    {
        CPageDefine define;
        define.name = pszName;
        define.hotKey = "81";
        define.description = CString('o', 600);
        define.pageType = 26043;
        store.WritePageDefine(&define, TRUE);
    }
}

void PageStoreWrite(const std::string& strDir)
{
    CPageConfig store(PageStorePath(strDir).c_str());
    CPageDefine define;
    // The name of a page already in the store, so this changes its definition. The tab name below
    // was not set when the page was prepared.
    define.name = "乙页";
    define.hotKey = "82";
    define.description = CString('n', 900);
    define.pageType = 26044;
    define.fixedTabName = "新页签";
    store.WritePageDefine(&define, TRUE);
}

Views PageStoreRead(const std::string& strDir)
{
    RemoveLeftoverFiles(strDir.c_str());
    return {{"page store (页面设置.cfg)", IniView(PageStorePath(strDir))}};
}

// ------------------------------------------------- a column set
// (Setting\UniteAnalyseColName.def of the linked analysis window)

std::string ColumnSetPath(const std::string& strDir)
{
    return strDir + "UniteAnalyseColName.def";
}

void SaveColumnSet(const std::string& strDir, int nColumns, const char* pszTitle)
{
    std::vector<UniteColumnFile::Column> columns;
    // The ids have to fit a short: the largest set, 300 columns, ends at 10299.
    for (int i = 0; i < nColumns; i++)
        columns.push_back({(short)(10000 + i), pszTitle});
    UniteColumnFile::Save(ColumnSetPath(strDir).c_str(), columns);
}

void ColumnSetPrepare(const std::string& strDir)
{
    SaveColumnSet(strDir, 40, "旧栏目");
}

void ColumnSetWrite(const std::string& strDir)
{
    SaveColumnSet(strDir, 300, "新的栏目名称");
}

Views ColumnSetRead(const std::string& strDir)
{
    RemoveLeftoverFiles(strDir.c_str());
    std::vector<UniteColumnFile::Column> columns;
    // Both texts differ from a digest, so a file that does not load counts as damage, and the
    // report tells whether it was there at all.
    if (!UniteColumnFile::Load(ColumnSetPath(strDir).c_str(), columns))
        return {{"column set (UniteAnalyseColName.def)", Exists(ColumnSetPath(strDir)) ? "unreadable" : "missing"}};
    std::string strAll;
    for (const auto& column : columns)
        strAll += std::to_string(column.nId) + column.strTitle + ";";
    return {{"column set (UniteAnalyseColName.def)", Digest(strAll.data(), strAll.size())}};
}

// ------------------------------------------------- the alarm file
// (Setting\HqAlarm.Dat: thresholds, the watched stocks, the pop-up switch)

std::string AlarmPath(const std::string& strDir)
{
    return strDir + "HqAlarm.Dat";
}

// The manager loads and, when destroyed, saves the program's own alarm
// file: the writers keep theirs for the life of the process instead.
CHQAlarmManager& Alarms()
{
    static CHQAlarmManager* pAlarms = new CHQAlarmManager;
    return *pAlarms;
}

void SaveAlarms(const std::string& strDir, double dRise, int nStocks)
{
    CHQAlarmManager& alarms = Alarms();
    // The manager is shared by all runs in the process, so stocks from an earlier save or load
    // have to go first or they would be saved again.
    alarms.RemoveAllStocks();
    alarms.m_dRise = dRise;
    alarms.m_dFall = -dRise;
    for (int i = 0; i < nStocks; i++)
    {
        StockEntry entry;
        char szCode[8];
        // Gives 600000 for 0 and 600399 for the last of 400 stocks: six digits and the terminator
        // in a buffer of 8.
        sprintf(szCode, "6%05d", i);
        entry.m_key = Key(0x1101, szCode);
        alarms.AddStock(&entry);
    }
    alarms.Save(AlarmPath(strDir).c_str());
}

void AlarmPrepare(const std::string& strDir)
{
    SaveAlarms(strDir, 3.5, 20);
}

void AlarmWrite(const std::string& strDir)
{
    SaveAlarms(strDir, 7.25, 400);
}

Views AlarmRead(const std::string& strDir)
{
    RemoveLeftoverFiles(strDir.c_str());
    CHQAlarmManager& alarms = Alarms();
    alarms.RemoveAllStocks();
    // The test prepares the file in this same process, so the manager still holds the values it
    // saved. Resetting them before the load keeps a failed load from showing the old content as if
    // it had been read.
    alarms.ResetDefaults();
    const int nLoaded = alarms.Load(AlarmPath(strDir).c_str());
    std::string strView = "state " + std::to_string(nLoaded) + ": rise " + std::to_string(alarms.m_dRise) +
                          " fall " + std::to_string(alarms.m_dFall) + " stocks";
    for (int i = 0; i < alarms.GetStockCount(); i++)
        strView += " " + std::string(alarms.GetStockAt(i)->key.szCode, 6);
    return {{"alarm file (HqAlarm.Dat)", AsideOr(AlarmPath(strDir), strView)}};
}

// ------------------------------------------------- a hot-key scheme
// (a file of the Keyboard folder)

std::string HotKeyPath(const std::string& strDir)
{
    return strDir + "我的键盘.hk";
}

void SaveHotKeys(const std::string& strDir, int nCount, int nCommandBase)
{
    CHotKeyMap& map = CHotKeyMap::Get();
    // The map is one object for the whole process; clearing it keeps bindings of an earlier run
    // out of this scheme.
    map.ClearHotKeys();
    for (int i = 0; i < nCount; i++)
    {
        // The pairs of the first two arguments repeat after 78 steps: 0 and 78 both give 0 and
        // 'A'. The 300 calls of the new scheme therefore name 78 different pairs, while the texts
        // 100 to 399 are all different.
        map.SetKeyBinding(i % 3, 'A' + i % 26, nCommandBase + i);
        map.SetTextBinding(std::to_string(100 + i).c_str(), nCommandBase + i);
    }
    HotKeyFile(HotKeyPath(strDir).c_str(), 2);
}

void HotKeyPrepare(const std::string& strDir)
{
    SaveHotKeys(strDir, 10, 32000);
}

void HotKeyWrite(const std::string& strDir)
{
    SaveHotKeys(strDir, 300, 33000);
}

Views HotKeyRead(const std::string& strDir)
{
    RemoveLeftoverFiles(strDir.c_str());
    const int nLoaded = HotKeyFile(HotKeyPath(strDir).c_str(), HOTKEY_FILE_LOAD);
    CHotKeyMap& map = CHotKeyMap::Get();
    std::string strView = "state " + std::to_string(nLoaded) + ": " + std::to_string(map.GetKeyCount()) +
                          " keys, " + std::to_string(map.GetTextCount()) + " texts:";
    // Asks for the texts of the larger scheme in every state. The old scheme binds just 100 to
    // 109, so the other 290 positions show what FindText answers for a text without a binding.
    for (int i = 0; i < 300; i++)
        strView += " " + std::to_string(map.FindText(std::to_string(100 + i).c_str()));
    return {{"hot-key scheme", AsideOr(HotKeyPath(strDir), strView)}};
}

// ------------------------------------------------- the index strip
// (UserDefineIndex\UserDefineIndex.dat of the status window)

std::string IndexStripPath(const std::string& strDir)
{
    return strDir + "UserDefineIndex.dat";
}

// The entries go to the strip's file, the tickers' show flags to the
// program's profile.
void SaveIndexStrip(const std::string& strDir, const char* pszFirst, int nRotate, int nShown)
{
    IndexStripSettings strip;
    strip.SetDefaults();
    for (int i = 0; i < INDEX_STRIP_TICKERS; i++)
        strip.showIndex[i] = (BYTE)(i < nShown);
    // Fills every third entry and leaves the two between at their defaults, so the file holds both
    // used and empty places.
    for (int i = 0; i < INDEX_STRIP_TICKERS * INDEX_STRIP_ROWS; i += 3)
    {
        char szCode[8];
        // Three characters of the prefix and a three-digit index: "399" and 3 give 399003. The
        // index has to stay below 1000 for the code to keep its six characters.
        sprintf(szCode, "%.3s%03d", pszFirst, i);
        strip.entries[i].stock.m_key = Key(0x1101, szCode);
    }
    strip.rotateMs = nRotate;
    strip.LoadSave(IndexStripPath(strDir).c_str(), FALSE);
}

void IndexStripPrepare(const std::string& strDir)
{
    SaveIndexStrip(strDir, "000", 5000, 1);
}

void IndexStripWrite(const std::string& strDir)
{
    SaveIndexStrip(strDir, "399", 8000, 3);
}

// As the next start finds the strip: a change it decided finished, the
// temporary files gone.
Views IndexStripRead(const std::string& strDir)
{
    // The order matters as in SettingsRead: a decided change is completed before temporary files
    // are removed, and the strip is loaded last.
    FinishJournals(strDir.c_str());
    RemoveLeftoverFiles(strDir.c_str());
    IndexStripSettings strip;
    // Gives the fields known values before the load, so what a failed load leaves unset still
    // reads the same each time.
    strip.SetDefaults();
    const BOOL bLoaded = strip.LoadSave(IndexStripPath(strDir).c_str(), TRUE);
    std::string strView = "state " + std::to_string((int)bLoaded) + ": every " + std::to_string(strip.rotateMs) +
                          " ms:";
    for (const IndexStripEntry& entry : strip.entries)
        strView += " " + (entry.IsEmpty() ? std::string("-") : std::string(entry.stock.m_key.szCode, 6));
    std::string strFlags;
    for (BYTE b : strip.showIndex)
        strFlags += b ? "1" : "0";
    // Two places on disk, two views. Each gets its own row in the test, and the one-change flag in
    // Writers makes the test also check that both are old or both new.
    return {{"index strip (UserDefineIndex.dat)", AsideOr(IndexStripPath(strDir), strView)},
            {"index strip's show flags (Torquelin.ini)", strFlags}};
}

// ------------------------------------------------- column properties
// (Setting\ColProperty.cfg: a column's title, formats and width)

std::string ColPropertyPath(const std::string& strDir)
{
    return strDir + "ColProperty.cfg";
}

void WriteColumn(const std::string& strDir, WORD wId, const char* pszTitle, int nWidth)
{
    ColProperty property(wId);
    property.m_strTitle = pszTitle;
    property.m_cWidth = (signed char)nWidth;
    WriteColProperty(wId, &property, "自定义栏目", ColPropertyPath(strDir).c_str());
}

void ColPropertyPrepare(const std::string& strDir)
{
    // Ids 20000 to 20059. ColPropertyWrite changes 20030 alone, so the view also shows whether the
    // other 59 survived.
    for (int i = 0; i < 60; i++)
        WriteColumn(strDir, (WORD)(20000 + i), "旧的栏目名称", 8);
}

void ColPropertyWrite(const std::string& strDir)
{
    WriteColumn(strDir, 20030, "改过的栏目", 12);
}

Views ColPropertyRead(const std::string& strDir)
{
    RemoveLeftoverFiles(strDir.c_str());
    return {{"column properties (ColProperty.cfg)", IniView(ColPropertyPath(strDir))}};
}

// ------------------------------------------------- zip extraction
// (ZipDll.dll's UnZip over files a former package put there)

const char* const ZIP_NAMES[] = {"a.dat", "sub\\b.dat", "c.dat"};

void ZipPrepare(const std::string& strDir)
{
    // CreateDirectory makes one level at a time, so the outer folder comes first, and both must be
    // there before the files are written.
    CreateDirectoryA((strDir + "out").c_str(), NULL);
    CreateDirectoryA((strDir + "out\\sub").c_str(), NULL);
    // Each old file ends with its own name, so their contents differ: a.dat has 2005 bytes and
    // sub\b.dat 2009. A file put in the wrong place would show in its digest.
    for (const char* pszName : ZIP_NAMES)
        testsupport::WriteWholeFile(strDir + "out\\" + pszName, std::string(2000, 'o') + pszName);
    ziptest::ZipBuilder zip;
    zip.Add("a.dat", std::string(70000, 'a'), true);
    // Zip entry names use a forward slash; this is the file that ZIP_NAMES lists with a backslash.
    // The archive is built here, in the test's process, so its own writing is not among the
    // counted calls.
    zip.Add("sub/b.dat", std::string(5000, 'b'), false);
    zip.Add("c.dat", std::string(90000, 'c'), true);
    testsupport::WriteWholeFile(strDir + "pack.zip", zip.Bytes());
}

void ZipWrite(const std::string& strDir)
{
    UnZip((strDir + "pack.zip").c_str(), (strDir + "out").c_str());
}

// As the program's next start finds the folder it unpacked into: moves
// that were decided finished, the temporary files gone.
Views ZipRead(const std::string& strDir)
{
    FinishJournals((strDir + "out").c_str());
    RemoveLeftoverFiles((strDir + "out").c_str());
    // The cleanup is called for each folder that receives files, the subfolder included.
    RemoveLeftoverFiles((strDir + "out\\sub").c_str());
    Views views;
    for (const char* pszName : ZIP_NAMES)
    {
        const std::string strPath = strDir + "out\\" + pszName;
        std::string strBytes;
        const bool bRead = testsupport::ReadFileBytes(strPath, strBytes);
        // One view for each file. A file by itself may be properly old or new, so a package that
        // was unpacked in part is found by the one-change check and not by these rows.
        views.push_back({std::string("unpacked file ") + pszName,
                         bRead ? Digest(strBytes.data(), strBytes.size()) : std::string("missing")});
    }
    return views;
}

// ------------------------------------------------- the application profile
// (Setting\Torquelin.ini: CWinApp's profile calls, the display settings'
// and the ini helpers' writes)

std::string ProfilePath()
{
    // The same path that UseClientProfile gives the application object; main calls that first, so
    // the application's profile calls and the ini helpers work on one file.
    return SettingDir() + "Torquelin.ini";
}

// A profile of some size, as a user's is after a while.
void ProfilePrepare(const std::string&)
{
    CreateDirectoryA(SettingDir().c_str(), NULL);
    std::string strText = "[System]\r\nTipOfDay=0\r\n缺省页面=报价\r\n[UserData]\r\nMoveCostOptions=0\r\n";
    // Sections 页面0 to 页面29 with widths 100 to 129. ProfileValuesWrite later changes 页面3 from 103
    // to 333 and 页面29 from 129 to 2929.
    for (int i = 0; i < 30; i++)
        strText += "[页面" + std::to_string(i) + "]\r\n宽度=" + std::to_string(100 + i) + "\r\n";
    testsupport::WriteWholeFile(ProfilePath(), strText);
}

// The K-line page's cost commands: the distribution's settings and its
// options written by one handler, in one batch.
void ProfileBatchWrite(const std::string&)
{
    // Has to stay in scope around all the writes below; it ends with the function, after the last
    // of them. ProfileRead shows the whole profile as one text, so a file with just some of these
    // values matches neither state.
    CProfileBatch batch;
    GetCostDistributionSettings().lMode = COST_MODE_EVEN;
    SaveCostDistributionSettings();
    AfxGetApp()->WriteProfileInt("UserData", "MoveCostOptions", 0x30);
    AfxGetApp()->WriteProfileString("System", "TipOfDay", "1");
}

// Single values, one write each, by each kind of writer.
void ProfileValuesWrite(const std::string&)
{
    // Three separate writes, so a kill between them rightly leaves some values new and others old.
    // That is why this writer has a reader of its own, with one view for each value.
    AfxGetApp()->WriteProfileInt("System", "TipOfDay", 1);
    CPublicData::WriteProfileString("页面3", "宽度", "333", ProfilePath().c_str(), CString());
    WriteIniInt("页面29", "宽度", 2929, ProfilePath().c_str());
}

Views ProfileRead(const std::string&)
{
    RemoveLeftoverFiles(SettingDir().c_str());
    return {{"application profile (Torquelin.ini)", IniView(ProfilePath())}};
}

// Each value old or new; the file never loses the others.
Views ProfileValuesRead(const std::string&)
{
    RemoveLeftoverFiles(SettingDir().c_str());
    const CString strPath = ProfilePath().c_str();
    const std::string strWhole = IniView(ProfilePath());
    // Starts as the whole profile and loses the three changed entries in the loop, which leaves a
    // text that has to be the same before and after the write.
    std::string strOthers = strWhole;
    Views views;
    for (const char* pszSection : {"System", "页面3", "页面29"})
    {
        const char* pszKey = strcmp(pszSection, "System") == 0 ? "TipOfDay" : "宽度";
        const std::string strValue = (LPCSTR)ReadIniValue(pszSection, pszKey, "(missing)", strPath);
        views.push_back({std::string("profile value [") + pszSection + "] " + pszKey, strValue});
        const std::string strEntry = std::string(pszKey) + "=" + strValue;
        // The search includes both brackets, so 页面3 cannot match a longer name such as 页面30. The
        // entry is then sought from that position on, so an equal entry in an earlier section is
        // not cut out: "[页面3] 宽度=103" becomes "[页面3] ". A section that is not found cuts nothing.
        const size_t nAt = strOthers.find(std::string("[") + pszSection + "]");
        const size_t nEntry = nAt == std::string::npos ? nAt : strOthers.find(strEntry, nAt);
        if (nEntry != std::string::npos)
            strOthers.erase(nEntry, strEntry.size());
    }
    views.push_back({"profile's other values", strOthers});
    return views;
}

// The writers of this file, then those of a page saved in the program's frames.
std::vector<Writer> WithPageWriters(std::vector<Writer> writers)
{
    for (const Writer& writer : PageSaveWriters())
        writers.push_back(writer);
    return writers;
}

} // namespace

// Has to run before the first profile call of the process. The old name is released with free and
// the new one comes from _strdup, so the pointer must always be one from the C heap; a null
// pointer is fine for free.
void UseClientProfile(CWinApp& app)
{
    const std::string strSetting = SettingDir();
    CreateDirectoryA(strSetting.c_str(), NULL);
    free((void*)app.m_pszProfileName);
    app.m_pszProfileName = _strdup((strSetting + "Torquelin.ini").c_str());
}

const std::vector<Writer>& Writers()
{
    // Built on the first call and unchanged afterwards, so the pointers FindWriter returns stay
    // valid. Names go unquoted into the child's command line, so they must be unique and free of
    // spaces. The entries ending in true are those whose views must all change together.
    static const std::vector<Writer> writers = WithPageWriters({
        {"block", BlockPrepare, BlockWrite, BlockRead},
        {"blockdef", BlockDefPrepare, BlockDefWrite, BlockDefRead},
        {"bar", BarPrepare, BarWrite, BarRead},
        {"snapshot-rewrite", SnapshotPrepare, SnapshotWrite, SnapshotRewriteRead},
        {"snapshot-first", SnapshotPrepare, SnapshotFirstWrite, SnapshotFirstRead},
        {"day-add", DayPrepare, DayWrite, DayAddRead},
        {"day-replace", DayPrepare, DayReplace, DayReplaceRead},
        {"settings", SettingsPrepare, SettingsWrite, SettingsRead},
        {"document", DocPrepare, DocWrite, DocRead},
        {"pagestore", PageStorePrepare, PageStoreWrite, PageStoreRead},
        {"columnset", ColumnSetPrepare, ColumnSetWrite, ColumnSetRead},
        {"alarms", AlarmPrepare, AlarmWrite, AlarmRead},
        {"hotkeys", HotKeyPrepare, HotKeyWrite, HotKeyRead},
        {"indexstrip", IndexStripPrepare, IndexStripWrite, IndexStripRead, NULL, true},
        {"colproperty", ColPropertyPrepare, ColPropertyWrite, ColPropertyRead},
        {"unzip", ZipPrepare, ZipWrite, ZipRead, NULL, true},
        {"profile-batch", ProfilePrepare, ProfileBatchWrite, ProfileRead},
        {"profile-values", ProfilePrepare, ProfileValuesWrite, ProfileValuesRead},
    });
    return writers;
}

// Finds the entry the child was told to run. An unknown name gives NULL, on which main exits with
// -1 before any write.
const Writer* FindWriter(const std::string& strName)
{
    for (const Writer& w : Writers())
        if (strName == w.pszName)
            return &w;
    return NULL;
}

}
