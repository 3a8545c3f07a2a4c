// The local information search.
#include "base/InfoSearch.h"
#include "base/InfoSourceText.h"
#include "base/TextField.h"
#include "fw/File.h"
#include "fw/FileFind.h"
#include <string.h>

namespace {

// Larger files are no information index of ours: they are not read whole.
const ULONGLONG MAX_SEARCH_FILE = 256u * 1024u * 1024u;

// The range of first bytes of a two-byte GBK character.
bool IsLeadByte(BYTE c)
{
    return c >= 0x81 && c <= 0xFE;
}

CString TitleOf(const InfoIndexRecord& record)
{
    return TextOfField(record.szTitle, sizeof(record.szTitle));
}

long DateOf(const InfoIndexRecord& record)
{
    // The date sits at the odd offset 3 of the record, so it is copied out bytewise rather than
    // read through a long pointer.
    long lDate;
    memcpy(&lDate, (const BYTE*)&record + 3, 4);
    return lDate;
}

CString ExtensionOf(const CString& strName)
{
    // The last dot counts: "a.b.dat" gives ".dat". A name without a dot gives an empty string,
    // which matches an empty wanted extension.
    const int nDot = strName.ReverseFind('.');
    return nDot >= 0 ? strName.Mid(nDot) : CString();
}

// The whole file, or false when it cannot be opened, is empty or too large.
bool ReadWholeFile(LPCSTR lpszPath, CByteArray& bytes)
{
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyNone))
        return false;
    const ULONGLONG nLength = file.GetLength();
    // The size limit also keeps the length within the UINT passed to Read and the int count passed
    // on by SearchOneFile.
    if (nLength == 0 || nLength > MAX_SEARCH_FILE)
        return false;
    bytes.SetSize((INT_PTR)nLength);
    const UINT nRead = file.Read(bytes.GetData(), (UINT)nLength);
    // The file may shrink between the length query and the read, so the array is cut to the bytes
    // really read.
    bytes.SetSize(nRead);
    return nRead > 0;
}

void SearchOneFile(LPCSTR lpszPath, const CStringArray& words, long lFirstDate, long lLastDate,
                   LPCSTR lpszProvider, LPCSTR lpszPathKey, LPCSTR lpszFileName, CInfoSearchResultFile& result,
                   const volatile LONG* pState)
{
    // The kept list below holds pointers into this buffer, so it must outlive the loop that adds
    // the hits.
    CByteArray bytes;
    if (!ReadWholeFile(lpszPath, bytes))
        return;
    int nCount = 0;
    const InfoIndexRecord* pRecords = GetInfoFileRecords(bytes.GetData(), (int)bytes.GetSize(), nCount);
    if (pRecords == NULL || nCount <= 0)
        return;
    CPtrArray kept;
    // Words take precedence: when there are any, the date bounds are not looked at. A stop during
    // the filter still lets the records kept so far go into the result file.
    if (words.GetSize() > 0)
        FilterInfoRecordsByWords(pRecords, nCount, kept, words, NULL, pState);
    else
        FilterInfoRecordsByDate(pRecords, nCount, kept, lFirstDate, lLastDate, NULL, pState);
    for (INT_PTR i = 0; i < kept.GetSize(); ++i)
        result.Add(*(const InfoIndexRecord*)kept[i], lpszProvider, lpszPathKey, lpszFileName);
}

} // namespace

bool IsInfoSearchStopped(const volatile LONG* pState)
{
    // A caller without a state word cannot cancel.
    if (pState == NULL)
        return false;
    const LONG nState = *pState;
    return nState == INFO_SEARCH_STOP || nState == INFO_SEARCH_STOP_CLOSE;
}

bool InfoTextHasWord(LPCSTR lpszText, LPCSTR lpszWord)
{
    if (lpszWord == NULL || *lpszWord == '\0')
        return true;
    if (lpszText == NULL)
        return false;
    const size_t nWord = strlen(lpszWord);
    const size_t nText = strlen(lpszText);
    size_t i = 0;
    // The bound keeps memcmp inside the text; a word longer than the text never enters the loop.
    while (i + nWord <= nText)
    {
        if (memcmp(lpszText + i, lpszWord, nWord) == 0)
            return true;
        // Steps over whole characters. In the bytes B0 A1 B0 A2 the word A1 B0 is tried at 0 and 2
        // only, so the false match at 1 is not seen. A lead byte at the very end of the text
        // counts as one byte.
        i += (IsLeadByte((BYTE)lpszText[i]) && lpszText[i + 1] != '\0') ? 2 : 1;
    }
    return false;
}

int FilterInfoRecordsByWords(const InfoIndexRecord* pRecords, int nCount, CPtrArray& out,
                             const CStringArray& words, CWnd* /*pWnd*/, const volatile LONG* pState)
{
    // An empty word list keeps nothing here, although InfoTextHasWord finds an empty word in every
    // text.
    if (pRecords == NULL || nCount <= 0 || words.GetSize() == 0)
        return 0;
    int nKept = 0;
    for (int i = 0; i < nCount && !IsInfoSearchStopped(pState); ++i)
    {
        const CString strTitle = TitleOf(pRecords[i]);
        bool bAll = true;
        for (INT_PTR w = 0; w < words.GetSize() && bAll; ++w)
            bAll = InfoTextHasWord(strTitle, words[w]);
        if (bAll)
        {
            // The list gets the address inside the caller's array and is not cleared first, so
            // earlier contents stay.
            out.Add((void*)&pRecords[i]);
            ++nKept;
        }
    }
    return nKept;
}

int FilterInfoRecordsByDate(const InfoIndexRecord* pRecords, int nCount, CPtrArray& out, long lFirstDate,
                            long lLastDate, CWnd* /*pWnd*/, const volatile LONG* pState)
{
    // With both bounds open nothing is kept, rather than everything.
    if (pRecords == NULL || nCount <= 0 || (lFirstDate == 0 && lLastDate == 0))
        return 0;
    int nKept = 0;
    for (int i = 0; i < nCount && !IsInfoSearchStopped(pState); ++i)
    {
        const long lDate = DateOf(pRecords[i]);
        // Dates are yyyymmdd numbers, so plain comparison orders them. With bounds 0 and 20240131
        // an undated record (0) passes; with a lower bound of 20240101 it does not.
        if ((lFirstDate == 0 || lDate >= lFirstDate) && (lLastDate == 0 || lDate <= lLastDate))
        {
            out.Add((void*)&pRecords[i]);
            ++nKept;
        }
    }
    return nKept;
}

CInfoSearchResultFile::~CInfoSearchResultFile()
{
    // The file is opened only by the first successful Add, so there may be nothing to close.
    if (m_bOpen)
        m_file.Close();
}

CInfoSearchResultFile::CInfoSearchResultFile(LPCSTR lpszPath)
    : m_strPath(lpszPath != NULL ? lpszPath : ""), m_nAdded(0), m_bOpen(FALSE)
{
    int nCount = 0;
    // The loaded array belongs to this constructor, which keeps only dates, times and titles and
    // then frees it.
    InfoFavoriteRecord* pRecords = LoadInfoFavorites(nCount, m_strPath);
    for (int i = 0; pRecords != NULL && i < nCount; ++i)
        m_known[IdentityOf(pRecords[i].record)].push_back(TitleOf(pRecords[i].record));
    delete[] pRecords;
}

CInfoSearchResultFile::Identity CInfoSearchResultFile::IdentityOf(const InfoIndexRecord& record)
{
    // Date at offset 3 and time at offset 7, copied bytewise because both are unaligned.
    Identity id;
    memcpy(&id.lDate, (const BYTE*)&record + 3, 4);
    memcpy(&id.lSecond, (const BYTE*)&record + 7, 4);
    return id;
}

bool CInfoSearchResultFile::Contains(const Identity& id, const CString& strTitle) const
{
    const auto it = m_known.find(id);
    if (it == m_known.end())
        return false;
    // Several items can share a date and time; only an equal title, ignoring case, makes one a
    // duplicate.
    for (const CString& strKnown : it->second)
        if (strKnown.CompareNoCase(strTitle) == 0)
            return true;
    return false;
}

int CInfoSearchResultFile::Add(const InfoIndexRecord& record, LPCSTR lpszProvider, LPCSTR lpszPathKey,
                               LPCSTR lpszFileName)
{
    // A null path was stored as an empty one by the constructor; such a result file takes no
    // items.
    if (m_strPath.IsEmpty())
        return 0;
    const Identity id = IdentityOf(record);
    const CString strTitle = TitleOf(record);
    if (Contains(id, strTitle))
        return 0;
    if (!m_bOpen)
    {
        // Opening waits until a new item is certain, so a search without hits creates no file.
        // modeNoTruncate keeps the records of earlier searches, which modeCreate alone would wipe.
        if (!m_file.Open(m_strPath, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite |
                                        CFile::shareDenyNone))
            return 0;
        m_bOpen = TRUE;
    }
    InfoFavoriteRecord out;
    // Fields not set below, the stock key among them, are written as zeros, and a short source
    // text ends in zeros.
    memset(&out, 0, sizeof(out));
    out.record = record;
    const CString strSource = JoinInfoSourceText(INFO_SEARCH_KEY_FORMAT, lpszProvider, lpszPathKey, lpszFileName);
    // A source text that fills the field or exceeds it is cut to the field size and has no
    // terminator, so readers must bound it by that size.
    memcpy(out.szSource, (LPCSTR)strSource,
           strSource.GetLength() < INFO_FAVORITE_SOURCE_SIZE ? strSource.GetLength() : INFO_FAVORITE_SOURCE_SIZE);
    m_file.SeekToEnd();
    m_file.Write(&out, sizeof(out));
    // Remembered only after the write, so that a later hit in the same run is recognised as a
    // duplicate.
    m_known[id].push_back(strTitle);
    ++m_nAdded;
    return 1;
}

void SearchInfoFiles(LPCSTR lpszFolder, const CStringArray& words, long lFirstDate, long lLastDate,
                     LPCSTR lpszProvider, LPCSTR lpszPathKey, LPCSTR lpszFileName, LPCSTR lpszResultPath,
                     LPCSTR lpszExtension, CWnd* pProgress, const volatile LONG* pState)
{
    // Checked here as well, so that a pointless search does not load the result file first.
    if (IsInfoSearchStopped(pState) || (words.GetSize() == 0 && lFirstDate == 0 && lLastDate == 0))
        return;
    CInfoSearchResultFile result(lpszResultPath);
    SearchInfoFiles(lpszFolder, words, lFirstDate, lLastDate, lpszProvider, lpszPathKey, lpszFileName, result,
                    lpszExtension, pProgress, pState);
}

void SearchInfoFiles(LPCSTR lpszFolder, const CStringArray& words, long lFirstDate, long lLastDate,
                     LPCSTR lpszProvider, LPCSTR lpszPathKey, LPCSTR lpszFileName, CInfoSearchResultFile& result,
                     LPCSTR lpszExtension, CWnd* pProgress, const volatile LONG* pState)
{
    // Repeated for callers that bring their own result file, and for each sub-folder of the
    // recursion.
    if (IsInfoSearchStopped(pState) || (words.GetSize() == 0 && lFirstDate == 0 && lLastDate == 0))
        return;
    if (lpszFolder == NULL || *lpszFolder == '\0')
        return;
    CString strFolder = lpszFolder;
    strFolder.Replace('/', '\\');
    strFolder.TrimRight('\\');
    strFolder += '\\';
    // The attributes are asked for without the trailing backslash that the paths built below need.
    const DWORD dwAttr = ::GetFileAttributesA(strFolder.Left(strFolder.GetLength() - 1));
    if (dwAttr == INVALID_FILE_ATTRIBUTES || (dwAttr & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return;
    const CString strWanted = lpszExtension != NULL ? lpszExtension : "";
    CFileFind finder;
    BOOL bWorking = finder.FindFile(strFolder + "*.*");
    while (bWorking && !IsInfoSearchStopped(pState))
    {
        // FindNextFile must come before the finder's accessors. It answers FALSE on the last
        // entry, which is still handled in this pass.
        bWorking = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        const CString strPath = strFolder + finder.GetFileName();
        if (finder.IsDirectory())
        {
            // Sub-folders share the same result object, so an item found in two folders is stored
            // once.
            SearchInfoFiles(strPath, words, lFirstDate, lLastDate, lpszProvider, lpszPathKey, lpszFileName, result,
                            lpszExtension, pProgress, pState);
            continue;
        }
        if (ExtensionOf(finder.GetFileName()).CompareNoCase(strWanted) != 0)
            continue;
        if (pProgress != NULL && pProgress->GetSafeHwnd() != NULL)
            pProgress->SetWindowText(strPath);
        // A stop asked while the file was being shown ends the walk here.
        if (IsInfoSearchStopped(pState))
            break;
        SearchOneFile(strPath, words, lFirstDate, lLastDate, lpszProvider, lpszPathKey, lpszFileName, result, pState);
    }
    finder.Close();
}
