/*
 * Keeps the user-service answers in one shared object: plain fields, two maps that own heap items
 * by name, and two maps of plain values. The item setters go through PutItem, which updates an
 * item or creates it, and the item queries through FindItem. Some queries also depend on the
 * loaded flag and give fixed answers until SetLoaded has been called with a non-zero value.
 */
#include "base/UserServiceInfo.h"

CUserServiceInfo* GetUserServiceInfo()
{
    // Built on the first call and destroyed at program exit, so callers must not delete it.
    static CUserServiceInfo s_info;
    return &s_info;
}

CUserServiceInfo::CUserServiceInfo()
    : m_mapServiceItems(10), m_mapServiceStates(10), m_mapColumnItems(10), m_lOpenStar(0), m_lInfoDate(0),
      m_lGroupId(0), m_lInfoCount(0), m_lValueE(1), m_lValueH(0), m_lValueI(0), m_lValueK(0), m_lValueL(0),
      m_lValueM(0), m_lValueN(0), m_lValueP(-1), m_lValueQ(-1), m_lValueS(1), m_lValueT(1), m_mapNamedTexts(10),
      m_lReportReads(0), m_lTopCount(0), m_lStockCount(0), m_lSearchTopCount(0), m_lSearchCount(0),
      m_lDepartNo(0), m_lAssetApply(0), m_lMemberApply(0)
{
    m_mapServiceItems.InitHashTable(10);
    m_mapServiceStates.InitHashTable(10);
    m_mapColumnItems.InitHashTable(10);
    m_mapNamedTexts.InitHashTable(10);
    // Sets the leading fields that the initialiser list leaves out.
    ClearHead();
}

CUserServiceInfo::~CUserServiceInfo()
{
    // The items are the object's own: freed with it rather than left behind.
    FreeItems();
}

void CUserServiceInfo::ClearHead()
{
    m_lValueA = 0;
    m_lKindBits = 0;
    m_dwRights = 0;
    m_lUserId = 0;
    m_lValueB = 0;
    m_lValueC = 0;
    memset(m_szUserName, 0, sizeof(m_szUserName));
    m_nValueD = 0;
    // After a Reset the flag is 0, so IsServiceOpen and IsServiceItemClosed both answer 1 until it
    // is set again.
    m_cLoaded = 0;
}

void CUserServiceInfo::FreeMap(CMapStringToPtr& map)
{
    POSITION pos = map.GetStartPosition();
    while (pos != NULL)
    {
        CString strName;
        void* pItem = NULL;
        map.GetNextAssoc(pos, strName, pItem);
        // The cast is needed: deleting through a void pointer would not run the destructors of the
        // item's strings.
        delete static_cast<UserServiceItem*>(pItem);
    }
    // Until this call the map still holds pointers to the deleted items.
    map.RemoveAll();
}

void CUserServiceInfo::FreeItems()
{
    FreeMap(m_mapServiceItems);
    FreeMap(m_mapColumnItems);
    // These two maps hold numbers and strings, so there is nothing to delete.
    m_mapServiceStates.RemoveAll();
    m_mapNamedTexts.RemoveAll();
}

void CUserServiceInfo::Reset()
{
    ClearHead();
    FreeItems();
    m_lGroupId = 0;
    m_lInfoCount = 0;
    // The non-zero defaults here repeat those of the constructor, and a change to one must be made
    // in both.
    m_lValueE = 1;
    m_lValueH = m_lValueI = 0;
    m_lValueK = m_lValueL = 0;
    m_lValueP = m_lValueQ = -1;
    m_lValueS = m_lValueT = 1;
    m_strFolder.Empty();
    m_strTextF.Empty();
    m_strTextG.Empty();
    m_strTextJ.Empty();
    m_strTextO.Empty();
    m_strTextR.Empty();
    m_strTextU.Empty();
    m_strOpenGrades.Empty();
}

const UserServiceItem* CUserServiceInfo::FindItem(const CMapStringToPtr& map, LPCSTR lpszName)
{
    void* pItem = NULL;
    if (lpszName == NULL || !map.Lookup(lpszName, pItem))
        return NULL;
    return static_cast<const UserServiceItem*>(pItem);
}

void CUserServiceInfo::PutItem(CMapStringToPtr& map, LPCSTR lpszName, long lState, LPCSTR lpszText)
{
    if (lpszName == NULL)
        return;
    // The cast is sound because the items are created non-const below; FindItem returns const for
    // the sake of the queries.
    UserServiceItem* pItem = const_cast<UserServiceItem*>(FindItem(map, lpszName));
    if (pItem == NULL)
    {
        pItem = new UserServiceItem;
        pItem->strName = lpszName;
        map.SetAt(lpszName, pItem);
    }
    // An existing item is changed in place, so its address stays the same. Its reservation and
    // link are not touched here.
    pItem->lState = lState;
    pItem->strText = lpszText != NULL ? lpszText : "";
}

void CUserServiceInfo::SetServiceItem(LPCSTR lpszName, long lState, LPCSTR lpszText)
{
    PutItem(m_mapServiceItems, lpszName, lState, lpszText);
}

void CUserServiceInfo::SetColumnItem(LPCSTR lpszName, long lState, LPCSTR lpszText)
{
    PutItem(m_mapColumnItems, lpszName, lState, lpszText);
}

void CUserServiceInfo::SetServiceEntry(LPCSTR lpszName, long lNumber, long lReservation, LPCSTR lpszLink)
{
    PutItem(m_mapServiceItems, lpszName, lNumber, "");
    UserServiceItem* pItem = const_cast<UserServiceItem*>(FindItem(m_mapServiceItems, lpszName));
    // Null only for a null name, which PutItem ignored.
    if (pItem == NULL)
        return;
    pItem->lReservation = lReservation;
    pItem->strLink = lpszLink != NULL ? lpszLink : "";
}

void CUserServiceInfo::SetServiceState(long lId, long lValue)
{
    // The number itself is stored in the pointer slot and nothing is allocated. Lookups must cast
    // the id in the same way to find it.
    m_mapServiceStates.SetAt((void*)(INT_PTR)lId, (void*)(INT_PTR)lValue);
}

int CUserServiceInfo::IsServiceOpen(long lId) const
{
    void* pValue = NULL;
    if (!IsLoaded() || !m_mapServiceStates.Lookup((void*)(INT_PTR)lId, pValue))
        return 1;
    // The sense is the reverse of an item's lState: a held 0 means open here, while 0 in an item
    // means closed.
    return (long)(INT_PTR)pValue == 0 ? 1 : 0;
}

long CUserServiceInfo::GetColumnState(LPCSTR lpszName) const
{
    const UserServiceItem* pItem = FindItem(m_mapColumnItems, lpszName);
    // This query does not look at the loaded flag.
    return pItem != NULL ? pItem->lState : 1;
}

long CUserServiceInfo::GetColumnServiceState(LPCSTR lpszColumn, LPCSTR lpszService) const
{
    // Only the presence of the column counts, not its state. The defaults differ: an unknown
    // column gives 1, an unknown service 0.
    if (FindItem(m_mapColumnItems, lpszColumn) == NULL || !IsLoaded())
        return 1;
    const UserServiceItem* pItem = FindItem(m_mapServiceItems, lpszService);
    return pItem != NULL ? pItem->lState : 0;
}

int CUserServiceInfo::IsServiceItemClosed(LPCSTR lpszName) const
{
    const UserServiceItem* pItem = FindItem(m_mapServiceItems, lpszName);
    // Missing data counts as closed here, whereas IsServiceOpen takes it as open.
    if (!IsLoaded() || pItem == NULL)
        return 1;
    return pItem->lState == 0 ? 1 : 0;
}
