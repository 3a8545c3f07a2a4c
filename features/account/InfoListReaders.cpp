/*
 * Turns the key and value arrays of service answers into maps of numbered name items, row tables
 * and combo boxes. The answer parsers first check that both arrays have the same non-zero size,
 * then split the values into fields and number the items as they are read. FillComboFromMap
 * depends on those ids: a hash map keeps no order, so it looks up one id after another with
 * FindKeyOfItemId and stores the map key as item data. g_nWizardRankNo is shared state that
 * decides whether ParseRankInfo withdraws the top grade.
 */
#include "features/account/InfoListReaders.h"
#include "base/UserServiceInfo.h"
#include "features/account/InfoServiceText.h"
#include "fw/ComboBox.h"
#include "market/UserServiceCodec.h"
#include <stdio.h>
#include <stdlib.h>

int g_nWizardRankNo = -1;

namespace {

const char FIELD = '|';

// The parsers index both arrays with the same counter, so unequal sizes have to be refused before
// any output is touched.
bool SameCounts(const CStringArray& arrKeys, const CStringArray& arrValues)
{
    return arrKeys.GetSize() > 0 && arrValues.GetSize() > 0 && arrKeys.GetSize() == arrValues.GetSize();
}

// The unsigned decimal value of a text ("%u"); -1 when it does not start
// with a number.
int UnsignedOf(const CString& strText)
{
    unsigned int u = 0;
    return sscanf(strText, "%u", &u) == 1 ? (int)u : -1;
}

int DecimalOf(const CString& strText)
{
    // Text without a number gives 0 here, where UnsignedOf gives -1.
    return (int)strtol(strText, NULL, 10);
}

// The text with every byte c replaced by CR LF.
CString WithLineBreaks(const CString& strText, char c)
{
    CString strOut(strText);
    strOut.Replace(CString(c, 1), "\r\n");
    return strOut;
}

void SetRow(InfoTableRows& table, int nRow, LPCSTR a, LPCSTR b, LPCSTR c, LPCSTR d = NULL)
{
    InfoTableRow& row = table[nRow];
    row[0] = a;
    row[1] = b;
    row[2] = c;
    // Serves both tables: commission rows have three cells and fee rows four, so the last cell is
    // written only when it is passed and present.
    if (d != NULL && row.GetSize() > 3)
        row[3] = d;
}

} // namespace

int ParseRankInfo(IdNameItemMap& grades, InfoTableRows& commission, InfoTableRows& fees, const CStringArray& arrKeys,
                  const CStringArray& arrValues, int bRestrictTop)
{
    const int n = (int)arrKeys.GetSize();
    if (n < 1 || !SameCounts(arrKeys, arrValues))
        return 0;
    CStringArray fields;
    // Checked before anything is cleared, so a refused answer keeps the old contents. A first
    // value of exactly nine fields passes here but is skipped in the loop, so the result is then 0
    // with the outputs already rebuilt.
    if (SplitFields(arrValues[0], FIELD, fields) < 9)
        return 0;
    grades.RemoveAll();
    commission.SetTableSize(3, n + 1);
    fees.SetTableSize(4, n + 1);
    SetRow(commission, 0, "等级", "指标类型", "最小值");
    SetRow(fees, 0, "等级", "一月", "季度", "半年");
    int nCount = 0;
    for (int i = 0; i < n; i++)
    {
        if (SplitFields(arrValues[i], FIELD, fields) < 10)
            continue;
        const int nGrade = UnsignedOf(arrKeys[i]);
        IdNameItem item(nCount, fields[0]);
        if (!fields[7].IsEmpty())
            item.SetValueText(UnsignedOf(fields[7]), WithLineBreaks(fields[9], '\x03'));
        grades.SetAt(nGrade, item);
        // Fields "x" and "100" give the cell "x-100元". The row follows i and not nCount, so a
        // skipped grade leaves its row unfilled.
        SetRow(commission, i + 1, fields[0], fields[1] + "-" + fields[2] + "元", fields[6]);
        // The fee fields come in the reverse of the column order: field 5 is the month, 4 the
        // quarter and 3 the half year.
        SetRow(fees, i + 1, fields[0], fields[5] + "元", fields[4] + "元", fields[3] + "元");
        nCount++;
    }
    if (nCount != n)
        return 0;
    if (bRestrictTop)
    {
        IdNameItem current;
        // Ids run from 0, so the top grade has id n - 1. With n = 5 the top grade stays for a
        // current id of 3 or 4; for a lower id or an unknown grade it is withdrawn.
        if (!grades.Lookup(g_nWizardRankNo, current) || current.id < n - 2)
        {
            int nTopKey = -1;
            if (FindKeyOfItemId(n - 1, nTopKey, grades))
                grades.RemoveKey(nTopKey);
            // Row 0 is the heading, so row n is the last grade read, the same one just taken out
            // of the map.
            commission.RemoveAt(n);
            fees.RemoveAt(n);
        }
    }
    return 1;
}

int ParseServiceDetail(IdToIdMap& serviceKinds, IdNameItemMap& services, IdNameItemMap& kinds,
                       const CStringArray& arrKeys, const CStringArray& arrValues, int)
{
    if (!SameCounts(arrKeys, arrValues))
        return 0;
    serviceKinds.RemoveAll();
    services.RemoveAll();
    for (INT_PTR i = 0; i < arrValues.GetSize(); i++)
    {
        CStringArray fields;
        if (SplitFields(arrValues[i], FIELD, fields) < 4)
            continue;
        const int nKind = DecimalOf(arrKeys[i]);
        IdNameItem kind;
        if (!kinds.Lookup(nKind, kind))
        {
            // The kind map is not cleared above, so its count continues the numbering of earlier
            // calls. The kind is added even if its service is skipped below.
            IdNameItem added((int)kinds.GetCount(), fields[0]);
            kinds.SetAt(nKind, added);
        }
        const int nService = DecimalOf(fields[1]);
        IdNameItem existing;
        // The first record of a service number wins, and with it the kind it was listed under.
        if (services.Lookup(nService, existing))
            continue;
        CStringArray name;
        // "abc" and "abc,0" are taken as "abc", while "abc,1" is left out.
        if (SplitFields(fields[2], ',', name) < 1 || name[0].IsEmpty() ||
            (name.GetSize() > 1 && DecimalOf(name[1]) >= 1))
            continue;
        // The id is the count of services taken so far, so skipped records leave no gap in the
        // numbering.
        IdNameItem service((int)services.GetCount(), name[0]);
        if (!fields[3].IsEmpty())
            service.SetValueText(1, fields[3]);
        services.SetAt(nService, service);
        serviceKinds.SetAt(nService, nKind);
    }
    return 1;
}

int ParseIdNameList(IdNameItemMap& map, const CStringArray& arrKeys, const CStringArray& arrValues,
                    CComboBox* pCombo, int nOrder)
{
    if (!SameCounts(arrKeys, arrValues))
        return 0;
    if (pCombo != NULL && pCombo->GetSafeHwnd() != NULL)
        pCombo->ResetContent();
    map.RemoveAll();
    CDWordArray numbers;
    if (!ParseUnsignedList(arrKeys, numbers))
        return 0;
    for (INT_PTR i = 0; i < arrValues.GetSize(); i++)
    {
        CString strName;
        CString strRest;
        // When the split fails the entry still goes into the map, with an empty name.
        if (!SplitOnce(arrValues[i], strName, strRest, "|"))
            strName.Empty();
        IdNameItem item((int)i, strName);
        map.SetAt((int)numbers[i], item);
    }
    return FillComboFromMap(map, pCombo, -1, nOrder);
}

int ParseRightsList(IdNameItemMap& map, const CStringArray& arrKeys, const CStringArray& arrValues)
{
    if (!SameCounts(arrKeys, arrValues))
        return 0;
    map.RemoveAll();
    for (INT_PTR i = 0; i < arrValues.GetSize(); i++)
    {
        CStringArray fields;
        if (SplitFields(arrValues[i], FIELD, fields) < 2)
            continue;
        const int nKey = DecimalOf(arrKeys[i]);
        const int nMask = DecimalOf(fields[0]);
        IdNameItem item;
        if (map.Lookup(nKey, item))
            item.value |= nMask;
        else
            item = IdNameItem((int)map.GetCount(), fields[1], nMask,
                              fields.GetSize() > 2 ? (LPCSTR)WithLineBreaks(fields[2], '\x02') : "");
        map.SetAt(nKey, item);
    }
    return 1;
}

int FillComboFromMap(const IdNameItemMap& map, CComboBox* pCombo, int nSelect, int nOrder)
{
    const int n = (int)map.GetCount();
    if (pCombo == NULL || pCombo->GetSafeHwnd() == NULL || n == 0)
        return 0;
    pCombo->ResetContent();
    int nAdded = 0;
    if (nOrder == 0)
    {
        for (int nId = 0; nId < n; nId++)
        {
            int nKey = -1;
            IdNameItem item;
            // An id without an entry is passed over. nAdded counts the rows really added, so the
            // item data goes to the right row as long as the combo box does not sort.
            if (!FindKeyOfItemId(nId, nKey, map) || !map.Lookup(nKey, item))
                continue;
            pCombo->AddString(item.name);
            pCombo->SetItemData(nAdded++, (DWORD_PTR)nKey);
        }
        if (nSelect >= 0 && nSelect < n)
            pCombo->SetCurSel(nSelect);
        return 1;
    }
    // Highest first; the user's highest open grade is preselected.
    CStringArray open;
    CString strFirst;
    if (SplitToArray(GetUserServiceInfo()->m_strOpenGrades, open, "\r\n") > 0)
    {
        strFirst = open[0];
        // A known list of open grades overrides the caller's selection; its first entry is matched
        // by name in the loop below.
        nSelect = -1;
    }
    for (int nId = n - 1; nId >= 0; nId--)
    {
        int nKey = -1;
        IdNameItem item;
        if (!FindKeyOfItemId(nId, nKey, map) || !map.Lookup(nKey, item))
            continue;
        pCombo->AddString(item.name);
        pCombo->SetItemData(nAdded++, (DWORD_PTR)nKey);
        if (nSelect == -1 && !strFirst.IsEmpty() && item.name.CompareNoCase(strFirst) == 0)
            nSelect = item.id;
    }
    // Converts an id to its row in the descending list: of five items, id 3 stands in row 5 - 3 -
    // 1 = 1.
    const int nPosition = n - nSelect - 1;
    if (nSelect >= 0 && nPosition >= 0 && nPosition < n)
        pCombo->SetCurSel(nPosition);
    return 1;
}

int FindKeyOfItemId(int nId, int& nKey, const IdNameItemMap& map)
{
    if (map.GetCount() > 0)
        nKey = -1;
    for (POSITION pos = map.GetStartPosition(); pos != NULL;)
    {
        int nEntry = 0;
        IdNameItem item;
        map.GetNextAssoc(pos, nEntry, item);
        if (item.id == nId)
        {
            nKey = nEntry;
            return 1;
        }
    }
    return 0;
}

int FindKeyOfItemName(const CString& strName, int& nKey, const IdNameItemMap& map)
{
    // Returns before nKey is touched, so the caller must look at the result before using the key.
    if (strName.IsEmpty())
        return 0;
    if (map.GetCount() > 0)
        nKey = -1;
    for (POSITION pos = map.GetStartPosition(); pos != NULL;)
    {
        int nEntry = 0;
        IdNameItem item;
        map.GetNextAssoc(pos, nEntry, item);
        // Entries come in hash order, so among equal names the match need not be the one read
        // first.
        if (item.name.CompareNoCase(strName) == 0)
        {
            nKey = nEntry;
            return 1;
        }
    }
    return 0;
}

int ParseUnsignedList(const CStringArray& arrTexts, CDWordArray& arrNumbers)
{
    if (arrTexts.GetSize() == 0)
        return 0;
    arrNumbers.SetSize(arrTexts.GetSize());
    for (INT_PTR i = 0; i < arrTexts.GetSize(); i++)
        arrNumbers[i] = (DWORD)UnsignedOf(arrTexts[i]);
    return 1;
}
