// Answers that carry data for the whole program rather than for one view:
// finance and ex-rights records and archives, stock status values, block
// files and formula files. Every count and length an answer states is held
// against the bytes that arrived; names from the server must be plain names,
// and no program file reaches the folder that page commands load from.
#include "pages/KqChildFrame.h"
#include "fw/MirrorFile.h"
#include "pages/InfoCommandHooks.h"
#include "pages/ServerConfiguration.h"
#include "pages/WatchedStockRequests.h"
#include "base/CommEventRecord.h"
#include "base/DeviceNames.h"
#include "base/DragDataParam.h"
#include "base/FormulaDllMessage.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "base/TextField.h"
#include "base/ZipDll.h"
#include "base/ZizeDavDll.h"
#include "datastore/DataPaths.h"
#include "datastore/ExRights.h"
#include "datastore/ExRightsMap.h"
#include "datastore/FinanceMap.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "market/MarketTablesLock.h"
#include "market/PacketHead.h"
#include "market/StockLookup.h"

namespace {

// Answer types are compared with the first word of the packet; the offsets count bytes from the
// packet's start. The fields of a file answer join up, so one number can't change alone: the block
// name at 16 plus 32 bytes ends at the length at 48, and the formula name at 24 plus 256 ends at
// the length at 280.
enum
{
    ANSWER_STOCK_STATUS = 0x0105,
    ANSWER_BLOCK_FILE = 0x0408,
    ANSWER_FORMULA_FILE = 0x0708,
    ANSWER_PACKAGE = 0x0808,
    PACKAGE_KIND_OFFSET = 28,
    PACKAGE_NAME_OFFSET = 224,
    // 224 + 192 = 416, so the package name ends exactly where PUSHED_LENGTH_OFFSET begins.
    PACKAGE_NAME_SIZE = 192,
    ANSWER_FINANCE = 0x0801,
    ANSWER_EX_RIGHTS = 0x0803,
    ANSWER_FINANCE_FILE = 0x0811,
    ANSWER_EX_RIGHTS_FILE = 0x0813,
    ANSWER_USER_SERVICE = 0x0C0A,
    ANSWER_INFO_INDEX = 0x0502,
    ANSWER_INFO_EXPRESS = 0x0906,
    ANSWER_REALTIME_INFO = 0x0A08,
    BODY_OFFSET = 20,
    STATUS_RECORD_SIZE = 32,
    FINANCE_RECORD_SIZE = 168,
    // Per 168-byte record: 39 floats take 156 bytes and the valid mark 4, which leaves 8 for the
    // stock key in front.
    FINANCE_VALUES = 39,
    EX_RIGHTS_HEAD_SIZE = 16,
    EX_RIGHTS_EVENT_SIZE = 20,
    BLOCK_REQUESTER = 0x6A36,
    BLOCK_NAME_OFFSET = 16,
    BLOCK_NAME_SIZE = 32,
    BLOCK_LENGTH_OFFSET = 48,
    BLOCK_DATA_OFFSET = 52,
    FORMULA_NAME_OFFSET = 24,
    FORMULA_NAME_SIZE = 256,
    FORMULA_LENGTH_OFFSET = 280,
    FORMULA_DATA_OFFSET = 284,
    // One more than FORMULA_DATA_OFFSET, so a saved head also takes in the first data byte.
    FORMULA_HEADER_SIZE = 285,
    FORMULA_DLL_TAKE_FILE = 0x8011,
    PUSHED_LENGTH_OFFSET = 416,
    PUSHED_DATA_OFFSET = 420,
    WIZARD_BLOCK_CHOICE = 4101,
    SHANGHAI_TABLE = 0x1100,
};

// Copies the bytes instead of casting the pointer, so p needs no alignment. The caller must have
// checked that four bytes are there.
long ReadLong(const BYTE* p)
{
    long l;
    memcpy(&l, p, sizeof(l));
    return l;
}

// The count at offset 16 held to the records that arrived.
int CountWithin(const CommEventRecord& answer, int nRecordSize)
{
    // A packet shorter than the body offset may lack the count itself, so it yields no records.
    if (answer.lReceived < BODY_OFFSET)
        return 0;
    short nCount;
    memcpy(&nCount, answer.pPacket + 16, sizeof(nCount));
    // The division drops a partial last record. With 100 bytes received and 32-byte records, (100
    // - 20) / 32 gives 2, so a stated count of 5 becomes 2; a negative count becomes 0.
    int nFit = (int)((answer.lReceived - BODY_OFFSET) / nRecordSize);
    return nCount < 0 ? 0 : (nCount < nFit ? nCount : nFit);
}

// The data part of an answer: length at nLengthOffset, data behind it; null
// when the stated length does not fit in what arrived.
const BYTE* DataWithin(const CommEventRecord& answer, int nLengthOffset, int nDataOffset, long& lLength)
{
    // Too short to reach the data: null without a log line, and lLength keeps the caller's value.
    // A stated length of 0 is different: it gives a valid pointer to no bytes.
    if (answer.lReceived < nDataOffset)
        return NULL;
    // Comparing with what is left after nDataOffset avoids a sum that could overflow. For a
    // formula answer of 300 bytes, 300 - 284 leaves room for 16, so a stated length of 17 is
    // logged and refused.
    lLength = ReadLong(answer.pPacket + nLengthOffset);
    if (lLength < 0 || lLength > answer.lReceived - nDataOffset)
    {
        CString strLog;
        strLog.Format("应答%04X的数据长度%ld超出收到的%ld字节，不予处理", (unsigned)*(const WORD*)answer.pPacket,
                      lLength, answer.lReceived);
        WriteRunLog(strLog);
        return NULL;
    }
    return answer.pPacket + nDataOffset;
}

// "LastUpdated" / name of the profile becomes the Shanghai trading date
// when the market tables know it.
void NoteUpdated(LPCSTR lpszName)
{
    long lDate = 0;
    {
        // The lock covers only the table lookup and the copy of the date; the profile is written
        // after it is released.
        CMarketTablesLock lock;
        const MarketTable* pTable = FindMarketTable(SHANGHAI_TABLE);
        if (pTable != NULL)
            lDate = pTable->m_lDate;
    }
    // With no table or no date yet, the earlier profile entry stays as it was.
    if (lDate == 0)
        return;
    CString strDate;
    strDate.Format("%ld", lDate);
    WriteIniString("LastUpdated", lpszName, strDate, GetAppProfilePath());
}

// A length of 0 still creates the file, empty. FALSE means that the file could not be opened.
BOOL WriteWholeFile(LPCSTR lpszPath, const void* pData, long lLength)
{
    // Replaces the file in one step once all its bytes are written.
    CMirrorFile file;
    if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite))
        return FALSE;
    if (lLength > 0)
        file.Write(pData, (UINT)lLength);
    file.Close();
    return TRUE;
}

// A name the server gives for a file of ours: one plain component, no device.
BOOL IsAcceptableName(const CString& strName, LPCSTR lpszWhat)
{
    // Callers join the name directly to a folder path, so a name with a path in it or a device
    // name has to stop here, before any file is opened.
    if (IsPlainFileName(strName) && !IsDeviceFileName(strName))
        return TRUE;
    CString strLog;
    strLog.Format("服务器发来的%s名“%s”不是普通文件名，不予保存", lpszWhat, (LPCSTR)strName);
    WriteRunLog(strLog);
    return FALSE;
}

// Program files that must not reach the folder page commands load from.
BOOL IsProgramFileName(const CString& strName)
{
    static const char* const kTypes[] = {".dll", ".exe", ".com", ".bat", ".cmd", ".scr", ".ocx", ".cpl"};
    CString strLower = strName;
    // Windows drops trailing dots and spaces when it creates a file, so "a.dll. " would end up as
    // "a.dll". They are trimmed before the ending is compared.
    strLower.TrimRight(" .");
    strLower.MakeLower();
    for (const char* pszType : kTypes)
    {
        int nType = (int)strlen(pszType);
        if (strLower.GetLength() >= nType && strLower.Right(nType) == pszType)
            return TRUE;
    }
    return FALSE;
}

// The data and the plain name of a file answer; FALSE when the data does
// not fit or the name is not plain.
BOOL ReadFileAnswer(const CommEventRecord& answer, int nNameOffset, int nNameSize, int nLengthOffset, int nDataOffset,
                    LPCSTR lpszWhat, CString& strName, const BYTE*& pData, long& lLength)
{
    // This check must come before the name is read: it proves that the packet reaches nDataOffset,
    // and in the callers' layouts the name field lies wholly before that.
    pData = DataWithin(answer, nLengthOffset, nDataOffset, lLength);
    if (pData == NULL)
        return FALSE;
    strName = TextOfField((const char*)answer.pPacket + nNameOffset, nNameSize);
    return IsAcceptableName(strName, lpszWhat);
}

// Merges the records into the finance data by stock key: a known stock is overwritten in place, an
// unknown one gets a new record if the map exists. The date note and the install at the end run
// even when no record fits.
void ApplyFinanceRecords(const CommEventRecord& answer)
{
    int nCount = CountWithin(answer, FINANCE_RECORD_SIZE);
    FinanceMap* pMap = GetFinanceMap();
    for (int i = 0; i < nCount; i++)
    {
        const BYTE* pRecord = answer.pPacket + BODY_OFFSET + i * FINANCE_RECORD_SIZE;
        StockKey key;
        memcpy(&key, pRecord, sizeof(key));
        FinanceRecord* pFinance = FindFinanceData(&key);
        if (pFinance == NULL && pMap != NULL)
            pFinance = pMap->FindOrAdd(key);
        if (pFinance == NULL)
            continue;
        memcpy(&pFinance->lValid, pRecord + sizeof(StockKey), sizeof(long));
        memcpy(pFinance->fValues, pRecord + sizeof(StockKey) + sizeof(long), FINANCE_VALUES * sizeof(float));
    }
    NoteUpdated("curfinance.fin");
    InstallFinanceFile(GetFinanceFilePath());
}

// Two events are the same only if the date and all four values match exactly. One with the same
// date but another dividend counts as new. Empty slots in the array are skipped.
bool HoldsEvent(const CPtrArray& events, const ExRightsRecord& event)
{
    for (INT_PTR i = 0; i < events.GetSize(); ++i)
    {
        const ExRightsRecord* p = (const ExRightsRecord*)events[i];
        if (p != NULL && p->lDate == event.lDate && p->fBonus == event.fBonus && p->fRights == event.fRights &&
            p->fRightsPrice == event.fRightsPrice && p->fDividend == event.fDividend)
            return true;
    }
    return false;
}

// Walks variable-length sections: a 16-byte head that starts with the stock key, 20-byte events,
// then a long of -1. A second -1 where a head would start ends the list. One section with one
// event takes 16 + 20 + 4 = 40 bytes, so with the 20 bytes in front the packet has 60.
void ApplyExRightsSections(const CommEventRecord& answer)
{
    if (answer.lReceived >= BODY_OFFSET)
    {
        // Two limits apply together: lBudget is the stated size of the sections, measured by
        // lPassed, and lEnd is what really arrived, measured by lPos. Whichever is reached first
        // stops the walk, so an overstated size can't lead past the packet.
        const long lBudget = ReadLong(answer.pPacket + 16);
        const long lEnd = answer.lReceived;
        long lPos = BODY_OFFSET;
        long lPassed = 0;
        bool bEnd = false;
        while (!bEnd && lPassed < lBudget && lPos + 4 <= lEnd && ReadLong(answer.pPacket + lPos) != -1)
        {
            if (lPos + EX_RIGHTS_HEAD_SIZE > lEnd)
                break;
            StockKey key;
            memcpy(&key, answer.pPacket + lPos, sizeof(key));
            lPos += EX_RIGHTS_HEAD_SIZE;
            lPassed += EX_RIGHTS_HEAD_SIZE;
            // The array is fetched only at the first event, so a section without events adds
            // nothing for its stock.
            CPtrArray* pEvents = NULL;
            for (;;)
            {
                if (lPos + 4 > lEnd)
                {
                    bEnd = true;
                    break;
                }
                // The end mark is tested before the budget and the event size, because it is only
                // 4 bytes long and may be the last thing in the packet.
                if (ReadLong(answer.pPacket + lPos) == -1)
                {
                    lPos += 4;
                    lPassed += 4;
                    break;
                }
                // A cut-off event ends both loops through bEnd: without its end mark, the start of
                // the next section can't be found.
                if (lPassed >= lBudget || lPos + EX_RIGHTS_EVENT_SIZE > lEnd)
                {
                    bEnd = true;
                    break;
                }
                long lDate = ReadLong(answer.pPacket + lPos);
                float f[4];
                memcpy(f, answer.pPacket + lPos + 4, sizeof(f));
                lPos += EX_RIGHTS_EVENT_SIZE;
                lPassed += EX_RIGHTS_EVENT_SIZE;
                if (pEvents == NULL)
                    pEvents = GetOrAddExRightsArray(&key);
                // The position has already moved past this event, so continuing skips it and the
                // walk stays in step with the packet.
                if (pEvents == NULL)
                    continue;
                // The record is built before the comparison so that HoldsEvent compares finished
                // records. The array takes the pointer of a new event; a duplicate is deleted
                // here.
                ExRightsRecord* pEvent = new ExRightsRecord;
                MakeExRightsRecord(*pEvent, lDate, f[0], f[1], f[2], f[3]);
                // An event the security holds already (each login's answer
                // repeats the events since the date asked for) is merged,
                // not added again.
                if (HoldsEvent(*pEvents, *pEvent))
                    delete pEvent;
                else
                    pEvents->Add(pEvent);
            }
        }
    }
    NoteUpdated("exright.dat");
    InstallExRightsFile(GetExRightsFilePath());
}

// Writes the archive through Setting\temp.txt and installs it.
void InstallArchiveAnswer(const CommEventRecord& answer, int (*pfnInstall)(LPCSTR), LPCSTR lpszName)
{
    // pfnInstall reports success with a value above 0, and only then is the update date noted.
    // After a failed write or install the old date remains. Both archive types use the same temp
    // file, so each is installed before the function returns.
    long lLength = 0;
    const BYTE* pData = DataWithin(answer, PUSHED_LENGTH_OFFSET, PUSHED_DATA_OFFSET, lLength);
    if (pData == NULL)
        return;
    CString strTemp = GetSysPath(SYSPATH_SETTING) + "temp.txt";
    if (WriteWholeFile(strTemp, pData, lLength) && pfnInstall(strTemp) > 0)
        NoteUpdated(lpszName);
}

} // namespace

// Keep this list equal to the switch in OnFrameDataAnswer. True means only that the type has a
// case there; the answer can still be dropped, as when a hook is not set.
bool CKqChildFrame::IsFrameDataAnswerType(WORD wType)
{
    // The cases of OnFrameDataAnswer.
    switch (wType)
    {
    case ANSWER_FINANCE:
    case ANSWER_EX_RIGHTS:
    case ANSWER_STOCK_STATUS:
    case ANSWER_BLOCK_FILE:
    case ANSWER_FORMULA_FILE:
    case ANSWER_PACKAGE:
    case ANSWER_FINANCE_FILE:
    case ANSWER_EX_RIGHTS_FILE:
    case ANSWER_USER_SERVICE:
    case ANSWER_INFO_INDEX:
    case ANSWER_INFO_EXPRESS:
    case ANSWER_REALTIME_INFO:
    case INDEX_STRIP_TYPE:
        return true;
    default:
        return false;
    }
}

// Hands an answer to its handler by type. Only the packet head is checked here; the data and
// record handlers in this file check their own counts and lengths before reading further.
void CKqChildFrame::OnFrameDataAnswer(const CommEventRecord& answer)
{
    if (answer.pPacket == NULL || answer.lReceived < (long)sizeof(PacketHead))
        return;
    WORD wType;
    memcpy(&wType, answer.pPacket, sizeof(wType));
    switch (wType)
    {
    case ANSWER_FINANCE:
        ApplyFinanceRecords(answer);
        break;
    case ANSWER_EX_RIGHTS:
        ApplyExRightsSections(answer);
        break;
    case ANSWER_STOCK_STATUS:
        ApplyStockStatus(answer);
        break;
    case ANSWER_BLOCK_FILE:
        // Only an answer that carries BLOCK_REQUESTER in the long at offset 4 is saved; other
        // block answers are ignored.
        if (ReadLong(answer.pPacket + 4) == BLOCK_REQUESTER)
            SaveReceivedBlockFile(answer);
        break;
    case ANSWER_FORMULA_FILE:
        SaveReceivedFormulaFile(answer);
        break;
    case ANSWER_PACKAGE:
        SaveReceivedPackage(answer);
        break;
    case ANSWER_FINANCE_FILE:
        InstallArchiveAnswer(answer, InstallFinanceFile, "curfinance.fin");
        break;
    case ANSWER_EX_RIGHTS_FILE:
        InstallArchiveAnswer(answer, InstallExRightsFile, "exright.dat");
        break;
    case ANSWER_USER_SERVICE:
        OnUserServiceAnswer(answer);
        break;
    case ANSWER_INFO_INDEX:
        OnInfoIndexAnswer(answer);
        break;
    case ANSWER_INFO_EXPRESS:
        // The hooks are optional; while one is null, its answers are dropped.
        if (g_infoCommandHooks.pfnExpressAnswer != NULL)
            g_infoCommandHooks.pfnExpressAnswer(answer);
        break;
    case ANSWER_REALTIME_INFO:
        if (g_infoCommandHooks.pfnRealtimeAnswer != NULL)
            g_infoCommandHooks.pfnRealtimeAnswer(this, answer);
        break;
    case INDEX_STRIP_TYPE:
        // The local store's index snapshot lays out its two keys first and
        // their stored values after them, not the server's 32-byte records:
        // read as those, a key stands where the index value goes. The strip
        // keeps its placeholders until the server's answer.
        if (g_pfnIndexStripAnswer != NULL && !IsLocalLinkAnswer(answer))
            g_pfnIndexStripAnswer(answer.pPacket, answer.lReceived);
        break;
    default:
        break;
    }
}

// Updates the reference price and average volume of stocks already in the tables; unknown keys are
// skipped, not added. The result is 1 whether or not something changed.
int CKqChildFrame::ApplyStockStatus(const CommEventRecord& answer)
{
    int nCount = CountWithin(answer, STATUS_RECORD_SIZE);
    BOOL bChanged = FALSE;
    {
        // The entries are changed in place: the tables stay put meanwhile.
        CMarketTablesLock lock;
        for (int i = 0; i < nCount; i++)
        {
            const BYTE* pRecord = answer.pPacket + BODY_OFFSET + i * STATUS_RECORD_SIZE;
            StockKey key;
            memcpy(&key, pRecord + 16, sizeof(key));
            StockEntry* pEntry = FindStockByKey(&key, FALSE);
            if (pEntry == NULL)
                continue;
            long lA = ReadLong(pRecord + 24);
            long lB = ReadLong(pRecord + 28);
            // Only a record that differs in both values is taken.
            if (pEntry->m_lRefPrice != lA && pEntry->m_lAvgVolume5 != lB)
            {
                pEntry->m_lRefPrice = lA;
                pEntry->m_lAvgVolume5 = lB;
                bChanged = TRUE;
            }
        }
    }
    // Runs after the lock's scope has ended, and once for the whole answer rather than once per
    // stock.
    if (bChanged)
        OnStockListChanged(0, 0);
    return 1;
}

// Saves the data as a .BLK file in the block folder, replacing one of the same name, then tells
// the window which block arrived. TRUE depends on the file alone, not on the message.
BOOL CKqChildFrame::SaveReceivedBlockFile(const CommEventRecord& answer)
{
    long lLength = 0;
    const BYTE* pData = NULL;
    CString strName;
    if (!ReadFileAnswer(answer, BLOCK_NAME_OFFSET, BLOCK_NAME_SIZE, BLOCK_LENGTH_OFFSET, BLOCK_DATA_OFFSET, "板块",
                        strName, pData, lLength))
        return FALSE;
    CString strPath;
    strPath.Format("%s%s.BLK", (LPCSTR)GetSysPath(SYSPATH_BLOCK), (LPCSTR)strName);
    if (!WriteWholeFile(strPath, pData, lLength))
        return FALSE;
    if (m_hWnd != NULL)
    {
        // The struct lives on the stack. That works because SendMessage returns only after the
        // message has been handled; a posted message would leave a dangling pointer.
        DragDataParam choice;
        StockEntry::CopyTextField(choice.szText, sizeof(choice.szText) - 1, strName);
        SendMessage(g_nMsgCompileDragData, WIZARD_BLOCK_CHOICE, (LPARAM)&choice);
    }
    return TRUE;
}

// Takes two kinds of file by the name's ending: ".fun" is passed to the formula manager through a
// file that is then deleted, anything else is kept in a layout of its own. Program file names are
// refused before either path.
BOOL CKqChildFrame::SaveReceivedFormulaFile(const CommEventRecord& answer)
{
    long lLength = 0;
    const BYTE* pData = NULL;
    CString strName;
    if (!ReadFileAnswer(answer, FORMULA_NAME_OFFSET, FORMULA_NAME_SIZE, FORMULA_LENGTH_OFFSET, FORMULA_DATA_OFFSET,
                        "公式文件", strName, pData, lLength))
        return FALSE;
    if (IsProgramFileName(strName))
    {
        CString strLog;
        strLog.Format("服务器发来的程序文件“%s”不放入外部程序目录", (LPCSTR)strName);
        WriteRunLog(strLog);
        return FALSE;
    }
    // The name is appended without a separator, so the folder path has to end in one.
    CString strPath = GetSysPath(SYSPATH_EXTERNDLL) + strName;
    CString strType = strName.Right(4);
    if (strType.CompareNoCase(".fun") == 0)
    {
        // A formula file goes to the formula manager and is not kept.
        if (!WriteWholeFile(strPath, pData, lLength))
            return FALSE;
        CZizeDavDll* pDll = GetZizeDavDll();
        if (pDll != NULL)
        {
            // The message points to the local strPath, so it is valid only during this call. The
            // file must exist until the call returns, which is why the deletion follows it, and it
            // is deleted even when there is no DLL.
            FormulaDllMessage message(FORMULA_DLL_TAKE_FILE);
            message.pParam = &strPath;
            pDll->OpenExpress(0, &message);
        }
        ::DeleteFileA(strPath);
        return TRUE;
    }
    // A data file: the first half, the answer's head (its name field
    // taken from the data when the data is longer than a name), the rest.
    BYTE header[FORMULA_HEADER_SIZE] = {};
    // The answer has at least 284 bytes here, since DataWithin passed. With exactly 284, the last
    // header byte keeps its zero.
    memcpy(header, answer.pPacket, answer.lReceived < FORMULA_HEADER_SIZE ? answer.lReceived : FORMULA_HEADER_SIZE);
    // Copied before the name field is changed, because the file ends with the head as it arrived.
    BYTE original[FORMULA_HEADER_SIZE];
    memcpy(original, header, sizeof(original));
    // More than 256 data bytes also means that the loop below can't read past the data. It stops
    // at the first zero byte, and the rest of the field stays zero.
    if (lLength > FORMULA_NAME_SIZE)
    {
        memset(header + FORMULA_NAME_OFFSET, 0, FORMULA_NAME_SIZE);
        for (int i = 0; i < FORMULA_NAME_SIZE && pData[i] != 0; i++)
            header[FORMULA_NAME_OFFSET + i] = pData[i];
    }
    // The rest takes the odd byte. For 101 data bytes the halves are 50 and 51, and the file holds
    // 4 + 50 + 285 + 4 + 51 + 285 = 679 bytes.
    long lHalf = lLength / 2;
    long lRest = lLength - lHalf;
    CMirrorFile file;
    if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite))
        return FALSE;
    file.Write(&lHalf, sizeof(lHalf));
    if (lHalf > 0)
        file.Write(pData, (UINT)lHalf);
    file.Write(header, sizeof(header));
    // The second length is written in front of its half, as the first one was; a reader needs it
    // to find where the closing head starts.
    file.Write(&lRest, sizeof(lRest));
    if (lRest > 0)
        file.Write(pData + lHalf, (UINT)lRest);
    file.Write(original, sizeof(original));
    file.Close();
    return TRUE;
}

// Stores a settings archive, unpacks it into the folder of its kind and records its version. Each
// step runs only if the one before succeeded.
BOOL CKqChildFrame::SaveReceivedPackage(const CommEventRecord& answer)
{
    long lLength = 0;
    const BYTE* pData = DataWithin(answer, PUSHED_LENGTH_OFFSET, PUSHED_DATA_OFFSET, lLength);
    if (pData == NULL)
        return FALSE;
    CString strName = TextOfField((const char*)answer.pPacket + PACKAGE_NAME_OFFSET, PACKAGE_NAME_SIZE);
    strName.Trim();
    if (!IsAcceptableName(strName, "设置包"))
        return FALSE;
    // Reading the kind needs no length check of its own: DataWithin has shown that at least 420
    // bytes arrived.
    const int nKind = (int)ReadLong(answer.pPacket + PACKAGE_KIND_OFFSET);
    const CString strPackage = GetSelfSettingsZipName(nKind);
    // The kind picks the target folder, so the name must match, apart from case, the one this
    // program has for that kind. A kind without a package name is refused, and so is the external
    // program folder even when the name matches.
    if (strPackage.IsEmpty() || strName.CompareNoCase(strPackage) != 0 || nKind == SYSPATH_EXTERNDLL)
    {
        CString strLog;
        strLog.Format("服务器发来的设置包“%s”(目录类别%d)不予安装", (LPCSTR)strName, nKind);
        WriteRunLog(strLog);
        return FALSE;
    }
    // The path uses the program's own package name, not the received spelling.
    const CString strPath = GetSysPath(SYSPATH_SETTING) + strPackage;
    if (!WriteWholeFile(strPath, pData, lLength))
        return FALSE;
    CZipDll* pZip = GetZipDll();
    // If unpacking fails, the archive stays in the settings folder, but the version entry below is
    // not written and keeps its earlier value.
    if (pZip == NULL || !pZip->UnZip(strPath, GetSysPath(nKind)))
    {
        WriteRunLog("设置包不能解开:" + strPath);
        return FALSE;
    }
    CString strVersion;
    // The version is the count field of the packet head, stored under the package's name.
    strVersion.Format("%d", (int)((const PacketHead*)answer.pPacket)->nCount);
    WriteIniString("LastUpdated", strPackage, strVersion, GetAppProfilePath());
    return TRUE;
}
