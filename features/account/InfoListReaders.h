// Readers of the information service's list answers (the keys and values of
// a pair line, see InfoTextAnswer.h): grades with their fees, services with
// their kinds, departments, operators and rights, into maps of numbered
// name items, row tables and combo boxes. Item ids are the reading order.
#pragma once
#include "fw/afxtempl.h"
#include "base/IdNameItem.h"
#include "features/account/InfoTableRows.h"

class CComboBox;

typedef CMap<int, int, IdNameItem, IdNameItem&> IdNameItemMap;
typedef CMap<int, int, int, int> IdToIdMap;

// The grade number of the user's current grade as the grade wizard knows
// it; -1 while none is known.
extern int g_nWizardRankNo;

// Grades of a getrankinfo answer (ten '|'-separated fields a grade) into
// the grade map and the commission (3 columns) and fee (4 columns) tables,
// row 0 the headings. 0 and nothing changed for no keys, unequal counts or
// a first value of fewer than 9 fields; 0 with what was read when a grade
// has fewer than 10 fields; else 1. With bRestrictTop the top grade is
// withdrawn unless the current grade is the top one or the one below it.
int ParseRankInfo(IdNameItemMap& grades, InfoTableRows& commission, InfoTableRows& fees, const CStringArray& arrKeys,
                  const CStringArray& arrValues, int bRestrictTop);
// Services of a getservicedetail answer (key the kind number; fields kind
// name, service number, service name with an optional ",<hidden flag>",
// description): the service and service-to-kind maps are rebuilt, the
// kind map only grows. 0 for empty or unequal arrays, else 1.
int ParseServiceDetail(IdToIdMap& serviceKinds, IdNameItemMap& services, IdNameItemMap& kinds,
                       const CStringArray& arrKeys, const CStringArray& arrValues, int nUnused);
// Numbered names (departments, operators; the name ends at '|') into the
// map and the combo box (may be null): the result of FillComboFromMap; 0
// for empty or unequal arrays.
int ParseIdNameList(IdNameItemMap& map, const CStringArray& arrKeys, const CStringArray& arrValues,
                    CComboBox* pCombo, int nOrder);
// Rights (fields mask, name, text with 0x02 for line breaks); masks of a
// repeated key are joined. 0 for empty or unequal arrays, else 1.
int ParseRightsList(IdNameItemMap& map, const CStringArray& arrKeys, const CStringArray& arrValues);
// The map's names into the (unsorted) combo box by item id, item data the
// keys: order 0 lowest id first, selecting nSelect; else highest first,
// preselecting the user's highest open grade. 0 without a combo box or
// items, else 1.
int FillComboFromMap(const IdNameItemMap& map, CComboBox* pCombo, int nSelect, int nOrder);
// The key of the first entry with that item id (or name, letter case
// ignored): 1 and the key; 0 otherwise (the key -1 when the map has
// entries).
int FindKeyOfItemId(int nId, int& nKey, const IdNameItemMap& map);
int FindKeyOfItemName(const CString& strName, int& nKey, const IdNameItemMap& map);
// The unsigned decimal value of each text (-1 for one that does not start
// with a number) into the array; 0 for an empty list, else 1.
int ParseUnsignedList(const CStringArray& arrTexts, CDWordArray& arrNumbers);
