// SecurityDataTable<T>: a program-wide table of per-security objects (the
// finance records, the ex-rights event arrays) that the table owns, filed
// under MakeSecurityDataKey: the market slot and the code. A lookup takes
// the object filed under the security's market, else one read from a file
// that named no market (slot 0).
//
// InstallTableFile: the one way such a table is installed from its file in
// Setting\ and written back to it.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "base/StockKey.h"
#include <vector>

class SecurityDataTableBase
{
public:
    int GetCount() const { return (int)m_map.GetCount(); }
    POSITION GetStartPosition() const { return m_map.GetStartPosition(); }
    // Deletes every object.
    void RemoveAll();

protected:
    typedef void* (*NewItemFn)();
    typedef void (*DeleteItemFn)(void* p);

    SecurityDataTableBase(UINT nHashSize, NewItemFn pfnNew, DeleteItemFn pfnDelete);
    ~SecurityDataTableBase();

    void* FindItem(const StockKey& key) const;
    void* FindOrAddItem(const StockKey& key);
    void* AddNewItem(WORD wMarketSlot, LPCSTR lpszCode);
    void TakeItemsFrom(SecurityDataTableBase& other);
    void* NextItem(POSITION& rPos, WORD& wMarketSlot, CString& strCode) const;

private:
    SecurityDataTableBase(const SecurityDataTableBase&) = delete;
    SecurityDataTableBase& operator=(const SecurityDataTableBase&) = delete;

    CMapStringToPtr m_map;   // MakeSecurityDataKey -> T*
    NewItemFn m_pfnNew;
    DeleteItemFn m_pfnDelete;
};

template <class T>
class SecurityDataTable : public SecurityDataTableBase
{
public:
    // nHashSize: the expected number of securities (at least 17 is used).
    explicit SecurityDataTable(UINT nHashSize) : SecurityDataTableBase(nHashSize, &NewItem, &DeleteItem) {}

    // The object of a security (see above); NULL when it has none.
    T* Find(const StockKey& key) const { return static_cast<T*>(FindItem(key)); }
    // Find, else a new value-initialised object under the security's market.
    T* FindOrAdd(const StockKey& key) { return static_cast<T*>(FindOrAddItem(key)); }
    // A new value-initialised object under the market slot and code; NULL
    // when the code is already there (the first object of a security wins).
    T* AddNew(WORD wMarketSlot, LPCSTR lpszCode) { return static_cast<T*>(AddNewItem(wMarketSlot, lpszCode)); }
    // Takes over the other table's objects (this table's own are deleted first).
    void TakeFrom(SecurityDataTable& other) { TakeItemsFrom(other); }
    // The next object with its market slot and code.
    T* GetNext(POSITION& rPos, WORD& wMarketSlot, CString& strCode) const
    {
        return static_cast<T*>(NextItem(rPos, wMarketSlot, strCode));
    }

private:
    static void* NewItem() { return new T(); }
    static void DeleteItem(void* p) { delete static_cast<T*>(p); }
};

// A table file as InstallTableFile handles it.
class CTableFile
{
public:
    virtual ~CTableFile() {}
    // The file's name in the run log ("curfinance.fin").
    virtual LPCSTR GetName() const = 0;
    // The installed file in Setting\.
    virtual CString GetInstalledPath() const = 0;
    // Makes the program-wide table when there is none yet.
    virtual void MakeTable() = 0;
    // The bytes of the program-wide table; FALSE when it holds no security.
    virtual BOOL BuildFromTable(std::vector<BYTE>& data) const = 0;
    // Parses the bytes into a table of the file's own: DATAFILE_OK, else the
    // error code of the damage.
    virtual int Parse(const BYTE* pData, int nSize) = 0;
    // Makes the parsed table the program-wide one; its number of securities.
    virtual int Commit() = 0;
};

// The number of securities a program-wide table expects: the entries of
// every market table but the block and former-names tables.
UINT GetSecurityTableHashSize();

// A table file whose program-wide table is *rpTable, of the table class
// TTable (a SecurityDataTable): it parses into a table of its own and hands
// that over at the commit.
template <class TTable>
class CSecurityTableFile : public CTableFile
{
public:
    explicit CSecurityTableFile(TTable*& rpTable) : m_rpTable(rpTable), m_parsed(GetSecurityTableHashSize()) {}

    virtual void MakeTable()
    {
        if (m_rpTable == NULL)
            m_rpTable = new TTable(GetSecurityTableHashSize());
    }
    virtual BOOL BuildFromTable(std::vector<BYTE>& data) const
    {
        return m_rpTable != NULL && m_rpTable->GetCount() > 0 && Build(*m_rpTable, data);
    }
    virtual int Parse(const BYTE* pData, int nSize) { return ParseInto(pData, nSize, m_parsed); }
    virtual int Commit()
    {
        m_rpTable->TakeFrom(m_parsed);
        return m_rpTable->GetCount();
    }

protected:
    // The bytes of a file of the table; FALSE when they cannot be made.
    virtual BOOL Build(const TTable& table, std::vector<BYTE>& data) const = 0;
    // DATAFILE_OK, else the error code of the damage.
    virtual int ParseInto(const BYTE* pData, int nSize, TTable& table) = 0;

private:
    TTable*& m_rpTable;
    TTable m_parsed;
};

// Frees every object of a program-wide table; with bDeleteTable also the
// table itself. Returns 0.
template <class TTable>
int FreeSecurityTable(TTable*& rpTable, BOOL bDeleteTable)
{
    if (rpTable != NULL)
    {
        rpTable->RemoveAll();
        if (bDeleteTable)
        {
            delete rpTable;
            rpTable = NULL;
        }
    }
    return 0;
}

// Another path (an empty one means the installed file): makes the table,
// reads and parses the file, copies a file other than the installed one
// into it and commits the parsed table. A missing, empty or damaged file
// leaves the table and the installed file as they were and gives 0 (a
// damaged file is reported in the run log). Returns the number of
// securities. The installed file's own path: writes the table to it (when
// it holds securities) and returns 0.
int InstallTableFile(LPCSTR lpszPath, CTableFile& file);
