// List nodes of the information trees: choosing one asks the information
// list through the page frame: a 420-byte 0x0502 from the tree under
// "%s特色资讯路径" with the node's section, label and tree file, or 0x0501
// for the secret tree, which goes to the information server; both with
// send flags 5.
#include "InfoTreeFixture.h"
#include "features/blocks/BlocksTestSupport.h"
#include "info/trees/NewsTreeCtrl.h"
#include "base/AddressField.h"
#include "market/PacketHead.h"
#include "market/ServerKind.h"

namespace {

// A page frame that keeps the packets it is asked to send, with their flags.
class SendingFrame : public blockstest::RecordingFrame
{
public:
    struct Sent
    {
        std::vector<BYTE> bytes;
        int nFlags;
    };
    std::vector<Sent> m_sent;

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
        m_infoTree.Write("[模拟资讯-特色]\r\n今日焦点=焦点类;list\r\n");
        m_secretTree.Write("[内参-精选]\r\n要闻=要闻类;list\r\n");
        m_pBar = Bar();
        ASSERT_NE(nullptr, m_pBar);
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new SendingFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pMain->MDIActivate(m_pFrame);
    }
    void TearDown() override
    {
        if (m_pTree != NULL)
        {
            m_pTree->DestroyWindow();
            delete m_pTree;
        }
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        InfoTreeBar::TearDown();
    }
    // A tree of the file with one list node, as the bar's trees are made.
    HTREEITEM MakeTree(const char* pszFile, const char* pszSection, const char* pszLabel, const char* pszValue)
    {
        m_pTree = (CNewsTreeCtrl*)g_newsTreeHooks.pfnNewTree(NEWSTREE_HOST_INFO_TAB);
        m_pTree->SetTreeFile(pszFile);
        if (!m_pTree->Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 200, 200), m_pBar, 301))
            return NULL;
        HTREEITEM hItem = m_pTree->InsertItem(pszLabel);
        CString strTarget = pszValue;
        strTarget = strTarget.Left(strTarget.Find(';'));
        InfoTreeNode* pNode = new InfoTreeNode(strTarget, INFONODE_LIST, pszSection, pszValue);
        pNode->m_strLabel = pszLabel;
        m_pTree->SetItemData(hItem, (DWORD_PTR)pNode);
        return hItem;
    }

    SettingFile m_infoTree{"InfoTree.ini"};
    SettingFile m_secretTree{"secrettree.ini"};
    CDlgToolBarInfoTree* m_pBar = NULL;
    CNewsTreeCtrl* m_pTree = NULL;
    CMDIFrameWnd* m_pMain = NULL;
    SendingFrame* m_pFrame = NULL;
};

} // namespace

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
        m_pFrame->m_sent.clear();
        m_pTree->OpenNode(hItem);
        ASSERT_EQ(1u, m_pFrame->m_sent.size()) << c.pszFile;
        const std::vector<BYTE>& request = m_pFrame->m_sent[0].bytes;
        ASSERT_EQ(420u, request.size()) << c.pszFile;
        PacketHead head;
        memcpy(&head, request.data(), sizeof(head));
        EXPECT_EQ(c.wType, head.wType) << c.pszFile;
        EXPECT_EQ((long)AddressToField32(m_pTree), head.lRequester) << c.pszFile;
        EXPECT_EQ(5, m_pFrame->m_sent[0].nFlags) << c.pszFile;
        EXPECT_EQ(c.nServerKind, GetServerKindOfPacket(request.data(), (int)request.size())) << c.pszFile;
        const std::string strSource = std::string("%s特色资讯路径;") + c.pszSection + ";" + c.pszLabel + ";" + c.pszFile;
        EXPECT_EQ(strSource, std::string((const char*)&request[36])) << c.pszFile;
        m_pTree->DestroyWindow();
        delete m_pTree;
        m_pTree = NULL;
    }
}
