// The web dialog's requests and file answers: the add-account request from
// the form's fields, the form's own checks, the express and download-index
// requests, the walk over a file answer (short and damaged ones) and where
// each record is written (never outside the client folder).
#include <gtest/gtest.h>
#include "info/webview/WebDialogRequests.h"
#include "base/SysPath.h"
#include "calc/LetterCoding.h"
#include "support/TestFiles.h"
#include <string>
#include <vector>

namespace {

// A packet field that is exactly full has no terminator, so the length is bounded by strnlen: a
// 16-byte field holding 16 characters yields all 16 and the read stops at nSize.
std::string Field(const BYTE* p, int nSize)
{
    return std::string((const char*)p, strnlen((const char*)p, nSize));
}

// A file answer of the type with the records (name, content).
std::vector<BYTE> FileAnswer(WORD wType, const std::vector<std::pair<std::string, std::string>>& records,
                             int nClaimed = -1)
{
    // Builds the layout the walk expects: a header with the type at 0 and the record count at 16,
    // then per record a name slot, a 4-byte length, the content and one zero byte. That zero byte
    // is not counted in the length, so a three-byte content takes four bytes after its length.
    std::vector<BYTE> answer(WEBDLG_ANSWER_HEADER, 0);
    memcpy(answer.data(), &wType, 2);
    // The default of -1 means the true number of records; zero or more is written as given, which
    // lets a test claim records that are not there.
    const int nCount = nClaimed >= 0 ? nClaimed : (int)records.size();
    memcpy(&answer[16], &nCount, 4);
    for (const auto& r : records)
    {
        std::vector<BYTE> name(WEBDLG_NAME_SLOT, 0);
        // An over-long name is cut to the slot; a name that fills it is left without a terminator.
        memcpy(name.data(), r.first.data(), std::min<size_t>(r.first.size(), WEBDLG_NAME_SLOT));
        answer.insert(answer.end(), name.begin(), name.end());
        const int nLength = (int)r.second.size();
        answer.insert(answer.end(), (const BYTE*)&nLength, (const BYTE*)&nLength + 4);
        answer.insert(answer.end(), r.second.begin(), r.second.end());
        answer.push_back(0);
    }
    return answer;
}

} // namespace

TEST(WebDialogRequests, TheAddAccountRequestCarriesTheFormsFields)
{
    // The upper-case USER must land in the same field as user, the plus sign must decode to a
    // space, and %D5%C5 must become two raw bytes.
    const AddUserForm form = ParseAddUserForm(
        "PimAddUsrCommand=2&USER=abcdefghijklmnop&password=pw+1&checkpassword=pw+1&limit=3&overtime=30&comment=%D5%C5");
    EXPECT_EQ("", std::string(CheckAddUserForm(form)));
    BYTE packet[WEBDLG_ADD_USER_SIZE];
    BuildAddUserRequest(form, 0x42, packet);
    EXPECT_EQ(0x0B30, *(const WORD*)packet);
    EXPECT_EQ(0x42, packet[2]);
    EXPECT_EQ(1, *(const short*)&packet[16]);
    EXPECT_EQ(2, packet[18]);
    // Sixteen characters fill the field without a terminator.
    EXPECT_EQ("abcdefghijklmnop", std::string((const char*)&packet[23], 16));
    EXPECT_EQ("pw 1", Field(&packet[39], 16));
    // The password field covers 39 to 54, so the byte at 55 must stay zero before the limit at 56.
    EXPECT_EQ(0, packet[55]);
    EXPECT_EQ(3, packet[56]);
    EXPECT_EQ(30, packet[57]);
    EXPECT_EQ("\xD5\xC5", Field(&packet[62], 128));
    // Names given without values.
    BuildAddUserRequest(ParseAddUserForm("PimAddUsrCommand&user=a&limit&overtime"), 1, packet);
    // A name without a value differs from a missing name: a bare command gives 0xFF, a bare limit
    // 1 and a bare overtime 5.
    EXPECT_EQ(0xFF, packet[18]);
    EXPECT_EQ(1, packet[56]);
    EXPECT_EQ(5, packet[57]);
    // The packet still holds 0xFF and 1 from the build before, so the zeros below also show that a
    // build overwrites what it finds.
    BuildAddUserRequest(ParseAddUserForm("user=a"), 1, packet);
    EXPECT_EQ(0, packet[18]);
    EXPECT_EQ(0, packet[56]);
}

TEST(WebDialogRequests, TheFormsChecksComeInOrder)
{
    // Each row satisfies the checks before its own and fails the next one, which pins the order.
    // The last row passes them all and expects an empty message.
    const struct
    {
        const char* pszQuery;
        const char* pszMessage;
    } cases[] = {
        {"user=&password=a", "请输入用户名称！"},
        {"user=u&password=", "请输入密码！"},
        {"user=u&password=a&checkpassword=", "请输入确认密码！"},
        {"user=u&password=a&checkpassword=b", "密码不一致，请重新输入密码！"},
        {"user=u&password=a&checkpassword=a&limit=", "请输入同时最大登录数！"},
        {"user=u&password=a&checkpassword=a&limit=1&overtime=", "请输入最大超时（分）！"},
        {"user=u&password=a&checkpassword=a&limit=1&overtime=5", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pszMessage, std::string(CheckAddUserForm(ParseAddUserForm(c.pszQuery)))) << c.pszQuery;
}

TEST(WebDialogRequests, TheExpressRequestHasASlotPerNameAndASpare)
{
    const CString strA = EncodeLetters("news\\a.txt", 10);
    const CString strB = EncodeLetters("b.htm", 5);
    // The argument starts at the first name's letters, after its command word; later names are
    // introduced by the command word again.
    const std::vector<BYTE> packet = BuildExpressRequest(strA + "&PimExpressCommand" + strB, 7);
    // The header of 20 bytes and three slots of 260 make 800: two slots for the names, at 20 and
    // 280, and the spare at 540.
    ASSERT_EQ(2u * 260 + 280, packet.size());
    EXPECT_EQ(9, *(const WORD*)packet.data());
    EXPECT_EQ(7, packet[2]);
    EXPECT_EQ(2, *(const int*)&packet[16]);
    EXPECT_EQ("news\\a.txt", Field(&packet[20], 260));
    EXPECT_EQ("b.htm", Field(&packet[280], 260));
    BYTE index[WEBDLG_DOWNLOAD_INDEX_SIZE];
    BuildDownloadIndexRequest("list/index.dat", 9, index);
    EXPECT_EQ(8, *(const short*)index);
    EXPECT_EQ(9, index[2]);
    // This request carries no count, so its name starts at 16 instead of 20.
    EXPECT_EQ("list/index.dat", Field(&index[16], 260));
}

TEST(WebDialogRequests, AFileAnswerIsWalkedWithinItsBytes)
{
    std::vector<std::string> names;
    auto collect = [&](const CString& strName, const BYTE*, int) { names.push_back((LPCSTR)strName); };
    // The empty b.txt still has its length and closing zero byte, so c.txt is found only if the
    // walk steps over both.
    std::vector<BYTE> answer = FileAnswer(9, {{"a.txt", "one"}, {"b.txt", ""}, {"c.txt", "three"}});
    EXPECT_EQ(3, WalkFileAnswer(answer.data(), (int)answer.size(), collect));
    EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt", "c.txt"}), names);
    // A record whose length runs past the answer ends the walk; so does a
    // count larger than the records; a short header gives nothing.
    names.clear();
    std::vector<BYTE> cut = FileAnswer(9, {{"a.txt", "one"}, {"b.txt", "two"}});
    // Cutting three bytes leaves one byte of the second record's content while its length still
    // says 3, so just the first record counts.
    cut.resize(cut.size() - 3);
    EXPECT_EQ(1, WalkFileAnswer(cut.data(), (int)cut.size(), collect));
    std::vector<BYTE> more = FileAnswer(9, {{"a.txt", "one"}}, 5);
    EXPECT_EQ(1, WalkFileAnswer(more.data(), (int)more.size(), collect));
    std::vector<BYTE> negative = FileAnswer(9, {{"a.txt", "one"}});
    const int nBad = -5;
    // The first record's length lies behind the 20-byte header and the 260-byte name slot. A
    // negative length must end the walk rather than move it backwards.
    memcpy(&negative[20 + 260], &nBad, 4);
    EXPECT_EQ(0, WalkFileAnswer(negative.data(), (int)negative.size(), collect));
    // One byte less than the header: the count at 16 to 19 is not whole and may not be read.
    EXPECT_EQ(0, WalkFileAnswer(answer.data(), 19, collect));
}

TEST(WebDialogRequests, RecordsAreWrittenOnlyInsideTheClientFolder)
{
    const std::string strApp = std::string(GetAppDir());
    testsupport::RemoveFolderTree(strApp + "webdlg");
    // The zero in the middle shows that the content is written by its length and not as a string.
    const BYTE content[] = {'x', 0, 'y'};
    // Under its own name: plain names and sub-folders only.
    EXPECT_EQ(strApp + "webdlg\\sub\\a.txt", std::string(SaveAnswerFile("webdlg/sub/a.txt", content, 3, FALSE)));
    EXPECT_EQ(std::string("x\0y", 3), testsupport::ReadWholeFile(strApp + "webdlg\\sub\\a.txt"));
    // Parent steps, also behind a valid folder, drive and root paths, a colon, a device name and
    // an empty name are each refused with an empty path.
    for (const char* pszHostile : {"..\\evil.txt", "webdlg\\..\\..\\evil.txt", "C:\\evil.txt", "\\evil.txt",
                                   "webdlg\\a:b", "webdlg\\con", ""})
        EXPECT_EQ("", std::string(SaveAnswerFile(pszHostile, content, 3, FALSE))) << pszHostile;
    EXPECT_FALSE(testsupport::PathExists(strApp + "..\\evil.txt"));
    // Under the temporary folder: an unusable name is 临时.tmp, a taken one
    // gets a fresh name.
    const std::string strTemp = std::string(GetSysPath(SYSPATH_SELFTEMP));
    ::DeleteFileA((strTemp + "临时.tmp").c_str());
    ::DeleteFileA((strTemp + "临时1.tmp").c_str());
    EXPECT_EQ(strTemp + "临时.tmp", std::string(SaveAnswerFile("a:b", content, 3, TRUE)));
    // The file from the call before now occupies 临时.tmp, so the next unusable name gets the number
    // 1. Both were deleted above to make this order certain.
    EXPECT_EQ(strTemp + "临时1.tmp", std::string(SaveAnswerFile("..\\x", content, 3, TRUE)));
    ::DeleteFileA((strTemp + "plain.htm").c_str());
    EXPECT_EQ(strTemp + "plain.htm", std::string(SaveAnswerFile("plain.htm", content, 3, TRUE)));
    testsupport::RemoveFolderTree(strApp + "webdlg");
}
