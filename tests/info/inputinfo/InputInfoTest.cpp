// The information input dialog: Cancel keeps the first text, OK returns
// the edited one, an import stops at a NUL and names the export, a file
// that cannot be opened for writing is not imported.
#include "tests/controls/ControlsTest.h"
#include "info/popups/DLGInputInfo.h"
#include "support/TestFiles.h"
#include <string>

// Steers a modal dialog from inside its own message loop. Each test queues a step in a ModalScript
// under the caption it waits for, then calls Run, which returns after the step has posted IDOK or
// IDCANCEL. The step reads the controls into locals captured by reference, since the window is
// gone once Run is back. The checks follow on those locals and on the dialog object, which
// outlives its window and still holds m_strText.
CONTROLS_TEST_APP()

BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg);

TEST(InputInfo, CancelReturnsTwoAndKeepsTheFirstText)
{
    CDLGInputInfo dialog(NULL);
    std::string strCaption, strTitle, strShown;
    ModalScript script;
    script.Then("退回资讯原因", [&](HWND hDialog) {
        strCaption = ModalScript::WindowText(hDialog);
        strTitle = ModalScript::WindowText(::GetDlgItem(hDialog, IDC_INPUT_INFO_TITLE));
        strShown = ModalScript::WindowText(::GetDlgItem(hDialog, IDC_INPUT_INFO_TEXT));
        ::SetDlgItemTextA(hDialog, IDC_INPUT_INFO_TEXT, "changed");
        ::PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(IDCANCEL, dialog.Run("退回资讯原因", "资讯退回信息", "[退回理由]\r\n", 0, 0));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("资讯退回信息", strTitle);
    EXPECT_EQ("[退回理由]\r\n", strShown);
    // The step overwrote the control with "changed" before posting IDCANCEL, so the first text
    // here shows that Cancel copies nothing back from the control.
    EXPECT_EQ("[退回理由]\r\n", std::string(dialog.m_strText));
}

TEST(InputInfo, OkReturnsTheEditedText)
{
    CDLGInputInfo dialog(NULL);
    ModalScript script;
    script.Then("输入信息", [&](HWND hDialog) {
        ::SetDlgItemTextA(hDialog, IDC_INPUT_INFO_TEXT, "理由：重复");
        ::PostMessageA(hDialog, WM_COMMAND, IDOK, 0);
    });
    // With no caption passed, the window comes up as 输入信息, the name the step above waits for.
    EXPECT_EQ(IDOK, dialog.Run(NULL, NULL, "first", 0, 0));
    EXPECT_EQ("理由：重复", std::string(dialog.m_strText));
}

TEST(InputInfo, AnImportStopsAtANulAndNamesTheExport)
{
    const std::string strFolder = testsupport::MakeTempFolder("inputinfo");
    const std::string strFile = strFolder + "退回说明.txt";
    // The length is passed because the plain constructor would stop at the NUL: 6 + 1 + 5 = 12
    // bytes.
    testsupport::WriteWholeFile(strFile, std::string("before\0after", 12));
    CDLGInputInfo dialog(NULL);
    std::string strTitle, strShown;
    BOOL bImported = FALSE, bExported = FALSE;
    const std::string strOut = strFolder + "out.txt";
    ModalScript script;
    script.Then("输入信息", [&](HWND hDialog) {
        // Yields the object MFC has mapped to the handle, here the dialog under test, so the
        // import fills controls that exist.
        CDLGInputInfo* p = (CDLGInputInfo*)CWnd::FromHandlePermanent(hDialog);
        bImported = p->ImportFile(strFile.c_str());
        strTitle = ModalScript::WindowText(::GetDlgItem(hDialog, IDC_INPUT_INFO_TITLE));
        strShown = ModalScript::WindowText(::GetDlgItem(hDialog, IDC_INPUT_INFO_TEXT));
        bExported = p->ExportFile(strOut.c_str());
        ::PostMessageA(hDialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, dialog.Run(NULL, "title", "x", 0, 0));
    EXPECT_TRUE(bImported);
    EXPECT_EQ("退回说明", strTitle);
    EXPECT_EQ("before", strShown);
    EXPECT_EQ("退回说明", std::string(dialog.GetProposedExportName()));
    EXPECT_TRUE(bExported);
    EXPECT_EQ("before", testsupport::ReadWholeFile(strOut));
    // An empty file, a missing one and a read-only one change nothing.
    const std::string strEmpty = strFolder + "empty.txt";
    testsupport::WriteWholeFile(strEmpty, std::string());
    const std::string strReadOnly = strFolder + "ro.txt";
    testsupport::WriteWholeFile(strReadOnly, std::string("locked"));
    ::SetFileAttributesA(strReadOnly.c_str(), FILE_ATTRIBUTE_READONLY);
    // The window is closed by now, so m_strText still holds what OK stored, and each refused
    // import must leave it so.
    for (const std::string& strPath : {strEmpty, strFolder + "missing.txt", strReadOnly})
    {
        EXPECT_FALSE(dialog.ImportFile(strPath.c_str())) << strPath;
        EXPECT_EQ("before", std::string(dialog.m_strText));
    }
    ::SetFileAttributesA(strReadOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    testsupport::RemoveFolderTree(strFolder);
}
