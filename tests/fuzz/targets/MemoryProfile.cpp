/*
 * Answers the program's reads of a few held profile files from memory, through hooks in its import
 * table, or checks those answers against the system's. A ProfileFiles object opens an input: it
 * sets the hooks once, empties the list of held files and chooses the road, and Put and Remove
 * then fill the list. A hook looks its path up by key; what memory can answer is answered there,
 * and another call first releases the file to disk, from where its model is read back for later
 * profile reads. On the disk road Put writes the file at once, the system's result is the one
 * returned, and Differ reports a model that disagrees. The list, the open reads and the road are
 * globals, so one ProfileFiles is to live at a time.
 */
#include "MemoryProfile.h"
#include "ProfileModel.h"
#include "ImportHooks.h"
#include "MemoryFolder.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace fuzz {

namespace {

// A file held is in one of two states. While bFromDisk is false, bytes and bExists are the truth
// and the model is made from them; once it is true, the disk is the truth, bytes is empty and the
// model is a copy checked by ReadBack. On the disk road bFromDisk stays false, because Release
// drops the entry there.
struct HeldFile
{
    std::string strPath;
    std::string strKey;   // the path compared: lower case, single backslashes
    Bytes bytes;
    // False for a file held as missing, which Remove makes: asking for it is answered from memory
    // too.
    bool bExists = true;
    FILETIME ftWritten = {};
    ProfileModel model;
    // The model of the bytes put is made at the first profile read: most
    // readers go through the profile object, which reads the file itself.
    bool bModelDue = false;
    // Once something else has touched it, the file is on disk, and the
    // model is read back from there for the reads that follow: again after
    // every touch, and whenever its size or write time changed.
    bool bFromDisk = false;
    // Matters once bFromDisk is set: false makes ReadBack load the model again even if size and
    // time look the same.
    bool bLoaded = true;
    // What the disk showed when the model was last loaded; ReadBack compares against these three.
    bool bSeenExists = false;
    DWORD nSeenSize = 0;
    FILETIME ftSeen = {};
};

std::vector<std::unique_ptr<HeldFile>> g_files;

// A file held, opened for reading alone, is read from memory: its handle
// reads the bytes the file held when it was opened. The handles are values
// no object of the system takes (its handles are small multiples of four;
// asking it for one costs a call of the server).
struct MemoryRead
{
    HANDLE h;
    // A copy of its own, so a later release or Put of the file does not change what an open handle
    // reads.
    Bytes bytes;
    FILETIME ftWritten;
    // May lie beyond the end after a move of the pointer; a read there gives 0 bytes.
    ULONGLONG nAt;
};
std::vector<MemoryRead> g_reads;

HANDLE NextReadHandle()
{
    static ULONG_PTR s_nNext = 0;
    // The counter keeps 16 bits, so the values run up to 0x3FFFFFFF and come round again after
    // 65536 handles. Both low bits are set in each, as in the first, 0x3FFC0007, so none is a
    // multiple of four.
    s_nNext = (s_nNext + 1) & 0xFFFF;
    return (HANDLE)(ULONG_PTR)(0x3FFC0003u + s_nNext * 4);
}

// The pointer holds until g_reads next grows or shrinks. The hooks ask whether the list is empty
// first, so that ordinary handles cost no search.
MemoryRead* FindRead(HANDLE h)
{
    for (MemoryRead& read : g_reads)
        if (read.h == h)
            return &read;
    return NULL;
}
bool g_bCompare = false;   // the files are on disk: the system answers, the model is checked
bool g_bAbortOnDifference = true;
unsigned long g_nDifferences = 0;
std::string g_strLastDifference;
ProfileFigures g_figures;

// The characters of a path as the key compared has them: '/' as '\\',
// letters in lower case, a run of backslashes as one; each handed to
// fnNext, until it returns false (then false).
template <class Next>
bool WalkKey(LPCSTR psz, Next fnNext)
{
    // The last character kept, after conversion, so mixed separators fold as well: "C:/Dir/\X.INI"
    // is walked as "c:\dir\x.ini".
    char cLast = 0;
    for (; *psz; psz++)
    {
        char c = *psz == '/' ? '\\' : *psz;
        // Just A to Z are lowered; letters beyond ASCII must be spelled alike to match.
        if (c >= 'A' && c <= 'Z')
            c = (char)(c + 32);
        if (c == '\\' && cLast == '\\')
            continue;
        if (!fnNext(c))
            return false;
        cLast = c;
    }
    return true;
}

std::string KeyOf(LPCSTR psz)
{
    std::string s;
    WalkKey(psz, [&](char c) {
        s += c;
        return true;
    });
    return s;
}

std::string KeyOfWide(LPCWSTR psz)
{
    // A null path, or one that does not fit in these 520 bytes, gives an empty key, which matches
    // no file held under a real path.
    char sz[MAX_PATH * 2] = {};
    if (psz == NULL || WideCharToMultiByte(CP_ACP, 0, psz, -1, sz, sizeof(sz), NULL, NULL) == 0)
        return std::string();
    return KeyOf(sz);
}

// Whether the path reads as the key (KeyOf), compared as it is read: every
// file call of the program asks, mostly of paths that are not held.
bool IsKeyOf(const std::string& strKey, LPCSTR psz)
{
    size_t n = 0;
    // The walk stops at the first character that differs. The length check after it refuses a path
    // that is merely the beginning of the key: "c:\a.i" matches six characters of "c:\a.ini", but
    // the key has eight.
    return WalkKey(psz, [&](char c) { return n < strKey.size() && strKey[n++] == c; }) && n == strKey.size();
}

// The pointer is good until the list changes. On the disk road Touch erases the entry, so a hook
// must not use the pointer after touching the same path.
HeldFile* Find(LPCSTR lpszPath)
{
    if (g_files.empty() || lpszPath == NULL)
        return NULL;
    for (auto& p : g_files)
        if (IsKeyOf(p->strKey, lpszPath))
            return p.get();
    return NULL;
}

// The system's functions, as the import table held them.
decltype(&GetPrivateProfileStringA) Real_GetPrivateProfileStringA;
decltype(&GetPrivateProfileIntA) Real_GetPrivateProfileIntA;
decltype(&GetPrivateProfileSectionA) Real_GetPrivateProfileSectionA;
decltype(&GetPrivateProfileSectionNamesA) Real_GetPrivateProfileSectionNamesA;
decltype(&WritePrivateProfileStringA) Real_WritePrivateProfileStringA;
decltype(&WritePrivateProfileSectionA) Real_WritePrivateProfileSectionA;
decltype(&GetFileAttributesA) Real_GetFileAttributesA;
decltype(&ReadFile) Real_ReadFile;
decltype(&GetFileSize) Real_GetFileSize;
decltype(&GetFileSizeEx) Real_GetFileSizeEx;
decltype(&SetFilePointer) Real_SetFilePointer;
decltype(&SetFilePointerEx) Real_SetFilePointerEx;
decltype(&GetFileType) Real_GetFileType;
decltype(&GetFileTime) Real_GetFileTime;
decltype(&CloseHandle) Real_CloseHandle;
decltype(&GetFileAttributesExA) Real_GetFileAttributesExA;
decltype(&GetFileAttributesW) Real_GetFileAttributesW;
decltype(&CreateFileA) Real_CreateFileA;
decltype(&CreateFileW) Real_CreateFileW;
decltype(&DeleteFileA) Real_DeleteFileA;
decltype(&DeleteFileW) Real_DeleteFileW;
decltype(&MoveFileA) Real_MoveFileA;
decltype(&MoveFileExA) Real_MoveFileExA;
decltype(&MoveFileExW) Real_MoveFileExW;
decltype(&CopyFileA) Real_CopyFileA;
decltype(&FindFirstFileA) Real_FindFirstFileA;
FILE* (*Real_fopen)(const char*, const char*);
FILE* (*Real_wfopen)(const wchar_t*, const wchar_t*);

void WriteReal(const std::string& strPath, const Bytes& bytes)
{
    // Must be the real function: Release calls this before it marks the file as on disk, so the
    // hook would touch the file, release it and come back here without end.
    HANDLE h = Real_CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD dw = 0;
    // An empty file needs no write; CREATE_ALWAYS has already made it with size 0.
    if (!bytes.empty())
        WriteFile(h, bytes.data(), (DWORD)bytes.size(), &dw, NULL);
    CloseHandle(h);
}

// The file as it stands goes to disk (or is removed from it) and is no
// longer held: the system answers for it from now on. On the disk road it
// is there already, and something may be about to change it: the model
// stops answering for it.
void Release(const std::string& strKey)
{
    for (size_t i = 0; i < g_files.size(); i++)
    {
        HeldFile& file = *g_files[i];
        if (file.strKey != strKey)
            continue;
        if (g_bCompare)
        {
            // Destroys the entry, and with it what a pointer from Find leads to.
            g_files.erase(g_files.begin() + i);
            return;
        }
        // Just the first touch writes. Later the disk may hold changes made by the program, which
        // the old bytes must not overwrite.
        if (!file.bFromDisk)
        {
            if (file.bExists)
                WriteReal(file.strPath, file.bytes);
            else
                Real_DeleteFileA(file.strPath.c_str());
            // A call with section, key and value all null makes the system drop its cached profile
            // data, so that its next read sees the file just written.
            Real_WritePrivateProfileStringA(NULL, NULL, NULL, file.strPath.c_str());
            g_figures.nPutOnDisk++;
            file.bFromDisk = true;
            file.bytes.clear();
        }
        // Done at every touch, also when the file was on disk already: the call that follows may
        // change "1" to "2", which keeps the size and, within one tick of the clock, the write
        // time as well.
        file.bLoaded = false;
        return;
    }
}

// The model of a file put on disk, read back when the file may have
// changed; false when the system is to answer (a folder, a huge file).
bool ReadBack(HeldFile& file)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    const bool bExists = Real_GetFileAttributesExA(file.strPath.c_str(), GetFileExInfoStandard, &data) != FALSE;
    // The limit is 64 MB; a folder or a bigger file is left to the system.
    if (bExists && ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || data.nFileSizeHigh != 0 ||
                    data.nFileSizeLow > (64u << 20)))
        return false;
    // Nothing has changed since the last load, so the model stands. For a missing file it is
    // enough that it was missing then too.
    if (file.bLoaded && bExists == file.bSeenExists &&
        (!bExists || (data.nFileSizeLow == file.nSeenSize &&
                      CompareFileTime(&data.ftLastWriteTime, &file.ftSeen) == 0)))
        return true;
    Bytes bytes;
    if (bExists)
    {
        // Shares everything, so that a handle the program still has open for writing does not
        // refuse this read because of the share mode asked here.
        HANDLE h = Real_CreateFileA(file.strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    NULL, OPEN_EXISTING, 0, NULL);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        bytes.resize(data.nFileSizeLow);
        DWORD dwRead = 0;
        const BOOL bRead = bytes.empty() || ReadFile(h, bytes.data(), (DWORD)bytes.size(), &dwRead, NULL);
        CloseHandle(h);
        // A file that shrank since its size was asked gives fewer bytes. The model is then not
        // loaded and the system answers this read.
        if (!bRead || dwRead != bytes.size())
            return false;
    }
    file.model.Load(bytes.data(), bytes.size(), bExists);
    // The size and time are those asked before the bytes were read, so a write that came in
    // between shows as a change at the next read.
    file.bSeenExists = bExists;
    file.nSeenSize = data.nFileSizeLow;
    file.ftSeen = data.ftLastWriteTime;
    file.bLoaded = true;
    g_figures.nReadBack++;
    return true;
}

// The file's model, ready to answer; false when the system is to answer.
bool Modeled(HeldFile& file)
{
    if (file.bFromDisk)
        return ReadBack(file);
    if (file.bModelDue)
    {
        file.model.Load(file.bytes.data(), file.bytes.size(), file.bExists);
        file.bModelDue = false;
    }
    return true;
}

// Drops the entry and leaves the disk alone, unlike Release. Put and Remove call it first, so that
// a path has one entry and Find cannot meet an older one.
void Forget(const std::string& strKey)
{
    for (size_t i = 0; i < g_files.size(); i++)
        if (g_files[i]->strKey == strKey)
        {
            g_files.erase(g_files.begin() + i);
            return;
        }
}

// Called by a hook before it passes its call on, so that the system finds the file as memory had
// it.
void Touch(LPCSTR lpszPath)
{
    if (!g_files.empty() && lpszPath != NULL)
        Release(KeyOf(lpszPath));
}

void TouchWide(LPCWSTR lpszPath)
{
    if (!g_files.empty() && lpszPath != NULL)
        Release(KeyOfWide(lpszPath));
}

// A listing of a folder shows the files held in it.
void TouchFolderOf(LPCSTR lpszPattern)
{
    if (g_files.empty() || lpszPattern == NULL)
        return;
    std::string strFolder = KeyOf(lpszPattern);
    // "C:\Work\*.ini" gives "c:\work\". A pattern without a backslash gives an empty folder, since
    // rfind's npos plus 1 is 0, and then matches held files whose path has no backslash either.
    strFolder = strFolder.substr(0, strFolder.rfind('\\') + 1);
    // Runs backwards because Release may erase the entry at i, which moves the later ones down.
    for (size_t i = g_files.size(); i-- > 0;)
    {
        // A copy, as the entry that owns the key may be destroyed by Release.
        const std::string strKey = g_files[i]->strKey;
        // The file must lie directly in the folder: for "c:\work\" a held "c:\work\a.ini" goes,
        // "c:\work\sub\b.ini" stays. The rest of the pattern is not looked at, so files it would
        // not match are released too.
        if (strKey.compare(0, strFolder.size(), strFolder) == 0 && strKey.find('\\', strFolder.size()) == std::string::npos)
            Release(strKey);
    }
}

// Takes a length because profile answers hold nulls inside; a null shows as \x00. The backslash is
// escaped as well, so an escape in the message cannot be mistaken for text.
std::string Shown(LPCSTR psz, size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; i++)
    {
        const BYTE c = (BYTE)psz[i];
        char sz[8];
        if (c >= 0x20 && c < 0x7F && c != '\\')
            s += (char)c;
        else
        {
            sprintf(sz, "\\x%02X", c);
            s += sz;
        }
    }
    return s;
}

// Keeps a null argument apart from an empty string, which ask the profile functions for different
// things.
std::string Arg(LPCSTR psz)
{
    return psz == NULL ? "NULL" : "\"" + Shown(psz, strlen(psz)) + "\"";
}

// Reports one disagreement between model and system. It counts and keeps the message before it may
// abort, so a test that has turned aborting off can read both.
void Differ(const HeldFile& file, const std::string& strWhat)
{
    g_nDifferences++;
    g_strLastDifference = "the profile model differs from the system on " + file.strPath + " (" +
                          std::to_string(file.bytes.size()) + " bytes): " + strWhat;
    if (g_bAbortOnDifference)
    {
        fprintf(stderr, "fuzz: %s\n", g_strLastDifference.c_str());
        fflush(stderr);
        abort();
    }
}

// In memory the model answers if it can; otherwise the file goes to disk and the system does. On
// the disk road both answer into buffers that began alike, and the program gets the system's
// answer whether or not they agree.
DWORD WINAPI Hook_GetPrivateProfileStringA(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszDefault, LPSTR lpszBuffer,
                                           DWORD nSize, LPCSTR lpszFile)
{
    HeldFile* pFile = Find(lpszFile);
    if (pFile == NULL || !Modeled(*pFile))
        return Real_GetPrivateProfileStringA(lpszSection, lpszKey, lpszDefault, lpszBuffer, nSize, lpszFile);
    const bool bAnswers = pFile->model.Answers(lpszSection, lpszKey, nSize) && lpszBuffer != NULL;
    if (!g_bCompare)
    {
        if (!bAnswers)
        {
            // The file goes to disk before the system is asked. Later reads can still be the
            // model's, by way of ReadBack.
            Touch(lpszFile);
            return Real_GetPrivateProfileStringA(lpszSection, lpszKey, lpszDefault, lpszBuffer, nSize, lpszFile);
        }
        g_figures.nAnswered++;
        return pFile->model.GetString(lpszSection, lpszKey, lpszDefault, lpszBuffer, nSize);
    }
    // Bytes the system leaves as they were are the same in both answers.
    std::vector<char> model(nSize + 1, 0);
    // Copied before the system writes to the buffer. The one byte more in the vector keeps its
    // data pointer usable when nSize is 0.
    if (lpszBuffer != NULL && nSize > 0)
        memcpy(model.data(), lpszBuffer, nSize);
    const DWORD nReal = Real_GetPrivateProfileStringA(lpszSection, lpszKey, lpszDefault, lpszBuffer, nSize, lpszFile);
    if (!bAnswers)
        return nReal;
    g_figures.nCompared++;
    const DWORD nModel = pFile->model.GetString(lpszSection, lpszKey, lpszDefault, model.data(), nSize);
    // The whole buffer is compared, not just the text returned, so a stray byte behind the
    // terminator counts as a difference.
    if (nModel != nReal || memcmp(model.data(), lpszBuffer, nSize) != 0)
    {
        const size_t nShow = std::min<size_t>(nSize, 200);
        Differ(*pFile, "GetPrivateProfileStringA(" + Arg(lpszSection) + ", " + Arg(lpszKey) + ", " + Arg(lpszDefault) +
                           ", " + std::to_string(nSize) + "): system " + std::to_string(nReal) + " [" +
                           Shown(lpszBuffer, nShow) + "], model " + std::to_string(nModel) + " [" +
                           Shown(model.data(), nShow) + "]");
    }
    return nReal;
}

UINT WINAPI Hook_GetPrivateProfileIntA(LPCSTR lpszSection, LPCSTR lpszKey, INT nDefault, LPCSTR lpszFile)
{
    HeldFile* pFile = Find(lpszFile);
    if (pFile == NULL || !Modeled(*pFile))
        return Real_GetPrivateProfileIntA(lpszSection, lpszKey, nDefault, lpszFile);
    const bool bAnswers = pFile->model.CanAnswer() && lpszSection != NULL && lpszKey != NULL;
    if (!g_bCompare)
    {
        if (!bAnswers)
        {
            Touch(lpszFile);
            return Real_GetPrivateProfileIntA(lpszSection, lpszKey, nDefault, lpszFile);
        }
        g_figures.nAnswered++;
        return pFile->model.GetInt(lpszSection, lpszKey, nDefault);
    }
    const UINT nReal = Real_GetPrivateProfileIntA(lpszSection, lpszKey, nDefault, lpszFile);
    if (!bAnswers)
        return nReal;
    g_figures.nCompared++;
    const UINT nModel = pFile->model.GetInt(lpszSection, lpszKey, nDefault);
    // Compared as unsigned but shown as signed, so that a value of -1 reads as -1 in the message
    // and not as 4294967295.
    if (nModel != nReal)
        Differ(*pFile, "GetPrivateProfileIntA(" + Arg(lpszSection) + ", " + Arg(lpszKey) + ", " +
                           std::to_string(nDefault) + "): system " + std::to_string((int)nReal) + ", model " +
                           std::to_string((int)nModel));
    return nReal;
}

// What the system says of a file held: a plain file of its size, written
// when it was put.
DWORD HeldAttributes(const HeldFile& file)
{
    if (!file.bExists)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    return FILE_ATTRIBUTE_ARCHIVE;
}

DWORD WINAPI Hook_GetFileAttributesA(LPCSTR lpszPath)
{
    HeldFile* pFile = Find(lpszPath);
    if (pFile == NULL || pFile->bFromDisk)
        return Real_GetFileAttributesA(lpszPath);
    if (!g_bCompare)
    {
        g_figures.nAnswered++;
        return HeldAttributes(*pFile);
    }
    const DWORD dwReal = Real_GetFileAttributesA(lpszPath);
    g_figures.nCompared++;
    if (HeldAttributes(*pFile) != dwReal)
        Differ(*pFile, "GetFileAttributesA: system " + std::to_string(dwReal) + ", model " +
                           std::to_string(HeldAttributes(*pFile)));
    return dwReal;
}

BOOL WINAPI Hook_GetFileAttributesExA(LPCSTR lpszPath, GET_FILEEX_INFO_LEVELS level, LPVOID pInfo)
{
    HeldFile* pFile = Find(lpszPath);
    if (pFile == NULL || pFile->bFromDisk)
        return Real_GetFileAttributesExA(lpszPath, level, pInfo);
    // Memory can fill just the standard structure; another level or a null pointer is the system's
    // to answer, with the file released first.
    if (level != GetFileExInfoStandard || pInfo == NULL)
    {
        Touch(lpszPath);
        return Real_GetFileAttributesExA(lpszPath, level, pInfo);
    }
    WIN32_FILE_ATTRIBUTE_DATA held = {};
    held.dwFileAttributes = HeldAttributes(*pFile);
    const BOOL bHeld = held.dwFileAttributes != INVALID_FILE_ATTRIBUTES;
    if (bHeld)
    {
        // One time stands for all three, the same one that a read handle of this file gives in
        // Hook_GetFileTime.
        held.ftCreationTime = held.ftLastAccessTime = held.ftLastWriteTime = pFile->ftWritten;
        held.nFileSizeLow = (DWORD)pFile->bytes.size();
    }
    if (!g_bCompare)
    {
        g_figures.nAnswered++;
        if (bHeld)
            *(WIN32_FILE_ATTRIBUTE_DATA*)pInfo = held;
        return bHeld;
    }
    const BOOL bReal = Real_GetFileAttributesExA(lpszPath, level, pInfo);
    const WIN32_FILE_ATTRIBUTE_DATA& real = *(const WIN32_FILE_ATTRIBUTE_DATA*)pInfo;
    g_figures.nCompared++;
    // Existence, attributes and size are compared, the times not: on the disk road the file was
    // stamped when it was written, while ftWritten comes from NextWriteTime.
    if ((bReal != FALSE) != (bHeld != FALSE) ||
        (bReal && (real.dwFileAttributes != held.dwFileAttributes || real.nFileSizeLow != held.nFileSizeLow ||
                   real.nFileSizeHigh != 0)))
        Differ(*pFile, "GetFileAttributesExA: system " + std::to_string(bReal) + " " +
                           std::to_string(bReal ? real.dwFileAttributes : 0) + " " +
                           std::to_string(bReal ? real.nFileSizeLow : 0) + ", model " + std::to_string(bHeld) + " " +
                           std::to_string(held.dwFileAttributes) + " " + std::to_string(held.nFileSizeLow));
    return bReal;
}

// Works as Hook_GetPrivateProfileStringA does, for a whole section: the model answers or the file
// is released in memory, and both answers are compared on the disk road.
DWORD WINAPI Hook_GetPrivateProfileSectionA(LPCSTR lpszSection, LPSTR lpszBuffer, DWORD nSize, LPCSTR lpszFile)
{
    HeldFile* pFile = Find(lpszFile);
    if (pFile == NULL || !Modeled(*pFile))
        return Real_GetPrivateProfileSectionA(lpszSection, lpszBuffer, nSize, lpszFile);
    const bool bAnswers = pFile->model.AnswersSection(lpszSection, lpszBuffer, nSize);
    if (!g_bCompare)
    {
        if (!bAnswers)
        {
            Touch(lpszFile);
            return Real_GetPrivateProfileSectionA(lpszSection, lpszBuffer, nSize, lpszFile);
        }
        g_figures.nAnswered++;
        return pFile->model.GetSection(lpszSection, lpszBuffer, nSize);
    }
    // Bytes the system leaves as they were are the same in both answers.
    std::vector<char> model(nSize + 1, 0);
    if (lpszBuffer != NULL && nSize > 0)
        memcpy(model.data(), lpszBuffer, nSize);
    const DWORD nReal = Real_GetPrivateProfileSectionA(lpszSection, lpszBuffer, nSize, lpszFile);
    if (!bAnswers)
        return nReal;
    g_figures.nCompared++;
    const DWORD nModel = pFile->model.GetSection(lpszSection, model.data(), nSize);
    if (nModel != nReal || memcmp(model.data(), lpszBuffer, nSize) != 0)
    {
        const size_t nShow = std::min<size_t>(nSize, 200);
        Differ(*pFile, "GetPrivateProfileSectionA(" + Arg(lpszSection) + ", " + std::to_string(nSize) + "): system " +
                           std::to_string(nReal) + " [" + Shown(lpszBuffer, nShow) + "], model " +
                           std::to_string(nModel) + " [" + Shown(model.data(), nShow) + "]");
    }
    return nReal;
}

// Everything else that touches a file held puts it on disk first.

DWORD WINAPI Hook_GetPrivateProfileSectionNamesA(LPSTR lpszBuffer, DWORD nSize, LPCSTR lpszFile)
{
    // On the disk road the file is there already and this call just reads, so the entry stays and
    // its later reads go on being compared.
    if (!g_bCompare)
        Touch(lpszFile);
    return Real_GetPrivateProfileSectionNamesA(lpszBuffer, nSize, lpszFile);
}

BOOL WINAPI Hook_WritePrivateProfileStringA(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue, LPCSTR lpszFile)
{
    const HeldFile* pFile = Find(lpszFile);
    // All three null is the call that empties the system's profile cache, not a write. A file
    // still in memory has nothing there, so it succeeds without going to disk.
    if (lpszSection == NULL && lpszKey == NULL && lpszValue == NULL && !g_bCompare && pFile != NULL &&
        !pFile->bFromDisk)
        return TRUE;   // nothing of a file held in memory is cached
    // A real write releases the file first. The cache call does so just for a file already on
    // disk, which makes its model load again; on the disk road it passes through and the entry
    // stays.
    if (lpszSection != NULL || lpszKey != NULL || lpszValue != NULL || (pFile != NULL && pFile->bFromDisk))
        Touch(lpszFile);
    return Real_WritePrivateProfileStringA(lpszSection, lpszKey, lpszValue, lpszFile);
}

BOOL WINAPI Hook_WritePrivateProfileSectionA(LPCSTR lpszSection, LPCSTR lpszText, LPCSTR lpszFile)
{
    Touch(lpszFile);
    return Real_WritePrivateProfileSectionA(lpszSection, lpszText, lpszFile);
}

DWORD WINAPI Hook_GetFileAttributesW(LPCWSTR lpszPath)
{
    // The wide calls have no answer from memory, so even a plain question puts the file on disk.
    TouchWide(lpszPath);
    return Real_GetFileAttributesW(lpszPath);
}

HANDLE WINAPI Hook_CreateFileA(LPCSTR lpszPath, DWORD dwAccess, DWORD dwShare, LPSECURITY_ATTRIBUTES pSecurity,
                               DWORD dwCreation, DWORD dwFlags, HANDLE hTemplate)
{
    const HeldFile* pFile = Find(lpszPath);
    // The access must be GENERIC_READ alone and the file must be asked for as existing; any other
    // open might change the file and goes to disk. On the disk road even a plain read ends at the
    // Touch below, which drops the entry, so the file's later profile reads are no longer
    // compared.
    if (pFile != NULL && !pFile->bFromDisk && !g_bCompare && dwAccess == GENERIC_READ && dwCreation == OPEN_EXISTING)
    {
        g_figures.nAnswered++;
        if (!pFile->bExists)
        {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        MemoryRead read;
        read.h = NextReadHandle();
        read.bytes = pFile->bytes;
        read.ftWritten = pFile->ftWritten;
        read.nAt = 0;
        g_reads.push_back(std::move(read));
        // Taken from the list, into which the read has been moved.
        return g_reads.back().h;
    }
    Touch(lpszPath);
    return Real_CreateFileA(lpszPath, dwAccess, dwShare, pSecurity, dwCreation, dwFlags, hTemplate);
}

HANDLE WINAPI Hook_CreateFileW(LPCWSTR lpszPath, DWORD dwAccess, DWORD dwShare, LPSECURITY_ATTRIBUTES pSecurity,
                               DWORD dwCreation, DWORD dwFlags, HANDLE hTemplate)
{
    TouchWide(lpszPath);
    return Real_CreateFileW(lpszPath, dwAccess, dwShare, pSecurity, dwCreation, dwFlags, hTemplate);
}

BOOL WINAPI Hook_ReadFile(HANDLE h, LPVOID pBuffer, DWORD dwToRead, LPDWORD pdwRead, LPOVERLAPPED pOverlapped)
{
    MemoryRead* pRead = g_reads.empty() ? NULL : FindRead(h);
    if (pRead == NULL)
        return Real_ReadFile(h, pBuffer, dwToRead, pdwRead, pOverlapped);
    // With 10 bytes, the pointer at 8 and 4 asked for, 2 are left: 2 are copied and the pointer
    // goes to 10. The next read finds 0 left and still returns TRUE, which is how the system
    // reports the end of a file.
    const ULONGLONG nLeft = pRead->nAt < pRead->bytes.size() ? pRead->bytes.size() - pRead->nAt : 0;
    const DWORD dwRead = nLeft < dwToRead ? (DWORD)nLeft : dwToRead;
    if (dwRead > 0)
        memcpy(pBuffer, pRead->bytes.data() + pRead->nAt, dwRead);
    pRead->nAt += dwRead;
    if (pdwRead != NULL)
        *pdwRead = dwRead;
    return TRUE;
}

DWORD WINAPI Hook_GetFileSize(HANDLE h, LPDWORD pdwHigh)
{
    MemoryRead* pRead = g_reads.empty() ? NULL : FindRead(h);
    if (pRead == NULL)
        return Real_GetFileSize(h, pdwHigh);
    if (pdwHigh != NULL)
        *pdwHigh = 0;
    return (DWORD)pRead->bytes.size();
}

BOOL WINAPI Hook_GetFileSizeEx(HANDLE h, PLARGE_INTEGER pSize)
{
    MemoryRead* pRead = g_reads.empty() ? NULL : FindRead(h);
    if (pRead == NULL)
        return Real_GetFileSizeEx(h, pSize);
    pSize->QuadPart = (LONGLONG)pRead->bytes.size();
    return TRUE;
}

// The new place from a move of the pointer; false for a place before the start.
bool MoveTo(MemoryRead& read, LONGLONG nMove, DWORD dwMethod, ULONGLONG& nAt)
{
    const LONGLONG nFrom = dwMethod == FILE_BEGIN ? 0 : dwMethod == FILE_END ? (LONGLONG)read.bytes.size() : (LONGLONG)read.nAt;
    if (nFrom + nMove < 0)
        return false;
    nAt = (ULONGLONG)(nFrom + nMove);
    return true;
}

BOOL WINAPI Hook_SetFilePointerEx(HANDLE h, LARGE_INTEGER nMove, PLARGE_INTEGER pNew, DWORD dwMethod)
{
    MemoryRead* pRead = g_reads.empty() ? NULL : FindRead(h);
    if (pRead == NULL)
        return Real_SetFilePointerEx(h, nMove, pNew, dwMethod);
    ULONGLONG nAt = 0;
    if (!MoveTo(*pRead, nMove.QuadPart, dwMethod, nAt))
    {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return FALSE;
    }
    pRead->nAt = nAt;
    if (pNew != NULL)
        pNew->QuadPart = (LONGLONG)nAt;
    return TRUE;
}

DWORD WINAPI Hook_SetFilePointer(HANDLE h, LONG nMove, PLONG pnMoveHigh, DWORD dwMethod)
{
    MemoryRead* pRead = g_reads.empty() ? NULL : FindRead(h);
    if (pRead == NULL)
        return Real_SetFilePointer(h, nMove, pnMoveHigh, dwMethod);
    // With a high half given, the low half must be taken as unsigned: 0 and 0x80000000 mean
    // 2147483648, where sign extension would make it negative. A high half of -1 with a low half
    // of -4 still gives -4. Without a high half the move is a plain signed 32-bit number.
    const LONGLONG nWhole = pnMoveHigh != NULL ? ((LONGLONG)*pnMoveHigh << 32) | (DWORD)nMove : (LONGLONG)nMove;
    ULONGLONG nAt = 0;
    if (!MoveTo(*pRead, nWhole, dwMethod, nAt))
    {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    pRead->nAt = nAt;
    if (pnMoveHigh != NULL)
        *pnMoveHigh = (LONG)(nAt >> 32);
    // The low half of a valid place can equal INVALID_SET_FILE_POINTER, so a caller tells success
    // from failure by the last error, which must be cleared here.
    SetLastError(NO_ERROR);
    return (DWORD)nAt;
}

DWORD WINAPI Hook_GetFileType(HANDLE h)
{
    if (!g_reads.empty() && FindRead(h) != NULL)
        return FILE_TYPE_DISK;
    return Real_GetFileType(h);
}

BOOL WINAPI Hook_GetFileTime(HANDLE h, LPFILETIME pCreation, LPFILETIME pAccess, LPFILETIME pWrite)
{
    MemoryRead* pRead = g_reads.empty() ? NULL : FindRead(h);
    if (pRead == NULL)
        return Real_GetFileTime(h, pCreation, pAccess, pWrite);
    // All three times are the one the file was put with, and the caller may leave out those it
    // does not want.
    for (LPFILETIME p : {pCreation, pAccess, pWrite})
        if (p != NULL)
            *p = pRead->ftWritten;
    return TRUE;
}

BOOL WINAPI Hook_CloseHandle(HANDLE h)
{
    for (size_t i = 0; i < g_reads.size(); i++)
        if (g_reads[i].h == h)
        {
            // Frees the copied bytes and ends the handle; a number not in the list goes on to the
            // system.
            g_reads.erase(g_reads.begin() + i);
            return TRUE;
        }
    return Real_CloseHandle(h);
}

BOOL WINAPI Hook_DeleteFileA(LPCSTR lpszPath)
{
    // The file is written out and then deleted, so the result and the error are the system's own.
    // A file held as missing is made missing on disk too, and the delete then fails as it should.
    Touch(lpszPath);
    return Real_DeleteFileA(lpszPath);
}

BOOL WINAPI Hook_DeleteFileW(LPCWSTR lpszPath)
{
    TouchWide(lpszPath);
    return Real_DeleteFileW(lpszPath);
}

BOOL WINAPI Hook_MoveFileA(LPCSTR lpszFrom, LPCSTR lpszTo)
{
    // Both ends are released: the source must be on disk to be moved, and a target already there
    // decides whether the move is refused. Their models are read again at the next profile read.
    Touch(lpszFrom);
    Touch(lpszTo);
    return Real_MoveFileA(lpszFrom, lpszTo);
}

BOOL WINAPI Hook_MoveFileExA(LPCSTR lpszFrom, LPCSTR lpszTo, DWORD dwFlags)
{
    Touch(lpszFrom);
    Touch(lpszTo);
    return Real_MoveFileExA(lpszFrom, lpszTo, dwFlags);
}

BOOL WINAPI Hook_MoveFileExW(LPCWSTR lpszFrom, LPCWSTR lpszTo, DWORD dwFlags)
{
    TouchWide(lpszFrom);
    TouchWide(lpszTo);
    return Real_MoveFileExW(lpszFrom, lpszTo, dwFlags);
}

BOOL WINAPI Hook_CopyFileA(LPCSTR lpszFrom, LPCSTR lpszTo, BOOL bFailIfExists)
{
    // The source is just read, but the system copies from disk, so it has to be there as well.
    Touch(lpszFrom);
    Touch(lpszTo);
    return Real_CopyFileA(lpszFrom, lpszTo, bFailIfExists);
}

HANDLE WINAPI Hook_FindFirstFileA(LPCSTR lpszPattern, LPWIN32_FIND_DATAA pData)
{
    // Must come before the search begins, or the listing would miss the held files or show ones
    // held as missing.
    TouchFolderOf(lpszPattern);
    return Real_FindFirstFileA(lpszPattern, pData);
}

FILE* Hook_fopen(const char* pszPath, const char* pszMode)
{
    // The mode is not looked at: a file opened for reading goes to disk too, because the C library
    // reads it through handles of the system.
    Touch(pszPath);
    return Real_fopen(pszPath, pszMode);
}

FILE* Hook_wfopen(const wchar_t* pszPath, const wchar_t* pszMode)
{
    TouchWide(pszPath);
    return Real_wfopen(pszPath, pszMode);
}

// Ties a function to its Hook_ and Real_ names. The entry for _wfopen is written out by hand, as
// the macro would look for Hook__wfopen with two underscores.
#define HOOK(dll, name) {dll, #name, (void*)&Hook_##name, (void**)&Real_##name}
// A hook takes effect, and its Real_ pointer is filled, through its row here; a new hook needs
// both functions and a row.
const ImportHook HOOKS[] = {
    HOOK("kernel32.dll", GetPrivateProfileStringA),  HOOK("kernel32.dll", GetPrivateProfileIntA),
    HOOK("kernel32.dll", GetPrivateProfileSectionA), HOOK("kernel32.dll", GetPrivateProfileSectionNamesA),
    HOOK("kernel32.dll", WritePrivateProfileStringA), HOOK("kernel32.dll", WritePrivateProfileSectionA),
    HOOK("kernel32.dll", GetFileAttributesA),        HOOK("kernel32.dll", GetFileAttributesExA),
    HOOK("kernel32.dll", GetFileAttributesW),        HOOK("kernel32.dll", CreateFileA),
    HOOK("kernel32.dll", CreateFileW),               HOOK("kernel32.dll", DeleteFileA),
    HOOK("kernel32.dll", DeleteFileW),               HOOK("kernel32.dll", MoveFileA),
    HOOK("kernel32.dll", MoveFileExA),               HOOK("kernel32.dll", MoveFileExW),
    HOOK("kernel32.dll", CopyFileA),                 HOOK("kernel32.dll", FindFirstFileA),
    HOOK("kernel32.dll", ReadFile),                  HOOK("kernel32.dll", GetFileSize),
    HOOK("kernel32.dll", GetFileSizeEx),             HOOK("kernel32.dll", SetFilePointer),
    HOOK("kernel32.dll", SetFilePointerEx),          HOOK("kernel32.dll", GetFileType),
    HOOK("kernel32.dll", GetFileTime),               HOOK("kernel32.dll", CloseHandle),
    HOOK("msvcrt.dll", fopen),                       {"msvcrt.dll", "_wfopen", (void*)&Hook_wfopen, (void**)&Real_wfopen},
};
#undef HOOK

// TORQU_FUZZ_PROFILE_FIGURES=1: a process says at its end what its profile
// files did (how often the model answered, how often a file went to disk).
void PrintFiguresAtExit()
{
    fprintf(stderr,
            "fuzz: profile files: %lu reads answered from memory, %lu files put on disk, %lu read back, %lu reads "
            "compared\n",
            g_figures.nAnswered, g_figures.nPutOnDisk, g_figures.nReadBack, g_figures.nCompared);
}

// Points the program's imports of these functions at the hooks. A
// function the program does not import is taken from its library, so that
// the hooks can always call on.
void HookImports()
{
    static bool s_bDone = false;
    // A second pass would find the hooks themselves in the import table and keep them as the
    // functions to call on, so that a hook would call itself.
    if (s_bDone)
        return;
    s_bDone = true;
    // Asked without a buffer, the call returns the size needed, which for "1" is 2, so the
    // variable counts as set whatever its value.
    if (GetEnvironmentVariableA("TORQU_FUZZ_PROFILE_FIGURES", NULL, 0) > 0)
        atexit(PrintFiguresAtExit);
    // The memory folder's hooks first: a file of a folder held in memory is
    // put there, and read from there, through them.
    HookFolderImports();
    HookProgramImports(HOOKS, sizeof(HOOKS) / sizeof(HOOKS[0]));
}

} // namespace

ProfileFiles::ProfileFiles(bool bDisk) : m_bDisk(bDisk)
{
    // Comes first, since Put and Remove call the Real_ pointers on the disk road.
    HookImports();
    g_files.clear();
    g_bCompare = bDisk;
}

ProfileFiles::~ProfileFiles()
{
    // Files still in memory are dropped without being written, and those already put on disk stay
    // there. With the list empty the profile hooks pass calls on until the next input.
    g_files.clear();
    g_bCompare = false;
}

namespace {

// Every file put is written later than the one before, even within one
// tick of the clock: a reader that knows a file by its size and write time
// reads each input anew.
FILETIME NextWriteTime()
{
    static ULONGLONG s_nLast = 0;
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    ULONGLONG n = ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
    // Times are in units of 100 nanoseconds. If the clock says 1000 and the last time given was
    // 1000, this gives 1001, and 1002 for the next file in the same tick. It also holds when the
    // clock is set back.
    if (n <= s_nLast)
        n = s_nLast + 1;
    s_nLast = n;
    ft.dwLowDateTime = (DWORD)n;
    ft.dwHighDateTime = (DWORD)(n >> 32);
    return ft;
}

} // namespace

// Replaces whatever was held under the path. The bytes are copied, so the caller's buffer need not
// outlive the call.
void ProfileFiles::Put(const std::string& strPath, const BYTE* pData, size_t nSize)
{
    Forget(KeyOf(strPath.c_str()));
    std::unique_ptr<HeldFile> pFile(new HeldFile);
    pFile->strPath = strPath;
    pFile->strKey = KeyOf(strPath.c_str());
    pFile->bytes.assign(pData, pData + nSize);
    pFile->ftWritten = NextWriteTime();
    pFile->bModelDue = true;
    if (m_bDisk)
    {
        // On the disk road the file must be there before the first read. The cache call after it
        // keeps the system from answering with the bytes of an earlier input under the same name.
        WriteReal(strPath, pFile->bytes);
        Real_WritePrivateProfileStringA(NULL, NULL, NULL, strPath.c_str());
    }
    g_files.push_back(std::move(pFile));
}

// Holds the path as a missing file and does not merely forget it, so that reads are answered as
// for a file that is not there, whatever the disk has.
void ProfileFiles::Remove(const std::string& strPath)
{
    Forget(KeyOf(strPath.c_str()));
    std::unique_ptr<HeldFile> pFile(new HeldFile);
    pFile->strPath = strPath;
    pFile->strKey = KeyOf(strPath.c_str());
    pFile->bExists = false;
    // Loaded at once, as there is nothing to parse; bModelDue stays false and Modeled uses the
    // model as it is.
    pFile->model.Load(NULL, 0, false);
    if (m_bDisk)
    {
        // The result is not looked at, because the file may well not have been there.
        Real_DeleteFileA(strPath.c_str());
        Real_WritePrivateProfileStringA(NULL, NULL, NULL, strPath.c_str());
    }
    g_files.push_back(std::move(pFile));
}

// Totals since the process began, not per input; a caller takes them before and after and
// compares.
ProfileFigures GetProfileFigures()
{
    return g_figures;
}

void SetProfileDifferencesAbort(bool bAbort)
{
    g_bAbortOnDifference = bAbort;
}

// Never set back to 0, so it too is to be compared with an earlier count.
unsigned long ProfileDifferences()
{
    return g_nDifferences;
}

std::string LastProfileDifference()
{
    return g_strLastDifference;
}

}
