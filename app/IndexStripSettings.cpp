// IndexStripSettings.
#include "app/IndexStripSettings.h"
#include "fw/MirrorFile.h"
#include "base/SysPath.h"
#include "fw/Archive.h"
#include "fw/File.h"
#include "fw/WinApp.h"

#include <new>

IndexStripSettings* g_pIndexStripSettings = NULL;

namespace {

const char FLAGS_SECTION[] = "指数状态条";
const char* const FLAG_KEYS[INDEX_STRIP_TICKERS] = {
    "是否显示第一个指数", "是否显示第二个指数", "是否显示第三个指数", "是否显示第四个指数"};
// Only the first ticker starts shown; a later one also needs the flags of those before it, see
// IsTickerShown.
const int FLAG_DEFAULTS[INDEX_STRIP_TICKERS] = {1, 0, 0, 0};
const int FILE_MARK = 1;

CString ProfileFile()
{
    // The application's own profile path wins; the file in the settings directory serves only
    // without an application or a profile name.
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pszProfileName != NULL)
        return pApp->m_pszProfileName;
    return GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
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
    // The rows of one ticker lie together, so ticker 1, row 0 is entry INDEX_STRIP_ROWS.
    return &entries[nTicker * INDEX_STRIP_ROWS + nRow];
}

BOOL IndexStripSettings::IsTickerShown(int nTicker) const
{
    if (nTicker < 0 || nTicker >= INDEX_STRIP_TICKERS)
        return FALSE;
    // A cleared flag also hides the tickers after it: with flags 1, 0, 1, 0 only ticker 0 is
    // shown, though the flag of ticker 2 is set.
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
    // Compared with zero before the cast, so a value such as 256 gives 1 and is not cut down to 0.
    for (int i = 0; i < INDEX_STRIP_TICKERS; i++)
        showIndex[i] = (BYTE)(::GetPrivateProfileIntA(FLAGS_SECTION, FLAG_KEYS[i], FLAG_DEFAULTS[i], strFile) != 0);
}

void IndexStripSettings::WriteShowFlags()
{
    const CString strFile = ProfileFile();
    for (int i = 0; i < INDEX_STRIP_TICKERS; i++)
        ::WritePrivateProfileStringA(FLAGS_SECTION, FLAG_KEYS[i], showIndex[i] ? "1" : "0", strFile);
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
    WriteShowFlags();
    return Save(lpszPath);
}

BOOL IndexStripSettings::Load(LPCSTR lpszPath)
{
    CFile file;
    // A file that cannot be opened is no failure: the entries and the interval stay as they are
    // and the caller gets TRUE.
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite))
        return TRUE;
    // Read aside first: the members change only after the whole file was read, so a damaged file
    // gives the defaults and not a mix.
    IndexStripEntry loaded[INDEX_STRIP_TICKERS * INDEX_STRIP_ROWS];
    int nRotate = 0;
    BOOL bDamaged = FALSE;
    try
    {
        CArchive ar(&file, CArchive::load, 4096);
        int nZero = 0, nMark = 0, nReserved1 = 0, nReserved2 = 0;
        // Five integers lead the file, in the order in which Save writes them: 0, FILE_MARK, two
        // reserved ones and the interval.
        ar >> nZero >> nMark >> nReserved1 >> nReserved2 >> nRotate;
        if (nZero != 0 || nMark != FILE_MARK)
            bDamaged = TRUE;
        // Row by row in the file, ticker by ticker in memory.
        for (int nRow = 0; nRow < INDEX_STRIP_ROWS && !bDamaged; nRow++)
            for (int nTicker = 0; nTicker < INDEX_STRIP_TICKERS; nTicker++)
                loaded[nTicker * INDEX_STRIP_ROWS + nRow].stock.Serialize(ar);
        ar.Close();
    }
    catch (CException* e)
    {
        e->Delete();
        bDamaged = TRUE;
    }
    catch (const std::bad_alloc&)
    {
        bDamaged = TRUE;
    }
    file.Close();
    if (bDamaged || nRotate < 0)
    {
        ::DeleteFileA(lpszPath);
        // SetDefaults also resets the show flags, which do not come from this file, so they are
        // read again from the profile after it.
        SetDefaults();
        ReadShowFlags();
        return FALSE;
    }
    for (int i = 0; i < INDEX_STRIP_TICKERS * INDEX_STRIP_ROWS; i++)
    {
        entries[i].stock.CopyFrom(&loaded[i].stock);
        // The values are not part of the file; those of the former securities must not stay beside
        // the loaded ones.
        memset(entries[i].values, 0, sizeof(entries[i].values));
    }
    rotateMs = nRotate;
    return TRUE;
}

BOOL IndexStripSettings::Save(LPCSTR lpszPath)
{
    // The bytes take the real file's place only once all of them were
    // written (a kill part-way leaves the old file).
    BOOL bOk = FALSE;
    CMirrorFile file;
    try
    {
        if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite))
            return FALSE;
        {
            CArchive ar(&file, CArchive::store, 4096);
            ar << (int)0 << (int)FILE_MARK << (int)0 << (int)0 << (int)rotateMs;
            for (int nRow = 0; nRow < INDEX_STRIP_ROWS; nRow++)
                for (int nTicker = 0; nTicker < INDEX_STRIP_TICKERS; nTicker++)
                    entries[nTicker * INDEX_STRIP_ROWS + nRow].stock.Serialize(ar);
            // Closing the archive writes out what its buffer still holds, so it has to come before
            // the file is closed.
            ar.Close();
        }
        file.Close();
        // Set only after Close has returned, so an exception from an earlier step or from Close
        // itself leaves it FALSE.
        bOk = TRUE;
    }
    catch (CException* e)
    {
        e->Delete();
        file.Abort();
    }
    return bOk;
}
