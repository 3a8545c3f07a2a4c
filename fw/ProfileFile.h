// CProfileFile: the one reader and writer of an ini (private profile) file
// in the program. There is one object per file (by full path, any case),
// made on first use and kept for the run; every thread uses that object.
// It reads the file once and holds its text (read again when the file
// changed under it: another program, or a file put in its place whole);
// a change is made in that text and the file is replaced whole: written
// under a temporary name in its folder, flushed to the disk and renamed
// over it in one step. A write cut short (a kill, a full disk) leaves the
// old file whole, never a file emptied or half written. Readers of the
// file through the system's profile functions see it whole as well.
//
// Inside a CProfileBatch the changes of the thread are held and each file
// is replaced once, when the batch ends (reads through the object see them
// at once).
//
// A file over MAX_SIZE bytes is no settings file of ours: it reads as
// empty and takes no write (the file stays as it is).
#pragma once
#include "fw/ProfileText.h"
#include <functional>

class CProfileFile
{
public:
    enum { MAX_SIZE = 8 << 20 };

    // The object of the file; NULL for no name.
    static CProfileFile* AFXAPI FromPath(LPCTSTR lpszFile);

    const CString& GetPath() const { return m_strPath; }
    // TRUE when the file is there.
    BOOL Exists();
    // TRUE when the file was too large or could not be read (it reads as
    // empty and takes no write).
    BOOL IsUnreadable();

    // As GetPrivateProfileString and GetPrivateProfileInt.
    BOOL Lookup(LPCTSTR lpszSection, LPCTSTR lpszEntry, CString& strValue);
    CString GetString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = NULL);
    UINT GetInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    // The section names (lpszSection NULL) or the key names of a section;
    // FALSE when there are none.
    BOOL GetNames(LPCTSTR lpszSection, CStringArray& arrNames);
    // The "key=value" lines of a section (as GetPrivateProfileSection).
    BOOL GetSection(LPCTSTR lpszSection, CStringArray& arrLines);
    // Runs fnRead over the text as it reads now (empty for a missing or
    // unreadable file), the object held for the while: for a reader that
    // walks many sections and keys, one look at the file instead of one
    // for every value.
    void Read(const std::function<void(const CProfileText&)>& fnRead);

    // As WritePrivateProfileString: a NULL entry removes the section, a
    // NULL value the entry. FALSE when the file could not be replaced (it
    // then stays as it was, and so does what the object reads).
    BOOL WriteString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    // As WritePrivateProfileSection: the section holds the pairs (a list
    // of "key=value" strings, each ended by a zero, the list by another).
    BOOL WriteSection(LPCTSTR lpszSection, LPCTSTR lpszPairs);
    // Any number of changes made by fnEdit (which returns TRUE when it
    // changed the text) and one replacement of the file.
    BOOL Edit(const std::function<BOOL(CProfileText&)>& fnEdit);

    // Forgets the text held: the next use reads the file again (call after
    // putting another file in its place by other means).
    void Reload();

    // A batch of this thread begins; the end of the outermost replaces the
    // files its changes left waiting (FALSE when one could not be). Called
    // by CProfileBatch.
    static void AFXAPI EnterBatch();
    static BOOL AFXAPI LeaveBatch();

private:
    explicit CProfileFile(LPCTSTR lpszPath);
    ~CProfileFile();
    struct Stamp
    {
        BOOL bExists;
        ULONGLONG nSize;
        FILETIME ftWrite;
        FILETIME ftCreate;
        bool operator==(const Stamp& other) const;
    };
    static Stamp ReadStamp(LPCTSTR lpszPath);
    void Validate();            // the lock held
    void Load();                // the lock held
    BOOL Commit();              // the lock held
    BOOL Changed();             // the lock held: replace now, or leave to the batch

    CString m_strPath;
    CRITICAL_SECTION m_lock;
    CProfileText m_text;
    Stamp m_stamp;
    bool m_bLoaded;
    bool m_bUnreadable;
    bool m_bDirty;              // changes wait for the end of a batch
    ULONGLONG m_nLastUse;       // for dropping texts not used for long

};
