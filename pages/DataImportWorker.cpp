/*
 * Runs one data import or export at a time on a worker thread. StartDataImportWorker marks the
 * caller's record as being taken, starts the thread and waits until WorkerMain has copied the
 * record into a DataJob and cleared the mark; from then on the worker uses only its copy. The
 * resulting orders go to InstallLocalData one after another. The interlocked flags carry the state
 * between the threads: one bars a second job, the others pass on the user's wish to stop.
 */
#include "pages/DataImportWorker.h"
#include "datastore/DataExportRequest.h"
#include "datastore/DataGenerationRequest.h"
#include "datastore/DataImportRequest.h"
#include "datastore/InstallLocalData.h"
#include <memory>
#include <vector>

namespace {

volatile LONG s_lContinue = 0;
volatile LONG s_lRunning = 0;
// Kept apart from s_lContinue, which WorkerMain sets to 1 again before each order and which
// therefore cannot record a stop for the whole job.
volatile LONG s_lStopAsked = 0;     // the user stopped the running job

// What the worker copied out of the record.
struct DataJob
{
    // An export order points at generation in this same object, so a DataJob must stay in place
    // until its orders are done.
    std::vector<InstallOrder> orders;
    DataGenerationRequest generation;
};

struct WorkerStart
{
    void* pRecord;
};

WORD FlagsOf(const void* pRecord)
{
    // Both kinds of record are read as starting with their flag word. The volatile read makes the
    // waiting loop fetch it afresh each time.
    return *(const volatile WORD*)pRecord;
}

void ClearTaking(void* pRecord)
{
    // The copying must be complete before the mark is seen to vanish, since the caller may then
    // change or free the record.
    MemoryBarrier();
    *(volatile WORD*)pRecord = (WORD)(FlagsOf(pRecord) & ~DATA_JOB_TAKING);
}

// Copies the record into installation orders.
DataJob* CopyJob(void* pRecord)
{
    DataJob* pJob = new DataJob;
    const WORD wFlags = (WORD)(FlagsOf(pRecord) & ~DATA_JOB_TAKING);
    // A record with both bits set counts as an import.
    if ((wFlags & DATA_JOB_EXPORT) && !(wFlags & DATA_JOB_IMPORT))
    {
        const DataExportRequest* p = (const DataExportRequest*)pRecord;
        pJob->generation.lStartDate = p->lStartDate;
        pJob->generation.lDays = p->lEndOrDays;
        pJob->generation.strOutputPath = CString((LPCSTR)p->strOutputPath);   // a copy of our own
        // The kind of the page chooses both the folders and the records:
        // five-minute folders hold no day records.
        pJob->generation.lRecordMode = p->lDataKind;
        pJob->generation.lFolderKind = p->lDataKind;
        InstallOrder order;
        order.wFlags = wFlags;
        order.hNotifyWnd = p->hNotifyWnd;
        order.pJob = &pJob->generation;
        pJob->orders.push_back(order);
        return pJob;
    }
    const DataImportRequest* p = (const DataImportRequest*)pRecord;
    if (wFlags & DATA_JOB_FILE_LIST)
    {
        // One installation per file name.
        CString strList((LPCSTR)p->strSource);
        int nStart = 0;
        // With "a.dat; b.dat;" this yields a.dat and b.dat: blanks are trimmed, and the empty
        // piece after the last semicolon is skipped before nStart passes the length and ends the
        // loop.
        while (nStart <= strList.GetLength())
        {
            int nEnd = strList.Find(';', nStart);
            if (nEnd < 0)
                nEnd = strList.GetLength();
            CString strName = strList.Mid(nStart, nEnd - nStart);
            strName.Trim();
            if (!strName.IsEmpty())
            {
                InstallOrder order;
                order.wFlags = INSTALL_FLAG_INSTALL;
                order.hNotifyWnd = p->hNotifyWnd;
                order.strSource = strName;
                order.pJob = NULL;
                pJob->orders.push_back(order);
            }
            nStart = nEnd + 1;
        }
        return pJob;
    }
    InstallOrder order;
    order.wFlags = wFlags;
    order.hNotifyWnd = p->hNotifyWnd;
    order.strSource = CString((LPCSTR)p->strSource);
    order.pJob = NULL;
    pJob->orders.push_back(order);
    return pJob;
}

DWORD WINAPI WorkerMain(LPVOID pParam)
{
    void* pRecord = pParam;
    std::unique_ptr<DataJob> pJob(CopyJob(pRecord));
    ClearTaking(pRecord);
    for (InstallOrder& order : pJob->orders)
    {
        if (s_lStopAsked != 0)
            break;
        InterlockedExchange(&s_lContinue, 1);
        InstallLocalData(&order);
    }
    InterlockedExchange(&s_lContinue, 0);
    InterlockedExchange(&s_lRunning, 0);
    return 0;
}

} // namespace

volatile LONG* GetDataJobContinueFlag()
{
    return &s_lContinue;
}

void StopDataJob()
{
    InterlockedExchange(&s_lStopAsked, 1);
    InterlockedExchange(&s_lContinue, 0);
}

BOOL IsDataJobRunning()
{
    // Exchanging 0 for 0 changes nothing; it is an interlocked way to read the flag.
    return InterlockedCompareExchange(&s_lRunning, 0, 0) != 0;
}

int StartDataImportWorker(CWnd* pFrame, void* pRecord)
{
    if (pRecord == NULL)
        return 0;
    // Answering yes only asks the running job to stop. The new job is not queued, so the caller
    // has to start it again later.
    if (IsDataJobRunning())
    {
        HWND hOwner = pFrame != NULL ? pFrame->GetSafeHwnd() : NULL;
        if (::MessageBoxA(hOwner, "当前正在处理...，是否终止？", "提示：", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
            IDYES)
            StopDataJob();
        return 0;
    }
    // The window field is reached through the record's own type, chosen by the same test as in
    // CopyJob.
    HWND* phNotify = &((DataImportRequest*)pRecord)->hNotifyWnd;
    if ((FlagsOf(pRecord) & DATA_JOB_EXPORT) && !(FlagsOf(pRecord) & DATA_JOB_IMPORT))
        phNotify = &((DataExportRequest*)pRecord)->hNotifyWnd;
    // Done before the thread starts, so that the worker copies the replaced handle; the caller's
    // record itself is changed.
    if ((*phNotify == NULL || !::IsWindow(*phNotify)) && pFrame != NULL)
        *phNotify = pFrame->GetSafeHwnd();
    *(volatile WORD*)pRecord = (WORD)(FlagsOf(pRecord) | DATA_JOB_TAKING);
    // The flags are set before the thread exists; set afterwards, they could overwrite what a
    // quickly finished worker had cleared.
    InterlockedExchange(&s_lRunning, 1);
    InterlockedExchange(&s_lStopAsked, 0);
    InterlockedExchange(&s_lContinue, 1);
    DWORD dwId = 0;
    HANDLE hThread = ::CreateThread(NULL, 0, WorkerMain, pRecord, 0, &dwId);
    if (hThread == NULL)
    {
        ClearTaking(pRecord);
        InterlockedExchange(&s_lRunning, 0);
        InterlockedExchange(&s_lContinue, 0);
        return 0;
    }
    ::CloseHandle(hThread);
    // Blocks the calling thread, without handling messages, only until the record is copied and
    // not until the job ends.
    while (FlagsOf(pRecord) & DATA_JOB_TAKING)
        ::Sleep(10);
    return 1;
}
