// The export file dialog "导出文件", driven through its window: the tabs
// that the format bits give, the proposed name per tab, the checks and
// completions of OK, and the run-log line when no tab is there to choose.
#include "controls/ControlsTest.h"
#include "controls/ControlsRes.h"
#include "controls/DataOutput.h"

#include <string>
#include <vector>

namespace {

std::string AppDir()
{
    return std::string((LPCSTR)GetAppDir());
}

std::vector<std::string> TabTexts(HWND hDlg)
{
    std::vector<std::string> texts;
    HWND hTab = ::GetDlgItem(hDlg, IDC_OUTPUT_FORMAT);
    const int nCount = (int)::SendMessage(hTab, TCM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < nCount; i++)
    {
        char sz[64] = "";
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = sz;
        item.cchTextMax = sizeof(sz);
        ::SendMessage(hTab, TCM_GETITEMA, i, (LPARAM)&item);
        texts.push_back(sz);
    }
    return texts;
}

std::string NameText(HWND hDlg)
{
    return ModalScript::WindowText(::GetDlgItem(hDlg, IDC_OUTPUT_NAME));
}

// A click on the tab at nTab, as the mouse gives it.
void ClickTab(HWND hDlg, int nTab)
{
    HWND hTab = ::GetDlgItem(hDlg, IDC_OUTPUT_FORMAT);
    RECT rc = {};
    ::SendMessage(hTab, TCM_GETITEMRECT, nTab, (LPARAM)&rc);
    ClickAt(hTab, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

// A button's command, as its click sends it, handled after the step.
void ClickButton(HWND hDlg, int nID)
{
    ::PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, nID));
}

ModalScript::Action TypeAndOk(const std::string& strText)
{
    return [strText](HWND hDlg) {
        ::SetDlgItemTextA(hDlg, IDC_OUTPUT_NAME, strText.c_str());
        ClickButton(hDlg, IDOK);
    };
}

std::string RunLog()
{
    return testsupport::ReadWholeFile(std::string(GetSysPath(SYSPATH_SETTING)) + "runlog.dat");
}

} // namespace

// Each set of format bits gives its tabs in the order text, Excel, picture
// and proposes Kq in the program folder with the lowest format's extension;
// a click on each tab proposes Kq with that tab's extension.
TEST(DataOutput, TabsFollowTheFormatBitsAndProposeKqPerTab)
{
    struct Case
    {
        int nBits;
        std::vector<std::string> tabs;
        std::vector<std::string> extensions;
    };
    const Case cases[] = {
        {1, {"文本文件"}, {".txt"}},
        {2, {"Excel文件"}, {".xls"}},
        {4, {"图形文件"}, {".bmp"}},
        {3, {"文本文件", "Excel文件"}, {".txt", ".xls"}},
        {6, {"Excel文件", "图形文件"}, {".xls", ".bmp"}},
        {5, {"文本文件", "图形文件"}, {".txt", ".bmp"}},
        {7, {"文本文件", "Excel文件", "图形文件"}, {".txt", ".xls", ".bmp"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nBits);
        std::vector<std::string> tabs;
        std::string strProposed, strExplain;
        std::vector<std::string> perTab;
        ModalScript script;
        script.Then("导出文件", [&](HWND hDlg) {
            tabs = TabTexts(hDlg);
            strProposed = NameText(hDlg);
            strExplain = ModalScript::WindowText(::GetDlgItem(hDlg, IDC_OUTPUT_EXPLAIN));
            // from the last tab back to the first: with two or more tabs every click changes the tab
            for (int i = (int)tabs.size() - 1; i >= 0; i--)
            {
                ::SetDlgItemTextA(hDlg, IDC_OUTPUT_NAME, "typed.txt");
                ClickTab(hDlg, i);
                perTab.insert(perTab.begin(), NameText(hDlg));
            }
            ClickButton(hDlg, IDCANCEL);
        });
        CDataOutput dlg(NULL, c.nBits);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(tabs, c.tabs);
        EXPECT_EQ(strProposed, AppDir() + "Kq" + c.extensions[0]);
        EXPECT_EQ(strExplain, "将当前屏幕数据导出到一个格式化文本文件中，可以在其它排版软件或统计软件(如Excel)中进行处理。");
        ASSERT_EQ(perTab.size(), c.extensions.size());
        for (size_t i = 0; i < perTab.size(); i++)
        {
            // a lone tab is already selected: its click changes nothing
            if (perTab.size() == 1)
                EXPECT_EQ(perTab[i], "typed.txt");
            else
                EXPECT_EQ(perTab[i], AppDir() + "Kq" + c.extensions[i]);
        }
    }
}

// What OK does with the typed name, with the tab at nTab selected.
TEST(DataOutput, OkChecksAndCompletesTheName)
{
    struct Case
    {
        int nTab;
        std::string strTyped;
        std::string strRefusal;   // empty: accepted
        std::string strPath;      // the accepted path
    };
    const std::string strApp = AppDir();
    const Case cases[] = {
        {0, "", "请输入文件名", ""},
        {0, "report.doc", "请输入合法文件名", ""},
        {0, "D:\\dir\\report.tx", "请输入合法文件名", ""},
        {0, "report", "", strApp + "Kq.txt"},
        {1, "report", "", strApp + "Kq.xls"},
        {2, "D:\\out", "", strApp + "Kq.bmp"},
        {0, "report.TXT", "", strApp + "report.TXT"},
        {0, "out.Bmp", "", strApp + "out.Bmp"},
        {0, "D:\\out.xls", "", "D:\\out.xls"},
        {2, "sub\\a.txt", "", strApp + "sub\\a.txt"},
        {1, "c:pic.bmp", "", "c:pic.bmp"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strTyped);
        std::vector<std::string> messages;
        std::string strAfterRefusal;
        ModalScript script;
        script.Then("导出文件", [&](HWND hDlg) {
            if (c.nTab > 0)
                ClickTab(hDlg, c.nTab);
            TypeAndOk(c.strTyped)(hDlg);
        });
        if (!c.strRefusal.empty())
        {
            script.Then("提示", [&](HWND hBox) {
                messages.push_back(ModalScript::MessageBoxText(hBox));
                ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
            });
            // the dialog stays, with the name as typed
            script.Then("导出文件", [&](HWND hDlg) {
                strAfterRefusal = NameText(hDlg);
                ClickButton(hDlg, IDCANCEL);
            });
        }
        CDataOutput dlg(NULL, 7);
        const INT_PTR nResult = dlg.DoModal();
        EXPECT_TRUE(script.Done());
        if (c.strRefusal.empty())
        {
            EXPECT_EQ(nResult, IDOK);
            EXPECT_EQ(std::string((LPCSTR)dlg.m_strFilePath), c.strPath);
            EXPECT_TRUE(messages.empty());
        }
        else
        {
            EXPECT_EQ(nResult, IDCANCEL);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], c.strRefusal);
            EXPECT_EQ(strAfterRefusal, c.strTyped);
        }
    }
}

// With no format allowed there is no tab: 浏览... and OK on a name without
// a dot write the error report to the run log and the dialog stays.
TEST(DataOutput, NoTabWritesTheRunLogAndTheDialogStays)
{
    ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
    const size_t nBefore = RunLog().size();
    std::string strStayed;
    ModalScript script;
    script.Then("导出文件", [&](HWND hDlg) {
        ClickButton(hDlg, IDC_OUTPUT_BROWSE);
        TypeAndOk("report")(hDlg);
    });
    // the posted commands come before the next look: the dialog is still there
    script.Then("导出文件", [&](HWND hDlg) {
        strStayed = NameText(hDlg);
        ClickButton(hDlg, IDCANCEL);
    });
    CDataOutput dlg(NULL, 0);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(strStayed, "report");
    const std::string strAdded = RunLog().substr(nBefore);
    EXPECT_NE(strAdded.find("模块：Velmoran  文件：.\\DataOutput 行：248 \r\n\t\t\t描述：文件输出TAB选择出错"),
              std::string::npos)
        << strAdded;
    EXPECT_NE(strAdded.find("模块：Velmoran  文件：.\\DataOutput 行：63 \r\n\t\t\t描述：文件输出TAB选择出错"),
              std::string::npos)
        << strAdded;
}
