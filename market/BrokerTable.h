// BrokerTable: the Hong Kong brokers with their seat codes, from
// Setting\broker.ini ([BROKER] NUM; [DETAIL] NC<i> name, NE<i> second name,
// CS<i> and CE<i> the first and last seat code of a range, CO<i> further
// codes separated by ",", TEL<i> telephone).
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

#pragma pack(push, 1)
// One heap block of 92 + 4n bytes: the n seat codes follow the head, four
// characters each, not terminated.
struct BrokerRecord
{
    char szSecondName[36];
    char szName[36];
    char szTelephone[16];
    long nCodes;
    char codes[1][4];   // nCodes of them

    CString GetCode(int i) const { return CString(codes[i], (int)strnlen(codes[i], 4)); }
};
#pragma pack(pop)
enum { BROKER_RECORD_HEAD = 92, BROKER_MAX_CODES = 200 };

class BrokerTable
{
public:
    BrokerTable();
    ~BrokerTable();

    // Loads the brokers of the file (NULL: Setting\broker.ini): the number
    // stored; -1 when [BROKER] has no NUM; -2 when a record cannot be had
    // (loading stops there). A broker's codes are its range CS..CE (each
    // "%04d"; none when CS or CE is missing, outside 0..9999 or CE < CS)
    // and then the CO codes (each cut to four characters); a broker with no
    // code or more than 200 is left out.
    int Load(LPCSTR lpszPath = NULL);
    // Takes over a record made by MakeBrokerRecord: 0 when its name is not
    // empty and already in the table (the caller frees it); else 1.
    int Add(BrokerRecord* pRecord);
    // The broker of a seat code, name or second name; NULL for an empty text
    // or none.
    BrokerRecord* Find(LPCSTR lpszText) const;
    int GetCount() const { return (int)m_records.GetSize(); }
    BrokerRecord* GetAt(int i) const { return (BrokerRecord*)m_records[i]; }
    // Frees every record and empties the table.
    void Free();
    BOOL IsLoaded() const { return m_bLoaded; }

private:
    BrokerTable(const BrokerTable&) = delete;
    BrokerTable& operator=(const BrokerTable&) = delete;

    CPtrArray m_records;
    CMapStringToPtr m_map;
    BOOL m_bLoaded;
};

// A new record (free with free()) holding exactly the given codes, each cut
// to four characters; NULL when it cannot be allocated.
BrokerRecord* MakeBrokerRecord(LPCSTR lpszName, LPCSTR lpszSecondName, LPCSTR lpszTelephone,
                               const CStringArray& arrCodes);

// The program-wide table, made and loaded on first use.
BrokerTable* GetBrokerTable();
BrokerRecord* FindBrokerInfo(LPCSTR lpszText);
// Frees every record; with bDestroy also deletes the table.
void FreeBrokerTable(BOOL bDestroy);
