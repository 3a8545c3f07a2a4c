/*
 * Packs the bar records of many local source files into one output file. Generate finds the data
 * folder, lists the sources, works out the wanted days and calls Run, which writes a header, one
 * block per source that has matching records, and an end mark. PickRecords fills each block using
 * the day list, its index and its marks, which must grow together, and a month-and-day map derived
 * from the list. CollectSources has to run before CollectDays, which may read the first source,
 * and before Run, which writes the header it completes. The outcome comes back as a text for the
 * user.
 */
#include "calc/DataGenerator.h"
#include "calc/CalcFrame.h"
#include "base/DateTimeHelpers.h"
#include "base/IniFile.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "datastore/DataPaths.h"
#include "datastore/InstallLocalData.h"
#include "datastore/ProgressRecord.h"
#include <algorithm>
#include <string.h>
#include <time.h>

namespace {

const long QEL_MAGIC = 12344321;
const size_t SOURCE_RECORD = 40;
// An output record is the first 30 bytes of a 40-byte source record; the last ten are dropped.
const size_t OUTPUT_RECORD = 30;
const long STATE_START = 0;
const long STATE_STEP = 5;

const char TEXT_NO_DAYS[] = "^_^ 请您告诉我您要将结果输出到何处?\r\n\r\n或者您指定的日期为无效日期\r\n\r\n";

// The calendar day after a date number.
long NextDay(long lDate)
{
    // 20240131 splits into 2024, 1 and 31; day 32 exceeds the month, so the result is 20240201. In
    // the same way 20231231 carries into the year and gives 20240101. A month outside 1 to 12
    // gives 0. GetDaysInMonth counts months from 0.
    int nYear = (int)(lDate / 10000), nMonth = (int)(lDate / 100 % 100), nDay = (int)(lDate % 100);
    if (nMonth < 1 || nMonth > 12)
        return 0;
    if (++nDay > GetDaysInMonth(nYear, nMonth - 1))
    {
        nDay = 1;
        if (++nMonth > 12)
        {
            nMonth = 1;
            nYear++;
        }
    }
    return (long)nYear * 10000 + nMonth * 100 + nDay;
}

bool ReadWholeFile(const CString& strPath, std::string& bytes)
{
    bytes.clear();
    HANDLE h = CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    // Files of 1 GiB or more are refused, which also keeps the size within the DWORD that ReadFile
    // takes.
    bool bOk = GetFileSizeEx(h, &size) != FALSE && size.QuadPart >= 0 && size.QuadPart < 0x40000000;
    if (bOk)
    {
        bytes.resize((size_t)size.QuadPart);
        DWORD dwRead = 0;
        // An empty file is a success without any read. A short read is a failure, and the bytes
        // are then cleared so that no caller works on part of a file.
        bOk = bytes.empty() || (ReadFile(h, &bytes[0], (DWORD)bytes.size(), &dwRead, NULL) && dwRead == bytes.size());
    }
    CloseHandle(h);
    if (!bOk)
        bytes.clear();
    return bOk;
}

bool CanRead(const CString& strPath)
{
    // Sharing both reading and writing lets a file pass that another program holds open for
    // writing, provided that program shares it too.
    HANDLE h = CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

// The output file: every write checked; a failed write is remembered.
class OutputFile
{
public:
    OutputFile() : m_h(INVALID_HANDLE_VALUE), m_bFailed(false) {}
    ~OutputFile() { Close(); }
    bool Create(const CString& strPath)
    {
        // An existing file is emptied. The share mode of 0 keeps others from opening or deleting
        // the file until Close.
        m_h = CreateFileA(strPath, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        return m_h != INVALID_HANDLE_VALUE;
    }
    void Write(const void* p, size_t n)
    {
        DWORD dwDone = 0;
        // After the first failure nothing more is written and the flag stays set, so callers can
        // write several pieces and ask Failed() once.
        if (m_bFailed || n == 0)
            return;
        if (!WriteFile(m_h, p, (DWORD)n, &dwDone, NULL) || dwDone != n)
            m_bFailed = true;
    }
    void Close()
    {
        if (m_h != INVALID_HANDLE_VALUE)
            CloseHandle(m_h);
        // Resetting the handle makes a second Close harmless, as when the destructor follows an
        // explicit call.
        m_h = INVALID_HANDLE_VALUE;
    }
    bool Failed() const { return m_bFailed; }

private:
    HANDLE m_h;
    bool m_bFailed;
};

CString Formatted(LPCSTR lpszFormat, const CString& strPath)
{
    CString str;
    // The format must hold exactly one %s, for the path.
    str.Format(lpszFormat, (LPCSTR)strPath);
    return str;
}

} // namespace

long CDataGenerator::SourceFile::Stamp(size_t i) const
{
    long l;
    // Copying the bytes avoids reading a long through a pointer that may not be aligned. The
    // caller keeps i below Count().
    memcpy(&l, bytes.data() + i * SOURCE_RECORD, sizeof(l));
    return l;
}

CDataGenerator::CDataGenerator()
    : m_hProgressWnd(NULL), m_nProgressMsg(0), m_nShanghaiFiles(0), m_nShenzhenFiles(0), m_bAllHistory(false),
      m_fileMark(0)
{
    // The two zero fields are filled by CollectSources with the time and the number of sources.
    m_header[0] = QEL_MAGIC;
    m_header[1] = 0;
    m_header[2] = 0;
    m_header[3] = QEL_HEADER_VERSION;
}

CDataGenerator::~CDataGenerator()
{
}

void CDataGenerator::SetProgressTarget(HWND hWnd, UINT nMessage)
{
    m_hProgressWnd = hWnd;
    m_nProgressMsg = nMessage;
}

LRESULT CDataGenerator::SendProgress(long lState, long lTotal, long lCurrent)
{
    // Without a live window the answer is 0, which Run takes as having no stop flag.
    if (m_hProgressWnd == NULL || !IsWindow(m_hProgressWnd))
        return 0;
    ProgressRecord record = {};
    record.lState = lState;
    record.lTotal = lTotal;
    record.lCurrent = lCurrent;
    return SendMessageA(m_hProgressWnd, m_nProgressMsg, PROGRESS_WPARAM, (LPARAM)&record);
}

void CDataGenerator::CollectFolder(const CString& strFolder, WORD wMarketType)
{
    const CArray<StockEntry*, StockEntry*>& range = GetCalcLibrary().range;
    // A chosen range decides by itself: only files of its securities are taken, and the folder is
    // listed only when the range is empty.
    if (range.GetSize() > 0)
    {
        for (INT_PTR i = 0; i < range.GetSize(); i++)
        {
            const StockEntry* pEntry = range[i];
            // The lowest four bits of the market type are ignored: 0x1105 belongs to 0x1100, while
            // 0x1210 does not belong to 0x1200.
            if (pEntry == NULL || (pEntry->m_key.wMarketType & 0xFFF0) != wMarketType)
                continue;
            const CString strPath = strFolder + "\\" + pEntry->GetCode().Left(6) + ".day";
            if (CanRead(strPath))
                m_sources.push_back(Source{strPath, wMarketType});
        }
        return;
    }
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(strFolder + "\\*", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            m_sources.push_back(Source{strFolder + "\\" + fd.cFileName, wMarketType});
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

void CDataGenerator::CollectSources(long lFolderKind)
{
    m_sources.clear();
    const char* pszSub = lFolderKind == 0 ? "day" : "min";
    CollectFolder(m_strRoot + "\\shase\\" + pszSub, 0x1100);
    m_nShanghaiFiles = (int)m_sources.size();
    CollectFolder(m_strRoot + "\\sznse\\" + pszSub, 0x1200);
    // The list holds both markets by now, so the second number is what was added since the first.
    m_nShenzhenFiles = (int)m_sources.size() - m_nShanghaiFiles;
    m_header[1] = (long)time(NULL);
    m_header[2] = (long)m_sources.size();
}

void CDataGenerator::AddDay(long lDay)
{
    // The insertion succeeds only for a new day, so duplicates change nothing. The size before the
    // push is the new day's place, which keeps index, list and marks in step. A mark of 0 matches
    // no file, as m_fileMark is raised before its first use.
    if (m_dayIndex.emplace(lDay, m_days.size()).second)
    {
        m_days.push_back(lDay);
        m_dayMarks.push_back(0);
    }
}

bool CDataGenerator::CollectDays(const DataGenerationRequest& request)
{
    m_days.clear();
    m_dayIndex.clear();
    m_dayMarks.clear();
    m_monthDayPlaces.clear();
    m_bAllHistory = false;
    if (request.lDays == GENERATION_ALL_HISTORY)
    {
        m_bAllHistory = true;
        SourceFile first;
        // Only the first source seeds the list here; PickRecords adds the dates of the others as
        // it meets them. If that file cannot be read, the start date is the seed.
        if (m_sources.empty() || !ReadWholeFile(m_sources[0].strPath, first.bytes))
            AddDay(request.lStartDate);
        else
            for (size_t i = 0; i < first.Count(); i++)
                AddDay(first.Stamp(i));
        return true;
    }
    // Below this bound lDays is a number of calendar days: start 20240130 with 3 gives 20240130,
    // 20240131 and 20240201. From the bound on it is the last date itself.
    if (request.lDays < GENERATION_END_DATE_FROM)
    {
        long lDay = request.lStartDate;
        for (long n = 0; n < request.lDays && IsValidDateNumber(lDay); n++, lDay = NextDay(lDay))
            AddDay(lDay);
        return !m_days.empty();
    }
    if (!IsValidDateNumber(request.lDays))
        return false;
    // The end date is included. Year, month and day in that order let dates be compared as plain
    // numbers; a start after the end gives no day and so false.
    for (long lDay = request.lStartDate; lDay <= request.lDays && IsValidDateNumber(lDay); lDay = NextDay(lDay))
        AddDay(lDay);
    return !m_days.empty();
}

void CDataGenerator::PickRecords(const SourceFile& file, long lRecordMode, std::string& block)
{
    const size_t nCount = file.Count();
    if (lRecordMode == 0)
    {
        // Each day of the list takes the first record of its date; in the
        // whole history a date not yet listed joins the list first.
        m_fileMark++;
        // The member is reused so that its memory serves one file after another; it must be
        // cleared each time.
        std::vector<std::pair<size_t, size_t>>& picked = m_picked;   // (place in the day list, record)
        picked.clear();
        bool bInOrder = true;
        for (size_t i = 0; i < nCount; i++)
        {
            const long lStamp = file.Stamp(i);
            auto day = m_dayIndex.find(lStamp);
            if (day == m_dayIndex.end())
            {
                if (!m_bAllHistory)
                    continue;
                // Added here rather than through AddDay because the iterator is needed below. The
                // new day gets the next free place, so the list follows first appearance, not the
                // calendar, and stays longer for the files that follow.
                day = m_dayIndex.emplace(lStamp, m_days.size()).first;
                m_days.push_back(lStamp);
                m_dayMarks.push_back(0);
            }
            // An equal mark means this file has already given a record for the day. Raising
            // m_fileMark for each file clears all marks at once without touching them.
            if (m_dayMarks[day->second] == m_fileMark)
                continue;
            m_dayMarks[day->second] = m_fileMark;
            if (!picked.empty() && picked.back().first > day->second)
                bInOrder = false;
            picked.emplace_back(day->second, i);
        }
        // Sorting is needed only when the file's order differs from the day list's, as with places
        // 0, 2, 1.
        if (!bInOrder)
            std::sort(picked.begin(), picked.end());
        block.reserve(picked.size() * OUTPUT_RECORD);
        // Record 2 starts at byte 80 and gives bytes 80 to 109.
        for (const auto& p : picked)
            block.append(file.bytes, p.second * SOURCE_RECORD, OUTPUT_RECORD);
        return;
    }
    // Each day of the list takes every record of its month and day
    // (MMDDhhmm / 10000), in file order.
    if (m_bAllHistory)
    {
        // The list grows with the file's own values.
        for (size_t i = 0; i < nCount; i++)
            AddDay(file.Stamp(i));
        // The places were worked out from the shorter list, so the map is emptied to be built
        // again below. Without the whole history it is built for the first file and kept for the
        // rest.
        m_monthDayPlaces.clear();
    }
    // 20230315 and 20240315 both come under 315, which then holds two places.
    if (m_monthDayPlaces.empty())
        for (size_t n = 0; n < m_days.size(); n++)
            m_monthDayPlaces[m_days[n] % 10000].push_back(n);
    std::vector<std::pair<size_t, size_t>>& picked = m_picked;   // (place in the day list, record)
    picked.clear();
    bool bInOrder = true;
    for (size_t i = 0; i < nCount; i++)
    {
        // Stamp 3150935 gives 315. It carries no year, so the record goes to each listed day with
        // that month and day.
        auto places = m_monthDayPlaces.find(file.Stamp(i) / 10000);
        if (places == m_monthDayPlaces.end())
            continue;
        for (size_t n : places->second)
        {
            if (!picked.empty() && picked.back().first > n)
                bInOrder = false;
            picked.emplace_back(n, i);
        }
    }
    // Pairs compare by place first, then by record. Picks (0,0), (1,0), (0,1), (1,1) become (0,0),
    // (0,1), (1,0), (1,1): whole days one after another, each in file order.
    if (!bInOrder)
        std::sort(picked.begin(), picked.end());
    block.reserve(picked.size() * OUTPUT_RECORD);
    for (const auto& p : picked)
        block.append(file.bytes, p.second * SOURCE_RECORD, OUTPUT_RECORD);
}

CString CDataGenerator::Run(const DataGenerationRequest& request, long lRecordMode, bool bSingleDay)
{
    OutputFile out;
    if (!out.Create(m_strOutput))
        return Formatted(":-( 操作文件:%s失败\r\n\r\n", m_strOutput);
    out.Write(m_header, sizeof(m_header));
    // The window's answer to the first message is the address of its stop flag, which must stay
    // readable until the run ends. A zero answer means that the run cannot be stopped.
    volatile LONG* pContinue = (volatile LONG*)SendProgress(STATE_START, 0, 0);
    int nBlocks = 0;
    SourceFile file;
    std::string block;
    for (size_t n = 0; n < m_sources.size(); n++)
    {
        if (pContinue != NULL && *pContinue == 0)
        {
            // The file is open without sharing, so it must be closed before it can be deleted.
            out.Close();
            DeleteFileA(m_strOutput);
            return Formatted("O_O 用户终止生成%s\r\n\r\n", m_strOutput);
        }
        block.clear();
        // A source that cannot be read leaves the block empty and is passed over; the run goes on.
        if (ReadWholeFile(m_sources[n].strPath, file.bytes))
            PickRecords(file, lRecordMode, block);
        if (!block.empty())
        {
            // Head layout: four 0xFF bytes, the market type at 4, the code from 6, and the block
            // length at 24. Bytes not written stay zero, which also fills up a code shorter than
            // six characters.
            BYTE head[28] = {};
            memset(head, 0xFF, 4);
            const WORD wType = m_sources[n].wMarketType;
            memcpy(head + 4, &wType, 2);
            // The code: the file name up to its first point, at most six characters.
            CString strName = m_sources[n].strPath.Mid(m_sources[n].strPath.ReverseFind('\\') + 1);
            const int nPoint = strName.Find('.');
            if (nPoint >= 0)
                strName = strName.Left(nPoint);
            memcpy(head + 6, (LPCSTR)strName, std::min(strName.GetLength(), 6));
            // The length counts bytes, not records: three records give 90.
            const long lLength = (long)block.size();
            memcpy(head + 24, &lLength, 4);
            out.Write(head, sizeof(head));
            out.Write(block.data(), block.size());
            nBlocks++;
        }
        SendProgress(STATE_STEP, (long)m_sources.size(), (long)n + 1);
        if (out.Failed())
            break;
    }
    (void)request;
    // After a write failure the incomplete file stays on disk and the text says so; a stopped run
    // and one without data delete theirs.
    if (out.Failed())
        return Formatted(":-( 数据生成过程中出现异常错误,结果文件:%s可能数据不完整!\r\n\r\n", m_strOutput);
    if (nBlocks == 0)
    {
        out.Close();
        DeleteFileA(m_strOutput);
        return Formatted(":-( 没有找到任何数据,生成 %s 失败!\r\n\r\n", m_strOutput);
    }
    // The -1 gives the same four 0xFF bytes that open a block head, here followed by a zero.
    const long end[2] = {-1, 0};
    out.Write(end, sizeof(end));
    out.Close();
    // Asked again because the end mark itself may have failed to be written.
    if (out.Failed())
        return Formatted(":-( 数据生成过程中出现异常错误,结果文件:%s可能数据不完整!\r\n\r\n", m_strOutput);
    if (bSingleDay)
        return "^_^ 数据生成成功!\r\n\r\n^_^ 结果文件:" + m_strOutput + "!\r\n\r\n";
    return Formatted("^_^ 数据生成成功,结果文件:%s\r\n\r\n", m_strOutput);
}

CString CDataGenerator::Generate(CString& strResult, const DataGenerationRequest& request)
{
    CString strRoot;
    ReadIniString("数据读取路径", "盘后数据", strRoot, GetAppProfilePath());
    // The subfolder names are joined with a leading backslash, so slashes at the end of the
    // setting are removed.
    strRoot.TrimRight("\\/");
    m_strRoot = strRoot.IsEmpty() ? GetAppDir() + "data" : strRoot;
    m_strOutput = request.strOutputPath;
    CollectSources(request.lFolderKind);
    const bool bHaveDays = CollectDays(request);
    if ((!bHaveDays && !m_bAllHistory) || m_strOutput.IsEmpty())
        return strResult = TEXT_NO_DAYS;
    if (m_days.size() == 1)
    {
        // One day, also when the whole history holds a single date.
        const long lDay = m_days[0];
        // In the whole history this value comes straight from a source file and need not be a
        // date.
        if (!IsValidDateNumber(lDay))
            return strResult = TEXT_NO_DAYS;
        // With the whole history switched off, dates met in later files no longer join the list.
        // List, marks and index are then set up again for this one day at place 0.
        m_bAllHistory = false;
        m_days.assign(1, lDay);
        m_dayMarks.assign(1, 0);
        m_monthDayPlaces.clear();
        m_dayIndex.clear();
        m_dayIndex.emplace(lDay, 0);
        // For a single day the folder kind serves as the record mode: 0 picks by the full date,
        // any other value by month and day.
        return strResult = Run(request, request.lFolderKind, true);
    }
    return strResult = Run(request, request.lRecordMode, false);
}

CString GenerateLocalData(HWND hNotifyWnd, UINT nMessage, const void* pJob)
{
    if (pJob == NULL)
        return TEXT_NO_DAYS;
    try
    {
        // Each job gets its own generator, so no day list or mark carries over. The job pointer is
        // cast unchecked and must point to a DataGenerationRequest.
        CDataGenerator generator;
        generator.SetProgressTarget(hNotifyWnd, nMessage);
        CString strResult;
        generator.Generate(strResult, *(const DataGenerationRequest*)pJob);
        return strResult;
    }
    catch (...)
    {
        // Every C++ exception ends here as a text for the user; unwinding has closed the output
        // file by then.
        return "处理过程中出现异常错误,不能完整进行!!!\r\n\r\n";
    }
}

void InstallDataGenerator()
{
    SetDataGenerator(&GenerateLocalData);
}
