// The alarm list window, the break-price dialog and the settings sheet,
// driven for real: answers, rows, images, the sound, refusals and the
// sheet's pages and buttons.
#include "AlarmTestSupport.h"
#include "controls/ControlsTest.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "features/alarm/AlarmRes.h"
#include "features/alarm/DlgHQAlarmList.h"
#include "features/alarm/DlgHQAlarmParam.h"
#include "features/alarm/HQAlarmSetSheet.h"
#include "pages/WatchedStockRequests.h"
#include "base/DragDataParam.h"
#include "support/ImportPatch.h"
#include <algorithm>

// Exercises alarm windows through the messages they receive in use. Quotes become byte strings, go
// to the list window as one completed communication record, and the window's result, rows, images
// and recorded sounds are then checked. Modal dialogs block their caller, so their steps are put
// in a script before DoModal runs, and the results are mostly checked once it has returned. The
// cases share process-wide state (the alarm state, the popup switch, the sound function and the
// alarm file), which the fixture sets to a known start before a test.
CONTROLS_TEST_APP()

using namespace alarmtest;

namespace {

// Paths handed to the sound function in the order of the calls; SetUp empties it, so its size is
// the number of sounds asked for in the current test.
std::vector<std::string> g_sounds;
void RecordSound(LPCSTR lpszPath)
{
    g_sounds.push_back(lpszPath);
}

// The texts the list control draws, in the program's code page, while a
// DrawnTexts lives: the control's calls of DrawTextW are sent here.
std::vector<std::string> g_drawn;
// The real DrawTextW, filled in when the import is replaced. The recorder calls it, and the
// destructor needs it to put the import back.
int(WINAPI* g_pfnDrawTextW)(HDC, LPCWSTR, int, LPRECT, UINT) = NULL;
int WINAPI RecordDrawTextW(HDC hDC, LPCWSTR lpszText, int nCount, LPRECT lpRect, UINT uFormat)
{
    // The buffer starts zeroed and the conversion gets one byte less than its size, because a
    // conversion with an explicit length writes no terminating null.
    char sz[256] = "";
    ::WideCharToMultiByte(936, 0, lpszText, nCount, sz, sizeof(sz) - 1, NULL, NULL);
    g_drawn.push_back(sz);
    // The call goes on to the real function, so the text still reaches the screen and the return
    // value the control works with stays right.
    return g_pfnDrawTextW(hDC, lpszText, nCount, lpRect, uFormat);
}

// Scope guard for the import replacement: the texts are collected from its construction on, and
// the import is put back when it goes out of scope, also when an ASSERT leaves the test early.
class DrawnTexts
{
public:
    DrawnTexts()
    {
        g_drawn.clear();
        const testsupport::ImportHook hook = {"DrawTextW", (void*)&RecordDrawTextW, (void**)&g_pfnDrawTextW};
        // One hook is handed in, so a return of 1 means it was placed. With any other result
        // m_bPatched is false, the destructor leaves the imports alone, and the test can stop on
        // Patched().
        m_bPatched = testsupport::PatchModuleImports(::GetModuleHandleA("comctl32.dll"), "user32.dll", &hook, 1, TRUE) == 1;
    }
    ~DrawnTexts()
    {
        if (!m_bPatched)
            return;
        // Takes the displaced recorder pointer, which nobody needs. A variable of its own keeps
        // g_pfnDrawTextW, the very value being restored, from being overwritten.
        void* pHook = NULL;
        const testsupport::ImportHook back = {"DrawTextW", (void*)g_pfnDrawTextW, &pHook};
        testsupport::PatchModuleImports(::GetModuleHandleA("comctl32.dll"), "user32.dll", &back, 1, TRUE);
    }
    bool Patched() const { return m_bPatched; }
    // Looks for a drawn text equal to strText as a whole; a text that merely contains it does not
    // count.
    static bool Has(const std::string& strText)
    {
        return std::find(g_drawn.begin(), g_drawn.end(), strText) != g_drawn.end();
    }

private:
    bool m_bPatched;
};

class AlarmWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The stock table has to exist before a test calls Stock(), which looks the code up there
        // and whose result is dereferenced without a null check.
        AddAlarmMarkets();
        m_strFile = FreshSettingFolder() + "HqAlarm.Dat";
        g_nAlarmPopup = 0;
        g_sounds.clear();
        // Set before a test makes any window, so a hit is recorded here instead of being played.
        g_pfnPlayAlarmSound = &RecordSound;
        SetAlarmState(ALARM_STOPPED);
        RegisterProgramMessages();
    }
    void TearDown() override
    {
        // The state goes to stopped before the queue is pumped, so messages left over from the
        // test are handled with the alarms off.
        SetAlarmState(ALARM_STOPPED);
        EXPECT_TRUE(PumpThrough());
        ::DeleteFileA(m_strFile.c_str());
    }
    // Sends the answer as one finished transfer, total and received both being its full size. The
    // record is on the stack and points into strAnswer without copying; that holds because
    // SendMessage returns after the window has handled it. The tests read 1 as an answer that made
    // a hit and 0 as a refused one.
    static LRESULT Deliver(CWnd& wnd, const std::string& strAnswer)
    {
        CommEventRecord record;
        memset(&record, 0, sizeof(record));
        record.lSize = sizeof(record);
        record.lValue = COMM_DATA_COMPLETE;
        record.lTotal = record.lReceived = (long)strAnswer.size();
        record.pPacket = (BYTE*)strAnswer.data();
        return wnd.SendMessage(g_nMsgCommData, 0, (LPARAM)&record);
    }
    // A quote for 600000, whose previous close is 10000 in thousandths. A newest price of 10600 is
    // thus 6 % up, above the 5 % default for a rise. The trade of 1200 shares at 100 a hand is the
    // "12" in the list, and the minute left at 0 is shown as 09:30.
    static Quote RiseQuote(long lNewest)
    {
        Quote q;
        q.key = Stock("600000")->m_key;
        q.lNewest = lNewest;
        q.dwTrade = 1200;
        return q;
    }
    // The message takes the row as its wParam, so the structure carries just the column and the
    // buffer. A text longer than 127 bytes comes back cut.
    static std::string ItemText(CListCtrl& list, int nRow, int nColumn)
    {
        char sz[128] = "";
        LVITEMA item;
        memset(&item, 0, sizeof(item));
        item.iSubItem = nColumn;
        item.pszText = sz;
        item.cchTextMax = sizeof(sz);
        ::SendMessage(list.m_hWnd, LVM_GETITEMTEXTA, nRow, (LPARAM)&item);
        return sz;
    }
    static int ItemImage(CListCtrl& list, int nRow)
    {
        LVITEMA item;
        memset(&item, 0, sizeof(item));
        // Without this mask bit the control would leave iImage at the zero set above, which is
        // also the image number of a seen row.
        item.mask = LVIF_IMAGE;
        item.iItem = nRow;
        ::SendMessage(list.m_hWnd, LVM_GETITEMA, 0, (LPARAM)&item);
        return item.iImage;
    }
    std::string m_strFile;
};

} // namespace

TEST_F(AlarmWindowTest, HitsWaitHiddenThenShowAsNewWithOneSound)
{
    CDlgHQAlarmList* pList = new CDlgHQAlarmList(NULL);
    ASSERT_NE((HWND)NULL, pList->m_hWnd);
    EXPECT_FALSE(pList->IsWindowVisible());
    pList->GetManager().AddStock(Stock("600000"));
    // The mask names the rise alone, yet the row below also reports the upper break price: that
    // check is made for the stock whatever this mask says.
    pList->GetManager().m_nMask = ALARM_RISE;
    pList->SendMessage(g_nMsgCompileData, ALARM_CODE_SET_STATE, 1);
    EXPECT_EQ(1, pList->SendMessage(g_nMsgCompileData, ALARM_CODE_QUERY, 0));

    // The hit is counted although the popup switch is 0, but it stays with the manager: the window
    // remains hidden, no sound is asked for and the list stays empty until it is shown.
    EXPECT_EQ(1, Deliver(*pList, Answer({RiseQuote(10600)})));
    EXPECT_FALSE(pList->IsWindowVisible());
    EXPECT_TRUE(g_sounds.empty());
    EXPECT_EQ(0, pList->GetList().GetItemCount());

    pList->ShowWindow(SW_SHOW);
    EXPECT_TRUE(PumpThrough());
    CListCtrl& list = pList->GetList();
    ASSERT_EQ(1, list.GetItemCount());
    EXPECT_EQ("600000", ItemText(list, 0, 0));
    EXPECT_EQ("浦发银行", ItemText(list, 0, 1));
    EXPECT_EQ("09:30", ItemText(list, 0, 2));
    EXPECT_EQ("10.600", ItemText(list, 0, 3));
    EXPECT_EQ("12", ItemText(list, 0, 4));
    EXPECT_EQ("冲破上破价预警|涨幅预警", ItemText(list, 0, 5));
    // Image 3 marks a new hit and image 0 one already seen, as the two rows further down show
    // together.
    EXPECT_EQ(3, ItemImage(list, 0));
    ASSERT_EQ(1u, g_sounds.size());
    EXPECT_NE(std::string::npos, g_sounds[0].find("Setting\\AlarmSound.wav"));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(pList->m_hWnd, IDC_ALARM_CLEAR)));

    // With the popup switch on, a new hit adds a row marked new and turns
    // the earlier one to "seen".
    g_nAlarmPopup = 1;
    EXPECT_EQ(1, Deliver(*pList, Answer({RiseQuote(10700)})));
    ASSERT_EQ(2, list.GetItemCount());
    EXPECT_EQ(0, ItemImage(list, 0));
    EXPECT_EQ(3, ItemImage(list, 1));
    // New hits go to the bottom, so the row of 10.700 has index 1, and the selection is on it.
    EXPECT_EQ(1, list.GetNextItem(-1, LVNI_SELECTED));
    EXPECT_EQ(2u, g_sounds.size());

    // "关闭" only hides.
    pList->SendMessage(WM_COMMAND, IDCANCEL, 0);
    // The window must outlive its close command, since hits go on arriving and the collect request
    // below is still answered by it.
    EXPECT_FALSE(pList->IsWindowVisible());
    EXPECT_NE((HWND)NULL, pList->m_hWnd);

    // Code 7 hands out the keys as words while the alarms run.
    CWordArray keys;
    EXPECT_EQ(1, pList->SendMessage(g_nMsgCompileData, ALARM_CODE_COLLECT, (LPARAM)&keys));
    // A key is 8 bytes, which makes four 16-bit words for the one stock.
    ASSERT_EQ(4, keys.GetSize());
    EXPECT_EQ(0, memcmp(&keys[0], &Stock("600000")->m_key, 8));
    pList->GetManager().RemoveAllStocks();
    delete pList;
}

// Forty hits fill more than the list's height; the next answer's hit is
// drawn at the bottom, selected and marked new, the first hits scrolled
// away.
TEST_F(AlarmWindowTest, TheListDrawsTheNewHitScrolledIntoViewSelectedAndMarked)
{
    CDlgHQAlarmList* pList = new CDlgHQAlarmList(NULL);
    pList->GetManager().AddStock(Stock("600000"));
    pList->GetManager().m_nMask = ALARM_RISE;
    pList->SendMessage(g_nMsgCompileData, ALARM_CODE_SET_STATE, 1);
    g_nAlarmPopup = 1;
    pList->ShowWindow(SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return pList->IsWindowVisible() != FALSE; }));
    // The prices run from 10.600 to 10.990 in steps of 0.010. All lie above the 5 % limit of
    // 10.500, so every answer makes a row, and no price occurs twice, which lets a drawn price
    // identify its row.
    for (int i = 0; i < 40; i++)
        ASSERT_EQ(1, Deliver(*pList, Answer({RiseQuote(10600 + i * 10)})));
    ASSERT_EQ(1, Deliver(*pList, Answer({RiseQuote(12345)})));
    CListCtrl& list = pList->GetList();
    ASSERT_EQ(41, list.GetItemCount());
    EXPECT_EQ(40, list.GetNextItem(-1, LVNI_SELECTED));

    // Made after the last hit, so that texts painted while the rows were arriving are not
    // collected. What is recorded comes from the forced redraw below.
    DrawnTexts drawn;
    ASSERT_TRUE(drawn.Patched());
    // RDW_UPDATENOW paints before the call returns, so the texts can be checked without pumping
    // messages.
    pList->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    for (const char* pszText : {"12.345", "10.990", "600000", "浦发银行", "09:30", "冲破上破价预警|涨幅预警"})
        EXPECT_TRUE(DrawnTexts::Has(pszText)) << pszText;
    // This is the price of row 0. Its absence shows that the list has scrolled, since a list still
    // at its top would draw it.
    EXPECT_FALSE(DrawnTexts::Has("10.600"));

    // The new row's image is not the seen rows' one; its selected
    // background is not theirs either.
    CRect rcNew, rcSeen, rcNewLabel, rcSeenLabel;
    // Row 40 is the new hit and row 39 the last seen one. As neighbours at the bottom, both can be
    // in view for the pixel comparison.
    ASSERT_TRUE(list.GetItemRect(40, &rcNew, LVIR_ICON));
    ASSERT_TRUE(list.GetItemRect(39, &rcSeen, LVIR_ICON));
    ASSERT_TRUE(list.GetItemRect(40, &rcNewLabel, LVIR_LABEL));
    ASSERT_TRUE(list.GetItemRect(39, &rcSeenLabel, LVIR_LABEL));
    // A row above the client area would make GetPixel return CLR_INVALID, and the differences
    // counted below would then mean nothing.
    ASSERT_GT(rcSeen.top, 0);
    HDC hDC = ::GetDC(list.m_hWnd);
    int nDiffering = 0;
    // Compares the two icon areas at equal offsets from their own corners, so the different
    // heights of the rows in the window do not matter.
    for (int y = 0; y < rcNew.Height(); y++)
        for (int x = 0; x < rcNew.Width(); x++)
            if (::GetPixel(hDC, rcNew.left + x, rcNew.top + y) != ::GetPixel(hDC, rcSeen.left + x, rcSeen.top + y))
                nDiffering++;
    // The point lies in the label's upper right corner, away from the left-aligned code, so that
    // it samples the background and not a letter.
    const COLORREF crNewLabel = ::GetPixel(hDC, rcNewLabel.right - 2, rcNewLabel.top + 1);
    const COLORREF crSeenLabel = ::GetPixel(hDC, rcSeenLabel.right - 2, rcSeenLabel.top + 1);
    ::ReleaseDC(list.m_hWnd, hDC);
    EXPECT_GT(nDiffering, 0);
    EXPECT_NE(crNewLabel, crSeenLabel);

    pList->GetManager().RemoveAllStocks();
    delete pList;
}

TEST_F(AlarmWindowTest, StoppedAlarmsRefuseAnswersWithOneRunLogLine)
{
    CDlgHQAlarmList list(NULL);
    list.GetManager().AddStock(Stock("600000"));
    list.GetManager().m_nMask = ALARM_RISE;
    const std::string strLog = (LPCSTR)(GetSysPath(SYSPATH_SETTING) + "runlog.dat");
    // The log may hold lines of earlier runs, so its content before the answer is kept and just
    // what was added after it is searched.
    const std::string strBefore = testsupport::ReadWholeFile(strLog);
    EXPECT_EQ(0, Deliver(list, Answer({RiseQuote(10600)})));
    const std::string strAfter = testsupport::ReadWholeFile(strLog);
    ASSERT_GT(strAfter.size(), strBefore.size());
    const std::string strNew = strAfter.substr(strBefore.size());
    EXPECT_NE(std::string::npos, strNew.find("没运行预警"));
    // The second search starts one byte behind the first match; finding nothing there proves that
    // the refusal was logged exactly once.
    size_t nFirst = strNew.find("没运行预警");
    EXPECT_EQ(std::string::npos, strNew.find("没运行预警", nFirst + 1));
    EXPECT_EQ(0u, list.GetManager().GetHitArray().GetSize());
    // Other answer types are not looked at; no hook frame: codes 3 and 4 refuse.
    EXPECT_EQ(0, Deliver(list, Answer({RiseQuote(10600)}, 0x0A02)));
    EXPECT_EQ(-1, list.SendMessage(g_nMsgCompileData, ALARM_CODE_START, 0));
    EXPECT_EQ(ALARM_STOPPED, GetAlarmState());
    list.GetManager().RemoveAllStocks();
}

// Uses a plain TEST, since CheckPrices is static and needs neither a window nor the stock table.
TEST(AlarmParamInput, PricesAreCheckedAsTheDialogDoes)
{
    struct Case
    {
        const char* upper;
        const char* lower;
        // Control id of the edit field that is refused, or 0 when both prices are accepted. The
        // expected prices are compared in the accepted cases alone.
        UINT refused;
        const char* message;
        double dUpper, dLower;
    };
    // The two fields do not follow the same rules: a leading blank is accepted in the upper price
    // but refused in the lower one. Two empty texts are valid and give 0.0 for both.
    const Case cases[] = {
        {" 10.5", "9", 0, "", 10.5, 9.0},
        {"10", " 10.5", IDC_ALARM_PARAM_LOWER, "下破价输入不合法!", 0, 0},
        {"-1", "9", IDC_ALARM_PARAM_UPPER, "上破价不能小于0,请重新输入!", 0, 0},
        {"10", "-2", IDC_ALARM_PARAM_LOWER, "下破价不能小于0,请重新输入!", 0, 0},
        {"1x", "9", IDC_ALARM_PARAM_UPPER, "上破价输入不合法!", 0, 0},
        {"", "", 0, "", 0.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.upper) + "/" + c.lower);
        // No case expects -7, so an accepted case whose output was left unwritten fails the
        // comparison.
        double dUpper = -7, dLower = -7;
        CString strMessage;
        EXPECT_EQ(c.refused, CDlgHQAlarmParam::CheckPrices(c.upper, c.lower, dUpper, dLower, strMessage));
        EXPECT_STREQ(c.message, strMessage);
        if (c.refused == 0)
        {
            EXPECT_EQ(c.dUpper, dUpper);
            EXPECT_EQ(c.dLower, dLower);
        }
    }
}

TEST_F(AlarmWindowTest, TheParamDialogRefusesThenTakesThePrices)
{
    AlarmStockRecord record;
    record.key = Stock("600000")->m_key;
    record.dUpper = 10.5;
    record.dLower = 9.5;
    std::vector<std::string> messages;
    std::string strStock, strUpper;
    ModalScript script;
    // OK is posted, not sent, so this step returns before the dialog handles it and opens the
    // message box that the next step answers.
    script.Then("修改绝对预警条件", [&](HWND hDlg) {
        strStock = ModalScript::WindowText(::GetDlgItem(hDlg, IDC_ALARM_PARAM_STOCK));
        strUpper = ModalScript::WindowText(::GetDlgItem(hDlg, IDC_ALARM_PARAM_UPPER));
        ::SetDlgItemTextA(hDlg, IDC_ALARM_PARAM_UPPER, "-1");
        ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    script.Then("提示", [&](HWND hBox) {
        messages.push_back(ModalScript::MessageBoxText(hBox));
        ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
    });
    // The same dialog is awaited a second time: the refusal must have left it open. The blank
    // before 11 is accepted, and the emptied lower price becomes 0.0.
    script.Then("修改绝对预警条件", [&](HWND hDlg) {
        ::SetDlgItemTextA(hDlg, IDC_ALARM_PARAM_UPPER, " 11");
        ::SetDlgItemTextA(hDlg, IDC_ALARM_PARAM_LOWER, "");
        ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    // The dialog gets the record by pointer and writes the accepted prices into it, so record has
    // to outlive the dialog.
    CDlgHQAlarmParam dialog(NULL, &record);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("浦发银行 600000", strStock);
    EXPECT_EQ("10.500", strUpper);
    // One message for two presses of OK: the second pair of prices raised no objection.
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("上破价不能小于0,请重新输入!", messages[0]);
    EXPECT_EQ(11.0, record.dUpper);
    EXPECT_EQ(0.0, record.dLower);
}

namespace {

// The settings sheet run modally, answered by scripted steps.
class AlarmSheetTest : public AlarmWindowTest
{
protected:
    static std::string Text(HWND hWnd, UINT nId) { return ModalScript::WindowText(::GetDlgItem(hWnd, nId)); }
    // Position of a control in its parent's client coordinates. MapWindowPoints with a NULL source
    // takes the rectangle as two screen points and converts both.
    static RECT ClientRectOf(HWND hParent, UINT nId)
    {
        RECT rc;
        ::GetWindowRect(::GetDlgItem(hParent, nId), &rc);
        ::MapWindowPoints(NULL, hParent, (POINT*)&rc, 2);
        return rc;
    }
    // Hands the stock page a chosen stock as a drag-data message. The page answers 1 when the
    // stock was added, 0 when it was already listed and -1 when no choice came with the message.
    static LRESULT Choose(CHQAlarmSetPageStock& page, LPCSTR lpszCode)
    {
        DragDataParam choice;
        choice.SetCode(&Stock(lpszCode)->m_key);
        return page.SendMessage(g_nMsgCompileDragData, 4096, (LPARAM)&choice);
    }
};

} // namespace

TEST_F(AlarmSheetTest, OpensOnTheStockPageWithOkAndCancelMovedAndTheDefaultsShown)
{
    CHQAlarmManager manager;
    bool bStockPage = false, bApplyHidden = false;
    std::vector<std::string> texts;
    std::vector<int> checks;
    std::string strOk, strCancel;
    LONG nOkLeft = 0, nCancelLeft = 0;
    CHQAlarmSetSheet sheet("预警设置", NULL, 0, &manager);
    ModalScript script;
    // The sheet's windows are gone once DoModal returns, so the step copies what it sees into
    // locals, and the expectations follow afterwards.
    script.Then("预警设置", [&](HWND hSheet) {
        bStockPage = (HWND)::SendMessage(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0) == sheet.m_pageStock.m_hWnd;
        bApplyHidden = !::IsWindowVisible(::GetDlgItem(hSheet, 12321));
        strOk = Text(hSheet, IDOK);
        strCancel = Text(hSheet, IDCANCEL);
        nOkLeft = ClientRectOf(hSheet, IDOK).left;
        nCancelLeft = ClientRectOf(hSheet, IDCANCEL).left;
        // The stock page is the current one, yet the fields of the condition page are read here,
        // so that page's window has to exist before anyone turns to it.
        HWND hCon = sheet.m_pageCon.m_hWnd;
        for (UINT nId : {IDC_ALARM_EDIT_RISE, IDC_ALARM_EDIT_FALL, IDC_ALARM_EDIT_VOLUME_RATIO,
                         IDC_ALARM_EDIT_ORDER_RATIO, IDC_ALARM_EDIT_ORDER_DIFFERENCE, IDC_ALARM_EDIT_SINGLE_TRADE,
                         IDC_ALARM_EDIT_BIG_AMOUNT, IDC_ALARM_EDIT_BIG_SHARE})
            texts.push_back(Text(hCon, nId));
        // Relies on the check boxes having consecutive ids in the order of the expected list,
        // eleven in all, of which the third alone is off.
        for (UINT nId = IDC_ALARM_CHECK_HIGH; nId <= IDC_ALARM_CHECK_ORDER_DIFFERENCE; nId++)
            checks.push_back((int)::IsDlgButtonChecked(hCon, nId));
        ::PostMessage(hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(bStockPage);
    EXPECT_TRUE(bApplyHidden);
    EXPECT_EQ("确定", strOk);
    EXPECT_EQ("取消", strCancel);
    EXPECT_LT(nOkLeft, nCancelLeft);
    EXPECT_EQ((std::vector<std::string>{"5.00", "5.00", "5.00", "50.00", "500.00", "0.10", "50.00", "0.10"}), texts);
    EXPECT_EQ((std::vector<int>{1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1}), checks);
}

TEST_F(AlarmSheetTest, AddingAndOkWritesTheFileCancelKeepsTheManager)
{
    {
        CHQAlarmManager manager;
        manager.AddStock(Stock("600001"));
        CHQAlarmSetSheet sheet("预警设置", NULL, 0, &manager);
        ModalScript script;
        script.Then("预警设置", [&](HWND hSheet) {
            EXPECT_EQ(1, Choose(sheet.m_pageStock, "600000"));
            // No choice at all adds nothing.
            EXPECT_EQ(-1, sheet.m_pageStock.SendMessage(g_nMsgCompileDragData, 4096, 0));
            // With 600001 listed first and 600000 added, this selects and deletes a row. Both
            // changes belong to the sheet's own working list, so after Cancel the manager must
            // still hold 600001 and no file may exist.
            sheet.m_pageStock.GetList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
            sheet.m_pageStock.SendMessage(WM_COMMAND, IDC_ALARM_DELETE, 0);
            ::PostMessage(hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        });
        sheet.DoModal();
        EXPECT_TRUE(script.Done());
        ASSERT_EQ(1, manager.GetStockCount());
        EXPECT_TRUE(manager.GetStockAt(0)->IsStock(Stock("600001")->m_key));
        EXPECT_FALSE(testsupport::PathExists(m_strFile));
        manager.RemoveAllStocks();
        ::DeleteFileA(m_strFile.c_str());
    }
    {
        CHQAlarmManager manager;
        CHQAlarmSetSheet sheet("预警设置", NULL, 0, &manager);
        ModalScript script;
        script.Then("预警设置", [&](HWND hSheet) {
            EXPECT_EQ(1, Choose(sheet.m_pageStock, "600000"));
            EXPECT_EQ(1, sheet.m_pageStock.GetList().GetItemCount());
            // The suggested upper price is 5 % above the previous close of 10.000.
            EXPECT_EQ("10.500", ItemText(sheet.m_pageStock.GetList(), 0, 2));
            ::PostMessage(hSheet, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(IDOK, sheet.DoModal());
        EXPECT_TRUE(script.Done());
        ASSERT_EQ(1, manager.GetStockCount());
        std::string s;
        ASSERT_TRUE(testsupport::ReadFileBytes(m_strFile, s));
        // Eight doubles (64 bytes), three 32-bit numbers (12) before the stocks and one (4) after
        // them make 80 bytes, which leaves 37 for the single stock's record.
        EXPECT_EQ(117u, s.size());
        ::DeleteFileA(m_strFile.c_str());
        manager.RemoveAllStocks();
        ::DeleteFileA(m_strFile.c_str());
    }
}

TEST_F(AlarmSheetTest, AListedStockIsRefusedByNameAndCode)
{
    CHQAlarmManager manager;
    manager.AddStock(Stock("600000"));
    std::vector<std::string> messages;
    CHQAlarmSetSheet sheet("预警设置", NULL, 0, &manager);
    ModalScript script;
    script.Then("预警设置", [&](HWND) {
        // The refusal's message box is answered by the next step while
        // this one waits in it.
        EXPECT_EQ(0, Choose(sheet.m_pageStock, "600000"));
        ::PostMessage(sheet.m_hWnd, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    });
    script.Then("提示", [&](HWND hBox) {
        messages.push_back(ModalScript::MessageBoxText(hBox));
        ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
    });
    sheet.DoModal();
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("加入股票浦发银行(600000)不成功:已经存在!", messages[0]);
    // The refused stock has not entered the working list a second time; the one entry is the
    // manager's own.
    EXPECT_EQ(1, sheet.m_pageStock.GetWorkCount());
    manager.RemoveAllStocks();
}

TEST_F(AlarmSheetTest, ARefusedFallTextSetsTheDefaultAndWritesNoFile)
{
    CHQAlarmManager manager;
    // Differs from the default of 5.0, so the check at the end can tell a reset to the default
    // from a value left as it was.
    manager.m_dFall = 7.0;
    std::vector<std::string> messages;
    CHQAlarmSetSheet sheet("预警设置", NULL, 0, &manager);
    ModalScript script;
    script.Then("预警设置", [&](HWND hSheet) {
        HWND hCon = sheet.m_pageCon.m_hWnd;
        ::CheckDlgButton(hCon, IDC_ALARM_CHECK_RISE, BST_UNCHECKED);
        ::SetDlgItemTextA(hCon, IDC_ALARM_EDIT_RISE, "");
        ::SetDlgItemTextA(hCon, IDC_ALARM_EDIT_FALL, "5%");
        ::PostMessage(hSheet, WM_COMMAND, IDOK, 0);
    });
    script.Then("提示", [&](HWND hBox) {
        messages.push_back(ModalScript::MessageBoxText(hBox));
        ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
    });
    sheet.DoModal();
    // The refusal's box may still be open when DoModal returns, so messages are pumped until the
    // script has answered it.
    EXPECT_TRUE(PumpUntil([&] { return script.Done(); }));
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("请输入正确的跌幅数据", messages[0]);
    // Neither the 7.0 held before nor a partly read text is kept: a refused fall text puts the
    // default in place.
    EXPECT_EQ(5.0, manager.m_dFall);
    EXPECT_EQ(5.0, manager.m_dRise);
    // The refusal does not undo the rest of the page. The unchecked rise box has cleared its bit
    // in the mask, and its empty text, which raised no message, leaves the rise at 5.0.
    EXPECT_EQ(ALARM_DEFAULT_MASK & ~ALARM_RISE, manager.m_nMask);
    EXPECT_FALSE(testsupport::PathExists(m_strFile));
}

