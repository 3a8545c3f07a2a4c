#include "fw/ProfileFile.h"
#include "fw/Exception.h"
#include "fw/FileException.h"
#include "fw/LeadBytes.h"
#include "fw/MirrorFile.h"
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

// Texts held at once; the one used longest ago is dropped past this.
const size_t MAX_TEXTS_HELD = 32;

struct Registry
{
    CRITICAL_SECTION lock;
    std::map<std::string, CProfileFile*> files;   // by folded full path
    ULONGLONG nClock;
    Registry() : nClock(0) { ::InitializeCriticalSection(&lock); }
};

// Kept to the end of the process (never destroyed): exit routines still
// write their settings.
Registry& TheRegistry()
{
    static Registry* s_pRegistry = new Registry;
    return *s_pRegistry;
}

// The files whose changes wait for the end of this thread's batch.
thread_local int t_nBatchDepth = 0;
thread_local std::vector<CProfileFile*>* t_pWaiting = NULL;

class Hold
{
public:
    explicit Hold(CRITICAL_SECTION& lock) : m_lock(lock) { ::EnterCriticalSection(&m_lock); }
    ~Hold() { ::LeaveCriticalSection(&m_lock); }

private:
    CRITICAL_SECTION& m_lock;
};

std::string FoldedPath(LPCSTR lpszPath)
{
    static const CLeadBytes& s_lead = CLeadBytes::Of(936);
    std::string folded = lpszPath;
    for (size_t i = 0; i < folded.size(); i++)
    {
        if (s_lead(folded[i]) && i + 1 < folded.size())
            i++;
        else if (folded[i] == '/')
            folded[i] = '\\';
        else if (folded[i] >= 'A' && folded[i] <= 'Z')
            folded[i] = (char)(folded[i] + ('a' - 'A'));
    }
    return folded;
}

} // namespace

bool CProfileFile::Stamp::operator==(const Stamp& other) const
{
    return bExists == other.bExists && nSize == other.nSize && ::CompareFileTime(&ftWrite, &other.ftWrite) == 0 &&
           ::CompareFileTime(&ftCreate, &other.ftCreate) == 0;
}

CProfileFile::CProfileFile(LPCTSTR lpszPath)
    : m_strPath(lpszPath), m_bLoaded(false), m_bUnreadable(false), m_bDirty(false), m_nLastUse(0)
{
    ::InitializeCriticalSection(&m_lock);
    memset(&m_stamp, 0, sizeof(m_stamp));
}

CProfileFile::~CProfileFile()
{
    ::DeleteCriticalSection(&m_lock);
}

CProfileFile* AFXAPI CProfileFile::FromPath(LPCTSTR lpszFile)
{
    if (lpszFile == NULL || *lpszFile == 0)
        return NULL;
    Registry& registry = TheRegistry();
    // A name that is (in any case) the full path of a file already known
    // is that file: the readers name their files by full path, again and
    // again, and the system's path resolution costs more than the read.
    CProfileFile* pFile = NULL;
    {
        Hold hold(registry.lock);
        const auto found = registry.files.find(FoldedPath(lpszFile));
        if (found != registry.files.end())
            pFile = found->second;
    }
    if (pFile == NULL)
    {
        // A bare file name is in the Windows folder, as the system's profile
        // functions take it; any other name is a path.
        CString strName(lpszFile);
        if (strName.FindOneOf(_T("\\/")) < 0)
        {
            char szWindows[MAX_PATH];
            const UINT n = ::GetWindowsDirectoryA(szWindows, sizeof(szWindows));
            if (n > 0 && n < sizeof(szWindows))
                strName = CString(szWindows) + _T("\\") + strName;
        }
        char szFull[MAX_PATH * 2];
        const DWORD n = ::GetFullPathNameA(strName, sizeof(szFull), szFull, NULL);
        const CString strPath = n > 0 && n < sizeof(szFull) ? CString(szFull) : strName;
        Hold hold(registry.lock);
        CProfileFile*& pNamed = registry.files[FoldedPath(strPath)];
        if (pNamed == NULL)
            pNamed = new CProfileFile(strPath);
        pFile = pNamed;
    }
    Hold hold(registry.lock);
    pFile->m_nLastUse = ++registry.nClock;

    // The texts of the files used longest ago are let go (read again when
    // used again); a file in use by another thread or waiting for its
    // batch keeps its text.
    size_t nHeld = 0;
    for (const auto& entry : registry.files)
        nHeld += entry.second->m_bLoaded ? 1 : 0;
    while (nHeld > MAX_TEXTS_HELD)
    {
        CProfileFile* pOldest = NULL;
        for (const auto& entry : registry.files)
        {
            CProfileFile* p = entry.second;
            if (p->m_bLoaded && !p->m_bDirty && p != pFile && (pOldest == NULL || p->m_nLastUse < pOldest->m_nLastUse))
                pOldest = p;
        }
        if (pOldest == NULL || !::TryEnterCriticalSection(&pOldest->m_lock))
            break;
        if (!pOldest->m_bDirty)
        {
            pOldest->m_text.Empty();
            pOldest->m_bLoaded = false;
        }
        ::LeaveCriticalSection(&pOldest->m_lock);
        nHeld--;
    }
    return pFile;
}

CProfileFile::Stamp CProfileFile::ReadStamp(LPCTSTR lpszPath)
{
    Stamp stamp;
    memset(&stamp, 0, sizeof(stamp));
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(lpszPath, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return stamp;
    stamp.bExists = TRUE;
    stamp.nSize = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    stamp.ftWrite = data.ftLastWriteTime;
    stamp.ftCreate = data.ftCreationTime;
    return stamp;
}

void CProfileFile::Load()
{
    m_text.Empty();
    m_bLoaded = false;
    m_bUnreadable = false;
    m_stamp = ReadStamp(m_strPath);
    if (!m_stamp.bExists)
    {
        m_bLoaded = true;
        return;
    }
    if (m_stamp.nSize > (ULONGLONG)MAX_SIZE)
    {
        TRACE("%s is too large for a settings file: not read\n", (LPCSTR)m_strPath);
        m_bUnreadable = true;
        m_bLoaded = true;
        return;
    }
    HANDLE hFile = ::CreateFileA(m_strPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        // Gone between the two looks: an empty file; held by another
        // program: read again next time, no write meanwhile.
        m_bUnreadable = ::GetLastError() != ERROR_FILE_NOT_FOUND;
        m_bLoaded = !m_bUnreadable;
        if (m_bLoaded)
            m_stamp.bExists = FALSE;
        return;
    }
    std::string text;
    bool bRead = true;
    try
    {
        text.resize((size_t)m_stamp.nSize + 1);
        DWORD dwRead = 0;
        bRead = ::ReadFile(hFile, &text[0], (DWORD)text.size(), &dwRead, NULL) != FALSE;
        text.resize(dwRead);
    }
    catch (const std::bad_alloc&)
    {
        bRead = false;
    }
    ::CloseHandle(hFile);
    if (!bRead || text.size() > (size_t)MAX_SIZE)
    {
        m_bUnreadable = true;
        return;
    }
    try
    {
        m_text.Parse(text.data(), text.size());
    }
    catch (const std::bad_alloc&)
    {
        m_text.Empty();
        m_bUnreadable = true;
        return;
    }
    m_bLoaded = true;
}

void CProfileFile::Validate()
{
    // Changes waiting for their batch are ours to write: the file is not
    // read over them.
    if (m_bDirty)
        return;
    if (m_bLoaded && ReadStamp(m_strPath) == m_stamp)
        return;
    Load();
}

BOOL CProfileFile::Commit()
{
    BOOL bOk = FALSE;
    try
    {
        const std::string out = m_text.Format();
        // A reader of another thread or program may hold the file open for
        // a moment: the mirror file waits for it before it takes the name.
        CMirrorFile file;
        if (file.Open(m_strPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        {
            try
            {
                file.Write(out.data(), (UINT)out.size());
                file.Close();   // flushed, then put in the file's place
                bOk = TRUE;
            }
            catch (CException* e)
            {
                e->Delete();
                file.Abort();
            }
        }
    }
    catch (const std::bad_alloc&)
    {
    }
    m_bDirty = false;
    if (!bOk)
    {
        TRACE("%s could not be replaced: left as it was\n", (LPCSTR)m_strPath);
        m_bLoaded = false;   // what the file holds is read again
        return FALSE;
    }
    // The system's profile functions read the new file from now on.
    ::WritePrivateProfileStringA(NULL, NULL, NULL, m_strPath);
    m_stamp = ReadStamp(m_strPath);
    return TRUE;
}

BOOL CProfileFile::Changed()
{
    if (t_nBatchDepth == 0)
        return Commit();
    if (!m_bDirty)
    {
        m_bDirty = true;
        if (t_pWaiting == NULL)
            t_pWaiting = new std::vector<CProfileFile*>;
        t_pWaiting->push_back(this);
    }
    return TRUE;
}

void AFXAPI CProfileFile::EnterBatch()
{
    t_nBatchDepth++;
}

BOOL AFXAPI CProfileFile::LeaveBatch()
{
    ASSERT(t_nBatchDepth > 0);
    if (t_nBatchDepth <= 0 || --t_nBatchDepth > 0 || t_pWaiting == NULL)
        return TRUE;
    BOOL bOk = TRUE;
    std::vector<CProfileFile*> waiting;
    waiting.swap(*t_pWaiting);
    for (CProfileFile* pFile : waiting)
    {
        Hold hold(pFile->m_lock);
        if (pFile->m_bDirty && !pFile->Commit())
            bOk = FALSE;
    }
    return bOk;
}

BOOL CProfileFile::Exists()
{
    Hold hold(m_lock);
    Validate();
    return m_stamp.bExists || m_bDirty;
}

BOOL CProfileFile::IsUnreadable()
{
    Hold hold(m_lock);
    Validate();
    return m_bUnreadable;
}

BOOL CProfileFile::Lookup(LPCTSTR lpszSection, LPCTSTR lpszEntry, CString& strValue)
{
    if (lpszSection == NULL || lpszEntry == NULL)
        return FALSE;
    Hold hold(m_lock);
    Validate();
    return m_text.Lookup(lpszSection, lpszEntry, strValue);
}

CString CProfileFile::GetString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    CString strValue;
    if (Lookup(lpszSection, lpszEntry, strValue))
        return strValue;
    // The default loses its trailing blanks, as the profile functions give it.
    strValue = lpszDefault != NULL ? lpszDefault : _T("");
    strValue.TrimRight(' ');
    return strValue;
}

UINT CProfileFile::GetInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    CString strValue;
    if (!Lookup(lpszSection, lpszEntry, strValue))
        return (UINT)nDefault;
    return CProfileText::ParseInt(strValue, nDefault);
}

BOOL CProfileFile::GetNames(LPCTSTR lpszSection, CStringArray& arrNames)
{
    Hold hold(m_lock);
    Validate();
    if (lpszSection == NULL)
    {
        m_text.GetSectionNames(arrNames);
        return arrNames.GetSize() > 0;
    }
    return m_text.GetKeyNames(lpszSection, arrNames);
}

BOOL CProfileFile::GetSection(LPCTSTR lpszSection, CStringArray& arrLines)
{
    Hold hold(m_lock);
    Validate();
    return m_text.GetSectionLines(lpszSection, arrLines);
}

void CProfileFile::Read(const std::function<void(const CProfileText&)>& fnRead)
{
    Hold hold(m_lock);
    Validate();
    fnRead(m_text);
}

BOOL CProfileFile::Edit(const std::function<BOOL(CProfileText&)>& fnEdit)
{
    Hold hold(m_lock);
    Validate();
    if (m_bUnreadable)
        return FALSE;
    // A folder where the file should be takes no file.
    const DWORD dwAttributes = ::GetFileAttributesA(m_strPath);
    if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return FALSE;
    BOOL bChanged;
    try
    {
        bChanged = fnEdit(m_text);
    }
    catch (const std::bad_alloc&)
    {
        m_bLoaded = false;   // half changed: read again
        return FALSE;
    }
    // Nothing changed: the file stays as it is (and is not made).
    if (!bChanged)
        return TRUE;
    return Changed();
}

BOOL CProfileFile::WriteString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (lpszSection == NULL)
    {
        // The system's "flush" call: nothing is held unwritten but a batch's.
        Reload();
        return FALSE;
    }
    return Edit([&](CProfileText& text) -> BOOL {
        if (lpszEntry == NULL)
            return text.RemoveSection(lpszSection);
        if (lpszValue == NULL)
            return text.RemoveKey(lpszSection, lpszEntry);
        return text.SetString(lpszSection, lpszEntry, lpszValue);
    });
}

BOOL CProfileFile::WriteSection(LPCTSTR lpszSection, LPCTSTR lpszPairs)
{
    if (lpszSection == NULL)
        return FALSE;
    CStringArray arrPairs;
    for (LPCTSTR p = lpszPairs; p != NULL && *p != 0; p += lstrlen(p) + 1)
        arrPairs.Add(p);
    return Edit([&](CProfileText& text) -> BOOL {
        if (lpszPairs == NULL)
            return text.RemoveSection(lpszSection);
        return text.ReplaceSection(lpszSection, arrPairs);
    });
}

void CProfileFile::Reload()
{
    Hold hold(m_lock);
    if (!m_bDirty)
        m_bLoaded = false;
}
