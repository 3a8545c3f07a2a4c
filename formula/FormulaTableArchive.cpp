/*
 * Moves a whole formula table between memory and one archive stream. Storing walks the table
 * twice, first to count and then to write, into a temporary file that takes the target's place
 * only when complete. Loading reads key and item in turn, builds the object its marker byte calls
 * for, and puts it into the table before going on to the next. Exceptions end here in both
 * directions: storing turns them into a 0, loading stops and keeps what it has. Hooks may add data
 * behind an item, so the storing and loading hooks must agree on its length.
 */
#include "formula/FormulaTableArchive.h"
#include "base/ConditionGroupList.h"
#include "base/FormulaTable.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "formula/ExpValue.h"
#include "fw/Archive.h"
#include "fw/ArchiveException.h"
#include "fw/File.h"
#include "fw/afxwin.h"
#include "fw/MoveInPlace.h"
#include <memory>
#include <set>

namespace {

// Marker bytes of an item's archive form.
enum : BYTE
{
    ITEM_NOTHING = 0,
    ITEM_FORMULA = 1,
    ITEM_CONDITIONS = 2,
};

// An item takes at least its key's length byte and its marker byte.
const ULONGLONG MIN_ITEM_BYTES = 2;

// The map hands out untyped pointers, so every entry must point to a CObject before its class can
// be asked.
bool IsStoredItem(const void* pItem)
{
    return pItem != NULL && ((CObject*)pItem)->IsKindOf(RUNTIME_CLASS(CExpValue));
}

// Keeps the trailing backslash: "C:\a\b.exp" gives "C:\a\", and a bare "b.exp" gives ".\", the
// current folder.
CString FolderOf(const CString& strPath)
{
    const int n = strPath.ReverseFind('\\');
    return n >= 0 ? strPath.Left(n + 1) : CString(".\\");
}

int StoreTable(CFormulaTable* pTable, const CString& strPath, FormulaItemHook onItem)
{
    // The count precedes the items in the file, so it is taken in a pass of its own; both passes
    // must use the same filter, or the loader would expect a wrong number of items.
    LONG nCount = 0;
    POSITION pos = pTable->GetStartPosition();
    while (pos != NULL)
    {
        CString strKey;
        void* pItem = NULL;
        pTable->GetNextAssoc(pos, strKey, pItem);
        if (IsStoredItem(pItem))
            nCount++;
    }
    // Returning before the temporary file is made leaves an existing target untouched when there
    // is nothing to store.
    if (nCount == 0)
        return 0;
    char szTemp[MAX_PATH] = {};
    // With 0 as the unique number the call also creates the file, so each later failure has to
    // delete it. It lies in the target's folder so that the final move stays on one volume.
    if (::GetTempFileNameA(FolderOf(strPath), "tmp", 0, szTemp) == 0)
        return 0;
    bool bWritten = false;
    try
    {
        CFile file(szTemp, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary);
        CArchive ar(&file, CArchive::store);
        ar << nCount;
        pos = pTable->GetStartPosition();
        while (pos != NULL)
        {
            CString strKey;
            void* pItem = NULL;
            pTable->GetNextAssoc(pos, strKey, pItem);
            if (!IsStoredItem(pItem))
                continue;
            ar << strKey;
            ((CValue*)pItem)->Serialize(ar);
            if (onItem != NULL)
                onItem((CValue*)pItem, &ar, FORMULA_ITEM_STORED);
        }
        // The archive still buffers data, so it is closed before the file is flushed; a full disk
        // then throws here, before bWritten is set.
        ar.Close();
        file.Flush();
        file.Close();
        bWritten = true;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    if (bWritten && AfxMoveFileInPlace(szTemp, strPath))
        return 1;
    ::DeleteFileA(szTemp);
    // Only a failed replacement is logged; a failed write just returns 0.
    if (bWritten)
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_FORMULABASE, "FormulaTableArchive", __LINE__,
                                      "公式文件不能写入: " + strPath));
    return 0;
}

// One item of the file, or null for an item that stores nothing.
CValue* ReadItem(CArchive& ar, const CString& strKey)
{
    // The marker is consumed here, so the item's Serialize starts at the byte behind it.
    BYTE cMarker = ITEM_NOTHING;
    ar >> cMarker;
    switch (cMarker)
    {
    case ITEM_NOTHING:
        return NULL;
    case ITEM_FORMULA:
    {
        // The smart pointer frees the half-read value when Serialize throws.
        std::unique_ptr<CExpValue> pValue(new CExpValue);
        CExpression* pFormula = new CExpression;
        pValue->SetValuePtr(pFormula);
        pFormula->SetName(strKey);
        pValue->Serialize(ar);
        return pValue.release();
    }
    case ITEM_CONDITIONS:
    {
        std::unique_ptr<CExpValue> pValue(new CExpValue);
        pValue->AddValueFlags(FORMULA_VALUE_CONDITIONS);
        pValue->Serialize(ar);
        return pValue.release();
    }
    default:
        // An unknown marker gives no way to tell where the item ends, so the whole load stops
        // rather than this item alone.
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
        return NULL;
    }
}

// Null, an item of another class and a value without a formula all count as not frequent.
bool IsFrequent(CValue* pItem)
{
    CExpValue* pValue = DYNAMIC_DOWNCAST(CExpValue, pItem);
    CExpression* pFormula = pValue != NULL ? pValue->GetFormula() : NULL;
    return pFormula != NULL && pFormula->IsStyle(FORMULA_STYLE_FREQUENT) != 0;
}

void LoadTable(CFormulaTable* pTable, CFile& file, CWnd* pCombo, FormulaLoadedHook onLoaded, FormulaItemHook onItem)
{
    const ULONGLONG nLength = file.GetLength();
    CArchive ar(&file, CArchive::load);
    ar.m_strFileName = file.GetFilePath();
    LONG nCount = 0;
    ar >> nCount;
    // For example, a file of 104 bytes has 100 left after the count, room for at most 50 items; a
    // stored count of 1000 is cut to 50.
    const ULONGLONG nMost = nLength > sizeof(LONG) ? (nLength - sizeof(LONG)) / MIN_ITEM_BYTES : 0;
    if (nCount <= 0)
        return;
    if ((ULONGLONG)nCount > nMost)
        nCount = (LONG)nMost;
    for (LONG i = 0; i < nCount; i++)
    {
        CString strKey;
        ar >> strKey;
        // The item is read whole before the table changes, so a throw here leaves an older item of
        // the same key in place.
        CValue* pItem = ReadItem(ar, strKey);
        if (pItem == NULL)
            continue;
        if (pCombo != NULL && pCombo->GetSafeHwnd() != NULL)
            pCombo->SendMessage(CB_ADDSTRING, 0, (LPARAM)(LPCSTR)strKey);
        CValue* pOld = NULL;
        if (pTable->LookupNameMap(strKey, pOld))
        {
            // The hook must see the old item while it still exists, and the table must let go of
            // it before the delete.
            if (pOld != NULL && onLoaded != NULL && IsFrequent(pOld))
                onLoaded(pOld, 0, 0, (char)FORMULA_ITEM_STORED);
            pTable->RemoveValue(pOld);
            pTable->RemoveKey(strKey);
            delete pOld;
        }
        pTable->SetIndexOnly(strKey, pItem);
        if (onLoaded != NULL && IsFrequent(pItem))
            onLoaded(pItem, 0, 0, (char)FORMULA_ITEM_LOADED);
        // The hook has to read exactly what its storing counterpart wrote, because the next key
        // follows directly in the stream.
        if (onItem != NULL)
            onItem(pItem, &ar, FORMULA_ITEM_LOADED);
    }
}

} // namespace

CString GetFormulaTableFilePath(LPCSTR lpszFile)
{
    if (lpszFile != NULL && *lpszFile != '\0')
        return lpszFile;
    CString strPath;
    // No separator is added, so the settings path has to end with one.
    strPath.Format("%sCompileFile.exp", (LPCSTR)GetSysPath(SYSPATH_SETTING));
    return strPath;
}

int SerializeFormulaTable(BOOL bStore, CFormulaTable* pTable, CWnd* pCombo, LPCSTR lpszFile, FormulaLoadedHook onLoaded,
                          FormulaItemHook onItem)
{
    if (pTable == NULL)
        return 0;
    const CString strPath = GetFormulaTableFilePath(lpszFile);
    if (bStore)
        return StoreTable(pTable, strPath, onItem);
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return 0;
    ReadFormulaTable(pTable, &file, pCombo, onLoaded, onItem);
    // Abort closes the file without throwing, and nothing was written that a failed close could
    // lose.
    file.Abort();
    return 1;
}

void ReadFormulaTable(CFormulaTable* pTable, CFile* pFile, CWnd* pCombo, FormulaLoadedHook onLoaded,
                      FormulaItemHook onItem)
{
    if (pTable == NULL || pFile == NULL)
        return;
    try
    {
        LoadTable(pTable, *pFile, pCombo, onLoaded, onItem);
    }
    catch (CException* e)
    {
        // A short or damaged file: the items read whole stay.
        e->Delete();
    }
    catch (...)
    {
    }
}

void FreeFormulaTableItems(CFormulaTable* pTable)
{
    if (pTable == NULL)
        return;
    // The same item can be in both the map and the ordered list; the set makes sure it is deleted
    // once.
    std::set<void*> items;
    POSITION pos = pTable->GetStartPosition();
    while (pos != NULL)
    {
        CString strKey;
        void* pItem = NULL;
        pTable->GetNextAssoc(pos, strKey, pItem);
        if (pItem != NULL)
            items.insert(pItem);
    }
    for (INT_PTR i = 0; i < pTable->GetOrderedCount(); i++)
        if (pTable->GetOrderedAt(i) != NULL)
            items.insert(pTable->GetOrderedAt(i));
    // The table is emptied first so that it holds no pointer to an item already deleted.
    pTable->RemoveAll();
    for (void* pItem : items)
        delete (CValue*)pItem;
}
