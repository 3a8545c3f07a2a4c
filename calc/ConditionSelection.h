// Condition selection: the worker that tests every security of the range
// against one condition or groups of conditions, the description of the
// conditions and the per-security lists of matching dates it keeps.
#pragma once
#include "calc/CalcConditionGroup.h"
#include "fw/afxwin.h"

struct StockKey;
class SelectConditionItem;

// The worker routine (parameter: the state word).
DWORD WINAPI RunConditionSelection(LPVOID pState);

// The condition's description with the label of its formula kind.
CString DescribeCondition(SelectConditionItem* pCondition);
// "1.下列条件同时成立" / "1.下列条件之一成立" per group, then "1.1" and the
// condition's description per condition, every line ended by "\r\n".
CString DescribeConditions(CalcConditionGroup* const* ppGroups, int nGroups);
// The description of the last selection.
CString GetSelectionDescription();

// Frees every stored match list; bDestroy also deletes the map.
void ClearSelectionMatches(bool bDestroy);
// Stores the list (taken) under the security's whole key; a key that has
// a list keeps it and the new one is deleted.
void StoreSelectionMatches(const StockKey* pKey, ConditionMatchList* pList);
// The stored list of the security, or null. The list stays the library's.
const ConditionMatchList* FindSelectionMatches(const StockKey* pKey);
// The formula data source's lookup of a security's records: copies the
// dates of the security's stored matches (undated matches left out) into
// the array, emptied first; the number copied.
int LookupQuoteInfo(const StockKey* pKey, CDWordArray& dates);
