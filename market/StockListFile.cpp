/*
 * Restores market tables from binary stock-list files and writes them back. The folder scan finds
 * or creates a table for each file name and passes it to the reader, which checks the content
 * before replacing the table block, entries and indexes under the table lock. Saving builds the
 * whole file image under that lock and writes it afterwards. The scan already holds the lock when
 * the reader takes it, so the lock must allow nested entry by one thread. Intraday cache files are
 * deleted when their date differs from the table's.
 */
#include "market/StockListFile.h"
#include "base/RunLog.h"
#include "market/MarketTables.h"
#include "base/SysPath.h"
#include <vector>

namespace
{
CString FolderOrInitDat(LPCSTR lpszFolder)
{
    // The result ends in a backslash unless it is empty, so callers can append a file name
    // directly.
    CString strFolder = (lpszFolder != NULL && *lpszFolder != '\0') ? CString(lpszFolder) : GetSysPath(SYSPATH_INITDAT);
    if (!strFolder.IsEmpty() && strFolder.Right(1) != "\\")
        strFolder += "\\";
    return strFolder;
}

void ReportFileException(const CFileException* e, int nLine)
{
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, ".\\StockListFile.cpp", nLine, DescribeFileException(e)));
}
} // namespace

CString GetStockListFilePath(WORD wMarketType, LPCSTR lpszFolder)
{
    CString strPath;
    strPath.Format("%s%d.int", (LPCSTR)FolderOrInitDat(lpszFolder), (int)wMarketType);
    return strPath;
}

int LoadMarketTableFile(MarketTable* pTable, LPCSTR lpszFolder)
{
    if (pTable == NULL)
        return 0;
    CString strPath = GetStockListFilePath(pTable->m_wMarketType, lpszFolder);
    CFile file;
    CFileException error;
    // Opened for writing too, because the reader empties a file it rejects.
    if (!file.Open(strPath, CFile::modeReadWrite | CFile::shareDenyWrite | CFile::typeBinary, &error))
        return 0;
    return ReadMarketTableFile(pTable, file);
}

int ReadMarketTableFile(MarketTable* pTable, CFile& file)
{
    if (pTable == NULL)
        return 0;
    try
    {
        ULONGLONG nLength = file.GetLength();
        long lVersion = 0;
        // With a 6272-byte block the head takes 6280 bytes, and the entries start right behind it.
        const int nHeadBytes = 4 + MarketTable::FILE_BLOCK_SIZE + 4;
        if (nLength <= 8 || file.Read(&lVersion, 4) != 4 || lVersion != STOCK_LIST_FILE_VERSION ||
            nLength < (ULONGLONG)nHeadBytes)
        {
            file.SetLength(0);
            return 0;
        }
        std::vector<BYTE> block(MarketTable::FILE_BLOCK_SIZE);
        long lCount = 0;
        if (file.Read(block.data(), (UINT)block.size()) != block.size() || file.Read(&lCount, 4) != 4)
        {
            file.SetLength(0);
            return 0;
        }
        const int nImage = pTable->GetEntryImageSize();
        // Never more entries than the file holds.
        ULONGLONG nFit = (nLength - nHeadBytes) / (ULONGLONG)nImage;
        // A stored count of 12 in a file of 6800 bytes with 52-byte images becomes 10, since (6800
        // - 6280) / 52 = 10. A negative count becomes 0.
        int nCount = (int)std::max<long>(0, std::min<ULONGLONG>((ULONGLONG)std::max<long>(lCount, 0), nFit));
        std::vector<BYTE> images((size_t)nCount * nImage);
        if (nCount > 0 && file.Read(images.data(), (UINT)images.size()) != images.size())
            nCount = 0;

        // Taken only after the last read, so a rejected file or a read exception leaves the table
        // as it was.
        CMarketTablesLock lock;
        // Overwrites the start of the table object in one copy, so its leading fields must stay
        // plain data in the stored order.
        memcpy(static_cast<void*>(pTable), block.data(), block.size());
        // Brought into range before other code can use it as a bound on the sub-market records.
        pTable->m_nSubMarketCount =
            (short)std::min<int>(std::max<int>(pTable->m_nSubMarketCount, 0), MAX_SUB_MARKETS);
        pTable->ResizeStocks(nCount);
        for (int i = 0; i < nCount; i++)
        {
            StockEntryImage image;
            // Steps by the table's image size but takes only the common part; extra bytes of a
            // wider image are skipped.
            memcpy(&image, &images[(size_t)i * nImage], sizeof(image));
            // Constructed anew in each round, so no value carries over from the previous entry.
            StockEntry scratch;
            scratch.m_key = image.key;
            memcpy(scratch.m_szName, image.szName, sizeof(scratch.m_szName));
            memcpy(scratch.m_szPinyin, image.szPinyin, sizeof(scratch.m_szPinyin));
            scratch.m_lRefPrice = image.lRefPrice;
            scratch.m_lAvgVolume5 = image.lAvgVolume5;
            StockEntry* pEntry = pTable->GetStockAt(i);
            pEntry->CopyFrom(&scratch);
            pTable->AddEntryToIndexes(pEntry, i);
        }
        return 1;
    }
    catch (CFileException* e)
    {
        ReportFileException(e, __LINE__);
        // A thrown CFileException is owned by the catcher and must be deleted, after the report
        // has used it.
        e->Delete();
    }
    return 0;
}

int SaveMarketTableFile(MarketTable* pTable, LPCSTR lpszFolder)
{
    if (pTable == NULL)
        return 0;
    // The image of the file is made under the lock and written outside it.
    std::vector<BYTE> bytes;
    WORD wType;
    {
        CMarketTablesLock lock;
        // Copied under the lock because the path is built after the lock is released.
        wType = pTable->m_wMarketType;
        const int nImage = pTable->GetEntryImageSize();
        long lCount = pTable->GetStockCount();
        // Ten entries of 52 bytes make 6280 + 520 = 6800 bytes. Resizing fills with zeros, so the
        // tail of a wider image is written as zeros.
        bytes.resize(4 + MarketTable::FILE_BLOCK_SIZE + 4 + (size_t)lCount * nImage);
        BYTE* p = bytes.data();
        long lVersion = STOCK_LIST_FILE_VERSION;
        memcpy(p, &lVersion, 4);
        memcpy(p + 4, static_cast<const void*>(pTable), MarketTable::FILE_BLOCK_SIZE);
        memcpy(p + 4 + MarketTable::FILE_BLOCK_SIZE, &lCount, 4);
        p += 4 + MarketTable::FILE_BLOCK_SIZE + 4;
        for (long i = 0; i < lCount; i++, p += nImage)
        {
            const StockEntry* pEntry = pTable->GetStockAt(i);
            StockEntryImage image;
            memset(&image, 0, sizeof(image));
            image.key = pEntry->m_key;
            memcpy(image.szName, pEntry->m_szName, sizeof(image.szName));
            memcpy(image.szPinyin, pEntry->m_szPinyin, sizeof(image.szPinyin));
            image.lRefPrice = pEntry->m_lRefPrice;
            image.lAvgVolume5 = pEntry->m_lAvgVolume5;
            memcpy(p, &image, sizeof(image));
        }
    }
    CString strPath = GetStockListFilePath(wType, lpszFolder);
    CFile file;
    CFileException error;
    if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite | CFile::typeBinary, &error))
    {
        // This exception object lives on the stack and must not be deleted, unlike a thrown one.
        ReportFileException(&error, __LINE__);
        return 0;
    }
    try
    {
        file.Write(bytes.data(), (UINT)bytes.size());
        // Closing inside the try lets an exception from Close also end in 0.
        file.Close();
        return 1;
    }
    catch (CFileException* e)
    {
        ReportFileException(e, __LINE__);
        e->Delete();
    }
    return 0;
}

int SaveMarketTableFileOfType(WORD wMarketType)
{
    return SaveMarketTableFile(GetMarketTableOfType(wMarketType));
}

void ReadStockByFile(LPCSTR lpszFolder)
{
    CString strFolder = FolderOrInitDat(lpszFolder);
    CFileFind finder;
    BOOL bMore = finder.FindFile(strFolder + "*.int");
    while (bMore)
    {
        // CFileFind needs this call before the properties of even the first file can be read; the
        // result tells whether more follow.
        bMore = finder.FindNextFile();
        if (finder.IsDirectory() || finder.IsDots())
            continue;
        // "12.int" gives 12; a title that doesn't start with a number gives 0 and is skipped.
        WORD wType = (WORD)atoi(finder.GetFileTitle());
        if (wType == 0)
            continue;
        CMarketTablesLock lock;
        MarketTable* pTable = GetMarketTableMap().Find(MarketTypeOf(wType));
        if (pTable == NULL)
        {
            pTable = new MarketTable;
            pTable->m_wMarketType = MarketTypeOf(wType);
            if (!AddMarketTable(pTable))
            {
                // A table that was not added still belongs to this function. An added one stays in
                // the map, even when loading its file then fails.
                delete pTable;
                continue;
            }
        }
        LoadMarketTableFile(pTable, strFolder);
        AssignSubMarketCommandIds(wType);
    }
    // Runs after the loop, when the tables of all files have been handled.
    AddAllKindGroups(MARKET_TYPE_ALL_GROUP);
}

void RemoveStaleIntradayFile(MarketTable* pTable)
{
    if (pTable == NULL)
        return;
    long lTableDate;
    WORD wType;
    {
        CMarketTablesLock lock;
        lTableDate = pTable->m_lDate;
        wType = pTable->m_wMarketType;
    }
    CString strPath;
    strPath.Format("%s%d.fen", (LPCSTR)GetSysPath(SYSPATH_FENSHIDAT), (int)wType);
    // Stays 0 when the file is under 16 bytes or can't be read, so it counts as stale unless the
    // table's date is 0 too.
    long lFileDate = 0;
    {
        // The inner block closes the file before the deletion below, which Windows would refuse
        // while this handle is open.
        CFile file;
        if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
            return;
        long head[4] = { 0, 0, 0, 0 };
        try
        {
            if (file.GetLength() >= 16 && file.Read(head, 16) == 16)
                lFileDate = head[1];
        }
        catch (CFileException* e)
        {
            e->Delete();
        }
    }
    if (lFileDate != lTableDate)
        DeleteFileA(strPath);
}
