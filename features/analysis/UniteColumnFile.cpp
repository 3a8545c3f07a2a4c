#include "features/analysis/UniteColumnFile.h"
#include "fw/FileException.h"
#include "fw/MirrorFile.h"
#include <algorithm>
#include <stdio.h>
#include <string.h>

namespace {

// A column set is a few dozen entries; a file claiming more is damaged.
const size_t MAX_FILE_SIZE = 1 << 20;

void PutBytes(std::string& out, const void* p, size_t n)
{
    out.append((const char*)p, n);
}

class Reader
{
public:
    Reader(const BYTE* p, size_t n) : m_p(p), m_n(n) {}
    bool Take(void* pOut, size_t n)
    {
        if (m_p == NULL || n > m_n - m_at)
            return false;
        memcpy(pOut, m_p + m_at, n);
        m_at += n;
        return true;
    }
    size_t Left() const { return m_n - m_at; }

private:
    const BYTE* m_p;
    size_t m_n;
    size_t m_at = 0;
};

} // namespace

std::string UniteColumnFile::Encode(const std::vector<Column>& columns)
{
    std::string out;
    const long lCount = (long)columns.size();
    PutBytes(out, &lCount, 4);
    for (const Column& column : columns)
    {
        PutBytes(out, &column.nId, 2);
        const size_t n = column.strTitle.size();
        if (n < 0xFF)
        {
            const BYTE b = (BYTE)n;
            PutBytes(out, &b, 1);
        }
        else if (n < 0xFFFE)
        {
            const BYTE b = 0xFF;
            const WORD w = (WORD)n;
            PutBytes(out, &b, 1);
            PutBytes(out, &w, 2);
        }
        else
        {
            const BYTE b = 0xFF;
            const WORD w = 0xFFFF;
            const DWORD dw = (DWORD)n;
            PutBytes(out, &b, 1);
            PutBytes(out, &w, 2);
            PutBytes(out, &dw, 4);
        }
        out += column.strTitle;
    }
    return out;
}

bool UniteColumnFile::Decode(const BYTE* pData, size_t nSize, std::vector<Column>& columns)
{
    columns.clear();
    Reader in(pData, nSize);
    long lCount = 0;
    if (!in.Take(&lCount, 4) || lCount < 0)
        return false;
    // Every column takes at least three bytes (id and an empty title).
    if ((size_t)lCount > in.Left() / 3)
        return false;
    // Room for a usual set at once; a count that only the bytes bound (a
    // damaged one) grows the list as its columns arrive.
    std::vector<Column> read;
    read.reserve(std::min<size_t>((size_t)lCount, 256));
    for (long i = 0; i < lCount; i++)
    {
        Column column;
        BYTE b = 0;
        if (!in.Take(&column.nId, 2) || !in.Take(&b, 1))
            return false;
        size_t nLength = b;
        if (b == 0xFF)
        {
            WORD w = 0;
            if (!in.Take(&w, 2))
                return false;
            nLength = w;
            // 0xFFFE is the mark of a wide string, which this file never holds.
            if (w == 0xFFFE)
                return false;
            if (w == 0xFFFF)
            {
                DWORD dw = 0;
                if (!in.Take(&dw, 4))
                    return false;
                nLength = dw;
            }
        }
        if (nLength > in.Left())
            return false;
        column.strTitle.resize(nLength);
        if (nLength > 0 && !in.Take(&column.strTitle[0], nLength))
            return false;
        read.push_back(std::move(column));
    }
    columns.swap(read);
    return true;
}

bool UniteColumnFile::Save(LPCSTR lpszPath, const std::vector<Column>& columns)
{
    const std::string bytes = Encode(columns);
    // Written whole under a temporary name, then put in the file's place:
    // a save cut short leaves the old set.
    CMirrorFile file;
    if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return false;
    try
    {
        file.Write(bytes.data(), (UINT)bytes.size());
        file.Close();
    }
    catch (CException* e)
    {
        e->Delete();
        file.Abort();
        return false;
    }
    return true;
}

bool UniteColumnFile::Load(LPCSTR lpszPath, std::vector<Column>& columns)
{
    columns.clear();
    FILE* pFile = fopen(lpszPath, "rb");
    if (pFile == NULL)
        return false;
    std::string bytes;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof(buffer), pFile)) > 0 && bytes.size() <= MAX_FILE_SIZE)
        bytes.append(buffer, n);
    fclose(pFile);
    if (bytes.size() > MAX_FILE_SIZE)
        return false;
    return Decode((const BYTE*)bytes.data(), bytes.size(), columns);
}
