// The futures and stock calculators: their figures, the fee-rate settings
// with their file, and the real dialogs driven through their controls.
#include "features/tools/DlgFuturesCalc.h"
#include "features/tools/DlgFuturesSetting.h"
#include "features/tools/DlgInvestCalc.h"
#include "features/tools/FuturesTrade.h"
#include "features/tools/InvestFigures.h"
#include "features/tools/ToolsRes.h"
#include "base/SysPath.h"
#include "support/OwnWindows.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <functional>
#include <stdlib.h>
#include <string>
#include <thread>

using namespace testsupport;

namespace {

// The settings file sits beside the test module, and the futures tests that use it share this one
// path. Such a test therefore writes or deletes the file first, so that nothing from an earlier
// test is read.
std::string IniPath()
{
    return ModuleFolder() + "FuturesCalcTest.ini";
}

// ASSERT_TRUE needs a void function and returns from this helper alone: after a failed write the
// failure is recorded, but the calling test runs on.
void WriteIni(const std::string& strText)
{
    ASSERT_TRUE(WriteWholeFile(IniPath(), strText));
}

// Reads a control's text as ANSI. The buffer starts empty, so a missing control gives an empty
// string; text beyond 255 characters is cut.
std::string ItemText(HWND hDlg, int nId)
{
    char sz[256] = "";
    ::GetDlgItemTextA(hDlg, nId, sz, sizeof(sz));
    return sz;
}

// atof reads the leading number and stops at the first character that doesn't belong to it. Blank
// text also gives 0, so a check for zero has to compare ItemText instead.
float ItemNumber(HWND hDlg, int nId)
{
    return (float)atof(ItemText(hDlg, nId).c_str());
}

// Runs the steps on another thread against the dialog of that caption once
// it shows (a modal dialog runs on the test's own thread); each message box
// "提示" it meets is answered with OK and its text kept.
class DialogDriver
{
public:
    // Must be constructed before the call that blocks on the dialog (DoModal, or a send that opens
    // a message box), because nothing after that call runs until the box is answered. The steps
    // are copied into the thread, but the caption is kept as a bare pointer; the callers pass
    // literals.
    DialogDriver(const char* pszCaption, std::function<void(HWND, DialogDriver&)> steps)
        : m_thread([this, pszCaption, steps] {
              HWND hDlg = NULL;
              WaitFor([&] { return (hDlg = FindOwnVisibleWindow("#32770", pszCaption)) != NULL; }, pszCaption);
              // If the wait ended without a window the steps are skipped, so they can count on a
              // real handle.
              if (hDlg != NULL)
                  steps(hDlg, *this);
          })
    {
    }
    // A std::thread destroyed while joinable ends the process, hence the join here. A test that
    // has already joined to read m_prompts leaves nothing to do. In a block where the driver is
    // declared after the dialog, it is destroyed first, so the steps are over before the dialog
    // object goes.
    ~DialogDriver()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // Presses the button (posted: the dialog's thread handles it).
    void Press(HWND hDlg, int nId)
    {
        ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, nId));
    }
    // Waits for the box "提示", keeps its text and answers it.
    void AnswerPrompt()
    {
        HWND hBox = NULL;
        WaitFor([&] { return (hBox = FindOwnVisibleWindow("#32770", "提示")) != NULL; }, "the prompt");
        if (hBox == NULL)
            return;
        // 0xFFFF is the control id Windows gives the static text of a standard message box.
        char sz[256] = "";
        ::GetDlgItemTextA(hBox, 0xFFFF, sz, sizeof(sz));
        // Written on the driver's thread without a lock, so the test's thread must join before it
        // reads the list.
        m_prompts.push_back(sz);
        ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
        // Without this wait a second AnswerPrompt could find the same box still closing and record
        // its text twice.
        WaitFor([&] { return !::IsWindow(hBox); }, "the prompt gone");
    }
    std::vector<std::string> m_prompts;
    // Declared last on purpose: members are initialised in declaration order, so m_prompts exists
    // before the thread can push into it.
    std::thread m_thread;
};

// The variety's first four fields are margin in percent, fee, units per hand and the flag for a
// fee per hand. Loss and minprofit are percentages of the opening price.
const char kOneVariety[] =
    "[futures]\r\ncopper=10.000;5.000;10.000000;1;0.000;0\r\n"
    "[system]\r\nLoss=2.000\r\nminprofit=1.500\r\nType=0\r\nMarket=0\r\nT0=0\r\n";

} // namespace

// Two hands of 10 units at 3000 and 3100 give totals of 60000 and 62000, and 10 % of those is the
// margin. Per hand, the fees are 5 × 2 hands × 2 sides = 20; per mille, 0.2 ‰ of 122000 = 24.4.
// The long net is 2000 - 20 = 1980, the short one -2000 - 20 = -2020. The break-even moves from
// 3000 by fees / 20 units, up for long and down for short. The rate is the net over both margins
// plus fees: 1980 / 12220 = 16.2029 %.
TEST(FuturesTrade, FiguresOfOneTrade)
{
    FuturesVariety perHand;
    perHand.fMargin = 10;
    perHand.fFee = 5;
    perHand.fUnit = 10;
    perHand.bFeePerHand = 1;
    FuturesVariety perMille = perHand;
    perMille.fFee = 0.2f;
    perMille.bFeePerHand = 0;
    struct Case
    {
        const char* what;
        const FuturesVariety* pVariety;
        int nDirection;
        float fNet, fFees, fBreakEven, fRate;
    };
    const Case cases[] = {
        {"long", &perHand, 0, 1980, 20, 3001, 16.2029f},
        {"short", &perHand, 1, -2020, 20, 2999, -16.5303f},
        {"per mille", &perMille, 0, 1975.6f, 24.4f, 3001.22f, 16.1611f},
    };
    for (const Case& c : cases)
    {
        const FuturesTradeResult r = CalculateFuturesTrade(3000, 3100, 2, *c.pVariety, c.nDirection, 1.5f, 2);
        EXPECT_FLOAT_EQ(60000, r.fOpenTotal) << c.what;
        EXPECT_FLOAT_EQ(62000, r.fCloseTotal) << c.what;
        EXPECT_FLOAT_EQ(6000, r.fOpenMargin) << c.what;
        EXPECT_FLOAT_EQ(6200, r.fCloseMargin) << c.what;
        EXPECT_NEAR(c.fFees, r.fFees, 0.01) << c.what;
        EXPECT_NEAR(c.fNet, r.fNetProfit, 0.01) << c.what;
        EXPECT_NEAR(c.fBreakEven, r.fBreakEven, 0.01) << c.what;
        EXPECT_NEAR(c.fRate, r.fNetRate, 0.001) << c.what;
        // The minimum-profit and maximum-loss prices lie beyond the break-even.
        const float fSign = c.nDirection == 0 ? 1.0f : -1.0f;
        // 45 is 1.5 % of the opening price 3000 and 60 is 2 % of it. For the short trade the signs
        // turn: 2999 - 45 = 2954 and 2999 + 60 = 3059.
        EXPECT_NEAR(r.fBreakEven + fSign * 45, r.fMinProfitPrice, 0.01) << c.what;
        EXPECT_NEAR(r.fBreakEven - fSign * 60, r.fMaxLossPrice, 0.01) << c.what;
    }
    // No hands: no prices, no rate.
    const FuturesTradeResult none = CalculateFuturesTrade(3000, 3100, 0, perHand, 0, 1.5f, 2);
    EXPECT_EQ(0, none.fBreakEven);
    EXPECT_EQ(0, none.fMinProfitPrice);
    EXPECT_EQ(0, none.fNetRate);
}

TEST(FuturesCalcSettings, AMalformedLineIsLoggedAndDroppedAtTheNextSave)
{
    // The old log is deleted first, so a match found later comes from this load.
    const std::string strLog = std::string(GetSysPath(SYSPATH_SETTING)) + "runlog.dat";
    ::DeleteFileA(strLog.c_str());
    // One entry has too few fields and one has none. The gold line writes its numbers more briefly
    // than the copper line and must still load.
    WriteIni("[futures]\r\ncopper=10.000;5.000;10.000000;1;0.000;0\r\nbroken=1;2;3\r\nempty=\r\n"
             "gold=8;0.2;1000;0;0;0\r\n[system]\r\nLoss=2\r\nminprofit=1.5\r\nType=1\r\nMarket=1\r\n");
    {
        // The block limits the life of the settings object, so that the file is read back after it
        // is gone.
        FuturesCalcSettings settings(IniPath().c_str());
        ASSERT_EQ(2, settings.GetCount());
        EXPECT_EQ("copper", std::string(settings.GetVariety(0)->strName));
        EXPECT_EQ("gold", std::string(settings.GetVariety(1)->strName));
        EXPECT_FLOAT_EQ(1000, settings.GetVariety(1)->fUnit);
        EXPECT_EQ(0, settings.GetVariety(1)->bFeePerHand);
        // An index one past the last variety gives null.
        EXPECT_EQ(nullptr, settings.GetVariety(2));
        EXPECT_FLOAT_EQ(1.5f, settings.m_fMinProfit);
        EXPECT_EQ(1, settings.m_nDirection);
        EXPECT_NE(std::string::npos, ReadWholeFile(strLog).find("1;2;3"));
    }
    // No save is called by name; the change from minprofit=1.5 to 1.500 shows that the file was
    // rewritten by the time the object was gone.
    const std::string strSaved = ReadWholeFile(IniPath());
    EXPECT_EQ(std::string::npos, strSaved.find("broken"));
    EXPECT_NE(std::string::npos, strSaved.find("copper=10.000;5.000;10.000000;1;0.000;0"));
    EXPECT_NE(std::string::npos, strSaved.find("minprofit=1.500"));
}

TEST(FuturesCalc, TheDialogShowsTheTrade)
{
    WriteIni(kOneVariety);
    CDlgFuturesCalc dialog(NULL, IniPath().c_str());
    // Created modeless on the test's own thread, so a sent BM_CLICK has finished its handler when
    // it returns and no waiting or driver is needed.
    ASSERT_TRUE(dialog.Create(IDD_FUTURES_CALC, NULL));
    dialog.ShowWindow(SW_SHOW);
    const HWND hDlg = dialog.GetSafeHwnd();
    EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(hDlg, IDC_FC_LONG));
    EXPECT_EQ("copper", ItemText(hDlg, IDC_FC_VARIETY));
    ::SetDlgItemTextA(hDlg, IDC_FC_OPEN, "3000");
    ::SetDlgItemTextA(hDlg, IDC_FC_CLOSE, "3100");
    ::SetDlgItemTextA(hDlg, IDC_FC_HANDS, "2");
    ::SendMessageA(::GetDlgItem(hDlg, IDOK), BM_CLICK, 0, 0);
    // The same trade as in FiguresOfOneTrade, with the settings from the file: 3001 + 45 = 3046
    // and 3001 - 60 = 2941.
    const struct
    {
        int nId;
        float fValue;
    } shown[] = {{IDC_FC_OPEN_TOTAL, 60000}, {IDC_FC_CLOSE_TOTAL, 62000}, {IDC_FC_OPEN_MARGIN, 6000},
                 {IDC_FC_CLOSE_MARGIN, 6200}, {IDC_FC_FEES, 20}, {IDC_FC_NET, 1980}, {IDC_FC_BREAK_EVEN, 3001},
                 {IDC_FC_MIN_PROFIT, 3046}, {IDC_FC_MAX_LOSS, 2941}};
    for (const auto& s : shown)
        EXPECT_NEAR(s.fValue, ItemNumber(hDlg, s.nId), 0.01) << s.nId;
    EXPECT_NEAR(16.2, ItemNumber(hDlg, IDC_FC_NET_RATE), 0.01);
    // 做空 counts at the next calculation; 清除 empties everything.
    ::SendMessageA(::GetDlgItem(hDlg, IDC_FC_SHORT), BM_CLICK, 0, 0);
    ::SendMessageA(::GetDlgItem(hDlg, IDOK), BM_CLICK, 0, 0);
    // The prices and hands typed earlier are still in their boxes; the direction alone has
    // changed.
    EXPECT_NEAR(-2020, ItemNumber(hDlg, IDC_FC_NET), 0.01);
    EXPECT_NEAR(2999, ItemNumber(hDlg, IDC_FC_BREAK_EVEN), 0.01);
    ::SendMessageA(::GetDlgItem(hDlg, IDC_FC_CLEAR), BM_CLICK, 0, 0);
    // Compared as text, because ItemNumber would take an emptied box for 0 as well.
    EXPECT_EQ("0", ItemText(hDlg, IDC_FC_NET));
    EXPECT_EQ("0", ItemText(hDlg, IDC_FC_OPEN));
    dialog.DestroyWindow();
}

TEST(FuturesCalc, WithoutAVarietyTheCalculationFails)
{
    ::DeleteFileA(IniPath().c_str());
    CDlgFuturesCalc dialog(NULL, IniPath().c_str());
    ASSERT_TRUE(dialog.Create(IDD_FUTURES_CALC, NULL));
    dialog.ShowWindow(SW_SHOW);
    // The driver starts before the command is sent: the send doesn't return while the message box
    // is open, so another thread has to answer it.
    DialogDriver driver("期货计算器", [](HWND, DialogDriver& d) { d.AnswerPrompt(); });
    dialog.SendMessage(WM_COMMAND, IDOK);
    driver.m_thread.join();
    ASSERT_EQ(1u, driver.m_prompts.size());
    EXPECT_EQ("计算失败", driver.m_prompts[0]);
    dialog.DestroyWindow();
}

// Both rounds work on the same settings object, so what the first leaves behind is the starting
// point of the second.
TEST(FuturesSetting, TakenNamesAndBadNumbersAreRefused)
{
    WriteIni(kOneVariety);
    FuturesCalcSettings settings(IniPath().c_str());
    // 增加 with a name that exists; then a refused margin: the dialog
    // still closes with OK and the variety keeps its margin, while the fee
    // read before stays read.
    std::string strMinProfit, strMaxLoss, strUnit;
    {
        CDlgFuturesSetting dialog;
        dialog.m_pSettings = &settings;
        // The index of the variety shown at the start, here copper.
        dialog.m_nShown = 0;
        DialogDriver driver("费率设置", [&](HWND hDlg, DialogDriver& d) {
            strMinProfit = ItemText(hDlg, IDC_FS_MIN_PROFIT);
            strMaxLoss = ItemText(hDlg, IDC_FS_MAX_LOSS);
            strUnit = ItemText(hDlg, IDC_FS_UNIT);
            ::SetDlgItemTextA(hDlg, IDC_FS_NAME, "copper");
            d.Press(hDlg, IDC_FS_ADD);
            d.AnswerPrompt();
            ::SetDlgItemTextA(hDlg, IDC_FS_MARGIN, "1x");
            d.Press(hDlg, IDOK);
            d.AnswerPrompt();
        });
        EXPECT_EQ(IDOK, dialog.DoModal());
        // DoModal can return while the driver is still leaving its last wait; the join makes the
        // prompts and the captured strings ready to read.
        driver.m_thread.join();
        ASSERT_EQ(2u, driver.m_prompts.size());
        EXPECT_EQ("对不起，此名称已使用!", driver.m_prompts[0]);
        EXPECT_EQ("不合法的保证金比例!", driver.m_prompts[1]);
    }
    // Read before any typing. The file's 1.500 and 2.000 appear without trailing zeros.
    EXPECT_EQ("1.5", strMinProfit);
    EXPECT_EQ("2", strMaxLoss);
    EXPECT_EQ("10", strUnit);
    ASSERT_EQ(1, settings.GetCount());
    EXPECT_FLOAT_EQ(10, settings.GetVariety(0)->fMargin);
    // A new variety through 增加, its numbers through OK.
    {
        CDlgFuturesSetting dialog;
        dialog.m_pSettings = &settings;
        dialog.m_nShown = 0;
        DialogDriver driver("费率设置", [&](HWND hDlg, DialogDriver& d) {
            ::SetDlgItemTextA(hDlg, IDC_FS_NAME, "gold");
            d.Press(hDlg, IDC_FS_ADD);
            // Press merely posts the click, while setting text from another thread sends messages,
            // which can overtake it. Waiting for the second name makes sure the numbers go in
            // after the add is done.
            WaitFor([&] { return ::SendDlgItemMessageA(hDlg, IDC_FS_NAME, CB_GETCOUNT, 0, 0) == 2; }, "two names");
            ::SetDlgItemTextA(hDlg, IDC_FS_MARGIN, " 8 ");
            ::SetDlgItemTextA(hDlg, IDC_FS_FEE, "0.2");
            ::SetDlgItemTextA(hDlg, IDC_FS_UNIT, "1000");
            d.Press(hDlg, IDOK);
        });
        EXPECT_EQ(IDOK, dialog.DoModal());
    }
    ASSERT_EQ(2, settings.GetCount());
    EXPECT_EQ("gold", std::string(settings.GetVariety(1)->strName));
    // The margin was typed as " 8 ": surrounding blanks are accepted, unlike the 1x above.
    EXPECT_FLOAT_EQ(8, settings.GetVariety(1)->fMargin);
    EXPECT_FLOAT_EQ(1000, settings.GetVariety(1)->fUnit);
}

TEST(InvestFigures, FeesBreakEvenAndRatio)
{
    struct Case
    {
        int nQuantity;
        float fBuy, fSell, fMinFee;
        float fInvested, fReceived, fFees, fProfit, fBreakEven;
        const char* pszRatio;
    };
    // At 0.0055 the first trade pays 55 + 60.5 = 115.5. The break-even is 10055 / (1000 × 0.9945)
    // = 10.1106 and the ratio 884.5 / 10055 = 8.80 %. In the second, 5.5 and 5.775 lie below the
    // minimum fee, so each side pays 10, and the break-even is (1010 + 10) / 100 = 10.2. Zero
    // quantity charges no minimum fee, and its ratio has no percent sign.
    const Case cases[] = {
        {1000, 10, 11, 10, 10055, 10939.5f, 115.5f, 884.5f, 10.1106f, "8.80%"},
        {100, 10, 10.5f, 10, 1010, 1040, 20, 30, 10.2f, "2.97%"},
        {0, 10, 11, 10, 0, 0, 0, 0, 0, "0.000"},
    };
    for (const Case& c : cases)
    {
        const InvestResult r = CalculateInvestment(c.nQuantity, c.fBuy, c.fSell, 0.0055f, c.fMinFee);
        EXPECT_NEAR(c.fInvested, r.fInvested, 0.01) << c.nQuantity;
        EXPECT_NEAR(c.fReceived, r.fReceived, 0.01) << c.nQuantity;
        EXPECT_NEAR(c.fFees, r.fFees, 0.01) << c.nQuantity;
        EXPECT_NEAR(c.fProfit, r.fProfit, 0.01) << c.nQuantity;
        EXPECT_NEAR(c.fBreakEven, r.fBreakEven, 0.001) << c.nQuantity;
        EXPECT_EQ(c.pszRatio, std::string(r.strRatio)) << c.nQuantity;
    }
    // (10 - 0.5) / (1 + 0.3) = 7.308. In the last case (10 + 0.5 × 4) / (1 + 0.5) = 8.
    EXPECT_EQ("7.308", std::string(FormatExRightsPrice(10, 0.5f, 0.3f, 0, 0)));
    EXPECT_EQ("0.000", std::string(FormatExRightsPrice(0, 0, 0, 0, 0)));
    EXPECT_EQ("8.000", std::string(FormatExRightsPrice(10, 0, 0, 0.5f, 4)));
}

TEST(InvestCalc, TheDialogCalculatesAndKeepsItsRate)
{
    // Allocated with new because a CFrameWnd deletes itself once its window is destroyed;
    // DestroyWindow at the end therefore frees it.
    CFrameWnd* pMain = new CFrameWnd;
    ASSERT_TRUE(pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
    // The application profile, as the program sets it: Setting\Torquelin.ini.
    CWinApp* pApp = AfxGetApp();
    const CString strProfile = GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
    ::DeleteFileA(strProfile);
    // MFC keeps this name on the C heap and frees it itself, so the old one is released with free
    // and the new one must come from _strdup.
    free((void*)pApp->m_pszProfileName);
    pApp->m_pszProfileName = _strdup(strProfile);
    CDlgInvestCalc::Open(pMain);
    CDlgInvestCalc* pCalc = CDlgInvestCalc::GetOpen();
    ASSERT_NE(nullptr, pCalc);
    HWND hDlg = pCalc->GetSafeHwnd();
    EXPECT_TRUE(::IsWindowVisible(hDlg));
    // With the profile file deleted these are the defaults. The rate is in per mille: 5.5 here is
    // the 0.0055 of the figures test.
    EXPECT_EQ("5.5", ItemText(hDlg, IDC_IC_RATE));
    EXPECT_EQ("10", ItemText(hDlg, IDC_IC_MIN_FEE));
    EXPECT_EQ(6, (int)::SendDlgItemMessageA(hDlg, IDC_IC_RATE, CB_GETCOUNT, 0, 0));
    struct Case
    {
        const char* pszQuantity;
        const char* pszBuy;
        const char* pszSell;
        const char* pszBreakEven;
        const char* pszInvested;
        const char* pszReceived;
        const char* pszFees;
        const char* pszProfit;
        const char* pszRatio;
    };
    // The zero row comes second, so it also shows that the first row's results are replaced.
    const Case cases[] = {
        {"1000", "10", "11", "10.111", "10055.000", "10939.500", "115.500", "884.500", "8.80%"},
        {"0", "10", "11", "0.000", "0.000", "0.000", "0.000", "0.000", "0.000"},
    };
    for (const Case& c : cases)
    {
        ::SetDlgItemTextA(hDlg, IDC_IC_QUANTITY, c.pszQuantity);
        ::SetDlgItemTextA(hDlg, IDC_IC_BUY, c.pszBuy);
        ::SetDlgItemTextA(hDlg, IDC_IC_SELL, c.pszSell);
        ::SendMessageA(::GetDlgItem(hDlg, IDOK), BM_CLICK, 0, 0);
        EXPECT_EQ(c.pszBreakEven, ItemText(hDlg, IDC_IC_BREAK_EVEN)) << c.pszQuantity;
        EXPECT_EQ(c.pszInvested, ItemText(hDlg, IDC_IC_INVESTED)) << c.pszQuantity;
        EXPECT_EQ(c.pszReceived, ItemText(hDlg, IDC_IC_RECEIVED)) << c.pszQuantity;
        EXPECT_EQ(c.pszFees, ItemText(hDlg, IDC_IC_FEES)) << c.pszQuantity;
        EXPECT_EQ(c.pszProfit, ItemText(hDlg, IDC_IC_PROFIT)) << c.pszQuantity;
        EXPECT_EQ(c.pszRatio, ItemText(hDlg, IDC_IC_RATIO)) << c.pszQuantity;
    }
    ::SetDlgItemTextA(hDlg, IDC_IC_BASE, "10");
    ::SetDlgItemTextA(hDlg, IDC_IC_DIVIDEND, "0.5");
    ::SetDlgItemTextA(hDlg, IDC_IC_BONUS, "0.3");
    ::SendMessageA(::GetDlgItem(hDlg, IDOK), BM_CLICK, 0, 0);
    EXPECT_EQ("7.308", ItemText(hDlg, IDC_IC_EX_RIGHTS));
    // The same command again: the same dialog.
    CDlgInvestCalc::Open(pMain);
    EXPECT_EQ(pCalc, CDlgInvestCalc::GetOpen());
    // Closing keeps the rate and the minimum fee; reopening shows them.
    ::SetDlgItemTextA(hDlg, IDC_IC_RATE, "7.5");
    ::SetDlgItemTextA(hDlg, IDC_IC_MIN_FEE, "5");
    ::SendMessageA(::GetDlgItem(hDlg, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_EQ(nullptr, CDlgInvestCalc::GetOpen());
    CDlgInvestCalc::Open(pMain);
    // The handle is fetched anew, since the old window was destroyed and pCalc may no longer be
    // used.
    hDlg = CDlgInvestCalc::GetOpen()->GetSafeHwnd();
    EXPECT_EQ("7.5", ItemText(hDlg, IDC_IC_RATE));
    EXPECT_EQ("5", ItemText(hDlg, IDC_IC_MIN_FEE));
    ::SendMessageA(::GetDlgItem(hDlg, IDCANCEL), BM_CLICK, 0, 0);
    pMain->DestroyWindow();
    const std::string strText = ReadWholeFile(std::string(strProfile));
    EXPECT_NE(std::string::npos, strText.find("PoundAge=7.5"));
    // The file holds the fee with three decimals, although the reopened dialog shows it as 5.
    EXPECT_NE(std::string::npos, strText.find("MinPound=5.000"));
}

TEST(InvestCalc, TheWindowsCalculatorComesFromTheSystemFolder)
{
    char szSystem[MAX_PATH] = "";
    ::GetSystemDirectoryA(szSystem, MAX_PATH);
    // GetSystemDirectory returns a path without a trailing backslash, so one is added before the
    // name.
    EXPECT_EQ(std::string(szSystem) + "\\calc.exe", std::string(CDlgInvestCalc::GetCalculatorPath()));
}
