/*
 * Answers the program's file calls on chosen folders from memory, with the system standing by.
 * Each hook turns its path into a key or looks up its handle, and then memory answers, or the
 * system, or both with their answers compared. The folders' entries, the open files, the running
 * listings and the mode are shared by the hooks. HoldFolder must come first, because it installs
 * the hooks and reads the folder; a FolderInput then spans one input and picks the mode. A call
 * that memory can't answer puts the folders on disk and leaves the rest of the input to the
 * system, after which memory is read back. ReleaseFolders writes what changed to disk and lets the
 * folders go.
 */
#include "MemoryFolder.h"
#include "ImportHooks.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <memory>

namespace fuzz {

namespace {

// The system's functions, as the import table held them.
decltype(&CreateFileA) Real_CreateFileA;
decltype(&ReadFile) Real_ReadFile;
decltype(&WriteFile) Real_WriteFile;
decltype(&SetFilePointer) Real_SetFilePointer;
decltype(&SetFilePointerEx) Real_SetFilePointerEx;
decltype(&SetEndOfFile) Real_SetEndOfFile;
decltype(&GetFileSize) Real_GetFileSize;
decltype(&GetFileSizeEx) Real_GetFileSizeEx;
decltype(&GetFileType) Real_GetFileType;
decltype(&GetFileTime) Real_GetFileTime;
decltype(&SetFileTime) Real_SetFileTime;
decltype(&FlushFileBuffers) Real_FlushFileBuffers;
decltype(&CloseHandle) Real_CloseHandle;
decltype(&LockFile) Real_LockFile;
decltype(&LockFileEx) Real_LockFileEx;
decltype(&UnlockFile) Real_UnlockFile;
decltype(&UnlockFileEx) Real_UnlockFileEx;
decltype(&CreateFileMappingA) Real_CreateFileMappingA;
decltype(&DeleteFileA) Real_DeleteFileA;
decltype(&MoveFileA) Real_MoveFileA;
decltype(&MoveFileExA) Real_MoveFileExA;
decltype(&CopyFileA) Real_CopyFileA;
decltype(&CreateDirectoryA) Real_CreateDirectoryA;
decltype(&RemoveDirectoryA) Real_RemoveDirectoryA;
decltype(&GetFileAttributesA) Real_GetFileAttributesA;
decltype(&GetFileAttributesExA) Real_GetFileAttributesExA;
decltype(&SetFileAttributesA) Real_SetFileAttributesA;
decltype(&FindFirstFileA) Real_FindFirstFileA;
decltype(&FindNextFileA) Real_FindNextFileA;
decltype(&FindClose) Real_FindClose;
decltype(&GetTempFileNameA) Real_GetTempFileNameA;
decltype(&GetShortPathNameA) Real_GetShortPathNameA;
decltype(&GetPrivateProfileStringA) Real_GetPrivateProfileStringA;
decltype(&GetPrivateProfileIntA) Real_GetPrivateProfileIntA;
decltype(&GetPrivateProfileSectionA) Real_GetPrivateProfileSectionA;
decltype(&GetPrivateProfileSectionNamesA) Real_GetPrivateProfileSectionNamesA;
decltype(&WritePrivateProfileStringA) Real_WritePrivateProfileStringA;
decltype(&WritePrivateProfileSectionA) Real_WritePrivateProfileSectionA;
decltype(&CreateFileW) Real_CreateFileW;
decltype(&DeleteFileW) Real_DeleteFileW;
decltype(&MoveFileExW) Real_MoveFileExW;
decltype(&CreateDirectoryW) Real_CreateDirectoryW;
decltype(&GetFileAttributesW) Real_GetFileAttributesW;
decltype(&SetFileAttributesW) Real_SetFileAttributesW;
decltype(&FindFirstFileW) Real_FindFirstFileW;
decltype(&LoadImageA) Real_LoadImageA;
// The C runtime's functions have its own calling convention, not WINAPI. Their hooks below leave
// WINAPI out for the same reason: on 32-bit a mismatch would unbalance the stack.
FILE* (*Real_fopen)(const char*, const char*);
FILE* (*Real_wfopen)(const wchar_t*, const wchar_t*);
int (*Real__access)(const char*, int);
int (*Real__stat)(const char*, struct _stat*);
int (*Real__mkdir)(const char*);
int (*Real_remove)(const char*);

// The bytes and the look of one file or folder.
struct Content
{
    // The vector's size is the file's size. A folder leaves it empty.
    Bytes bytes;
    DWORD dwAttributes = FILE_ATTRIBUTE_ARCHIVE;
    FILETIME ftCreated = {};
    FILETIME ftWritten = {};
};

// One held path. pContent is set for folders too, so the code reads attributes and times without a
// test. Open files share it, which lets a handle keep its bytes when the path goes.
struct Entry
{
    bool bFolder = false;
    std::string strName;   // the last part of its path, as it was made
    std::shared_ptr<Content> pContent;
};

// Held paths by their key: the full path, ASCII letters in lower case, no
// trailing backslash. A folder's entries follow it in key order.
std::map<std::string, Entry> g_entries;
// Runs parallel to g_rootPaths: the same index gives a folder's key here and its spelling there.
// Both must be added to and cleared together.
std::vector<std::string> g_roots;   // keys of the folders held
// The spelling handed to the system's own functions; the keys serve for comparing.
std::vector<std::string> g_rootPaths;

// How the calls on held paths are answered.
enum Mode
{
    MEMORY,    // from memory alone
    COMPARE,   // by the system, and from memory as well: a difference is a finding
    SYSTEM,    // by the system alone (the folders are on disk; memory is read back at the input's end)
};
// FolderInput and HoldFolder set it, and LetTheSystemAnswer moves it to SYSTEM. Within one input
// it never goes back from SYSTEM to memory, since the disk may have changed unseen by then.
Mode g_mode = MEMORY;
bool g_bChanged = false;   // memory differs from the disk
// The paths (keys) made, changed or removed in memory since the folders and
// the disk were last the same: the system can read any other as it stands.
std::set<std::string> g_changed;

// To be called after a change of an entry or its bytes. The flag tells whether the folders must be
// written before the system sees them, and the set tells which single paths the system may not
// read yet. In COMPARE mode it is called as well, though the system made the same change on disk.
void Changed(const std::string& strKey)
{
    g_bChanged = true;
    g_changed.insert(strKey);
}
// When false, Differ counts a difference and keeps its text, and the run goes on.
bool g_bAbortOnDifference = true;
unsigned long g_nDifferences = 0;
std::string g_strLastDifference;
FolderFigures g_figures;

// One handle the program holds on a held path. From memory alone hReal is NULL and hShown is made
// up; in COMPARE mode both are the system's handle; after a switch to the system hShown stays as
// the program knows it while hReal does the work.
struct OpenFile
{
    HANDLE hShown;   // what the program was given
    HANDLE hReal;    // the system's handle, or NULL
    std::shared_ptr<Content> pContent;   // NULL: the system alone answers
    std::string strPath;
    // The key at the time of opening, used to mark writes as changes. It can stay fixed because
    // MemMove leaves an open file's move to the system.
    std::string strKey;
    // The file pointer. It may lie beyond the end, as in the system: a read there gives nothing
    // and a write fills the gap.
    ULONGLONG nAt = 0;
    DWORD dwAccess = 0;
    // Kept because a later opening of the same file must be checked against what this one shares.
    DWORD dwShare = 0;
    bool bRead = false;
    bool bWrite = false;
};
// FindOpen gives pointers into this vector, which last only until a file is opened or closed.
std::vector<OpenFile> g_open;

// A listing is taken whole when it starts, so files made or deleted while the program walks it
// don't change it.
struct OpenFind
{
    HANDLE h;
    std::vector<WIN32_FIND_DATAA> items;
    size_t nNext = 0;
};
std::vector<OpenFind> g_finds;

// Handles the system never gives (its are small multiples of four), and
// none that the profile files give either.
HANDLE NextHandle()
{
    // The first handle is 0x3FF80007. Steps of four keep the two lowest bits set, which no
    // multiple of four has. The counter wraps after 0x10000 handles, so the highest is 0x3FFBFFFF.
    static ULONG_PTR s_nNext = 0;
    s_nNext = (s_nNext + 1) & 0xFFFF;
    return (HANDLE)(ULONG_PTR)(0x3FF80003u + s_nNext * 4);
}

// Searches by the handle the program was given, so a file is still found after a switch to the
// system gave it another real one.
OpenFile* FindOpen(HANDLE h)
{
    for (OpenFile& open : g_open)
        if (open.hShown == h)
            return &open;
    return NULL;
}

OpenFind* FindFind(HANDLE h)
{
    for (OpenFind& find : g_finds)
        if (find.h == h)
            return &find;
    return NULL;
}

FILETIME Now()
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return ft;
}

bool IsLead(BYTE c)
{
    // The range of first bytes in GBK (code page 936). A second byte there can equal a backslash
    // or a letter, so whoever walks a path must step over both bytes at once.
    return c >= 0x81 && c <= 0xFE;
}

// Makes paths comparable: "C:\Data/A.TXT\" becomes "c:\data\a.txt". Each byte of the path gives
// one byte of the key, up to the trailing backslashes cut at the end, and Resolve relies on this
// when it uses one offset in both strings.
std::string KeyOf(const std::string& strPath)
{
    std::string s;
    s.reserve(strPath.size());
    for (size_t i = 0; i < strPath.size(); i++)
    {
        char c = strPath[i];
        if (IsLead((BYTE)c) && i + 1 < strPath.size())
        {
            // A second byte that is a backslash is no separator: a byte
            // no name has stands for it, so that the key's backslashes
            // are its separators alone.
            const char cSecond = strPath[++i];
            // Both bytes go in without lowering: a second byte may lie between 'A' and 'Z', and
            // changing it would make two different names one.
            s += c;
            s += cSecond == '\\' ? '\x01' : cSecond;
            continue;
        }
        if (c == '/')
            c = '\\';
        if (c >= 'A' && c <= 'Z')
            c = (char)(c + 32);
        s += c;
    }
    // The limit of three keeps "c:\" whole, since without its backslash it would name no root
    // folder.
    while (s.size() > 3 && s.back() == '\\')
        s.pop_back();
    return s;
}

// A name no file can have: a control character or a wildcard.
bool InvalidName(const char* pszName, size_t nLength)
{
    for (size_t i = 0; i < nLength; i++)
    {
        const BYTE c = (BYTE)pszName[i];
        // The second byte of a character is skipped, because its value alone may look like one of
        // the refused characters.
        if (IsLead(c))
            i++;
        else if (c < 0x20 || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*')
            return true;
    }
    return false;
}

// A name the folder answers for: no device name, no character the system
// refuses or reads as a wildcard, no trailing dot or blank.
bool PlainName(const char* pszName, size_t nLength)
{
    // The length is tested first, so that an empty part is refused before its last byte is read.
    if (nLength == 0 || pszName[nLength - 1] == '.' || pszName[nLength - 1] == ' ')
        return false;
    // Devices are known by the part before the first dot, without blanks at its end: "aux.txt"
    // counts as "aux" and "com1 .x" as "com1", and both are refused.
    size_t nBase = nLength;   // the part before the first dot
    for (size_t i = 0; i < nLength; i++)
    {
        const BYTE c = (BYTE)pszName[i];
        if (IsLead(c))
        {
            i++;
            continue;
        }
        if (c < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' || c == '*' ||
            c == '/' || c == '\\')
            return false;
        if (c == '.' && nBase == nLength)
            nBase = i;
    }
    while (nBase > 0 && pszName[nBase - 1] == ' ')
        nBase--;
    // The device names looked for are three ("con") to seven ("conout$") characters long. Other
    // lengths need no look, and the limit also keeps the copy below within sz with its terminator.
    if (nBase < 3 || nBase > 7)
        return true;
    char sz[8] = {};
    for (size_t i = 0; i < nBase; i++)
        sz[i] = (char)tolower((BYTE)pszName[i]);
    static const char* const DEVICES[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    for (const char* psz : DEVICES)
        if (strcmp(sz, psz) == 0)
            return false;
    // "com" or "lpt" with one digit is a device, so "com1" is refused while "comx" and "com12" are
    // plain.
    return !(nBase == 4 && (memcmp(sz, "com", 3) == 0 || memcmp(sz, "lpt", 3) == 0) && sz[3] >= '0' && sz[3] <= '9');
}

// Whether the path is whole characters of the code page (the system reads
// the path in wide characters: a byte that makes no character is read as
// something else).
bool WholeCharacters(const std::string& strPath)
{
    // The flag makes the conversion fail on a byte that forms no character instead of replacing
    // it. No buffer is given, since only success counts.
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, strPath.data(), (int)strPath.size(), NULL, 0) > 0;
}

// A path the system takes as it stands: a drive, then names between single
// backslashes, none of them "." or ".." (nor any other starting with a dot).
bool AlreadyFull(LPCSTR psz)
{
    // The tests run from left to right and stop at the first failure, so a text shorter than three
    // characters is not read past its terminator.
    if (!((psz[0] >= 'A' && psz[0] <= 'Z') || (psz[0] >= 'a' && psz[0] <= 'z')) || psz[1] != ':' || psz[2] != '\\')
        return false;
    // Starts at the backslash after the drive, so that a doubled one there is seen too. A false
    // answer costs no correctness: Resolve then asks the system for the full path.
    for (const char* p = psz + 2; *p; p++)
    {
        if (IsLead((BYTE)*p) && p[1] != 0)
            p++;
        else if (*p == '/' || (*p == '\\' && (p[1] == '\\' || p[1] == '.')))
            return false;
    }
    return true;
}

// Whether the full path lies in a held folder (ASCII letters compared
// case-blind): its key is made only then.
bool InAHeldFolder(LPCSTR pszFull)
{
    for (const std::string& strRoot : g_roots)
    {
        size_t i = 0;
        // A path shorter than the folder's ends the loop in time, because its terminator differs
        // from the key's character.
        for (; i < strRoot.size(); i++)
        {
            char c = pszFull[i];
            if (c >= 'A' && c <= 'Z')
                c = (char)(c + 32);
            else if (c == '/')
                c = '\\';
            if (c != strRoot[i])
                break;
        }
        // The next character must end the path or the name: with "c:\work" held, "C:\Work\a" lies
        // in it and "C:\Workshop" does not.
        if (i == strRoot.size() && (pszFull[i] == 0 || pszFull[i] == '\\' || pszFull[i] == '/'))
            return true;
    }
    return false;
}

// Where a path lies.
enum Place
{
    OUTSIDE,   // in no held folder
    HELD,      // in one, with a plain name
    ODD,       // in one, but not for the folder to answer
    INVALID,   // in one, with a character no name may have (a control character or a wildcard)
};

// What Resolve found out about a path. strFull keeps the letters as given, for names and messages,
// and strKey is for looking up. Outside the held folders both stay unset.
struct Resolved
{
    Place place = OUTSIDE;
    std::string strFull;
    std::string strKey;
    // The caller wrote a separator at the end and so asked for a folder. KeyOf drops it, so it is
    // remembered here; for the held folder itself it is cleared.
    bool bTrailingSlash = false;
    // ODD: the key of the held path the system takes it for (a name with
    // trailing dots or blanks is the name without them), or "" when it can
    // be none of them (a device, a name the code page cannot make, a path
    // too long for any held one).
    std::string strSystemKey;
};

// Decides who may answer for a path. Whatever can't be resolved, such as NULL or a path the system
// gives no full form for, counts as OUTSIDE and reaches the system unchanged. The cheap tests come
// first, because every hooked call on a path passes here, also those that have nothing to do with
// a held folder.
Resolved Resolve(LPCSTR lpszPath)
{
    Resolved r;
    if (g_roots.empty() || lpszPath == NULL || *lpszPath == 0)
        return r;
    char szFull[MAX_PATH * 2];
    LPCSTR pszFull = lpszPath;
    size_t n = strlen(lpszPath);
    // The system is asked for the full form only when the path isn't in that form already. A long
    // path goes there too, so that szFull and its size decide whether it fits.
    if (n >= MAX_PATH || !AlreadyFull(lpszPath))
    {
        n = GetFullPathNameA(lpszPath, sizeof(szFull), szFull, NULL);
        if (n == 0 || n >= sizeof(szFull))
            return r;
        pszFull = szFull;
    }
    if (!InAHeldFolder(pszFull))
        return r;
    r.strFull.assign(pszFull, n);
    r.strKey = KeyOf(r.strFull);
    r.bTrailingSlash = n > 3 && (pszFull[n - 1] == '\\' || pszFull[n - 1] == '/');
    // Finds which held folder it is. The key decides now, and a longer name with the same start is
    // passed over as before.
    for (const std::string& strRoot : g_roots)
    {
        if (r.strKey.compare(0, strRoot.size(), strRoot) != 0 ||
            (r.strKey.size() > strRoot.size() && r.strKey[strRoot.size()] != '\\'))
            continue;
        // Such a path can name no entry that memory holds, so strSystemKey stays unset and the
        // system may read the path without the folders being written first.
        if (n >= MAX_PATH || !WholeCharacters(r.strFull))
        {
            r.place = ODD;
            return r;
        }
        // Every part below the held folder is a plain name (the key keeps
        // the places of the path's characters).
        r.place = HELD;
        bool bNoneOfOurs = false;
        r.strSystemKey = strRoot;
        // One past the separator behind the held folder. For the held folder itself this lies
        // beyond the key, the loop doesn't run, and the path is HELD.
        size_t nAt = strRoot.size() + 1;
        while (nAt < r.strKey.size())
        {
            size_t nEnd = r.strKey.find('\\', nAt);
            if (nEnd == std::string::npos)
                nEnd = r.strKey.size();
            size_t nLength = nEnd - nAt;
            if (!PlainName(r.strFull.c_str() + nAt, nLength))
            {
                // A character no name may have settles the matter at once, even when an earlier
                // part was merely odd: the system fails such a path whatever the disk holds.
                if (InvalidName(r.strFull.c_str() + nAt, nLength))
                {
                    r.place = INVALID;
                    return r;
                }
                r.place = ODD;
                // The system drops dots and blanks at the end of a name, so "a.txt. " is looked up
                // as "a.txt". A part that isn't plain even then, such as "aux", can be no held
                // entry.
                while (nLength > 0 && (r.strKey[nAt + nLength - 1] == '.' || r.strKey[nAt + nLength - 1] == ' '))
                    nLength--;
                if (!PlainName(r.strFull.c_str() + nAt, nLength))
                    bNoneOfOurs = true;
            }
            r.strSystemKey += "\\" + r.strKey.substr(nAt, nLength);
            nAt = nEnd + 1;
        }
        if (bNoneOfOurs)
            r.strSystemKey.clear();
        // With a separator behind it the held folder is still just the folder, so no special case
        // is left for the callers.
        if (r.bTrailingSlash && r.strKey.size() == strRoot.size())
            r.bTrailingSlash = false;
        return r;
    }
    return r;
}

// Wide paths are judged in the code page's form, by the same rules. NULL, or a path that doesn't
// fit the buffer when converted, counts as OUTSIDE.
Resolved ResolveWide(LPCWSTR lpszPath)
{
    char sz[MAX_PATH * 2] = {};
    if (g_roots.empty() || lpszPath == NULL ||
        WideCharToMultiByte(CP_ACP, 0, lpszPath, -1, sz, sizeof(sz), NULL, NULL) == 0)
        return Resolved();
    return Resolve(sz);
}

// Takes a key, not a path: KeyOf has left backslashes in it as separators alone, so a plain search
// from the end is enough. "c:\w\a.txt" gives "c:\w".
std::string ParentOf(const std::string& strKey)
{
    const size_t n = strKey.rfind('\\');
    return n == std::string::npos ? std::string() : strKey.substr(0, n);
}

// Where the last part of a path starts (after its last separator, a
// backslash or slash that is not the second byte of a character).
size_t LastPartAt(const std::string& strPath)
{
    // For "C:\a\b.txt" the result is 5, the place of "b". For "C:\a\" it is 5 as well, which is
    // the length, and NameOf uses that to know a separator at the end.
    size_t nAt = 0;
    for (size_t i = 0; i < strPath.size(); i++)
    {
        if (IsLead((BYTE)strPath[i]))
            i++;
        else if (strPath[i] == '\\' || strPath[i] == '/')
            nAt = i + 1;
    }
    return nAt;
}

std::string NameOf(const std::string& strFull)
{
    std::string s = strFull;
    // The last byte is cut only if it is a separator. When it is the second byte of a character,
    // LastPartAt gives an earlier place and the name stays whole.
    while (!s.empty() && (s.back() == '\\' || s.back() == '/') && LastPartAt(s) == s.size())
        s.pop_back();
    return s.substr(LastPartAt(s));
}

// The pointer stays good while other entries come and go, since a map doesn't move its elements.
// Erasing this entry or reading the folders from disk again ends it.
Entry* FindEntry(const std::string& strKey)
{
    std::map<std::string, Entry>::iterator it = g_entries.find(strKey);
    return it == g_entries.end() ? NULL : &it->second;
}

bool FolderExists(const std::string& strKey)
{
    const Entry* p = FindEntry(strKey);
    return p != NULL && p->bFolder;
}

bool IsRoot(const std::string& strKey)
{
    return std::find(g_roots.begin(), g_roots.end(), strKey) != g_roots.end();
}

// The folder a path lies in is there (a held folder's own is taken to be).
bool ParentExists(const std::string& strKey)
{
    return IsRoot(strKey) || FolderExists(ParentOf(strKey));
}

// Keeps messages in printable ASCII whatever bytes a path has: the byte 0xB9 is written as \xB9.
std::string Shown(const std::string& s)
{
    std::string out;
    for (char c : s)
    {
        if ((BYTE)c >= 0x20 && (BYTE)c < 0x7F)
            out += c;
        else
        {
            char sz[8];
            sprintf(sz, "\\x%02X", (BYTE)c);
            out += sz;
        }
    }
    return out;
}

// Reports a finding of COMPARE mode. While g_bAbortOnDifference is set it does not return;
// otherwise the caller carries on with the system's answer.
void Differ(const std::string& strPath, const std::string& strWhat)
{
    g_nDifferences++;
    g_strLastDifference = "the memory folder differs from the system on " + Shown(strPath) + ": " + strWhat;
    if (g_bAbortOnDifference)
    {
        fprintf(stderr, "fuzz: %s\n", g_strLastDifference.c_str());
        fflush(stderr);
        abort();
    }
}

// ---------------------------------------------------------------------------
// Disk and memory, whole.

void WriteToDisk(const std::string& strPath, const Content& content)
{
    HANDLE h = Real_CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD dw = 0;
    if (!content.bytes.empty())
        Real_WriteFile(h, content.bytes.data(), (DWORD)content.bytes.size(), &dw, NULL);
    Real_CloseHandle(h);
    // Set after the bytes are written and the handle closed, as a file that is read-only already
    // could not be opened for writing. The other attributes and the times are not carried over to
    // the disk.
    if (content.dwAttributes & FILE_ATTRIBUTE_READONLY)
        Real_SetFileAttributesA(strPath.c_str(), content.dwAttributes);
}

// Removes what is in the folder but leaves the folder. Its calls go to the saved system functions,
// because the hooks would answer from memory.
void EmptyOnDisk(const std::string& strFolder)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = Real_FindFirstFileA((strFolder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::string strName = fd.cFileName;
        if (strName == "." || strName == "..")
            continue;
        const std::string strPath = strFolder + "\\" + strName;
        // The system refuses to delete a read-only file, so the attribute goes first.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            Real_SetFileAttributesA(strPath.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            // A folder can be removed only when empty, hence its content first.
            EmptyOnDisk(strPath);
            Real_RemoveDirectoryA(strPath.c_str());
        }
        else
            Real_DeleteFileA(strPath.c_str());
    } while (Real_FindNextFileA(h, &fd));
    Real_FindClose(h);
}

// The full path of an entry, from its own name and its folders'.
std::string PathOf(const std::string& strKey)
{
    // The held folder ends the recursion, so the key must be one of them or lie below one. Each
    // step up adds the entry's own spelling, which gives the path back with its capitals.
    for (size_t i = 0; i < g_roots.size(); i++)
        if (strKey == g_roots[i])
            return g_rootPaths[i];
    const Entry* p = FindEntry(strKey);
    return PathOf(ParentOf(strKey)) + "\\" + (p != NULL ? p->strName : NameOf(strKey));
}

// Makes the disk the same as memory. Everything in the folders is deleted and written anew, so
// nothing remains there that memory no longer has.
void PutOnDisk()
{
    for (size_t i = 0; i < g_roots.size(); i++)
    {
        EmptyOnDisk(g_rootPaths[i]);
        // The held folder may itself have been removed in memory; then it goes from the disk as
        // well.
        if (FindEntry(g_roots[i]) != NULL)
            Real_CreateDirectoryA(g_rootPaths[i].c_str(), NULL);
        else
            Real_RemoveDirectoryA(g_rootPaths[i].c_str());
    }
    // A folder comes before its entries in key order.
    for (const auto& item : g_entries)
    {
        if (IsRoot(item.first))
            continue;
        const std::string strPath = PathOf(item.first);
        if (item.second.bFolder)
            Real_CreateDirectoryA(strPath.c_str(), NULL);
        else
        {
            WriteToDisk(strPath, *item.second.pContent);
            // With three NULLs the call drops what the system has cached of this profile file.
            // Otherwise a later profile read could give values from before the file was rewritten.
            Real_WritePrivateProfileStringA(NULL, NULL, NULL, strPath.c_str());
        }
    }
    g_bChanged = false;
    g_changed.clear();
}

// Reads one folder and those below it into g_entries. strFolder is the spelling for the system and
// strKey the matching key, and both grow by the same name on the way down.
void ReadFromDisk(const std::string& strFolder, const std::string& strKey)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = Real_FindFirstFileA((strFolder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::string strName = fd.cFileName;
        if (strName == "." || strName == "..")
            continue;
        const std::string strPath = strFolder + "\\" + strName, strChild = strKey + "\\" + KeyOf(strName);
        // The reference stays good during the recursion below, since adding to a map does not move
        // its elements.
        Entry& entry = g_entries[strChild];
        entry.strName = strName;
        entry.pContent = std::make_shared<Content>();
        entry.pContent->dwAttributes = fd.dwFileAttributes;
        entry.pContent->ftCreated = fd.ftCreationTime;
        entry.pContent->ftWritten = fd.ftLastWriteTime;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            entry.bFolder = true;
            ReadFromDisk(strPath, strChild);
            continue;
        }
        // Both kinds of sharing are allowed, so that a file the program still has open for writing
        // can be read here.
        HANDLE hFile = Real_CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                        OPEN_EXISTING, 0, NULL);
        // A file that can't be opened keeps its entry, with attributes and times but no bytes.
        if (hFile == INVALID_HANDLE_VALUE)
            continue;
        entry.pContent->bytes.resize(fd.nFileSizeLow);
        DWORD dw = 0;
        if (fd.nFileSizeLow > 0)
            Real_ReadFile(hFile, entry.pContent->bytes.data(), fd.nFileSizeLow, &dw, NULL);
        // Cut to what was really read, in case that is less than the listing said.
        entry.pContent->bytes.resize(dw);
        Real_CloseHandle(hFile);
    } while (Real_FindNextFileA(h, &fd));
    Real_FindClose(h);
}

void ReadAllFromDisk()
{
    // Every entry gets a new Content, so a file that is still open no longer shares its bytes with
    // the entry of its path.
    g_entries.clear();
    for (size_t i = 0; i < g_roots.size(); i++)
    {
        // A held folder that isn't on the disk gets no entry and counts as missing until the
        // program makes it.
        const DWORD dw = Real_GetFileAttributesA(g_rootPaths[i].c_str());
        if (dw == INVALID_FILE_ATTRIBUTES || (dw & FILE_ATTRIBUTE_DIRECTORY) == 0)
            continue;
        Entry& root = g_entries[g_roots[i]];
        root.bFolder = true;
        root.strName = NameOf(g_rootPaths[i]);
        root.pContent = std::make_shared<Content>();
        root.pContent->dwAttributes = FILE_ATTRIBUTE_DIRECTORY;
        ReadFromDisk(g_rootPaths[i], g_roots[i]);
    }
    g_bChanged = false;
    g_changed.clear();
}

// Looks for the Content itself and not for a saved path, so it tells where the file is now. The
// result is empty when no entry has it any more.
std::string KeyOfContent(const std::shared_ptr<Content>& pContent)
{
    for (const auto& item : g_entries)
        if (item.second.pContent == pContent)
            return item.first;
    return std::string();
}

// A call the folder does not answer: from now on until the input's end the
// system answers alone, the folders on disk as memory holds them, and the
// files open in memory opened on disk where they stand.
void LetTheSystemAnswer()
{
    if (g_mode == SYSTEM)
        return;
    if (g_mode == MEMORY)
    {
        // Counts inputs and not calls: after the first switch the mode is SYSTEM, and the test at
        // the top returns.
        g_figures.nPutOnDisk++;
        // The files must be on disk before the loop can open them there. From COMPARE mode nothing
        // needs writing, as the system made each change itself.
        PutOnDisk();
        for (OpenFile& open : g_open)
        {
            if (open.pContent == NULL || open.hReal != NULL)
                continue;
            const std::string strKey = KeyOfContent(open.pContent);
            if (strKey.empty())
                continue;   // deleted while open: it answers from memory to the end
            // Opened as an existing file whatever the program asked for at first: CREATE_ALWAYS a
            // second time would empty what was just written.
            open.hReal = Real_CreateFileA(PathOf(strKey).c_str(), open.dwAccess, open.dwShare, NULL, OPEN_EXISTING,
                                          0, NULL);
            if (open.hReal == INVALID_HANDLE_VALUE)
            {
                open.hReal = NULL;
                continue;
            }
            // The program may have read or written part of the file already, so the new handle
            // continues at the same place.
            LARGE_INTEGER li;
            li.QuadPart = (LONGLONG)open.nAt;
            Real_SetFilePointerEx(open.hReal, li, NULL, FILE_BEGIN);
        }
    }
    // Without pContent, MemoryFile gives NULL and the calls go to hReal. A file that has no real
    // handle keeps its bytes and goes on being answered from them.
    for (OpenFile& open : g_open)
        if (open.hReal != NULL)
            open.pContent = NULL;
    g_mode = SYSTEM;
}

// Whether the system may read what it finds on disk at the path: memory has
// not changed what the path names since the folders were last on disk.
bool SystemMayRead(const Resolved& r)
{
    // For OUTSIDE and INVALID the answer is false, which forbids nothing: SystemRead then goes on
    // to SystemCall, and there a path outside reaches the system without a switch.
    if (r.place == HELD)
        return g_changed.count(r.strKey) == 0;
    // An odd name may still stand for a held file, so the name the system takes it for is checked.
    // Without such a name no change in memory can matter to it.
    if (r.place == ODD)
        return r.strSystemKey.empty() || g_changed.count(r.strSystemKey) == 0;
    return false;
}

// The held path answered by the system from here (an odd name, or a call
// the folder does not answer).
bool SystemTakes(const Resolved& r)
{
    // More than a question: for an odd path it switches to the system before it returns true. A
    // caller that can do with SystemMayRead must therefore test that first. INVALID gives false
    // while memory answers, since memory knows the error.
    if (r.place == OUTSIDE)
        return true;
    if (r.place == ODD || g_mode == SYSTEM)
    {
        LetTheSystemAnswer();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The calls as memory answers them. Each returns whether it answered
// (false: the system is to answer); the result and the error are set.

struct Answer
{
    // dwError becomes the last error after a success too, because CreateFileA reports through it
    // that a file was there already.
    BOOL bOk = FALSE;
    DWORD dwError = 0;
};

Answer Fail(DWORD dwError)
{
    Answer a;
    a.dwError = dwError;
    return a;
}

Answer Ok(DWORD dwError = 0)
{
    Answer a;
    a.bOk = TRUE;
    a.dwError = dwError;
    return a;
}

// With bAllShareDelete the question is whether a handle stands in the way of a delete, so those
// opened with FILE_SHARE_DELETE don't count. Without it, each open handle on the content counts.
bool HasOpen(const std::shared_ptr<Content>& pContent, bool bAllShareDelete)
{
    for (const OpenFile& open : g_open)
        if (open.pContent == pContent && (!bAllShareDelete || (open.dwShare & FILE_SHARE_DELETE) == 0))
            return true;
    return false;
}

// Only the generic bits count as reading and writing here. MemCreate leaves an opening with the
// single rights, such as FILE_APPEND_DATA, to the system.
const DWORD READ_ACCESS = GENERIC_READ;
const DWORD WRITE_ACCESS = GENERIC_WRITE;

// Opens or makes a file in memory. pContent is set when the answer is a success. Nothing in memory
// is changed on a way that returns false, so the system can still begin from the same state. The
// order of the tests decides which error the program sees when several apply.
bool MemCreate(const Resolved& r, DWORD dwAccess, DWORD dwShare, DWORD dwCreation, DWORD dwFlags, Answer& a,
               std::shared_ptr<Content>& pContent)
{
    if (r.place == INVALID)
    {
        a = Fail(ERROR_INVALID_NAME);
        return true;
    }
    // Rights and flags whose effect memory doesn't follow, such as deleting on close or overlapped
    // work, are left to the system, and so is a path that ends in a separator.
    if ((dwAccess & ~(READ_ACCESS | WRITE_ACCESS | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE)) != 0 ||
        r.bTrailingSlash ||
        (dwFlags & (FILE_FLAG_OVERLAPPED | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_BACKUP_SEMANTICS |
                    FILE_FLAG_OPEN_REPARSE_POINT)) != 0)
        return false;
    if (!ParentExists(r.strKey))
    {
        a = Fail(ERROR_PATH_NOT_FOUND);
        return true;
    }
    Entry* pEntry = FindEntry(r.strKey);
    // Opening a folder is a matter for the system.
    if (pEntry != NULL && pEntry->bFolder)
        return false;
    const bool bRead = (dwAccess & READ_ACCESS) != 0, bWrite = (dwAccess & WRITE_ACCESS) != 0;
    switch (dwCreation)
    {
    case CREATE_NEW:
        if (pEntry != NULL)
        {
            a = Fail(ERROR_FILE_EXISTS);
            return true;
        }
        break;
    case OPEN_EXISTING:
    case TRUNCATE_EXISTING:
        if (pEntry == NULL)
        {
            a = Fail(ERROR_FILE_NOT_FOUND);
            return true;
        }
        // Truncating needs write access; how a call without it fails is left to the system.
        if (dwCreation == TRUNCATE_EXISTING && !bWrite)
            return false;
        break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
        break;
    default:
        return false;
    }
    if (pEntry != NULL)
    {
        // Sharing is checked both ways: what each open handle does must be allowed by the new
        // opening, and what the new one wants must be allowed by each open handle. If a file is
        // open for writing, a reader that shares only reading fails, because it forbids the writer
        // that is there.
        for (const OpenFile& open : g_open)
        {
            if (open.pContent != pEntry->pContent)
                continue;
            if ((open.bRead && !(dwShare & FILE_SHARE_READ)) || (open.bWrite && !(dwShare & FILE_SHARE_WRITE)) ||
                (bRead && !(open.dwShare & FILE_SHARE_READ)) || (bWrite && !(open.dwShare & FILE_SHARE_WRITE)))
            {
                a = Fail(ERROR_SHARING_VIOLATION);
                return true;
            }
        }
        // Comes after the sharing test, so a file that is both in use and read-only fails with the
        // sharing error.
        if ((pEntry->pContent->dwAttributes & FILE_ATTRIBUTE_READONLY) &&
            (bWrite || dwCreation == CREATE_ALWAYS || dwCreation == TRUNCATE_EXISTING))
        {
            a = Fail(ERROR_ACCESS_DENIED);
            return true;
        }
        if (dwCreation == CREATE_ALWAYS || dwCreation == TRUNCATE_EXISTING)
        {
            // Tested before the bytes are cleared, so that the system gets the file as it was.
            if (!bWrite && dwCreation == CREATE_ALWAYS)
                return false;
            // The same Content is emptied and not replaced, so other handles on the file see it
            // empty as well.
            pEntry->pContent->bytes.clear();
            pEntry->pContent->ftWritten = Now();
            Changed(r.strKey);
        }
        pContent = pEntry->pContent;
        // The system succeeds with this error when CREATE_ALWAYS or OPEN_ALWAYS meets a file that
        // exists, and programs ask for it to tell a new file from an old one.
        a = Ok(dwCreation == CREATE_ALWAYS || dwCreation == OPEN_ALWAYS ? ERROR_ALREADY_EXISTS : 0);
        return true;
    }
    // Reached without an entry only for CREATE_NEW, CREATE_ALWAYS and OPEN_ALWAYS; the other two
    // have returned above.
    Entry& entry = g_entries[r.strKey];
    entry.strName = NameOf(r.strFull);
    entry.pContent = std::make_shared<Content>();
    // Of the attributes passed with the flags only read-only is taken over. It doesn't hinder the
    // handle being opened now, which may still write.
    entry.pContent->dwAttributes = FILE_ATTRIBUTE_ARCHIVE | (dwFlags & FILE_ATTRIBUTE_READONLY);
    entry.pContent->ftCreated = entry.pContent->ftWritten = Now();
    Changed(r.strKey);
    pContent = entry.pContent;
    a = Ok();
    return true;
}

// Adds the hidden bit for a file whose name begins with a dot: ".lock" with the archive bit 0x20
// is shown as 0x22. Folders have returned before that, whatever their name.
DWORD AttributesOf(const Entry& entry)
{
    if (entry.bFolder)
        return FILE_ATTRIBUTE_DIRECTORY;
    DWORD dw = entry.pContent->dwAttributes;
    if (!entry.strName.empty() && entry.strName[0] == '.')
        dw |= FILE_ATTRIBUTE_HIDDEN;
    return dw;
}

// The entry at a path, or the error of the system for a path with none.
const Entry* Lookup(const Resolved& r, DWORD& dwError)
{
    if (r.place == INVALID)
    {
        dwError = ERROR_INVALID_NAME;
        return NULL;
    }
    const Entry* p = FindEntry(r.strKey);
    // The system tells a missing file from a missing folder above it, and programs may act on the
    // difference. dwError is written only when there is no entry, so callers set it to 0 first.
    if (p == NULL)
        dwError = ParentExists(r.strKey) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    return p;
}

// Folders and read-only files are refused, and so is a file with a handle that doesn't share
// deletion. If every open handle shares it, the file would live on until the last one closes,
// which is left to the system.
bool MemDelete(const Resolved& r, Answer& a)
{
    if (r.place == INVALID)
    {
        a = Fail(ERROR_INVALID_NAME);
        return true;
    }
    DWORD dwError = 0;
    const Entry* p = Lookup(r, dwError);
    if (r.bTrailingSlash)
        return false;
    if (p == NULL)
        a = Fail(dwError);
    else if (p->bFolder || (p->pContent->dwAttributes & FILE_ATTRIBUTE_READONLY))
        a = Fail(ERROR_ACCESS_DENIED);
    else if (HasOpen(p->pContent, true))
        a = Fail(ERROR_SHARING_VIOLATION);
    else if (HasOpen(p->pContent, false))
        return false;   // deleted when the last handle goes
    else
    {
        g_entries.erase(r.strKey);
        Changed(r.strKey);
        a = Ok();
    }
    return true;
}

// Moves or copies one file between held paths. Folders, open files and a path moved onto itself,
// as when only the case of its letters changes, are left to the system. The callers have checked
// that both paths are HELD.
bool MemMove(const Resolved& from, const Resolved& to, DWORD dwFlags, bool bCopy, Answer& a)
{
    if (from.bTrailingSlash || to.bTrailingSlash || from.strKey == to.strKey ||
        (dwFlags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)) != 0)
        return false;
    DWORD dwError = 0;
    const Entry* pFrom = Lookup(from, dwError);
    if (pFrom == NULL)
    {
        a = Fail(dwError);
        return true;
    }
    if (pFrom->bFolder || HasOpen(pFrom->pContent, false))
        return false;
    if (!ParentExists(to.strKey))
    {
        a = Fail(ERROR_PATH_NOT_FOUND);
        return true;
    }
    const Entry* pTo = FindEntry(to.strKey);
    if (pTo != NULL)
    {
        if (pTo->bFolder || HasOpen(pTo->pContent, false))
            return false;
        if (!(dwFlags & MOVEFILE_REPLACE_EXISTING))
        {
            // For a target that exists the system has one error for copying and another for
            // moving.
            a = Fail(bCopy ? ERROR_FILE_EXISTS : ERROR_ALREADY_EXISTS);
            return true;
        }
        if (pTo->pContent->dwAttributes & FILE_ATTRIBUTE_READONLY)
        {
            a = Fail(ERROR_ACCESS_DENIED);
            return true;
        }
    }
    // Copied out before the old entry is erased, since pFrom points into the map. A move takes the
    // Content along, so bytes, attributes and times stay as they were.
    Entry moved = *pFrom;
    moved.strName = NameOf(to.strFull);
    if (bCopy)
    {
        // A copy needs bytes of its own, or writing one file would change the other. It keeps the
        // time of writing and gets a new time of creation.
        moved.pContent = std::make_shared<Content>(*pFrom->pContent);
        moved.pContent->ftCreated = Now();
    }
    else
        g_entries.erase(from.strKey);
    g_entries[to.strKey] = moved;
    // The source of a copy is marked as well, which makes the next read of it by the system go
    // through a writing of the folders.
    Changed(from.strKey);
    Changed(to.strKey);
    a = Ok();
    return true;
}

bool MemCreateFolder(const Resolved& r, Answer& a)
{
    if (r.place == INVALID)
        return false;
    // Asked before the folder above, so that an existing folder gives ERROR_ALREADY_EXISTS. A held
    // folder that was removed can be made again, as ParentExists takes its parent for granted.
    if (FindEntry(r.strKey) != NULL)
        a = Fail(ERROR_ALREADY_EXISTS);
    else if (!ParentExists(r.strKey))
        a = Fail(ERROR_PATH_NOT_FOUND);
    else
    {
        Entry& entry = g_entries[r.strKey];
        entry.bFolder = true;
        entry.strName = NameOf(r.strFull);
        entry.pContent = std::make_shared<Content>();
        entry.pContent->dwAttributes = FILE_ATTRIBUTE_DIRECTORY;
        entry.pContent->ftCreated = entry.pContent->ftWritten = Now();
        Changed(r.strKey);
        a = Ok();
    }
    return true;
}

bool MemRemoveFolder(const Resolved& r, Answer& a)
{
    if (r.place == INVALID)
        return false;
    DWORD dwError = 0;
    const Entry* p = Lookup(r, dwError);
    if (p == NULL)
    {
        a = Fail(dwError);
        return true;
    }
    if (!p->bFolder)
    {
        a = Fail(ERROR_DIRECTORY);
        return true;
    }
    // The first key not below "folder\" is an entry of the folder if there is one. For "c:\w\a"
    // this finds "c:\w\a\x"; a neighbour such as "c:\w\ab" sorts later and fails the comparison of
    // the start, so it doesn't make the folder look filled.
    std::map<std::string, Entry>::iterator it = g_entries.lower_bound(r.strKey + "\\");
    if (it != g_entries.end() && it->first.compare(0, r.strKey.size() + 1, r.strKey + "\\") == 0)
    {
        a = Fail(ERROR_DIR_NOT_EMPTY);
        return true;
    }
    // The folder is known to be empty here, so no entry is left without its parent.
    g_entries.erase(r.strKey);
    Changed(r.strKey);
    a = Ok();
    return true;
}

// The system's wildcards: '*' any run, '?' any one character, compared
// case-blind; "*.*" is every name.
bool Matches(const char* pszMask, const char* pszName)
{
    // Needs its own case: by the loop below a name without a dot, such as "readme", would not
    // match.
    if (strcmp(pszMask, "*.*") == 0)
        return true;
    const char* pStar = NULL;
    const char* pAfterStar = NULL;
    while (*pszName)
    {
        const char cMask = (char)tolower((BYTE)*pszMask), cName = (char)tolower((BYTE)*pszName);
        if (*pszMask == '*')
        {
            // Remembers the star and where its run began, to come back to if the rest doesn't fit.
            pStar = pszMask++;
            pAfterStar = pszName;
        }
        else if (*pszMask != 0 && (*pszMask == '?' || cMask == cName))
        {
            // A two-byte character is matched whole by '?'.
            if (*pszMask == '?' && IsLead((BYTE)*pszName) && pszName[1] != 0)
                pszName++;
            pszMask++;
            pszName++;
        }
        else if (pStar != NULL)
        {
            // The star takes one character more and the rest is tried again. With "a*c" on "abcc"
            // the star first takes nothing, then "b", and after the first "c" leaves one over,
            // "bc"; the last "c" then fits.
            pszMask = pStar + 1;
            pszName = ++pAfterStar;
        }
        else
            return false;
    }
    // Stars at the end of the mask may stand for nothing.
    while (*pszMask == '*')
        pszMask++;
    return *pszMask == 0;
}

// The name comes separately from the entry, because "." and ".." are both shown with the listed
// folder's own attributes and times. Sizes are given in the low half alone, the high one staying
// 0.
WIN32_FIND_DATAA FoundOf(const char* pszName, const Entry& entry)
{
    WIN32_FIND_DATAA fd = {};
    fd.dwFileAttributes = AttributesOf(entry);
    fd.ftCreationTime = entry.pContent->ftCreated;
    fd.ftLastAccessTime = fd.ftLastWriteTime = entry.pContent->ftWritten;
    if (!entry.bFolder)
        fd.nFileSizeLow = (DWORD)entry.pContent->bytes.size();
    lstrcpynA(fd.cFileName, pszName, MAX_PATH);
    return fd;
}

// Collects a whole listing, folder by key and mask by name. It returns false for a mask with one
// of the characters < > ", which the system gives a wildcard meaning of their own, and when the
// folder's path names a file.
bool MemList(const Resolved& folder, const std::string& strMask, std::vector<WIN32_FIND_DATAA>& items, Answer& a)
{
    if (folder.place == INVALID || strMask.empty() || strMask.find_first_of("<>\"") != std::string::npos)
        return false;
    const Entry* pFolder = FindEntry(folder.strKey);
    if (pFolder != NULL && !pFolder->bFolder)
        return false;
    if (pFolder == NULL)
    {
        a = Fail(ERROR_PATH_NOT_FOUND);
        return true;
    }
    // The two dot names go through the mask like any other: "*" gives both, "*.txt" neither.
    for (const char* pszDot : {".", ".."})
        if (Matches(strMask.c_str(), pszDot))
            items.push_back(FoundOf(pszDot, *pFolder));
    const std::string strPrefix = folder.strKey + "\\";
    for (std::map<std::string, Entry>::const_iterator it = g_entries.lower_bound(strPrefix);
         it != g_entries.end() && it->first.compare(0, strPrefix.size(), strPrefix) == 0; ++it)
    {
        // A further backslash means an entry of a folder below, which the listing doesn't show.
        if (it->first.find('\\', strPrefix.size()) != std::string::npos)
            continue;
        if (Matches(strMask.c_str(), it->second.strName.c_str()))
            items.push_back(FoundOf(it->second.strName.c_str(), it->second));
    }
    // An existing folder without a match fails as a missing file, unlike the missing folder above.
    a = items.empty() ? Fail(ERROR_FILE_NOT_FOUND) : Ok();
    return true;
}

// ---------------------------------------------------------------------------
// The hooks.

std::string Num(ULONGLONG n)
{
    return std::to_string(n);
}

// Compares the answers of the system and of memory.
void Compare(const std::string& strPath, const char* pszCall, BOOL bReal, DWORD dwRealError, const Answer& mem)
{
    g_figures.nCompared++;
    // The error counts only when the system fails: after a success most calls leave the last error
    // without meaning. Hook_CreateFileA checks its case itself.
    if ((bReal != FALSE) != (mem.bOk != FALSE) || (!bReal && dwRealError != mem.dwError))
        Differ(strPath, std::string(pszCall) + ": system " + (bReal ? "succeeds" : "fails") + " (error " +
                            Num(dwRealError) + "), memory " + (mem.bOk ? "succeeds" : "fails") + " (error " +
                            Num(mem.dwError) + ")");
}

HANDLE WINAPI Hook_CreateFileA(LPCSTR lpszPath, DWORD dwAccess, DWORD dwShare, LPSECURITY_ATTRIBUTES pSecurity,
                               DWORD dwCreation, DWORD dwFlags, HANDLE hTemplate)
{
    // In outline: an odd name opened for reading goes to the disk, other paths outside memory's
    // reach go to SystemTakes, and the rest is opened in memory or, in COMPARE mode, by both. Each
    // opening memory knows is entered in g_open, where the hooks on handles find it.
    const Resolved r = Resolve(lpszPath);
    // An odd name opened to read: the system's answer, from the disk as it stands.
    if (r.place == ODD && (dwAccess & ~(READ_ACCESS | FILE_READ_ATTRIBUTES | SYNCHRONIZE)) == 0 &&
        dwCreation == OPEN_EXISTING && SystemMayRead(r))
        return Real_CreateFileA(lpszPath, dwAccess, dwShare, pSecurity, dwCreation, dwFlags, hTemplate);
    if (SystemTakes(r))
        return Real_CreateFileA(lpszPath, dwAccess, dwShare, pSecurity, dwCreation, dwFlags, hTemplate);
    if (g_mode == MEMORY)
    {
        Answer a;
        std::shared_ptr<Content> pContent;
        // A template file would lend the new file its attributes, which memory doesn't follow.
        if (hTemplate != NULL || !MemCreate(r, dwAccess, dwShare, dwCreation, dwFlags, a, pContent))
        {
            LetTheSystemAnswer();
            return Real_CreateFileA(lpszPath, dwAccess, dwShare, pSecurity, dwCreation, dwFlags, hTemplate);
        }
        g_figures.nAnswered++;
        SetLastError(a.dwError);
        if (!a.bOk)
            return INVALID_HANDLE_VALUE;
        OpenFile open;
        open.hShown = NextHandle();
        // No real handle yet. If the system has to take over later, LetTheSystemAnswer opens one
        // from dwAccess, dwShare and nAt.
        open.hReal = NULL;
        open.pContent = pContent;
        open.strPath = r.strFull;
        open.strKey = r.strKey;
        open.dwAccess = dwAccess;
        open.dwShare = dwShare;
        open.bRead = (dwAccess & READ_ACCESS) != 0;
        open.bWrite = (dwAccess & WRITE_ACCESS) != 0;
        g_open.push_back(open);
        return open.hShown;
    }
    const HANDLE h = Real_CreateFileA(lpszPath, dwAccess, dwShare, pSecurity, dwCreation, dwFlags, hTemplate);
    // Read at once, before the work in memory can change it, and set again at the end, so the
    // program sees what the system left.
    const DWORD dwError = GetLastError();
    Answer a;
    std::shared_ptr<Content> pContent;
    // The handle is not entered in g_open then, so later calls find nothing under it and go to the
    // system.
    if (hTemplate != NULL || !MemCreate(r, dwAccess, dwShare, dwCreation, dwFlags, a, pContent))
        LetTheSystemAnswer();
    else
    {
        Compare(r.strFull, "CreateFileA", h != INVALID_HANDLE_VALUE, dwError, a);
        // For this call the error after a success matters as well: it says whether the file was
        // there before.
        if (h != INVALID_HANDLE_VALUE && a.bOk && dwError != a.dwError)
            Differ(r.strFull, "CreateFileA: system error " + Num(dwError) + ", memory " + Num(a.dwError));
        if (h != INVALID_HANDLE_VALUE)
        {
            OpenFile open;
            // The program holds the real handle in this mode, so both are the same.
            open.hShown = open.hReal = h;
            open.pContent = pContent;
            open.strPath = r.strFull;
            open.strKey = r.strKey;
            open.dwAccess = dwAccess;
            open.dwShare = dwShare;
            open.bRead = (dwAccess & READ_ACCESS) != 0;
            open.bWrite = (dwAccess & WRITE_ACCESS) != 0;
            g_open.push_back(open);
        }
    }
    SetLastError(dwError);
    return h;
}

// The open file of a handle while memory answers for it (NULL: the system
// alone; pOpen then names the open file, if any, for its system handle).
OpenFile* MemoryFile(HANDLE h, OpenFile*& pOpen)
{
    // Three outcomes: a file memory answers for, a known file that the system now handles (NULL,
    // with pOpen set), and a handle of something else (both NULL).
    pOpen = g_open.empty() ? NULL : FindOpen(h);
    return pOpen != NULL && pOpen->pContent != NULL ? pOpen : NULL;
}

HANDLE RealOf(HANDLE h, const OpenFile* pOpen)
{
    // For a known file hShown may be made up, so the system must get hReal. After ReleaseFolders a
    // file that was in memory alone has none, and the system is given NULL.
    return pOpen != NULL ? pOpen->hReal : h;
}

Answer MemRead(OpenFile& open, LPVOID pBuffer, DWORD dwToRead, DWORD& dwRead, LPOVERLAPPED pOverlapped)
{
    dwRead = 0;
    if (!open.bRead)
        return Fail(ERROR_ACCESS_DENIED);
    // An overlapped structure on an ordinary handle carries the position, and the file pointer
    // continues from there afterwards.
    if (pOverlapped != NULL)
        open.nAt = ((ULONGLONG)pOverlapped->OffsetHigh << 32) | pOverlapped->Offset;
    const Bytes& bytes = open.pContent->bytes;
    // Compared before subtracting: with the pointer beyond the end the unsigned difference would
    // be huge. In a file of 10 bytes with the pointer at 8, a read of 4 gives 2 bytes and leaves
    // it at 10; the next succeeds with 0.
    const ULONGLONG nLeft = open.nAt < bytes.size() ? bytes.size() - open.nAt : 0;
    dwRead = nLeft < dwToRead ? (DWORD)nLeft : dwToRead;
    if (dwRead > 0)
        memcpy(pBuffer, bytes.data() + open.nAt, dwRead);
    open.nAt += dwRead;
    // The system reports the end of the file as an error when a position was passed, but as a
    // success with no bytes otherwise.
    if (pOverlapped != NULL && dwRead == 0 && dwToRead > 0)
        return Fail(ERROR_HANDLE_EOF);
    return Ok();
}

BOOL WINAPI Hook_ReadFile(HANDLE h, LPVOID pBuffer, DWORD dwToRead, LPDWORD pdwRead, LPOVERLAPPED pOverlapped)
{
    OpenFile* pOpen = NULL;
    OpenFile* pMem = MemoryFile(h, pOpen);
    if (pMem == NULL)
        return Real_ReadFile(RealOf(h, pOpen), pBuffer, dwToRead, pdwRead, pOverlapped);
    DWORD dwRead = 0;
    // The second condition is for a file that could not be opened on disk: it has no system handle
    // to ask, whatever the mode.
    if (g_mode == MEMORY || pMem->hReal == NULL)
    {
        g_figures.nAnswered++;
        const Answer a = MemRead(*pMem, pBuffer, dwToRead, dwRead, pOverlapped);
        if (pdwRead != NULL)
            *pdwRead = dwRead;
        SetLastError(a.dwError);
        return a.bOk;
    }
    const BOOL bReal = Real_ReadFile(pMem->hReal, pBuffer, dwToRead, pdwRead, pOverlapped);
    const DWORD dwError = GetLastError();
    // Memory reads into a buffer of its own, so the program's holds the system's bytes and the two
    // can be compared.
    Bytes mine(dwToRead);
    const Answer a = MemRead(*pMem, mine.data(), dwToRead, dwRead, pOverlapped);
    Compare(pMem->strPath, "ReadFile", bReal, dwError, a);
    // Without a count from the caller the system's is not known here, and memory's stands in for
    // it.
    const DWORD dwRealRead = pdwRead != NULL ? *pdwRead : dwRead;
    if (dwRealRead != dwRead || (bReal && dwRead > 0 && memcmp(mine.data(), pBuffer, dwRead) != 0))
        Differ(pMem->strPath, "ReadFile of " + Num(dwToRead) + " bytes: system read " + Num(dwRealRead) +
                                  ", memory " + Num(dwRead) + (dwRealRead == dwRead ? " (other bytes)" : ""));
    SetLastError(dwError);
    return bReal;
}

Answer MemWrite(OpenFile& open, LPCVOID pBuffer, DWORD dwToWrite, DWORD& dwWritten, LPOVERLAPPED pOverlapped)
{
    dwWritten = 0;
    if (!open.bWrite)
        return Fail(ERROR_ACCESS_DENIED);
    if (pOverlapped != NULL)
        open.nAt = ((ULONGLONG)pOverlapped->OffsetHigh << 32) | pOverlapped->Offset;
    Bytes& bytes = open.pContent->bytes;
    if (dwToWrite > 0)
    {
        // Writing beyond the end fills the gap with zeros: with 10 bytes and the pointer at 14,
        // two bytes make a file of 16 whose bytes 10 to 13 are zero. A write of nothing doesn't
        // lengthen the file.
        if (bytes.size() < open.nAt + dwToWrite)
            bytes.resize((size_t)(open.nAt + dwToWrite));
        memcpy(bytes.data() + open.nAt, pBuffer, dwToWrite);
    }
    open.nAt += dwToWrite;
    dwWritten = dwToWrite;
    open.pContent->ftWritten = Now();
    // Marked under the key of the opening, so that the system doesn't read the path from the disk
    // before the new bytes are there.
    Changed(open.strKey);
    return Ok();
}

BOOL WINAPI Hook_WriteFile(HANDLE h, LPCVOID pBuffer, DWORD dwToWrite, LPDWORD pdwWritten, LPOVERLAPPED pOverlapped)
{
    OpenFile* pOpen = NULL;
    OpenFile* pMem = MemoryFile(h, pOpen);
    if (pMem == NULL)
        return Real_WriteFile(RealOf(h, pOpen), pBuffer, dwToWrite, pdwWritten, pOverlapped);
    DWORD dwWritten = 0;
    if (g_mode == MEMORY || pMem->hReal == NULL)
    {
        g_figures.nAnswered++;
        const Answer a = MemWrite(*pMem, pBuffer, dwToWrite, dwWritten, pOverlapped);
        if (pdwWritten != NULL)
            *pdwWritten = dwWritten;
        SetLastError(a.dwError);
        return a.bOk;
    }
    const BOOL bReal = Real_WriteFile(pMem->hReal, pBuffer, dwToWrite, pdwWritten, pOverlapped);
    const DWORD dwError = GetLastError();
    // Made after the system's own write, to keep both copies the same. The count the program gets
    // is the system's.
    const Answer a = MemWrite(*pMem, pBuffer, dwToWrite, dwWritten, pOverlapped);
    Compare(pMem->strPath, "WriteFile", bReal, dwError, a);
    SetLastError(dwError);
    return bReal;
}

Answer MemMovePointer(OpenFile& open, LONGLONG nMove, DWORD dwMethod, ULONGLONG& nAt)
{
    // An unknown method gives -1 and fails. From the end of a file of 100 bytes, a move by -20
    // leads to 80.
    const LONGLONG nFrom = dwMethod == FILE_BEGIN     ? 0
                           : dwMethod == FILE_CURRENT ? (LONGLONG)open.nAt
                           : dwMethod == FILE_END     ? (LONGLONG)open.pContent->bytes.size()
                                                      : -1;
    if (nFrom < 0)
        return Fail(ERROR_INVALID_PARAMETER);
    if (nFrom + nMove < 0)
        return Fail(ERROR_NEGATIVE_SEEK);
    // Set only when the move is allowed, so a failed one leaves the pointer. There is no upper
    // limit, since the pointer may go beyond the end.
    nAt = open.nAt = (ULONGLONG)(nFrom + nMove);
    return Ok();
}

void ComparePointer(const OpenFile& open, ULONGLONG nReal)
{
    if (nReal != open.nAt)
        Differ(open.strPath, "the file pointer: system " + Num(nReal) + ", memory " + Num(open.nAt));
}

BOOL WINAPI Hook_SetFilePointerEx(HANDLE h, LARGE_INTEGER nMove, PLARGE_INTEGER pNew, DWORD dwMethod)
{
    OpenFile* pOpen = NULL;
    OpenFile* pMem = MemoryFile(h, pOpen);
    if (pMem == NULL)
        return Real_SetFilePointerEx(RealOf(h, pOpen), nMove, pNew, dwMethod);
    ULONGLONG nAt = pMem->nAt;
    if (g_mode == MEMORY || pMem->hReal == NULL)
    {
        g_figures.nAnswered++;
        const Answer a = MemMovePointer(*pMem, nMove.QuadPart, dwMethod, nAt);
        if (a.bOk && pNew != NULL)
            pNew->QuadPart = (LONGLONG)nAt;
        SetLastError(a.dwError);
        return a.bOk;
    }
    // The result goes into a variable of our own, because the program may pass NULL while the
    // comparison needs the position.
    LARGE_INTEGER real;
    const BOOL bReal = Real_SetFilePointerEx(pMem->hReal, nMove, &real, dwMethod);
    const DWORD dwError = GetLastError();
    // The pointer in memory is moved here, inside the argument, so that the comparison of the
    // positions that follows sees it moved.
    Compare(pMem->strPath, "SetFilePointerEx", bReal, dwError, MemMovePointer(*pMem, nMove.QuadPart, dwMethod, nAt));
    if (bReal)
    {
        ComparePointer(*pMem, (ULONGLONG)real.QuadPart);
        if (pNew != NULL)
            *pNew = real;
    }
    SetLastError(dwError);
    return bReal;
}

DWORD WINAPI Hook_SetFilePointer(HANDLE h, LONG nMove, PLONG pnMoveHigh, DWORD dwMethod)
{
    OpenFile* pOpen = NULL;
    OpenFile* pMem = MemoryFile(h, pOpen);
    if (pMem == NULL)
        return Real_SetFilePointer(RealOf(h, pOpen), nMove, pnMoveHigh, dwMethod);
    // Joined before the system's call, which overwrites the high half. Without a high half nMove
    // is signed, so -1 goes back one byte; with one, the low half is unsigned, so 0xFFFFFFFF with
    // a high half of 0 goes 4294967295 forward.
    const LONGLONG nWhole = pnMoveHigh != NULL ? ((LONGLONG)*pnMoveHigh << 32) | (DWORD)nMove : (LONGLONG)nMove;
    ULONGLONG nAt = pMem->nAt;
    if (g_mode == MEMORY || pMem->hReal == NULL)
    {
        g_figures.nAnswered++;
        const Answer a = MemMovePointer(*pMem, nWhole, dwMethod, nAt);
        if (!a.bOk)
        {
            SetLastError(a.dwError);
            return INVALID_SET_FILE_POINTER;
        }
        if (pnMoveHigh != NULL)
            *pnMoveHigh = (LONG)(nAt >> 32);
        // The position's low half can itself equal INVALID_SET_FILE_POINTER, and the program then
        // tells success by the last error alone.
        SetLastError(NO_ERROR);
        return (DWORD)nAt;
    }
    const DWORD dwReal = Real_SetFilePointer(pMem->hReal, nMove, pnMoveHigh, dwMethod);
    const DWORD dwError = GetLastError();
    // The same rule read the other way: the value means failure only together with an error.
    const bool bReal = dwReal != INVALID_SET_FILE_POINTER || dwError == NO_ERROR;
    Compare(pMem->strPath, "SetFilePointer", bReal, dwError, MemMovePointer(*pMem, nWhole, dwMethod, nAt));
    if (bReal)
        ComparePointer(*pMem, ((ULONGLONG)(pnMoveHigh != NULL ? (DWORD)*pnMoveHigh : 0) << 32) | dwReal);
    SetLastError(dwError);
    return dwReal;
}

Answer MemSetEnd(OpenFile& open)
{
    if (!open.bWrite)
        return Fail(ERROR_ACCESS_DENIED);
    // Cuts the file at the pointer, or lengthens it with zeros when the pointer lies beyond the
    // end.
    open.pContent->bytes.resize((size_t)open.nAt);
    open.pContent->ftWritten = Now();
    Changed(open.strKey);
    return Ok();
}

Answer MemFlush(OpenFile& open)
{
    // There is nothing to flush in memory, but the system demands write access for the call, so
    // memory does too.
    return open.bWrite ? Ok() : Fail(ERROR_ACCESS_DENIED);
}

// The calls on a handle that change or report nothing but a result.
template <class Real, class Mem>
BOOL HandleCall(HANDLE h, const char* pszCall, Real real, Mem mem)
{
    OpenFile* pOpen = NULL;
    OpenFile* pMem = MemoryFile(h, pOpen);
    // The same three ways as in the hooks for reading and writing, for calls without further
    // parameters: real takes a system handle, mem the open file.
    if (pMem == NULL)
        return real(RealOf(h, pOpen));
    if (g_mode == MEMORY || pMem->hReal == NULL)
    {
        g_figures.nAnswered++;
        const Answer a = mem(*pMem);
        SetLastError(a.dwError);
        return a.bOk;
    }
    const BOOL bReal = real(pMem->hReal);
    const DWORD dwError = GetLastError();
    // Memory makes its change here, after the system and after the error has been saved.
    Compare(pMem->strPath, pszCall, bReal, dwError, mem(*pMem));
    SetLastError(dwError);
    return bReal;
}

BOOL WINAPI Hook_SetEndOfFile(HANDLE h)
{
    return HandleCall(h, "SetEndOfFile", [](HANDLE hReal) { return Real_SetEndOfFile(hReal); }, MemSetEnd);
}

BOOL WINAPI Hook_FlushFileBuffers(HANDLE h)
{
    return HandleCall(h, "FlushFileBuffers", [](HANDLE hReal) { return Real_FlushFileBuffers(hReal); }, MemFlush);
}

// Both hooks that ask for a size end here, so each such check counts as a comparison.
void CompareSize(const OpenFile& open, ULONGLONG nReal)
{
    g_figures.nCompared++;
    if (nReal != open.pContent->bytes.size())
        Differ(open.strPath, "the size: system " + Num(nReal) + ", memory " + Num(open.pContent->bytes.size()));
}

DWORD WINAPI Hook_GetFileSize(HANDLE h, LPDWORD pdwHigh)
{
    OpenFile* pOpen = NULL;
    OpenFile* pMem = MemoryFile(h, pOpen);
    // Sizes are the system's whenever a real handle is there to ask, and then compared if memory
    // holds the file too. The way below is for files in memory alone.
    if (pMem == NULL || (g_mode != MEMORY && pMem->hReal != NULL))
    {
        const DWORD dw = Real_GetFileSize(RealOf(h, pOpen), pdwHigh);
        if (pMem != NULL && dw != INVALID_FILE_SIZE)
            CompareSize(*pMem, ((ULONGLONG)(pdwHigh != NULL ? *pdwHigh : 0) << 32) | dw);
        return dw;
    }
    g_figures.nAnswered++;
    if (pdwHigh != NULL)
        *pdwHigh = 0;
    // INVALID_FILE_SIZE can also be the low half of a true size, so a program may need the last
    // error to know that the call succeeded.
    SetLastError(NO_ERROR);
    return (DWORD)pMem->pContent->bytes.size();
}

BOOL WINAPI Hook_GetFileSizeEx(HANDLE h, PLARGE_INTEGER pSize)
{
    OpenFile* pOpen = NULL;
    OpenFile* pMem = MemoryFile(h, pOpen);
    if (pMem == NULL || (g_mode != MEMORY && pMem->hReal != NULL))
    {
        const BOOL b = Real_GetFileSizeEx(RealOf(h, pOpen), pSize);
        if (pMem != NULL && b)
            CompareSize(*pMem, (ULONGLONG)pSize->QuadPart);
        return b;
    }
    g_figures.nAnswered++;
    pSize->QuadPart = (LONGLONG)pMem->pContent->bytes.size();
    return TRUE;
}

DWORD WINAPI Hook_GetFileType(HANDLE h)
{
    OpenFile* pOpen = NULL;
    // A made-up handle means nothing to the system, and a file in memory stands for one on disk.
    if (MemoryFile(h, pOpen) != NULL && pOpen->hReal == NULL)
        return FILE_TYPE_DISK;
    return Real_GetFileType(RealOf(h, pOpen));
}

BOOL WINAPI Hook_GetFileTime(HANDLE h, LPFILETIME pCreation, LPFILETIME pAccess, LPFILETIME pWrite)
{
    OpenFile* pOpen = NULL;
    OpenFile* pMem = MemoryFile(h, pOpen);
    // With a real handle the system's times are given without a comparison, as memory took its own
    // by a clock read at another moment.
    if (pMem == NULL || pMem->hReal != NULL)
        return Real_GetFileTime(RealOf(h, pOpen), pCreation, pAccess, pWrite);
    g_figures.nAnswered++;
    if (pCreation != NULL)
        *pCreation = pMem->pContent->ftCreated;
    // Memory keeps no time of the last access; the time of writing stands in for it.
    if (pAccess != NULL)
        *pAccess = pMem->pContent->ftWritten;
    if (pWrite != NULL)
        *pWrite = pMem->pContent->ftWritten;
    return TRUE;
}

BOOL WINAPI Hook_SetFileTime(HANDLE h, const FILETIME* pCreation, const FILETIME* pAccess, const FILETIME* pWrite)
{
    OpenFile* pOpen = NULL;
    OpenFile* pMem = MemoryFile(h, pOpen);
    // Memory takes the times over even when a real handle exists, and then the system is called as
    // well. The access time is not kept.
    if (pMem != NULL)
    {
        if (pCreation != NULL)
            pMem->pContent->ftCreated = *pCreation;
        if (pWrite != NULL)
            pMem->pContent->ftWritten = *pWrite;
        if (pMem->hReal == NULL)
        {
            g_figures.nAnswered++;
            return TRUE;
        }
    }
    return Real_SetFileTime(RealOf(h, pOpen), pCreation, pAccess, pWrite);
}

BOOL WINAPI Hook_CloseHandle(HANDLE h)
{
    for (size_t i = 0; i < g_open.size(); i++)
        if (g_open[i].hShown == h)
        {
            const HANDLE hReal = g_open[i].hReal;
            // Taken out of the list before the system closes the handle, since the system may give
            // out the same value again. The bytes live on as long as an entry or another handle
            // shares them.
            g_open.erase(g_open.begin() + i);
            if (hReal != NULL)
                return Real_CloseHandle(hReal);
            g_figures.nAnswered++;
            return TRUE;
        }
    // Handles of every kind are closed through this hook, so one not in the list is simply passed
    // on.
    return Real_CloseHandle(h);
}

// A call on a handle of a file in memory that the folder does not answer:
// the file is opened on disk first.
HANDLE SystemHandle(HANDLE h)
{
    // In COMPARE mode the file has a real handle already, so it can be used without leaving that
    // mode.
    OpenFile* pOpen = g_open.empty() ? NULL : FindOpen(h);
    if (pOpen == NULL)
        return h;
    if (pOpen->hReal == NULL)
        LetTheSystemAnswer();
    return pOpen->hReal != NULL ? pOpen->hReal : h;
}

// Memory keeps no locks. A lock on a file in memory therefore puts the folders on disk, and the
// rest of the input goes to the system.
BOOL WINAPI Hook_LockFile(HANDLE h, DWORD dwLow, DWORD dwHigh, DWORD dwBytesLow, DWORD dwBytesHigh)
{
    return Real_LockFile(SystemHandle(h), dwLow, dwHigh, dwBytesLow, dwBytesHigh);
}

BOOL WINAPI Hook_LockFileEx(HANDLE h, DWORD dwFlags, DWORD dwReserved, DWORD dwLow, DWORD dwHigh, LPOVERLAPPED p)
{
    return Real_LockFileEx(SystemHandle(h), dwFlags, dwReserved, dwLow, dwHigh, p);
}

BOOL WINAPI Hook_UnlockFile(HANDLE h, DWORD dwLow, DWORD dwHigh, DWORD dwBytesLow, DWORD dwBytesHigh)
{
    return Real_UnlockFile(SystemHandle(h), dwLow, dwHigh, dwBytesLow, dwBytesHigh);
}

BOOL WINAPI Hook_UnlockFileEx(HANDLE h, DWORD dwReserved, DWORD dwLow, DWORD dwHigh, LPOVERLAPPED p)
{
    return Real_UnlockFileEx(SystemHandle(h), dwReserved, dwLow, dwHigh, p);
}

// A mapping needs a file the system knows. INVALID_HANDLE_VALUE, used for a mapping without a
// file, is in no list and passes through unchanged.
HANDLE WINAPI Hook_CreateFileMappingA(HANDLE h, LPSECURITY_ATTRIBUTES p, DWORD dwProtect, DWORD dwHigh, DWORD dwLow,
                                      LPCSTR lpszName)
{
    return Real_CreateFileMappingA(SystemHandle(h), p, dwProtect, dwHigh, dwLow, lpszName);
}

// A call on one path: memory answers it (a result and an error), or the
// system, or both, compared.
template <class Real, class Mem>
BOOL PathCall(LPCSTR lpszPath, const char* pszCall, Real real, Mem mem)
{
    // Shared by the hooks that delete files and make or remove folders. real makes the system's
    // call with the program's arguments, and mem answers for the resolved path or returns false to
    // decline.
    const Resolved r = Resolve(lpszPath);
    if (SystemTakes(r))
        return real();
    Answer a;
    if (g_mode == MEMORY)
    {
        if (!mem(r, a))
        {
            // The folders go to disk before the real call, so the system meets the state that
            // memory had.
            LetTheSystemAnswer();
            return real();
        }
        g_figures.nAnswered++;
        SetLastError(a.dwError);
        return a.bOk;
    }
    // The system acts first and memory follows. If memory declines, it is out of step with the
    // disk from here on, so the system keeps the rest of the input.
    const BOOL bReal = real();
    const DWORD dwError = GetLastError();
    if (mem(r, a))
        Compare(r.strFull, pszCall, bReal, dwError, a);
    else
        LetTheSystemAnswer();
    SetLastError(dwError);
    return bReal;
}

BOOL WINAPI Hook_DeleteFileA(LPCSTR lpszPath)
{
    return PathCall(lpszPath, "DeleteFileA", [&] { return Real_DeleteFileA(lpszPath); }, MemDelete);
}

BOOL WINAPI Hook_CreateDirectoryA(LPCSTR lpszPath, LPSECURITY_ATTRIBUTES pSecurity)
{
    return PathCall(lpszPath, "CreateDirectoryA", [&] { return Real_CreateDirectoryA(lpszPath, pSecurity); },
                    MemCreateFolder);
}

BOOL WINAPI Hook_RemoveDirectoryA(LPCSTR lpszPath)
{
    return PathCall(lpszPath, "RemoveDirectoryA", [&] { return Real_RemoveDirectoryA(lpszPath); }, MemRemoveFolder);
}

// A call on two paths (a move or a copy).
template <class Real>
BOOL TwoPathCall(LPCSTR lpszFrom, LPCSTR lpszTo, const char* pszCall, DWORD dwFlags, bool bCopy, Real real)
{
    const Resolved from = Resolve(lpszFrom), to = Resolve(lpszTo);
    if (from.place == OUTSIDE && to.place == OUTSIDE)
        return real();
    // One held path is enough to switch: a move into or out of the folders touches the disk, and
    // memory can't do half of it.
    if (from.place != HELD || to.place != HELD || g_mode == SYSTEM)
    {
        LetTheSystemAnswer();
        return real();
    }
    Answer a;
    if (g_mode == MEMORY)
    {
        if (!MemMove(from, to, dwFlags, bCopy, a))
        {
            LetTheSystemAnswer();
            return real();
        }
        g_figures.nAnswered++;
        SetLastError(a.dwError);
        return a.bOk;
    }
    const BOOL bReal = real();
    const DWORD dwError = GetLastError();
    if (MemMove(from, to, dwFlags, bCopy, a))
        Compare(from.strFull + " -> " + to.strFull, pszCall, bReal, dwError, a);
    else
        LetTheSystemAnswer();
    SetLastError(dwError);
    return bReal;
}

BOOL WINAPI Hook_MoveFileExA(LPCSTR lpszFrom, LPCSTR lpszTo, DWORD dwFlags)
{
    return TwoPathCall(lpszFrom, lpszTo, "MoveFileExA", dwFlags, false,
                       [&] { return Real_MoveFileExA(lpszFrom, lpszTo, dwFlags); });
}

BOOL WINAPI Hook_MoveFileA(LPCSTR lpszFrom, LPCSTR lpszTo)
{
    // MoveFileA behaves like MoveFileExA with this flag alone, so an existing target makes it
    // fail.
    return TwoPathCall(lpszFrom, lpszTo, "MoveFileA", MOVEFILE_COPY_ALLOWED, false,
                       [&] { return Real_MoveFileA(lpszFrom, lpszTo); });
}

BOOL WINAPI Hook_CopyFileA(LPCSTR lpszFrom, LPCSTR lpszTo, BOOL bFailIfExists)
{
    // The flag for failing has the opposite sense of the one MemMove knows, so it is turned into
    // permission to replace.
    return TwoPathCall(lpszFrom, lpszTo, "CopyFileA", bFailIfExists ? 0 : MOVEFILE_REPLACE_EXISTING, true,
                       [&] { return Real_CopyFileA(lpszFrom, lpszTo, bFailIfExists); });
}

DWORD WINAPI Hook_GetFileAttributesA(LPCSTR lpszPath)
{
    const Resolved r = Resolve(lpszPath);
    // SystemMayRead must stand first: for an odd name it saves the switch that SystemTakes would
    // make.
    if ((r.place == ODD && SystemMayRead(r)) || SystemTakes(r))
        return Real_GetFileAttributesA(lpszPath);
    DWORD dwError = 0;
    const Entry* p = Lookup(r, dwError);
    // A separator at the end is answered for an existing folder. For a file or a missing path the
    // system decides what it means.
    if (r.bTrailingSlash && (p == NULL || !p->bFolder))
    {
        LetTheSystemAnswer();
        return Real_GetFileAttributesA(lpszPath);
    }
    const DWORD dwMine = p != NULL ? AttributesOf(*p) : INVALID_FILE_ATTRIBUTES;
    if (g_mode == MEMORY)
    {
        g_figures.nAnswered++;
        // Still 0 when the entry was found, as Lookup sets it only on failure.
        SetLastError(dwError);
        return dwMine;
    }
    const DWORD dwReal = Real_GetFileAttributesA(lpszPath);
    const DWORD dwRealError = GetLastError();
    g_figures.nCompared++;
    if (dwReal != dwMine || (dwReal == INVALID_FILE_ATTRIBUTES && dwRealError != dwError))
        Differ(r.strFull, "GetFileAttributesA: system " + Num(dwReal) + " (error " + Num(dwRealError) + "), memory " +
                              Num(dwMine) + " (error " + Num(dwError) + ")");
    SetLastError(dwRealError);
    return dwReal;
}

BOOL WINAPI Hook_GetFileAttributesExA(LPCSTR lpszPath, GET_FILEEX_INFO_LEVELS level, LPVOID pInfo)
{
    const Resolved r = Resolve(lpszPath);
    if ((r.place == ODD && SystemMayRead(r)) || SystemTakes(r))
        return Real_GetFileAttributesExA(lpszPath, level, pInfo);
    DWORD dwError = 0;
    const Entry* p = Lookup(r, dwError);
    // Another level would fill another structure, so only the standard one is answered from
    // memory.
    if (level != GetFileExInfoStandard || pInfo == NULL || (r.bTrailingSlash && (p == NULL || !p->bFolder)))
    {
        LetTheSystemAnswer();
        return Real_GetFileAttributesExA(lpszPath, level, pInfo);
    }
    WIN32_FILE_ATTRIBUTE_DATA mine = {};
    if (p != NULL)
    {
        mine.dwFileAttributes = AttributesOf(*p);
        mine.ftCreationTime = p->pContent->ftCreated;
        mine.ftLastAccessTime = mine.ftLastWriteTime = p->pContent->ftWritten;
        if (!p->bFolder)
            mine.nFileSizeLow = (DWORD)p->pContent->bytes.size();
    }
    if (g_mode == MEMORY)
    {
        g_figures.nAnswered++;
        // On failure the caller's structure is left as it was.
        if (p != NULL)
            *(WIN32_FILE_ATTRIBUTE_DATA*)pInfo = mine;
        SetLastError(dwError);
        return p != NULL;
    }
    const BOOL bReal = Real_GetFileAttributesExA(lpszPath, level, pInfo);
    const DWORD dwRealError = GetLastError();
    const WIN32_FILE_ATTRIBUTE_DATA& real = *(const WIN32_FILE_ATTRIBUTE_DATA*)pInfo;
    Compare(r.strFull, "GetFileAttributesExA", bReal, dwRealError, p != NULL ? Ok() : Fail(dwError));
    // Times are not compared, and for folders neither are sizes, which the system may report as it
    // likes.
    if (bReal && p != NULL &&
        (real.dwFileAttributes != mine.dwFileAttributes ||
         (!p->bFolder && (real.nFileSizeLow != mine.nFileSizeLow || real.nFileSizeHigh != 0))))
        Differ(r.strFull, "GetFileAttributesExA: system " + Num(real.dwFileAttributes) + ", " +
                              Num(real.nFileSizeLow) + " bytes; memory " + Num(mine.dwFileAttributes) + ", " +
                              Num(mine.nFileSizeLow) + " bytes");
    SetLastError(dwRealError);
    return bReal;
}

// The folder and the mask of a listing's pattern.
void SplitPattern(LPCSTR lpszPattern, std::string& strFolder, std::string& strMask)
{
    const std::string s = lpszPattern != NULL ? lpszPattern : "";
    const size_t n = LastPartAt(s);
    // The separator stays with the folder: "C:\d\*.txt" gives "C:\d\" and "*.txt". A pattern
    // without a folder means the current one.
    strFolder = n == 0 ? std::string(".") : s.substr(0, n);
    strMask = s.substr(n);
}

// Turns a listing into a text to compare and to show. It sorts a copy by name, so a different
// order is no difference, and leaves out the times and the size of folders.
std::string ListingOf(std::vector<WIN32_FIND_DATAA> items)
{
    std::sort(items.begin(), items.end(), [](const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
        return strcmp(a.cFileName, b.cFileName) < 0;
    });
    std::string s;
    for (const WIN32_FIND_DATAA& fd : items)
    {
        s += std::string(fd.cFileName) + "(" + Num(fd.dwFileAttributes);
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            s += "," + Num(fd.nFileSizeLow);
        s += ") ";
    }
    return s;
}

// Gives out the first item and keeps the rest under a handle of our own. items must not be empty,
// and it is after the call, as its content is swapped away.
HANDLE ShowFound(std::vector<WIN32_FIND_DATAA>& items, LPWIN32_FIND_DATAA pData)
{
    OpenFind find;
    find.h = NextHandle();
    find.items.swap(items);
    // Item 0 goes out with this call, so FindNextFileA begins at 1.
    find.nNext = 1;
    *pData = find.items[0];
    g_finds.push_back(find);
    return find.h;
}

HANDLE WINAPI Hook_FindFirstFileA(LPCSTR lpszPattern, LPWIN32_FIND_DATAA pData)
{
    std::string strFolder, strMask;
    SplitPattern(lpszPattern, strFolder, strMask);
    // The folder is resolved without the mask, since a wildcard in the path would make it INVALID.
    const Resolved r = Resolve(strFolder.c_str());
    if (SystemTakes(r))
        return Real_FindFirstFileA(lpszPattern, pData);
    std::vector<WIN32_FIND_DATAA> items;
    Answer a;
    if (!MemList(r, strMask, items, a))
    {
        LetTheSystemAnswer();
        return Real_FindFirstFileA(lpszPattern, pData);
    }
    if (g_mode == MEMORY)
    {
        g_figures.nAnswered++;
        SetLastError(a.dwError);
        return a.bOk ? ShowFound(items, pData) : INVALID_HANDLE_VALUE;
    }
    // The system's whole listing, compared, then given out from memory.
    std::vector<WIN32_FIND_DATAA> real;
    WIN32_FIND_DATAA fd;
    // The listing is read to its end and closed here, so FindNextFileA and FindClose work on a
    // kept listing in this mode as well. The program gets the system's items, in the system's
    // order.
    const HANDLE h = Real_FindFirstFileA(lpszPattern, &fd);
    const DWORD dwError = GetLastError();
    if (h != INVALID_HANDLE_VALUE)
    {
        do
            real.push_back(fd);
        while (Real_FindNextFileA(h, &fd));
        Real_FindClose(h);
    }
    Compare(r.strFull + strMask, "FindFirstFileA", h != INVALID_HANDLE_VALUE, dwError, a);
    if (ListingOf(real) != ListingOf(items))
        Differ(r.strFull + strMask, "the listing: system " + ListingOf(real) + "; memory " + ListingOf(items));
    SetLastError(dwError);
    return real.empty() ? INVALID_HANDLE_VALUE : ShowFound(real, pData);
}

BOOL WINAPI Hook_FindNextFileA(HANDLE h, LPWIN32_FIND_DATAA pData)
{
    OpenFind* pFind = g_finds.empty() ? NULL : FindFind(h);
    // A listing not started from memory belongs to the system, also after the mode has changed.
    // One that was started from memory runs to its end from the kept items.
    if (pFind == NULL)
        return Real_FindNextFileA(h, pData);
    if (pFind->nNext >= pFind->items.size())
    {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *pData = pFind->items[pFind->nNext++];
    return TRUE;
}

BOOL WINAPI Hook_FindClose(HANDLE h)
{
    for (size_t i = 0; i < g_finds.size(); i++)
        if (g_finds[i].h == h)
        {
            // Our handles mean nothing to the system, so they must not be passed on.
            g_finds.erase(g_finds.begin() + i);
            return TRUE;
        }
    return Real_FindClose(h);
}

UINT WINAPI Hook_GetTempFileNameA(LPCSTR lpszFolder, LPCSTR lpszPrefix, UINT nUnique, LPSTR lpszName)
{
    const Resolved r = Resolve(lpszFolder);
    if (SystemTakes(r))
        return Real_GetTempFileNameA(lpszFolder, lpszPrefix, nUnique, lpszName);
    // Only the form with nUnique 0 is answered, in which the call finds a free name and makes the
    // file.
    if (nUnique != 0 || !FolderExists(r.strKey) || lpszPrefix == NULL)
    {
        LetTheSystemAnswer();
        return Real_GetTempFileNameA(lpszFolder, lpszPrefix, nUnique, lpszName);
    }
    std::string strName;
    UINT nTaken = 0;
    if (g_mode == MEMORY)
    {
        // Begins at the tick count, so that runs don't all begin with the same name. At most
        // 0x10000 tries go once round the 16-bit numbers.
        static UINT s_nNext = GetTickCount();
        for (UINT nTry = 0; nTry < 0x10000 && nTaken == 0; nTry++)
        {
            const UINT n = ++s_nNext & 0xFFFF;
            // Zero is passed over, because as a result it means failure.
            if (n == 0)
                continue;
            char sz[32];
            // At most three characters of the prefix are used: "abcd" with 0x1F gives "abc1f.tmp".
            sprintf(sz, "%.3s%x.tmp", lpszPrefix, n);
            strName = r.strFull + (r.strFull.back() == '\\' ? "" : "\\") + sz;
            if (FindEntry(KeyOf(strName)) == NULL)
                nTaken = n;
        }
        if (nTaken == 0)
        {
            SetLastError(ERROR_FILE_EXISTS);
            return 0;
        }
        g_figures.nAnswered++;
    }
    else
    {
        // In COMPARE mode the system picks the name and memory then makes the same file, since two
        // free choices would not agree.
        nTaken = Real_GetTempFileNameA(lpszFolder, lpszPrefix, nUnique, lpszName);
        if (nTaken == 0)
        {
            LetTheSystemAnswer();
            return 0;
        }
        strName = lpszName;
        g_figures.nCompared++;
    }
    const Resolved made = Resolve(strName.c_str());
    Answer a;
    std::shared_ptr<Content> pContent;
    // The file is made in memory without an open handle, as the system closes it too before it
    // returns. CREATE_NEW makes an existing file show as a failure.
    if (made.place != HELD || !MemCreate(made, GENERIC_WRITE, 0, CREATE_NEW, 0, a, pContent) || !a.bOk)
    {
        if (g_mode == COMPARE)
            Differ(strName, "GetTempFileNameA: the system made the file, memory could not");
        LetTheSystemAnswer();
        return g_mode == MEMORY ? Real_GetTempFileNameA(lpszFolder, lpszPrefix, nUnique, lpszName) : nTaken;
    }
    if (g_mode == MEMORY)
        lstrcpynA(lpszName, strName.c_str(), MAX_PATH);
    SetLastError(NO_ERROR);
    return nTaken;
}

// The calls that the folder does not answer: on a held path, the system
// answers from now on.
template <class Real>
auto SystemCall(const Resolved& r, Real real) -> decltype(real())
{
    // A held path switches to the system before real runs, so the call finds on disk what memory
    // had. OUTSIDE leaves the mode alone.
    if (r.place != OUTSIDE)
        LetTheSystemAnswer();
    return real();
}

// The same for a call that only reads: the system reads a path that memory
// has not changed as it stands on disk.
template <class Real>
auto SystemRead(const Resolved& r, Real real) -> decltype(real())
{
    // Saves the switch, and with it a writing of the whole folders, for paths that are the same on
    // disk as in memory.
    if (SystemMayRead(r))
        return real();
    return SystemCall(r, real);
}

bool ReadOnlyMode(const char* pszMode)
{
    // A mode with 'w', 'a' or '+' may write: "rb" counts as reading, "r+b" does not. NULL counts
    // as writing, the more careful of the two.
    return pszMode != NULL && strpbrk(pszMode, "wa+") == NULL;
}

bool ReadOnlyMode(const wchar_t* pszMode)
{
    return pszMode != NULL && wcspbrk(pszMode, L"wa+") == NULL;
}

DWORD WINAPI Hook_GetShortPathNameA(LPCSTR lpszLong, LPSTR lpszShort, DWORD n)
{
    return SystemRead(Resolve(lpszLong), [&] { return Real_GetShortPathNameA(lpszLong, lpszShort, n); });
}

// The system reads profile files inside its own code, where these hooks don't reach, so the disk
// must hold the current file.
DWORD WINAPI Hook_GetPrivateProfileStringA(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszDefault, LPSTR lpszBuffer,
                                           DWORD nSize, LPCSTR lpszFile)
{
    return SystemRead(Resolve(lpszFile), [&] {
        return Real_GetPrivateProfileStringA(lpszSection, lpszKey, lpszDefault, lpszBuffer, nSize, lpszFile);
    });
}

UINT WINAPI Hook_GetPrivateProfileIntA(LPCSTR lpszSection, LPCSTR lpszKey, INT nDefault, LPCSTR lpszFile)
{
    return SystemRead(Resolve(lpszFile),
                      [&] { return Real_GetPrivateProfileIntA(lpszSection, lpszKey, nDefault, lpszFile); });
}

DWORD WINAPI Hook_GetPrivateProfileSectionA(LPCSTR lpszSection, LPSTR lpszBuffer, DWORD nSize, LPCSTR lpszFile)
{
    return SystemRead(Resolve(lpszFile),
                      [&] { return Real_GetPrivateProfileSectionA(lpszSection, lpszBuffer, nSize, lpszFile); });
}

DWORD WINAPI Hook_GetPrivateProfileSectionNamesA(LPSTR lpszBuffer, DWORD nSize, LPCSTR lpszFile)
{
    return SystemRead(Resolve(lpszFile),
                      [&] { return Real_GetPrivateProfileSectionNamesA(lpszBuffer, nSize, lpszFile); });
}

BOOL WINAPI Hook_WritePrivateProfileStringA(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue, LPCSTR lpszFile)
{
    // Dropping the system's cache of a file reads and writes nothing: the
    // system has none of a file held in memory (every file put on disk has
    // its cache dropped there).
    if (lpszSection == NULL && lpszKey == NULL && lpszValue == NULL)
    {
        if (g_mode == MEMORY && Resolve(lpszFile).place == HELD)
        {
            g_figures.nAnswered++;
            return TRUE;
        }
        return Real_WritePrivateProfileStringA(lpszSection, lpszKey, lpszValue, lpszFile);
    }
    // Memory can't edit a profile file, so a write to one on a held path ends the answering from
    // memory for this input.
    return SystemCall(Resolve(lpszFile),
                      [&] { return Real_WritePrivateProfileStringA(lpszSection, lpszKey, lpszValue, lpszFile); });
}

BOOL WINAPI Hook_WritePrivateProfileSectionA(LPCSTR lpszSection, LPCSTR lpszText, LPCSTR lpszFile)
{
    return SystemCall(Resolve(lpszFile),
                      [&] { return Real_WritePrivateProfileSectionA(lpszSection, lpszText, lpszFile); });
}

// Such an opening isn't entered in g_open; the handle is the system's, and the hooks on handles
// pass it through.
HANDLE WINAPI Hook_CreateFileW(LPCWSTR lpszPath, DWORD dwAccess, DWORD dwShare, LPSECURITY_ATTRIBUTES pSecurity,
                               DWORD dwCreation, DWORD dwFlags, HANDLE hTemplate)
{
    return SystemCall(ResolveWide(lpszPath), [&] {
        return Real_CreateFileW(lpszPath, dwAccess, dwShare, pSecurity, dwCreation, dwFlags, hTemplate);
    });
}

BOOL WINAPI Hook_DeleteFileW(LPCWSTR lpszPath)
{
    return SystemCall(ResolveWide(lpszPath), [&] { return Real_DeleteFileW(lpszPath); });
}

BOOL WINAPI Hook_MoveFileExW(LPCWSTR lpszFrom, LPCWSTR lpszTo, DWORD dwFlags)
{
    // The target is tested here and the source in SystemCall, so either one in a held folder is
    // enough for the switch.
    if (ResolveWide(lpszTo).place != OUTSIDE)
        LetTheSystemAnswer();
    return SystemCall(ResolveWide(lpszFrom), [&] { return Real_MoveFileExW(lpszFrom, lpszTo, dwFlags); });
}

BOOL WINAPI Hook_CreateDirectoryW(LPCWSTR lpszPath, LPSECURITY_ATTRIBUTES pSecurity)
{
    return SystemCall(ResolveWide(lpszPath), [&] { return Real_CreateDirectoryW(lpszPath, pSecurity); });
}

DWORD WINAPI Hook_GetFileAttributesW(LPCWSTR lpszPath)
{
    return SystemRead(ResolveWide(lpszPath), [&] { return Real_GetFileAttributesW(lpszPath); });
}

BOOL WINAPI Hook_SetFileAttributesA(LPCSTR lpszPath, DWORD dwAttributes)
{
    // Memory knows no call that changes attributes, so this one is left to the system even for a
    // plain held path.
    return SystemCall(Resolve(lpszPath), [&] { return Real_SetFileAttributesA(lpszPath, dwAttributes); });
}

BOOL WINAPI Hook_SetFileAttributesW(LPCWSTR lpszPath, DWORD dwAttributes)
{
    return SystemCall(ResolveWide(lpszPath), [&] { return Real_SetFileAttributesW(lpszPath, dwAttributes); });
}

HANDLE WINAPI Hook_FindFirstFileW(LPCWSTR lpszPattern, LPWIN32_FIND_DATAW pData)
{
    std::wstring strFolder = lpszPattern != NULL ? lpszPattern : L"";
    const size_t n = strFolder.find_last_of(L"\\/");
    // Keeps the folder with its separator and drops the mask, as SplitPattern does for the other
    // form. The listing's handle is the system's and in no list of ours.
    strFolder = n == std::wstring::npos ? std::wstring(L".") : strFolder.substr(0, n + 1);
    return SystemCall(ResolveWide(strFolder.c_str()), [&] { return Real_FindFirstFileW(lpszPattern, pData); });
}

HANDLE WINAPI Hook_LoadImageA(HINSTANCE hInstance, LPCSTR lpszName, UINT nType, int cx, int cy, UINT nFlags)
{
    // Without LR_LOADFROMFILE the name is that of a resource, and for IS_INTRESOURCE it isn't even
    // a pointer, so it must not be resolved as a path.
    if ((nFlags & LR_LOADFROMFILE) == 0 || IS_INTRESOURCE(lpszName))
        return Real_LoadImageA(hInstance, lpszName, nType, cx, cy, nFlags);
    return SystemRead(Resolve(lpszName), [&] { return Real_LoadImageA(hInstance, lpszName, nType, cx, cy, nFlags); });
}

FILE* Hook_fopen(const char* pszPath, const char* pszMode)
{
    // A read can be served from the unchanged disk. Any other mode could change a file behind
    // memory's back, so it makes the switch first.
    if (ReadOnlyMode(pszMode))
        return SystemRead(Resolve(pszPath), [&] { return Real_fopen(pszPath, pszMode); });
    return SystemCall(Resolve(pszPath), [&] { return Real_fopen(pszPath, pszMode); });
}

FILE* Hook_wfopen(const wchar_t* pszPath, const wchar_t* pszMode)
{
    if (ReadOnlyMode(pszMode))
        return SystemRead(ResolveWide(pszPath), [&] { return Real_wfopen(pszPath, pszMode); });
    return SystemCall(ResolveWide(pszPath), [&] { return Real_wfopen(pszPath, pszMode); });
}

int Hook__access(const char* pszPath, int nMode)
{
    return SystemRead(Resolve(pszPath), [&] { return Real__access(pszPath, nMode); });
}

int Hook__stat(const char* pszPath, struct _stat* pStat)
{
    return SystemRead(Resolve(pszPath), [&] { return Real__stat(pszPath, pStat); });
}

int Hook__mkdir(const char* pszPath)
{
    return SystemCall(Resolve(pszPath), [&] { return Real__mkdir(pszPath); });
}

int Hook_remove(const char* pszPath)
{
    return SystemCall(Resolve(pszPath), [&] { return Real_remove(pszPath); });
}

// One row ties the imported name to the hook and to the pointer that keeps the system's function.
// It relies on the names Hook_ and Real_ followed by the function's own.
#define HOOK(dll, name) {dll, #name, (void*)&Hook_##name, (void**)&Real_##name}
// A further file call that the program makes on held folders needs a row here, or it would see the
// disk and not what memory holds.
const ImportHook HOOKS[] = {
    HOOK("kernel32.dll", CreateFileA),
    HOOK("kernel32.dll", ReadFile),
    HOOK("kernel32.dll", WriteFile),
    HOOK("kernel32.dll", SetFilePointer),
    HOOK("kernel32.dll", SetFilePointerEx),
    HOOK("kernel32.dll", SetEndOfFile),
    HOOK("kernel32.dll", GetFileSize),
    HOOK("kernel32.dll", GetFileSizeEx),
    HOOK("kernel32.dll", GetFileType),
    HOOK("kernel32.dll", GetFileTime),
    HOOK("kernel32.dll", SetFileTime),
    HOOK("kernel32.dll", FlushFileBuffers),
    HOOK("kernel32.dll", CloseHandle),
    HOOK("kernel32.dll", LockFile),
    HOOK("kernel32.dll", LockFileEx),
    HOOK("kernel32.dll", UnlockFile),
    HOOK("kernel32.dll", UnlockFileEx),
    HOOK("kernel32.dll", CreateFileMappingA),
    HOOK("kernel32.dll", DeleteFileA),
    HOOK("kernel32.dll", MoveFileA),
    HOOK("kernel32.dll", MoveFileExA),
    HOOK("kernel32.dll", CopyFileA),
    HOOK("kernel32.dll", CreateDirectoryA),
    HOOK("kernel32.dll", RemoveDirectoryA),
    HOOK("kernel32.dll", GetFileAttributesA),
    HOOK("kernel32.dll", GetFileAttributesExA),
    HOOK("kernel32.dll", SetFileAttributesA),
    HOOK("kernel32.dll", FindFirstFileA),
    HOOK("kernel32.dll", FindNextFileA),
    HOOK("kernel32.dll", FindClose),
    HOOK("kernel32.dll", GetTempFileNameA),
    HOOK("kernel32.dll", GetShortPathNameA),
    HOOK("kernel32.dll", GetPrivateProfileStringA),
    HOOK("kernel32.dll", GetPrivateProfileIntA),
    HOOK("kernel32.dll", GetPrivateProfileSectionA),
    HOOK("kernel32.dll", GetPrivateProfileSectionNamesA),
    HOOK("kernel32.dll", WritePrivateProfileStringA),
    HOOK("kernel32.dll", WritePrivateProfileSectionA),
    HOOK("kernel32.dll", CreateFileW),
    HOOK("kernel32.dll", DeleteFileW),
    HOOK("kernel32.dll", MoveFileExW),
    HOOK("kernel32.dll", CreateDirectoryW),
    HOOK("kernel32.dll", GetFileAttributesW),
    HOOK("kernel32.dll", SetFileAttributesW),
    HOOK("kernel32.dll", FindFirstFileW),
    HOOK("user32.dll", LoadImageA),
    HOOK("msvcrt.dll", fopen),
    {"msvcrt.dll", "_wfopen", (void*)&Hook_wfopen, (void**)&Real_wfopen},
    {"msvcrt.dll", "_access", (void*)&Hook__access, (void**)&Real__access},
    {"msvcrt.dll", "_stat", (void*)&Hook__stat, (void**)&Real__stat},
    {"msvcrt.dll", "_mkdir", (void*)&Hook__mkdir, (void**)&Real__mkdir},
    HOOK("msvcrt.dll", remove),
};
#undef HOOK

void PrintFiguresAtExit()
{
    fprintf(stderr, "fuzz: memory folder: %lu calls answered from memory, %lu inputs put on disk, %lu calls compared\n",
            g_figures.nAnswered, g_figures.nPutOnDisk, g_figures.nCompared);
}

} // namespace

void HookFolderImports()
{
    static bool s_bDone = false;
    // The imports may be hooked only once: a second time could save our hooks as the system's
    // functions, and a hook would then call itself without end.
    if (s_bDone)
        return;
    s_bDone = true;
    // With no buffer the call returns the size needed, so any result above 0 means that the
    // variable is set.
    if (GetEnvironmentVariableA("TORQU_FUZZ_PROFILE_FIGURES", NULL, 0) > 0)
        atexit(PrintFiguresAtExit);
    HookProgramImports(HOOKS, sizeof(HOOKS) / sizeof(HOOKS[0]));
}

void HoldFolder(const std::string& strFolder)
{
    // Must come first, since the reading below calls the system's functions through the Real_
    // pointers.
    HookFolderImports();
    char szFull[MAX_PATH * 2];
    const DWORD n = GetFullPathNameA(strFolder.c_str(), sizeof(szFull), szFull, NULL);
    std::string strPath = n > 0 && n < sizeof(szFull) ? std::string(szFull) : strFolder;
    // Cut in the same way as KeyOf does, so that the stored path and its key name the folder
    // alike.
    while (strPath.size() > 3 && (strPath.back() == '\\' || strPath.back() == '/'))
        strPath.pop_back();
    // Holding a folder again does nothing, and what memory has changed in it stays.
    if (std::find(g_roots.begin(), g_roots.end(), KeyOf(strPath)) != g_roots.end())
        return;
    // ReadAllFromDisk drops all entries, of the other held folders too, so their changes must be
    // on disk before.
    if (g_mode == MEMORY && g_bChanged)
        PutOnDisk();
    g_roots.push_back(KeyOf(strPath));
    g_rootPaths.push_back(strPath);
    ReadAllFromDisk();
    g_mode = MEMORY;
}

// The hooks stay installed. With no folder held, Resolve gives OUTSIDE for every path and the
// calls pass through to the system.
void ReleaseFolders()
{
    if (g_mode == MEMORY && g_bChanged)
        PutOnDisk();
    // Runs after the disk is up to date. A handle without a real one is cut off here, while those
    // with one go on through the system.
    for (OpenFile& open : g_open)
        if (open.hReal == NULL)
            open.pContent = NULL;   // answers nothing any more
    g_roots.clear();
    g_rootPaths.clear();
    g_entries.clear();
    g_mode = MEMORY;
}

// Begins one input: bDisk asks for COMPARE mode, otherwise memory answers alone. What earlier
// inputs left in the folders stays, for nothing is reset here.
FolderInput::FolderInput(bool bDisk)
{
    // The system may have been at work on the disk since the last input, as during a set-up, so
    // memory catches up first.
    if (g_mode == SYSTEM)
        ReadAllFromDisk();
    g_mode = MEMORY;
    if (bDisk)
    {
        // Both sides must start from the same state, or each old change would show up as a
        // difference.
        if (g_bChanged)
            PutOnDisk();
        g_mode = COMPARE;
    }
}

FolderInput::~FolderInput()
{
    // After MEMORY and COMPARE nothing needs reading, since memory has followed every change
    // itself. Only the system's work alone goes unseen until it is read back.
    if (g_mode == SYSTEM)
        ReadAllFromDisk();
    g_mode = MEMORY;
}

FolderFigures GetFolderFigures()
{
    // A copy, so the figures the caller holds don't change with later calls.
    return g_figures;
}

void SetFolderDifferencesAbort(bool bAbort)
{
    // With false, differences can be counted and asked for through the two functions below instead
    // of ending the process.
    g_bAbortOnDifference = bAbort;
}

unsigned long FolderDifferences()
{
    // Counts from the start of the process and is never set back, so a caller interested in one
    // input has to compare the values before and after it.
    return g_nDifferences;
}

std::string LastFolderDifference()
{
    // The text of the latest difference; each new one replaces the one before.
    return g_strLastDifference;
}

}
