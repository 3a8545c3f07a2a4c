// The report grid's stock list as a block text file, the grid as text in
// the SaveGridInfo\ folder, and a shown column's record made anew from the
// catalogue.
#include "grid/KqGridTable.h"
#include "base/DeviceNames.h"
#include "base/SysPath.h"
#include <string.h>
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnRecord.h"
#include "fw/FileDialog.h"
#include "fw/FileException.h"
#include "fw/StdioFile.h"
#include "fw/WinApp.h"

int CKqGridTable::RenewColumn(int, WORD wId)
{
    const int nIndex = GetColumnIndex(wId);
    if (nIndex < 0 || !IsCatalogueColumn(wId))
        return -1;
    delete static_cast<ColumnRecord*>(m_columns[nIndex]);
    m_columns[nIndex] = new ColumnRecord(wId);
    RebuildColumnIndex();
    return (int)m_columns.GetSize();
}

CString CKqGridTable::FormatStockList(int* pCount)
{
    CString strText;
    int nLines = 0;
    for (INT_PTR i = 0; i < m_stocks.GetSize(); i++)
    {
        const StockEntry* pStock = static_cast<const StockEntry*>(m_stocks[i]);
        if (pStock == NULL)
            continue;
        CString strLine;
        strLine.Format("%i %s %s\n", (int)(short)pStock->m_key.wMarketType, (LPCSTR)pStock->GetCode(),
                       (LPCSTR)pStock->GetName());
        strText += strLine;
        nLines++;
    }
    if (pCount != NULL)
        *pCount = nLines;
    return strText;
}

int CKqGridTable::WriteStockList(LPCSTR lpszPath)
{
    int nLines = 0;
    const CString strText = FormatStockList(&nLines);
    CStdioFile file;
    if (lpszPath == NULL || !file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText))
        return -1;
    try
    {
        file.WriteString(strText);
        file.Close();
    }
    catch (CFileException* e)
    {
        e->Delete();
        file.Abort();
        return -1;
    }
    return nLines;
}

int CKqGridTable::ExportStocks()
{
    CFileDialog dialog(FALSE, "txt", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "文本文件(*.txt)|*.txt||", this);
    if (dialog.DoModal() != IDOK)
        return -1;
    BeginWaitCursor();
    const int nLines = WriteStockList(dialog.GetPathName());
    EndWaitCursor();
    if (nLines < 0)
        AfxMessageBox("导出板块失败, 请重试!");
    return nLines;
}

CString CKqGridTable::GetSaveDir()
{
    return GetSysPath(SYSPATH_SAVEGRIDINFO);
}

BOOL CKqGridTable::SaveAsText()
{
    const CString strDir = GetSaveDir();
    ::CreateDirectoryA(strDir, NULL);
    return SaveToCsvFile(strDir + MakeSaveFileName(GetTableTitle()));
}

CString CKqGridTable::MakeSaveFileName(LPCSTR lpszTitle)
{
    // The title names a file of the folder: path separators, the other
    // characters a file name cannot hold and control characters become '_'
    // (the second byte of a double-byte character is left as it is).
    CString strName = lpszTitle != NULL ? lpszTitle : "";
    const int nLength = strName.GetLength();
    for (int i = 0; i < nLength; i++)
    {
        const BYTE c = (BYTE)strName[i];
        if (::IsDBCSLeadByteEx(936, c) && i + 1 < nLength)
        {
            i++;
            continue;
        }
        if (c < 0x20 || strchr("\\/:*?\"<>|", c) != NULL)
            strName.SetAt(i, '_');
    }
    if (strName.IsEmpty() || IsDeviceFileName(strName))
        strName = "_" + strName;
    return strName + ".TXT";
}
