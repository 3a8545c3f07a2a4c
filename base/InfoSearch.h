// The local information search: the walk over folders of information files
// that appends every item matching some title words or a date range to a
// result file of favourites records, and the two record filters.
//
// The caller's state word cancels a walk: 3 (stop) or 4 (stop and close)
// ends it at the next look, between entries and between records.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "base/InfoFavorites.h"
#include "fw/File.h"
#include <map>
#include <vector>

enum
{
    INFO_SEARCH_IDLE = 0,
    INFO_SEARCH_STARTING = 1,
    INFO_SEARCH_RUNNING = 2,
    INFO_SEARCH_STOP = 3,
    INFO_SEARCH_STOP_CLOSE = 4,
};

// The key format stored with every search hit.
#define INFO_SEARCH_KEY_FORMAT "%s特色资讯路径"

// True when the state asks the walk to end (3 or 4).
bool IsInfoSearchStopped(const volatile LONG* pState);
// Whether the GBK text holds the word, compared on whole characters (a
// trail byte never starts a match). An empty word is in every text.
bool InfoTextHasWord(LPCSTR lpszText, LPCSTR lpszWord);

// Records whose title holds every word (a non-empty list), in order: their
// count; the out list gets pointers into the records. Ends early when the
// state becomes 3 or 4.
int FilterInfoRecordsByWords(const InfoIndexRecord* pRecords, int nCount, CPtrArray& out,
                             const CStringArray& words, CWnd* pWnd, const volatile LONG* pState);
// Records dated from the first to the last date, both included (at least
// one bound non-zero; a zero bound is open).
int FilterInfoRecordsByDate(const InfoIndexRecord* pRecords, int nCount, CPtrArray& out, long lFirstDate,
                            long lLastDate, CWnd* pWnd, const volatile LONG* pState);

// A result file during one search: the identities already in it are read
// once, so that each hit is tested against memory rather than by loading
// the file again, and the new records are appended.
class CInfoSearchResultFile
{
public:
    explicit CInfoSearchResultFile(LPCSTR lpszPath);
    // Closes the file kept open for the appends.
    ~CInfoSearchResultFile();
    const CString& GetPath() const { return m_strPath; }
    // Appends the item without a stock key with the source parts
    // "%s特色资讯路径" and the three given: 1, or 0 when an item of the same
    // identity is in the file already or the file cannot be written.
    int Add(const InfoIndexRecord& record, LPCSTR lpszProvider, LPCSTR lpszPathKey, LPCSTR lpszFileName);
    int GetAddedCount() const { return m_nAdded; }

private:
    struct Identity
    {
        long lDate;
        long lSecond;
        bool operator<(const Identity& other) const
        {
            return lDate != other.lDate ? lDate < other.lDate : lSecond < other.lSecond;
        }
    };
    bool Contains(const Identity& id, const CString& strTitle) const;
    static Identity IdentityOf(const InfoIndexRecord& record);

    CString m_strPath;
    std::map<Identity, std::vector<CString>> m_known;
    int m_nAdded;
    // Opened at the first hit and kept open for the run.
    CFile m_file;
    BOOL m_bOpen;
};

// Walks the folder and its sub-folders: every file with the extension
// (with its dot, compared without case; an empty one matches files without
// extension) is read, its records filtered by the words (when the list has
// entries) or else by the dates, and the kept records appended to the
// result file. The progress window (may be null) shows each file's path.
// A missing folder, a file that cannot be read, is empty or is not an
// information file is skipped.
void SearchInfoFiles(LPCSTR lpszFolder, const CStringArray& words, long lFirstDate, long lLastDate,
                     LPCSTR lpszProvider, LPCSTR lpszPathKey, LPCSTR lpszFileName, LPCSTR lpszResultPath,
                     LPCSTR lpszExtension, CWnd* pProgress, const volatile LONG* pState);
// The same into a result file the caller keeps for the whole search.
void SearchInfoFiles(LPCSTR lpszFolder, const CStringArray& words, long lFirstDate, long lLastDate,
                     LPCSTR lpszProvider, LPCSTR lpszPathKey, LPCSTR lpszFileName, CInfoSearchResultFile& result,
                     LPCSTR lpszExtension, CWnd* pProgress, const volatile LONG* pState);
