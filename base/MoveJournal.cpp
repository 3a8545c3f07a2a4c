#include "base/MoveJournal.h"
#include "fw/MoveInPlace.h"

namespace
{
const char kFirstLine[] = "Torqu move journal 1";
const char kLastLine[] = "end";
// A journal is a few lines per file of a change: more is not one of ours.
const DWORD kMaxJournal = 4 * 1024 * 1024;

std::string Utf8(const std::wstring& s)
{
    std::string out;
    if (s.empty())
        return out;
    const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), (int)s.size(), NULL, 0, NULL, NULL);
    if (n <= 0)
        return out;
    out.resize((size_t)n);
    WideCharToMultiByte(CP_UTF8, 0, s.data(), (int)s.size(), &out[0], n, NULL, NULL);
    return out;
}

// False when the bytes are not UTF-8.
bool FromUtf8(const std::string& s, std::wstring& out)
{
    out.clear();
    if (s.empty())
        return true;
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), (int)s.size(), NULL, 0);
    if (n <= 0)
        return false;
    out.resize((size_t)n);
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), (int)s.size(), &out[0], n);
    return true;
}

bool Exists(const std::wstring& strPath)
{
    return GetFileAttributesW(strPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// No control characters (which no file name holds): the journal's tabs
// and line ends stay its own, and a path never ends early.
bool IsPlainPath(const std::wstring& strPath)
{
    for (wchar_t c : strPath)
        if (c < 0x20)
            return false;
    return true;
}

// A read-only file that the change replaces or removes: it goes all the
// same (its attributes are the old file's, which the change replaces).
void AllowReplace(const std::wstring& strPath)
{
    const DWORD dw = GetFileAttributesW(strPath.c_str());
    if (dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_READONLY) != 0 && (dw & FILE_ATTRIBUTE_DIRECTORY) == 0)
        SetFileAttributesW(strPath.c_str(), dw & ~FILE_ATTRIBUTE_READONLY);
}

// The whole file, or false when it cannot be read or is too large.
bool ReadAll(const std::wstring& strPath, std::string& strBytes)
{
    HANDLE h = CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const DWORD dwSize = GetFileSize(h, NULL);
    bool bOk = dwSize != INVALID_FILE_SIZE && dwSize <= kMaxJournal;
    if (bOk)
    {
        strBytes.resize(dwSize);
        DWORD dwRead = 0;
        bOk = dwSize == 0 || (ReadFile(h, &strBytes[0], dwSize, &dwRead, NULL) && dwRead == dwSize);
    }
    CloseHandle(h);
    return bOk;
}
} // namespace

CMoveJournal::CMoveJournal(const std::wstring& strPath) : m_strPath(strPath) {}

void CMoveJournal::AddMove(const std::wstring& strFrom, const std::wstring& strTo)
{
    m_steps.push_back({(char)STEP_MOVE, strFrom, strTo});
}

void CMoveJournal::AddRemove(const std::wstring& strTarget)
{
    m_steps.push_back({(char)STEP_REMOVE, std::wstring(), strTarget});
}

void CMoveJournal::AddProfileWrites(const std::wstring& strWrites, const std::wstring& strProfile)
{
    m_steps.push_back({(char)STEP_PROFILE, strWrites, strProfile});
}

std::string CMoveJournal::GetText() const
{
    std::string strText = std::string(kFirstLine) + "\r\n";
    for (const Step& step : m_steps)
        strText += std::string(1, step.cKind) + "\t" + Utf8(step.strFrom) + "\t" + Utf8(step.strTo) + "\r\n";
    return strText + kLastLine + "\r\n";
}

bool CMoveJournal::Decide() const
{
    // A name the journal cannot hold (no file has one) decides nothing.
    for (const Step& step : m_steps)
        if (!IsPlainPath(step.strFrom) || !IsPlainPath(step.strTo))
            return false;
    const std::string strText = GetText();
    // Under a temporary name first (a start removes it): the journal in
    // its place is always whole.
    const std::wstring strNew = m_strPath + L".new";
    HANDLE h = CreateFileW(strNew.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwWritten = 0;
    bool bOk = WriteFile(h, strText.data(), (DWORD)strText.size(), &dwWritten, NULL) &&
               dwWritten == (DWORD)strText.size();
    bOk = FlushFileBuffers(h) && bOk;
    CloseHandle(h);
    bOk = bOk && AfxMoveFileInPlaceW(strNew.c_str(), m_strPath.c_str());
    if (!bOk)
        DeleteFileW(strNew.c_str());
    return bOk;
}

bool CMoveJournal::Carry(ProfileWriter pfnProfile) const
{
    for (const Step& step : m_steps)
    {
        if (step.cKind == STEP_MOVE)
        {
            // Gone from its temporary name: an earlier run moved it.
            if (!Exists(step.strFrom))
                continue;
            AllowReplace(step.strTo);
            if (!AfxMoveFileInPlaceW(step.strFrom.c_str(), step.strTo.c_str()))
                return false;
        }
        else if (step.cKind == STEP_REMOVE)
        {
            AllowReplace(step.strTo);
            if (Exists(step.strTo) && !DeleteFileW(step.strTo.c_str()))
                return false;
        }
        else if (step.cKind == STEP_PROFILE)
        {
            // Gone: the values were set and the journal's end was cut short.
            if (Exists(step.strFrom))
            {
                if (pfnProfile == NULL)
                    return false;
                pfnProfile(step.strFrom, step.strTo);
            }
        }
    }
    // The journal first: once it is gone nothing reads the files of values.
    if (!DeleteFileW(m_strPath.c_str()) && Exists(m_strPath))
        return false;
    for (const Step& step : m_steps)
        if (step.cKind == STEP_PROFILE)
            DeleteFileW(step.strFrom.c_str());
    return true;
}

void CMoveJournal::Drop() const
{
    DeleteFileW(m_strPath.c_str());
}

bool CMoveJournal::Load()
{
    m_steps.clear();
    std::string strText;
    return ReadAll(m_strPath, strText) && SetText(strText);
}

bool CMoveJournal::SetText(const std::string& strText)
{
    m_steps.clear();
    std::vector<std::string> lines;
    for (size_t nStart = 0; nStart < strText.size();)
    {
        const size_t nEnd = strText.find("\r\n", nStart);
        if (nEnd == std::string::npos)
            return false;   // every line ends, the last one too
        lines.push_back(strText.substr(nStart, nEnd - nStart));
        nStart = nEnd + 2;
    }
    if (lines.size() < 2 || lines.front() != kFirstLine || lines.back() != kLastLine)
        return false;
    std::vector<Step> steps;
    for (size_t i = 1; i + 1 < lines.size(); i++)
    {
        const std::string& strLine = lines[i];
        const size_t nTab1 = strLine.find('\t');
        const size_t nTab2 = nTab1 == std::string::npos ? nTab1 : strLine.find('\t', nTab1 + 1);
        if (nTab1 != 1 || nTab2 == std::string::npos)
            return false;
        Step step;
        step.cKind = strLine[0];
        if (!FromUtf8(strLine.substr(2, nTab2 - 2), step.strFrom) || !FromUtf8(strLine.substr(nTab2 + 1), step.strTo) ||
            !IsPlainPath(step.strFrom) || !IsPlainPath(step.strTo))
            return false;
        const bool bFrom = !step.strFrom.empty(), bTo = !step.strTo.empty();
        const bool bFits = (step.cKind == STEP_MOVE && bFrom && bTo) || (step.cKind == STEP_REMOVE && !bFrom && bTo) ||
                           (step.cKind == STEP_PROFILE && bFrom && bTo);
        if (!bFits)
            return false;
        steps.push_back(step);
    }
    m_steps.swap(steps);
    return true;
}

int CMoveJournal::FinishAll(const std::wstring& strFolder, ProfileWriter pfnProfile,
                            std::vector<std::wstring>* parrFailed)
{
    if (strFolder.empty())
        return 0;
    std::wstring strBase = strFolder;
    if (strBase.back() != L'\\' && strBase.back() != L'/')
        strBase += L'\\';
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE hFind = FindFirstFileW((strBase + L"*.journal").c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    do
    {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.push_back(data.cFileName);
    } while (FindNextFileW(hFind, &data));
    FindClose(hFind);
    int nFinished = 0;
    for (const std::wstring& strName : names)
    {
        CMoveJournal journal(strBase + strName);
        if (journal.Load() && journal.Carry(pfnProfile))
        {
            nFinished++;
            continue;
        }
        // Not one whole journal (its change was never decided), or a step
        // the system refuses: it would fail at every start.
        journal.Drop();
        if (parrFailed != NULL)
            parrFailed->push_back(journal.GetPath());
    }
    return nFinished;
}

std::wstring CMoveJournal::Wide(LPCSTR lpszPath)
{
    std::wstring s;
    if (lpszPath == NULL || *lpszPath == '\0')
        return s;
    const int n = MultiByteToWideChar(CP_ACP, 0, lpszPath, -1, NULL, 0);
    if (n <= 1)
        return s;
    s.resize((size_t)n - 1);
    MultiByteToWideChar(CP_ACP, 0, lpszPath, -1, &s[0], n);
    return s;
}
