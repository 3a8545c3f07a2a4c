// The 专家 pane (30766) of the advanced information page: the whole store
// at opening whatever its date, reloads by date through the frame's
// "Info Module Operate Message", and a line appended.
#include "app/infoadvanced/InfoAdvanceFixture.h"
#include "features/account/ExpertQaItem.h"
#include "features/account/ViewExportOnline.h"
#include "info/advanced/InfoTextCtrl.h"
#include "base/SysPath.h"

using namespace infoadvancetest;

namespace {

const char STORE_TEXT[] = "u1 问: q\r\n答:未回答\r\n\r\nu1 问: (600000)r\r\ne1 答: a1 (10:30)\r\n\r\n";

// The text as the pane shows it, line ends as CR LF.
std::string Shown(CViewExportOnline* pView)
{
    return (LPCSTR)pView->GetTextWindow()->GetInfoText();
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
