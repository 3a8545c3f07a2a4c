// The compiled-formula file (by default Setting\CompileFile.exp): a whole
// formula table in the framework's archive form. An int32 item count, then
// per item its key in the table and the item's own archive form (a marker
// byte, then the formula or the screening-condition list, CExpValue).
#pragma once
#include "fw/afx.h"

class CArchive;
class CFormulaTable;
class CValue;
class CWnd;

// Codes the hooks receive: after an item was written, after one was read.
enum
{
    FORMULA_ITEM_STORED = 45,
    FORMULA_ITEM_LOADED = 43,
};

// Called with a loaded item whose formula is on the frequent list (style
// bit 0x1), null, null and FORMULA_ITEM_LOADED; and with such an item that a
// later item of the same key replaces, null, null and FORMULA_ITEM_STORED
// before it is deleted. The program passes UpdateBottomIndicatorList, for
// which the codes add and remove the item.
typedef int (*FormulaLoadedHook)(CObject* pItem, int nReserved1, int nReserved2, char chCode);
// Called after each item is written (FORMULA_ITEM_STORED) or read
// (FORMULA_ITEM_LOADED) with the archive, so that a caller keeps data of
// its own behind each item in the same stream.
typedef void (*FormulaItemHook)(CValue* pItem, CArchive* pArchive, int nCode);

// The path of the compiled-formula file: the name given, or the default.
CString GetFormulaTableFilePath(LPCSTR lpszFile);

// Stores (bStore) or loads the table.
// Storing needs at least one formula value in the table: it writes a
// temporary file beside the target and then replaces the target in one
// step, so a store that fails part-way leaves the old file as it was.
// 1 when written; 0 for an empty table or when the file cannot be written.
// Loading adds every item read to the table under its key (a key already
// there gives up its old item, which is deleted) without touching the
// table's insertion order; the combo box (optional) gets each key. Counts
// are bounded by the bytes of the file; a short or damaged file keeps the
// items read whole before the damage. 1 when the file was opened, else 0.
int SerializeFormulaTable(BOOL bStore, CFormulaTable* pTable, CWnd* pCombo = NULL, LPCSTR lpszFile = NULL,
                          FormulaLoadedHook onLoaded = NULL, FormulaItemHook onItem = NULL);

// Loads the table from an open file (a memory file too), as
// SerializeFormulaTable loads it.
void ReadFormulaTable(CFormulaTable* pTable, CFile* pFile, CWnd* pCombo = NULL, FormulaLoadedHook onLoaded = NULL,
                      FormulaItemHook onItem = NULL);

// Deletes every item of the table's map and empties the table.
void FreeFormulaTableItems(CFormulaTable* pTable);
