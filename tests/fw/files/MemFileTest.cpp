/*
 * Checks CMemFile, a CFile kept in memory, in its three forms: a buffer it allocates and grows
 * itself, a fixed buffer of the caller, and a growable buffer handed over to it. CProbeMemFile
 * counts the allocation calls and shows the buffer size, ReadAll fetches the whole content, and
 * FileCause turns a thrown CFileException into its cause. The tests also cover the direct buffer
 * access of GetBufferPtr and the operations a memory file refuses.
 */
#include "fw/afx.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// A memory file that shows its buffer size and counts its memory calls.
class CProbeMemFile : public CMemFile
{
public:
    using CMemFile::CMemFile;
    ~CProbeMemFile() { Close(); }   // so Free is still this class's
    SIZE_T BufferSize() const { return m_nBufferSize; }
    int m_nAllocs = 0, m_nReallocs = 0, m_nFrees = 0;

protected:
    // Each override counts the call and passes it on to the base class, so the memory still comes
    // from and returns to one allocator.
    BYTE* Alloc(SIZE_T nBytes) override { ++m_nAllocs; return CMemFile::Alloc(nBytes); }
    BYTE* Realloc(BYTE* p, SIZE_T nBytes) override { ++m_nReallocs; return CMemFile::Realloc(p, nBytes); }
    void Free(BYTE* p) override { ++m_nFrees; CMemFile::Free(p); }
};

// Rewinds first and leaves the position at the end of the file, which later seeks in a test have
// to reckon with.
std::string ReadAll(CFile& file)
{
    file.SeekToBegin();
    std::string s((size_t)file.GetLength(), '\0');
    if (!s.empty())
    {
        EXPECT_EQ(file.Read(&s[0], (UINT)s.size()), s.size());
    }
    return s;
}

// Returns -1 when fn throws nothing; an exception of another type passes through and fails the
// test.
template <typename Fn>
int FileCause(Fn fn)
{
    try
    {
        fn();
    }
    catch (CFileException* e)
    {
        int nCause = e->m_cause;
        e->Delete();
        return nCause;
    }
    return -1;
}

} // namespace

TEST(MemFile, GrowsInStepsAndFreesItsBuffer)
{
    CProbeMemFile file(16);
    EXPECT_EQ(file.GetLength(), 0u);
    file.Write("0123456789", 10);
    EXPECT_EQ(file.BufferSize(), 16u);
    file.Write("abcdefghijklmnopqrstuvwxyz", 26);
    // The buffer grows in steps of 16: 10 bytes need 16, and 36 bytes need 48. The first step is
    // an Alloc, the next a Realloc.
    EXPECT_EQ(file.BufferSize(), 48u);
    EXPECT_EQ(file.m_nAllocs, 1);
    EXPECT_EQ(file.m_nReallocs, 1);
    EXPECT_EQ(file.GetLength(), 36u);
    EXPECT_EQ(file.GetPosition(), 36u);
    EXPECT_EQ(ReadAll(file), "0123456789abcdefghijklmnopqrstuvwxyz");
    file.Close();
    EXPECT_EQ(file.m_nFrees, 1);
    // A closed memory file still answers, with length 0.
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(MemFile, SeekPastTheEndLeavesZeros)
{
    CMemFile file;
    file.Write("ab", 2);
    EXPECT_EQ(file.Seek(5, CFile::begin), 5u);
    EXPECT_EQ(file.GetLength(), 2u);
    char c;
    EXPECT_EQ(file.Read(&c, 1), 0u);
    // The write at 5 makes the length 6 and fills bytes 2 to 4 with zeros.
    file.Write("z", 1);
    EXPECT_EQ(ReadAll(file), std::string("ab\0\0\0z", 6));
    EXPECT_EQ(file.Seek(-2, CFile::end), 4u);
    EXPECT_EQ(file.Seek(1, CFile::current), 5u);
    EXPECT_EQ(FileCause([&] { file.Seek(-6, CFile::current); }), CFileException::badSeek);
    // The low 32 bits of this offset are zero, so arithmetic cut to 32 bits would take it for a
    // valid seek to the end.
    EXPECT_EQ(FileCause([&] { file.Seek(-1LL << 62, CFile::end); }), CFileException::badSeek);
    EXPECT_EQ(file.GetPosition(), 5u);
}

TEST(MemFile, SeekBeyondWhatA32BitProgramCanHoldFails)
{
    if (sizeof(SIZE_T) > 4)
        GTEST_SKIP() << "32-bit program only: a 64-bit build can hold a memory file of 2^40 bytes";
    CMemFile file;
    file.Write("ab", 2);
    // Cut to 32 bits this offset would be 0 and the seek would seem to succeed.
    EXPECT_EQ(FileCause([&] { file.Seek(1LL << 40, CFile::begin); }), CFileException::badSeek);
    EXPECT_EQ(file.GetPosition(), 2u);
}

TEST(MemFile, SetLengthCutsAndZeroExtends)
{
    CMemFile file(4);
    file.Write("abcdefgh", 8);
    file.SetLength(3);
    EXPECT_EQ(file.GetPosition(), 3u);
    file.SetLength(6);
    // Bytes 3 to 5 held "def" before the cut and must come back as zeros.
    EXPECT_EQ(ReadAll(file), std::string("abc\0\0\0", 6));
}

TEST(MemFile, AttachedFixedBufferOverflowIsDiskFull)
{
    BYTE buf[9] = "abcdefgh";
    // The ninth byte lies outside the 8 handed to the file and stands guard: a write past the end
    // would change it.
    buf[8] = '#';
    CMemFile file(buf, 8);
    EXPECT_EQ(file.GetLength(), 8u);            // the whole buffer is the file
    EXPECT_EQ(ReadAll(file), "abcdefgh");
    file.Seek(6, CFile::begin);
    file.Write("GH", 2);                        // fits exactly
    EXPECT_EQ(FileCause([&] { file.Write("!", 1); }), CFileException::diskFull);
    EXPECT_EQ(FileCause([&] { file.SetLength(9); }), CFileException::diskFull);
    // The seek itself is allowed on a fixed buffer; only the write fails, and the length stays 8.
    file.Seek(100, CFile::begin);
    EXPECT_EQ(FileCause([&] { file.Write("!", 1); }), CFileException::diskFull);
    EXPECT_EQ(file.GetLength(), 8u);
    EXPECT_EQ(buf[8], '#');
    EXPECT_EQ(std::string((char*)buf, 8), "abcdefGH");

    // The file never frees a caller's buffer; Detach hands it back.
    EXPECT_EQ(file.Detach(), buf);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(MemFile, AttachedGrowableBufferIsReallocated)
{
    // The buffer comes from malloc because the file reallocates it. After the write p may no
    // longer be valid, and only the pointer from Detach may be used and freed.
    BYTE* p = (BYTE*)malloc(4);
    CMemFile file;
    file.Attach(p, 4, 8);
    EXPECT_EQ(file.GetLength(), 0u);            // a growable buffer starts empty
    file.Write("0123456789", 10);
    EXPECT_EQ(file.GetLength(), 10u);
    BYTE* pOut = file.Detach();
    ASSERT_NE(pOut, nullptr);
    EXPECT_EQ(std::string((char*)pOut, 10), "0123456789");
    free(pOut);

    EXPECT_THROW(file.Attach(NULL, 5), CInvalidArgException*);
}

TEST(MemFile, DirectBufferAccess)
{
    CMemFile file(16);
    EXPECT_EQ(file.GetBufferPtr(CFile::bufferCheck), (UINT)CFile::bufferDirect);
    void* pStart = NULL;
    void* pMax = NULL;
    EXPECT_EQ(file.GetBufferPtr(CFile::bufferWrite, 5, &pStart, &pMax), 5u);
    memcpy(pStart, "hello", 5);
    // The bytes copied into the reserved range count only after the commit, which moves both
    // length and position to 5.
    file.GetBufferPtr(CFile::bufferCommit, 5);
    EXPECT_EQ(file.GetLength(), 5u);
    EXPECT_EQ(file.GetPosition(), 5u);

    file.Seek(1, CFile::begin);
    // Asks for as much as there is: 4 bytes from position 1. The read moves the position by that
    // count, and pMax points one past the last byte.
    EXPECT_EQ(file.GetBufferPtr(CFile::bufferRead, (UINT)-1, &pStart, &pMax), 4u);
    EXPECT_EQ(std::string((char*)pStart, (char*)pMax), "ello");
    EXPECT_EQ(file.GetPosition(), 5u);
    EXPECT_EQ(file.GetBufferPtr(CFile::bufferRead, 10, &pStart, &pMax), 0u);

    // A fixed buffer offers only the room it has left.
    BYTE buf[6];
    CMemFile fixed(buf, sizeof(buf));
    fixed.Seek(4, CFile::begin);
    EXPECT_EQ(fixed.GetBufferPtr(CFile::bufferWrite, 100, &pStart, &pMax), 2u);
    EXPECT_EQ(pStart, buf + 4);
    // The position now lies 4 past the 6-byte buffer; the room left must come out as 0, not as a
    // wrapped unsigned difference.
    fixed.Seek(10, CFile::begin);
    EXPECT_EQ(fixed.GetBufferPtr(CFile::bufferWrite, 100, &pStart, &pMax), 0u);

    CFile disk;
    EXPECT_EQ(disk.GetBufferPtr(CFile::bufferCheck), 0u);
}

TEST(MemFile, StatusAndUnsupportedOperations)
{
    CMemFile file;
    file.Write("abc", 3);
    CFileStatus status;
    EXPECT_TRUE(file.GetStatus(status));
    EXPECT_EQ(status.m_size, 3u);
    EXPECT_STREQ(status.m_szFullName, "");
    EXPECT_THROW(file.Duplicate(), CNotSupportedException*);
    EXPECT_THROW(file.LockRange(0, 1), CNotSupportedException*);
    EXPECT_THROW(file.UnlockRange(0, 1), CNotSupportedException*);
    EXPECT_NO_THROW(file.Flush());
}
