/*
 * Keeps the last pushed express records in a per-user ini file used as a ring. Saving turns a
 * record's raw bytes into letters, writes them to the slot LIST names and moves LIST on. Loading
 * walks backwards from LIST, so the newest record comes first. Callers build the path from the
 * user id first and hand it to both; an empty path means there is no store, and neither treats it
 * as an error. Splitting a title into caption and body stands apart and touches no file.
 */
#include "info/popups/PromptListStore.h"
#include "info/browser/InfoLocalFiles.h"
#include "calc/LetterCoding.h"
#include "base/IniFile.h"
#include <string.h>

namespace {

const char SECTION[] = "PROMP";
const char KEY_COUNT[] = "LISTCOUNT";
const char KEY_NEXT[] = "LIST";
const char FILE_NAME[] = "PrompList.dat";
const int SLOT_TEXT_MAX = 4095;

// The user id becomes a folder name in the store's path, so anything but the digits 0 to 9 is
// refused, and so is an empty id.
bool IsPlainNumber(const CString& strText)
{
    if (strText.IsEmpty())
        return false;
    for (int i = 0; i < strText.GetLength(); i++)
        if (strText[i] < '0' || strText[i] > '9')
            return false;
    return true;
}

CString SlotKey(int nSlot)
{
    CString strKey;
    strKey.Format("%d", nSlot);
    return strKey;
}

bool ReadSlot(const CString& strPath, int nSlot, InfoExpressRecord& record)
{
    const CString strText = ReadIniValue(SECTION, SlotKey(nSlot), "", strPath).Left(SLOT_TEXT_MAX);
    const int nLength = strText.GetLength();
    // Two letters carry one byte, so 340 bytes need 680 letters. A missing or shorter slot is
    // refused before decoding, and the caller's record stays unset.
    if (nLength < 2 * INFO_EXPRESS_RECORD_SIZE)
        return false;
    BYTE buffer[INFO_EXPRESS_RECORD_SIZE + 1];
    DecodeLetters(strText, nLength, buffer, INFO_EXPRESS_RECORD_SIZE);
    memcpy(&record, buffer, sizeof(record));
    return true;
}

} // namespace

CString GetPromptListPath(const CString& strUserId)
{
    if (!IsPlainNumber(strUserId))
        return CString();
    const CString strDir = GetInfoTempDir(PROMPT_LIST_SERVICE, strUserId);
    return strDir.IsEmpty() ? CString() : strDir + FILE_NAME;
}

int SavePromptRecord(const CString& strPath, const InfoExpressRecord& record)
{
    if (strPath.IsEmpty())
        return 1;
    if (::GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES)
    {
        HANDLE h = ::CreateFileA(strPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                 CREATE_NEW, 0, NULL);
        if (h == INVALID_HANDLE_VALUE)
            return 0;
        ::CloseHandle(h);
        WriteIniString(SECTION, KEY_COUNT, "20", strPath);
        WriteIniString(SECTION, KEY_NEXT, "0", strPath);
    }
    const int nCount = GetIniInt(SECTION, KEY_COUNT, 0, strPath);
    int nNext = GetIniInt(SECTION, KEY_NEXT, 0, strPath);
    if (nNext < 0)
        nNext = 0;
    // LIST moves on only after the record is written, so a failed write leaves it in place and the
    // next save uses the same slot.
    if (!WriteIniString(SECTION, SlotKey(nNext), EncodeLetters(&record, sizeof(record)), strPath))
        return 0;
    nNext++;
    // With LISTCOUNT 20, a save into slot 19 makes this 20, which wraps to 0.
    if (nNext >= nCount)
        nNext = 0;
    WriteIniString(SECTION, KEY_NEXT, SlotKey(nNext), strPath);
    return 1;
}

void LoadPromptRecords(const CString& strPath, std::vector<InfoExpressRecord>& records)
{
    records.clear();
    if (strPath.IsEmpty() || ::GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES)
        return;
    int nCount = GetIniInt(SECTION, KEY_COUNT, 0, strPath);
    const int nNext = GetIniInt(SECTION, KEY_NEXT, 0, strPath);
    // A damaged count is held to what a store can hold.
    if (nCount < 0 || nCount > 1000)
        nCount = 0;
    std::vector<int> slots;
    // With LISTCOUNT 20 and LIST 3 the order is 2, 1, 0, then 19 down to 4. Slot 3, the next to be
    // overwritten, is not read.
    for (int i = nNext - 1; i >= 0; i--)
        if (i < nCount || i == 0)
            slots.push_back(i);
    for (int i = nCount - 1; i > nNext; i--)
        slots.push_back(i);
    for (int nSlot : slots)
    {
        InfoExpressRecord record;
        if (ReadSlot(strPath, nSlot, record))
            records.push_back(record);
    }
}

void SplitExpressTitle(const CString& strTitle, CString& strCaption, CString& strBody)
{
    CString strWork = strTitle;
    strWork.TrimLeft();
    strWork.TrimRight();
    strCaption.Empty();
    const int nOpen = strWork.Find('[');
    const int nClose = strWork.Find(']');
    // "[A]B" gives caption "A" and body "B"; "]B[" gives no caption and the body "B[".
    if (nOpen >= 0 && nClose >= 0 && nOpen < nClose)
        strCaption = strWork.Mid(nOpen + 1, nClose - nOpen - 1);
    strBody = nClose >= 0 ? strWork.Mid(nClose + 1) : strWork;
}
