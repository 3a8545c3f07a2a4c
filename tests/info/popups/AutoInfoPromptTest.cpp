// The information express popup under Xvfb: a pushed record's caption and
// body, the text prompt, its place at the main window's corner, the checks
// that drop a record for another group or a column the user may not read,
// the records it keeps in PrompList.dat, and its close box.
#include "controls/ControlsTest.h"
#include "info/popups/DlgAutoInfoPrompt.h"
#include "base/CommEventRecord.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/UserServiceInfo.h"
#include "calc/LetterCoding.h"
#include "support/WindowCapture.h"
#include <functional>
#include <string>
#include <vector>

// Sends made-up records to the popup and checks the outcome in two places: the window, by its
// texts, zones, focus and pixels, and the stored list, read back through StoredTitles. Push
// delivers a record with SendMessage, so the popup has dealt with it when Push returns. The tests
// share process-wide state: the application's main window, the user service information, the
// store's user id, the preselected index and one store file. SetUp puts these into a known state
// before each test, and a test that needs other rights or no user changes them itself.
CONTROLS_TEST_APP()

namespace {

const long GROUP = 31;
// The same number as the m_lUserId set in SetUp, as text, because the store's path is made from
// it.
const char USER[] = "4711";

// The defaults make a record that is accepted: the user's own group, and service 0, which needs no
// entry in the service map.
InfoExpressRecord Record(const char* pszTitle, long lGroup = GROUP, long lService = 0, long lIndex = 3)
{
    InfoExpressRecord r;
    memset(&r, 0, sizeof(r));
    r.wType = INFO_EXPRESS_TYPE;
    r.lExpressIndex = lIndex;
    strcpy(r.szPath, "news\\express12.txt");
    r.item.lDate = 20240105;
    r.item.lTime = 93000;
    // strncpy writes no terminator when the title fills the field, which is why StoredTitles
    // measures with strnlen.
    strncpy(r.item.szTitle, pszTitle, sizeof(r.item.szTitle));
    r.item.lGroup = lGroup;
    r.item.lService = lService;
    return r;
}

// As the page frame does for a 0x0906 answer: a fresh popup, sent the answer.
CDlgAutoInfoPrompt* Push(InfoExpressRecord record, long lBytes = INFO_EXPRESS_RECORD_SIZE)
{
    CDlgAutoInfoPrompt* pPrompt = GetAutoInfoPrompt(NULL, TRUE);
    if (pPrompt == NULL)
        return NULL;
    // The 8 spare bytes let a test announce more than one record's size, as WrongPacketsAreIgnored
    // does with 4, while the announced length stays inside the buffer.
    std::vector<BYTE> packet(INFO_EXPRESS_RECORD_SIZE + 8, 0);
    memcpy(packet.data(), &record, sizeof(record));
    CommEventRecord event;
    memset(&event, 0, sizeof(event));
    event.lSize = sizeof(event);
    event.lValue = COMM_DATA_COMPLETE;
    // Total and received are equal, so a wrong lBytes looks like a complete packet of the wrong
    // size, not like one still arriving.
    event.lTotal = lBytes;
    event.lReceived = lBytes;
    event.pPacket = packet.data();
    pPrompt->SendMessage(g_nMsgCommData, 0, (LPARAM)&event);
    // Looked up again instead of returning pPrompt: a refused record closes the popup during
    // SendMessage, and the caller then gets NULL rather than a stale pointer.
    return GetAutoInfoPrompt(NULL, FALSE);
}

class AutoInfoPromptTest : public testing::Test
{
protected:
    CFrameWnd* m_pMain = NULL;

    void SetUp() override
    {
        m_pMain = new CFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 30, 840, 630)));
        // The popup is requested with a NULL parent, and its place is checked against this window.
        AfxGetApp()->m_pMainWnd = m_pMain;
        CUserServiceInfo* pInfo = GetUserServiceInfo();
        pInfo->Reset();
        pInfo->m_lGroupId = GROUP;
        pInfo->m_lUserId = 4711;
        pInfo->SetLoaded(1);
        // Column 5 is allowed and column 6 is present but denied; 9 stays out of the map. The
        // table of refused records relies on these three states.
        pInfo->SetServiceState(5, 1);
        pInfo->SetServiceState(6, 0);
        CDlgAutoInfoPrompt::s_strStoreUserId = USER;
        ::DeleteFileA(StorePath());
        // A value no test record carries, so the 3 checked later must come from an accepted
        // record.
        g_lInfoExpressPreselect = -1;
    }
    void TearDown() override
    {
        if (CDlgAutoInfoPrompt* p = GetAutoInfoPrompt(NULL, FALSE))
            p->DestroyWindow();
        // No longer the application's main window: its end posts no quit.
        AfxGetApp()->m_pMainWnd = NULL;
        // No delete follows: a CFrameWnd deletes itself when its window is destroyed.
        if (m_pMain->GetSafeHwnd() != NULL)
            m_pMain->DestroyWindow();
        GetUserServiceInfo()->Reset();
        CDlgAutoInfoPrompt::s_strStoreUserId.Empty();
    }
    // Depends on USER alone and not on s_strStoreUserId, so a test can empty the latter and still
    // look into the file that would have been written.
    static CString StorePath() { return GetPromptListPath(USER); }
    static std::vector<std::string> StoredTitles()
    {
        std::vector<InfoExpressRecord> records;
        LoadPromptRecords(StorePath(), records);
        std::vector<std::string> titles;
        for (const InfoExpressRecord& r : records)
            titles.push_back(std::string(r.item.szTitle, strnlen(r.item.szTitle, sizeof(r.item.szTitle))));
        return titles;
    }
};

TEST_F(AutoInfoPromptTest, TitleGivesCaptionAndBody)
{
    // The body starts after the first ']', and the caption is what stands between a '[' before it
    // and that ']'. In "A]B[C" the '[' comes later, so the caption is empty and the body is "B[C".
    // Without brackets the whole title is the body. Blanks around the title are dropped.
    const struct
    {
        const char* pszTitle;
        const char* pszCaption;
        const char* pszBody;
    } cases[] = {
        {"[A]B", "A", "B"},
        {"  [公告]央行下调利率  ", "公告", "央行下调利率"},
        {"没有括号的标题", "", "没有括号的标题"},
        {"A]B[C", "", "B[C"},
        {"[]B", "", "B"},
    };
    for (const auto& c : cases)
    {
        // Each Push replaces the popup of the case before, so the loop has nothing to close.
        CDlgAutoInfoPrompt* pPrompt = Push(Record(c.pszTitle));
        ASSERT_NE(pPrompt, nullptr) << c.pszTitle;
        EXPECT_EQ(pPrompt->GetMode(), EXPRESS_MODE_RECORD);
        EXPECT_TRUE(pPrompt->IsAccepted());
        CString strCaption, strBody;
        pPrompt->GetShownTexts(strCaption, strBody);
        EXPECT_STREQ(strCaption, c.pszCaption) << c.pszTitle;
        EXPECT_STREQ(strBody, c.pszBody) << c.pszTitle;
        EXPECT_TRUE(pPrompt->IsWindowVisible());
    }
    // An accepted record leaves its lExpressIndex here; 3 is the default in Record.
    EXPECT_EQ(g_lInfoExpressPreselect, 3);
}

TEST_F(AutoInfoPromptTest, TextPromptShowsItsTextUntouched)
{
    CDlgAutoInfoPrompt* pPrompt = GetAutoInfoPrompt(NULL, TRUE);
    ASSERT_NE(pPrompt, nullptr);
    // Unlike a record's title, this text is not split or trimmed: "[x]" and the outer blanks stay
    // in the body, and the caption is a fixed one.
    EXPECT_EQ(pPrompt->ShowTextPrompt("  [x]获取信息速递5条  ", "http://info.example/5", NULL), 1);
    EXPECT_EQ(pPrompt->GetMode(), EXPRESS_MODE_TEXT);
    CString strCaption, strBody;
    pPrompt->GetShownTexts(strCaption, strBody);
    EXPECT_STREQ(strCaption, "信息速递");
    EXPECT_STREQ(strBody, "  [x]获取信息速递5条  ");
}

TEST_F(AutoInfoPromptTest, SitsAtTheMainWindowsBottomRightCorner)
{
    CDlgAutoInfoPrompt* pPrompt = Push(Record("[A]B"));
    ASSERT_NE(pPrompt, nullptr);
    CRect rcMain, rcClient;
    m_pMain->GetWindowRect(&rcMain);
    pPrompt->GetClientRect(&rcClient);
    pPrompt->ClientToScreen(&rcClient);
    // For a main window at its created place, 40,30 to 840,630, the popup's client area ends at
    // 836,604 and, being 350 by 135, begins at 486,469.
    EXPECT_EQ(rcClient.right, rcMain.right - 4);
    EXPECT_EQ(rcClient.bottom, rcMain.bottom - 26);
    // The window takes the size of its background picture.
    EXPECT_EQ(rcClient.Width(), 350);
    EXPECT_EQ(rcClient.Height(), 135);
    EXPECT_TRUE(pPrompt->GetExStyle() & WS_EX_TOPMOST);
}

// The popup comes unasked, from a pushed item or a finished download, while
// the user may be typing: it shows on top and leaves the keyboard alone.
TEST_F(AutoInfoPromptTest, ComingItLeavesTheKeyboardWhereTheUserHasIt)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 200, 30), m_pMain, 101));
    // The popup comes while the user types into the field: once the main
    // window is in front with the field's focus.
    auto comesWhileTyping = [&](const std::function<void()>& popUp, const char* pszWhat) {
        // The second run finds the popup of the first still on screen; hiding it makes sure that
        // what shows later comes from popUp.
        if (CDlgAutoInfoPrompt* p = GetAutoInfoPrompt(NULL, FALSE))
            p->ShowWindow(SW_HIDE);
        m_pMain->SetForegroundWindow();
        edit.SetFocus();
        // The checks after popUp mean something just when the field really had the keyboard
        // before. A failed ASSERT leaves the lambda alone, so the other run still takes place.
        ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == m_pMain->m_hWnd && ::GetFocus() == edit.m_hWnd; }))
            << pszWhat << ": the field with the keyboard";
        popUp();
        CDlgAutoInfoPrompt* pPrompt = GetAutoInfoPrompt(NULL, FALSE);
        ASSERT_NE(pPrompt, nullptr) << pszWhat;
        ASSERT_TRUE(PumpUntil([&] { return pPrompt->IsWindowVisible() != FALSE; })) << pszWhat;
        // What the showing posted or sent (an activation) has been handled.
        EXPECT_TRUE(PumpThrough()) << pszWhat;
        // Focus and active window belong to this thread, the foreground window to the whole
        // desktop. All three are checked, since a showing that activates the popup would move
        // them, while it must still be topmost.
        EXPECT_EQ(edit.m_hWnd, ::GetFocus()) << pszWhat;
        EXPECT_EQ(m_pMain->m_hWnd, ::GetActiveWindow()) << pszWhat;
        EXPECT_EQ(m_pMain->m_hWnd, ::GetForegroundWindow()) << pszWhat;
        EXPECT_TRUE(pPrompt->GetExStyle() & WS_EX_TOPMOST) << pszWhat;
    };

    comesWhileTyping([] { Push(Record("[A]B")); }, "a pushed record");
    comesWhileTyping(
        [] {
            // as the research-report download does
            if (CDlgAutoInfoPrompt* p = GetAutoInfoPrompt(NULL, TRUE))
                p->ShowTextPrompt("获取信息速递5条,点击打开信息速递！", "http://info.example/5", NULL);
        },
        "a text prompt");
}

TEST_F(AutoInfoPromptTest, PaintsCaptionAndBodyInBlack)
{
    CDlgAutoInfoPrompt* pPrompt = Push(Record("[公告]央行下调存款准备金率"));
    ASSERT_NE(pPrompt, nullptr);
    testsupport::RepaintAndWait(pPrompt->GetSafeHwnd());
    int nWidth = 0, nHeight = 0;
    const std::vector<DWORD> pixels = testsupport::CaptureWindow(pPrompt->GetSafeHwnd(), false, nWidth, nHeight);
    // Stops the test when the capture failed or has another size, before pixels is indexed by this
    // width.
    ASSERT_EQ(nWidth, 350);
    if (const char* pszPicture = getenv("TORQU_EXPRESS_PICTURE"))
        testsupport::SaveWindowPicture(pPrompt->GetSafeHwnd(), pszPicture);
    // Text pixels: black, or nearly so where the glyphs are smoothed.
    auto blackIn = [&](const CRect& rc) {
        // Counts the dark pixels in a rectangle, cut off at the right and bottom edges of the
        // picture so that no index runs past it.
        int n = 0;
        for (int y = rc.top; y < rc.bottom && y < nHeight; y++)
            for (int x = rc.left; x < rc.right && x < nWidth; x++)
            {
                const DWORD c = pixels[y * nWidth + x];
                // Each colour byte must be below 0x50: a smoothed edge of 0x40 in all three
                // counts, one of 0x60 does not.
                if (((c >> 16) & 0xFF) < 0x50 && ((c >> 8) & 0xFF) < 0x50 && (c & 0xFF) < 0x50)
                    n++;
            }
        return n;
    };
    EXPECT_GT(blackIn(CRect(10, 8, 100, 28)), 10) << "the caption";
    EXPECT_GT(blackIn(pPrompt->GetTextZone()), 10) << "the body";
    // The close box is drawn inside the window.
    const CRect rcClose = pPrompt->GetCloseZone();
    EXPECT_LE(rcClose.right, nWidth);
    EXPECT_GT(blackIn(rcClose), 3) << "the close box";
    // Outside the texts the background shows.
    EXPECT_EQ(blackIn(CRect(10, nHeight - 4, nWidth - 10, nHeight - 1)), 0);
}

TEST_F(AutoInfoPromptTest, RecordsTheUserMayNotReadCloseThePopupAndAreNotKept)
{
    // Two checks apply in turn. The record's group must be the user's group or the user's own id;
    // then a service other than 0 must be mapped to a nonzero state. GROUP + 1 fails the first,
    // services 6 and 9 the second.
    const struct
    {
        const char* pszWhat;
        long lGroup;
        long lService;
        bool bShown;
    } cases[] = {
        {"own group", GROUP, 0, true},
        {"the user's own id", 4711, 0, true},
        {"another group", GROUP + 1, 0, false},
        {"an allowed column", GROUP, 5, true},
        {"a column mapped to 0", GROUP, 6, false},
        {"a column not in the map", GROUP, 9, false},
    };
    for (const auto& c : cases)
    {
        ::DeleteFileA(StorePath());
        // The store was emptied just before, so the count below is this record's alone: 1 when
        // shown, 0 when refused.
        CDlgAutoInfoPrompt* pPrompt = Push(Record("[A]B", c.lGroup, c.lService));
        EXPECT_EQ(pPrompt != NULL, c.bShown) << c.pszWhat;
        EXPECT_EQ(StoredTitles().size(), c.bShown ? 1u : 0u) << c.pszWhat;
    }
    // Service information not loaded: every column is denied.
    GetUserServiceInfo()->SetLoaded(0);
    ::DeleteFileA(StorePath());
    EXPECT_EQ(Push(Record("[A]B", GROUP, 5)), nullptr);
    EXPECT_TRUE(StoredTitles().empty());
}

TEST_F(AutoInfoPromptTest, WrongPacketsAreIgnored)
{
    // One byte short. Such a packet is ignored, not refused: the popup stays open without being
    // accepted, whereas a record for another group closes it.
    CDlgAutoInfoPrompt* pPrompt = Push(Record("[A]B"), INFO_EXPRESS_RECORD_SIZE - 1);
    ASSERT_NE(pPrompt, nullptr);
    EXPECT_FALSE(pPrompt->IsAccepted());
    InfoExpressRecord other = Record("[A]B");
    other.wType = 0x0905;
    // Long enough this time, so the type 0x0905 is what makes the popup ignore it.
    pPrompt = Push(other, INFO_EXPRESS_RECORD_SIZE + 4);
    ASSERT_NE(pPrompt, nullptr);
    EXPECT_FALSE(pPrompt->IsAccepted());
    EXPECT_TRUE(StoredTitles().empty());
}

TEST_F(AutoInfoPromptTest, EachRecordReplacesThePopupAndTheTwentyFirstOverwritesSlotZero)
{
    CDlgAutoInfoPrompt* pFirst = Push(Record("[速递]第1条"));
    ASSERT_NE(pFirst, nullptr);
    // The handle is kept because the popup behind pFirst is replaced in the loop, and IsWindow can
    // be asked about a handle that is gone.
    const HWND hFirst = pFirst->GetSafeHwnd();
    // With the first push this makes 21 records for 20 slots: the 1st to 20th go to slots 0 to 19,
    // and the 21st wraps round to slot 0.
    for (int n = 2; n <= 21; n++)
    {
        CString strTitle;
        strTitle.Format("[速递]第%d条", n);
        ASSERT_NE(Push(Record(strTitle)), nullptr);
    }
    EXPECT_FALSE(::IsWindow(hFirst));
    char szSlot[1024] = "";
    ::GetPrivateProfileStringA("PROMP", "0", "", szSlot, sizeof(szSlot), StorePath());
    BYTE bytes[INFO_EXPRESS_RECORD_SIZE + 1];
    // A slot holds the record's bytes coded as letters, so it has to be decoded before its title
    // can be read.
    DecodeLetters(szSlot, (int)strlen(szSlot), bytes, INFO_EXPRESS_RECORD_SIZE);
    const InfoExpressRecord* pSlot0 = (const InfoExpressRecord*)bytes;
    EXPECT_STREQ(pSlot0->item.szTitle, "[速递]第21条");
    // LIST names the slot to be written next: after slot 0 was overwritten, that is slot 1.
    EXPECT_EQ(GetIniInt("PROMP", "LIST", -1, StorePath()), 1);
    const std::vector<std::string> titles = StoredTitles();
    // Read back newest first; the slot the next record takes (LIST, now
    // holding the 2nd) is not read.
    ASSERT_EQ(titles.size(), 19u);
    // Reading goes back from slot 0 to slot 19 and on down to slot 2, which gives 1 + 18 = 19
    // titles, from the 21st to the 3rd.
    EXPECT_EQ(titles.front(), "[速递]第21条");
    EXPECT_EQ(titles.back(), "[速递]第3条");
}

TEST_F(AutoInfoPromptTest, WithoutAUserNothingIsKept)
{
    CDlgAutoInfoPrompt::s_strStoreUserId.Empty();
    // The record is still accepted and shown; the missing user id affects the storing alone.
    ASSERT_NE(Push(Record("[A]B")), nullptr);
    EXPECT_TRUE(StoredTitles().empty());
}

TEST_F(AutoInfoPromptTest, ZonesAndTheCloseBox)
{
    CDlgAutoInfoPrompt* pPrompt = Push(Record("[A]B"));
    ASSERT_NE(pPrompt, nullptr);
    EXPECT_EQ(pPrompt->HitTestZone(pPrompt->GetTextZone().CenterPoint()), EXPRESS_HIT_TEXT);
    EXPECT_EQ(pPrompt->HitTestZone(CPoint(2, 100)), EXPRESS_HIT_NONE);
    const CPoint ptClose = pPrompt->GetCloseZone().CenterPoint();
    EXPECT_EQ(pPrompt->HitTestZone(ptClose), EXPRESS_HIT_CLOSE);
    // The press itself closes the popup, without waiting for the button's release, so pPrompt must
    // not be used after this line.
    pPrompt->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptClose.x, ptClose.y));
    EXPECT_EQ(GetAutoInfoPrompt(NULL, FALSE), nullptr);
    // The record stays in the store.
    EXPECT_EQ(StoredTitles().size(), 1u);
}

} // namespace
