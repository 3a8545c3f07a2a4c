// The registry archiver in the test prefix's current-user key: the
// checksum, the block and value layout of a stream, the profile's key path,
// rewriting, and a stream whose chunk was altered.
#include "uilib/docking/UxCommandItem.h"
#include "uilib/docking/UxCommandProfile.h"
#include "uilib/docking/UxRegistryArchive.h"
#include "uilib/docking/UxStreamChecksum.h"
#include "fw/MemFile.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The block test writes, rewrites and finally deletes this key. It lies below Software\TorquTests,
// the branch the profile test removes as a whole.
const char* const kPath = "Software\\TorquTests\\RegistryArchive";

bool KeyExists(const CString& strPath)
{
    HKEY h = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, strPath, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(h);
    return true;
}

// Returns 0 for a missing key, a missing value and a value without data alike, so the tests read 0
// as "not stored". The null data pointer makes the query return only the size.
DWORD ValueSize(const CString& strKey, LPCTSTR lpszValue)
{
    HKEY h = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, strKey, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return 0;
    DWORD cb = 0;
    LONG r = ::RegQueryValueExA(h, lpszValue, NULL, NULL, NULL, &cb);
    ::RegCloseKey(h);
    return r == ERROR_SUCCESS ? cb : 0;
}

// Byte i is (7i + 3) mod 256, so 256 neighbouring bytes all differ and misplaced chunks within
// such a run show up. Pattern(20) equals the first 20 bytes of Pattern(2049).
std::vector<BYTE> Pattern(size_t n)
{
    std::vector<BYTE> v(n);
    for (size_t i = 0; i < n; i++)
        v[i] = (BYTE)(i * 7 + 3);
    return v;
}

} // namespace

TEST(RegistryArchive, Checksum)
{
    CUxStreamChecksum sum;
    EXPECT_EQ(std::string(sum.Text()), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    sum.Add((const BYTE*)"abc", 3);
    // Each character fills the last byte of its own group of four: 0x61, 0x62, 0x63. The fourth
    // group gets no input and stays 0.
    EXPECT_EQ(std::string(sum.Text()), "00 00 00 61 00 00 00 62 00 00 00 63 00 00 00 00");
    // 16 pairs of digits and 15 spaces make 32 + 15 = 47 characters; with the terminating null
    // that is the 48 bytes expected of data_integrity below.
    EXPECT_EQ(sum.Text().GetLength(), 47);
}

TEST(RegistryArchive, BlocksValuesRewriteAndAlteredChunk)
{
    // 2049 = 128 * 16 + 1: chunks 0x00 to 0x7F fill block 0, and the one byte left over becomes
    // chunk 0x80 in block 1. Value numbers run on across blocks.
    std::vector<BYTE> big = Pattern(2049);
    CMemFile file(big.data(), (UINT)big.size());
    ASSERT_TRUE(WriteStreamToRegistry(file, kPath));
    const CString strBlock0 = CString(kPath) + "\\block_0x00000000";
    const CString strBlock1 = CString(kPath) + "\\block_0x00000001";
    EXPECT_EQ(ValueSize(strBlock0, "data_0x00000000"), 16u);
    EXPECT_EQ(ValueSize(strBlock0, "data_0x0000007F"), 16u);
    EXPECT_EQ(ValueSize(strBlock0, "data_0x00000080"), 0u);
    EXPECT_EQ(ValueSize(strBlock1, "data_0x00000080"), 1u);
    EXPECT_EQ(ValueSize(kPath, "data_integrity"), 48u);

    CMemFile back;
    ASSERT_TRUE(ReadStreamFromRegistry(back, kPath));
    ASSERT_EQ(back.GetLength(), 2049u);
    std::vector<BYTE> got(2049);
    // There is no seek before this read, so the comparison also needs ReadStreamFromRegistry to
    // leave the file at its start.
    back.Read(got.data(), 2049);
    EXPECT_EQ(got, big);

    // A second, shorter stream leaves only its own blocks.
    std::vector<BYTE> small = Pattern(20);
    CMemFile smallFile(small.data(), (UINT)small.size());
    ASSERT_TRUE(WriteStreamToRegistry(smallFile, kPath));
    EXPECT_FALSE(KeyExists(strBlock1));
    // 20 bytes are one chunk of 16 and one of 4; chunk 2 of the longer stream must be gone.
    EXPECT_EQ(ValueSize(strBlock0, "data_0x00000001"), 4u);
    EXPECT_EQ(ValueSize(strBlock0, "data_0x00000002"), 0u);

    // One altered chunk: the checksum disagrees.
    HKEY h = NULL;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, strBlock0, 0, KEY_WRITE, &h), ERROR_SUCCESS);
    BYTE altered[16];
    memcpy(altered, small.data(), 16);
    // One bit flips and the size stays 16, so the layout still looks whole and only the checksum
    // can tell.
    altered[5] ^= 0x40;
    ::RegSetValueExA(h, "data_0x00000000", 0, REG_BINARY, altered, 16);
    ::RegCloseKey(h);
    CMemFile bad;
    EXPECT_FALSE(ReadStreamFromRegistry(bad, kPath));
    DeleteRegistryEntry(HKEY_CURRENT_USER, kPath, NULL);
    EXPECT_FALSE(KeyExists(kPath));
}

TEST(RegistryArchive, ProfileStateUnderItsPath)
{
    CString strPath;
    BuildProfileRegistryPath(strPath, "CommandManager", "Tor*qu?lin", "TorquTests", "Profiles");
    EXPECT_EQ(std::string(strPath), "Software\\TorquTests\\Profiles\\Tavlo222\\Profiles\\Tor_qu_lin\\CommandManager");

    CUxCommandProfile source("Tor*qu?lin");
    CUxCommandItem* p = source.NewCommand(32771);
    p->SetBasic(false);
    p->m_nUsage = 9;
    source.m_nUsageTotal = 12;
    ASSERT_TRUE(source.SerializeProfileStateToRegistry("TorquTests", "Profiles", true));
    EXPECT_TRUE(KeyExists(strPath));

    CUxCommandProfile target("Tor*qu?lin");
    // The command must exist before reading, because a profile takes usage only for commands it
    // already has.
    target.NewCommand(32771)->SetBasic(false);
    ASSERT_TRUE(target.SerializeProfileStateToRegistry("TorquTests", "Profiles", false));
    EXPECT_EQ(target.m_nUsageTotal, 12u);
    EXPECT_EQ(target.GetCommand(32771)->m_nUsage, 9u);
    DeleteRegistryEntry(HKEY_CURRENT_USER, "Software\\TorquTests", NULL);
}
