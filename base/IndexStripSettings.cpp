// IndexStripSettings.
#include "base/IndexStripSettings.h"
#include "base/IniFile.h"
#include "base/IniSectionMerge.h"
#include "base/MoveJournal.h"
#include "base/ProfileWrites.h"
#include "base/ObjectFile.h"
#include "base/SysPath.h"
#include "fw/Archive.h"
#include "fw/ArchiveException.h"
#include "fw/WinApp.h"

#include <new>

IndexStripSettings* g_pIndexStripSettings = NULL;

namespace {

const char FLAGS_SECTION[] = "指数状态条";
const char* const FLAG_KEYS[INDEX_STRIP_TICKERS] = {
    "是否显示第一个指数", "是否显示第二个指数", "是否显示第三个指数", "是否显示第四个指数"};
const int FLAG_DEFAULTS[INDEX_STRIP_TICKERS] = {1, 0, 0, 0};

} // namespace

// What the file holds behind the object-file header: the interval, then
// the entries row by row (ticker by ticker in memory).
struct IndexStripFile : CObject
{
    IndexStripEntry entries[INDEX_STRIP_TICKERS * INDEX_STRIP_ROWS];
    int rotateMs = 0;

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << (int)rotateMs;
        else
        {
            ar >> rotateMs;
            if (rotateMs < 0)
                AfxThrowArchiveException(CArchiveException::badSchema);
        }
        try
        {
            for (int nRow = 0; nRow < INDEX_STRIP_ROWS; nRow++)
                for (int nTicker = 0; nTicker < INDEX_STRIP_TICKERS; nTicker++)
                    entries[nTicker * INDEX_STRIP_ROWS + nRow].stock.Serialize(ar);
        }
        catch (const std::bad_alloc&)
        {
            AfxThrowArchiveException(CArchiveException::badIndex);
        }
    }
};

namespace {

CString ProfileFile()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pszProfileName != NULL)
        return pApp->m_pszProfileName;
    return GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
}

IniSectionValues ShowFlagValues(const BYTE* pShow)
{
    IniSectionValues values;
    values.section = FLAGS_SECTION;
    for (int i = 0; i < INDEX_STRIP_TICKERS; i++)
        values.entries.push_back({FLAG_KEYS[i], pShow[i] ? "1" : "0"});
    return values;
}

} // namespace

IndexStripSettings::IndexStripSettings()
{
    SetDefaults();
}

void IndexStripSettings::SetDefaults()
{
    for (IndexStripEntry& entry : entries)
    {
        entry.stock.MakeBlank();
        memset(entry.values, 0, sizeof(entry.values));
    }
    currentRow = 0;
    rotateMs = INDEX_STRIP_DEFAULT_ROTATE_MS;
    for (int i = 0; i < INDEX_STRIP_TICKERS; i++)
        showIndex[i] = (BYTE)FLAG_DEFAULTS[i];
}

IndexStripEntry* IndexStripSettings::GetEntry(int nTicker, int nRow)
{
    if (nTicker < 0 || nTicker >= INDEX_STRIP_TICKERS || nRow < 0 || nRow >= INDEX_STRIP_ROWS)
        return NULL;
    return &entries[nTicker * INDEX_STRIP_ROWS + nRow];
}

BOOL IndexStripSettings::IsTickerShown(int nTicker) const
{
    if (nTicker < 0 || nTicker >= INDEX_STRIP_TICKERS)
        return FALSE;
    for (int i = 0; i <= nTicker; i++)
        if (showIndex[i] == 0)
            return FALSE;
    return TRUE;
}

CString IndexStripSettings::GetFilePath()
{
    return GetSysPath(SYSPATH_USERDEFINEINDEX);
}

void IndexStripSettings::ReadShowFlags()
{
    const CString strFile = ProfileFile();
    for (int i = 0; i < INDEX_STRIP_TICKERS; i++)
        showIndex[i] = (BYTE)(GetIniInt(FLAGS_SECTION, FLAG_KEYS[i], FLAG_DEFAULTS[i], strFile) != 0);
}

void IndexStripSettings::WriteShowFlags()
{
    // The four flags go in together, in one replacement of the profile.
    MergeIniSections(ProfileFile(), {ShowFlagValues(showIndex)});
}

BOOL IndexStripSettings::LoadSave(LPCSTR lpszPath, BOOL bLoad)
{
    if (lpszPath == NULL || *lpszPath == 0)
        return FALSE;
    if (bLoad)
    {
        ReadShowFlags();
        return Load(lpszPath);
    }
    return Save(lpszPath);
}

BOOL IndexStripSettings::Load(LPCSTR lpszPath)
{
    if (::GetFileAttributesA(lpszPath) == INVALID_FILE_ATTRIBUTES)
        return TRUE;
    IndexStripFile file;
    // A damaged file is set aside by the object-file routine, which tells
    // the user.
    if (SaveOrLoadObjectFile(&file, lpszPath, TRUE, "指数条改用缺省设置") != 1)
    {
        SetDefaults();
        ReadShowFlags();
        return FALSE;
    }
    TakeFile(file);
    return TRUE;
}

BOOL IndexStripSettings::LoadBytes(const BYTE* pData, UINT nSize)
{
    IndexStripFile file;
    if (ReadObjectFromBytes(&file, pData, nSize) != 1)
        return FALSE;
    TakeFile(file);
    return TRUE;
}

void IndexStripSettings::TakeFile(const IndexStripFile& file)
{
    for (int i = 0; i < INDEX_STRIP_TICKERS * INDEX_STRIP_ROWS; i++)
    {
        entries[i].stock.CopyFrom(&file.entries[i].stock);
        memset(entries[i].values, 0, sizeof(entries[i].values));
    }
    rotateMs = file.rotateMs;
}

// The file and the show flags are one change: the file is written whole
// under a temporary name and the flags into a file of profile values; a
// journal beside the file decides both, then the file takes its place and
// the flags are set. A start after a kill finishes a decided change.
BOOL IndexStripSettings::Save(LPCSTR lpszPath)
{
    IndexStripFile file;
    file.rotateMs = rotateMs;
    for (int i = 0; i < INDEX_STRIP_TICKERS * INDEX_STRIP_ROWS; i++)
        file.entries[i].stock.CopyFrom(&entries[i].stock);
    const CString strPath(lpszPath);
    const CString strBuilt = strPath + ".new";           // a start removes both when nothing was decided
    const CString strFlags = strPath + ".flags.tmp";
    ::DeleteFileA(strFlags);
    BOOL bOk = SaveOrLoadObjectFile(&file, strBuilt, FALSE) == 1 &&
               MergeIniSections(strFlags, {ShowFlagValues(showIndex)});
    if (bOk)
    {
        CMoveJournal journal(CMoveJournal::Wide(strPath + ".journal"));
        journal.AddMove(CMoveJournal::Wide(strBuilt), CMoveJournal::Wide(strPath));
        journal.AddProfileWrites(CMoveJournal::Wide(strFlags), CMoveJournal::Wide(ProfileFile()));
        bOk = journal.Decide();
        if (bOk && !journal.Carry(ApplyProfileWritesOf))
        {
            journal.Drop();   // the move was refused: the old file and flags stay
            bOk = FALSE;
        }
    }
    ::DeleteFileA(strBuilt);
    ::DeleteFileA(strFlags);
    return bOk;
}
