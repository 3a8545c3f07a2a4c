// The memo book: its files, the real dialog with its editors under a frame,
// saving, deleting, closing and the index that the K-line marks read.
#include "features/tools/MemoBookFiles.h"
#include "features/tools/MemoInfoDataBrowseDlg.h"
#include "features/tools/ToolsRes.h"
#include "controls/MemoBookAccess.h"
#include "market/MemoIndex.h"
#include "market/MemoIndexReader.h"
#include "base/SysPath.h"
#include "toolbars/RichEditViewExt.h"
#include "support/OwnWindows.h"
#include "support/RealClick.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "support/WindowCapture.h"
#include <gtest/gtest.h>
#include <process.h>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

// MFC's AfxGetApp() finds the application through this global, whose constructor registers it
// before main runs. The fixture below borrows it to name its frame as the main window.
CWinApp theApp("ToolsTest");

// The path ends in a backslash, so callers append a book's folder name directly.
// FolderNamesAndContentPaths checks that the real content path starts with this same folder, so
// the two have to move together.
std::string MemoFolder()
{
    return ModuleFolder() + "Memo\\";
}

// The code is copied without a terminator, at most six bytes of it, into a zeroed key. A shorter
// code such as ".." is therefore followed by zeros, and "" gives a key without a code, which
// NotesOfOneSecondKeepBothTexts uses to reach the default book.
StockKey Key(WORD wMarket, const char* pszCode)
{
    StockKey key = {};
    key.wMarketType = wMarket;
    memcpy(key.szCode, pszCode, strlen(pszCode) < 6 ? strlen(pszCode) : 6);
    return key;
}

// The record is cleared first because Bytes() writes its whole memory to a file, including the
// title bytes behind the terminator. The title is copied without a length check, so it has to fit
// szTitle together with its terminator.
MemoRecord Record(const char* pszTitle, int nDate, int32_t tCreate)
{
    MemoRecord record;
    memset(&record, 0, sizeof(record));
    strcpy(record.szTitle, pszTitle);
    record.nDate = nDate;
    record.nCreateTime = tCreate;
    return record;
}

// A record's memory is its form in the index file. The length is passed explicitly because the
// zero bytes inside would otherwise end the string early.
std::string Bytes(const MemoRecord& record)
{
    return std::string((const char*)&record, sizeof(record));
}

// Each key goes in as a press followed by its release, and the whole row is handed over in one
// SendInput call. The input reaches whatever window has the keyboard focus, so the caller has to
// bring the editor to the front first.
void SendKeys(const std::vector<WORD>& keys)
{
    std::vector<INPUT> in;
    for (WORD vk : keys)
    {
        INPUT down = {};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = vk;
        INPUT up = down;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        in.push_back(down);
        in.push_back(up);
    }
    ::SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
}

// The letters and digits of a text as keys (upper case letters come out
// small: the editors see what a user types without Shift).
std::vector<WORD> KeysOf(const char* psz)
{
    // The virtual key codes of letters and digits equal their upper case ASCII codes: 'b' becomes
    // 0x42, '1' stays 0x31. The cast keeps a byte above 127 from reaching toupper as a negative
    // number. "buy at 10" gives nine keys.
    std::vector<WORD> keys;
    for (; *psz; psz++)
        keys.push_back(*psz == ' ' ? VK_SPACE : (WORD)toupper((unsigned char)*psz));
    return keys;
}

// Answers the confirmation box "提示" of this process with the button.
unsigned __stdcall AnswerPrompt(void* pArg)
{
    // The argument points to a variable of the starting thread, which must stay alive and
    // unchanged until this thread has ended.
    const int nButton = *(int*)pArg;
    HWND hBox = NULL;
    WaitFor([&] { return (hBox = FindOwnVisibleWindow("#32770", "提示")) != NULL; }, "the prompt");
    // The answer is posted, not sent, so this thread does not wait for the box to close. Without a
    // box nothing is posted, and the thread still ends.
    if (hBox != NULL)
        ::PostMessageA(hBox, WM_COMMAND, nButton, 0);
    return 0;
}

// Gives each test an empty memo folder, a visible frame as the application's main window and the
// installed dialog class. Open() sets m_pBook, and the helpers Item, Text and Press work on that
// dialog, so they need a successful Open() first.
class MemoBookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared here as well as in TearDown, since a run that was broken off may have left notes
        // that would change the row counts.
        RemoveFolderTree(MemoFolder());
        // A CFrameWnd deletes itself when its window is destroyed, so it has to come from new, and
        // TearDown calls DestroyWindow without a delete.
        m_pMain = new CFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700)));
        m_pMain->ShowWindow(SW_SHOW);
        AfxGetApp()->m_pMainWnd = m_pMain;
        CMemoInfoDataBrowseDlg::Install();
    }
    void TearDown() override
    {
        // GetSafeHwnd reads the dialog object itself, which is gone once its window is destroyed.
        // A test that closes the book must therefore set m_pBook to NULL before it ends.
        if (m_pBook != NULL && ::IsWindow(m_pBook->GetSafeHwnd()))
            m_pBook->DestroyWindow();
        // MFC posts a quit message when the application's main window is destroyed. Letting go of
        // the frame first keeps that message out of the queue that the next test pumps.
        AfxGetApp()->m_pMainWnd = NULL;
        m_pMain->DestroyWindow();
        RemoveFolderTree(MemoFolder());
    }
    // The cast gives NULL both when no dialog comes back and when it is of another class, so a
    // test needs just one check of the result.
    CMemoInfoDataBrowseDlg* Open(const StockKey* pKey)
    {
        CPimBaseDialog* pBook = ShowMemoInfoDataBrowseDlg(m_pMain, pKey, 0, false);
        m_pBook = dynamic_cast<CMemoInfoDataBrowseDlg*>(pBook);
        return m_pBook;
    }
    HWND Item(int nId) { return ::GetDlgItem(m_pBook->GetSafeHwnd(), nId); }
    std::string Text(int nId)
    {
        // Text longer than 1023 bytes comes back cut. The texts of these tests are far shorter.
        char sz[1024] = "";
        ::GetWindowTextA(Item(nId), sz, sizeof(sz));
        return sz;
    }
    // The click is sent, so the button's handler has finished when this returns and its results
    // can be checked at once. A handler that raises a modal box holds the call until the box is
    // answered, which is why the delete test starts AnswerPrompt beforehand.
    void Press(int nId) { ::SendMessageA(Item(nId), BM_CLICK, 0, 0); }
    // Writes a book's index as the dialog will find it, so it has to run before Open(). The nExtra
    // bytes form an incomplete record at the end: two records of 335 bytes and 30 extra make 700.
    void Seed(const char* pszBook, const std::vector<MemoRecord>& records, size_t nExtra = 0)
    {
        std::string strIndex;
        for (const MemoRecord& r : records)
            strIndex += Bytes(r);
        strIndex += std::string(nExtra, 'z');
        MakeDir((MemoFolder() + pszBook).c_str(), TRUE);
        ASSERT_TRUE(WriteWholeFile(MemoFolder() + pszBook + "\\" + pszBook + ".idx", strIndex));
    }
    void Click(HWND hWnd, const char* pszWhat)
    {
        // The rectangle is read inside the callback, at the time of the click, so a window that
        // has moved since the call is still hit at its centre.
        ASSERT_TRUE(ClickWhenReady(hWnd, [&](POINT& pt) {
            RECT rc;
            ::GetWindowRect(hWnd, &rc);
            pt = Centre(rc);
            return true;
        }, pszWhat));
    }
    CFrameWnd* m_pMain = NULL;
    // Not owned: the dialog deletes itself with its window.
    CMemoInfoDataBrowseDlg* m_pBook = NULL;
};

} // namespace

TEST(MemoBookFiles, IndexGivesTheWholeRecordsOnly)
{
    struct Case
    {
        size_t nSize;
        int nRecords;
    };
    // One record takes 335 bytes. So 334 bytes hold none, 700 hold two with 30 left over, and 1005
    // hold exactly three.
    const Case cases[] = {{0, 0}, {334, 0}, {335, 1}, {700, 2}, {1005, 3}};
    for (const Case& c : cases)
    {
        std::string strBytes;
        // Builds at least nSize bytes: for 700 the loop runs for i = 0, 1 and 2 and gives 1005.
        for (int i = 0; i * 335 < (int)c.nSize; i++)
        {
            MemoRecord r = Record("t", 20240102, 1000 + i);
            r.nState = 7;   // a file's state byte never counts
            strBytes += Bytes(r);
        }
        // Cuts the last record short, so the leftover bytes are the genuine start of a record. For
        // 700 these are the first 30 bytes of the third one.
        strBytes.resize(c.nSize, 'q');
        CPtrArray arr;
        EXPECT_EQ(c.nRecords, ParseMemoIndex((const BYTE*)strBytes.data(), strBytes.size(), arr)) << c.nSize;
        ASSERT_EQ(c.nRecords, (int)arr.GetSize());
        for (INT_PTR i = 0; i < arr.GetSize(); i++)
        {
            const MemoRecord* p = (const MemoRecord*)arr[i];
            EXPECT_EQ(MEMO_STATE_SAVED, p->nState);
            EXPECT_EQ(1000 + i, p->nCreateTime);
            // The parser allocates the records and the array holds plain pointers, so the caller
            // has to delete each one.
            delete p;
        }
    }
}

// The K-line page reads a security's index again at a recalculation only
// when it is another security's or the file was written since.
TEST(MemoBookFiles, AnUnchangedIndexIsNotReadAgain)
{
    RemoveFolderTree(MemoFolder());
    const StockKey first = Key(0x1101, "600010"), second = Key(0x1101, "600011");
    MakeDir((MemoFolder() + "600010").c_str(), TRUE);
    const std::string strIndex = MemoFolder() + "600010\\600010.idx";
    const auto WriteRecords = [&](int nCount, const char* pszTitle) {
        std::string strBytes;
        for (int i = 0; i < nCount; i++)
            strBytes += Bytes(Record(pszTitle, 20240102, 1000 + i));
        ASSERT_TRUE(WriteWholeFile(strIndex, strBytes));
    };
    // Reads the first element, so it may be used on a filled array alone; the assertion on the
    // size comes before it.
    const auto Title = [](const CPtrArray& arr) { return std::string(((const MemoRecord*)arr[0])->szTitle); };
    WriteRecords(2, "a");
    CPtrArray arr;
    // A fresh stamp matches no file, so the first call has to read. Each call compares with the
    // stamp of the call before, hence array and stamp must be passed on as a pair.
    MemoIndexStamp stamp;
    EXPECT_TRUE(RefreshMemoIndex(&first, arr, stamp));
    EXPECT_EQ(2, arr.GetSize());
    // FALSE means that the array was left as it was, with its two records still valid.
    EXPECT_FALSE(RefreshMemoIndex(&first, arr, stamp));
    EXPECT_EQ(2, arr.GetSize());

    // Longer; the same length written at another time.
    WriteRecords(3, "b");
    EXPECT_TRUE(RefreshMemoIndex(&first, arr, stamp));
    ASSERT_EQ(3, arr.GetSize());
    WriteRecords(3, "c");
    // The right to write attributes is enough to set a file time; the content is not opened for
    // writing.
    HANDLE h = ::CreateFileA(strIndex.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    FILETIME ftOther = stamp.ftWrite;
    // The write time is set by hand because two writes in quick succession could carry the same
    // one. One step of the high part is 2^32 units of 100 ns, about seven minutes, and it goes
    // back in time: a different stamp counts, not just a newer one.
    ftOther.dwHighDateTime -= 1;
    ASSERT_TRUE(::SetFileTime(h, NULL, NULL, &ftOther));
    ::CloseHandle(h);
    EXPECT_TRUE(RefreshMemoIndex(&first, arr, stamp));
    ASSERT_EQ(3, arr.GetSize());
    EXPECT_EQ("c", Title(arr));

    // Another security without an index, then the first again; a file gone.
    EXPECT_TRUE(RefreshMemoIndex(&second, arr, stamp));
    // The records of the first security must not stay in the array when the second has no index.
    // The stamp now belongs to the second, so returning to the first reads its unchanged file
    // again.
    EXPECT_EQ(0, arr.GetSize());
    EXPECT_TRUE(RefreshMemoIndex(&first, arr, stamp));
    EXPECT_EQ(3, arr.GetSize());
    ASSERT_TRUE(::DeleteFileA(strIndex.c_str()));
    // A file that has gone counts as a change and empties the array. The next call finds it still
    // missing, which is no change.
    EXPECT_TRUE(RefreshMemoIndex(&first, arr, stamp));
    EXPECT_EQ(0, arr.GetSize());
    EXPECT_FALSE(RefreshMemoIndex(&first, arr, stamp));
    FreeMemoIndex(arr);
    RemoveFolderTree(MemoFolder());
}

// The K-line page's reads of an index go to a thread of their own: the
// asking thread learns of the end from its messages, takes the records, and
// asks for nothing again while the file is unchanged. A reader let go
// before its read ends is not called.
TEST(MemoBookFiles, TheIndexIsReadOffTheAskingThread)
{
    RemoveFolderTree(MemoFolder());
    const StockKey key = Key(0x1101, "600012");
    MakeDir((MemoFolder() + "600012").c_str(), TRUE);
    const std::string strIndex = MemoFolder() + "600012\\600012.idx";
    std::string strBytes;
    for (int i = 0; i < 3; i++)
        strBytes += Bytes(Record("r", 20240102, 1000 + i));
    ASSERT_TRUE(WriteWholeFile(strIndex, strBytes));

    // Note has the form of a plain callback and gets the object back through its void pointer. The
    // recorded thread id lets the test prove that the call came on the asking thread.
    struct Ended
    {
        int nCalls = 0;
        DWORD dwThread = 0;
        static void Note(void* p)
        {
            static_cast<Ended*>(p)->nCalls++;
            static_cast<Ended*>(p)->dwThread = ::GetCurrentThreadId();
        }
    } ended;
    CPtrArray arr;
    MemoIndexStamp stamp;
    {
        // The inner block ends the reader's life while its last read is still under way.
        CMemoIndexReader reader(&Ended::Note, &ended);
        EXPECT_FALSE(reader.Refresh(NULL, stamp));
        ASSERT_TRUE(reader.Refresh(&key, stamp));
        // Nothing is taken before the asking thread hears of the end, and
        // the same file is not asked for twice.
        EXPECT_TRUE(reader.IsReading());
        EXPECT_FALSE(reader.TakeRead(arr, stamp));
        EXPECT_FALSE(reader.Refresh(&key, stamp));
        // The end of the read arrives as a message, so the test has to pump. Until then
        // IsReading() stays true and TakeRead() gives nothing, even if the reading itself is long
        // done.
        ASSERT_TRUE(PumpUntil([&] { return ended.nCalls == 1; }, "the end of the read"));
        EXPECT_EQ(::GetCurrentThreadId(), ended.dwThread);
        EXPECT_FALSE(reader.IsReading());
        ASSERT_TRUE(reader.TakeRead(arr, stamp));
        EXPECT_EQ(3, arr.GetSize());
        // Three records of 335 bytes: 1005. Taking the records also fills in the stamp, and the
        // next Refresh() compares the file with it.
        EXPECT_EQ(strBytes.size(), stamp.nSize);
        EXPECT_FALSE(reader.TakeRead(arr, stamp)) << "taken once";
        EXPECT_EQ(3, arr.GetSize());
        EXPECT_FALSE(reader.Refresh(&key, stamp)) << "unchanged";

        // Written again: read again.
        ASSERT_TRUE(WriteWholeFile(strIndex, strBytes + Bytes(Record("s", 20240103, 2000))));
        ASSERT_TRUE(reader.Refresh(&key, stamp));
        ASSERT_TRUE(PumpUntil([&] { return ended.nCalls == 2; }, "the end of the second read"));
        ASSERT_TRUE(reader.TakeRead(arr, stamp));
        EXPECT_EQ(4, arr.GetSize());

        // Let go while reading.
        ASSERT_TRUE(::DeleteFileA(strIndex.c_str()));
        // The missing file differs from the stamp, so a read starts. The closing brace destroys
        // the reader before any message is pumped.
        ASSERT_TRUE(reader.Refresh(&key, stamp));
    }
    CMemoIndexReader other(&Ended::Note, &ended);
    ASSERT_TRUE(other.Refresh(&key, MemoIndexStamp()));
    // The count goes from 2 to 3, not to 4: the read of the destroyed reader adds no call.
    // TakeRead() then confirms that the call belongs to this reader.
    ASSERT_TRUE(PumpUntil([&] { return ended.nCalls == 3; }, "the end of the other reader's read"));
    EXPECT_TRUE(other.TakeRead(arr, stamp));
    EXPECT_EQ(0, arr.GetSize()) << "no file, no records";
    FreeMemoIndex(arr);
    RemoveFolderTree(MemoFolder());
}

// Two limits apply: the title editor takes 64 characters, the record's field 64 bytes. They differ
// as soon as a character takes two bytes.
TEST(MemoBookFiles, TitlesAreTheFirstLineOfAtMost64Characters)
{
    const std::string strCjk = "备忘";   // GBK: the literals are
    struct Case
    {
        std::string strContent;
        std::string strTitle;        // the title editor's text
        std::string strRecord;       // the record's field (at most 64 bytes)
    };
    // Twenty times two characters make 40 characters or 80 bytes, which is within the editor's
    // limit but too long for the record. Sixteen times two make 32 characters or 64 bytes, just
    // what the record keeps.
    std::string strCjk40, strCjk32;
    for (int i = 0; i < 20; i++)
        strCjk40 += strCjk;
    for (int i = 0; i < 16; i++)
        strCjk32 += strCjk;
    const Case cases[] = {
        {"first line\r\nsecond", "first line", "first line"},
        {std::string(70, 'x'), std::string(64, 'x'), std::string(64, 'x')},
        {strCjk40, strCjk40, strCjk32},
        {"\r\nrest", "", ""},
    };
    for (const Case& c : cases)
    {
        const CString strTitle = MemoTitleFromContent(c.strContent.c_str());
        EXPECT_EQ(c.strTitle, std::string(strTitle)) << c.strContent;
        MemoRecord r = Record("", 0, 0);
        SetMemoTitle(r, strTitle);
        EXPECT_EQ(c.strRecord, std::string(r.szTitle)) << c.strContent;
    }
}

TEST(MemoBookFiles, FolderNamesAndContentPaths)
{
    CString strName;
    StockKey key = Key(0x1101, "600000");
    ASSERT_TRUE(GetMemoBookName(&key, strName));
    EXPECT_EQ("600000", std::string(strName));
    // No key at all stands for the default book.
    ASSERT_TRUE(GetMemoBookName(NULL, strName));
    EXPECT_EQ("default", std::string(strName));
    // A code that is no plain name never names a folder.
    for (const char* pszCode : {"..", "a\\b", "c:x", "a/b"})
    {
        key = Key(0x1101, pszCode);
        EXPECT_FALSE(GetMemoBookName(&key, strName)) << pszCode;
        // A refused code also empties the name, so the "default" left by the call before cannot be
        // taken for the answer.
        EXPECT_TRUE(strName.IsEmpty());
    }
    const MemoRecord r = Record("t", 20240102, 1700000000);
    // The creation time is the name of the content file. Two notes of one book with the same time
    // would share a text, hence NextFreeMemoTime.
    EXPECT_EQ(MemoFolder() + "default\\1700000000.cnt", std::string(GetMemoContentPath("default", r)));
}

TEST(MemoBookFiles, NewNotesTakeTheNextFreeSecond)
{
    RemoveFolderTree(MemoFolder());
    MakeDir((MemoFolder() + "default").c_str(), TRUE);
    ASSERT_TRUE(WriteWholeFile(MemoFolder() + "default\\5000.cnt", std::string("old")));
    CPtrArray arr;
    MemoRecord r = Record("t", 0, 5001);
    // The array just borrows this local record, so it must not go to FreeMemoIndex.
    arr.Add(&r);
    // A second is taken when a content file or a record in the array has it: 5000 has the file,
    // 5001 the record, so 5002 is the first free one. 4999 has neither and is given back as it is.
    EXPECT_EQ(5002, NextFreeMemoTime("default", arr, 5000));
    EXPECT_EQ(4999, NextFreeMemoTime("default", arr, 4999));
    // An old note of the default book without its own file reads default.cnt.
    ASSERT_TRUE(WriteWholeFile(MemoFolder() + "default\\default.cnt", std::string("shared text")));
    EXPECT_EQ("shared text", std::string(ReadMemoContent("default", Record("t", 0, 7))));
    // The note's own file comes before the shared default.cnt.
    EXPECT_EQ("old", std::string(ReadMemoContent("default", Record("t", 0, 5000))));
    // A security's note without a file is empty.
    EXPECT_EQ("", std::string(ReadMemoContent("600000", Record("t", 0, 7))));
    RemoveFolderTree(MemoFolder());
}

TEST_F(MemoBookTest, An700ByteIndexShowsTwoNotes)
{
    Seed("600000", {Record("buy", 20240102, 1000), Record("sell", 20240315, 1001)}, 30);
    ASSERT_TRUE(WriteWholeFile(MemoFolder() + "600000\\1000.cnt", std::string("bought at 10")));
    ASSERT_TRUE(WriteWholeFile(MemoFolder() + "600000\\1001.cnt", std::string("sold at 12")));
    const StockKey key = Key(0x1101, "600000");
    ASSERT_NE(nullptr, Open(&key));
    CListCtrl& list = m_pBook->GetNoteList();
    ASSERT_EQ(2, list.GetItemCount());
    EXPECT_EQ("buy", std::string(list.GetItemText(0, 0)));
    EXPECT_EQ("2024/01/02", std::string(list.GetItemText(0, 1)));
    EXPECT_EQ("sell", std::string(list.GetItemText(1, 0)));
    EXPECT_EQ("2024/03/15", std::string(list.GetItemText(1, 1)));
    // Row 0 shows; the caption names the security; 删除 has a note.
    EXPECT_EQ("bought at 10", Text(IDC_MEMO_CONTENT));
    EXPECT_EQ("buy", Text(IDC_MEMO_TITLE));
    char szCaption[128] = "";
    m_pBook->GetWindowText(szCaption, sizeof(szCaption));
    // Position 0 means that the caption starts with this text; what follows is left open.
    EXPECT_EQ(0u, std::string(szCaption).find(std::string("备忘录 [ 600000")));
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_MEMO_DELETE)));
    SYSTEMTIME st = {};
    ASSERT_EQ((LRESULT)GDT_VALID, ::SendMessageA(Item(IDC_MEMO_DATE), DTM_GETSYSTEMTIME, 0, (LPARAM)&st));
    EXPECT_EQ(2024, st.wYear);
    EXPECT_EQ(2, st.wDay);
    // "后" shows the second note.
    Press(IDC_MEMO_NEXT);
    EXPECT_EQ("sold at 12", Text(IDC_MEMO_CONTENT));
    EXPECT_EQ("sell", Text(IDC_MEMO_TITLE));
    // The edit that the title editor covers is hidden, the editors sit in
    // its place and the static's.
    EXPECT_FALSE(::IsWindowVisible(Item(IDC_MEMO_TITLE_PLACE)));
    // Nor does the content's static paint over the content editor.
    EXPECT_FALSE(::IsWindowVisible(Item(IDC_MEMO_CONTENT_PLACE)));
    EXPECT_TRUE(::IsWindowVisible(Item(IDC_MEMO_CONTENT)));
    // Both rectangles are in screen coordinates, and a hidden control keeps its own, so the
    // placeholder still tells where the editor belongs.
    RECT rcPlace, rcEditor;
    ::GetWindowRect(Item(IDC_MEMO_CONTENT_PLACE), &rcPlace);
    ::GetWindowRect(Item(IDC_MEMO_CONTENT), &rcEditor);
    EXPECT_TRUE(::EqualRect(&rcPlace, &rcEditor));
    for (int nId : {IDC_MEMO_CONTENT, IDC_MEMO_TITLE})
        EXPECT_TRUE(::GetWindowLongA(Item(nId), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) << nId;
    EXPECT_TRUE(::GetWindowLongA(Item(IDC_MEMO_CONTENT), GWL_STYLE) & ES_MULTILINE);
    EXPECT_FALSE(::GetWindowLongA(Item(IDC_MEMO_TITLE), GWL_STYLE) & ES_MULTILINE);
    // A picture of the book beside the test program, for a person to look at.
    char szPath[MAX_PATH] = {};
    ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    const std::string strPath = szPath;
    SaveWindowPicture(m_pBook->GetSafeHwnd(), strPath.substr(0, strPath.rfind('\\') + 1) + "tools104-memo.png");
}

TEST_F(MemoBookTest, AnEmptyContentIsSavedAsThePromptText)
{
    const StockKey key = Key(0x1101, "600001");
    ASSERT_NE(nullptr, Open(&key));
    struct Case
    {
        const char* pszTitle;
        const char* pszContent;
        std::string strContent;   // the file's text
        std::string strTitle;     // the row's title
    };
    // An empty content is saved as the prompt text, and an empty title is taken from the first
    // line of what was saved. In the first case both are empty, so the prompt text becomes the
    // title too; in the third the typed title stays.
    const Case cases[] = {
        {"", "", std::string("请输入"), std::string("请输入")},
        {"", "line one\r\nline two", "line one\r\nline two", "line one"},
        {"my title", "", std::string("请输入"), "my title"},
    };
    // The notes pile up in one dialog, so the note of each case is the last row: 0, 1, then 2.
    int nRow = 0;
    for (const Case& c : cases)
    {
        Press(IDC_MEMO_NEW);
        ::SetWindowTextA(Item(IDC_MEMO_TITLE), c.pszTitle);
        ::SetWindowTextA(Item(IDC_MEMO_CONTENT), c.pszContent);
        m_pBook->SaveMemoEntry(FALSE);
        CListCtrl& list = m_pBook->GetNoteList();
        ASSERT_EQ(nRow + 1, list.GetItemCount());
        // The row's item data points to the list's own record, which the test reads but must not
        // delete.
        const MemoRecord* pRecord = (const MemoRecord*)list.GetItemData(nRow);
        EXPECT_EQ(MEMO_STATE_SAVED, pRecord->nState);
        EXPECT_EQ(c.strTitle, std::string(list.GetItemText(nRow, 0))) << c.pszContent;
        EXPECT_EQ(c.strTitle, Text(IDC_MEMO_TITLE));
        const std::string strFile = ReadWholeFile(std::string(GetMemoContentPath("600001", *pRecord)));
        // The rich edit keeps its paragraph ends as it gives them back.
        std::string strExpected = c.strContent;
        // When the file holds bare "\r" paragraph ends, the expected text is brought to the same
        // form: "line one\rline two". One replacement is enough, as the texts have at most one
        // line break.
        if (strFile.find("\r\n") == std::string::npos && strExpected.find("\r\n") != std::string::npos)
            strExpected.replace(strExpected.find("\r\n"), 2, "\r");
        EXPECT_EQ(strExpected, strFile) << c.pszContent;
        nRow++;
    }
}

// The three notes are made faster than one per second, though their creation times name their
// content files. Each needs a time of its own, or a later text would overwrite an earlier one.
TEST_F(MemoBookTest, NotesOfOneSecondKeepBothTexts)
{
    for (const char* pszBook : {"600002", "default"})
    {
        const StockKey key = strcmp(pszBook, "default") == 0 ? Key(0x1101, "") : Key(0x1101, pszBook);
        ASSERT_NE(nullptr, Open(&key));
        const char* texts[] = {"first text", "second text", "third text"};
        for (const char* pszText : texts)
        {
            Press(IDC_MEMO_NEW);
            ::SetWindowTextA(Item(IDC_MEMO_TITLE), pszText);
            ::SetWindowTextA(Item(IDC_MEMO_CONTENT), pszText);
            m_pBook->SaveMemoEntry(FALSE);
        }
        ASSERT_EQ(1, m_pBook->SaveMemoIndex()) << pszBook;
        CPtrArray arr;
        // Reads the index back from disk, past the dialog, so the records here are separate ones
        // that the loop deletes.
        ASSERT_TRUE(ReadMemoIndexFile(pszBook, arr)) << pszBook;
        ASSERT_EQ(3, (int)arr.GetSize()) << pszBook;
        for (int i = 0; i < 3; i++)
        {
            const MemoRecord* p = (const MemoRecord*)arr[i];
            EXPECT_EQ(texts[i], std::string(ReadMemoContent(pszBook, *p))) << pszBook;
            EXPECT_EQ(texts[i], std::string(p->szTitle));
            delete p;
        }
        // New notes get files of their own in the default book too; default.cnt is just read for
        // old notes.
        EXPECT_FALSE(PathExists(MemoFolder() + "default\\default.cnt"));
        m_pBook->DestroyWindow();   // the book deletes itself with its window
        m_pBook = NULL;
        // The accessor must have forgotten the destroyed book before the second round opens one.
        ASSERT_EQ(nullptr, GetMemoBookWindow());
    }
}

TEST_F(MemoBookTest, DeletingTheLastNoteRemovesTheFolderWhenSaved)
{
    Seed("600003", {Record("only", 20240102, 1000)});
    ASSERT_TRUE(WriteWholeFile(MemoFolder() + "600003\\1000.cnt", std::string("text")));
    const StockKey key = Key(0x1101, "600003");
    ASSERT_NE(nullptr, Open(&key));
    ASSERT_EQ(1, m_pBook->GetNoteList().GetItemCount());
    // 否 keeps the note.
    int nButton = IDNO;
    // The answering thread starts before the press, because Press() does not return while the box
    // is open. It reads nButton through the pointer, so the value may change just after
    // WaitForEnd.
    HANDLE hThread = (HANDLE)_beginthreadex(NULL, 0, AnswerPrompt, &nButton, 0, NULL);
    Press(IDC_MEMO_DELETE);
    WaitForEnd(hThread, "the answer");
    ::CloseHandle(hThread);
    EXPECT_EQ(1, m_pBook->GetNoteList().GetItemCount());
    // 是 removes it; the folder goes when the book is saved (here: closed).
    nButton = IDYES;
    hThread = (HANDLE)_beginthreadex(NULL, 0, AnswerPrompt, &nButton, 0, NULL);
    Press(IDC_MEMO_DELETE);
    WaitForEnd(hThread, "the answer");
    ::CloseHandle(hThread);
    EXPECT_EQ(0, m_pBook->GetNoteList().GetItemCount());
    EXPECT_EQ("", Text(IDC_MEMO_CONTENT));
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_MEMO_DELETE)));
    // The deletion so far is in the dialog alone; the disk follows when the book closes.
    EXPECT_TRUE(IsFolder(MemoFolder() + "600003"));
    Press(IDCANCEL);
    ASSERT_TRUE(PumpUntil([] { return GetMemoBookWindow() == NULL; }, "the memo book closed"));
    m_pBook = NULL;
    EXPECT_FALSE(PathExists(MemoFolder() + "600003"));
}

TEST_F(MemoBookTest, TextTypedIntoAnEmptyBookIsKeptWhenClosing)
{
    const StockKey key = Key(0x1101, "600004");
    ASSERT_NE(nullptr, Open(&key));
    EXPECT_EQ(0, m_pBook->GetNoteList().GetItemCount());
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_MEMO_SAVE)));
    // Typed keys go to the foreground window, so the book has to be in front before SendKeys.
    m_pBook->SetForegroundWindow();
    // A real click into the content editor: it takes the focus and leaves
    // the frame's active view alone.
    Click(Item(IDC_MEMO_CONTENT), "the content editor");
    // The click arrives through the message queue, and typing may start when the editor really has
    // the focus.
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == Item(IDC_MEMO_CONTENT); }, "the editor focused"));
    EXPECT_EQ(nullptr, m_pMain->GetActiveView());
    SendKeys(KeysOf("buy at 10"));
    ASSERT_TRUE(PumpUntil([&] { return Text(IDC_MEMO_CONTENT) == "buy at 10"; }, "the typed text"));
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_MEMO_SAVE)));
    Click(Item(IDCANCEL), "关闭");
    ASSERT_TRUE(PumpUntil([] { return GetMemoBookWindow() == NULL; }, "the memo book closed"));
    m_pBook = NULL;
    // Folder, note and index; the K-line marks read the index.
    EXPECT_TRUE(IsFolder(MemoFolder() + "600004"));
    CPtrArray arr;
    ASSERT_EQ(1, LoadMemoIndex(&key, arr));
    const MemoRecord* p = (const MemoRecord*)arr[0];
    EXPECT_EQ("buy at 10", std::string(p->szTitle));
    EXPECT_EQ("buy at 10", ReadWholeFile(std::string(GetMemoContentPath("600004", *p))));
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    // The date is packed as year, month and day in decimal: 2 January 2024 is 20240102.
    EXPECT_EQ(st.wYear * 10000 + st.wMonth * 100 + st.wDay, p->nDate);
    FreeMemoIndex(arr);
}

TEST_F(MemoBookTest, ACodeThatNamesNoFolderWritesNothing)
{
    const StockKey key = Key(0x1101, "..");
    ASSERT_NE(nullptr, Open(&key));
    ::SetWindowTextA(Item(IDC_MEMO_CONTENT), "text");
    m_pBook->SaveMemoEntry(FALSE);
    EXPECT_EQ(0, m_pBook->SaveMemoIndex());
    Press(IDCANCEL);
    ASSERT_TRUE(PumpUntil([] { return GetMemoBookWindow() == NULL; }, "the memo book closed"));
    m_pBook = NULL;
    // Taken as a folder, ".." would lead out of Memo, and its index name would be ".." plus
    // ".idx". This path and the next spell the same place, once through the memo folder and once
    // directly.
    EXPECT_FALSE(PathExists(MemoFolder() + "..\\...idx"));
    EXPECT_FALSE(PathExists(ModuleFolder() + "...idx"));
}

TEST_F(MemoBookTest, SwitchingSecuritiesKeepsTheBook)
{
    const StockKey first = Key(0x1101, "600005"), second = Key(0x1201, "000005");
    ASSERT_NE(nullptr, Open(&first));
    ::SetWindowTextA(Item(IDC_MEMO_TITLE), "kept");
    ::SetWindowTextA(Item(IDC_MEMO_CONTENT), "kept text");
    m_pBook->SaveMemoEntry(FALSE);
    // The accessor again, for another security: the same dialog, the first
    // book's index written before the second loads.
    ASSERT_EQ(m_pBook, Open(&second));
    // The list now shows the second book, which has no notes.
    EXPECT_EQ(0, m_pBook->GetNoteList().GetItemCount());
    CPtrArray arr;
    // No SaveMemoIndex() was called here, so the record on disk shows that the switch itself wrote
    // the first index.
    ASSERT_EQ(1, LoadMemoIndex(&first, arr));
    FreeMemoIndex(arr);
    // The code box lists the book made.
    CComboBox* pCombo = (CComboBox*)m_pBook->GetDlgItem(IDC_MEMO_STOCKS);
    // The second security has no saved note, so the first is the one entry.
    ASSERT_EQ(1, pCombo->GetCount());
    CString strItem;
    pCombo->GetLBText(0, strItem);
    EXPECT_EQ("600005", std::string(strItem.Left(6)));
}
