/*
 * Loads broker records from an ini file and finds them by name, second name or seat code. Load
 * reads the numbered entries, MakeBrokerRecord packs each into one memory block, and Add enters it
 * under its texts in a single map. The record array owns the blocks; the map only points at them,
 * often with several keys for one record. One shared table is created and loaded at the first
 * request and lives until FreeBrokerTable destroys it.
 */
#include "market/BrokerTable.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include <new>
#include <stdlib.h>

namespace {

BrokerTable* s_pTable = NULL;

// A decimal seat number 0..9999, else -1.
int SeatNumber(const CString& strText)
{
    CString s = strText;
    s.Trim();
    if (s.IsEmpty() || s.GetLength() > 4 || s.SpanIncluding("0123456789") != s)
        return -1;
    return atoi(s);
}

void CopyField(char* pField, int nSize, LPCSTR lpszText)
{
    memset(pField, 0, nSize);
    // strncpy writes no terminator when the text fills the field, so a reader must bound the
    // length, as Add does with strnlen.
    strncpy(pField, lpszText != NULL ? lpszText : "", nSize);
}

} // namespace

BrokerRecord* MakeBrokerRecord(LPCSTR lpszName, LPCSTR lpszSecondName, LPCSTR lpszTelephone,
                               const CStringArray& arrCodes)
{
    const int n = (int)arrCodes.GetSize();
    // Room for the head and 4 bytes per code, at least one: 3 codes take the head + 12 bytes.
    // Memory from calloc has to go back through free, not delete.
    BrokerRecord* p = (BrokerRecord*)calloc(1, BROKER_RECORD_HEAD + 4 * (size_t)(n > 0 ? n : 1));
    if (p == NULL)
        return NULL;
    CopyField(p->szName, sizeof(p->szName), lpszName);
    CopyField(p->szSecondName, sizeof(p->szSecondName), lpszSecondName);
    CopyField(p->szTelephone, sizeof(p->szTelephone), lpszTelephone);
    p->nCodes = n;
    for (int i = 0; i < n; i++)
        strncpy(p->codes[i], arrCodes[i], 4);
    return p;
}

BrokerTable::BrokerTable() : m_bLoaded(FALSE)
{
}

BrokerTable::~BrokerTable()
{
    Free();
}

void BrokerTable::Free()
{
    for (INT_PTR i = 0; i < m_records.GetSize(); i++)
        free(m_records[i]);
    m_records.RemoveAll();
    m_map.RemoveAll();
}

int BrokerTable::Add(BrokerRecord* pRecord)
{
    if (pRecord == NULL)
        return 0;
    const CString strName(pRecord->szName, (int)strnlen(pRecord->szName, sizeof(pRecord->szName)));
    void* pOld = NULL;
    // The map also holds second names and codes, so a name equal to one of those is refused too.
    // On 0 the record still belongs to the caller, who frees it; on 1 it belongs to the table.
    if (!strName.IsEmpty() && m_map.Lookup(strName, pOld))
        return 0;
    m_records.Add(pRecord);
    if (!strName.IsEmpty())
        m_map.SetAt(strName, pRecord);
    const CString strSecond(pRecord->szSecondName, (int)strnlen(pRecord->szSecondName, sizeof(pRecord->szSecondName)));
    if (!strSecond.IsEmpty())
        m_map.SetAt(strSecond, pRecord);
    // SetAt replaces: a code shared by two records finds the later one, though both stay in the
    // array.
    for (int i = 0; i < pRecord->nCodes; i++)
        m_map.SetAt(pRecord->GetCode(i), pRecord);
    return 1;
}

BrokerRecord* BrokerTable::Find(LPCSTR lpszText) const
{
    void* p = NULL;
    if (lpszText == NULL || *lpszText == '\0' || !m_map.Lookup(lpszText, p))
        return NULL;
    return (BrokerRecord*)p;
}

int BrokerTable::Load(LPCSTR lpszPath)
{
    const CString strFile = lpszPath != NULL && *lpszPath != '\0' ? CString(lpszPath)
                                                                 : GetSysPath(SYSPATH_SETTING) + "broker.ini";
    m_bLoaded = TRUE;
    int nCount = 0;
    if (!ReadIniInt("BROKER", "NUM", nCount, strFile))
        return -1;
    int nStored = 0;
    for (int i = 0; i < nCount; i++)
    {
        CString strKey;
        strKey.Format("NC%01d", i);
        const CString strName = GetIniString("DETAIL", strKey, "", strFile);
        strKey.Format("NE%01d", i);
        const CString strSecond = GetIniString("DETAIL", strKey, "", strFile);
        strKey.Format("TEL%01d", i);
        const CString strTelephone = GetIniString("DETAIL", strKey, "", strFile);
        strKey.Format("CS%01d", i);
        const int nFirst = SeatNumber(GetIniString("DETAIL", strKey, "", strFile));
        strKey.Format("CE%01d", i);
        const int nLast = SeatNumber(GetIniString("DETAIL", strKey, "", strFile));
        strKey.Format("CO%01d", i);
        const CString strMore = GetIniString("DETAIL", strKey, "", strFile);

        CStringArray arrCodes;
        // The range only when both ends are seat numbers in order: a
        // record holds exactly the codes it counts.
        if (nFirst >= 0 && nLast >= nFirst && nLast - nFirst < BROKER_MAX_CODES)
        {
            for (int k = nFirst; k <= nLast; k++)
            {
                CString strCode;
                // Padded to four digits, the form in which the code is looked up: CS 98 and CE 101
                // give 0098, 0099, 0100 and 0101.
                strCode.Format("%04d", k);
                arrCodes.Add(strCode);
            }
        }
        if (!strMore.IsEmpty())
        {
            CStringArray arrMore;
            SplitString(strMore, ",", arrMore);
            for (INT_PTR k = 0; k < arrMore.GetSize(); k++)
            {
                CString strCode = arrMore[k];
                strCode.Trim();
                if (!strCode.IsEmpty())
                    arrCodes.Add(strCode.Left(4));
            }
        }
        // An entry without codes is dropped even when it has names, and one over the limit is
        // dropped whole, not cut.
        if (arrCodes.GetSize() <= 0 || arrCodes.GetSize() > BROKER_MAX_CODES)
            continue;
        BrokerRecord* pRecord = MakeBrokerRecord(strName, strSecond, strTelephone, arrCodes);
        if (pRecord == NULL)
            return -2;
        if (Add(pRecord))
            nStored++;
        else
            free(pRecord);
    }
    return nStored;
}

BrokerTable* GetBrokerTable()
{
    if (s_pTable == NULL)
    {
        s_pTable = new (std::nothrow) BrokerTable;
        // The result is not looked at: after a failed load the table is kept with what it has, and
        // later calls do not read the file again.
        if (s_pTable != NULL)
            s_pTable->Load();
    }
    return s_pTable;
}

BrokerRecord* FindBrokerInfo(LPCSTR lpszText)
{
    BrokerTable* pTable = GetBrokerTable();
    return pTable != NULL ? pTable->Find(lpszText) : NULL;
}

void FreeBrokerTable(BOOL bDestroy)
{
    if (s_pTable == NULL)
        return;
    s_pTable->Free();
    // Without bDestroy the emptied table stays in place and GetBrokerTable returns it without
    // loading; after a destroy its next call loads anew.
    if (bDestroy)
    {
        delete s_pTable;
        s_pTable = NULL;
    }
}
