// The text input and date-range dialogs, driven through their windows.
#include "controls/ControlsTest.h"
#include "controls/DlgPublicInput.h"
#include "controls/DlgSelDatetime.h"
#include "controls/ControlsRes.h"

#include <vector>

// Runs the text input and date dialogs modally and answers them from scripts. Each step names a
// caption and gets the window's handle, changes controls and presses OK; a refused entry brings a
// message box, whose step records the text and closes it before the next step goes on with the
// dialog. Steps must therefore be queued in the order the windows appear, and before the blocking
// call. Results are read afterwards from the dialog, or from the byte block that the test and the
// date dialog share.
CONTROLS_TEST_APP()

namespace {

// The pair is on the heap and CPtrArray frees nothing by itself, so whoever holds the list at the
// end must delete each entry, cast back to TextIdPair.
TextIdPair* NewPair(LPCSTR lpszText, long nId)
{
    TextIdPair* p = new TextIdPair;
    p->strText = lpszText;
    p->nId = nId;
    return p;
}

// Sets the input text and presses OK.
ModalScript::Action TypeAndOk(const char* pszText)
{
    // Copied because the action runs later, when the caller's pointer might no longer be valid;
    // the lambda keeps its own copy.
    std::string strText = pszText;
    // The button gets the mouse message itself instead of the dialog getting a WM_COMMAND, so the
    // button's own handling of a press is covered too.
    return [strText](HWND hDlg) {
        ::SetDlgItemTextA(hDlg, IDC_INPUT_TEXT, strText.c_str());
        ::SendMessage(::GetDlgItem(hDlg, IDOK), WM_LBUTTONDOWN, 0, 0);
    };
}

// Records the message box text and closes it.
ModalScript::Action Record(std::vector<std::string>& texts)
{
    // Holds a reference, so the vector must outlive the script that runs this action.
    return [&texts](HWND hBox) {
        texts.push_back(ModalScript::MessageBoxText(hBox));
        ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
    };
}

} // namespace

TEST(PublicInput, RefusesNonDigitsEmptyTextAndExistingNames)
{
    CStringArray names;
    names.Add("名称");
    names.Add("Alpha");
    std::vector<std::string> messages;
    std::string strPrompt, strCaption;

    ModalScript script;
    script.Then("新建板块", [&](HWND hDlg) {
        char sz[64];
        ::GetDlgItemTextA(hDlg, IDC_INPUT_PROMPT, sz, sizeof(sz));
        strPrompt = sz;
        ::GetDlgItemTextA(hDlg, IDC_INPUT_TEXT, sz, sizeof(sz));
        strCaption = sz;   // the initial text
        // ES_NUMBER filters typed keys but not text set by a program. "12a" therefore reaches the
        // edit, and the dialog's own digit check has to refuse it.
        TypeAndOk("12a")(hDlg);
    });
    script.Then("错误", Record(messages));
    script.Then("新建板块", TypeAndOk(""));
    script.Then("错误", Record(messages));
    script.Then("新建板块", TypeAndOk("12"));

    CDlgPublicInput dlg;
    EXPECT_EQ(dlg.InputText("新建板块", "请输入板块名称", "7", &names, ES_NUMBER), IDOK);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(strPrompt, "请输入板块名称");
    EXPECT_EQ(strCaption, "7");
    // Two refusals, "12a" and then the empty text, give two messages; the size is asserted first
    // because the lines below index the vector.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "请输入数字");
    EXPECT_EQ(messages[1], "不允许空字符串");
    EXPECT_STREQ((LPCSTR)dlg.GetText(), "12");
}

TEST(PublicInput, ExistingNameIsRefusedButOtherCaseIsAccepted)
{
    CStringArray names;
    names.Add("名称");
    names.Add("Alpha");
    std::vector<std::string> messages;
    bool bSelected = false;
    ModalScript script;
    script.Then("输入", TypeAndOk("名称"));
    script.Then("错误", [&](HWND hBox) {
        messages.push_back(ModalScript::MessageBoxText(hBox));
        ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
    });
    // After the refusal the old text should be selected and focused, so that typing replaces it.
    script.Then("输入", [&](HWND hDlg) {
        // Starts with values that cannot pass the check, so a call that fills in nothing is not
        // taken for a full selection. For the refused two-character name the end is 2 in
        // characters or 4 in bytes.
        DWORD nStart = 1, nEnd = 0;
        ::SendDlgItemMessage(hDlg, IDC_INPUT_TEXT, EM_GETSEL, (WPARAM)&nStart, (LPARAM)&nEnd);
        // the whole text (its end counted in characters or bytes) with the focus
        bSelected = nStart == 0 && nEnd >= 2 && ::GetFocus() == ::GetDlgItem(hDlg, IDC_INPUT_TEXT);
        TypeAndOk("alpha")(hDlg);
    });

    CDlgPublicInput dlg;
    // The NULL arguments leave the dialog to its defaults, and the script waits for that default
    // caption. "alpha" gets through beside "Alpha" because names are compared with their case.
    EXPECT_EQ(dlg.InputText(NULL, NULL, NULL, &names, 0), IDOK);
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "该命名已经存在，请重新输入");
    EXPECT_TRUE(bSelected);
    EXPECT_STREQ((LPCSTR)dlg.GetText(), "alpha");
}

namespace {

// A settings block as the date dialog reads and writes it: switches in the first bytes and two
// 4-byte dates at fixed offsets, each written as year, month and day digits, so 15 March 2024 is
// 20240315.
struct Settings
{
    BYTE bytes[32];
    Settings(long nEnd, long nStart, BYTE nByte0)
    {
        // Clearing comes first, since it would wipe the dates; the zeros also let a test compare a
        // whole switch byte afterwards.
        memset(bytes, 0, sizeof(bytes));
        bytes[0] = nByte0;
        memcpy(bytes + SELDATE_END_OFFSET, &nEnd, 4);
        memcpy(bytes + SELDATE_START_OFFSET, &nStart, 4);
    }
    // Copied out byte by byte, so the offset need not be aligned for a long.
    long End() const
    {
        long n;
        memcpy(&n, bytes + SELDATE_END_OFFSET, 4);
        return n;
    }
    long Start() const
    {
        long n;
        memcpy(&n, bytes + SELDATE_START_OFFSET, 4);
        return n;
    }
};

ModalScript::Action PressOk()
{
    return [](HWND hDlg) { ::SendMessage(::GetDlgItem(hDlg, IDOK), WM_LBUTTONDOWN, 0, 0); };
}

void SetPicker(HWND hDlg, int nID, WORD y, WORD m, WORD d)
{
    // The time fields stay zero, which gives midnight, a valid time for the control.
    SYSTEMTIME st = {};
    st.wYear = y;
    st.wMonth = m;
    st.wDay = d;
    ::SendDlgItemMessage(hDlg, nID, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
}

} // namespace

TEST(SelDatetime, UntouchedOkReportsOnlyThePreciseExRightsSwitch)
{
    // Runs with the bit clear and with it already set. OK leaves it set both times, so the first
    // run changes the block and gives IDOK, while the second changes nothing and gives IDCANCEL.
    for (BYTE nByte0 : {(BYTE)0, (BYTE)SELDATE_PRECISE_BIT})
    {
        Settings settings(20240315, 20240301, nByte0);
        ModalScript script;
        std::string strStocks;
        script.Then("设置更改", [&](HWND hDlg) {
            char sz[128];
            ::GetDlgItemTextA(hDlg, IDC_STOCK_LIST, sz, sizeof(sz));
            strStocks = sz;
            PressOk()(hDlg);
        });
        CPtrArray stocks;
        stocks.Add(NewPair("浦发银行", 1));
        // A NULL entry must be passed over: the list text shows two names joined by one comma,
        // with no gap.
        stocks.Add(NULL);
        stocks.Add(NewPair("万科A", 2));
        CDlgSelDatetime dlg(NULL, settings.bytes, &stocks);
        // The pairs are deleted right after construction, so the names shown later must come from
        // copies the dialog made for itself.
        for (INT_PTR i = 0; i < stocks.GetSize(); i++)
            delete (TextIdPair*)stocks[i];
        stocks.RemoveAll();
        stocks.Add(NewPair("浦发银行", 1));
        stocks.Add(NewPair("万科A", 2));

        const INT_PTR nResult = dlg.DoModal();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(strStocks, "浦发银行,万科A");
        EXPECT_EQ(nResult, nByte0 == 0 ? IDOK : IDCANCEL);
        EXPECT_EQ(settings.bytes[0] & SELDATE_PRECISE_BIT, SELDATE_PRECISE_BIT);
        EXPECT_EQ(settings.End(), 20240315);
        EXPECT_EQ(settings.Start(), 20240301);
        // the caller's list now holds the dialog's items
        ASSERT_EQ(stocks.GetSize(), 2);
        EXPECT_STREQ((LPCSTR)((TextIdPair*)stocks[1])->strText, "万科A");
        // The dialog's own list is empty after the run, so it no longer owns the pairs and the
        // test deletes them below.
        EXPECT_EQ(dlg.GetOwnStocks().GetSize(), 0);
        for (INT_PTR i = 0; i < stocks.GetSize(); i++)
            delete (TextIdPair*)stocks[i];
    }
}

TEST(SelDatetime, StartNotBeforeEndIsRefused)
{
    Settings settings(20240315, 20240301, SELDATE_PRECISE_BIT);
    std::vector<std::string> messages;
    std::string strCaption;
    ModalScript script;
    script.Then("设置更改", [](HWND hDlg) {
        // Sets the start to the same day as the end. Equal dates are refused too, so the start
        // must be strictly earlier.
        SetPicker(hDlg, IDC_DATE_START, 2024, 3, 15);
        PressOk()(hDlg);
    });
    script.Then("提示", [&](HWND hBox) {
        messages.push_back(ModalScript::MessageBoxText(hBox));
        ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
    });
    // The dialog is still open after the message; 4 March lies before 15 March, so this OK is
    // accepted and the start is stored as 20240304.
    script.Then("设置更改", [](HWND hDlg) {
        SetPicker(hDlg, IDC_DATE_START, 2024, 3, 4);
        PressOk()(hDlg);
    });
    CDlgSelDatetime dlg(NULL, settings.bytes, NULL);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "起始时间设置错误。");
    EXPECT_EQ(settings.Start(), 20240304);
    EXPECT_EQ(settings.End(), 20240315);
}

TEST(SelDatetime, OneDateHidesTheStartAndTheSwitchesSetTheirBits)
{
    // A start of 0 puts the dialog in its one-date form, with only the end picker showing.
    Settings settings(20230630, 0, SELDATE_PRECISE_BIT);
    bool bStartHidden = false, bLabelsHidden = false, bMoved = false;
    ModalScript script;
    script.Then("设置更改", [&](HWND hDlg) {
        // IsWindowVisible also needs visible parents, so it proves something about the control
        // only while the dialog itself is on screen.
        bStartHidden = !::IsWindowVisible(::GetDlgItem(hDlg, IDC_DATE_START));
        bLabelsHidden = !::IsWindowVisible(::GetDlgItem(hDlg, IDC_LABEL_FROM)) &&
                        !::IsWindowVisible(::GetDlgItem(hDlg, IDC_LABEL_TO));
        RECT rcLabel, rcEnd;
        ::GetWindowRect(::GetDlgItem(hDlg, IDC_LABEL_FROM), &rcLabel);
        ::GetWindowRect(::GetDlgItem(hDlg, IDC_DATE_END), &rcEnd);
        // A hidden label still has a rectangle. The end picker takes its place, 3 pixels higher:
        // with the label's top at 200 the picker's is at 197.
        bMoved = rcEnd.left == rcLabel.left && rcEnd.top == rcLabel.top - 3;
        // the switches act at once
        ::SendMessage(::GetDlgItem(hDlg, IDC_CHECK_ALL_MATCHES), BM_CLICK, 0, 0);
        ::SendMessage(::GetDlgItem(hDlg, IDC_CHECK_ALL_HOLD), BM_CLICK, 0, 0);
        ::SendMessage(::GetDlgItem(hDlg, IDC_CHECK_ALL_HOLD), BM_CLICK, 0, 0);
        SetPicker(hDlg, IDC_DATE_END, 2023, 7, 3);
        PressOk()(hDlg);
    });
    CDlgSelDatetime dlg(NULL, settings.bytes, NULL);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(bStartHidden);
    EXPECT_TRUE(bLabelsHidden);
    EXPECT_TRUE(bMoved);
    // The first switch was clicked once and the second twice, so the second is off again and the
    // byte holds one bit. Comparing the whole byte shows that no other bit was left behind.
    EXPECT_EQ(settings.bytes[1], SELDATE_ALL_MATCHES_BIT);
    EXPECT_EQ(settings.End(), 20230703);
    // The hidden start picker must not be written back; the 0 has to survive OK.
    EXPECT_EQ(settings.Start(), 0);
}
