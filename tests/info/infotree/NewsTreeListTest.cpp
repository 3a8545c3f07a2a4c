// List nodes of the information trees: choosing one asks the information
// list through the page frame: a 420-byte 0x0502 from the tree under
// "%s特色资讯路径" with the node's section, label and tree file, or 0x0501
// for the secret tree, which goes to the information server; both with
// send flags 5.
#include "fw/net/TinyHttpServer.h"
#include "InfoTreeFixture.h"
#include "features/blocks/BlocksTestSupport.h"
#include "info/trees/NewsTreeCtrl.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/InfoPageFetch.h"
#include "support/Waits.h"
#include "base/InfoFavorites.h"
#include "support/TestFiles.h"
#include "base/AddressField.h"
#include "market/PacketHead.h"
#include "market/ServerKind.h"

namespace {

// A page frame that keeps the packets it is asked to send, with their flags.
class SendingFrame : public blockstest::RecordingFrame
{
public:
    // One packet as it was handed over, copied so that it can be examined after the sender has
    // finished with its buffer.
    struct Sent
    {
        std::vector<BYTE> bytes;
        int nFlags;
    };
    std::vector<Sent> m_sent;

    // The bytes are copied before returning, and the result 1 is given for whatever is sent. The
    // last argument is not recorded.
    int SendPacket(const void* pPacket, int nLength, int nFlags, int) override
    {
        m_sent.push_back({std::vector<BYTE>((const BYTE*)pPacket, (const BYTE*)pPacket + nLength), nFlags});
        return 1;
    }
};

class NewsTreeList : public InfoTreeBar
{
protected:
    void SetUp() override
    {
        InfoTreeBar::SetUp();
        // Both tree files have their content before Bar makes the bar. The part of a value before
        // the semicolon is the target, the part after it the type.
        m_infoTree.Write("[模拟资讯-特色]\r\n今日焦点=焦点类;list\r\n");
        m_secretTree.Write("[内参-精选]\r\n要闻=要闻类;list\r\n");
        m_pBar = Bar();
        ASSERT_NE(nullptr, m_pBar);
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new SendingFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        // The base SetUp made the popup frame the main window. It is replaced here by the MDI
        // frame, whose active child is the recording page frame, so requests that go through the
        // page frame end up in m_sent. This has to follow the base SetUp, which would otherwise
        // overwrite it.
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pMain->MDIActivate(m_pFrame);
    }
    void TearDown() override
    {
        // The tree is a child of the bar, so it goes before the base class destroys the bars. Its
        // window and its object are released separately. A test that has already freed the tree
        // leaves NULL here.
        if (m_pTree != NULL)
        {
            m_pTree->DestroyWindow();
            delete m_pTree;
        }
        // Destroying the MDI frame's window takes the page frame's window with it.
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        InfoTreeBar::TearDown();
    }
    // A tree of the file with one list node, as the bar's trees are made.
    HTREEITEM MakeTree(const char* pszFile, const char* pszSection, const char* pszLabel, const char* pszValue)
    {
        m_pTree = (CNewsTreeCtrl*)g_newsTreeHooks.pfnNewTree(NEWSTREE_HOST_INFO_TAB);
        // The tree file is named before the window exists; it is also the last part of the source
        // text the request carries.
        m_pTree->SetTreeFile(pszFile);
        if (!m_pTree->Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 200, 200), m_pBar, 301))
            return NULL;
        HTREEITEM hItem = m_pTree->InsertItem(pszLabel);
        CString strTarget = pszValue;
        // The target is the text before the first semicolon: "焦点类;list" gives "焦点类". The value
        // must therefore contain one.
        strTarget = strTarget.Left(strTarget.Find(';'));
        InfoTreeNode* pNode = new InfoTreeNode(strTarget, INFONODE_LIST, pszSection, pszValue);
        // The label is set separately from the constructor's arguments. It is the label, not the
        // target, that the request names.
        pNode->m_strLabel = pszLabel;
        m_pTree->SetItemData(hItem, (DWORD_PTR)pNode);
        return hItem;
    }

    SettingFile m_infoTree{"InfoTree.ini"};
    SettingFile m_secretTree{"secrettree.ini"};
    CDlgToolBarInfoTree* m_pBar = NULL;
    CNewsTreeCtrl* m_pTree = NULL;
    CMDIFrameWnd* m_pMain = NULL;
    // This hides the base fixture's member of the same name. Bar and the base TearDown go on using
    // the popup frame, while the code of this class means the page frame.
    SendingFrame* m_pFrame = NULL;
};

} // namespace

// Each case builds a tree with one list node, opens it and takes the single recorded packet apart.
// The two cases differ in the tree file, and with it in packet type and server kind, while length,
// flags and layout stay the same.
TEST_F(NewsTreeList, AListNodeAsksForItsListWithSendFlagsFive)
{
    struct Case
    {
        const char* pszFile;
        const char* pszSection;
        const char* pszLabel;
        const char* pszValue;
        WORD wType;
        int nServerKind;
    } cases[] = {
        {"InfoTree.ini", "模拟资讯-特色", "今日焦点", "焦点类;list", 0x0502, SERVER_KIND_QUOTE},
        {"secrettree.ini", "内参-精选", "要闻", "要闻类;list", 0x0501, SERVER_KIND_INFO},
    };
    for (const Case& c : cases)
    {
        HTREEITEM hItem = MakeTree(c.pszFile, c.pszSection, c.pszLabel, c.pszValue);
        ASSERT_NE((HTREEITEM)NULL, hItem);
        // The page frame serves both cases, so the packet of the one before must go, or the count
        // of one below would fail.
        m_pFrame->m_sent.clear();
        m_pTree->OpenNode(hItem);
        ASSERT_EQ(1u, m_pFrame->m_sent.size()) << c.pszFile;
        const std::vector<BYTE>& request = m_pFrame->m_sent[0].bytes;
        ASSERT_EQ(420u, request.size()) << c.pszFile;
        PacketHead head;
        // The head is copied out of the byte buffer, which avoids reading a structure through a
        // pointer to bytes.
        memcpy(&head, request.data(), sizeof(head));
        EXPECT_EQ(c.wType, head.wType) << c.pszFile;
        // The requester is the tree's own address in its 32-bit form, not that of the node.
        EXPECT_EQ((long)AddressToField32(m_pTree), head.lRequester) << c.pszFile;
        EXPECT_EQ(5, m_pFrame->m_sent[0].nFlags) << c.pszFile;
        EXPECT_EQ(c.nServerKind, GetServerKindOfPacket(request.data(), (int)request.size())) << c.pszFile;
        // The "%s" is part of the text and stays unexpanded in the packet. The first case gives
        // "%s特色资讯路径;模拟资讯-特色;今日焦点;InfoTree.ini".
        const std::string strSource = std::string("%s特色资讯路径;") + c.pszSection + ";" + c.pszLabel + ";" + c.pszFile;
        // The source text starts at byte 36 and is read up to its NUL.
        EXPECT_EQ(strSource, std::string((const char*)&request[36])) << c.pszFile;
        m_pTree->DestroyWindow();
        delete m_pTree;
        // Cleared so that TearDown does not free the tree a second time if a later assertion ends
        // the test.
        m_pTree = NULL;
    }
}

// A favourites node of the information-tree bar: its file's records open in
// the information browser; an empty or missing file is announced and the
// node leaves 我的资讯.
TEST_F(NewsTreeList, AFavouritesNodeOpensItsFileOrLeavesMyInformationWhenEmpty)
{
    CTreeCtrl* pTree = m_pBar->GetInfoTree();
    ASSERT_NE(nullptr, pTree);
    const std::string strFull = std::string(GetInfoFavoritesDir("")) + "树收藏.fav";
    const std::string strEmpty = std::string(GetInfoFavoritesDir("")) + "空收藏.fav";
    ::DeleteFileA(strFull.c_str());
    InfoIndexRecord record;
    memset(&record, 0, sizeof(record));
    // Ten bytes are the five characters at two bytes each; the memset before has already supplied
    // the NUL behind them.
    memcpy(record.szTitle, "收藏的标题", 10);
    // The file was deleted above, so this leaves it with exactly one record, the one row expected
    // in the browser later.
    ASSERT_EQ(1, AddInfoToFavorites(&record, NULL, "%s特色资讯路径", "模拟资讯-特色", "今日焦点", "InfoTree.ini",
                                    strFull.c_str()));
    testsupport::WriteWholeFile(strEmpty, "");
    // The group is added first because the next two items name it as their parent.
    ASSERT_NE((HTREEITEM)NULL, m_pBar->AddInfoItem("", INFOBAR_USER_GROUP, INFONODE_FAVOURITES, "", FALSE));
    ASSERT_NE((HTREEITEM)NULL, m_pBar->AddInfoItem(INFOBAR_USER_GROUP, "树收藏", INFONODE_FAVOURITES, strFull.c_str(), FALSE));
    ASSERT_NE((HTREEITEM)NULL, m_pBar->AddInfoItem(INFOBAR_USER_GROUP, "空收藏", INFONODE_FAVOURITES, strEmpty.c_str(), FALSE));
    CNewsTreeCtrl* pNews = DYNAMIC_DOWNCAST(CNewsTreeCtrl, pTree);
    ASSERT_NE(nullptr, pNews);

    // A quit message left by an earlier test's main window would end the
    // box's loop at once.
    MSG msg;
    while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
        ;
    std::string strBox;
    {
        // The script is set up before the node is opened, because OpenNode does not return until
        // the message box is closed. The step reads the box's text and then posts IDOK, so the box
        // closes only after the step has returned.
        ModalScript script;
        script.Then("提示", [&](HWND hBox) {
            strBox = ModalScript::MessageBoxText(hBox);
            ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
        });
        pNews->OpenNode(At(pTree, {INFOBAR_USER_GROUP, "空收藏"}));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ("没有数据,名称将被自动删除!", strBox);
    // Only the node with the empty file has gone; its sibling and the group remain.
    EXPECT_EQ((std::vector<std::string>{"树收藏"}), Texts(pTree, At(pTree, {INFOBAR_USER_GROUP})));

    pNews->OpenNode(At(pTree, {INFOBAR_USER_GROUP, "树收藏"}));
    CDlgKqInfoDataBrowse* pBrowser = CDlgKqInfoDataBrowse::GetFreeStanding();
    ASSERT_NE(nullptr, pBrowser);
    ASSERT_EQ(1, pBrowser->GetTitleList().GetItemCount());
    EXPECT_NE(std::string::npos, std::string((LPCSTR)pBrowser->GetTitleList().GetItemText(0, 0)).find("收藏的标题"));
    EXPECT_EQ(1, pBrowser->GetRowImage(0));
    CString strCaption;
    pBrowser->GetWindowText(strCaption);
    EXPECT_STREQ("树收藏", strCaption);
    pBrowser->DestroyWindow();
    // Destroying the window also clears the free-standing browser, so the next test does not find
    // this one.
    EXPECT_EQ(nullptr, CDlgKqInfoDataBrowse::GetFreeStanding());

    // The empty file went with its first load.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(strEmpty.c_str()));
    ::DeleteFileA(strFull.c_str());
}

// A tree-file entry with an empty type part is a category: the browser,
// captioned section " - " entry, fetches the page its text names.
TEST_F(NewsTreeList, ACategoryNodeOpensTheBrowserOnItsFetchedPage)
{
    TinyHttpServer server;
    ASSERT_NE(0u, server.Port());
    server.AddPage("/news.htm", "200 OK", "text/html", "20070315;093000;栏目新闻;正文<!--NewsEnd-->\r\n");
    // This replaces the content written in SetUp. Nothing follows the semicolon, which makes the
    // entry a category, and its target is the page's address on the local server. The bar already
    // exists, so LoadTree has to read the file again.
    m_infoTree.Write("[新闻中心]\r\n要闻页=" + server.Url("/news.htm") + ";\r\n");
    m_pBar->LoadTree();
    CTreeCtrl* pTree = m_pBar->GetInfoTree();
    CNewsTreeCtrl* pNews = DYNAMIC_DOWNCAST(CNewsTreeCtrl, pTree);
    ASSERT_NE(nullptr, pNews);
    HTREEITEM hItem = At(pTree, {"新闻中心", "要闻页"});
    ASSERT_NE((HTREEITEM)NULL, hItem);
    ASSERT_EQ(INFONODE_CATEGORY, Node(pTree, hItem)->GetKind());
    pNews->OpenNode(hItem);
    CDlgKqInfoDataBrowse* pBrowser = CDlgKqInfoDataBrowse::GetFreeStanding();
    ASSERT_NE(nullptr, pBrowser);
    // The page arrives while messages are being handled, so the test pumps them until the one
    // title is in the list.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pBrowser->GetTitleList().GetItemCount() == 1; },
                                       "the category's page in the browser"));
    // The page's first three fields make the row: 20070315 becomes 2007年03月15日, 093000 becomes
    // 09:30:00, and the title follows.
    EXPECT_STREQ("2007年03月15日 09:30:00   栏目新闻", pBrowser->GetTitleList().GetItemText(0, 0));
    CString strCaption;
    pBrowser->GetWindowText(strCaption);
    EXPECT_STREQ("新闻中心 - 要闻页", strCaption);
    // The row can appear before the fetch has finished. Waiting here keeps the fetch from
    // outliving the browser and the local server it reads from.
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsInfoPageFetchRunning(); }, "the fetch to end"));
    pBrowser->DestroyWindow();
}
