// The 专家 pane (30766) of the advanced information page: the whole store
// at opening whatever its date, reloads by date through the frame's
// "Info Module Operate Message", and a line appended; its export (a copy
// of the store or a picture of the pane) and a right release in what's-this
// mode.
#include "app/infoadvanced/InfoAdvanceFixture.h"
#include "support/ModalScript.h"
#include "support/WindowCapture.h"
#include "support/TestFiles.h"
#include "features/account/ExpertQaItem.h"
#include "features/account/ViewExportOnline.h"
#include "info/advanced/InfoTextCtrl.h"
#include "base/SysPath.h"
#include <vector>

using namespace infoadvancetest;

namespace {

const char STORE_TEXT[] = "u1 问: q\r\n答:未回答\r\n\r\nu1 问: (600000)r\r\ne1 答: a1 (10:30)\r\n\r\n";

// The text as the pane shows it, line ends as CR LF.
std::string Shown(CViewExportOnline* pView)
{
    return (LPCSTR)pView->GetTextWindow()->GetInfoText();
}

// A store of the date 20061210 with an unanswered and an answered question.
CString WriteTwoQuestionStore()
{
    const CString strStore = GetQaStorePath();
    ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
    ::DeleteFileA(strStore);
    ::WritePrivateProfileStringA("Setting", "Date", "20061210", strStore);
    ::WritePrivateProfileStringA("Data", "u1 问: q", "答:未回答", strStore);
    ::WritePrivateProfileStringA("Data", "u1 问: (600000)r", "e1 答: a1 (10:30)", strStore);
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strStore);
    return strStore;
}

DWORD ReadDword(const std::string& bytes, size_t nAt)
{
    return nAt + 4 <= bytes.size() ? *(const DWORD*)&bytes[nAt] : 0;
}

// The pixels (0x00RRGGBB, top row first) of a 24- or 32-bit BMP file;
// empty for another file.
std::vector<DWORD> BmpPixels(const std::string& bytes, int& cx, int& cy)
{
    std::vector<DWORD> pixels;
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0)
        return pixels;
    const DWORD dwOffset = ReadDword(bytes, 10);
    cx = (int)ReadDword(bytes, 18);
    const int nHeight = (int)ReadDword(bytes, 22);
    cy = abs(nHeight);
    const WORD wBits = *(const WORD*)&bytes[28];
    if ((wBits != 24 && wBits != 32) || cx <= 0 || cy <= 0)
        return pixels;
    const size_t nStride = ((size_t)cx * wBits + 31) / 32 * 4;
    if (dwOffset + nStride * cy > bytes.size())
        return pixels;
    for (int y = 0; y < cy; ++y)
    {
        const size_t nRow = dwOffset + nStride * (nHeight > 0 ? cy - 1 - y : y);
        for (int x = 0; x < cx; ++x)
        {
            const BYTE* p = (const BYTE*)&bytes[nRow + (size_t)x * (wBits / 8)];
            pixels.push_back(RGB(p[2], p[1], p[0]));   // blue, green, red in the file
        }
    }
    return pixels;
}

} // namespace

TEST_F(InfoAdvancePage, TheExpertPaneShowsTheStoreAndReloadsByDate)
{
    RegisterExpertPageView();
    const CString strStore = GetQaStorePath();
    ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
    ::DeleteFileA(strStore);
    ::WritePrivateProfileStringA("Setting", "Date", "20061210", strStore);
    ::WritePrivateProfileStringA("Data", "u1 问: q", "答:未回答", strStore);
    ::WritePrivateProfileStringA("Data", "u1 问: (600000)r", "e1 答: a1 (10:30)", strStore);

    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    CViewExportOnline* pView =
        DYNAMIC_DOWNCAST(CViewExportOnline, Pane(2)->ShowTab(INFO_TAB_EXPERT, TRUE, TRUE));
    ASSERT_NE(pView, (CViewExportOnline*)NULL);
    ASSERT_NE(pView->GetTextWindow(), (CInfoTextCtrl*)NULL);
    // the store of an older date shows whole at opening
    EXPECT_EQ(STORE_TEXT, Shown(pView));
    CRect rectView, rectText;
    pView->GetClientRect(&rectView);
    pView->GetTextWindow()->GetWindowRect(&rectText);
    EXPECT_GT(rectText.Width(), 0);

    // through the frame as the expert bar sends it: the store's date keeps
    // it, yesterday's empties the pane
    struct Case
    {
        long lDate;
        std::string strShown;
    } cases[] = {{20061210, STORE_TEXT}, {20061209, ""}, {-1, STORE_TEXT}};
    for (const Case& c : cases)
    {
        InfoPageEnvelope envelope = {NULL, 0, INFO_TAB_EXPERT, 4, g_nMsgInfoModuleOperate, EXPERT_OPERATE_RELOAD,
                                     (LPARAM)c.lDate};
        EXPECT_EQ(0, Operate(0, envelope)) << c.lDate;
        EXPECT_EQ(c.strShown, Shown(pView)) << c.lDate;
    }
    // operation 1 appends a line; without a text it is refused
    EXPECT_EQ(0, pView->SendMessage(g_nMsgInfoModuleOperate, EXPERT_OPERATE_APPEND, (LPARAM) "新的一行"));
    EXPECT_EQ(std::string(STORE_TEXT) + "\r\n新的一行", Shown(pView));
    EXPECT_EQ(-1, pView->SendMessage(g_nMsgInfoModuleOperate, EXPERT_OPERATE_APPEND, 0));
    EXPECT_EQ(0, pView->SendMessage(g_nMsgInfoModuleOperate, 7, 0));

    // no store: an empty pane
    ::DeleteFileA(strStore);
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strStore);
    pView->ReloadData();
    EXPECT_EQ("", Shown(pView));
}

TEST_F(InfoAdvancePage, TheExpertPaneExportsACopyOfTheStoreOrItsPictureAndSaysWhenItCannot)
{
    RegisterExpertPageView();
    const CString strStore = WriteTwoQuestionStore();
    const std::string strStoreBytes = testsupport::ReadWholeFile((LPCSTR)strStore);
    ASSERT_FALSE(strStoreBytes.empty());
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    CViewExportOnline* pView =
        DYNAMIC_DOWNCAST(CViewExportOnline, Pane(2)->ShowTab(INFO_TAB_EXPERT, TRUE, TRUE));
    ASSERT_NE(pView, (CViewExportOnline*)NULL);
    ASSERT_EQ(STORE_TEXT, Shown(pView));
    EXPECT_TRUE(pView->CanExportFile());
    const std::string strFolder = testsupport::MakeTempFolder("expertexport");

    // any kind but the picture copies the store byte for byte, replacing a
    // file that is there
    const std::string strText = strFolder + "问答.txt";
    ASSERT_TRUE(testsupport::WriteWholeFile(strText, std::string("an older export, longer than the store") +
                                                         std::string(strStoreBytes.size(), 'x')));
    EXPECT_EQ(0, pView->ExportToFile(strText.c_str(), 0));
    EXPECT_EQ(strStoreBytes, testsupport::ReadWholeFile(strText));
    EXPECT_EQ(0, pView->ExportToFile((strFolder + "问答.xls").c_str(), 1));
    EXPECT_EQ(strStoreBytes, testsupport::ReadWholeFile(strFolder + "问答.xls"));

    // the picture: a BMP of the pane's size whose size field is its length,
    // holding what the screen shows of the pane, its text drawn (over a
    // background set apart from the text's colour)
    CHARFORMATA cf = {};
    cf.cbSize = sizeof(cf);
    pView->GetTextWindow()->SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, (LPARAM)&cf);
    pView->GetTextWindow()->SendMessage(EM_SETBKGNDCOLOR, 0, cf.crTextColor ^ 0xFFFFFF);
    testsupport::RepaintAndWait(pView->m_hWnd);
    const std::string strPicture = strFolder + "专家.bmp";
    EXPECT_EQ(0, pView->ExportToFile(strPicture.c_str(), EXPORT_FORMAT_PICTURE));
    const std::string bytes = testsupport::ReadWholeFile(strPicture);
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ("BM", bytes.substr(0, 2));
    EXPECT_EQ(bytes.size(), ReadDword(bytes, 2));
    CRect rectView;
    pView->GetClientRect(&rectView);
    EXPECT_EQ((DWORD)rectView.Width(), ReadDword(bytes, 18));
    EXPECT_EQ((DWORD)rectView.Height(), (DWORD)abs((int)ReadDword(bytes, 22)));
    int cx = 0, cy = 0, cxScreen = 0, cyScreen = 0;
    const std::vector<DWORD> picture = BmpPixels(bytes, cx, cy);
    const std::vector<DWORD> screen = testsupport::CaptureWindow(pView->m_hWnd, false, cxScreen, cyScreen);
    ASSERT_EQ(rectView.Width() * rectView.Height(), (int)picture.size());
    EXPECT_TRUE(picture == screen) << "the picture is what the pane shows";
    const DWORD crText = cf.crTextColor & 0xFFFFFF, crBack = crText ^ 0xFFFFFF;
    int nText = 0, nBack = 0;
    for (DWORD cr : picture)
    {
        nText += cr == crText;
        nBack += cr == crBack;
    }
    EXPECT_GT(nText, 20) << "the text is drawn";
    EXPECT_GT(nBack, (int)picture.size() / 2) << "over the text window's background";

    // no file written, "导出文件失败!" and -1: a folder that is not there, a
    // relative name (it would land in the current folder), a folder, the
    // store itself, a device, no name
    char szCurrent[MAX_PATH] = "";
    ::GetCurrentDirectoryA(MAX_PATH, szCurrent);
    const std::string strRelative = "专家导出.txt";
    struct Case
    {
        std::string strPath;
        int nKind;
    } cases[] = {{strFolder + "无此目录\\a.txt", 0},
                 {strFolder + "无此目录\\a.bmp", EXPORT_FORMAT_PICTURE},
                 {strRelative, 0},
                 {strFolder, 0},
                 {strFolder.substr(0, strFolder.size() - 1), EXPORT_FORMAT_PICTURE},
                 {(LPCSTR)strStore, 0},
                 {"C:\\CON", 0},
                 {strFolder + "nul", EXPORT_FORMAT_PICTURE},
                 {"", 0}};
    for (const Case& c : cases)
    {
        std::string strMessage;
        ModalScript script;
        script.Then("提示", [&](HWND hBox) {
            strMessage = ModalScript::MessageBoxText(hBox);
            ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(-1, pView->ExportToFile(c.strPath.c_str(), c.nKind)) << c.strPath;
        EXPECT_EQ("导出文件失败!", strMessage) << c.strPath;
        EXPECT_TRUE(script.Done()) << c.strPath;
    }
    EXPECT_FALSE(testsupport::PathExists(std::string(szCurrent) + "\\" + strRelative));
    EXPECT_FALSE(testsupport::PathExists(strFolder + "无此目录"));
    EXPECT_EQ(strStoreBytes, testsupport::ReadWholeFile((LPCSTR)strStore)) << "the store is untouched";
    testsupport::RemoveFolderTree(strFolder);
}

namespace {

HHOOK g_hSentHook = NULL;
HWND g_hWatched = NULL;
int g_nContextHelpSent = 0;

LRESULT CALLBACK CountContextHelp(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION)
    {
        const CWPSTRUCT* p = (const CWPSTRUCT*)lParam;
        if (p->hwnd == g_hWatched && p->message == WM_COMMAND && LOWORD(p->wParam) == ID_CONTEXT_HELP)
            ++g_nContextHelpSent;
    }
    return ::CallNextHookEx(g_hSentHook, nCode, wParam, lParam);
}

} // namespace

TEST_F(InfoAdvancePage, ARightReleaseOnTheExpertPaneInWhatsThisModeGoesToTheMainWindowsContextHelp)
{
    RegisterExpertPageView();
    WriteTwoQuestionStore();
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    CViewExportOnline* pView =
        DYNAMIC_DOWNCAST(CViewExportOnline, Pane(2)->ShowTab(INFO_TAB_EXPERT, TRUE, TRUE));
    ASSERT_NE(pView, (CViewExportOnline*)NULL);
    CPublicData* pData = GetDisplaySettings();
    CWnd* pMain = AfxGetMainWnd();
    ASSERT_NE(pMain, (CWnd*)NULL);

    // The text window covers the pane, so the release is sent to the pane
    // itself (a real click lands on the text window and its own menu).
    g_hWatched = pMain->m_hWnd;
    g_nContextHelpSent = 0;
    g_hSentHook = ::SetWindowsHookExA(WH_CALLWNDPROC, CountContextHelp, NULL, ::GetCurrentThreadId());
    ASSERT_NE(g_hSentHook, (HHOOK)NULL);
    // out of the mode: no command; in it: the main window's context help
    pData->ClearOptionBits(CONTEXT_HELP_SWITCH, 0);
    pView->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(0, g_nContextHelpSent);
    pData->SetOptionBits(CONTEXT_HELP_SWITCH, 0);
    pView->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(1, g_nContextHelpSent);
    ::UnhookWindowsHookEx(g_hSentHook);
    g_hSentHook = NULL;

    // without a main window (none recorded and none active) the release
    // ends the mode itself
    pData->SetOptionBits(CONTEXT_HELP_SWITCH, 0);
    CWinApp* pApp = AfxGetApp();
    pApp->m_pMainWnd = NULL;
    const HWND hActive = ::GetActiveWindow();
    ::SetActiveWindow(NULL);
    const bool bNoMain = AfxGetMainWnd() == NULL;
    if (bNoMain)
        pView->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    pApp->m_pMainWnd = pMain;
    if (hActive != NULL)
        ::SetActiveWindow(hActive);
    ASSERT_TRUE(bNoMain) << "no main window could be had";
    EXPECT_EQ(0u, pData->GetDisplayOptions() & CONTEXT_HELP_SWITCH);
}
