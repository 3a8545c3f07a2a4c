/*
 * Maps a security to its memo folder and reads and writes the two kinds of file in it, the index
 * of fixed-size records and the content text of each note. GetMemoBookName comes first, since the
 * paths are built from the name it approves. A record's creation time is the link to its content
 * file, so NextFreeMemoTime has to pick it before NewMemoRecord makes the record. File failures
 * come back as FALSE or an empty text, with CFile's exceptions caught here.
 */
#include "features/tools/MemoBookFiles.h"
#include "base/InfoConfig.h"
#include "base/StockKey.h"
#include "base/SysPath.h"
#include "fw/File.h"

namespace {

const char kDefaultBook[] = "default";

// A folder of that name does not count as the file.
BOOL FileThere(LPCSTR lpszPath)
{
    const DWORD dwAttr = ::GetFileAttributesA(lpszPath);
    return dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Bytes of the text up to nMaxChars whole GBK characters.
int BytesOfChars(LPCSTR lpszText, int nMaxChars)
{
    const BYTE* p = (const BYTE*)lpszText;
    int n = 0;
    // A lead byte right before the terminator counts as one byte, so n never steps past the zero.
    for (int nChars = 0; p[n] != 0 && nChars < nMaxChars; nChars++)
        n += p[n] >= 0x81 && p[n + 1] != 0 ? 2 : 1;
    return n;
}

CString FirstLine(LPCSTR lpszText)
{
    CString strText(lpszText != NULL ? lpszText : "");
    const int nEnd = strText.FindOneOf("\r\n");
    return nEnd >= 0 ? strText.Left(nEnd) : strText;
}

} // namespace

BOOL GetMemoBookName(const StockKey* pKey, CString& strName)
{
    strName.Empty();
    char szCode[7] = "";
    if (pKey != NULL)
        StockCodeText(*pKey, szCode);
    if (szCode[0] == '\0')
    {
        strName = kDefaultBook;
        return TRUE;
    }
    // The code becomes part of a path, so it has to be a plain name before a folder is built from
    // it.
    if (!IsSafeNameComponent(szCode))
        return FALSE;
    strName = szCode;
    return TRUE;
}

CString GetMemoBookFolder(const CString& strName)
{
    return GetSysPath(SYSPATH_MEMO) + strName + "\\";
}

CString GetMemoBookIndexPath(const CString& strName)
{
    return GetMemoBookFolder(strName) + strName + ".idx";
}

CString GetMemoContentPath(const CString& strName, const MemoRecord& record)
{
    CString strFile;
    // Printed unsigned, so a negative time gives a file name without a minus sign.
    strFile.Format("%lu.cnt", (unsigned long)(uint32_t)record.nCreateTime);
    return GetMemoBookFolder(strName) + strFile;
}

int ParseMemoIndex(const BYTE* pData, size_t nSize, CPtrArray& arrRecords)
{
    const size_t nCount = pData != NULL ? nSize / MEMO_RECORD_SIZE : 0;
    for (size_t i = 0; i < nCount; i++)
    {
        MemoRecord* pRecord = new MemoRecord;
        // The records are allocated here and belong to the caller, who deletes them through the
        // array.
        memcpy(pRecord, pData + i * MEMO_RECORD_SIZE, MEMO_RECORD_SIZE);
        pRecord->nState = MEMO_STATE_SAVED;
        // The title is a text of the file: always ended inside its field.
        pRecord->szTitle[sizeof(pRecord->szTitle) - 1] = '\0';
        arrRecords.Add(pRecord);
    }
    return (int)nCount;
}

BOOL ReadMemoIndexFile(const CString& strName, CPtrArray& arrRecords)
{
    CFile file;
    if (!file.Open(GetMemoBookIndexPath(strName), CFile::modeRead | CFile::shareDenyNone))
        return FALSE;
    try
    {
        const ULONGLONG nLength = file.GetLength();
        const ULONGLONG nWhole = nLength - nLength % MEMO_RECORD_SIZE;
        // An index without a whole record is an empty book and succeeds; one over 256 MB is
        // refused.
        if (nWhole == 0 || nWhole > 0x10000000)
            return nWhole == 0;
        CByteArray bytes;
        bytes.SetSize((INT_PTR)nWhole);
        const UINT nRead = file.Read(bytes.GetData(), (UINT)nWhole);
        // Parses the bytes really read, which may be fewer than asked for.
        ParseMemoIndex(bytes.GetData(), nRead, arrRecords);
    }
    catch (CException* e)
    {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL WriteMemoIndexFile(const CString& strName, const MemoRecord* const* ppRecords, int nCount)
{
    CFile file;
    if (!file.Open(GetMemoBookIndexPath(strName), CFile::modeCreate | CFile::modeWrite))
        return FALSE;
    try
    {
        for (int i = 0; i < nCount; i++)
        {
            // A copy is written, so the caller's record keeps its own state.
            MemoRecord record = *ppRecords[i];
            record.nState = MEMO_STATE_SAVED;
            file.Write(&record, MEMO_RECORD_SIZE);
        }
    }
    catch (CException* e)
    {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

CString ReadMemoContent(const CString& strName, const MemoRecord& record)
{
    CString strPath = GetMemoContentPath(strName, record);
    if (strName == kDefaultBook && !FileThere(strPath))
        strPath = GetMemoBookFolder(strName) + kDefaultBook + ".cnt";
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone))
        return CString();
    CString strText;
    try
    {
        const ULONGLONG nLength = file.GetLength();
        // An empty file and one over 64 MB both read as no text.
        if (nLength == 0 || nLength > 0x4000000)
            return CString();
        char* pBuffer = strText.GetBuffer((int)nLength);
        const UINT nRead = file.Read(pBuffer, (UINT)nLength);
        // Sets the length from the bytes read; the buffer is not ended by a zero of its own.
        strText.ReleaseBuffer((int)nRead);
    }
    catch (CException* e)
    {
        e->Delete();
        return CString();
    }
    // Text up to a zero byte, as the editor would show it.
    return CString((LPCSTR)strText);
}

BOOL WriteMemoContent(const CString& strName, const MemoRecord& record, const CString& strText)
{
    CFile file;
    if (!file.Open(GetMemoContentPath(strName, record), CFile::modeCreate | CFile::modeWrite))
        return FALSE;
    try
    {
        file.Write((LPCSTR)strText, (UINT)strText.GetLength());
    }
    catch (CException* e)
    {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

int32_t NextFreeMemoTime(const CString& strName, const CPtrArray& arrRecords, int32_t tNow)
{
    MemoRecord probe = {};
    for (int32_t t = tNow; t < INT32_MAX; t++)
    {
        BOOL bUsed = FALSE;
        for (INT_PTR i = 0; i < arrRecords.GetSize() && !bUsed; i++)
            bUsed = static_cast<const MemoRecord*>(arrRecords[i])->nCreateTime == t;
        probe.nCreateTime = t;
        // The disk is checked as well as the array, because a content file can outlive its record.
        // With 1000 in the array and 1001.cnt on disk, a start at 1000 gives 1002.
        if (!bUsed && !FileThere(GetMemoContentPath(strName, probe)))
            return t;
    }
    return INT32_MAX;
}

MemoRecord* NewMemoRecord(int32_t tCreate, int32_t nDate)
{
    MemoRecord* pRecord = new MemoRecord;
    memset(pRecord, 0, sizeof(MemoRecord));
    pRecord->nCreateTime = tCreate;
    pRecord->nDate = nDate;
    return pRecord;
}

void SetMemoTitle(MemoRecord& record, LPCSTR lpszTitle)
{
    const CString strLine = FirstLine(lpszTitle);
    // Cleared first, so a shorter title leaves no tail of the longer one before it.
    memset(record.szTitle, 0, sizeof(record.szTitle));
    memcpy(record.szTitle, (LPCSTR)strLine, FitWholeChars(strLine, MEMO_TITLE_MAX));
}

CString MemoTitleFromContent(const CString& strContent)
{
    const CString strLine = FirstLine(strContent);
    // 64 double-byte characters take 128 bytes, so SetMemoTitle may still shorten this when it
    // fills the field.
    return strLine.Left(BytesOfChars(strLine, MEMO_TITLE_MAX));
}
