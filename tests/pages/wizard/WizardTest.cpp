// The keyboard wizard: quick numbers and page types of wizard texts, the
// keys that open the wizard (with the ZizeDav.dll stand-in beside the test),
// the stand-in's list and choice, and the page frame's handling of choices
// (period shortcuts, drawing toolbar, empty choices), and the order of the
// markets in the wizard's list (Setting\KeyboardOrder.ini).
#include <gtest/gtest.h>
#include "base/FormulaDllMessage.h"
#include "base/MarketHelpers.h"
#include "fw/WinApp.h"
#include "support/OwnWindows.h"
#include "support/TestFiles.h"
#include "base/RegisteredMessages.h"
#include "base/ZizeDavDll.h"
#include "base/StockEntry.h"
#include "pages/KeyboardWizard.h"
#include "chart/pageview/ViewCutPage.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/WizardNumbers.h"
#include "fw/afxwin.h"
#include "fw/WinApp.h"
#include "base/PublicData.h"
#include "base/SysPath.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "pages/KeyboardWizardData.h"
#include "formula/IndicatorCombinations.h"
#include <memory>
#include <string>
#include <vector>

namespace {

// A choice copied out of the frame's DragDataParam, so a test can still check it after the message
// that brought it has returned.
struct Choice
{
    int nCode;
    std::string strText;
    WORD wMarket;
    std::string strCode;
};

// A page frame that notes what reaches it. While m_bRecordChoices is on, a choice ends in
// m_choices and has no further effect. Switched off, the choice runs through CKqChildFrame, and
// the commands that follow from it are noted when they arrive in OnCommand.
class RecordingFrame : public CKqChildFrame
{
public:
    std::vector<UINT> m_commands;
    std::vector<Choice> m_choices;
    // The value of g_bMultiDayPrompt as each command arrived. Entry i belongs to m_commands[i], so
    // the two lists have to be cleared together.
    std::vector<BOOL> m_promptAtCommand;
    bool m_bRecordChoices = true;
    // 30012 opens the technical-analysis page in this frame, which becomes
    // the active one (as a box page opens in a frame of its own).
    CMDIChildWnd* m_pOpensOn30012 = NULL;

    // A null choice goes to the base class even while recording, so it never shows up in
    // m_choices. The 1 returned for a recorded choice tells the sender that it was handled.
    int OnWizardSelection(int nCode, DragDataParam* pChoice) override
    {
        if (m_bRecordChoices && pChoice != NULL)
        {
            // The code is taken as six bytes that need no terminator. Going through c_str() then
            // cuts it at the first null, so an empty key is noted as "" and not as a string of six
            // nulls.
            Choice c = {nCode, pChoice->szText, pChoice->key.wMarketType, std::string(pChoice->key.szCode, 6).c_str()};
            m_choices.push_back(c);
            return 1;
        }
        return CKqChildFrame::OnWizardSelection(nCode, pChoice);
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Noted before the command runs, so a command sent from inside another one is listed after
        // it.
        m_commands.push_back(LOWORD(wParam));
        m_promptAtCommand.push_back(g_bMultiDayPrompt);
        if (LOWORD(wParam) == 30012 && m_pOpensOn30012 != NULL)
        {
            // Makes the other frame the active one and stops there, without the base class, so a
            // test sees where the command sent after 30012 goes.
            m_pOpensOn30012->GetMDIFrame()->MDIActivate(m_pOpensOn30012);
            return TRUE;
        }
        return CKqChildFrame::OnCommand(wParam, lParam);
    }
};

// Changes the calling thread's keyboard table, where 0x80 is the "key is down" bit that
// GetKeyState reports. No key message is sent. The table outlives a test, which is why TearDown
// lets Ctrl and Shift go again.
void SetKey(int nVirtKey, bool bDown)
{
    BYTE state[256];
    GetKeyboardState(state);
    state[nVirtKey] = bDown ? 0x80 : 0;
    SetKeyboardState(state);
}

typedef void(WINAPI* ScriptFn)(int, const char*, WORD, const char*);

ScriptFn Scripter()
{
    HMODULE hModule = LoadLibraryA("ZizeDav.dll");
    return hModule != NULL ? (ScriptFn)(void*)GetProcAddress(hModule, "ZizeDavScriptChoice") : NULL;
}

// Builds a main frame with one recording page frame for each test. Tests either send the frame
// characters and look at the choices that come back, or hand it choices with Choose and look at
// the commands they cause.
class Wizard : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        CreateZizeDavDll();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new RecordingFrame;
        // The qualified call runs CMDIChildWnd's own Create, whatever CKqChildFrame declares under
        // that name.
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        LastCreatedPageFrame = m_pFrame;
        m_pfnScript = Scripter();
        ASSERT_TRUE(m_pfnScript != NULL);
    }
    // Also runs after a failed assertion in SetUp, hence the checks on m_pMain and its window. The
    // global page frame pointer is cleared before the windows go, so it never points at a
    // destroyed frame. The page frame's window is destroyed with the main frame.
    void TearDown() override
    {
        SetKey(VK_CONTROL, false);
        SetKey(VK_SHIFT, false);
        LastCreatedPageFrame = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
    }
    // Sends the character to the frame with a scripted choice waiting: the
    // choice arrives at once when the wizard opens.
    bool CharOpensWizard(UINT nChar)
    {
        m_pfnScript(4096, "scripted", 0, NULL);
        // The growth of the list is what counts, so choices left by earlier calls in the same test
        // do no harm.
        size_t nBefore = m_pFrame->m_choices.size();
        m_pFrame->SendMessage(WM_CHAR, nChar, 1);
        bool bOpened = m_pFrame->m_choices.size() > nBefore;
        // Use the script up whatever happened.
        DllPopupPlacement placement;
        placement.SetTarget(NULL);
        // A script left waiting by a refused character would answer the next one and make it look
        // accepted. The result is already in bOpened, so this call cannot change it.
        OpenKeyboardWizardText('x', &placement);
        return bOpened;
    }
    // Hands the frame a choice as the wizard does, with recording off so that CKqChildFrame acts
    // on it. SendMessage returns after the frame has handled it, so the local record lives long
    // enough and recording can be switched on again straight away.
    void Choose(int nCode, LPCSTR lpszText, WORD wMarket = 0)
    {
        DragDataParam choice;
        choice.SetText(lpszText);
        choice.key.wMarketType = wMarket;
        m_pFrame->m_bRecordChoices = false;
        m_pFrame->SendMessage(g_nMsgCompileDragData, nCode, (LPARAM)&choice);
        m_pFrame->m_bRecordChoices = true;
    }

    CMDIFrameWnd* m_pMain = NULL;
    RecordingFrame* m_pFrame = NULL;
    ScriptFn m_pfnScript = NULL;
};

// The text is matched as written, not as a number: "01" gives 26023 while "1" gives 26201. Texts
// without a page, such as "8" or "123", give -1, and "05" has a negative result of its own, -5.
// With code 4101 even "x" gives 26201.
TEST(WizardNumbers, TextsMapToPageTypes)
{
    struct
    {
        const char* text;
        int code;
        int page;
    } cases[] = {
        {"61", 4096, 26201}, {"81", 4096, 29856}, {"8105", 4096, 29856}, {"72", 4096, 28691}, {"01", 4096, 26023},
        {"02", 4096, 26023}, {"05", 4096, -5},    {"06", 4096, 26236},   {"09", 4096, 29797}, {"10", 4096, 28491},
        {"1", 4096, 26201},  {"0", 4096, 30121},  {"A", 4096, 30121},    {"8", 4096, -1},     {"123", 4096, -1},
        {"31", 4096, -1},    {"88", 4096, -1},    {"8705", 4096, -1},    {"x", 4101, 26201},  {"12345", 4096, -1},
    };
    // An empty text is judged by this shared record: -1 while it is clear, 26201 once its market
    // is 0x1403. It is cleared again at the end so that later tests do not inherit the block
    // entry.
    LastWizardChoice().Clear();
    for (const auto& c : cases)
        EXPECT_EQ(c.page, MapWizardNumberToCommand(c.text, c.code)) << c.text;
    EXPECT_EQ(-1, MapWizardNumberToCommand("", 4096)) << "no block chosen";
    LastWizardChoice().key.wMarketType = 0x1403;
    EXPECT_EQ(26201, MapWizardNumberToCommand("", 4096)) << "the last choice was a block entry";
    LastWizardChoice().Clear();
}

// The two halves meet in the selector. Number 8105 yields 0x0500014A, and a record of kind 272
// with that kind word gives command 29856, the page that the text "8105" maps to above. In the
// same way 61 yields 0x140, which leads to 26201.
TEST(WizardNumbers, QuickCodesAndReportParameters)
{
    QuickCodeView view;
    ASSERT_EQ(1, GetQuickCodeView(&view, 61));
    EXPECT_EQ(272, view.lKind);
    EXPECT_EQ(0x140, view.lSelector);
    // The cast compares the low 16 bits alone, the part that holds a market type. For number 73
    // the whole field is compared.
    EXPECT_EQ(0x1101, (WORD)view.nThird);
    ASSERT_EQ(1, GetQuickCodeView(&view, 8105));
    EXPECT_EQ(0x0500014A, view.lSelector);
    EXPECT_EQ(0x1101, (WORD)view.nThird);
    ASSERT_EQ(1, GetQuickCodeView(&view, 8005));
    EXPECT_EQ(0x1141, (WORD)view.nThird);
    ASSERT_EQ(1, GetQuickCodeView(&view, 73));
    EXPECT_EQ(80, view.lKind);
    EXPECT_EQ(28516, view.lSelector);
    EXPECT_EQ(28513, view.nThird);
    ASSERT_EQ(1, GetQuickCodeView(&view, 9));
    EXPECT_EQ(130, view.lKind);
    EXPECT_EQ(0x1206, (WORD)view.nThird);
    // Unknown numbers return 0 next to neighbours that are known: 8805 fails where 8105 and 8005
    // succeed, and -61 is not taken for 61.
    for (int nUnknown : {0, 8, 30, 70, 77, 79, 88, 8705, 8805, 9000, -61})
        EXPECT_EQ(0, GetQuickCodeView(&view, nUnknown)) << nUnknown;

    StockInfoRecord record;
    EXPECT_EQ(-1, GetWizardRecordCommand(NULL));
    record.lValue = 130;
    EXPECT_EQ(26201, GetWizardRecordCommand(&record));
    // From here lKindWord decides as well. The last check keeps 0x140 in it and changes just
    // lValue to 80, which shows that the kind word counts for nothing under that kind.
    record.lValue = 272;
    record.lKindWord = 0x0500014A;
    EXPECT_EQ(29856, GetWizardRecordCommand(&record)) << "a multi-stock ranking ('J')";
    record.lKindWord = 0x140;
    EXPECT_EQ(26201, GetWizardRecordCommand(&record));
    record.lValue = 80;
    EXPECT_EQ(-1, GetWizardRecordCommand(&record));
}

// Characters go to the frame by WM_CHAR, and a scripted choice coming back is the sign that the
// wizard opened.
TEST_F(Wizard, FrameCharactersOpenTheWizardWithTheirText)
{
    m_pfnScript(4096, "", 0x1101, "600000");
    m_pFrame->SendMessage(WM_CHAR, '6', 1);
    ASSERT_EQ(1u, m_pFrame->m_choices.size()) << "'6' opens the wizard, which answers the frame";
    EXPECT_EQ(4096, m_pFrame->m_choices[0].nCode);
    EXPECT_EQ(0x1101, m_pFrame->m_choices[0].wMarket);
    EXPECT_EQ("600000", m_pFrame->m_choices[0].strCode);

    EXPECT_TRUE(CharOpensWizard('!')) << "the frame's own list does not hold '!'";
    EXPECT_TRUE(CharOpensWizard('a'));
    // These are + - * . / and then Backspace, Tab, Enter and Escape. They must not start a wizard
    // text when typed on a page.
    for (UINT nChar : {43u, 45u, 42u, 46u, 47u, 8u, 9u, 13u, 27u})
        EXPECT_FALSE(CharOpensWizard(nChar)) << nChar;
    SetKey(VK_CONTROL, true);
    EXPECT_FALSE(CharOpensWizard('6')) << "Ctrl+6";
    SetKey(VK_CONTROL, false);
    // The flag works once: the refused character resets it, so the same '6' opens the wizard on
    // the next try. If it stayed set, typing would remain blocked after a key command.
    g_bSkipNextWizardChar = TRUE;
    EXPECT_FALSE(CharOpensWizard('6')) << "the character after a key command";
    EXPECT_FALSE(g_bSkipNextWizardChar);
    EXPECT_TRUE(CharOpensWizard('6'));
}

TEST_F(Wizard, TheKeyFilterOfDialogsAndItsText)
{
    m_pfnScript(4096, "", 0, NULL);
    // VK_NUMPAD6 is 0x66, which read as a character is the letter 'f'. The filter therefore
    // rewrites wParam in the caller's message to '6' before the wizard takes it as text.
    MSG msg = {m_pFrame->m_hWnd, WM_KEYDOWN, VK_NUMPAD6, 0, 0, {0, 0}};
    HWND hWizard = OpenKeyboardWizardForKey(m_pFrame, &msg);
    EXPECT_TRUE(hWizard != NULL);
    EXPECT_EQ((WPARAM)'6', msg.wParam) << "keypad 6 becomes '6'";
    ASSERT_EQ(1u, m_pFrame->m_choices.size());

    // This filter is stricter than the frame's own, which does accept '!'. Several of the refused
    // keys have codes that are printable characters: VK_DELETE is 0x2E, the same as '.', and
    // VK_LEFT is 0x25, the same as '%'. A key code of 0 is refused as a key-down, though a
    // character 0 is accepted below.
    struct
    {
        UINT message;
        WPARAM key;
    } refused[] = {{WM_CHAR, '!'}, {WM_CHAR, '.'}, {WM_CHAR, '/'}, {WM_KEYDOWN, VK_F1},  {WM_KEYDOWN, VK_LEFT},
                   {WM_KEYDOWN, VK_DELETE}, {WM_KEYDOWN, VK_LWIN}, {WM_CHAR, 13}, {WM_KEYUP, 'A'},
                   {WM_KEYDOWN, 0}};
    for (const auto& r : refused)
    {
        // A fresh message for each case, since the filter may write to the one it is given.
        MSG m = {m_pFrame->m_hWnd, r.message, r.key, 0, 0, {0, 0}};
        EXPECT_TRUE(OpenKeyboardWizardForKey(m_pFrame, &m) == NULL) << r.key;
    }
    // The letter 'a' is 0x61, the same value as VK_NUMPAD1. The keypad conversion must depend on
    // the message, or a typed 'a' would turn into '1'.
    MSG lower = {m_pFrame->m_hWnd, WM_CHAR, 'a', 0, 0, {0, 0}};
    m_pfnScript(4096, "", 0, NULL);
    EXPECT_TRUE(OpenKeyboardWizardForKey(m_pFrame, &lower) != NULL);
    EXPECT_EQ((WPARAM)'a', lower.wParam) << "a typed 'a' stays a letter";
    // A character 0, which the dialogs' "add a stock" buttons hand over,
    // opens it with nothing typed.
    MSG none = {m_pFrame->m_hWnd, WM_CHAR, 0, 0, 0, {0, 0}};
    m_pfnScript(4096, "", 0, NULL);
    EXPECT_TRUE(OpenKeyboardWizardForKey(m_pFrame, &none) != NULL);
    EXPECT_TRUE(OpenKeyboardWizardForKey(NULL, &lower) == NULL);
    EXPECT_TRUE(OpenKeyboardWizardForKey(m_pFrame, NULL) == NULL);

    // A caller's placement gets the window as target.
    DllPopupPlacement placement;
    MSG digit = {m_pFrame->m_hWnd, WM_CHAR, '3', 0, 0, {0, 0}};
    m_pfnScript(4104, "页面", 0, NULL);
    // The calls above have already added choices, so the list is emptied before the count of one
    // is checked.
    m_pFrame->m_choices.clear();
    EXPECT_TRUE(OpenKeyboardWizardAt(m_pFrame, &digit, &placement) != NULL);
    EXPECT_EQ(m_pFrame->m_hWnd, placement.GetTarget());
    ASSERT_EQ(1u, m_pFrame->m_choices.size());
    EXPECT_EQ(4104, m_pFrame->m_choices[0].nCode);
}

TEST_F(Wizard, WithoutTheLibraryNothingOpens)
{
    // With the library gone, both ways in must fail quietly: the key filter returns null, and a
    // character sent to the frame brings no choice. The library is created again before the test
    // goes on.
    ReleaseZizeDavDll();
    MSG msg = {m_pFrame->m_hWnd, WM_CHAR, '6', 0, 0, {0, 0}};
    EXPECT_TRUE(OpenKeyboardWizardForKey(m_pFrame, &msg) == NULL);
    m_pFrame->SendMessage(WM_CHAR, '6', 1);
    EXPECT_TRUE(m_pFrame->m_choices.empty());
    CreateZizeDavDll();

    // The stand-in's other exports.
    CZizeDavDll loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(1, loaded.OpenCompile(m_pMain->m_hWnd, 0, 2)) << "mode 2 keeps the main window";
    EXPECT_EQ(1, loaded.OpenCompile(m_pFrame->m_hWnd, 0, 0)) << "mode 0 shows the formula manager";
    EXPECT_EQ(0, loaded.OpenCompile(m_pFrame->m_hWnd, 0, 1)) << "other modes nothing";
    loaded.CloseCompile(0);
    // The result is a number counted from 1, with 0 for "not found": MA gives 1 and macd gives 2.
    EXPECT_EQ(1, loaded.FindExpression("MA")) << "the stand-in finds its technical formulas by name";
    EXPECT_EQ(2, loaded.FindExpression("macd"));
    EXPECT_EQ(0, loaded.FindExpression("MA买入")) << "a screening formula is no technical one";
    EXPECT_EQ(0, loaded.ShowExpression(1));
    FormulaDllMessage other(0x0702);   // no chooser, no other operation of the stand-in
    EXPECT_TRUE(loaded.OpenExpress(0, &other) == NULL) << "other operations give null";
    EXPECT_TRUE(loaded.OpenExpress(5, NULL) == NULL);

    // A loader whose library is missing gives its fixed results.
    CZizeDavDll missing;
    // Load is not called on this object, so each call has to return without a library behind it.
    // The calls without a result pass if they merely come back.
    EXPECT_EQ(0, missing.OpenCompile(NULL, 0, 2));
    EXPECT_EQ(0, missing.FindExpression("MA"));
    EXPECT_EQ(0, missing.ShowExpression(1));
    EXPECT_EQ(0, missing.OnMessage(1, 2, 3));
    missing.CloseCompile(0);
    missing.SetControlColor(1, NULL);
}

// Walks one popup through its whole use: the list is handed over, filtered by letters and by
// digits, a security, a number and a period shortcut are chosen, and it is dismissed.
TEST_F(Wizard, ThePopupListsMatchesAndSendsTheChosenOne)
{
    // Two sub-markets of stocks, handed over as the program does (0x500).
    StockEntry a, b, c;
    a.m_key.wMarketType = 0x1101;
    memcpy(a.m_key.szCode, "600000", 6);
    StockEntry::CopyTextField(a.m_szName, 16, "浦发银行");
    StockEntry::CopyTextField(a.m_szPinyin, 16, "PFYH");
    b.m_key.wMarketType = 0x1101;
    memcpy(b.m_key.szCode, "600036", 6);
    StockEntry::CopyTextField(b.m_szPinyin, 16, "ZSYH");
    c.m_key.wMarketType = 0x1201;
    memcpy(c.m_key.szCode, "000001", 6);
    StockEntry::CopyTextField(c.m_szPinyin, 16, "PAYH");
    // One array serves both ranges, each naming its slice by first index and count: {0, 2} is a
    // and b, {2, 1} is c.
    void* stocks[3] = {&a, &b, &c};
#pragma pack(push, 1)
    // The library reads this layout byte by byte, so it must stay packed. With 4-byte pointers
    // ppStocks sits at offset 14, directly behind the 2-byte market. Normal alignment would move
    // it to 16 and the library would read a wrong pointer.
    struct Range
    {
        int nFirst;
        int nCount;
        void* pText;
        WORD wMarket;
        void** ppStocks;
    } ranges[2] = {{0, 2, NULL, 0x1101, stocks}, {2, 1, NULL, 0x1201, stocks}};
#pragma pack(pop)
    FormulaDllMessage list(0x500);
    list.pParam = ranges;
    // The number of ranges travels in a pointer field. It is 2, the ranges, and not 3, the stocks.
    list.pData1 = (void*)(INT_PTR)2;
    EXPECT_TRUE(GetZizeDavDll()->OpenExpress(0x500, &list) == NULL);

    // Matching is by the start of the pinyin and ignores case: 'p' finds PFYH and PAYH but not
    // ZSYH.
    m_pFrame->SendMessage(WM_CHAR, 'p', 1);
    HWND hPopup = testsupport::FindOwnWindow("ZizeDavWizard", NULL);
    ASSERT_TRUE(hPopup != NULL);
    // 100 is the popup's edit box and 101 its list, here and in the tests below.
    HWND hEdit = GetDlgItem(hPopup, 100);
    HWND hList = GetDlgItem(hPopup, 101);
    char szText[32] = "";
    GetWindowTextA(hEdit, szText, sizeof(szText));
    EXPECT_STREQ("p", szText);
    EXPECT_EQ(2, (int)SendMessageA(hList, LB_GETCOUNT, 0, 0)) << "PFYH and PAYH";

    // Replacing the text is enough to refill the list, which is counted on the next line without
    // any further message.
    SetWindowTextA(hEdit, "6000");
    EXPECT_EQ(3, (int)SendMessageA(hList, LB_GETCOUNT, 0, 0)) << "the number itself, 600000, 600036";
    // Entry 0 is the typed number itself, 1 is 600000 and 2 is 600036. Enter goes to the edit box,
    // which acts on the list's selection.
    SendMessageA(hList, LB_SETCURSEL, 2, 0);
    SendMessageA(hEdit, WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_EQ(1u, m_pFrame->m_choices.size());
    EXPECT_EQ(4096, m_pFrame->m_choices[0].nCode);
    EXPECT_EQ("", m_pFrame->m_choices[0].strText) << "a security goes with its key and no text";
    EXPECT_EQ("600036", m_pFrame->m_choices[0].strCode);
    EXPECT_FALSE(IsWindowVisible(hPopup));

    m_pFrame->SendMessage(WM_CHAR, '6', 1);
    EXPECT_EQ(hPopup, testsupport::FindOwnWindow("ZizeDavWizard", NULL)) << "the popup is reused";
    SendMessageA(hList, LB_SETCURSEL, 0, 0);
    SendMessageA(hEdit, WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_EQ(2u, m_pFrame->m_choices.size());
    EXPECT_EQ("6", m_pFrame->m_choices[1].strText) << "a number goes as text";

    m_pFrame->SendMessage(WM_CHAR, ',', 1);
    // A text starting with a comma is a period shortcut. It lists one entry and comes back with
    // code 4114 instead of 4096, and this code is what leads the frame to treat it as a period.
    SetWindowTextA(hEdit, ",D7");
    ASSERT_EQ(1, (int)SendMessageA(hList, LB_GETCOUNT, 0, 0));
    SendMessageA(hEdit, WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_EQ(3u, m_pFrame->m_choices.size());
    EXPECT_EQ(4114, m_pFrame->m_choices[2].nCode);
    EXPECT_EQ(",D7", m_pFrame->m_choices[2].strText);

    m_pFrame->SendMessage(WM_CHAR, '6', 1);
    // Escape hides the popup and sends nothing, so the count stays at the three choices made
    // before.
    SendMessageA(hEdit, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(IsWindowVisible(hPopup));
    EXPECT_EQ(3u, m_pFrame->m_choices.size());
    // The list is emptied again so that no entry outlives this test.
    list.pData1 = 0;
    GetZizeDavDll()->OpenExpress(0x500, &list);
}

// A text that matches nothing says so in the popup's caption (the list
// stays empty); Enter then chooses nothing and the popup stays for the text
// to be mended.
TEST_F(Wizard, ATextMatchingNothingSaysSoAndEnterChoosesNothing)
{
    StockEntry a;
    a.m_key.wMarketType = 0x1101;
    memcpy(a.m_key.szCode, "600000", 6);
    StockEntry::CopyTextField(a.m_szPinyin, 16, "PFYH");
    void* stocks[1] = {&a};
    // The program's own range record, filled with the same first index, count, market and stock
    // array that the packed struct in the previous test spells out.
    WizardMarketRange range;
    range.lFirst = 0;
    range.lCount = 1;
    range.wMarket = 0x1101;
    range.ppStocks = stocks;
    FormulaDllMessage list(0x500);
    list.pParam = &range;
    list.pData1 = (void*)(INT_PTR)1;
    GetZizeDavDll()->OpenExpress(0x500, &list);

    m_pFrame->SendMessage(WM_CHAR, '6', 1);
    HWND hPopup = testsupport::FindOwnWindow("ZizeDavWizard", NULL);
    ASSERT_TRUE(hPopup != NULL);
    HWND hEdit = GetDlgItem(hPopup, 100);
    HWND hList = GetDlgItem(hPopup, 101);
    // One text of digits and one of letters. The full code 600099 does not even list itself, while
    // the shorter "6000" below appears as an entry of its own.
    for (const char* pszText : {"600099", "ZZ"})
    {
        SCOPED_TRACE(pszText);
        SetWindowTextA(hEdit, pszText);
        EXPECT_EQ(0, (int)SendMessageA(hList, LB_GETCOUNT, 0, 0));
        char szCaption[64] = "";
        GetWindowTextA(hPopup, szCaption, sizeof(szCaption));
        // Searched for within the caption, so other words around the message do not matter.
        EXPECT_NE(nullptr, strstr(szCaption, "无此代码！")) << szCaption;
        SendMessageA(hEdit, WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_TRUE(m_pFrame->m_choices.empty());
        EXPECT_TRUE(IsWindowVisible(hPopup));
    }
    // A text that matches again lists its match under the plain caption.
    SetWindowTextA(hEdit, "6000");
    EXPECT_EQ(2, (int)SendMessageA(hList, LB_GETCOUNT, 0, 0)) << "the number itself and 600000";
    char szCaption[64] = "";
    GetWindowTextA(hPopup, szCaption, sizeof(szCaption));
    EXPECT_STREQ("键盘精灵", szCaption);
    SendMessageA(hEdit, WM_KEYDOWN, VK_ESCAPE, 0);
    // The entry, the array and the range are locals of this test. Handing over a count of 0 takes
    // them out of the library's list before they go out of scope.
    list.pData1 = 0;
    GetZizeDavDll()->OpenExpress(0x500, &list);
}

// A shortcut first runs 30012 and then the command of its period. Periods with a command of their
// own use it, such as ,D7 with 29850. Others, such as ,D20 or ,M45, share 29852. Without the
// comma, or with an unknown letter as in ,X5, nothing follows 30012.
TEST_F(Wizard, PeriodShortcutsRunThePeriodCommands)
{
    struct
    {
        const char* text;
        std::vector<UINT> commands;
    } cases[] = {
        {",D1", {30012, 29849}}, {",D7", {30012, 29850}}, {",D30", {30012, 29851}}, {",M0", {30012, 30038}},
        {",M1", {30012, 29844}}, {",M60", {30012, 29848}}, {",D20", {30012, 29852}}, {",M45", {30012, 29852}},
        {",S10", {30012, 29852}}, {"D1", {30012}},          {",X5", {30012}},
    };
    for (const auto& c : cases)
    {
        m_pFrame->m_commands.clear();
        m_pFrame->m_promptAtCommand.clear();
        Choose(4114, c.text);
        EXPECT_EQ(c.commands, m_pFrame->m_commands) << c.text;
        // Command 29852 can ask the user for a period, but the shortcut has named one already. The
        // prompt flag must be off while that command runs, and on again afterwards, as the last
        // check of the test shows.
        if (c.commands.size() == 2 && c.commands[1] == 29852)
        {
            EXPECT_FALSE(m_pFrame->m_promptAtCommand[1]) << "no period dialog for " << c.text;
        }
    }
    EXPECT_TRUE(g_bMultiDayPrompt);
}

TEST_F(Wizard, APeriodShortcutGoesToTheFrameTheTechnicalPageOpenedIn)
{
    RecordingFrame* pBox = new RecordingFrame;
    ASSERT_TRUE(pBox->CMDIChildWnd::Create(NULL, "box", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                           CFrameWnd::rectDefault, m_pMain));
    // The recording frame starts as the active one, so the later switch to the box frame can come
    // just from 30012. The period command has to look up the active frame after 30012, not before
    // it.
    m_pMain->MDIActivate(m_pFrame);
    m_pFrame->m_pOpensOn30012 = pBox;
    m_pFrame->m_commands.clear();
    Choose(4114, ",D7");
    EXPECT_EQ(std::vector<UINT>{30012}, m_pFrame->m_commands);
    EXPECT_EQ(std::vector<UINT>{29850}, pBox->m_commands) << "the week goes to the page that shows the bars";
    m_pFrame->m_pOpensOn30012 = NULL;
}

TEST_F(Wizard, MultiPeriodShortcutsSetThePeriodTheKLineRequestAsksFor)
{
    // Gives the profile functions an application object to work with for the length of this test.
    CWinApp app("Torqu");
    free((void*)app.m_pszProfileName);
    // A heap copy, because the path is a temporary string that ends with this statement, and
    // because the pointer it replaces was released with free.
    app.m_pszProfileName = _strdup(GetSysPath(SYSPATH_SETTING) + "Torquelin.ini");
    struct
    {
        const char* text;
        WORD wKind;
        WORD wMultiplier;
        const char* name;
    } cases[] = {
        {",D20", 0x10, 20, "20日"}, {",M45", 0xC0, 45, "45分"}, {",S10", 0xE0, 10, "10秒"}, {",D3", 0x10, 3, "3日"},
    };
    for (const auto& c : cases)
    {
        Choose(4114, c.text);
        WORD wMultiplier = 0, wKind = 0;
        CString strName;
        // The period is read back through type 9, multiplier first and kind second. ,D20 and ,D3
        // share kind 0x10 and differ in the multiplier, 20 against 3, so each case must have
        // replaced the one before it.
        ASSERT_TRUE(GetPeriodTypeInfo(9, wMultiplier, wKind, &strName, NULL)) << c.text;
        EXPECT_EQ(c.wKind, wKind) << c.text;
        EXPECT_EQ(c.wMultiplier, wMultiplier) << c.text;
        EXPECT_EQ(CString(c.name), strName) << c.text;
    }
    // The profile outlives the test, so the period type is set back to 0 instead of leaving the
    // last case, ,D3, behind.
    app.WriteProfileInt(PERIOD_PROFILE_SECTION, "多周期类型", 0);
}

TEST_F(Wizard, NumberNineOpensTheDrawingToolbarAndEmptyChoicesDoNothing)
{
    m_pFrame->m_commands.clear();
    Choose(4096, "09");
    EXPECT_EQ(std::vector<UINT>{29797}, m_pFrame->m_commands);
    m_pFrame->m_commands.clear();
    // A message with no record behind it must return 0 for each of the wizard's codes and run no
    // command. The direct call below checks the same for ShowWizardChoice.
    for (int nCode : {4096, 4101, 4104, 4105, 4113, 4114, 4115})
        EXPECT_EQ(0, (int)m_pFrame->SendMessage(g_nMsgCompileDragData, nCode, 0)) << nCode;
    EXPECT_TRUE(m_pFrame->m_commands.empty());
    EXPECT_EQ(0, m_pFrame->ShowWizardChoice(4096, NULL));
}

} // namespace


namespace {

// A market table of two sub-markets (the index and three shares).
MarketTable* MakeTable(WORD wType, const char* pszPrefix)
{
    // Builds four entries whose codes are the prefix and a four-digit index: prefix "12" gives
    // 120000 to 120003. Entry 0 has the plain market type, 0x1200, and the other three have it
    // with the lowest bit set, 0x1201.
    MarketTable* pTable = new MarketTable;
    pTable->m_wMarketType = wType;
    pTable->m_nSubMarketCount = 2;
    pTable->ResizeStocks(4);
    for (int i = 0; i < 4; i++)
    {
        StockEntry* pEntry = pTable->GetStockAt(i);
        pEntry->m_key.wMarketType = (WORD)(i == 0 ? wType : wType | 1);
        char szCode[8];
        sprintf(szCode, "%s%04d", pszPrefix, i);
        // Copies the six characters without the terminator that sprintf wrote.
        memcpy(pEntry->m_key.szCode, szCode, 6);
    }
    SubMarketInfo& whole = pTable->m_subMarkets[0];
    strcpy(whole.szName, "指数");
    whole.wMarketType = wType;
    // The slices have to agree with the types given to the entries above: entry 0 here, entries 1
    // to 3 in the next sub-market, four together.
    whole.nFirstIndex = 0;
    whole.nStockCount = 1;
    SubMarketInfo& shares = pTable->m_subMarkets[1];
    strcpy(shares.szName, "A股");
    shares.wMarketType = (WORD)(wType | 1);
    shares.nFirstIndex = 1;
    shares.nStockCount = 3;
    return pTable;
}

TEST_F(Wizard, TheOrderFileOrdersTheSecuritiesAndLearnsNewMarkets)
{
    CPublicData* pData = GetDisplaySettings();
    // The style's name is the section of the order file that the wizard's list goes by.
    pData->GetPageStyle().m_strName = "测试风格";
    CString strFile = GetSysPath(4) + "KeyboardOrder.ini";
    // A file left by an earlier run would bring its own order and its own learned markets.
    DeleteFileA(strFile);
    // Shenzhen A before Shanghai A.
    WritePrivateProfileStringA("测试风格", "1201", "深A", strFile);
    // The order of the keys in the section is the order of the markets. 1201 stands first although
    // the 0x1100 table is added before the 0x1200 one, so the result cannot come from the order of
    // adding.
    WritePrivateProfileStringA("测试风格", "1101", "沪A", strFile);
    ASSERT_EQ(1, AddMarketTable(MakeTable(0x1100, "11")));
    ASSERT_EQ(1, AddMarketTable(MakeTable(0x1200, "12")));
    RefreshKeyboardWizardData();

    m_pFrame->SendMessage(WM_CHAR, '1', 1);
    HWND hPopup = testsupport::FindOwnWindow("ZizeDavWizard", NULL);
    ASSERT_TRUE(hPopup != NULL);
    HWND hEdit = GetDlgItem(hPopup, 100);
    HWND hList = GetDlgItem(hPopup, 101);
    SetWindowTextA(hEdit, "1");
    std::vector<std::string> items;
    for (int i = 0; i < (int)SendMessageA(hList, LB_GETCOUNT, 0, 0); i++)
    {
        char szItem[128] = "";
        SendMessageA(hList, LB_GETTEXT, i, (LPARAM)szItem);
        // The first six characters of a list line are the security's code.
        items.push_back(std::string(szItem).substr(0, 6));
    }
    SendMessageA(hEdit, WM_KEYDOWN, VK_ESCAPE, 0);
    // The number itself, then Shenzhen A, Shanghai A, and the two indexes
    // the file did not know, in the order the tables were met.
    ASSERT_EQ(9u, items.size());
    // Nine lines: the typed number at 0, 120001 to 120003 at 1 to 3, 110001 to 110003 at 4 to 6,
    // and the two indexes at 7 and 8. Checking the ends of each run is enough to fix the order of
    // the markets.
    EXPECT_EQ("120001", items[1]);
    EXPECT_EQ("120003", items[3]);
    EXPECT_EQ("110001", items[4]);
    EXPECT_EQ("110003", items[6]);
    EXPECT_TRUE((items[7] == "110000" && items[8] == "120000") || (items[7] == "120000" && items[8] == "110000"));
    char szName[32] = "";
    // The learned market is written under its type in hexadecimal, with the sub-market's name as
    // the value.
    GetPrivateProfileStringA("测试风格", "1100", "", szName, sizeof(szName), strFile);
    EXPECT_STREQ("指数", szName) << "a market the file did not list is added";

    // The market tables are shared by the whole program, so they are removed and the wizard's data
    // rebuilt before another test opens the popup.
    RemoveMarketTable(0x1100);
    RemoveMarketTable(0x1200);
    RefreshKeyboardWizardData();
    DeleteFileA(strFile);
}

} // namespace

// The wizard popup among a thread's windows.
static BOOL CALLBACK FindWizardPopup(HWND hWnd, LPARAM lParam)
{
    char szClass[32];
    if (GetClassNameA(hWnd, szClass, sizeof(szClass)) && lstrcmpA(szClass, "ZizeDavWizard") == 0)
    {
        *(HWND*)lParam = hWnd;
        // Stops at the first match. If no window matches, the caller's handle keeps the NULL it
        // was set to.
        return FALSE;
    }
    return TRUE;
}

// A frame as large as the screen and more (a maximised frame's border lies
// past the screen's edges) still gets the whole wizard inside the work area,
// at the frame's bottom-right corner; a small frame keeps it above its
// bottom edge at its right end.
TEST_F(Wizard, ThePopupOpensWhollyInsideTheWorkArea)
{
    RECT rcWork;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0));
    // Moves the frame, types a character and returns the popup's screen rectangle, closing the
    // popup afterwards so that the next call opens it anew. An empty rectangle means that no popup
    // was found, which the check of left against right catches.
    auto popupAfterChar = [&](const RECT& rcFrame) {
        m_pFrame->MoveWindow(rcFrame.left, rcFrame.top, rcFrame.right - rcFrame.left, rcFrame.bottom - rcFrame.top);
        m_pFrame->SendMessage(WM_CHAR, '6', 1);
        // This thread's popup: other test programs on the display may show theirs.
        HWND hPopup = NULL;
        EnumThreadWindows(GetCurrentThreadId(), FindWizardPopup, (LPARAM)&hPopup);
        RECT rc = {0, 0, 0, 0};
        if (hPopup != NULL)
            GetWindowRect(hPopup, &rc);
        if (hPopup != NULL)
            SendMessageA(GetDlgItem(hPopup, 100), WM_KEYDOWN, VK_ESCAPE, 0);
        return rc;
    };
    // The frame is a child of the main frame's client, placed in the
    // client's coordinates so that it reaches 60 pixels past the work area's
    // right and bottom edges (a maximised frame's border does).
    m_pMain->MoveWindow(rcWork.left, rcWork.top, rcWork.right - rcWork.left, rcWork.bottom - rcWork.top);
    m_pMain->ShowWindow(SW_SHOWNA);
    POINT origin = {0, 0};
    ::ClientToScreen(m_pMain->m_hWndMDIClient, &origin);
    // Screen positions minus the client's origin give client coordinates. With a work area ending
    // at 1920 and an origin at x = 8, the left edge is 1920 - 500 - 8 = 1412 and the right edge
    // 1920 + 60 - 8 = 1972, which is 1980 on the screen, 60 past the edge.
    RECT rcBig = {rcWork.right - 500 - origin.x, rcWork.bottom - 400 - origin.y, rcWork.right + 60 - origin.x,
                  rcWork.bottom + 60 - origin.y};
    RECT rc = popupAfterChar(rcBig);
    RECT rcFrame;
    m_pFrame->GetWindowRect(&rcFrame);
    // Makes sure that the frame really got the size asked for. If the window system had trimmed
    // it, the checks below would prove nothing.
    ASSERT_GT(rcFrame.right, rcWork.right) << "the frame reaches past the work area";
    ASSERT_LT(rc.left, rc.right) << "the wizard opened";
    EXPECT_GE(rc.left, rcWork.left);
    EXPECT_GE(rc.top, rcWork.top);
    EXPECT_LE(rc.right, rcWork.right) << "not past the screen's right edge";
    EXPECT_LE(rc.bottom, rcWork.bottom);
    EXPECT_EQ(rcWork.right, rc.right) << "as far right as it can";

    RECT rcSmall = {100, 100, 500, 400};
    // The frame is placed in client coordinates but the popup is measured on the screen, so a copy
    // is converted for the comparison.
    RECT rcSmallScreen = rcSmall;
    ::MapWindowPoints(m_pMain->m_hWndMDIClient, NULL, (POINT*)&rcSmallScreen, 2);
    rc = popupAfterChar(rcSmall);
    EXPECT_EQ(rcSmallScreen.right, rc.right) << "its right edge at the frame's right end";
    EXPECT_EQ(rcSmallScreen.bottom, rc.bottom) << "above the frame's bottom edge";
}

// A function key whose action finds nothing to do on the page view (no
// security) is no character: it opens no wizard (F10 became the letter "y",
// F1 the letter "p").
TEST_F(Wizard, AKeyThePageLeavesOpensTheWizardOnlyAsACharacter)
{
    CViewCutPage* pView = new CViewCutPage;
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), m_pFrame, 1001, NULL));
    m_pFrame->SetActiveView(pView, FALSE);
    // The frame is the main frame's active page frame.
    std::unique_ptr<CWinApp> pApp(AfxGetApp() == NULL ? new CWinApp("WizardTest") : NULL);
    CWinApp* pTheApp = AfxGetApp();
    ASSERT_NE(nullptr, pTheApp);
    // The application object may be one that outlives this test, so its main window is remembered
    // here and put back at the end.
    CWnd* pKeptMain = pTheApp->m_pMainWnd;
    pTheApp->m_pMainWnd = m_pMain;
    ASSERT_EQ(m_pFrame, GetActiveChildFrame(NULL));
    // The focus is elsewhere (the report grid of a quote board has it).
    HWND hElsewhere = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, m_pFrame->m_hWnd, NULL,
                                        NULL, NULL);
    ::SetFocus(hElsewhere);
    ASSERT_NE(pView->m_hWnd, ::GetFocus());
    // Works like CharOpensWizard, but sends a key-down to the page view instead of a character to
    // the frame. The key codes double as letters, F10 being 0x79 or 'y', so a key passed on
    // unhandled could be mistaken for text.
    auto keyOpensWizard = [&](UINT nKey) {
        m_pfnScript(4096, "scripted", 0, NULL);
        const size_t nBefore = m_pFrame->m_choices.size();
        pView->SendMessage(WM_KEYDOWN, nKey, 1);
        const bool bOpened = m_pFrame->m_choices.size() > nBefore;
        DllPopupPlacement placement;
        placement.SetTarget(NULL);
        OpenKeyboardWizardText('x', &placement);   // the script is used up
        return bOpened;
    };
    EXPECT_FALSE(keyOpensWizard(VK_F10));
    EXPECT_FALSE(keyOpensWizard(VK_F1));
    pTheApp->m_pMainWnd = pKeptMain;
}

// The security the wizard chose is the program's current one (the one the
// analysis units' new views start on); a typed number is not a security.
TEST_F(Wizard, AChosenSecurityBecomesTheProgramsCurrentSecurity)
{
    m_pFrame->m_bRecordChoices = false;
    const StockKey saved = *GetCurrentStockKey();
    // Zeroed first, because the whole record is compared byte by byte below.
    StockKey key = {};
    key.wMarketType = 0x1101;
    memcpy(key.szCode, "600036", 6);
    DragDataParam choice;
    choice.lKind = 0;
    choice.SetCode(&key);
    m_pFrame->OnWizardSelection(4096, &choice);
    EXPECT_EQ(0, memcmp(&key, GetCurrentStockKey(), sizeof(StockKey)));

    DragDataParam number;
    number.lKind = 0;
    // Same code 4096 as before, but this record carries a text and no key. That difference alone
    // must keep the current security unchanged.
    number.SetText("6");
    m_pFrame->OnWizardSelection(4096, &number);
    EXPECT_EQ(0, memcmp(&key, GetCurrentStockKey(), sizeof(StockKey))) << "a number leaves it";
    *GetCurrentStockKey() = saved;
}

// A saved indicator combination chosen by its name (the K-line page's
// 指标图选择): the page frame reads the name as a text, loads the
// combination and hands its groups to the page view; a name that is no
// saved combination reaches no view.
TEST_F(Wizard, ACombinationsNameReachesThePageViewAsItsGroups)
{
    // Catches the message by which the frame hands over a combination's groups and notes how many
    // came, or -1 for a null array. Code 0x1006 brings the name to the frame, and 0x1007 takes the
    // groups on to the view.
    struct GroupsView : public CViewCutPage
    {
        std::vector<INT_PTR> groupCounts;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == g_nMsgCompileDragData && wParam == 0x1007)
            {
                groupCounts.push_back(lParam != 0 ? ((const CPtrArray*)lParam)->GetSize() : -1);
                return 1;
            }
            return CViewCutPage::WindowProc(message, wParam, lParam);
        }
    };
    GroupsView* pView = new GroupsView;
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), m_pFrame, 1001, NULL));
    m_pFrame->SetActiveView(pView, FALSE);
    m_pFrame->m_bRecordChoices = false;
    // The combinations are kept in the program's profile: one of the test's.
    std::unique_ptr<CWinApp> pApp(AfxGetApp() == NULL ? new CWinApp("WizardTest") : NULL);
    CWinApp* pTheApp = AfxGetApp();
    ASSERT_NE(nullptr, pTheApp);
    const std::string strProfile = testsupport::ModuleFolder() + "wizard-combinations.ini";
    ::DeleteFileA(strProfile.c_str());
    // The old pointers are kept and not freed, as they are put back at the end. That has to happen
    // before strProfile goes, or the application would be left with a pointer into a destroyed
    // string.
    LPCTSTR pszKeptProfile = pTheApp->m_pszProfileName;
    LPCTSTR pszKeptKey = pTheApp->m_pszRegistryKey;
    pTheApp->m_pszProfileName = strProfile.c_str();
    // Without a registry key the profile functions use the ini file named above.
    pTheApp->m_pszRegistryKey = NULL;
    // Two indicators separated by a semicolon, which reach the view as two groups.
    SaveIndicatorCombination("走势组合", "VOL;MACD");

    // Short texts: nothing reads a choice record out of them.
    const char szName[] = "走势组合";
    EXPECT_EQ(1, m_pFrame->SendMessage(g_nMsgCompileDragData, 0x1006, (LPARAM)szName));
    EXPECT_EQ(std::vector<INT_PTR>{2}, pView->groupCounts);
    const char szUnknown[] = "无此组合";
    EXPECT_EQ(0, m_pFrame->SendMessage(g_nMsgCompileDragData, 0x1006, (LPARAM)szUnknown));
    // Still the single entry from the known name: the unknown one returned 0 and did not reach the
    // view.
    EXPECT_EQ(1u, pView->groupCounts.size());
    pTheApp->m_pszProfileName = pszKeptProfile;
    pTheApp->m_pszRegistryKey = pszKeptKey;
}
