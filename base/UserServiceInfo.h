// CUserServiceInfo: what the user-service server said about the logged-in
// user: group, service flags and counters, and the information services and
// columns the user may open. One instance for the program (GetUserServiceInfo);
// the page frame's answer handling empties and fills it. User-interface
// thread only, no lock.
#pragma once
#include "fw/afxcoll.h"
#include "base/UserServiceItem.h"

class CUserServiceInfo
{
public:
    CUserServiceInfo();
    ~CUserServiceInfo();

    // Empties the object; the open-star flag, the information date and
    // values M and N keep what they held.
    void Reset();
    // Frees every item of the two item maps, then empties all four maps.
    void FreeItems();

    DWORD GetRightFlags() const { return m_dwRights & 0xF0000000u; }
    DWORD TestRights(DWORD dwMask) const { return m_dwRights & dwMask & 0x0FFFFFFFu; }
    static DWORD RightFlagsOf(DWORD dwWord) { return dwWord & 0xF0000000u; }
    long TestKindBits(DWORD dwMask) const { return (long)((DWORD)m_lKindBits & dwMask & 7u); }
    int IsUserId(long lId) const { return lId == m_lUserId ? 1 : 0; }
    int IsValueB(long lValue) const { return lValue == m_lValueB ? 1 : 0; }
    int IsValueC(long lValue) const { return lValue == m_lValueC ? 1 : 0; }
    int IsOwnGroup() const { return m_lUserId == m_lGroupId ? 1 : 0; }
    int MatchesGroup(long lId) const { return lId == m_lGroupId ? 1 : 0; }
    // The loaded flag, sign-extended from its byte.
    int IsLoaded() const { return (int)m_cLoaded; }
    void SetLoaded(signed char cFlag) { m_cLoaded = cFlag; }

    // 1 unless loaded and the id is held, then 1 for a held 0, else 0.
    int IsServiceOpen(long lId) const;
    // The state of the column item of that name, 1 when there is none.
    long GetColumnState(LPCSTR lpszName) const;
    // 1 for an unknown column or when not loaded; else the state of the
    // service item of that name, 0 when there is none.
    long GetColumnServiceState(LPCSTR lpszColumn, LPCSTR lpszService) const;
    // 1 when not loaded or the item is unknown; else 1 for state 0, else 0.
    int IsServiceItemClosed(LPCSTR lpszName) const;

    // Filled by the answer handling: an item replaces one of the same name.
    void SetServiceItem(LPCSTR lpszName, long lState, LPCSTR lpszText = "");
    void SetColumnItem(LPCSTR lpszName, long lState, LPCSTR lpszText = "");
    void SetServiceState(long lId, long lValue);
    // An entry of the left information page under its name: its service
    // number as the state, an empty text, its reservation and link.
    void SetServiceEntry(LPCSTR lpszName, long lNumber, long lReservation, LPCSTR lpszLink);

    // Fields in the order of the user-service layer.
    long m_lValueA;
    long m_lKindBits;
    DWORD m_dwRights;           // bits 28-31 right flags, 0-27 right bits
    long m_lUserId;
    long m_lValueB;
    long m_lValueC;
    char m_szUserName[52];      // NUL-terminated
    short m_nValueD;
    signed char m_cLoaded;      // non-zero once the service tables are valid
    CMapStringToPtr m_mapServiceItems;   // name -> UserServiceItem, owned
    CMapPtrToPtr m_mapServiceStates;     // id -> value
    CMapStringToPtr m_mapColumnItems;    // name -> UserServiceItem, owned
    long m_lOpenStar;           // "open_star": 1 for "True" in any case
    long m_lInfoDate;           // "date_zx"
    long m_lGroupId;            // "depart"
    CString m_strFolder;        // sub-path of the left information page
    long m_lInfoCount;          // "getzxcount"
    long m_lValueE;
    CString m_strTextF;
    CString m_strTextG;
    long m_lValueH;
    long m_lValueI;
    CString m_strTextJ;
    long m_lValueK;
    long m_lValueL;
    long m_lValueM;
    long m_lValueN;
    CString m_strTextO;
    long m_lValueP;
    long m_lValueQ;
    CString m_strTextR;
    long m_lValueS;
    long m_lValueT;
    CMapStringToString m_mapNamedTexts;
    CString m_strTextU;
    CString m_strOpenGrades;    // the grades open to the user, "\r\n" lines, highest first
    // The information-service user and grade, as the container login's
    // authentication answer gives them (emptying the object keeps them).
    long m_lDepartNo;           // l_depart_no of the user's requests
    CString m_strUserNo;        // vc_user_no
    CString m_strRankNo;        // the current grade number, decimal text
    CString m_strRankName;      // the current grade name
    long m_lAssetApply;         // 1: may apply by daily average assets
    long m_lMemberApply;        // 1: may apply as a member
    // The reading-report switch: 1 reports every information item the user
    // reads (function 20096). Nothing of the service answers sets it yet;
    // emptying the object keeps it.
    long m_lReportReads;
    // The research-report service: the base address put in front of its
    // paths, the row and stock limits of the stock reports and
    // announcements (TOPCOUNT, STOCKCOUNT) and of the report search
    // (SearchTopCount, SearchCount). Nothing of the service answers sets
    // them yet: empty and 0 (a search then fails).
    CString m_strResearchUrl;
    long m_lTopCount;
    long m_lStockCount;
    long m_lSearchTopCount;
    long m_lSearchCount;

private:
    CUserServiceInfo(const CUserServiceInfo&) = delete;
    void operator=(const CUserServiceInfo&) = delete;

    void ClearHead();
    static void FreeMap(CMapStringToPtr& map);
    static void PutItem(CMapStringToPtr& map, LPCSTR lpszName, long lState, LPCSTR lpszText);
    static const UserServiceItem* FindItem(const CMapStringToPtr& map, LPCSTR lpszName);
};

// The program's one user-service object, built by the start-up right after
// the display settings.
CUserServiceInfo* GetUserServiceInfo();
