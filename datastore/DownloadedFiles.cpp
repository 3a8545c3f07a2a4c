/*
 * Stores files that arrive in server answers and acts on some of them. StoreFileAnswer sorts an
 * answer by its type word; names pass SplitSafeRelativeName before WriteDownloadedFile puts the
 * content and its stamp on disk. Finance and ex-rights files are instead parsed into a local map,
 * which is installed only if the whole file could be read. After a pushed file is stored,
 * HandleInstalledFile may start the block conversion, which runs on a worker thread while the
 * calling thread pumps messages. The worker function, notify window and sysblock marks are
 * file-wide state without a lock, and the worker must be set before a sysblock pair completes.
 */
#include "datastore/DownloadedFiles.h"
#include "base/DeviceNames.h"
#include "fw/afxwin.h"
#include "base/InfoConfig.h"
#include "base/InfoSourceText.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "base/TextField.h"
#include "datastore/DataError.h"
#include "datastore/DataFiles.h"
#include "datastore/DataPaths.h"
#include "datastore/ExRightsMap.h"
#include "datastore/FinanceMap.h"
#include "datastore/KqDiskHelpers.h"
#include "datastore/SecurityDataKey.h"
#include "datastore/SecurityDataTable.h"
#include "market/FileStamp.h"
#include "market/HKStaticData.h"
#include "market/MarketTables.h"

using kqdisk::Read;

namespace {

// The sizes depend on each other: a finance record is 12 bytes plus 39 floats, 12 + 156 = 168, and
// an ex-rights event is a 4-byte date plus 4 floats, 20. A change to one needs the matching change
// in the parsers.
enum
{
    FINANCE_HEADER = 16,
    FINANCE_RECORD = 168,
    FINANCE_VALUES_AT = 12,
    EXRIGHTS_HEAD = 16,
    EXRIGHTS_EVENT = 20,
};

BlockConversionWorkerFn s_pfnBlockWorker = NULL;
BYTE s_sysBlockMark[2] = {0, 0};    // [0] the .dat has arrived, [1] the .ini
HWND s_hDownloadNotify = NULL;

// A name from outside, fit for one run-log line.
CString LoggedName(const CString& strName)
{
    CString s = strName;
    for (int i = 0; i < s.GetLength(); i++)
    {
        // The BYTE cast keeps GBK bytes above 0x7F from counting as control characters where char
        // is signed.
        if ((BYTE)s[i] < 0x20)
            s.SetAt(i, '?');
    }
    return s;
}

// Splits at the last dot and leaves the dot with the extension, so callers compare with ".ini"; a
// name without a dot gets an empty extension.
void SplitBaseAndExtension(const CString& strFile, CString& strBase, CString& strExtension)
{
    const int nDot = strFile.ReverseFind('.');
    strBase = nDot >= 0 ? strFile.Left(nDot) : strFile;
    strExtension = nDot >= 0 ? strFile.Mid(nDot) : CString();
}

// Writes the content under a temporary name, swaps it in, then stamps it.
int WriteDownloadedFile(const CString& strFolder, const CStringArray& arrParts, const BYTE* p, int nLength)
{
    const long n = Read<long>(p, FILE_ANSWER_LENGTH);
    if (n < 0 || !kqdisk::HasBytes(nLength, FILE_ANSWER_DATA, n))
        return DOWNLOAD_FAILED;     // the content is not readable: nothing is written or stamped
    CString strFileFolder = strFolder;
    // All parts but the last are folders: "a\b\c.txt" adds "a\b\" to the base folder, and c.txt is
    // the file.
    for (INT_PTR i = 0; i + 1 < arrParts.GetSize(); i++)
        strFileFolder += arrParts[i] + "\\";
    MakeDir(strFileFolder, TRUE);
    const CString strName = arrParts[arrParts.GetSize() - 1];
    const CString strPath = strFileFolder + strName;
    if (!WriteFileSafely(strPath, p + FILE_ANSWER_DATA, (int)n))
    {
        ReportDataError("KqDiskWriteData", 683, strPath);
        return DOWNLOAD_FAILED;
    }
    // Stamped last and only after a successful write, so a failed write does not put the new stamp
    // on the old content.
    WriteFileStamp(p + FILE_ANSWER_STAMP, strFileFolder, strName, FILE_STAMP_FILE);
    return DOWNLOAD_STORED;
}

// The type decides how the folder is found and how the file name is made from the server's name.
// Unlike a pushed file, the result must be a single part, and HandleInstalledFile is not called
// for it.
int StoreInfoFile(const BYTE* p, int nLength, WORD wType)
{
    const CString strName = TextOfField((const char*)p + FILE_ANSWER_NAME, FILE_ANSWER_NAME_SIZE);
    CString strFormat, strProvider, strPathKey, strFile;
    ParseInfoSourceField(p + FILE_ANSWER_SOURCE, INFO_SOURCE_TEXT_SIZE, strFormat, strProvider, strPathKey, strFile);
    StockKey key = Read<StockKey>(p, 8);
    // A market type of zero means the answer belongs to no stock, which the resolvers are told by
    // a NULL key.
    const StockKey* pKey = key.wMarketType != 0 ? &key : NULL;
    CString strFolder, strFileName;
    BOOL bResolved = TRUE;
    switch (wType)
    {
    case 0x0501:
    case 0x0502:
        bResolved = ResolveInfoIndexSource(pKey, strFormat, NULL, &strFolder, strProvider, strPathKey, strFile, NULL);
        strFileName = MakeValidInfoFileName(GetFileNamePart(strName));
        break;
    case 0x0503:
        bResolved = ResolveInfoContentSource(pKey, NULL, strFormat, NULL, &strFolder, strProvider, strPathKey,
                                             strFile, NULL);
        strFileName = BuildInfoFileName(strName, TextOfField((const char*)p + FILE_ANSWER_TITLE, 64));
        break;
    // StoreFileAnswer lets only 0x0501 to 0x0504 through, so this branch serves 0x0504.
    default:
        strFolder = GetSysPath(SYSPATH_INFODATA) + "UsrDefInfo\\";
        strFileName = MakeValidInfoFileName(GetFileNamePart(strName));
        break;
    }
    if (!bResolved || strFolder.IsEmpty())
        return DOWNLOAD_NO_FOLDER;
    CStringArray arrParts;
    // The check runs on the name built above, not on the received one, because the built name is
    // what reaches the disk. The log line shows the received name.
    if (!SplitSafeRelativeName(strFileName, arrParts) || arrParts.GetSize() != 1)
    {
        WriteRunLog("下载文件名不合法,未保存:" + LoggedName(strName));
        return DOWNLOAD_REFUSED;
    }
    MakeDir(strFolder, TRUE);
    return WriteDownloadedFile(strFolder, arrParts, p, nLength);
}

// Sorts a pushed file by its last name part. The special names are dealt with before the general
// write, so finance data goes into the tables without being stored as a file, and the
// communication settings are turned away before a folder is chosen.
int StorePushedFile(const BYTE* p, int nLength)
{
    CString strName = TextOfField((const char*)p + FILE_ANSWER_NAME, FILE_ANSWER_NAME_SIZE);
    strName.Trim();
    CStringArray arrParts;
    if (!SplitSafeRelativeName(strName, arrParts))
    {
        WriteRunLog("下载文件名不合法,未保存:" + LoggedName(strName));
        return DOWNLOAD_REFUSED;
    }
    // Comparing the last part alone means that a folder in front, as in "sub\Communication.ini",
    // does not get a file around the tests below.
    const CString strFile = arrParts[arrParts.GetSize() - 1];
    CString strBase, strExtension;
    SplitBaseAndExtension(strFile, strBase, strExtension);
    // Must come before the extension test, which would otherwise send this .htm file to the
    // settings folder.
    if (strFile.CompareNoCase("welcome.htm") == 0)
        return DOWNLOAD_NOT_STORED;
    if (strFile.CompareNoCase("curfinance.fin") == 0 || strFile.CompareNoCase("exright.dat") == 0)
    {
        const long n = Read<long>(p, FILE_ANSWER_LENGTH);
        if (n < 0 || !kqdisk::HasBytes(nLength, FILE_ANSWER_DATA, n))
            return DOWNLOAD_FAILED;
        return InstallDownloadedFinanceFile(p + FILE_ANSWER_DATA, (int)n, strFile) > 0 ? DOWNLOAD_INSTALLED
                                                                                       : DOWNLOAD_NOT_STORED;
    }
    // The saved server passwords are never replaced from outside.
    if (strFile.CompareNoCase("Communication.ini") == 0 || strFile.CompareNoCase("Communication_Default.ini") == 0)
    {
        WriteRunLog("下载文件不能替换通讯设置,未保存:" + LoggedName(strName));
        return DOWNLOAD_REFUSED;
    }
    // sysblock goes to the settings folder whatever its extension, because
    // RunSystemBlockConversion looks for both of its files there.
    const BOOL bSetting = strExtension.CompareNoCase(".cfg") == 0 || strExtension.CompareNoCase(".htm") == 0 ||
                          strExtension.CompareNoCase(".ini") == 0 || strExtension.CompareNoCase(".chm") == 0 ||
                          strBase.CompareNoCase("sysblock") == 0 || strFile.CompareNoCase("hkstatic.dat") == 0;
    // A help file is stored and not opened: a downloaded file never runs.
    const CString strFolder = GetSysPath(bSetting ? SYSPATH_SETTING : SYSPATH_DOWNLOADTEMP);
    const int nResult = WriteDownloadedFile(strFolder, arrParts, p, nLength);
    if (nResult == DOWNLOAD_STORED)
    {
        // A copy stored in a subfolder does not trigger the reload.
        if (arrParts.GetSize() == 1 && strFile.CompareNoCase("hkstatic.dat") == 0)
            ReloadHKStaticData();
        HandleInstalledFile(p, nLength);
    }
    return nResult;
}

// pParam and the flag it points to live on the stack of RunSystemBlockConversion, which therefore
// may not return before this thread has ended.
DWORD WINAPI BlockConversionThread(LPVOID pParam)
{
    BlockConversionJob* pJob = (BlockConversionJob*)pParam;
    if (s_pfnBlockWorker != NULL)
        s_pfnBlockWorker(pJob);
    // Set after the worker has returned, so a waiter that sees 1 knows the conversion is over.
    InterlockedExchange(pJob->pDone, 1);
    return 0;
}

// Waits for the worker, pumping the thread's messages so that its windows
// stay alive.
void WaitPumping(HANDLE hThread, volatile LONG* pDone)
{
    while (*pDone == 0)
    {
        // Wakes for the thread's end, for a message, or after 200 ms, when the loop looks at the
        // flag again.
        const DWORD dw = MsgWaitForMultipleObjects(1, &hThread, FALSE, 200, QS_ALLINPUT);
        if (dw == WAIT_OBJECT_0)
            break;
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
            {
                // The quit message has been taken off the queue, so it is posted again for the
                // outer message loop. The wait then goes on without pumping, since the thread
                // still uses the caller's job.
                PostQuitMessage((int)msg.wParam);
                WaitForSingleObject(hThread, INFINITE);
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // The flag is set just before the thread returns; this wait covers that last stretch, so the
    // handle and the job can be given up afterwards.
    WaitForSingleObject(hThread, INFINITE);
}

// Blocks until the worker is done and returns 1 if the thread ran, 0 without a worker or a thread.
// Messages are dispatched meanwhile, so other code of this thread can run inside the call.
int RunSystemBlockConversion()
{
    if (s_pfnBlockWorker == NULL)
    {
        WriteRunLog("系统板块文件已下载,板块转换未提供");
        return 0;
    }
    volatile LONG lDone = 0;
    BlockConversionJob job;
    job.strBlockFolder = GetSysPath(SYSPATH_BLOCK);
    job.strDataPath = GetSysPath(SYSPATH_SETTING) + "sysblock.dat";
    job.strIniPath = GetSysPath(SYSPATH_SETTING) + "sysblock.ini";
    job.pDone = &lDone;
    CWnd* pMain = AfxGetMainWnd();
    // The window set by SetDownloadNotifyWindow is used only when there is no main window.
    job.hNotifyWnd = pMain != NULL ? pMain->GetSafeHwnd() : s_hDownloadNotify;
    job.nMessage = g_nMsgDownloadKq;
    HANDLE hThread = CreateThread(NULL, 0, BlockConversionThread, &job, 0, NULL);
    if (hThread == NULL)
        return 0;
    WaitPumping(hThread, &lDone);
    CloseHandle(hThread);
    return 1;
}

// Notes the market table's date, not the clock's, under the file's name. Without the table, or
// with a date of 0, the earlier entry stays. The lock is held until the end because pTable points
// into the shared tables.
void WriteLastUpdated(LPCSTR lpszName)
{
    CMarketTablesLock lock;
    const MarketTable* pTable = FindMarketTable(0x1100);
    if (pTable == NULL || pTable->m_lDate == 0)
        return;
    CString strDate;
    strDate.Format("%ld", (long)pTable->m_lDate);
    WriteIniString("LastUpdated", lpszName, strDate, GetAppProfilePath());
}

} // namespace

// Cuts at both kinds of slash and tests each part: "sub\a.ini" gives "sub" and "a.ini". On FALSE
// the array may still hold the parts accepted before the bad one, so callers must not use it then.
BOOL SplitSafeRelativeName(const CString& strName, CStringArray& arrParts)
{
    arrParts.RemoveAll();
    CString strPart;
    // Runs one step past the last character, so that the zero supplied there closes the last part
    // through the same tests as the others.
    for (int i = 0; i <= strName.GetLength(); i++)
    {
        const char c = i < strName.GetLength() ? strName[i] : '\0';
        if (c != '\\' && c != '/' && c != '\0')
        {
            strPart += c;
            // a GBK lead byte takes its trail byte with it
            if (IsDBCSLeadByteEx(936, (BYTE)c) && i + 1 < strName.GetLength())
                strPart += strName[++i];
            continue;
        }
        // Windows drops a trailing dot or blank when it opens a file, so "Communication.ini."
        // would reach Communication.ini while failing the name comparison in StorePushedFile.
        if (!IsSafeNameComponent(strPart) || IsDeviceFileName(strPart) || strPart.Right(1) == "." ||
            strPart.Right(1) == " ")
            return FALSE;
        arrParts.Add(strPart);
        strPart.Empty();
    }
    return arrParts.GetSize() > 0;
}

int StoreFileAnswer(const void* pAnswer, int nLength)
{
    // This one test covers the fixed part of the answer, so the functions below read the name,
    // source and title fields without testing again. The content's length is checked later,
    // against the bytes behind FILE_ANSWER_DATA.
    if (pAnswer == NULL || nLength < FILE_ANSWER_DATA)
        return DOWNLOAD_FAILED;
    const BYTE* p = (const BYTE*)pAnswer;
    const WORD wType = Read<WORD>(p, 0);
    if (wType == 0x0505)
        return StorePushedFile(p, nLength);
    if (wType >= 0x0501 && wType <= 0x0504)
        return StoreInfoFile(p, nLength, wType);
    return DOWNLOAD_FAILED;
}

// Returns 1 when it has acted on the file, and 0 for a file that needs nothing, a sysblock half
// still waiting for the other, or a conversion that did not run.
int HandleInstalledFile(const void* pAnswer, int nLength)
{
    if (pAnswer == NULL || nLength < FILE_ANSWER_DATA)
        return 0;
    CString strName = TextOfField((const char*)pAnswer + FILE_ANSWER_NAME, FILE_ANSWER_NAME_SIZE);
    strName.Trim();
    const CString strFile = GetFileNamePart(strName);
    CString strBase, strExtension;
    SplitBaseAndExtension(strFile, strBase, strExtension);
    if (strBase.CompareNoCase("sysblock") == 0)
    {
        // Any extension other than .ini counts as the data half. The halves may come in either
        // order, and the same half twice only sets its mark again.
        s_sysBlockMark[strExtension.CompareNoCase(".ini") == 0 ? 1 : 0] = 1;
        if (s_sysBlockMark[0] == 0 || s_sysBlockMark[1] == 0)
            return 0;
        // Cleared before the conversion, which pumps messages: a sysblock file handled during that
        // time starts a new pair instead of completing this one again.
        s_sysBlockMark[0] = s_sysBlockMark[1] = 0;
        return RunSystemBlockConversion();
    }
    if (strFile.CompareNoCase("clientversion.ini") == 0)
    {
        CWnd* pMain = AfxGetMainWnd();
        // Posted rather than sent, so the download does not wait for the window; 1 is returned
        // even when there is no window to tell.
        if (pMain != NULL && pMain->GetSafeHwnd() != NULL)
            ::PostMessageA(pMain->GetSafeHwnd(), g_nMsgDownloadData, 9, 0);
        return 1;
    }
    return 0;
}

BOOL ParseDownloadedFinance(const BYTE* pData, int nSize, FinanceMap& map)
{
    // Takes a header and at least one whole record: 16 + 2 * 168 = 352 bytes hold two, while 353
    // bytes are refused as a whole.
    if (pData == NULL || nSize < FINANCE_HEADER + FINANCE_RECORD || (nSize - FINANCE_HEADER) % FINANCE_RECORD != 0)
        return FALSE;
    const int nCount = (nSize - FINANCE_HEADER) / FINANCE_RECORD;
    for (int i = 0; i < nCount; i++)
    {
        const BYTE* pRecord = pData + FINANCE_HEADER + (size_t)i * FINANCE_RECORD;
        const StockKey key = Read<StockKey>(pRecord, 0);
        char szCode[7];
        StockCodeText(key, szCode);
        // A record without a code is skipped and does not make the file invalid.
        if (szCode[0] == '\0')
            continue;
        float values[39];
        memcpy(values, pRecord + FINANCE_VALUES_AT, sizeof(values));
        // A record with market type 0 gets its slot from the code itself.
        const WORD wSlot = key.wMarketType != 0 ? SecurityMarketSlot(key.wMarketType) : InferMarketSlotOfCode(szCode);
        map.Add(wSlot, szCode, values);     // a code already there keeps its first record
    }
    return TRUE;
}

// Reads blocks of a 16-byte head, 20-byte events and a 4-byte end mark of -1. On FALSE the map may
// already hold earlier blocks, so the caller has to discard it; a file with nothing but the end
// mark gives TRUE and an empty map.
BOOL ParseDownloadedExRights(const BYTE* pData, int nSize, ExRightsMap& map)
{
    if (pData == NULL || nSize < 4)
        return FALSE;
    int nPos = 0;
    // The list may end at its own mark or exactly where the data ends.
    while (nPos < nSize)
    {
        if (nSize - nPos >= 4 && Read<long>(pData, nPos) == -1)
            break;      // the end mark where a block would start
        if (nSize - nPos < EXRIGHTS_HEAD)
            return FALSE;
        const StockKey key = Read<StockKey>(pData, nPos);
        nPos += EXRIGHTS_HEAD;
        char szCode[7];
        StockCodeText(key, szCode);
        const WORD wSlot = key.wMarketType != 0 ? SecurityMarketSlot(key.wMarketType) : InferMarketSlotOfCode(szCode);
        // A later block of a code already read is read and dropped.
        CPtrArray* pArray = szCode[0] != '\0' ? map.AddNew(wSlot, szCode) : NULL;
        for (;;)
        {
            if (nSize - nPos < 4)
                return FALSE;   // a block must end with its mark
            const DWORD dwDate = Read<DWORD>(pData, nPos);
            // Tested before the room for a full event, since the mark is only 4 bytes and may be
            // the last thing in the file.
            if ((long)dwDate == -1)
            {
                nPos += 4;
                break;
            }
            if (nSize - nPos < EXRIGHTS_EVENT)
                return FALSE;
            // The date is packed as year from bit 20, month in bits 16 to 19 and day in bits 11 to
            // 15; the lower bits are ignored. 0x7D832800 gives 2008, 3 and 5.
            const int nYear = (int)(dwDate >> 20), nMonth = (int)((dwDate >> 16) & 0xF),
                      nDay = (int)((dwDate >> 11) & 0x1F);
            // The day needs no upper test, because five bits cannot exceed 31.
            if (nYear < 1900 || nYear > 2999 || nMonth < 1 || nMonth > 12 || nDay < 1)
                return FALSE;
            float f[4];
            memcpy(f, pData + nPos + 4, sizeof(f));
            nPos += EXRIGHTS_EVENT;
            // The events of a dropped block are still checked and stepped over, so that nPos
            // reaches the next block.
            if (pArray != NULL)
            {
                ExRightsRecord* pRec = new ExRightsRecord;
                // The date becomes a decimal number: 2008, 3 and 5 give 20080305.
                MakeExRightsRecord(*pRec, nYear * 10000L + nMonth * 100L + nDay, f[0], f[1], f[2], f[3]);
                pArray->Add(pRec);
            }
        }
    }
    return TRUE;
}

// Parses into a local map and hands it over only when the whole file was read, so a damaged file
// leaves the current table as it is. Returns the install's count, or 0 for a damaged file or any
// other name.
int InstallDownloadedFinanceFile(const BYTE* pData, int nSize, LPCSTR lpszName)
{
    const CString strName = lpszName != NULL ? lpszName : "";
    int nCount = 0;
    if (strName.CompareNoCase("curfinance.fin") == 0)
    {
        FinanceMap parsed(GetSecurityTableHashSize());
        if (!ParseDownloadedFinance(pData, nSize, parsed))
        {
            WriteRunLog("下载的财务数据文件已损坏,未安装");
            return 0;
        }
        nCount = InstallFinanceTable(parsed);
    }
    else if (strName.CompareNoCase("exright.dat") == 0)
    {
        ExRightsMap parsed(GetSecurityTableHashSize());
        if (!ParseDownloadedExRights(pData, nSize, parsed))
        {
            WriteRunLog("下载的除权数据文件已损坏,未安装");
            return 0;
        }
        nCount = InstallExRightsTable(parsed);
    }
    else
        return 0;
    // Reached only after a successful parse, so a damaged file does not change the recorded date.
    WriteLastUpdated(strName);
    return nCount;
}

// With NULL a completed sysblock pair is only logged. The conversion thread reads this pointer
// itself, so it should not be changed while a conversion runs.
void SetBlockConversionWorker(BlockConversionWorkerFn pfnWorker)
{
    s_pfnBlockWorker = pfnWorker;
}

// Forgets a half that has arrived, so that a later file cannot pair up with it.
void ResetSystemBlockMark()
{
    s_sysBlockMark[0] = s_sysBlockMark[1] = 0;
}

HWND GetDownloadNotifyWindow()
{
    return s_hDownloadNotify;
}

void SetDownloadNotifyWindow(HWND hWnd)
{
    s_hDownloadNotify = hWnd;
}
