/*
 * Turns raw index answers into lists that do not depend on the packet. ParseInfoIndexAnswer checks
 * state, size, type, source text and data length in that order and touches the lists only after
 * the last check; it then fills them with heap copies, which the two Free functions release.
 * Report answers take a separate path: TakeReportIndexAnswer cuts their data into lines and stores
 * these as the keys of a string map, and GetReportInfoCodes holds one such map for the whole
 * program.
 */
#include "base/InfoIndexAnswer.h"
#include "base/InfoSourceText.h"
#include "base/SysPath.h"
#include "base/TextField.h"
#include "base/CommEventRecord.h"
#include <string.h>

namespace {

enum { GROUP_TITLE_LENGTH = 62 };

// Whether the key format of an answer suits the information kind.
bool KindTakes(int nKind, const CString& strKeyFormat)
{
    switch (nKind)
    {
    case INFO_KIND_F10: return strKeyFormat.CompareNoCase(INFO_KEY_F10) == 0;
    case INFO_KIND_INTRADAY: return strKeyFormat.CompareNoCase(INFO_KEY_INTRADAY) == 0;
    case INFO_KIND_FEATURED: return strKeyFormat.CompareNoCase(INFO_KEY_FEATURED) == 0;
    case INFO_KIND_AFTER_HOURS: return strKeyFormat.CompareNoCase(INFO_KEY_AFTER_HOURS) == 0;
    // Also takes formats that no case above names. The report format is left out because its data
    // is lines of text, not 256-byte records.
    case INFO_KIND_ANY: return strKeyFormat.CompareNoCase(INFO_KEY_REPORT) != 0;
    default: return false;
    }
}

// A copy of a received record whose texts are sure to end inside their
// fields.
InfoIndexRecord* CopyRecord(const InfoIndexRecord& record)
{
    InfoIndexRecord* pCopy = new InfoIndexRecord;
    memcpy(pCopy, &record, sizeof(record));
    // A title that fills all 64 bytes loses its last one, so that string calls stop inside the
    // field.
    pCopy->szTitle[sizeof(pCopy->szTitle) - 1] = '\0';
    pCopy->szFile[sizeof(pCopy->szFile) - 1] = '\0';
    return pCopy;
}

} // namespace

void FreeInfoRecordList(CPtrArray& arrRecords)
{
    for (INT_PTR i = 0; i < arrRecords.GetSize(); i++)
        delete (InfoIndexRecord*)arrRecords[i];
    arrRecords.RemoveAll();
}

void FreeInfoDateGroupList(CPtrArray& arrGroups)
{
    for (INT_PTR i = 0; i < arrGroups.GetSize(); i++)
    {
        InfoDateGroup* pGroup = (InfoDateGroup*)arrGroups[i];
        if (pGroup == NULL)
            continue;
        FreeInfoRecordList(pGroup->arrRecords);
        delete pGroup;
    }
    arrGroups.RemoveAll();
}

BOOL ParseInfoIndexAnswer(int nKind, const CommEventRecord* pEvent, CPtrArray* pRecords, CPtrArray* pGroups,
                          BOOL bAccept)
{
    // The minimum of 420 for lTotal covers the fixed reads at 0, 32 and 416 below, so it has to be
    // tested before them.
    if ((pRecords == NULL && pGroups == NULL && !bAccept) || pEvent == NULL
        || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL
        || pEvent->lTotal < INFO_ANSWER_DATA_OFFSET)
        return FALSE;
    const BYTE* p = pEvent->pPacket;
    WORD wType;
    memcpy(&wType, p, sizeof(wType));
    if (wType != 0x0501 && wType != 0x0502)
        return FALSE;
    CString strKeyFormat, strProvider, strPathKey, strFile;
    ParseInfoSourceField(p + INFO_ANSWER_SOURCE_OFFSET, INFO_SOURCE_TEXT_SIZE, strKeyFormat, strProvider,
                         strPathKey, strFile);
    if (strKeyFormat.IsEmpty() || !KindTakes(nKind, strKeyFormat))
        return FALSE;
    long lDataLength;
    memcpy(&lDataLength, p + INFO_ANSWER_LENGTH_OFFSET, sizeof(lDataLength));
    // With lTotal 932 the data can be at most 512 bytes long. A larger or negative length refuses
    // the answer here, whereas TakeReportIndexAnswer adjusts it.
    if (lDataLength < 0 || lDataLength > pEvent->lTotal - INFO_ANSWER_DATA_OFFSET)
        return FALSE;
    int nCount = 0;
    const InfoIndexRecord* pFirst = GetInfoFileRecords(p + INFO_ANSWER_DATA_OFFSET, (int)lDataLength, nCount);
    if (pFirst == NULL)
        return FALSE;
    // The records may sit at any byte offset of the packet: each is copied
    // out before it is read.
    if (pRecords != NULL)
    {
        FreeInfoRecordList(*pRecords);
        for (int i = 0; i < nCount; i++)
        {
            InfoIndexRecord record;
            memcpy(&record, pFirst + i, sizeof(record));
            pRecords->Add(CopyRecord(record));
        }
    }
    if (pGroups != NULL)
    {
        // Groups are added behind those the list already holds, while the record list above is
        // emptied first. The copies are separate from those in pRecords, so each list is freed on
        // its own.
        InfoDateGroup* pGroup = NULL;
        for (int i = 0; i < nCount; i++)
        {
            InfoIndexRecord record;
            memcpy(&record, pFirst + i, sizeof(record));
            // An undated record is dropped without ending the run: the dates A, A, 0, A, B, A give
            // three groups of 3, 1 and 1 records.
            if (record.lDate == 0)
                continue;
            InfoIndexRecord* pCopy = CopyRecord(record);
            // The cut keeps GBK characters whole: one ASCII byte followed by 31 two-byte
            // characters makes 63 bytes and is cut to 61, not 62.
            if (strnlen(pCopy->szTitle, sizeof(pCopy->szTitle)) > GROUP_TITLE_LENGTH)
                pCopy->szTitle[FitWholeChars(pCopy->szTitle, GROUP_TITLE_LENGTH)] = '\0';
            if (pGroup == NULL || pGroup->nDate != record.lDate)
            {
                pGroup = new InfoDateGroup;
                pGroup->nDate = record.lDate;
                pGroups->Add(pGroup);
            }
            pGroup->arrRecords.Add(pCopy);
        }
    }
    return TRUE;
}

int CollectReportLines(LPCSTR lpszText, int nLength, CMapStringToPtr& mapLines)
{
    mapLines.RemoveAll();
    if (lpszText == NULL || nLength <= 0)
        return 130;
    CStringArray arrLines;
    SplitString(TextOfField(lpszText, nLength), "\r\n", arrLines);
    for (INT_PTR i = 0; i < arrLines.GetSize(); i++)
    {
        void* pValue = NULL;
        // Repeated lines count once, so the lines "A", "", "A", "B" leave two keys.
        if (!arrLines[i].IsEmpty() && !mapLines.Lookup(arrLines[i], pValue))
            mapLines.SetAt(arrLines[i], NULL);
    }
    return 130;
}

CMapStringToPtr& GetReportInfoCodes()
{
    // Built on the first call and kept from then on; callers share this one map, so a change made
    // through the reference is seen by all of them.
    static CMapStringToPtr s_codes(10);
    return s_codes;
}

int StoreReportInfoIndex(const BYTE* pData, long lLength, CMapStringToPtr& target)
{
    CollectReportLines((LPCSTR)pData, pData != NULL && lLength > 0 ? (int)lLength : 0, target);
    return (int)target.GetCount();
}

BOOL TakeReportIndexAnswer(const CommEventRecord* pEvent, CMapStringToPtr& target)
{
    if (pEvent == NULL || pEvent->pPacket == NULL || pEvent->lReceived < INFO_ANSWER_DATA_OFFSET)
        return FALSE;
    CString strKey, strSection, strEntry, strFile;
    ParseInfoSourceField(pEvent->pPacket + INFO_ANSWER_SOURCE_OFFSET, INFO_SOURCE_TEXT_SIZE, strKey, strSection,
                         strEntry, strFile);
    if (strKey.CompareNoCase(INFO_KEY_REPORT) != 0)
        return FALSE;
    long lLength = 0;
    memcpy(&lLength, pEvent->pPacket + INFO_ANSWER_LENGTH_OFFSET, sizeof(lLength));
    // A length past the bytes that came is taken as far as they go.
    const long lHeld = pEvent->lReceived - INFO_ANSWER_DATA_OFFSET;
    // With 620 bytes received, 200 of them are data: a length of 500 or -1 becomes 200, while 150
    // stays.
    if (lLength < 0 || lLength > lHeld)
        lLength = lHeld;
    StoreReportInfoIndex(pEvent->pPacket + INFO_ANSWER_DATA_OFFSET, lLength, target);
    return TRUE;
}

CString GetDownloadItemTitle(const void* pItem)
{
    if (pItem == NULL)
        return CString();
    const BYTE* p = (const BYTE*)pItem;
    // The fields sit at fixed offsets, so the item must span at least 208 + MAX_PATH (468) bytes.
    // The '-' is there even when a part is empty.
    return TextOfField((const char*)p + DOWNLOAD_ITEM_NAME_OFFSET, DOWNLOAD_ITEM_NAME_SIZE) + "-"
           + GetFileNamePart(TextOfField((const char*)p + DOWNLOAD_ITEM_PATH_OFFSET, DOWNLOAD_ITEM_PATH_SIZE));
}
