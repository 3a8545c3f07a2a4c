/*
 * Holds a whole zip archive in m_data and works on it by offsets. ReadDirectory turns the central
 * directory into m_entries, and UnpackEntry decodes one entry and hands its bytes to a writer.
 * Extract gives it a writer to temporary files and then moves them through a journal, while Check
 * gives it a writer that drops the bytes. The entries hold only offsets into m_data, so the buffer
 * must stay unchanged until the last one is decoded.
 */
#include "ZipArchive.h"
#include "base/DeviceNames.h"
#include "base/MoveJournal.h"
#include <algorithm>
#include <string.h>
#include <zlib.h>

namespace
{
const DWORD END_OF_DIRECTORY = 0x06054B50;
const DWORD DIRECTORY_ENTRY = 0x02014B50;
const DWORD LOCAL_HEADER = 0x04034B50;
const size_t END_RECORD_SIZE = 22;
const size_t DIRECTORY_ENTRY_SIZE = 46;
const size_t LOCAL_HEADER_SIZE = 30;
const WORD FLAG_ENCRYPTED = 0x0001;
const WORD FLAG_UTF8 = 0x0800;
const WORD METHOD_STORED = 0;
const WORD METHOD_DEFLATE = 8;
// The archive is kept in memory as a whole, so Extract and Check refuse a larger one before they
// allocate for it.
const ULONGLONG MAX_ARCHIVE = 1024ULL * 1024 * 1024;
const DWORD CHUNK = 64 * 1024;

// Copies by memcpy because zip fields stand at unaligned offsets; their little-endian order is
// that of Windows. It tests no bounds: the caller must have covered the offset with Fits or an
// equal test.
template <class T> T At(const std::vector<BYTE>& data, size_t nOffset)
{
    T v;
    memcpy(&v, data.data() + nOffset, sizeof(T));
    return v;
}

// Subtracts instead of adding, so that huge values from the archive cannot wrap around. For a
// total of 100, offset 90 and size 20 give 20 <= 10, which is false; an offset of 101 already
// fails the first test.
bool Fits(size_t nTotal, size_t nOffset, size_t nSize)
{
    return nOffset <= nTotal && nSize <= nTotal - nOffset;
}

bool IsFolderPath(const std::wstring& strPath)
{
    const DWORD dw = GetFileAttributesW(strPath.c_str());
    return dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// WriteFile may take fewer bytes than asked, so the rest is offered again. A call that writes
// nothing counts as failure, or the loop would never end.
bool WriteAll(HANDLE hFile, const BYTE* p, DWORD n)
{
    while (n > 0)
    {
        DWORD dwWritten = 0;
        if (!WriteFile(hFile, p, n, &dwWritten, NULL) || dwWritten == 0)
            return false;
        p += dwWritten;
        n -= dwWritten;
    }
    return true;
}

// The ASCII letters of a name (others as '_'), for the device-name test.
std::string AsciiOf(const std::wstring& strPart)
{
    std::string s;
    for (wchar_t c : strPart)
        s += (c > 0 && c < 0x80) ? (char)c : '_';
    return s;
}

// Separators and the colon are missing here because CheckName deals with them itself. A null is
// caught by the first test, before wcschr could match it with the terminator of its list.
bool IsBadChar(wchar_t c)
{
    return c < 0x20 || wcschr(L"<>\"|?*", c) != NULL;
}

} // namespace

bool CZipArchive::CheckName(const std::wstring& strName, std::vector<std::wstring>& arrParts, bool& bFolder)
{
    arrParts.clear();
    bFolder = false;
    if (strName.empty() || strName[0] == L'/' || strName[0] == L'\\' || strName.find(L':') != std::wstring::npos)
        return false;
    std::wstring strPart;
    // Runs one step past the end, where a null closes the last part. "a/b.txt" gives the parts "a"
    // and "b.txt"; "a/" reaches the end with an empty part and is a folder; "a//b" has an empty
    // part in the middle and is refused.
    for (size_t i = 0; i <= strName.size(); i++)
    {
        const wchar_t c = i < strName.size() ? strName[i] : L'\0';
        if (c != L'/' && c != L'\\' && c != L'\0')
        {
            if (IsBadChar(c))
                return false;
            strPart += c;
            continue;
        }
        if (c == L'\0' && strPart.empty() && !arrParts.empty())
        {
            bFolder = true;     // "dir/": a folder entry
            break;
        }
        // Windows drops a trailing dot or blank from a name, so "a." would reach the file "a"
        // under a name that was never compared.
        if (strPart.empty() || strPart == L"." || strPart == L".." || strPart.back() == L'.' ||
            strPart.back() == L' ' || IsDeviceFileName(AsciiOf(strPart).c_str()))
            return false;
        arrParts.push_back(strPart);
        strPart.clear();
    }
    return !arrParts.empty();
}

int CZipArchive::ReadDirectory()
{
    const size_t nTotal = m_data.size();
    if (nTotal < END_RECORD_SIZE)
        return ZIP_DAMAGED;
    size_t nEnd = nTotal - END_RECORD_SIZE;
    // The end record may be followed by a comment of up to 65535 bytes, so the search goes back
    // from the last place where the record fits, and no further than that.
    const size_t nLowest = nEnd > 0xFFFF ? nEnd - 0xFFFF : 0;
    while (At<DWORD>(m_data, nEnd) != END_OF_DIRECTORY)
    {
        // Tested before the decrement, since nEnd may be 0: an archive of exactly 22 bytes has
        // only one place to look at.
        if (nEnd == nLowest)
            return ZIP_DAMAGED;
        nEnd--;
    }
    const WORD wCount = At<WORD>(m_data, nEnd + 10);
    const DWORD dwDirSize = At<DWORD>(m_data, nEnd + 12);
    const DWORD dwDirOffset = At<DWORD>(m_data, nEnd + 16);
    if (wCount == 0xFFFF || dwDirOffset == 0xFFFFFFFF || At<WORD>(m_data, nEnd + 4) != 0)
        return ZIP_UNSUPPORTED;     // zip64 or a multi-part archive
    // Measured against nEnd, not the file size: the directory has to end before the end record
    // starts.
    if (!Fits(nEnd, dwDirOffset, dwDirSize))
        return ZIP_DAMAGED;
    size_t nPos = dwDirOffset;
    const size_t nDirEnd = (size_t)dwDirOffset + dwDirSize;
    for (WORD i = 0; i < wCount; i++)
    {
        // The limit is the directory's declared end, so a count higher than the entries present
        // fails here instead of reading on into other data.
        if (!Fits(nDirEnd, nPos, DIRECTORY_ENTRY_SIZE) || At<DWORD>(m_data, nPos) != DIRECTORY_ENTRY)
            return ZIP_DAMAGED;
        const WORD wFlags = At<WORD>(m_data, nPos + 8);
        Entry entry;
        entry.wMethod = At<WORD>(m_data, nPos + 10);
        entry.dwCrc = At<DWORD>(m_data, nPos + 16);
        entry.dwPacked = At<DWORD>(m_data, nPos + 20);
        entry.dwSize = At<DWORD>(m_data, nPos + 24);
        const WORD wNameLength = At<WORD>(m_data, nPos + 28);
        const size_t nSkip = (size_t)At<WORD>(m_data, nPos + 30) + At<WORD>(m_data, nPos + 32);
        const DWORD dwLocal = At<DWORD>(m_data, nPos + 42);
        if (!Fits(nDirEnd, nPos + DIRECTORY_ENTRY_SIZE, (size_t)wNameLength + nSkip))
            return ZIP_DAMAGED;
        // A size or offset of 0xFFFFFFFF says that the real value stands in a zip64 field, which
        // is not parsed here.
        if ((wFlags & FLAG_ENCRYPTED) || (entry.wMethod != METHOD_STORED && entry.wMethod != METHOD_DEFLATE) ||
            entry.dwPacked == 0xFFFFFFFF || entry.dwSize == 0xFFFFFFFF || dwLocal == 0xFFFFFFFF)
            return ZIP_UNSUPPORTED;
        // UnpackEntry copies dwSize bytes of a stored entry, but the bounds test below covers
        // dwPacked bytes. Only their equality keeps that copy inside m_data.
        if (entry.wMethod == METHOD_STORED && entry.dwPacked != entry.dwSize)
            return ZIP_DAMAGED;

        // The name: UTF-8 when flagged, else GBK; bytes that do not decode refuse it.
        std::wstring strName;
        if (wNameLength > 0)
        {
            const char* pName = (const char*)m_data.data() + nPos + DIRECTORY_ENTRY_SIZE;
            const UINT nCodePage = (wFlags & FLAG_UTF8) ? CP_UTF8 : 936;
            // The first call only measures. The length is passed explicitly, so no terminator is
            // counted and a null inside the name comes through to the test below.
            const int n = MultiByteToWideChar(nCodePage, MB_ERR_INVALID_CHARS, pName, wNameLength, NULL, 0);
            if (n <= 0)
                return ZIP_BAD_NAME;
            strName.resize(n);
            MultiByteToWideChar(nCodePage, MB_ERR_INVALID_CHARS, pName, wNameLength, &strName[0], n);
            // CheckName takes a null for the end of a part, so one inside the name must be refused
            // before it gets there.
            if (strName.find(L'\0') != std::wstring::npos)
                return ZIP_BAD_NAME;
        }
        if (!CheckName(strName, entry.parts, entry.bFolder))
            return ZIP_BAD_NAME;

        // The local header in front of the data.
        if (!Fits(dwDirOffset, dwLocal, LOCAL_HEADER_SIZE) || At<DWORD>(m_data, dwLocal) != LOCAL_HEADER)
            return ZIP_DAMAGED;
        // The local header has name and extra lengths of its own, and the extra field often
        // differs from the directory's. With the header at 0, a name of 5 bytes and no extra
        // field, the data starts at 30 + 5 = 35.
        entry.nDataOffset = (size_t)dwLocal + LOCAL_HEADER_SIZE + At<WORD>(m_data, dwLocal + 26) +
                            At<WORD>(m_data, dwLocal + 28);
        if (!Fits(dwDirOffset, entry.nDataOffset, entry.dwPacked))
            return ZIP_DAMAGED;
        // Added only after every test, so each element of m_entries has usable parts and a data
        // range inside m_data, even when a later entry makes the whole call fail.
        m_entries.push_back(entry);
        nPos += DIRECTORY_ENTRY_SIZE + wNameLength + nSkip;
    }
    return ZIP_OK;
}

// Relies on the bounds that ReadDirectory tested. The size and CRC verdict comes only after the
// last chunk, so the writer has already received bytes of an entry that may still fail, and the
// caller must discard them then.
int CZipArchive::UnpackEntry(const Entry& entry, const std::function<bool(const BYTE*, DWORD)>& write) const
{
    const BYTE* pIn = m_data.data() + entry.nDataOffset;
    uLong crc = crc32(0L, Z_NULL, 0);
    ULONGLONG nWritten = 0;
    int nResult = ZIP_OK;
    if (entry.wMethod == METHOD_STORED)
    {
        for (DWORD dwDone = 0; dwDone < entry.dwSize && nResult == ZIP_OK;)
        {
            const DWORD n = entry.dwSize - dwDone < CHUNK ? entry.dwSize - dwDone : CHUNK;
            crc = crc32(crc, pIn + dwDone, n);
            if (!write(pIn + dwDone, n))
                nResult = ZIP_WRITE_FAILED;
            dwDone += n;
            nWritten += n;
        }
    }
    else
    {
        z_stream zs = {};
        std::vector<BYTE> out(CHUNK);
        // Negative window bits select raw deflate data, without the zlib header and checksum,
        // which is how a zip holds it.
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
            nResult = ZIP_BAD_DATA;
        else
        {
            zs.next_in = const_cast<Bytef*>(pIn);
            zs.avail_in = entry.dwPacked;
            int ret = Z_OK;
            while (nResult == ZIP_OK && ret != Z_STREAM_END)
            {
                zs.next_out = out.data();
                zs.avail_out = CHUNK;
                ret = inflate(&zs, Z_NO_FLUSH);
                if (ret != Z_OK && ret != Z_STREAM_END)
                {
                    nResult = ZIP_BAD_DATA;
                    break;
                }
                const DWORD nOut = CHUNK - zs.avail_out;
                if (nOut == 0 && ret != Z_STREAM_END)
                {
                    nResult = ZIP_BAD_DATA;     // no progress: the data ends early
                    break;
                }
                // Counted before the writer gets the chunk. With a dwSize of 100000, chunks of
                // 65536 and 34464 bytes pass, but a second full chunk makes 131072 and is refused
                // unwritten.
                nWritten += nOut;
                if (nWritten > entry.dwSize)
                {
                    nResult = ZIP_BAD_DATA;     // never past the declared size
                    break;
                }
                crc = crc32(crc, out.data(), nOut);
                if (!write(out.data(), nOut))
                    nResult = ZIP_WRITE_FAILED;
            }
            inflateEnd(&zs);
        }
    }
    // Catches output that is too short as well as a wrong CRC. An earlier error is kept, so a
    // failed write is not reported as bad data.
    if (nResult == ZIP_OK && (nWritten != entry.dwSize || crc != entry.dwCrc))
        nResult = ZIP_BAD_DATA;
    return nResult;
}

// CREATE_ALWAYS replaces a leftover file of the same name. After a failure the partial file stays,
// and Extract deletes it.
int CZipArchive::WriteEntry(const Entry& entry, const std::wstring& strTemp)
{
    HANDLE hFile = CreateFileW(strTemp.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return ZIP_WRITE_FAILED;
    int nResult = UnpackEntry(entry, [hFile](const BYTE* p, DWORD n) { return WriteAll(hFile, p, n); });
    // A failed close also means that the file may not be whole, but it does not replace an earlier
    // error.
    if (!CloseHandle(hFile) && nResult == ZIP_OK)
        nResult = ZIP_WRITE_FAILED;
    return nResult;
}

int CZipArchive::Check(const BYTE* pData, size_t nSize)
{
    m_entries.clear();
    if (nSize > MAX_ARCHIVE)
        return ZIP_CANNOT_READ;
    m_data.assign(pData, pData + nSize);
    int nResult = ReadDirectory();
    // Folder entries carry no content to decode; their names were already tested in ReadDirectory.
    for (size_t i = 0; i < m_entries.size() && nResult == ZIP_OK; i++)
        if (!m_entries[i].bFolder)
            nResult = UnpackEntry(m_entries[i], [](const BYTE*, DWORD) { return true; });
    return nResult;
}

int CZipArchive::Extract(const std::wstring& strArchive, const std::wstring& strFolder)
{
    m_data.clear();
    m_entries.clear();
    if (strFolder.empty() || !IsFolderPath(strFolder))
        return ZIP_NO_FOLDER;
    std::wstring strBase = strFolder;
    if (strBase.back() != L'\\' && strBase.back() != L'/')
        strBase += L'\\';

    HANDLE hFile = CreateFileW(strArchive.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return ZIP_CANNOT_READ;
    LARGE_INTEGER size = {};
    bool bRead = GetFileSizeEx(hFile, &size) && (ULONGLONG)size.QuadPart <= MAX_ARCHIVE;
    if (bRead)
    {
        m_data.resize((size_t)size.QuadPart);
        size_t nDone = 0;
        while (bRead && nDone < m_data.size())
        {
            DWORD dwRead = 0;
            const DWORD n = (DWORD)std::min<size_t>(m_data.size() - nDone, 16 * CHUNK);
            // A read of 0 bytes before the expected size means that the file ended early; taking
            // it as failure also ends the loop.
            bRead = ReadFile(hFile, m_data.data() + nDone, n, &dwRead, NULL) && dwRead > 0;
            nDone += dwRead;
        }
    }
    CloseHandle(hFile);
    if (!bRead)
        return ZIP_CANNOT_READ;

    int nResult = ReadDirectory();
    if (nResult != ZIP_OK)
        return nResult;

    // Every file into a temporary file beside its target.
    std::vector<std::pair<std::wstring, std::wstring>> moves;    // temporary, target
    for (size_t i = 0; i < m_entries.size() && nResult == ZIP_OK; i++)
    {
        const Entry& entry = m_entries[i];
        std::wstring strPath = strBase;
        // For a file the last part is its own name: "a/b.txt" needs one folder, "a/b/" needs two.
        const size_t nFolders = entry.bFolder ? entry.parts.size() : entry.parts.size() - 1;
        for (size_t k = 0; k < nFolders && nResult == ZIP_OK; k++)
        {
            strPath += entry.parts[k];
            // Folders are made as they are met, so a file does not depend on a folder entry before
            // it. A plain file in a folder's place makes the creation fail.
            if (!IsFolderPath(strPath) && !CreateDirectoryW(strPath.c_str(), NULL))
                nResult = ZIP_WRITE_FAILED;
            strPath += L'\\';
        }
        if (entry.bFolder || nResult != ZIP_OK)
            continue;
        wchar_t szTemp[64];
        // The process id keeps two running programs apart, and the index keeps apart two entries
        // with the same name in one folder.
        swprintf(szTemp, 64, L"~unzip%lu_%u.tmp", GetCurrentProcessId(), (unsigned)i);
        const std::wstring strTemp = strPath + szTemp;
        const std::wstring strTarget = strPath + entry.parts.back();
        // A file cannot take the name of an existing folder, so this is refused while nothing has
        // been moved yet.
        if (IsFolderPath(strTarget))
            nResult = ZIP_WRITE_FAILED;
        else
            nResult = WriteEntry(entry, strTemp);
        // Recorded even when the write failed, so that the cleanup below also deletes the partial
        // file.
        moves.push_back(std::make_pair(strTemp, strTarget));
    }
    // All whole: the moves are decided in a journal of the folder, then
    // each file takes its name; otherwise none does. A kill during the
    // moves, or a move the system refuses, leaves the journal: the
    // program's next start finishes the moves, so that the package is all
    // old or all new.
    if (nResult == ZIP_OK)
    {
        wchar_t szJournal[64];
        swprintf(szJournal, 64, L"~unzip%lu.journal", GetCurrentProcessId());
        CMoveJournal journal(strBase + szJournal);
        for (const auto& move : moves)
            journal.AddMove(move.first, move.second);
        if (!journal.Decide())
            nResult = ZIP_WRITE_FAILED;
        else if (!journal.Carry(NULL))
        {
            // Returns here instead of falling through to the cleanup: the decided journal still
            // names the temporary files, and deleting them would leave its moves nothing to finish
            // with.
            m_data.clear();
            return ZIP_WRITE_FAILED;
        }
    }
    if (nResult != ZIP_OK)
        for (const auto& move : moves)
            DeleteFileW(move.first.c_str());
    m_data.clear();
    return nResult;
}
