/*
 * Installs bar data from a folder, a package or a single data file into the local bar files, and
 * passes finance packages and data generation to registered functions. InstallLocalData runs one
 * InstallJob in the calling thread: Run lists the sources, InstallSource asks a reader for the
 * bars of each listed stock, and MergeBarsIntoLocalFile joins them with the stock's file. The
 * report grows in a static string shared with the exception handler, and becomes the last report
 * when the job ends. The notify window follows progress and can stop the job through a shared
 * flag.
 */
#include "datastore/InstallLocalData.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "base/ZipDll.h"
#include "datastore/BarFile.h"
#include "datastore/DataFiles.h"
#include "datastore/DataPaths.h"
#include "datastore/DownloadedFiles.h"
#include "datastore/FuturesCode.h"
#include "datastore/KqDisk.h"
#include "datastore/KLineRecordBuffer.h"
#include "datastore/ProgressRecord.h"
#include "datastore/QelFileReader.h"
#include "market/MarketTables.h"
#include <algorithm>
#include <vector>

namespace {

// While either function is NULL, a job that needs it writes to the report that the feature is not
// provided and ends as failed.
FinanceStatementInstallerFn s_pfnFinance = NULL;
DataGeneratorFn s_pfnGenerator = NULL;
CString s_strReport;        // the report of the running job
CString s_strLastReport;    // the report of the last finished job

bool IsFolder(LPCSTR lpszPath)
{
    const DWORD dw = GetFileAttributesA(lpszPath);
    return dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

CString WithBackslash(CString strPath)
{
    if (strPath.Right(1) != "\\" && strPath.Right(1) != "/")
        strPath += "\\";
    return strPath;
}

// The files (no folders) directly in a folder.
void AddFilesOf(const CString& strFolder, CStringArray& arrList)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(strFolder + "*", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            arrList.Add(strFolder + fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

struct StockItem
{
    StockKey key;
    CString strCode;
    CString strName;
};

// Copies key, code and name while the tables are locked, so the long installation works on its own
// list and neither holds the lock nor keeps pointers to entries.
void CollectStocks(std::vector<StockItem>& stocks)
{
    CMarketTablesLock lock;
    CPtrArray arrStocks;
    GetStocksOfClass(&arrStocks, 0);
    stocks.reserve((size_t)arrStocks.GetSize());
    for (INT_PTR i = 0; i < arrStocks.GetSize(); i++)
    {
        const StockEntry* pEntry = (const StockEntry*)arrStocks[i];
        if (pEntry == NULL || pEntry->IsBlank())
            continue;
        stocks.push_back(StockItem{pEntry->m_key, pEntry->GetCode(), pEntry->GetName()});
    }
}

// One installation run; Finish sends the end state and the report.
class InstallJob
{
public:
    // The job starts on its own flag, already 1, so it does not count as cancelled before a window
    // has offered a flag.
    explicit InstallJob(InstallOrder& order) : m_order(order), m_lOwnFlag(1), m_pContinue(&m_lOwnFlag) {}

    void Run();

private:
    void Append(LPCSTR lpszText) { s_strReport += lpszText; }
    bool Cancelled() const { return *m_pContinue == 0; }
    void Finish(bool bSuccess);
    bool InstallSource(const CString& strSource, int& nNumber);

    InstallOrder& m_order;
    BarMergeBuffers m_buffers;      // kept across the securities
    volatile LONG m_lOwnFlag;       // when the notify window offers none
    volatile LONG* m_pContinue;
};

// Sends the end state, 1/1 for success or -1/-1 for failure, and then the report if there is one.
// Clearing the flag comes last and marks the job as over for whoever shares it.
void InstallJob::Finish(bool bSuccess)
{
    HWND hWnd = m_order.hNotifyWnd;
    SendProgress(hWnd, 2, bSuccess ? 1 : -1, bSuccess ? 1 : -1, NULL);
    if (!s_strReport.IsEmpty())
    {
        Append("提示信息终止\r\n\r\n");
        // Moved before sending: the message carries a pointer into s_strLastReport, and the
        // running report is already empty for the next job.
        s_strLastReport = s_strReport;
        s_strReport.Empty();
        if (hWnd != NULL && IsWindow(hWnd))
            SendMessageA(hWnd, g_nMsgDownloadData, REPORT_WPARAM, (LPARAM)(LPCSTR)s_strLastReport);
    }
    *m_pContinue = 0;
}

// Returns false only after a cancellation. A source that cannot be opened is reported and returns
// true, so the sources after it are still installed. nNumber counts the installed lines across all
// sources.
bool InstallJob::InstallSource(const CString& strSource, int& nNumber)
{
    int nKind = 0;
    CLocalDataSource* pReader = ClassifyInstallSource(strSource, nKind, NULL);
    const bool bFolder = (nKind & SOURCE_KIND_FOLDER) == SOURCE_KIND_FOLDER && (nKind & 0x4000) == 0;
    if (bFolder)
        SetBarSourceRoot(WithBackslash(strSource));
    CDadFileReader* pFileReader = dynamic_cast<CDadFileReader*>(pReader);
    if (pFileReader != NULL)
        pFileReader->SetProgressTarget(m_order.hNotifyWnd, m_pContinue);
    // File readers were made with new for this call and are deleted here; the folder reader comes
    // from GetKqDisk and is left alone.
    const bool bOwned = pReader != NULL && !bFolder;
    // Runs on every way out, exceptions included, so the reader is freed and the source root does
    // not stay set after the folder is done.
    struct ReaderGuard
    {
        CLocalDataSource* p;
        bool bOwned, bFolder;
        ~ReaderGuard()
        {
            if (bOwned)
                delete p;
            if (bFolder)
                SetBarSourceRoot("");
        }
    } guard{pReader, bOwned, bFolder};

    // pReader is NULL for a file that is neither qel nor dad, which an unpacked archive may well
    // contain.
    if (pReader == NULL || !pReader->OpenSource(strSource))
    {
        Append("初始化文件 " + strSource + " 失败，请您确认磁盘空间是否够用!!!\r\n\r\n");
        SendProgress(m_order.hNotifyWnd, 8, 0, 0, strSource);
        return true;
    }
    Append("):安装文件 " + strSource + " 数据开始!!!\r\n\r\n");
    if (Cancelled())
    {
        Append("被用户强制终止!!!\r\n\r\n");
        return false;
    }
    std::vector<StockItem> stocks;
    CollectStocks(stocks);
    SendProgress(m_order.hNotifyWnd, 2, (long)stocks.size(), 0, strSource);
    const WORD wPeriod = (WORD)(nKind & 0xFF);
    // Progress is sent for stocks without bars too, so the count reaches the total: three stocks
    // give 0 of 3, then 1, 2 and 3 of 3. Cancelling takes effect between stocks, and those already
    // merged stay installed.
    for (size_t i = 0; i < stocks.size(); i++)
    {
        if (Cancelled())
        {
            Append("\r\n被用户强制终止!!!\r\n\r\n");
            return false;
        }
        BarSourceRequest request = {};
        request.wKind = wPeriod;
        request.key = stocks[i].key;
        KLineRecordBuffer* pBars = pReader->ReadBars(&request);
        if (pBars != NULL && pBars->GetCount() > 0 &&
            MergeBarsIntoLocalFile(stocks[i].key, wPeriod, pBars->GetData(), pBars->GetCount(), m_buffers) > 0)
        {
            CString strLine;
            strLine.Format(" %04i.股票 %s-%s 数据成功安装!\r\n", nNumber++, (LPCSTR)stocks[i].strCode,
                           (LPCSTR)stocks[i].strName);
            Append(strLine);
        }
        SendProgress(m_order.hNotifyWnd, 5, (long)stocks.size(), (long)i + 1, stocks[i].strCode);
    }
    return true;
}

void InstallJob::Run()
{
    if (s_strReport.IsEmpty())
        Append("提示信息开始\r\n\r\n");
    // Without the install flag the only work is data generation; with neither flag the job ends as
    // failed.
    if (!(m_order.wFlags & INSTALL_FLAG_INSTALL))
    {
        bool bDone = false;
        if (m_order.wFlags & INSTALL_FLAG_GENERATE)
        {
            if (s_pfnGenerator != NULL)
            {
                Append(s_pfnGenerator(GetDownloadNotifyWindow(), g_nMsgDownloadData, m_order.pJob));
                bDone = true;
            }
            else
                Append("数据生成功能未提供!!!\r\n\r\n");
        }
        Finish(bDone);
        return;
    }
    const LRESULT lAnswer = SendProgress(m_order.hNotifyWnd, 0, -1, 0, NULL);
    // A non-zero answer is the address of the window's own flag, which has to stay valid until the
    // job ends. It is set to 1 because Finish leaves it at 0 after the previous job.
    if (lAnswer != 0)
        m_pContinue = (volatile LONG*)lAnswer;
    *m_pContinue = 1;
    if (m_order.wFlags & INSTALL_FLAG_FINANCE)
    {
        Append("操作:\r\n安装财务报表分析数据文件\r\n\r\n路径:\r\n");
        Append(m_order.strSource + "\r\n\r\n");
        if (s_pfnFinance != NULL)
            Append(s_pfnFinance(&m_order, m_pContinue));
        else
            Append("财务报表安装功能未提供!!!");
        Append("\r\n\r\n");
        // Posted rather than sent, so the job does not wait for the window to handle it.
        if (m_order.hNotifyWnd != NULL)
            PostMessageA(m_order.hNotifyWnd, g_nMsgCompileDragData, 0x1002, 0);
        // Success here means that an installer was registered; how the installation went is told
        // in the report text.
        Finish(s_pfnFinance != NULL);
        return;
    }
    int nKind = 0;
    CStringArray arrSources;
    // This call only fills the list. InstallSource classifies each entry again without a list to
    // get its reader.
    ClassifyInstallSource(m_order.strSource, nKind, &arrSources);
    if (arrSources.GetSize() == 0)
    {
        Append("无法识别的数据格式!!!\r\n\r\n");
        Finish(false);
        return;
    }
    int nNumber = 0;
    for (INT_PTR i = 0; i < arrSources.GetSize(); i++)
    {
        if (!InstallSource(arrSources[i], nNumber))
        {
            Finish(false);
            return;
        }
    }
    Finish(true);
}

} // namespace

// The trailing backslash is needed: AddFilesOf appends its search pattern and the file names
// directly.
CString GetInstallTempFolder()
{
    return GetAppDir() + "$&Temp^\\";
}

// Works in two ways. Without a list it returns the reader for the path, or NULL for an unknown
// type; with a list it adds the sources found and returns NULL. nKind is set in both cases,
// starting from the day period.
CLocalDataSource* ClassifyInstallSource(LPCSTR lpszPath, int& nKind, CStringArray* pList)
{
    nKind = PERIOD_CODE_DAY;
    const CString strPath = lpszPath != NULL ? lpszPath : "";
    if (strPath.IsEmpty())
        return NULL;
    if (IsFolder(strPath))
    {
        nKind |= SOURCE_KIND_FOLDER;
        if (pList == NULL)
            return GetKqDisk();
        CString strFolder = strPath;
        strFolder.TrimRight("\\/");
        if (strFolder.GetLength() >= 4 && strFolder.Right(4).CompareNoCase("DATA") == 0)
        {
            pList->Add(strFolder + "\\shase\\DAY\\");
            pList->Add(strFolder + "\\sznse\\DAY\\");
        }
        else
            pList->Add(strFolder + "\\");
        return NULL;
    }
    const bool bQel = HasFileExtension(strPath, "qel") != FALSE;
    const bool bDad = HasFileExtension(strPath, "dad") != FALSE;
    if (pList == NULL)
    {
        if (bQel)
            return new CQelFileReader;
        if (bDad)
            return new CDadFileReader;
        nKind |= SOURCE_KIND_OTHER_FILE;
        return NULL;
    }
    if (HasFileExtension(strPath, "zip") || IsZipArchiveFile(strPath))
    {
        const CString strTemp = GetInstallTempFolder();
        // Files left from an earlier package must go first, since everything found in the folder
        // afterwards is listed as a source.
        DeleteFolderTree(strTemp);
        MakeDir(strTemp, TRUE);
        CZipDll* pZip = GetZipDll();
        // If unpacking fails the list stays empty, and Run reports an unrecognised format.
        if (pZip != NULL && pZip->UnZip(strPath, strTemp))
            AddFilesOf(strTemp, *pList);
        else
            WriteRunLog("数据包不能解开:" + strPath);
        return NULL;
    }
    if (bQel || bDad)
        pList->Add(strPath);
    return NULL;
}

// For a single merge; a loop over many securities passes its own buffers instead, to reuse their
// memory.
int MergeBarsIntoLocalFile(const StockKey& key, WORD wPeriodCode, const KLineRecord* pBars, int nCount)
{
    BarMergeBuffers buffers;
    return MergeBarsIntoLocalFile(key, wPeriodCode, pBars, nCount, buffers);
}

// Returns the number of bars in the file after the merge, not the number added, and 0 when nothing
// was written. Local times 1, 2, 3 and source times 3, 4 give 1, 2, 3, 4 with the source's bar at
// 3, and the result 4.
int MergeBarsIntoLocalFile(const StockKey& key, WORD wPeriodCode, const KLineRecord* pBars, int nCount,
                           BarMergeBuffers& buffers)
{
    if (pBars == NULL || nCount <= 0)
        return 0;
    PeriodRequest period = {};
    period.wMultiplier = 1;
    period.wPeriodCode = wPeriodCode;
    period.key = key;
    StockKey normalised;
    // Futures bars go to the shortened code's file, CU0905 into CU05; the key is replaced only on
    // success, as normalised is not filled otherwise.
    if (NormalizeFuturesCode(&period.key, &normalised))
        period.key = normalised;
    CString strPath;
    GetLocalDataFilePath(strPath, &period.key, wPeriodCode, DATA_PATH_ORDINARY, "", &period);
    if (strPath.IsEmpty())
        return 0;
    const auto byTime = [](const KLineRecord& a, const KLineRecord& b) { return a.dwTime < b.dwTime; };

    // The source's bars by time; of equal times the last one stays.
    std::vector<KLineRecord>& source = buffers.source;
    source.assign(pBars, pBars + nCount);
    // (Bars come sorted as a rule: the sort and its scratch memory are then spared.)
    if (!std::is_sorted(source.begin(), source.end(), byTime))
        std::stable_sort(source.begin(), source.end(), byTime);
    // Compacts in place, with nUnique as the write position: times 5, 5, 7 keep the second 5 and
    // the 7. This relies on the stable sort, which leaves equal times in source order.
    size_t nUnique = 0;
    for (size_t j = 0; j < source.size(); j++)
    {
        if (nUnique > 0 && source[nUnique - 1].dwTime == source[j].dwTime)
            source[nUnique - 1] = source[j];
        else
            source[nUnique++] = source[j];
    }
    source.resize(nUnique);

    std::vector<KLineRecord>& local = buffers.local;
    local.clear();
    {
        CBarFile file;
        if (file.Open(strPath))
        {
            local.resize((size_t)file.GetCount());
            if (!file.Read(0, file.GetCount(), local.data()))
                return 0;   // unreadable now: leave the file as it is
        }
        else if (file.GetError() != DATAFILE_OPEN_FAILED)
        {
            file.Close();
            SetDamagedFileAside(strPath);
        }
    }
    // The merge below compares only the front bars of both lists, so the local ones must be in
    // time order as well.
    if (!std::is_sorted(local.begin(), local.end(), byTime))
        std::stable_sort(local.begin(), local.end(), byTime);

    std::vector<KLineRecord>& merged = buffers.merged;
    merged.clear();
    merged.reserve(local.size() + source.size());
    size_t i = 0, k = 0;
    while (i < local.size() || k < source.size())
    {
        // Takes the local bar when the source is used up or the local time is earlier; otherwise
        // the source's bar goes in.
        if (k == source.size() || (i < local.size() && local[i].dwTime < source[k].dwTime))
            merged.push_back(local[i++]);
        else
        {
            if (i < local.size() && local[i].dwTime == source[k].dwTime)
                i++;    // the source's bar replaces the local one
            merged.push_back(source[k++]);
        }
    }
    for (KLineRecord& bar : merged)
        bar.dwLink = 0;
    // After a failed write the result 0 keeps the security out of the report's list of installed
    // ones.
    if (!CBarFile::Write(strPath, merged.data(), (int)merged.size()))
    {
        WriteRunLog("安装数据:文件不能写入" + strPath);
        return 0;
    }
    return (int)merged.size();
}

void InstallLocalData(InstallOrder* pOrder)
{
    if (pOrder == NULL)
        return;
    // A query returns the last finished report and starts no job.
    if (pOrder->wFlags & INSTALL_FLAG_QUERY_REPORT)
    {
        pOrder->strReport = s_strLastReport;
        return;
    }
    // The program-wide notify window, also in place of one that has gone
    // (a page frame closed since).
    if (GetDownloadNotifyWindow() == NULL || !IsWindow(GetDownloadNotifyWindow()))
        SetDownloadNotifyWindow(pOrder->hNotifyWnd);
    InstallJob job(*pOrder);
    try
    {
        job.Run();
    }
    catch (...)
    {
        // Finish was not completed, so its work on the report is done here: the text gathered so
        // far, with the error line, becomes the last report. Clearing the notify window lets the
        // next order set its own.
        s_strReport += "处理过程中出现异常错误,不能完整进行!!!\r\n\r\n";
        SendProgress(pOrder->hNotifyWnd, 7, 0, 0, NULL);
        SetDownloadNotifyWindow(NULL);
        s_strLastReport = s_strReport;
        s_strReport.Empty();
    }
}

// Passing NULL withdraws the installer.
void SetFinanceStatementInstaller(FinanceStatementInstallerFn pfn)
{
    s_pfnFinance = pfn;
}

void SetDataGenerator(DataGeneratorFn pfn)
{
    s_pfnGenerator = pfn;
}
