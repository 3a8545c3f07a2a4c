// CCommSiteConfig: reads and writes the server sites of Communication.ini
// and Communication_Default.ini: the site block, the server records (one
// section per server, its record under the key of the same name), the keyed
// site sections ("行情站点信息", "资讯站点") and the stored passwords.
// Other settings objects reuse its profile operations with paths of their
// own. Every "file" argument may be NULL for the object's ini path.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "market/ServerConfigBlock.h"
#include "market/SiteInfoBlock.h"

// Section and key of the site block.
#define SITE_INFO_SECTION "站点公共信息"
// Keyed site sections.
#define QUOTE_SITE_SECTION "行情站点信息"
#define INFO_SITE_SECTION "资讯站点"
// The prefix of the keys of the keyed site sections.
#define SITE_KEY_PREFIX "Socket/Http/Https"
// Where the protected passwords are kept: a server record's password in
// its own section, the common password in the site block's section.
#define PROTECTED_PASSWORD_KEY "ProtectedPassword"
#define PROTECTED_COMMON_PASSWORD_KEY "ProtectedCommonPassword"

enum
{
    SERVER_KIND_ANY = 20,   // LoadServerRecord: any kind
};

// A keyed server entry of a site section.
struct SiteServerEntry
{
    CString strName;
    CString strAddress;
    CString strHttpVirtualPath;
    int nPort;
};

struct SiteProxySettings
{
    CString strUser;
    CString strPassword;
    CString strAddress;
    int nPort;
    int nType;
};

// The dial-up connection a link uses before it connects.
struct SiteDialUpSettings
{
    CString strConnection;   // the connection's name
    DWORD dwNoNetDial;       // dial only without a network connection
};

struct SiteUserLogin
{
    CString strUserId;
    CString strPassword;
    int nSavePassword;
};

// The program-wide key prefix, set by every construction of the settings
// object.
extern CString g_strSiteKeyPrefix;

class CCommSiteConfig
{
public:
    CCommSiteConfig();
    virtual ~CCommSiteConfig();

    virtual int GetProfileInt(LPCSTR lpszSection, LPCSTR lpszKey, int nDefault);
    virtual BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszKey, int nValue);
    // At most 4095 characters.
    virtual CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszDefault = NULL);
    virtual BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue);
    // 1 and a new buffer (delete[]) of length/2 bytes; 0 for an empty value.
    virtual BOOL GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszKey, LPBYTE* ppData, UINT* pBytes);
    // Unsigned letter pairs.
    virtual BOOL WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszKey, const void* pData, UINT nBytes);
    // The ini path, the program-wide Communication.ini on first use.
    virtual CString GetIniPath();
    void SetIniPath(LPCSTR lpszPath) { m_strIniPath = lpszPath; }

    // Site block: 1 without reading when the file does not exist; else the
    // number of characters read (Communication_Default.ini first), 0 when
    // neither file holds it.
    int LoadSiteInfo(SiteInfoBlock* pSite, LPCSTR lpszFile = NULL);
    // Writes the block to Communication_Default.ini.
    BOOL SaveSiteInfo(const SiteInfoBlock* pSite, LPCSTR lpszFile = NULL);
    int SetCurrentServerName(LPCSTR lpszName, int nKind, LPCSTR lpszFile = NULL);

    // Server records. A record's password comes from its protected key. A
    // damaged record (not 1660 letter-pair characters, or a name, address
    // or user id without its end) is never accepted: false, and
    // GetRecordDamage says what is wrong with it.
    bool LoadServerRecord(LPCSTR lpszName, ServerRecord* pRecord, int nKind, LPCSTR lpszFile = NULL);
    // What was wrong with the last record LoadServerRecord read ("" when it
    // was whole or missing).
    const CString& GetRecordDamage() const { return m_strRecordDamage; }
    int ListServersOfKind(CStringArray& arrNames, int nKind, LPCSTR lpszFile = NULL);
    bool PickRandomServer(ServerRecord* pRecord, int nKind, LPCSTR lpszFile = NULL);
    bool PickNextServer(LPCSTR lpszName, ServerRecord* pRecord, int nKind, LPCSTR lpszFile = NULL);
    // The kind's current server into a link block. When the current
    // server's record is damaged, the first whole server of the kind in the
    // file, else in Communication_Default.ini beside it, takes its place
    // (made the current server); the damage is reported (ReportDamagedFile)
    // with what the link does instead.
    bool LoadServerConfig(ServerConfigBlock* pLink, int nKind, SiteInfoBlock* pSite, LPCSTR lpszFile = NULL);
    // Writes the record of the block under its name; the password goes to
    // the protected key (when it is to be saved), never into the record.
    BOOL SaveServerRecord(const ServerConfigBlock* pBlock, LPCSTR lpszFile = NULL);

    // Keyed site sections; index -1 is the section's current server.
    int ReadServerEntry(LPCSTR lpszSection, SiteServerEntry* pEntry, int nIndex);
    int ReadProxySettings(LPCSTR lpszSection, SiteProxySettings* pProxy);
    // The dial-up connection to use: with 使用IE网络设置 on, the browser's
    // automatic dial-up and its default connection (1), else none (the
    // site keeps no dial-up keys of its own): 0.
    int ReadDialUpSettings(SiteDialUpSettings* pDialUp);
    int ReadUserLogin(LPCSTR lpszSection, SiteUserLogin* pLogin, int nIndex);
    // The writing counterpart of ReadUserLogin: the password protected, and
    // only when it is to be saved.
    BOOL WriteUserLogin(LPCSTR lpszSection, const SiteUserLogin& login, int nIndex);

    // Dial-up library: all eight functions or nothing.
    bool LoadDialUp();
    void FreeDialUp();
    BOOL IsDialUpLoaded() const { return m_hDialUp != NULL; }

private:
    CString FileOrIni(LPCSTR lpszFile);
    CString Key(LPCSTR lpszPattern, int nIndex = 0) const;
    CString ResolveSection(LPCSTR lpszSection, int& nIndex);
    // The first whole server of the kind in the file; false when none.
    bool LoadFirstWholeServer(ServerRecord* pRecord, int nKind, LPCSTR lpszFile);

    HMODULE m_hDialUp;
    CString m_strIniPath;
    CString m_strRecordDamage;

    CCommSiteConfig(const CCommSiteConfig&) = delete;
    CCommSiteConfig& operator=(const CCommSiteConfig&) = delete;
};

// Copies name, address and port of a record into a link block, then the
// login (user id, password, save flag) from the site's common login when
// the site is given and its common-login switch is set, else from the
// record. 0 for a NULL record, else 1.
int CopyServerRecord(ServerConfigBlock* pLink, const ServerRecord* pRecord, const SiteInfoBlock* pSite);

// The main server kind: the 8-bit sum of the six server-kind bytes of the
// site block; 0 when Communication.ini does not exist, 1 when it cannot be
// read.
int GetMainServerKind();

// The word with which the names of a kind's servers begin; NULL for kinds
// other than 1..7.
LPCSTR GetServerKindWord(int nKind);
