#include "market/MemoIndex.h"
#include "base/RunLog.h"
#include "base/SysPath.h"

CString GetMemoIndexPath(LPCSTR lpszCode)
{
    CString strCode(lpszCode);
    return GetSysPath(SYSPATH_MEMO) + strCode + "\\" + strCode + ".idx";
}

void FreeMemoIndex(CPtrArray& arrRecords)
{
    for (INT_PTR i = 0; i < arrRecords.GetSize(); i++)
        delete[] static_cast<BYTE*>(arrRecords[i]);
    arrRecords.RemoveAll();
}

int LoadMemoIndex(const StockKey* pKey, CPtrArray& arrRecords)
{
    if (pKey == NULL)
        return 0;
    char szCode[7];
    StockCodeText(*pKey, szCode);
    if (szCode[0] == '\0')
        return 0;
    FreeMemoIndex(arrRecords);

    CFile file;
    if (!file.Open(GetMemoIndexPath(szCode), CFile::modeRead | CFile::shareDenyNone))
        return 0;
    try
    {
        ULONGLONG nRecords = file.GetLength() / MEMO_INDEX_RECORD_SIZE;
        for (ULONGLONG i = 0; i < nRecords; i++)
        {
            BYTE* pRecord = new BYTE[MEMO_INDEX_RECORD_SIZE];
            if (file.Read(pRecord, MEMO_INDEX_RECORD_SIZE) == MEMO_INDEX_RECORD_SIZE)
                arrRecords.Add(pRecord);
            else
                delete[] pRecord;
        }
    }
    catch (CFileException* e)
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, "StockManager", 0, DescribeFileException(e)));
        e->Delete();
    }
    catch (CException* e)
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, "StockManager", 0, "LoadMemoIndex other Exception"));
        e->Delete();
    }
    return (int)arrRecords.GetSize();
}
