// The title list "信息列表" of the kept express items: newest first with
// their date, time and title, nothing without a user, and a double click
// that asks to raise the grade for a column the user may not read and
// otherwise opens the item and closes the list.
#include "controls/ControlsTest.h"
#include "info/popups/QajPrompList.h"
#include "info/popups/DlgAutoInfoPrompt.h"
#include "base/UserServiceInfo.h"
#include <string>
#include <vector>

namespace {

// Must consist of digits, because GetPromptListPath returns an empty path for other ids.
const char USER[] = "5120";

InfoExpressRecord Kept(const char* pszTitle, long lDate, long lTime, long lService, long lIndex)
{
    InfoExpressRecord r;
    // The fields not named below go into the store as zeros instead of leftover stack bytes.
    memset(&r, 0, sizeof(r));
    r.wType = INFO_EXPRESS_TYPE;
    r.lExpressIndex = lIndex;
    strcpy(r.szPath, "news\\express9.txt");
    r.item.lDate = lDate;
    r.item.lTime = lTime;
    // Copies up to the full field and keeps no byte for a terminator, so a title as long as the
    // field is stored without an ending zero. The 64-letter title relies on this helper not
    // shortening it.
    memcpy(r.item.szTitle, pszTitle, std::min<size_t>(strlen(pszTitle), sizeof(r.item.szTitle)));
    r.item.lService = lService;
    r.item.lGroup = -1;
    return r;
}

class PromptTitleList : public testing::Test
{
protected:
    void SetUp() override
    {
        ::DeleteFileA(GetPromptListPath(USER));
        // The list takes its user from this static member, not from a constructor argument, so
        // TearDown has to empty it again for the tests that follow.
        CQajPrompList::s_strUserId = USER;
        CUserServiceInfo* pInfo = GetUserServiceInfo();
        pInfo->Reset();
        pInfo->SetLoaded(1);
        // Service 5 is switched on and 6 is not. The tests use these two as the readable and the
        // denied column.
        pInfo->SetServiceState(5, 1);
        // -1 stands for no item chosen. Opening an item puts its lExpressIndex here, which is how
        // the tests see whether it was opened.
        g_lInfoExpressPreselect = -1;
    }
    void TearDown() override
    {
        CQajPrompList::s_strUserId.Empty();
        GetUserServiceInfo()->Reset();
        ::DeleteFileA(GetPromptListPath(USER));
    }
    static std::vector<std::string> Rows(CQajPrompList& list)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetList().GetItemCount(); i++)
            rows.push_back((LPCSTR)list.GetList().GetItemText(i, 0));
        return rows;
    }
};

TEST_F(PromptTitleList, NewestFirstWithDateTimeAndTitle)
{
    const CString strPath = GetPromptListPath(USER);
    // Saved oldest first, so the expected rows are the reverse of the order of saving.
    ASSERT_EQ(1, SavePromptRecord(strPath, Kept("[速递]第一条", 20240104, 93000, 0, 1)));
    ASSERT_EQ(1, SavePromptRecord(strPath, Kept("[速递]第二条", 20240105, 100500, 0, 2)));
    ASSERT_EQ(1, SavePromptRecord(strPath, Kept(std::string(64, 'T').c_str(), 20240105, 140000, 0, 3)));
    CQajPrompList list(NULL);
    ASSERT_TRUE(list.Create(IDD_PROMPT_LIST, NULL));
    EXPECT_EQ(ModalScript::WindowText(list.GetSafeHwnd()), "信息列表");
    const std::vector<std::string> rows = Rows(list);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "2024年01月05日14:00:00  " + std::string(64, 'T'));
    EXPECT_EQ(rows[1], "2024年01月05日10:05:00  [速递]第二条");
    EXPECT_EQ(rows[2], "2024年01月04日09:30:00  [速递]第一条");
    // The record behind a row must follow the same order as the texts: row 1 of three is the
    // second item saved.
    EXPECT_EQ(list.GetRowRecord(1)->lExpressIndex, 2);
    list.DestroyWindow();
    // No user: an empty list.
    CQajPrompList::s_strUserId.Empty();
    // Rows are present as soon as Create returns, so the user is emptied before this second list
    // is made.
    CQajPrompList empty(NULL);
    ASSERT_TRUE(empty.Create(IDD_PROMPT_LIST, NULL));
    EXPECT_EQ(empty.GetList().GetItemCount(), 0);
    empty.DestroyWindow();
}

TEST_F(PromptTitleList, ADeniedColumnOffersTheGradeAndKeepsTheListOpen)
{
    ASSERT_EQ(1, SavePromptRecord(GetPromptListPath(USER), Kept("[A]不可读", 20240105, 93000, 6, 4)));
    CQajPrompList list(NULL);
    ASSERT_TRUE(list.Create(IDD_PROMPT_LIST, NULL));
    list.ShowWindow(SW_SHOW);
    ASSERT_EQ(list.GetList().GetItemCount(), 1);
    // OpenSelected goes by the list's selection mark, so the test sets the mark and needs no real
    // click.
    list.GetList().SetSelectionMark(0);
    std::string strAsked;
    ModalScript script;
    // The question box is modal and runs inside OpenSelected, so its answer has to be arranged
    // beforehand. IDNO is posted, not sent, so the box closes after this callback has returned.
    script.Then("提示", [&](HWND hBox) {
        strAsked = ModalScript::MessageBoxText(hBox);
        ::PostMessage(hBox, WM_COMMAND, IDNO, 0);
    });
    list.OpenSelected();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(strAsked, "您目前的级别已经不够看该条资讯，是否马上提升你的级别？");
    EXPECT_TRUE(list.IsWindowVisible());
    // Still the value from SetUp: declining the upgrade did not open the item.
    EXPECT_EQ(g_lInfoExpressPreselect, -1);
    list.DestroyWindow();
}

TEST_F(PromptTitleList, AnAllowedItemOpensAndTheListCloses)
{
    // Service 5 was enabled in SetUp, so this record passes the check that stopped the one with
    // service 6.
    ASSERT_EQ(1, SavePromptRecord(GetPromptListPath(USER), Kept("[A]可读", 20240105, 93000, 5, 7)));
    CQajPrompList list(NULL);
    ASSERT_TRUE(list.Create(IDD_PROMPT_LIST, NULL));
    list.ShowWindow(SW_SHOW);
    // Nothing selected: nothing happens.
    list.GetList().SetSelectionMark(-1);
    // With a mark of -1 there is no row to open, and the list must not close as it would after a
    // successful opening.
    list.OpenSelected();
    EXPECT_TRUE(list.IsWindowVisible());
    list.GetList().SetSelectionMark(0);
    list.OpenSelected();
    // The value is the lExpressIndex given to Kept, not the row number, which is 0.
    EXPECT_EQ(g_lInfoExpressPreselect, 7);
    EXPECT_FALSE(list.IsWindowVisible());
    list.DestroyWindow();
}

} // namespace
