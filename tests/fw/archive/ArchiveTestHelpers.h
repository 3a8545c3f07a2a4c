// Helpers of the archive tests: store into bytes, load from bytes, and
// catch the archive exception's cause.
#pragma once
#include "fw/afx.h"
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

typedef std::vector<BYTE> Bytes;

// Concatenates byte values and strings (without their terminators).
struct ByteList
{
    Bytes bytes;
    ByteList& operator()(std::initializer_list<int> values)
    {
        for (int v : values)
            bytes.push_back((BYTE)v);
        return *this;
    }
    ByteList& operator()(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    ByteList& operator()(const Bytes& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    ByteList& Repeat(BYTE b, size_t n)
    {
        bytes.insert(bytes.end(), n, b);
        return *this;
    }
};

inline Bytes StoreBytes(const std::function<void(CArchive&)>& fn, int nBufSize = 4096)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, nBufSize);
        fn(ar);
        ar.Close();
    }
    Bytes bytes((size_t)file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

inline void LoadBytes(Bytes bytes, const std::function<void(CArchive&)>& fn, int nBufSize = 4096)
{
    BYTE dummy = 0;
    CMemFile file(bytes.empty() ? &dummy : bytes.data(), (UINT)bytes.size());
    CArchive ar(&file, CArchive::load, nBufSize);
    fn(ar);
}

// The cause of the CArchiveException the load throws; -1 when none.
inline int LoadCause(const Bytes& bytes, const std::function<void(CArchive&)>& fn,
                     int nBufSize = 4096)
{
    try
    {
        LoadBytes(bytes, fn, nBufSize);
    }
    catch (CArchiveException* e)
    {
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}
