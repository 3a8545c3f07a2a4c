// 公式管理 of the stand-in formula library, reached through the program's
// loader as the page frame reaches it: the manager lists the program's
// formulas under their groups, a click on one shows its text, and 保存
// compiles the edited text into the program's formula and has the program
// write its formula file; a text the compiler refuses is not kept.
#include "controls/ControlsTest.h"
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "formula/FormulaFunctionTable.h"
#include "formula/FormulaNameTables.h"
#include "base/PublicData.h"
#include "base/ZizeDavDll.h"
#include "formula/FormulaTextFile.h"
#include "fw/FrameWnd.h"
#include "base/FormulaDllMessage.h"
#include "fw/MDIFrameWnd.h"
#include "formula/FormulaLineInfo.h"
#include "pages/KqChildFrame.h"
#include <commctrl.h>

CONTROLS_TEST_APP()

namespace {

// The display settings' formula table slot, held by the test's own table.
struct SettingsTables : CPublicData
{
    static CFormulaTable*& Slot(CPublicData* pData, int n) { return (pData->*(&SettingsTables::m_apFormulaTables))[n]; }
};

const int ID_TREE = 200, ID_TEXT = 201, ID_STATUS = 202, ID_SAVE = 203;

int s_nWrites = 0;
int CountWrite()
{
    s_nWrites++;
    return 1;
}

const char FORMULAS[] = "[VOL]\nkind=1\ntext=V:VOL;\n"
                        "[XG]\nkind=2\ntext=X:CLOSE>OPEN;\n"
                        "[MA]\nkind=1\ntext=MAN1:MA(CLOSE,5);\n";
// The chart commands' choosers pick by kind and by the finance style.
const char KIND_FORMULAS[] = "[VOL]\nkind=1\ntext=V:VOL;\n"
                             "[XG]\nkind=2\ntext=X:CLOSE>OPEN;\n"
                             "[MA]\nkind=1\ntext=MAN1:MA(CLOSE,5);\n"
                             "[MA交易系统]\nkind=4\ntext=ENTERLONG:CROSS(C,O);\ntext=EXITLONG:CROSS(O,C);\n"
                             "[十字星]\nkind=8\ntext=ABS(C-O)<C*0.003;\n"
                             "[每股收益]\nkind=1\nstyle=0x10000010\ntext=EPS:FINANCE(33);\n";

std::string ItemText(HWND hTree, HTREEITEM hItem)
{
    char szText[128] = "";
    TVITEMA item = {};
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    item.pszText = szText;
    item.cchTextMax = (int)sizeof(szText);
    ::SendMessageA(hTree, TVM_GETITEMA, 0, (LPARAM)&item);
    return szText;
}

// "group: child child ..." per top item of the tree.
std::vector<std::string> TreeLines(HWND hTree)
{
    std::vector<std::string> lines;
    for (HTREEITEM hGroup = TreeView_GetRoot(hTree); hGroup != NULL; hGroup = TreeView_GetNextSibling(hTree, hGroup))
    {
        std::string strLine = ItemText(hTree, hGroup) + ":";
        for (HTREEITEM h = TreeView_GetChild(hTree, hGroup); h != NULL; h = TreeView_GetNextSibling(hTree, h))
            strLine += " " + ItemText(hTree, h);
        lines.push_back(strLine);
    }
    return lines;
}

HTREEITEM FindItem(HWND hTree, const std::string& strText)
{
    for (HTREEITEM hGroup = TreeView_GetRoot(hTree); hGroup != NULL; hGroup = TreeView_GetNextSibling(hTree, hGroup))
        for (HTREEITEM h = TreeView_GetChild(hTree, hGroup); h != NULL; h = TreeView_GetNextSibling(hTree, h))
            if (ItemText(hTree, h) == strText)
                return h;
    return NULL;
}

std::string Text(HWND hWnd, int nId)
{
    return ModalScript::WindowText(::GetDlgItem(hWnd, nId));
}

void ClickButton(HWND hWnd, int nId)
{
    ClickAt(::GetDlgItem(hWnd, nId), 5, 5);
}

class FormulaManager : public testing::Test
{
protected:
    virtual const char* Formulas() const { return FORMULAS; }
    void SetUp() override
    {
        CFormulaTable*& pSlot = SettingsTables::Slot(GetDisplaySettings(), FORMULA_TABLE_FORMULAS);
        m_pSaved = pSlot;
        pSlot = m_pTable = new CFormulaTable;
        ASSERT_GT(ReadFormulaTexts(Formulas(), (int)strlen(Formulas()), 936, m_pTable), 0);
        // The compiler's names: these formulas and the built-in functions.
        RegisterFormulaFunctions(&m_functions);
        CPtrArray tables;
        tables.Add(m_pTable);
        tables.Add(&m_globals);
        tables.Add(&m_functions);
        InstallNameTables(&tables);
        SetFormulaFileWriter(&CountWrite);
        s_nWrites = 0;
        m_pOwner = new CFrameWnd;
        ASSERT_TRUE(m_pOwner->Create(NULL, "主窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        CreateZizeDavDll();
        ASSERT_TRUE(GetZizeDavDll()->Load());
    }
    void TearDown() override
    {
        ReleaseZizeDavDll();
        SetFormulaFileWriter(NULL);
        InstallNameTables(NULL);
        FreeFormulaFunctions(&m_functions);
        if (m_pOwner != NULL)
            m_pOwner->DestroyWindow();
        FreeFormulaTableItems(m_pTable);
        SettingsTables::Slot(GetDisplaySettings(), FORMULA_TABLE_FORMULAS) = m_pSaved;
        delete m_pTable;
    }
    HWND Manager() const { return ::FindWindowA("ZizeDavFormulaManager", "公式管理器"); }

    CFormulaTable* m_pTable = NULL;
    CFormulaTable* m_pSaved = NULL;
    CFormulaTable m_globals;
    CFormulaTable m_functions;
    CFrameWnd* m_pOwner = NULL;
};

} // namespace

TEST_F(FormulaManager, ListsTheFormulasByGroupAndChangesTheChosenOnesText)
{
    ASSERT_TRUE(GetZizeDavDll()->CanOpenCompile());
    EXPECT_EQ(1, GetZizeDavDll()->OpenCompile(m_pOwner->m_hWnd, 0, 0));
    HWND hManager = Manager();
    ASSERT_NE(hManager, (HWND)NULL);
    EXPECT_TRUE(::IsWindowVisible(hManager));
    EXPECT_EQ(m_pOwner->m_hWnd, ::GetWindow(hManager, GW_OWNER)) << "over the main window";
    HWND hTree = ::GetDlgItem(hManager, ID_TREE);
    EXPECT_EQ(TreeLines(hTree), (std::vector<std::string>{"技术指标: MA VOL", "条件选股: XG"})) << "by name";
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hManager, ID_SAVE))) << "a group is no formula";

    // MA chosen in the tree (its selection set as a click sets it): its
    // text shows.
    ASSERT_TRUE(TreeView_SelectItem(hTree, FindItem(hTree, "MA")));
    ASSERT_TRUE(PumpUntil([&] { return Text(hManager, ID_TEXT).find("MAN1:MA(CLOSE,5);") == 0; }))
        << Text(hManager, ID_TEXT);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hManager, ID_SAVE)));

    // A changed text is compiled into the program's formula and written.
    ::SetDlgItemTextA(hManager, ID_TEXT, "MAN1:MA(CLOSE,7);");
    ClickButton(hManager, ID_SAVE);
    CExpression* pMa = (CExpression*)GetDisplaySettings()->FindExpression("MA", 1);
    ASSERT_NE(pMa, nullptr);
    EXPECT_EQ(0, CString(pMa->GetSource()).Find("MAN1:MA(CLOSE,7);"));
    EXPECT_EQ(1, s_nWrites);
    EXPECT_EQ("编译通过，已保存", Text(hManager, ID_STATUS));

    // A text the compiler refuses is not kept: the formula compiles back.
    ::SetDlgItemTextA(hManager, ID_TEXT, "MAN1:MA(CLOSE,;");
    ClickButton(hManager, ID_SAVE);
    EXPECT_EQ("公式有错误，未保存", Text(hManager, ID_STATUS));
    EXPECT_EQ(0, CString(pMa->GetSource()).Find("MAN1:MA(CLOSE,7);"));
    EXPECT_TRUE(pMa->IsCompiled());
    EXPECT_EQ(1, s_nWrites) << "nothing written";

    // A second 公式管理 brings the one manager back.
    EXPECT_EQ(1, GetZizeDavDll()->OpenCompile(m_pOwner->m_hWnd, 0, 0));
    EXPECT_EQ(hManager, Manager());
    ClickButton(hManager, IDCANCEL);
    EXPECT_FALSE(::IsWindow(hManager));
}

namespace {

const UINT ID_CHOICES = 100;

// The main window the library hands its choices to: it keeps what
// "Compile Drag Data" brought.
class CChoiceReceiver : public CFrameWnd
{
public:
    std::vector<std::pair<WPARAM, LPARAM>> m_received;

protected:
    afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam)
    {
        m_received.push_back({wParam, lParam});
        return 1;
    }
    DECLARE_MESSAGE_MAP()
};

const UINT s_nDragData = ::RegisterWindowMessageA("Compile Drag Data");

BEGIN_MESSAGE_MAP(CChoiceReceiver, CFrameWnd)
    ON_REGISTERED_MESSAGE(s_nDragData, OnDragData)
END_MESSAGE_MAP()

std::vector<std::string> ListLines(HWND hList)
{
    std::vector<std::string> lines;
    const int nCount = (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < nCount; i++)
    {
        char szText[128] = "";
        if (::SendMessageA(hList, LB_GETTEXTLEN, i, 0) < (LRESULT)sizeof(szText))
            ::SendMessageA(hList, LB_GETTEXT, i, (LPARAM)szText);
        lines.push_back(szText);
    }
    return lines;
}

class IndicatorChooser : public FormulaManager
{
protected:
    const char* Formulas() const override { return KIND_FORMULAS; }
    void SetUp() override
    {
        FormulaManager::SetUp();
        m_pMain = new CChoiceReceiver;
        ASSERT_TRUE(m_pMain->Create(NULL, "行情分析系统", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        // The program hands the library its main window at start-up.
        ASSERT_EQ(1, GetZizeDavDll()->OpenCompile(m_pMain->m_hWnd, 0, 2));
    }
    void TearDown() override
    {
        if (m_pMain != NULL)
            m_pMain->DestroyWindow();
        FormulaManager::TearDown();
    }
    // The operation as the page frame asks for it: its text a CString of
    // the program, the flags in the first data field.
    void Open(WORD wOperation, const CString& strText, DWORD dwFlags)
    {
        CString strParam = strText;
        FormulaDllMessage message(wOperation);
        message.pParam = &strParam;
        message.pOwner = m_pOwner;
        message.pData1 = (void*)(ULONG_PTR)dwFlags;
        GetZizeDavDll()->OpenExpress(0, &message);
    }
    CChoiceReceiver* m_pMain = NULL;
};

} // namespace

TEST_F(IndicatorChooser, ListsTheFormulasOfItsKindsAndHandsTheChoiceToTheMainWindow)
{
    struct Case
    {
        WORD wOperation;
        const char* pszText;
        DWORD dwFlags;
        std::vector<std::string> listed;
        const char* pszChoose;
        int nKind;
    };
    const Case cases[] = {
        {0x0701, "请选择技术指标", 0, {"MA", "VOL"}, "VOL", 1},
        {0x0711, "请选择技术指标", 0, {"MA", "VOL"}, "MA", 1},
        {0x0711, "请选择财务指标", 0x10000000, {"每股收益"}, "每股收益", 1},
        {0x070E, "系统指示", 0, {"MA交易系统", "十字星"}, "十字星", 8},
        {0x0704, "交易系统指示", 0, {"MA交易系统"}, "MA交易系统", 4},
        {0x0708, "五彩K线指示", 0, {"十字星"}, "十字星", 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        m_pMain->m_received.clear();
        std::vector<std::string> listed;
        ModalScript script;
        script.Then(c.pszText, [&](HWND hChooser) {
            HWND hList = ::GetDlgItem(hChooser, ID_CHOICES);
            listed = ListLines(hList);
            for (size_t i = 0; i < listed.size(); i++)
                if (listed[i] == c.pszChoose)
                    ::SendMessageA(hList, LB_SETCURSEL, i, 0);
            ClickButton(hChooser, IDOK);
        });
        Open(c.wOperation, c.pszText, c.dwFlags);
        EXPECT_TRUE(script.Done()) << "the chooser showed";
        EXPECT_EQ(c.listed, listed);
        ASSERT_EQ(1u, m_pMain->m_received.size());
        EXPECT_EQ(4098u, m_pMain->m_received[0].first) << "a formula for the chart";
        EXPECT_EQ(GetDisplaySettings()->FindExpression(c.pszChoose, c.nKind), (void*)m_pMain->m_received[0].second);
    }

    // Cancelled: nothing goes to the program.
    m_pMain->m_received.clear();
    ModalScript script;
    script.Then("系统指示", [&](HWND hChooser) { ClickButton(hChooser, IDCANCEL); });
    Open(0x070E, "系统指示", 0);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(m_pMain->m_received.empty());
}

// A chart pane's formula commands handed up to its page frame: 修改指标公式
// shows the manager with that formula chosen (its text shown), also for a
// name marked "-公式未定义"; an unknown formula opens nothing; 快速新建公式
// shows the manager.
TEST_F(FormulaManager, APanesFormulaCommandsOpenTheManagerOnItsFormula)
{
    CMDIFrameWnd* pMain = new CMDIFrameWnd;
    ASSERT_TRUE(pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    CKqChildFrame* pFrame = new CKqChildFrame;
    ASSERT_TRUE(pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                             CFrameWnd::rectDefault, pMain));
    EXPECT_TRUE(pFrame->CanRunPageCommand(28723));
    FormulaLineInfo unknown;
    unknown.name = "NOSUCH";
    EXPECT_EQ(0, pFrame->RunPageCommand(28723, 0, (LPARAM)&unknown));
    EXPECT_EQ((HWND)NULL, Manager());
    FormulaLineInfo pane;
    pane.name = "VOL-公式未定义";
    EXPECT_EQ(1, pFrame->RunPageCommand(28723, 0, (LPARAM)&pane));
    HWND hManager = Manager();
    ASSERT_NE(hManager, (HWND)NULL);
    EXPECT_TRUE(::IsWindowVisible(hManager));
    ASSERT_TRUE(PumpUntil([&] { return Text(hManager, ID_TEXT).find("V:VOL;") == 0; })) << Text(hManager, ID_TEXT);
    ::DestroyWindow(hManager);
    pane.name = "MA";
    EXPECT_EQ(1, pFrame->RunPageCommand(28735, 0, (LPARAM)&pane));
    EXPECT_NE((HWND)NULL, Manager());
    ::DestroyWindow(Manager());
    pMain->DestroyWindow();
}
