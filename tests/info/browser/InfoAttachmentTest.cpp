// The attachments of an information item: the records at the end of its
// content, the file names that may be opened, and opening a fetched file
// through the one replaceable shell call.
#include <gtest/gtest.h>
#include "info/browser/InfoAttachment.h"
#include "info/browser/InfoLocalFiles.h"
#include "support/TestFiles.h"
#include <string>
#include <vector>

namespace {

// Builds one record: the name at the start and zeros up to INFO_ATTACHMENT_RECORD_SIZE, so the
// name is NUL-terminated. The copy has no length check, so the name must be shorter than a record.
std::string Record(const char* pszName)
{
    std::string s(INFO_ATTACHMENT_RECORD_SIZE, '\0');
    memcpy(&s[0], pszName, strlen(pszName));
    return s;
}

// Slots beyond INFO_ITEM_SLOTS are dropped; slots not given stay zero, which the cases below rely
// on to mean "no attachment". A nonzero lIndexNumber makes the first slot a count instead.
InfoItem SlotItem(std::vector<long> slots, long lIndexNumber = 0)
{
    InfoItem item;
    memset(&item, 0, sizeof(item));
    item.cKind = INFO_ITEM_FULL_KIND;
    item.lIndexNumber = lIndexNumber;
    for (size_t i = 0; i < slots.size() && i < INFO_ITEM_SLOTS; ++i)
        item.lSlots[i] = slots[i];
    return item;
}

// Ends each name with a bar, so one string comparison checks number, order and spelling; an empty
// array gives an empty string.
std::string Names(const InfoAttachmentArray& arr)
{
    std::string s;
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        s += std::string(arr[i]->szName) + "|";
    return s;
}

struct Opened
{
    std::string strPath;
    std::string strVerb;
};
// Global because RecordOpen is installed as a plain function pointer and has no object to write
// to.
std::vector<Opened> g_opened;

// Stands in for the shell call: it notes the request and starts nothing. A NULL verb is stored as
// "(default)" to tell it from an empty one.
INT_PTR RecordOpen(LPCSTR lpszPath, LPCSTR lpszVerb)
{
    g_opened.push_back({lpszPath != NULL ? lpszPath : "", lpszVerb != NULL ? lpszVerb : "(default)"});
    return 42;
}

} // namespace

TEST(InfoAttachment, TheRecordsAtTheEndOfTheContentBecomeEntries)
{
    // The body already ends in CR LF, yet the expected texts have one more: the split adds a line
    // end regardless.
    const std::string strBody = "正文\r\n";
    const std::string strTwo = strBody + Record("附件甲.txt") + Record("附件乙.pdf");
    const struct
    {
        const char* pszWhat;
        InfoItem item;
        std::string strContent;
        std::string strText;
        std::string strNames;
    } cases[] = {
        {"slot item: two slots set", SlotItem({11, 0, 12}), strTwo, strBody + "\r\n", "附件甲.txt|附件乙.pdf|"},
        {"numbered item: the first slot counts", SlotItem({2}, 12345), strTwo, strBody + "\r\n", "附件甲.txt|附件乙.pdf|"},
        {"no attachments: all text", SlotItem({}), strBody, strBody + "\r\n", ""},
        // Claiming more records than the content holds: text only.
        {"records beyond the bytes", SlotItem({11, 12, 13}), strBody + Record("a.txt"), strBody + "a.txt\r\n", ""},
        // A count no content can hold: all of it is text (to its first NUL).
        {"a negative count", SlotItem({-1}, 7), strTwo, strBody + "附件甲.txt\r\n", ""},
        {"a count past any content", SlotItem({1000000}, 7), strTwo, strBody + "附件甲.txt\r\n", ""},
    };
    for (const auto& c : cases)
    {
        InfoAttachmentArray arr;
        CString strText;
        // The result is 1 even where the claimed records don't fit; the content then becomes text
        // up to its first NUL, which is the padding after the first name.
        EXPECT_EQ(1, SplitInfoContent(c.item, (const BYTE*)c.strContent.data(), (int)c.strContent.size(), strText, arr,
                                      NULL, NULL))
            << c.pszWhat;
        EXPECT_EQ(c.strText, (LPCSTR)strText) << c.pszWhat;
        EXPECT_EQ(c.strNames, Names(arr)) << c.pszWhat;
        FreeInfoAttachments(arr);
    }
    // Entry fields: the slot at the position, the tag position + 1 with 0x80.
    InfoAttachmentArray arr;
    CString strText;
    SplitInfoContent(SlotItem({11, 0, 12}), (const BYTE*)strTwo.data(), (int)strTwo.size(), strText, arr, NULL, NULL);
    ASSERT_EQ(2, arr.GetSize());
    EXPECT_EQ(11, arr[0]->lNumber);
    EXPECT_EQ(0x81, arr[0]->cTag);
    // Entries go by position, not by set slot: the second takes lSlots[1], which is 0, and not the
    // 12 in lSlots[2].
    EXPECT_EQ(0, arr[1]->lNumber);
    EXPECT_EQ(0x82, arr[1]->cTag);
    FreeInfoAttachments(arr);
    // Missing data or a zero length gives 0, whatever the other argument says.
    EXPECT_EQ(0, SplitInfoContent(SlotItem({}), NULL, 5, strText, arr, NULL, NULL));
    EXPECT_EQ(0, SplitInfoContent(SlotItem({}), (const BYTE*)"x", 0, strText, arr, NULL, NULL));
}

TEST(InfoAttachment, TaggedHeadersAtTheEndOfTheTextAreCutOff)
{
    std::string strFirst(INFO_TAGGED_HEADER_SIZE, 'a');
    strFirst[INFO_TAGGED_HEADER_KIND_AT] = 1;
    std::string strSecond(INFO_TAGGED_HEADER_SIZE, 'b');
    strSecond[INFO_TAGGED_HEADER_KIND_AT] = 2;
    // The order matters: text, header of kind 1, header of kind 2, then as many records as the
    // item counts, here one.
    const std::string strContent = "正文" + strFirst + strSecond + Record("a.txt");
    InfoAttachmentArray arr;
    CString strText, strHeader1, strHeader2;
    ASSERT_EQ(1, SplitInfoContent(SlotItem({5}), (const BYTE*)strContent.data(), (int)strContent.size(), strText, arr,
                                  &strHeader1, &strHeader2));
    EXPECT_STREQ("正文\r\n", strText);
    // Only the first nine bytes are compared, so the rest of each header is left unchecked.
    EXPECT_EQ(std::string(strFirst.data(), 9), std::string((LPCSTR)strHeader1, 9));
    EXPECT_EQ(std::string(strSecond.data(), 9), std::string((LPCSTR)strHeader2, 9));
    EXPECT_EQ("a.txt|", Names(arr));
    FreeInfoAttachments(arr);
}

TEST(InfoAttachment, OnlyPlainExtensionsOfKindsThatAreNotProgramsMayBeOpened)
{
    // An empty extension means refused. The last dot decides, so "x.pdf.bat" is judged as .bat;
    // accepted extensions come back in lower case, and a space, a tilde or a non-ASCII character
    // in one refuses the name.
    const struct
    {
        const char* pszName;
        const char* pszExtension;
    } cases[] = {
        {"附件甲.txt", ".txt"}, {"report.PDF", ".pdf"}, {"a.b.doc2", ".doc2"},
        {"x.exe", ""}, {"x.pdf.bat", ""}, {"X.EXE", ""}, {"run.Js", ""}, {"a.ps1", ""}, {"setup.msi", ""},
        {"link.lnk", ""}, {"t.hta", ""}, {"noextension", ""}, {"dot.", ""}, {"sp.p df", ""}, {"x.tx~t", ""},
        {"x.exe ", ""}, {"x.中文", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.pszExtension, SafeOpenExtension(c.pszName)) << c.pszName;
}

TEST(InfoAttachment, AFetchedFileIsOpenedThroughTheShellCallOnlyWhenItsKindIsSafe)
{
    ShellOpenFn pOld = g_pfnShellOpenFile;
    // Must be set before the first OpenDataAsTempFile, or the test would launch a real program.
    g_pfnShellOpenFile = &RecordOpen;
    g_opened.clear();
    const std::string strData = "%PDF-1.4 data";
    const CString strPath = OpenDataAsTempFile(strData.data(), (int)strData.size(), "附件乙.pdf");
    // Stops here if nothing was recorded, since the next lines index g_opened[0].
    ASSERT_EQ(1u, g_opened.size());
    EXPECT_EQ((LPCSTR)strPath, g_opened[0].strPath);
    EXPECT_EQ("(default)", g_opened[0].strVerb);
    // The temporary file has to keep the extension, because the shell picks the program by it.
    EXPECT_EQ(".pdf", g_opened[0].strPath.substr(g_opened[0].strPath.size() - 4));
    EXPECT_EQ(strData, testsupport::ReadWholeFile((LPCSTR)strPath));
    ::DeleteFileA(strPath);
    for (const char* pszName : {"x.exe", "x.pdf.bat", "noextension"})
    {
        EXPECT_TRUE(OpenDataAsTempFile(strData.data(), (int)strData.size(), pszName).IsEmpty()) << pszName;
    }
    // Still the one call from the PDF: the refused names never reached the shell call.
    EXPECT_EQ(1u, g_opened.size());
    g_pfnShellOpenFile = pOld;
}
