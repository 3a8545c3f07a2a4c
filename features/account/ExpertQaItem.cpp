/*
 * Turns typed questions and the site's answer lines into items and keeps them in a profile file
 * that holds the entries of one date at a time. An item's key text, built from asker, code and
 * question, is its identity there: a question saved as unanswered and its later answer meet under
 * the same key. An answer list is split into lines, each line is parsed, and all go through one
 * in-memory copy of the store that is written back once. The lines of one asker are also appended
 * as HTML to a favourites file named after the date.
 */
#include "features/account/ExpertQaItem.h"
#include "base/IniFile.h"
#include "fw/ProfileBatch.h"
#include "features/account/ExpertHttp.h"
#include "base/InfoFavorites.h"
#include "base/InfoSourceText.h"
#include "base/SysPath.h"
#include "info/research/ResearchReportText.h"
#include "market/CommDataManager.h"
#include "market/MarketTables.h"
#include "market/ServerKind.h"
#include "pages/KqChildFrame.h"
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

const char STORE_FILE[] = "ExportOnline.dat";
const char SECTION_SETTING[] = "Setting";
const char SECTION_DATA[] = "Data";
const char KEY_DATE[] = "Date";
// Both the stored value of a waiting question and the text GetStoreState compares with; with
// another text here, questions already waiting in a store would read as answered.
const char UNANSWERED[] = "答:未回答";
const char ALL_EXPERTS[] = "全部专家";
const WORD SHANGHAI_TABLE = 0x1100;
const long FAVOURITE_KIND = 93001;
const char FAVOURITE_TITLE[] = "我的专家";
const char FAVOURITE_FOLDER[] = "我的专家";
const char FAVOURITE_FILE[] = "最近问答.fav";
const char FAVOURITE_KEY_FORMAT[] = "%sF10资讯路径";
const char FAVOURITE_PATH_KEY[] = "最近问答";

// A text as a profile entry keeps it: line breaks become blanks, and in a
// key "=" becomes the full-width one (a key holding "=" is never found
// again).
CString StoreText(CString strText, BOOL bKey)
{
    // The pair goes first so that it becomes one blank and not two.
    strText.Replace("\r\n", " ");
    strText.Replace('\r', ' ');
    strText.Replace('\n', ' ');
    if (bKey)
        strText.Replace("=", "＝");
    return strText;
}

// -2 means there is no store file, 0 a file without a date. Neither equals a real date, so the
// next item starts the store afresh.
long ReadStoreDate(const CString& strPath)
{
    if (::GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES)
        return -2;
    return (long)GetIniInt(SECTION_SETTING, KEY_DATE, 0, strPath);
}

// The "key=value" entries of [Data] in file order.
std::vector<char> ReadDataSection(const CString& strPath)
{
    std::vector<char> buffer(32768);
    for (;;)
    {
        const DWORD n = ::GetPrivateProfileSectionA(SECTION_DATA, buffer.data(), (DWORD)buffer.size(), strPath);
        // With a buffer that is too small the call returns the buffer size less 2, so only a
        // smaller count proves the section is whole; otherwise the buffer grows from 32768 to
        // 131072 and so on. The two closing NULs let callers walk an empty section too.
        if (n + 2 < buffer.size())
        {
            buffer.resize(n + 2);
            buffer[n] = buffer[n + 1] = '\0';
            return buffer;
        }
        buffer.resize(buffer.size() * 4);
    }
}

// The store as read once and written once: its date and the [Data] entries
// in file order. An answer list of thousands of lines goes through it
// instead of one profile write (a rewrite of the file) per line.
struct StoreContents
{
    long lDate;
    std::vector<std::pair<CString, CString>> entries;
    std::map<CString, size_t> index;   // upper-cased key to entry

    explicit StoreContents(const CString& strPath) : lDate(ReadStoreDate(strPath))
    {
        const std::vector<char> section = ReadDataSection(strPath);
        for (const char* p = section.data(); *p != '\0'; p += strlen(p) + 1)
        {
            const char* pEqual = strchr(p, '=');
            Put(pEqual != NULL ? CString(p, (int)(pEqual - p)) : CString(p),
                pEqual != NULL ? CString(pEqual + 1) : CString());
        }
    }
    // Keys are matched without regard to case, as profile files do. A known key gets the new value
    // but keeps its place and first spelling.
    void Put(const CString& strKey, const CString& strValue)
    {
        CString strUpper = strKey;
        strUpper.MakeUpper();
        std::map<CString, size_t>::const_iterator it = index.find(strUpper);
        if (it != index.end())
        {
            entries[it->second].second = strValue;
            return;
        }
        index[strUpper] = entries.size();
        entries.push_back(std::make_pair(strKey, strValue));
    }
    // The item's date and entry; another date empties the entries first.
    // TRUE when the date changed.
    BOOL Apply(const ExpertQaItem& item)
    {
        BOOL bNewDate = FALSE;
        // Any other date empties the store, an earlier one too. Lines dated 20240102, 20240103 and
        // 20240103 leave the entries of the last two.
        if (lDate != item.lDate)
        {
            lDate = item.lDate;
            entries.clear();
            index.clear();
            bNewDate = TRUE;
        }
        Put(StoreText(item.GetKeyText(), TRUE), StoreText(item.GetAnswerText(), FALSE));
        return bNewDate;
    }
    void Write(const CString& strPath) const
    {
        CProfileBatch batch;   // date and answers in one replacement of the file
        CString strDate;
        strDate.Format("%ld", lDate);
        WriteIniString(SECTION_SETTING, KEY_DATE, strDate, strPath);
        // The section is a run of NUL-ended "key=value" texts closed by an empty one; the + 1
        // below takes in each text's own NUL.
        std::vector<char> section;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const CString strEntry = entries[i].first + "=" + entries[i].second;
            section.insert(section.end(), (LPCSTR)strEntry, (LPCSTR)strEntry + strEntry.GetLength() + 1);
        }
        section.push_back('\0');
        section.push_back('\0');
        WriteIniString(SECTION_DATA, NULL, NULL, strPath);
        if (!entries.empty())
            WriteIniSection(SECTION_DATA, section.data(), strPath);
    }
};

} // namespace

void SplitAnswerList(const char* pText, int nLength, CStringArray& lines)
{
    lines.RemoveAll();
    if (pText == NULL || nLength <= 0)
        return;
    // a NUL inside the bytes ends nothing: it is kept out of the lines
    std::string text(pText, (size_t)nLength);
    for (char& c : text)
        if (c == '\0')
            c = ' ';
    size_t nStart = 0;
    for (;;)
    {
        // Empty parts are dropped and a last part needs no "<br>" after it: "a<br><br>b" gives "a"
        // and "b".
        const size_t nBreak = text.find("<br>", nStart);
        const std::string line = text.substr(nStart, nBreak == std::string::npos ? std::string::npos : nBreak - nStart);
        if (!line.empty())
            lines.Add(CString(line.c_str()));
        if (nBreak == std::string::npos)
            break;
        nStart = nBreak + 4;
    }
}

CString GetQaStorePath()
{
    return GetSysPath(SYSPATH_SETTING) + STORE_FILE;
}

// Set here because Clear leaves lOwnerWindow alone; a reused item keeps its window through
// PrepareNew.
ExpertQaItem::ExpertQaItem() : lOwnerWindow(0)
{
    Clear();
}

void ExpertQaItem::Clear()
{
    lSequence = 0;
    strAsker.Empty();
    strCode.Empty();
    strQuestion.Empty();
    strExpert.Empty();
    strAnswer.Empty();
    const MarketTable* pTable = FindMarketTable(SHANGHAI_TABLE);
    lDate = pTable != NULL ? pTable->m_lDate : 0;
}

// The date is a yyyymmdd number, so the 0 left by a missing market table or an unreadable stamp
// fails here.
BOOL ExpertQaItem::IsIncomplete() const
{
    return lDate <= 19710100 || strAsker.IsEmpty() || strQuestion.IsEmpty();
}

CString ExpertQaItem::GetKeyText() const
{
    CString strKey;
    if (strCode.IsEmpty())
        strKey.Format("%s 问: %s", (LPCSTR)strAsker, (LPCSTR)strQuestion);
    else
        strKey.Format("%s 问: (%s)%s", (LPCSTR)strAsker, (LPCSTR)strCode, (LPCSTR)strQuestion);
    return strKey;
}

// ParseLine appends the time to the answer, so for a parsed line it is an empty expert that makes
// the question unanswered.
CString ExpertQaItem::GetAnswerText() const
{
    if (strExpert.IsEmpty() || strAnswer.IsEmpty())
        return UNANSWERED;
    CString strValue;
    strValue.Format("%s 答: %s", (LPCSTR)strExpert, (LPCSTR)strAnswer);
    return strValue;
}

CString ExpertQaItem::BuildPostBody() const
{
    CString strBody;
    // the values percent-encoded: an "&" or "=" in a question forges no field
    strBody.Format("name=%s&specialname=%s&stockcode=%s&content=%s&isfrom=2", (LPCSTR)EncodeFormValue(strAsker),
                   (LPCSTR)EncodeFormValue(ALL_EXPERTS), (LPCSTR)EncodeFormValue(strCode),
                   (LPCSTR)EncodeFormValue(strQuestion));
    return strBody;
}

// Gives an empty text when the asker is not the one in lpszFilter, case ignored. A NULL or empty
// filter lets every asker through.
CString ExpertQaItem::GetLineText(LPCSTR lpszFilter, BOOL bHtml) const
{
    CString strText;
    if (lpszFilter != NULL && *lpszFilter != '\0' && strAsker.CompareNoCase(lpszFilter) != 0)
        return strText;
    if (bHtml)
        strText.Format("%s<br>%s<br><br>", (LPCSTR)EscapeHtmlText(GetKeyText()),
                       (LPCSTR)EscapeHtmlText(GetAnswerText()));
    else
        strText.Format("%s\r\n%s\r\n\r\n", (LPCSTR)GetKeyText(), (LPCSTR)GetAnswerText());
    return strText;
}

// The fields are sequence, asker, question, expert, answer, stamp and perhaps a code, split at
// "/". A stamp of 202401020935 gives the date 20240102 and the time 935, so the answer "yes"
// becomes "yes (9:35)"; minutes are not padded, and 0905 shows as 9:5. With fewer than six fields
// the asker stays empty, and IsIncomplete then reports the item.
void ExpertQaItem::ParseLine(const CString& strLine)
{
    Clear();
    CStringArray fields;
    int nStart = 0;
    for (;;)
    {
        const int nSlash = strLine.Find('/', nStart);
        if (nSlash < 0)
        {
            fields.Add(strLine.Mid(nStart));
            break;
        }
        fields.Add(strLine.Mid(nStart, nSlash - nStart));
        nStart = nSlash + 1;
    }
    if (fields.GetSize() < 6)
        return;
    lSequence = atol(fields[0]);
    strAsker = fields[1];
    strQuestion = fields[2];
    strExpert = fields[3];
    const CString& strStamp = fields[5];
    lDate = atol(strStamp.Left(8));
    const int nTime = strStamp.GetLength() >= 4 ? atoi(strStamp.Right(4)) : 0;
    strAnswer.Format("%s (%d:%d)", (LPCSTR)fields[4], nTime / 100, nTime % 100);
    if (fields.GetSize() > 6)
        strCode = fields[6];
    else
    {
        // Without a code field the code stands in the question in square brackets. Made round,
        // "[600000]why" gives the same key text as the code 600000 with the question "why", so the
        // answer finds the entry saved when the question was sent.
        const int nOpen = strQuestion.Find('[');
        if (nOpen >= 0)
            strQuestion.SetAt(nOpen, '(');
        const int nClose = strQuestion.Find(']');
        if (nClose >= 0)
            strQuestion.SetAt(nClose, ')');
    }
}

// 0 for an incomplete item or one not in the store, 1 for a question still waiting, 2 for an
// answered one.
int ExpertQaItem::GetStoreState() const
{
    if (IsIncomplete())
        return 0;
    const CString strValue = ReadIniValue(SECTION_DATA, StoreText(GetKeyText(), TRUE), "", GetQaStorePath());
    if (strValue.IsEmpty())
        return 0;
    return strValue == UNANSWERED ? 1 : 2;
}

int ExpertQaItem::PrepareNew(LPCSTR lpszAsker, LPCSTR lpszCode, LPCSTR lpszQuestion)
{
    ExpertQaItem probe;
    probe.strAsker = lpszAsker;
    probe.strCode = lpszCode;
    probe.strQuestion = lpszQuestion;
    // The test runs on a separate item, so a refusal leaves this one unchanged. Without a market
    // date the probe is incomplete, its state is 0 and the question is accepted.
    if (probe.GetStoreState() != 0)
        return 0;
    Clear();
    strAsker = lpszAsker;
    strCode = lpszCode;
    strQuestion = lpszQuestion;
    return 1;
}

void ExpertQaItem::Save() const
{
    const CString strPath = GetQaStorePath();
    CProfileBatch batch;   // date and answer in one replacement of the file
    // Also true when there is no file yet. Deleting [Data] drops the entries of the old date
    // before the new one is written.
    if (ReadStoreDate(strPath) != lDate)
    {
        CString strDate;
        strDate.Format("%ld", lDate);
        WriteIniString(SECTION_SETTING, KEY_DATE, strDate, strPath);
        WriteIniString(SECTION_DATA, NULL, NULL, strPath);
    }
    WriteIniString(SECTION_DATA, StoreText(GetKeyText(), TRUE), StoreText(GetAnswerText(), FALSE),
                                 strPath);
}

// The caller owns the returned text and frees it with delete[]. The size counts the closing NUL,
// so an empty store gives a size of 1 and NULL.
char* LoadQaStoreText(int* pnSize, long* plDate)
{
    const CString strPath = GetQaStorePath();
    if (plDate != NULL)
        *plDate = ReadStoreDate(strPath);
    CString strText;
    const std::vector<char> entries = ReadDataSection(strPath);
    for (const char* p = entries.data(); *p != '\0'; p += strlen(p) + 1)
    {
        const char* pEqual = strchr(p, '=');
        const CString strKey = pEqual != NULL ? CString(p, (int)(pEqual - p)) : CString(p);
        CString strValue = pEqual != NULL ? CString(pEqual + 1) : CString();
        if (strValue.IsEmpty())
            strValue = UNANSWERED;
        strText += strKey + "\r\n" + strValue + "\r\n\r\n";
    }
    const int nSize = strText.GetLength() + 1;
    if (pnSize != NULL)
        *pnSize = nSize;
    if (nSize <= 1)
        return NULL;
    char* pText = new char[nSize];
    memcpy(pText, (LPCSTR)strText, nSize);
    return pText;
}

int WriteExpertFavourites(const CStringArray& lines, void* pRecord)
{
    // without a quote link no line goes to the favourites
    CCommConnection* pLink = HasCommDataManager() ? GetCommDataManager()->GetConnection(SERVER_KIND_QUOTE) : NULL;
    if (pLink == NULL)
        return WriteExpertFavourites(lines, pRecord, NULL);
    CString strUser;
    GetLoginUserId(&strUser, pLink);
    return WriteExpertFavourites(lines, pRecord, strUser);
}

// Returns 1 when the favourites file was created, 0 when it was there already, -1 when the user
// has no lines or the index entry could not be added, and -2 when the content file could not be
// opened. The store and pRecord are written before any of these returns; pRecord needs room for a
// whole InfoFavoriteRecord.
int WriteExpertFavourites(const CStringArray& lines, void* pRecord, LPCSTR lpszUser)
{
    ExpertQaItem item;
    CString strFavourites;
    const CString strStorePath = GetQaStorePath();
    StoreContents store(strStorePath);
    BOOL bStored = FALSE;
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
    {
        item.ParseLine(lines[i]);
        if (item.IsIncomplete())
            continue;
        store.Apply(item);
        bStored = TRUE;
        // NULL has to be caught here, because GetLineText takes it as no filter and would return
        // every asker's lines.
        if (lpszUser != NULL)
            strFavourites += item.GetLineText(lpszUser, TRUE);
    }
    if (bStored)
        store.Write(strStorePath);

    InfoIndexRecord record;
    memset(&record, 0, sizeof(record));
    // After the loop the item holds the last line's date, which also names the content file, such
    // as 20240102.cnt.
    record.lDate = item.lDate;
    record.lSecondId = FAVOURITE_KIND;
    strncpy(record.szTitle, FAVOURITE_TITLE, sizeof(record.szTitle) - 1);
    _snprintf(record.szFile, sizeof(record.szFile) - 1, "%ld.cnt", item.lDate);
    if (pRecord != NULL)
    {
        InfoFavoriteRecord full;
        memset(&full, 0, sizeof(full));
        full.record = record;
        const CString strSource = JoinInfoSourceText(FAVOURITE_KEY_FORMAT, FAVOURITE_TITLE, FAVOURITE_PATH_KEY, "");
        strncpy(full.szSource, strSource, sizeof(full.szSource) - 1);
        memcpy(pRecord, &full, sizeof(full));
    }
    if (strFavourites.IsEmpty())
        return -1;

    const CString strFolder = GetInfoFavoritesDir(FAVOURITE_FOLDER);
    const CString strFavouritesFile = strFolder + FAVOURITE_FILE;
    BOOL bCreated = FALSE;
    if (!IsInfoInFavorites(&record, strFavouritesFile))
    {
        // Tested before the entry is added, since adding it is what brings the file into being.
        bCreated = ::GetFileAttributesA(strFavouritesFile) == INVALID_FILE_ATTRIBUTES;
        if (AddInfoToFavorites(&record, NULL, FAVOURITE_KEY_FORMAT, FAVOURITE_TITLE, FAVOURITE_PATH_KEY, "",
                               strFavouritesFile) != 1)
            return -1;
    }
    const CString strContentFolder = strFolder + FAVOURITE_FOLDER + "\\";
    ::CreateDirectoryA(strContentFolder, NULL);
    CFile content;
    // modeNoTruncate keeps what an existing file of that date holds, and the new lines go after
    // it.
    if (!content.Open(strContentFolder + record.szFile,
                      CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareDenyNone))
        return -2;
    content.SeekToEnd();
    content.Write((LPCSTR)strFavourites, strFavourites.GetLength());
    content.Close();
    return bCreated ? 1 : 0;
}
