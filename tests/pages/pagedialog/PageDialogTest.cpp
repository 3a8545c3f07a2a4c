// The page definition dialog driven for real: typed names in upper case with
// their hot key, the names that cannot name a page file, system page names,
// the properties mode, and the delete of a protected page in the open mode.
#include "controls/ControlsTest.h"
#include "chart/pageview/ViewCutPage.h"
#include "fw/MDIFrameWnd.h"
#include "pages/KqChildFrame.h"
#include "pages/KqDoc.h"
#include "pages/PageConfig.h"
#include "pages/PageDialogRes.h"
#include "pages/PageFrames.h"
#include "pages/PimDlgNewPage.h"
#include "pages/SystemPages.h"
#include <string>
#include <vector>

CONTROLS_TEST_APP()

namespace {

// Returns the text a control shows now, cut to 511 bytes. The buffer starts empty, so a missing
// control gives an empty string.
std::string ItemText(HWND hDlg, int nID)
{
    char sz[512] = "";
    ::GetDlgItemTextA(hDlg, nID, sz, sizeof(sz));
    return sz;
}

// Sends real key strokes through the system's input. They go to whichever window has the keyboard,
// so the caller has to bring its dialog to the front first.
void TypeKeys(const std::string& strKeys)
{
    for (char ch : strKeys)
    {
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_KEYBOARD;
        // For letters and digits the virtual key code equals the upper-case ASCII code, so 'a'
        // becomes 0x41. The cast keeps toupper defined for bytes above 0x7F. No Shift is sent with
        // the letter.
        in[0].ki.wVk = in[1].ki.wVk = (WORD)toupper((unsigned char)ch);
        in[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput(2, in, sizeof(INPUT));
    }
}

// Gives a test an emptied program folder with its own page store. Pages are put there by
// StorePage; frames are made by AddPageFrame, and only in the tests that need an open page.
// TearDown closes the main frame, which takes the page frames with it.
class PageDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strDir = (LPCSTR)GetSysPath(SYSPATH_SELFDIR);
        // Emptying comes before the test, so files left by an earlier one cannot be counted or
        // listed here.
        testsupport::EmptyFolder(m_strDir);
        m_strStore = m_strDir + "页面设置.cfg";
    }
    void TearDown() override
    {
        // Both globals point at frames that are about to go, so they are cleared before the
        // windows are destroyed.
        theApp.m_pMainWnd = NULL;
        LastCreatedPageFrame = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        EXPECT_TRUE(PumpThrough());
    }

    // A stored page is a section in the store file plus an empty .qte file of the same name. The
    // group is written only when given, so a page without one has no such entry at all.
    void StorePage(const char* pszName, const char* pszType, const char* pszGroup = NULL)
    {
        WritePrivateProfileStringA(pszName, "页面ID", pszType, m_strStore.c_str());
        WritePrivateProfileStringA(pszName, "快键", "KJ", m_strStore.c_str());
        WritePrivateProfileStringA(pszName, "描述", (std::string(pszName) + "的描述").c_str(), m_strStore.c_str());
        if (pszGroup != NULL)
            WritePrivateProfileStringA(pszName, "所属组别", pszGroup, m_strStore.c_str());
        testsupport::WriteWholeFile(m_strDir + pszName + ".qte", std::string());
    }
    // A missing section and an empty page ID both read as length 0, so this counts a page as
    // stored only when its ID has text. StorePage always writes that entry.
    bool HasSection(const char* pszName)
    {
        char sz[32] = "";
        return GetPrivateProfileStringA(pszName, "页面ID", "", sz, sizeof(sz), m_strStore.c_str()) > 0;
    }

    // A main frame with page frames, each with a page view of a page
    // document; the first is the active one.
    CKqChildFrame* AddPageFrame(const char* pszName)
    {
        // The main frame is made by the first call and shared by the later ones, so tests that
        // need no open page never create it.
        if (m_pMain == NULL)
        {
            m_pMain = new CMDIFrameWnd;
            EXPECT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        }
        CKqChildFrame* pFrame = new CKqChildFrame;
        EXPECT_TRUE(pFrame->CMDIChildWnd::Create(NULL, pszName, WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                 CFrameWnd::rectDefault, m_pMain));
        CViewCutPage* pView = new CViewCutPage;
        EXPECT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), pFrame,
                                  AFX_IDW_PANE_FIRST, NULL));
        CKqDoc* pDoc = new CKqDoc;
        pDoc->AddView(pView);
        pFrame->SetActiveView(pView, FALSE);
        CPageDefine define;
        GetPageConfig()->GetPageDefine(pszName, define);
        // The result of the lookup is not checked, and a test may open a page it never stored,
        // such as \"当前页\" beside the open \"已开页\". Setting the name here makes the frame carry it
        // either way.
        define.name = pszName;
        pFrame->SetPageDefine(define, TRUE);
        // The first frame added stays the active one, so the order of the calls decides which page
        // counts as current.
        if (m_pActive == NULL)
            m_pActive = pFrame;
        // The program's current page frame: the main window's active one.
        theApp.m_pMainWnd = m_pMain;
        // A new child frame can take the activation when it is created, so the first frame is
        // activated again after every addition.
        m_pMain->MDIActivate(m_pActive);
        LastCreatedPageFrame = m_pActive;
        return pFrame;
    }

    // File names are appended directly to m_strDir, so it has to end with its separator.
    std::string m_strDir, m_strStore;
    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pActive = NULL;
};

} // namespace

TEST_F(PageDialog, TypedLettersTurnUpperAndTheHotKeyFollows)
{
    CPimDlgNewPage dialog(NULL);
    std::string strName, strHotKey;
    bool bTyped = false;
    ModalScript script;
    script.Then("新建页面", [&](HWND hDlg) {
        ::SetForegroundWindow(hDlg);
        // SendInput does not name a target window. Typing before the dialog is in front would send
        // the letters elsewhere, so the step waits for it.
        bool bFront = PumpUntil([&] { return ::GetForegroundWindow() == hDlg; });
        EXPECT_TRUE(bFront) << "waited for the page dialog to come to the front";
        TypeKeys("abc");
        // The keys arrive through the message queue after TypeKeys has returned. The hot key is
        // derived from the name, so once it reads \"ABC\" the name has been handled too.
        bTyped = PumpUntil([&] { return ItemText(hDlg, IDC_NP_HOTKEY) == "ABC"; });
        EXPECT_TRUE(bTyped) << "waited for the hot key to follow the typed name";
        // The texts are copied while the dialog is open, since its controls no longer exist once
        // DoModal has returned.
        strName = ItemText(hDlg, IDC_NP_NAME);
        strHotKey = ItemText(hDlg, IDC_NP_HOTKEY);
        ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("ABC", strName);
    EXPECT_EQ("ABC", strHotKey);
    EXPECT_EQ("ABC", std::string((LPCSTR)dialog.m_define.name));
    EXPECT_EQ("ABC", std::string((LPCSTR)dialog.m_define.hotKey));
    // Saving keeps the short form: the options are below its edge.
    EXPECT_EQ(NEWPAGE_MODE_SAVE, dialog.m_nMode);
}

TEST_F(PageDialog, NamesThatCannotNameAPageFileAreRefused)
{
    CString strList;
    // Called for the list it fills in, not for its answer. The expected message takes that list
    // from the program, so the test need not repeat the system page names.
    IsSystemPageName("", &strList);
    const std::string strSystem =
        "\r\n1、抱歉！\" 技术分析 \"是系统页面名称，请换一个名称。\r\n\r\n2、" + std::string((LPCSTR)strList);
    const std::string strBad = "页面名称不能包含下列任何字符之一:\r\\/:*?\"<>|";
    // One refused input: the name and hot key typed, the exact message expected, and the control
    // that must have the focus afterwards. CON, NUL and COM1 are Windows device names, which stay
    // reserved in any letter case and with an extension, hence \"nul.txt\" and \"Com1\".
    struct Case
    {
        const char* pszName;
        const char* pszHotKey;
        std::string strMessage;
        int nFocus;
    } cases[] = {
        {"a/b", "AB", strBad, IDC_NP_NAME},
        {"a?b", "AB", strBad, IDC_NP_NAME},
        {"CON", "CON", strBad, IDC_NP_NAME},
        {"nul.txt", "N", strBad, IDC_NP_NAME},
        {"Com1", "C", strBad, IDC_NP_NAME},
        {"", "AB", "页面名称不能为空，请输入。", IDC_NP_NAME},
        {"我的页面", "", "键盘精灵不能为空，请输入。", IDC_NP_HOTKEY},
        {"技术分析", "JSFX", strSystem, IDC_NP_NAME},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CPimDlgNewPage dialog(NULL);
        std::vector<std::string> messages;
        bool bStillOpen = false;
        int nFocus = 0;
        ModalScript script;
        // A case runs in three steps: fill in the fields and press OK, read and close the message
        // box, then look at the dialog again. OK is posted, not sent, so this step can finish
        // before the message box opens.
        script.Then("新建页面", [&](HWND hDlg) {
            ::SetDlgItemTextA(hDlg, IDC_NP_NAME, c.pszName);
            ::SetDlgItemTextA(hDlg, IDC_NP_HOTKEY, c.pszHotKey);
            ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
        });
        script.Then("提示", [&](HWND hBox) {
            messages.push_back(ModalScript::MessageBoxText(hBox));
            ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
        });
        script.Then("新建页面", [&](HWND hDlg) {
            bStillOpen = true;
            // Read once the message box has closed, so this is the control the dialog chose for
            // the correction.
            HWND hFocus = ::GetFocus();
            nFocus = hFocus != NULL ? ::GetDlgCtrlID(hFocus) : 0;
            // The name box's edit has the focus inside the box.
            if (hFocus != NULL && ::GetParent(hFocus) == ::GetDlgItem(hDlg, IDC_NP_NAME))
                nFocus = IDC_NP_NAME;
            ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        });
        // Had OK been accepted, DoModal would have returned IDOK; the cancel from the third step
        // shows that the dialog stayed open.
        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        EXPECT_TRUE(script.Done());
        // ASSERT leaves the test here when no message came, so the next line never indexes an
        // empty vector.
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ(c.strMessage, messages[0]);
        EXPECT_TRUE(bStillOpen);
        EXPECT_EQ(c.nFocus, nFocus);
    }
    // No page file was made for any of them.
    WIN32_FIND_DATAA data;
    // The folder was emptied in SetUp and this test stores no page, so a .qte file found here
    // could only come from the refused names.
    HANDLE hFind = ::FindFirstFileA((m_strDir + "*.qte").c_str(), &data);
    EXPECT_EQ(INVALID_HANDLE_VALUE, hFind);
    if (hFind != INVALID_HANDLE_VALUE)
        ::FindClose(hFind);
}

TEST_F(PageDialog, PropertiesCloseOnTheUnchangedNameAndRefuseAnotherStoredOne)
{
    StorePage("我的页面", "26043");
    StorePage("另一页", "26043");
    // A NULL message stands for a name that must be accepted; otherwise it is the text of the
    // refusal.
    struct Case
    {
        const char* pszName;
        const char* pszMessage;
    } cases[] = {
        {"我的页面", NULL},
        {"另一页", "页面 [另一页] 已经存在,请换个名称。"},
        {"新名字", NULL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CPimDlgNewPage dialog(NULL);
        dialog.m_nMode = NEWPAGE_MODE_PROPERTIES;
        dialog.m_strCaption = "页面属性";
        // Each case edits the same page, so \"我的页面\" is its own unchanged name, \"另一页\" collides
        // with another stored page and \"新名字\" is free.
        GetPageConfig()->GetPageDefine("我的页面", dialog.m_define);
        std::string strShown;
        std::vector<std::string> messages;
        ModalScript script;
        script.Then("页面属性", [&](HWND hDlg) {
            strShown = ItemText(hDlg, IDC_NP_NAME);
            ::SetDlgItemTextA(hDlg, IDC_NP_NAME, c.pszName);
            ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
        });
        // Only a refusal brings a message box and then the dialog again. The two extra steps are
        // queued for that case alone, because on acceptance they would wait for windows that never
        // open.
        if (c.pszMessage != NULL)
        {
            // Shown with the program's own caption.
            script.Then("ControlsTest", [&](HWND hBox) {
                messages.push_back(ModalScript::MessageBoxText(hBox));
                ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
            });
            script.Then("页面属性", [&](HWND hDlg) { ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0); });
        }
        EXPECT_EQ(c.pszMessage == NULL ? IDOK : IDCANCEL, dialog.DoModal());
        EXPECT_TRUE(script.Done());
        EXPECT_EQ("我的页面", strShown);
        if (c.pszMessage == NULL)
        {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(c.pszName, std::string((LPCSTR)dialog.m_define.name));
        }
        else
        {
            ASSERT_EQ(1u, messages.size());
            EXPECT_EQ(c.pszMessage, messages[0]);
        }
    }
}

TEST_F(PageDialog, SavingTheNameOfAnOpenPageIsRefused)
{
    StorePage("已开页", "26043");
    // Added first, so this is the active page. The name tried below therefore belongs to an open
    // page that is not the current one.
    AddPageFrame("当前页");
    AddPageFrame("已开页");
    CPimDlgNewPage dialog(NULL);
    std::vector<std::string> messages;
    ModalScript script;
    script.Then("新建页面", [&](HWND hDlg) {
        ::SetDlgItemTextA(hDlg, IDC_NP_NAME, "已开页");
        ::SetDlgItemTextA(hDlg, IDC_NP_HOTKEY, "YKY");
        ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    script.Then("提示", [&](HWND hBox) {
        messages.push_back(ModalScript::MessageBoxText(hBox));
        ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
    });
    script.Then("新建页面", [&](HWND hDlg) {
        // A stored page that no frame shows is the caller's to ask about.
        ::SetDlgItemTextA(hDlg, IDC_NP_NAME, "我的页面");
        ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    // The first OK is refused and the second accepted, so the dialog ends with IDOK. The hot key
    // typed in the first step is still there for the second.
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(script.Done());
    // Exactly one message: the second name raised none.
    EXPECT_EQ((std::vector<std::string>{"该页面已经打开,无法产生"}), messages);
}

TEST_F(PageDialog, DeletingAProtectedPageClosesItsFrameAsksAndKeepsTheEntry)
{
    // The group \"5\" is what sets this page apart from \"普通页\". Answering Yes closes its frame
    // but must leave both its section and its file.
    StorePage("保护页", "26043", "5");
    StorePage("普通页", "26043");
    StorePage("不列出", "26043");
    WritePrivateProfileStringA("不列出", "在主菜单里显示", "0", m_strStore.c_str());
    // Stored like the others, so it is missing from the list because the active frame shows it,
    // not because it is unknown.
    StorePage("当前页", "26043");
    AddPageFrame("当前页");
    CKqChildFrame* pProtected = AddPageFrame("保护页");
    // The handle is taken now because the frame is closed during the test. IsWindow can still be
    // asked about a handle then, while the pointer must no longer be used.
    HWND hProtected = pProtected->m_hWnd;
    ASSERT_EQ(pProtected, FindPageFrameByName("保护页"));

    CPimDlgNewPage dialog(NULL);
    dialog.m_nMode = NEWPAGE_MODE_OPEN;
    dialog.m_strCaption = "打开页面";
    std::vector<std::string> listed, listedAfter, messages;
    std::string strHotKey, strDescription;
    bool bFrameGoneAtQuestion = false;
    UINT nDefault = 0;
    // Copies the entries of the name box in the order shown, so the lists from before and after
    // the delete can be compared, order included.
    auto readList = [](HWND hDlg, std::vector<std::string>& out) {
        HWND hBox = ::GetDlgItem(hDlg, IDC_NP_NAME);
        const int n = (int)::SendMessageA(hBox, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; i++)
        {
            char sz[256] = "";
            ::SendMessageA(hBox, CB_GETLBTEXT, i, (LPARAM)sz);
            out.push_back(sz);
        }
    };
    ModalScript script;
    script.Then("打开页面", [&](HWND hDlg) {
        readList(hDlg, listed);
        HWND hBox = ::GetDlgItem(hDlg, IDC_NP_NAME);
        // The start index -1 searches from the top, and the exact form does not accept an entry
        // that merely begins with the name.
        const int nProtected = (int)::SendMessageA(hBox, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)"保护页");
        ::SendMessageA(hBox, CB_SETCURSEL, nProtected, 0);
        ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_NP_NAME, CBN_SELCHANGE), (LPARAM)hBox);
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification was sent by hand. Being sent
        // and not posted, it has already filled the fields read here.
        strHotKey = ItemText(hDlg, IDC_NP_HOTKEY);
        strDescription = ItemText(hDlg, IDC_NP_DESCRIPTION);
        ::PostMessage(hDlg, WM_COMMAND, IDC_NP_DELETE, 0);
    });
    script.Then("提示", [&](HWND hBox) {
        // Taken before the question is answered, which proves that the frame closes first and not
        // as a result of Yes.
        bFrameGoneAtQuestion = !::IsWindow(hProtected);
        // The default button has the focus when the box opens.
        nDefault = (UINT)::GetDlgCtrlID(::GetFocus());
        messages.push_back(ModalScript::MessageBoxText(hBox));
        ::PostMessage(hBox, WM_COMMAND, IDYES, 0);
    });
    script.Then("打开页面", [&](HWND hDlg) {
        readList(hDlg, listedAfter);
        ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(script.Done());
    // Pages shown in the main menu, not the active frame's, sorted.
    EXPECT_EQ((std::vector<std::string>{"保护页", "普通页"}), listed);
    EXPECT_EQ("KJ", strHotKey);
    EXPECT_EQ("保护页的描述", strDescription);
    EXPECT_TRUE(bFrameGoneAtQuestion);
    EXPECT_EQ((std::vector<std::string>{"您确定删除页面\" 保护页 \"吗？"}), messages);
    EXPECT_EQ((UINT)IDNO, nDefault);
    // Yes was answered, yet the page is still listed.
    EXPECT_EQ(listed, listedAfter);
    EXPECT_TRUE(HasSection("保护页"));
    EXPECT_TRUE(testsupport::PathExists(m_strDir + "保护页.qte"));
}

TEST_F(PageDialog, DeletingAnOrdinaryPageRemovesItAndItsFile)
{
    // Stored without a group, so here Yes removes both the section and the file.
    StorePage("普通页", "26043");
    CPimDlgNewPage dialog(NULL);
    dialog.m_nMode = NEWPAGE_MODE_OPEN;
    dialog.m_strCaption = "打开页面";
    // The starting values are the opposite of what is expected, so a last step that never ran
    // makes the checks fail.
    int nCount = -1;
    BOOL bOkEnabled = TRUE, bDeleteEnabled = TRUE;
    ModalScript script;
    // Delete is pressed without choosing a page, so it acts on the one the dialog selected on
    // opening; only one page is stored.
    script.Then("打开页面", [&](HWND hDlg) { ::PostMessage(hDlg, WM_COMMAND, IDC_NP_DELETE, 0); });
    script.Then("提示", [&](HWND hBox) { ::PostMessage(hBox, WM_COMMAND, IDYES, 0); });
    script.Then("打开页面", [&](HWND hDlg) {
        nCount = (int)::SendDlgItemMessageA(hDlg, IDC_NP_NAME, CB_GETCOUNT, 0, 0);
        bOkEnabled = ::IsWindowEnabled(::GetDlgItem(hDlg, IDOK));
        bDeleteEnabled = ::IsWindowEnabled(::GetDlgItem(hDlg, IDC_NP_DELETE));
        ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(0, nCount);
    // With the list empty there is nothing left to open or delete, so both buttons must be off.
    EXPECT_FALSE(bOkEnabled);
    EXPECT_FALSE(bDeleteEnabled);
    EXPECT_FALSE(HasSection("普通页"));
    EXPECT_FALSE(testsupport::PathExists(m_strDir + "普通页.qte"));
}
