// The two dialogs no command opens, under Wine: the scrolling-news editor
// (entries appended to its target window's text, the empty-field status)
// and the information records dialog over a local record file (the three
// file forms, newest first, deleting rows and the whole file).
#include "info/popups/DlgInfoManage.h"
#include "info/popups/DlgSendNewsEditer.h"
#include "info/trees/ViewInfo.h"
#include "support/TestFiles.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "market/PimMain.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

std::string Text(const CString& str)
{
    // The length comes from the CString itself, so the comparison covers the whole text instead of
    // stopping at the first zero byte.
    return std::string((LPCSTR)str, (size_t)str.GetLength());
}

// The window is a parameter because the tests read both the editor's own fields and the edit
// inside the target window by control id.
std::string ItemText(CWnd* pWnd, int nId)
{
    CString str;
    pWnd->GetDlgItemText(nId, str);
    return Text(str);
}

// A window that collects the entries in its edit 1002.
class TargetWindow : public CWnd
{
public:
    CEdit m_edit;
    // Neither window gets WS_VISIBLE, so nothing appears on screen. The edit carries
    // IDC_NEWS_TARGET_TEXT as its child id, which is how both the editor and ItemText can reach it
    // through the parent. FALSE from either creation stops the test at its ASSERT.
    BOOL Make()
    {
        if (!CreateEx(0, AfxRegisterWndClass(0), "target", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), NULL, 0))
            return FALSE;
        return m_edit.Create(WS_CHILD | ES_MULTILINE | WS_VSCROLL, CRect(0, 0, 280, 180), this, IDC_NEWS_TARGET_TEXT);
    }
};

} // namespace

TEST(SendNewsEditor, AddsNumberedEntriesToTheTargetAndNeedsTitleAndContent)
{
    TargetWindow target;
    ASSERT_TRUE(target.Make());
    CDlgSendNewsEditer* pEditor = NULL;
    // The dialog is given the address of the same pointer that receives the result of new, so it
    // can clear that pointer when it goes. Its window exists once the constructor returns, as the
    // handle check without a Create call shows.
    pEditor = new CDlgSendNewsEditer(NULL, &pEditor);
    ASSERT_NE((HWND)NULL, pEditor->GetSafeHwnd());
    pEditor->SetTargetWindow(&target);
    EXPECT_EQ("滚动新闻序号从1开始, 目前序号1", ItemText(pEditor, IDC_NEWS_EDIT_STATUS));
    // Title without content: refused with the status.
    pEditor->SetDlgItemText(IDC_NEWS_EDIT_TITLE, "开盘");
    // SendMessage returns after the handler has run, so the status and the target can be read at
    // once. The low word of wParam is the control id and the high word the notification.
    pEditor->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ("标题和内容不能为空!", ItemText(pEditor, IDC_NEWS_EDIT_STATUS));
    EXPECT_EQ("", ItemText(&target, IDC_NEWS_TARGET_TEXT));
    // A refused entry uses up no number: the next accepted one is still [1].
    EXPECT_EQ(1, pEditor->GetNextNumber());
    // Two entries.
    pEditor->SetDlgItemText(IDC_NEWS_EDIT_CONTENT, "今日开盘");
    // The title is not set again, because the refused attempt left 开盘 in its field. Pressing OK
    // now completes that same entry.
    pEditor->SetDlgItemText(IDC_NEWS_EDIT_URL, "http://127.0.0.1/a.htm");
    pEditor->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    pEditor->SetDlgItemText(IDC_NEWS_EDIT_TITLE, "收盘");
    pEditor->SetDlgItemText(IDC_NEWS_EDIT_CONTENT, "今日收盘");
    pEditor->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // The second block shows two rules at once. Its url= is empty though the first entry had an
    // address, so the field was cleared after the first entry, and a missing address is no reason
    // to refuse.
    EXPECT_EQ("[1]\r\ntitle=开盘\r\ncontent=今日开盘\r\nurl=http://127.0.0.1/a.htm\r\n"
              "[2]\r\ntitle=收盘\r\ncontent=今日收盘\r\nurl=\r\n",
              ItemText(&target, IDC_NEWS_TARGET_TEXT));
    EXPECT_EQ("滚动新闻序号从1开始, 目前序号3", ItemText(pEditor, IDC_NEWS_EDIT_STATUS));
    EXPECT_EQ("", ItemText(pEditor, IDC_NEWS_EDIT_TITLE));
    EXPECT_EQ("", ItemText(pEditor, IDC_NEWS_EDIT_CONTENT));
    // 关闭 destroys it and clears the creator's pointer.
    pEditor->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(nullptr, pEditor);
    // Destroyed while target and its m_edit are still whole objects, so both windows are detached
    // before the CWnd destructors run.
    target.DestroyWindow();
}

namespace {

// Replaces the three places where the dialog would reach outside the test: the question box, the
// network request and the save-path chooser. Everything else under test is the dialog's own code.
class TestInfoManage : public CDlgInfoManage
{
public:
    TestInfoManage(CDlgInfoManage** ppOwner) : CDlgInfoManage(NULL, ppOwner) {}
    BOOL m_bYes = TRUE;
    std::vector<std::string> m_questions;

protected:
    BOOL AskQuestion(LPCSTR lpszText) override
    {
        // Recorded before the answer is given, so a refused question is counted as well.
        m_questions.push_back(lpszText);
        return m_bYes;
    }
    // Reports success without sending. The test then plays the server and delivers the answer
    // itself through g_nMsgCommData.
    int SendRequest(const void*, int) override { return 1; }
    BOOL ChooseSavePath(const CString& strName, CString& strPath) override
    {
        m_proposed.push_back((LPCSTR)strName);
        // Folder and name are joined without a separator, so m_strSaveFolder must end in a
        // backslash. While it is empty the method returns FALSE, as if the user had cancelled, but
        // the proposed name has been kept.
        strPath = (m_strSaveFolder + (LPCSTR)strName).c_str();
        return !m_strSaveFolder.empty();
    }

public:
    std::string m_strSaveFolder;
    std::vector<std::string> m_proposed;
};

InfoItem Item(long lDate, long lTime, const char* pszTitle)
{
    InfoItem item;
    // Zeroing first gives the fields that are not set here a known value in the files written from
    // these items.
    memset(&item, 0, sizeof(item));
    item.lDate = lDate;
    item.lTime = lTime;
    // Copying at most one byte less than the field leaves the last zero from memset in place, so a
    // long title stays terminated.
    strncpy(item.szTitle, pszTitle, sizeof(item.szTitle) - 1);
    return item;
}

// m_pOwner is the pointer the dialog clears when it closes, while m_pDialog keeps its old value.
// After a test has closed the dialog, m_pOwner alone tells whether it still exists.
class InfoManageDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strFolder = MakeTempFolder("infomanage");
        m_pDialog = new TestInfoManage(&m_pOwner);
        m_pOwner = m_pDialog;
        ASSERT_NE((HWND)NULL, m_pDialog->GetSafeHwnd());
    }
    void TearDown() override
    {
        // Skipped when the test has closed the dialog already, which would otherwise be destroyed
        // a second time.
        if (m_pOwner != NULL)
            m_pOwner->DestroyWindow();
        RemoveFolderTree(m_strFolder);
    }
    // Writes the items as raw memory images behind an optional head. An item is 256 bytes, so an
    // empty strHead gives a length of n × 256 and a 16-byte head gives 16 + n × 256.
    std::string Write(const char* pszName, const std::string& strHead, const std::vector<InfoItem>& items)
    {
        std::string strBytes = strHead;
        for (const InfoItem& item : items)
            strBytes.append((const char*)&item, sizeof(item));
        const std::string strPath = m_strFolder + pszName;
        WriteWholeFile(strPath, strBytes);
        return strPath;
    }
    std::string Row(int n) { return Text(m_pDialog->GetList().GetItemText(n, 0)); }

    std::string m_strFolder;
    CDlgInfoManage* m_pOwner = NULL;
    TestInfoManage* m_pDialog = NULL;
};

} // namespace

TEST_F(InfoManageDialog, HeaderFileLoadsItsItemsNewestFirst)
{
    const std::string strPath =
        Write("a.dat", std::string(16, 'H'), {Item(20240104, 93000, "旧的"), Item(20240105, 101502, "新的")});
    // The file is 16 + 2 × 256 = 528 bytes long. The older item is stored first, so the rows must
    // come out in the reverse of the file's order.
    EXPECT_EQ(2, m_pDialog->LoadRecordFile(strPath.c_str()));
    EXPECT_EQ(256, m_pDialog->GetRecordSize());
    ASSERT_EQ(2, m_pDialog->GetList().GetItemCount());
    // Date and time are decimal digits packed into a number: 101502 is read as 10:15:02, and 93000
    // is padded to 09:30:00.
    EXPECT_EQ("2024年01月05日10:15:02   新的", Row(0));
    EXPECT_EQ("2024年01月04日09:30:00   旧的", Row(1));
    // Date or time left out when 0; neither: the title alone.
    EXPECT_EQ("09:30:00   甲", Text(CDlgInfoManage::FormatRow(Item(0, 93000, "甲"))));
    EXPECT_EQ("2024年01月04日   乙", Text(CDlgInfoManage::FormatRow(Item(20240104, 0, "乙"))));
    EXPECT_EQ("丙", Text(CDlgInfoManage::FormatRow(Item(0, 0, "丙"))));
    // Deleting the selected (newest) row rewrites the file with the header.
    m_pDialog->GetList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // Row 0 is the second item in the file, so deleting it proves that the row is mapped back to
    // its record and not used as a file position.
    m_pDialog->SendMessage(WM_COMMAND, ID_INFO_MANAGE_DELETE, 0);
    ASSERT_EQ(1, m_pDialog->GetList().GetItemCount());
    EXPECT_EQ("2024年01月04日09:30:00   旧的", Row(0));
    const std::string strBytes = ReadWholeFile(strPath);
    ASSERT_EQ(16u + 256u, strBytes.size());
    EXPECT_EQ(std::string(16, 'H'), strBytes.substr(0, 16));
    // In the file the title starts 11 bytes into the item, here at byte 16 + 11 = 27. Reading from
    // c_str stops at the zero that ends the title.
    EXPECT_EQ(std::string("旧的"), std::string(strBytes.c_str() + 16 + 11));
}

TEST_F(InfoManageDialog, ClearingAsksAndDeletesTheFile)
{
    const std::string strPath = Write("b.dat", "", {Item(20240104, 93000, "一"), Item(20240105, 93000, "二")});
    EXPECT_EQ(2, m_pDialog->LoadRecordFile(strPath.c_str()));
    // Refusal is tried first, because an accepted question removes the file and would leave
    // nothing to compare with.
    m_pDialog->m_bYes = FALSE;
    m_pDialog->SendMessage(WM_COMMAND, ID_INFO_MANAGE_CLEAR, 0);
    EXPECT_EQ(std::vector<std::string>{"是否清空所有数据?"}, m_pDialog->m_questions);
    EXPECT_EQ(2, m_pDialog->GetList().GetItemCount());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(strPath.c_str()));
    m_pDialog->m_bYes = TRUE;
    m_pDialog->SendMessage(WM_COMMAND, ID_INFO_MANAGE_CLEAR, 0);
    EXPECT_EQ(0, m_pDialog->GetList().GetItemCount());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(strPath.c_str()));
}

TEST_F(InfoManageDialog, FileFormsByLength)
{
    // An empty file is deleted; a length of no form is refused.
    const std::string strEmpty = Write("e.dat", "", {});
    EXPECT_EQ(0, m_pDialog->LoadRecordFile(strEmpty.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(strEmpty.c_str()));
    const std::string strOdd = Write("o.dat", std::string(100, 'x'), {});
    // 100 bytes is neither whole 256-byte items, with or without 16 bytes before them, nor whole
    // 520-byte favourites. The result -1 keeps this apart from the 0 of an empty file.
    EXPECT_EQ(-1, m_pDialog->LoadRecordFile(strOdd.c_str()));
    EXPECT_EQ(0, m_pDialog->GetList().GetItemCount());
    EXPECT_EQ(-1, m_pDialog->LoadRecordFile((m_strFolder + "missing.dat").c_str()));
    // 520-byte favourites.
    std::string strFavorites;
    for (long lTime : {80000L, 90000L})
    {
        // A favourite begins with an ordinary item. The remaining bytes stay zero, since the row
        // text needs just the item.
        std::string strRecord(520, '\0');
        const InfoItem item = Item(20240105, lTime, "收藏");
        memcpy(&strRecord[0], &item, sizeof(item));
        strFavorites += strRecord;
    }
    const std::string strPath = m_strFolder + "f.fav";
    WriteWholeFile(strPath, strFavorites);
    // Two favourites make 1040 bytes, which is also 16 + 4 × 256. The expected count of 2 and
    // record size of 520 pin down that this file is read as favourites and not as a header with
    // four items.
    EXPECT_EQ(2, m_pDialog->LoadRecordFile(strPath.c_str()));
    EXPECT_EQ(520, m_pDialog->GetRecordSize());
    EXPECT_EQ("2024年01月05日09:00:00   收藏", Row(0));
    // Closing clears the owner's pointer.
    m_pDialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(nullptr, m_pOwner);
}

TEST_F(InfoManageDialog, ChosenRowShowsItsAnsweredTextWhichSavesAsText)
{
    const std::string strPath = Write("c.dat", "", {Item(20240105, 93000, "早报:今日/要闻")});
    ASSERT_EQ(1, m_pDialog->LoadRecordFile(strPath.c_str()));
    // Selecting and focusing the row is the whole of choosing it here. A request sent because of
    // it ends in the SendRequest override.
    m_pDialog->GetList().SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The text answer (0x0503) for this dialog and the current request.
    const std::string strText = "早报正文第一行";
    // The answer has a 420-byte head: type at 0, request index at 2, the dialog's address at 4 and
    // the text length at 416. The text follows the head without a terminating zero.
    std::vector<BYTE> packet(420, 0);
    *(WORD*)&packet[0] = 0x0503;
    packet[2] = AdvanceRequestIndex(0);
    *(DWORD*)&packet[4] = AddressToField32(m_pDialog);
    *(long*)&packet[416] = (long)strText.size();
    packet.insert(packet.end(), strText.begin(), strText.end());
    CommEventRecord record = {};
    record.lSize = sizeof(record);
    record.lValue = COMM_DATA_COMPLETE;
    record.lTotal = record.lReceived = (long)packet.size();
    // Taken after the insert, which may have moved the vector's buffer. The later change to
    // packet[2] writes in place, so the same record can be sent again.
    record.pPacket = packet.data();
    EXPECT_EQ(1, m_pDialog->SendMessage(g_nMsgCommData, 0, (LPARAM)&record));
    CString strShown;
    int nWeb = -1;
    ASSERT_NE(nullptr, m_pDialog->GetContentView());
    m_pDialog->GetContentView()->GetContentText(strShown, nWeb);
    EXPECT_NE(-1, strShown.Find("早报正文第一行"));
    // An answer of an older request is not shown.
    packet[2] = (BYTE)(AdvanceRequestIndex(0) - 1);
    // The index is one byte wide, so one less than 0 wraps to 255 and still differs from the
    // current index. The result 0 tells a rejected answer from the 1 of an accepted one.
    EXPECT_EQ(0, m_pDialog->SendMessage(g_nMsgCommData, 0, (LPARAM)&record));
    // 33180 proposes the title cut before its first character a file name
    // cannot hold, and writes the text with ".txt".
    m_pDialog->m_strSaveFolder = m_strFolder;
    // m_strSaveFolder has to be set by now, since ChooseSavePath reports a cancelled choice while
    // it is empty.
    m_pDialog->SendMessage(WM_COMMAND, ID_INFO_MANAGE_SAVE, 0);
    ASSERT_EQ(1u, m_pDialog->m_proposed.size());
    EXPECT_EQ("早报", m_pDialog->m_proposed[0]);
    // ChooseSavePath returned the path without an extension, so the ".txt" in the file's name was
    // added by the dialog.
    EXPECT_NE(std::string::npos, ReadWholeFile(m_strFolder + "早报.txt").find("早报正文第一行"));
}
