// ColGroup: one named group of the column catalogue: its columns by id, the
// ids in catalogue order (listings skip ids whose entry was removed), its
// kind and whether its entries are kept in Setting\ColProperty.cfg.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "fw/Map.h"
#include "grid/ColProperty.h"

enum
{
    COLGROUP_ORDINARY = 1,
    COLGROUP_INTERNAL = 2,     // entries made when asked for
    COLGROUP_USER = 3,         // user-defined (formula) columns
    COLGROUP_INFO = 4,         // information and e-mail fields
};

enum
{
    COLGROUP_STORED = 0x1,     // entries are read from and written to ColProperty.cfg
    COLGROUP_KEEP_TITLES = 0x2,// stored titles are ignored
};

typedef CMap<WORD, WORD, ColProperty*, ColProperty*> ColPropertyMap;

class ColGroup
{
public:
    // bTableNow: the hash table is made at once, else on the first insert.
    ColGroup(BYTE nKind, BYTE nFlags, UINT nHashSize, bool bTableNow);
    ~ColGroup();   // the entries belong to the catalogue (FreeColumnCatalogue)

    // The entry of the id, or null.
    ColProperty* Lookup(WORD wId) const;
    // Registers the entry as it is: no stored value, no title from the
    // resources.
    void SetAt(WORD wId, ColProperty* pProperty);
    // Applies the stored value of [section] (or, without one, the built-in
    // title of the string resources), then registers the entry.
    void AddColToGroup(WORD wId, ColProperty* pProperty, LPCSTR lpszSection);
    // Forgets the id's entry (its id stays in the order); the entry is not freed.
    void RemoveAt(WORD wId) { m_map.RemoveKey(wId); }

    BYTE m_nKind;
    BYTE m_nFlags;
    CWordArray m_ids;
    ColPropertyMap m_map;

private:
    ColGroup(const ColGroup&) = delete;
    ColGroup& operator=(const ColGroup&) = delete;
};

// The built-in title of a column: the string resource of its id, when there
// is one.
BOOL LoadColumnTitle(UINT nId, CString& strTitle);
// Setting\ColProperty.cfg.
CString GetColPropertyFilePath();
