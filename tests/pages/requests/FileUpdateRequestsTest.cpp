// The update requests of the start-up batch: the eight settings packages
// (0x0808) with the version of their copy in Setting\, and the files of the
// login answer's list (0x0708) with the version kept in the stored copy's
// header in ExternDll\.
#include <gtest/gtest.h>
#include "base/IniFile.h"
#include "base/SysPath.h"
#include "datastore/DataPaths.h"
#include "market/PacketHead.h"
#include "pages/FileUpdateRequests.h"
#include "pages/LoginStringLists.h"
#include "support/TestFiles.h"
#include <string>
#include <vector>

namespace {

// Checks the bytes of two kinds of update request field by field against files and version records
// prepared beforehand. The helpers read fields back out of a packet, release a batch, and compose
// a stored file whose header carries a chosen version. Each test puts its files in place first,
// then calls the builder and walks the packets in order. The builders depend on the profile, the
// directories and the shared login list, so that state has to be ready before the call.
long LongAt(const BYTE* p, int nOffset)
{
    long l;
    memcpy(&l, p + nOffset, sizeof(l));
    return l;
}

// The scan stops at the field's size, because a name that fills its field has no terminating zero.
std::string TextAt(const BYTE* p, int nOffset, int nSize)
{
    return std::string((const char*)p + nOffset, strnlen((const char*)p + nOffset, (size_t)nSize));
}

// The packets come from new[] and belong to the caller. Emptying the array afterwards leaves no
// dangling pointers in it.
void Free(CPtrArray& packets)
{
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] (BYTE*)packets[i];
    packets.RemoveAll();
}

// A stored listed file: i32 half, the first half, a 285-byte header whose
// i32 at 20 is the version, i32 rest, the rest, the header again.
std::string StoredFile(long lHalf, long lVersion, const std::string& data)
{
    std::string header(285, '\0');
    memcpy(&header[20], &lVersion, 4);
    std::string out((const char*)&lHalf, 4);
    out += data.substr(0, (size_t)(lHalf < (long)data.size() ? lHalf : (long)data.size()));
    out += header;
    // With half 3 and "abcdef" the rest is 3, the file is 584 bytes long and its version sits at
    // offset 4 + 3 + 20 = 27. With half 5000 all six bytes go into the first part and the rest
    // becomes -4994.
    long lRest = (long)data.size() - lHalf;
    out += std::string((const char*)&lRest, 4);
    out += data.substr((size_t)(lHalf < (long)data.size() ? lHalf : (long)data.size()));
    return out + header;
}

TEST(FileUpdateRequests, EightPackagesInOrderCarryTheVersionOfTheirCopyInSetting)
{
    const CString strProfile = GetAppProfilePath();
    const std::string strSetting = (LPCSTR)GetSysPath(SYSPATH_SETTING);
    const char* const kNames[] = {"selfBlock.zip", "_selfSetting.zip", "_selfSelfDir.zip", "_selfFace.zip",
                                  "_selfSplitDir.zip", "_selfSplitRestoreDir.zip", "_selfSplitSetting.zip",
                                  "_selfExternDll.zip"};
    const long kKinds[] = {27, 4, 5, 28, 24, 25, 26, 23};
    for (const char* pszName : kNames)
    {
        ::DeleteFileA((strSetting + pszName).c_str());
        WriteIniString("LastUpdated", pszName, "5", strProfile);   // a version without its file
    }
    struct Case
    {
        bool bFile;
        long lExpected;
    } cases[] = {{false, 0}, {true, 5}, {false, 0}};   // first start; the package kept; deleted again
    for (const Case& c : cases)
    {
        // The content is no real archive: the presence of the file alone decides whether the
        // recorded version 5 is sent.
        if (c.bFile)
            ASSERT_TRUE(testsupport::WriteWholeFile(strSetting + "_selfSetting.zip", std::string("PK")));
        else
            ::DeleteFileA((strSetting + "_selfSetting.zip").c_str());
        CPtrArray packets;
        CDWordArray lengths;
        BuildPackageUpdateRequests(6, packets, lengths, 258);
        ASSERT_EQ(8, packets.GetSize());
        for (int i = 0; i < 8; i++)
        {
            const BYTE* p = (const BYTE*)packets[i];
            SCOPED_TRACE(kNames[i]);
            // The 20-byte head, a 4-byte version, a 256-byte name and a 4-byte kind make 284. The
            // head counts what follows it in 8-byte units: 264 / 8 = 33.
            EXPECT_EQ(284u, lengths[i]);
            EXPECT_EQ(0x0808, *(const WORD*)p);
            EXPECT_EQ(6, p[2]);
            // The low two bits of this byte are masked off, so their value is left open here.
            EXPECT_EQ(1 << 2, p[3] & 0xFC) << "the quote link's server kind";
            EXPECT_EQ(33, ((const PacketHead*)p)->nCount);
            EXPECT_EQ(kNames[i], TextAt(p, 24, 256));
            EXPECT_EQ(kKinds[i], LongAt(p, 280));
            // Only the package at index 1 gets a file in this test. The other seven send 0
            // although the profile records 5 for them too.
            EXPECT_EQ(i == 1 ? c.lExpected : 0, LongAt(p, 20));
        }
        Free(packets);
    }
    // A name of 256 characters or more fills the field without a terminator.
    short nLength = 0;
    BYTE* p = BuildFileUpdateRequest(0x0808, 1, nLength, CString('n', 300), GetSysPath(SYSPATH_SETTING), 4);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(284, nLength);
    // All 256 bytes are compared raw, and the kind directly behind them shows that the
    // 300-character name did not run over its field.
    EXPECT_EQ(std::string(256, 'n'), std::string((const char*)p + 24, 256));
    EXPECT_EQ(4, LongAt(p, 280));
    delete[] p;
}

TEST(FileUpdateRequests, ListedFilesAskForTheNameBeforeTheColonWithTheStoredVersion)
{
    const std::string strDll = (LPCSTR)GetSysPath(SYSPATH_EXTERNDLL);
    ASSERT_TRUE(testsupport::WriteWholeFile(strDll + "Foo.dll", StoredFile(3, 41, "abcdef")));
    ASSERT_TRUE(testsupport::WriteWholeFile(strDll + "Long.dll", StoredFile(5000, 42, "abcdef")));
    // The 100 bytes hold the half, three data bytes and 93 of the 285 header bytes. The version
    // field at offset 27 is still inside, yet a version from an incomplete header must not be
    // sent.
    ASSERT_TRUE(testsupport::WriteWholeFile(strDll + "Cut.dll", StoredFile(3, 43, "abcdef").substr(0, 100)));
    ASSERT_TRUE(testsupport::WriteWholeFile(strDll + "Plain.dat", StoredFile(3, 44, "abcdef")));
    ::DeleteFileA((strDll + "Missing.dll").c_str());
    struct Case
    {
        const char* pszEntry;
        const char* pszAsked;   // null: no request
        long lVersion;
    } cases[] = {
        {"Foo.dll:x", "Foo.dll", 41},
        {":comment", NULL, 0},
        {"Long.dll", "Long.dll", 0},        // its half exceeds the file
        {"Cut.dll:c", "Cut.dll", 0},        // its header is cut short
        {"Plain.dat", "Plain.dat", 0},      // not a ".dll": always version 0
        {"Missing.dll", "Missing.dll", 0},
        {"FOO.DLL:a:b", "FOO.DLL", 41},
    };
    // The list is shared, so it is emptied before it is filled and again right after the build,
    // before a failed assertion can leave the test early.
    DataSourceStringList().RemoveAll();
    for (const Case& c : cases)
        DataSourceStringList().Add(c.pszEntry);
    CPtrArray packets;
    CDWordArray lengths;
    BuildLoginFileRequests(packets, lengths, 258, 13, 0);
    DataSourceStringList().RemoveAll();
    std::vector<const Case*> asked;
    for (const Case& c : cases)
        if (c.pszAsked != NULL)
            asked.push_back(&c);
    // Requests follow the order of the list, and an entry without a name takes no slot: seven
    // entries give six packets. The indexing below relies on this count.
    ASSERT_EQ((INT_PTR)asked.size(), packets.GetSize());
    for (size_t i = 0; i < asked.size(); i++)
    {
        const BYTE* p = (const BYTE*)packets[(INT_PTR)i];
        SCOPED_TRACE(asked[i]->pszEntry);
        // 292 is the 20-byte head plus 272. The count in the head is in bytes for this type, not
        // in 8-byte units as in the package request.
        EXPECT_EQ(292u, lengths[(INT_PTR)i]);
        EXPECT_EQ(0x0708, *(const WORD*)p);
        EXPECT_EQ(0, p[2]);
        EXPECT_EQ(1 << 2, p[3] & 0xFC);
        EXPECT_EQ(0, LongAt(p, 4)) << "requester";
        EXPECT_EQ(272, ((const PacketHead*)p)->nCount);
        EXPECT_EQ(13, *(const WORD*)(p + 20));
        EXPECT_EQ(asked[i]->lVersion, LongAt(p, 24));
        // The name ends at the first colon and keeps the spelling of the entry. FOO.DLL still gets
        // version 41 from Foo.dll, because Windows file names ignore case.
        EXPECT_EQ(asked[i]->pszAsked, TextAt(p, 36, 256));
    }
    Free(packets);
    // Starts at 5 so that the 0 below proves the builder cleared it.
    short nLength = 5;
    EXPECT_EQ(nullptr, BuildDllFileRequest("", nLength, 13, 0));
    EXPECT_EQ(0, nLength);
}

} // namespace
