// Stock selections of the information tree: a kind-7 item sends its text
// request to the quote link through the request submitter; the answer,
// when it is whole, current and meant for a node of the tree, becomes the
// block file of the item's label and the quote board is asked to show it.
// And the tree file's checksum kept at each load.
#include "InfoTreeFixture.h"
#include "features/blocks/BlocksTestSupport.h"
#include "info/trees/NewsTreeCtrl.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/ServerKind.h"

namespace {

// One packet given to the submitter, with the request index and flags of the call that brought it.
struct Submitted
{
    std::vector<BYTE> bytes;
    BYTE cIndex;
    int nFlags;
};
std::vector<Submitted> g_submitted;

// Stands in for the request submitter through g_pfnSubmitRequests. The two arrays run in parallel,
// a packet and its length at the same position, and each packet is recorded as an entry of its
// own.
void SpySubmit(BYTE cIndex, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray*, int nFlags)
{
    for (INT_PTR i = 0; i < pPackets->GetSize(); i++)
    {
        BYTE* p = (BYTE*)pPackets->GetAt(i);
        g_submitted.push_back(Submitted{std::vector<BYTE>(p, p + pLengths->GetAt(i)), cIndex, nFlags});
        // The submitter takes over the packets: each is freed here, after its bytes are copied,
        // and its slot is cleared so that the caller keeps no pointer to freed memory.
        delete[] p;
        pPackets->SetAt(i, NULL);
    }
}

// A 0x0506 answer: head, 256-byte name, length at 276, the text from 280.
std::vector<BYTE> SelectionAnswer(BYTE cIndex, DWORD dwRequester, const std::string& strText, bool bNul = true)
{
    std::vector<BYTE> packet(280, 0);
    PacketHead head = {};
    head.wType = 0x0506;
    head.cRequestIndex = cIndex;
    head.lRequester = (long)dwRequester;
    memcpy(packet.data(), &head, sizeof(head));
    // The length counts the NUL when there is one. "1,SH,600000" has 11 characters, so the field
    // holds 12 and the packet is 292 bytes long; without the NUL they are 11 and 291.
    long lLength = (long)strText.size() + (bNul ? 1 : 0);
    memcpy(&packet[276], &lLength, 4);
    for (char c : strText)
        packet.push_back((BYTE)c);
    if (bNul)
        packet.push_back(0);
    return packet;
}

class NewsTreeSelection : public InfoTreeBar
{
protected:
    void SetUp() override
    {
        InfoTreeBar::SetUp();
        blockstest::AddBlockMarkets();
        blockstest::FreshBlockFolder();
        // The first section turns an exchange into the market number written to the block file,
        // the second a type number into its text. Type 2 is present with an empty text on purpose,
        // to cover a line that has only its extra part.
        m_typeFile.Write("[交易所代码]\r\nSH=1101\r\nSZ=1201\r\n[类型代号]\r\n1=A股\r\n2=\r\n");
        g_submitted.clear();
        // The submitter is a global pointer, so the old one is kept and put back in TearDown;
        // otherwise later tests would go on submitting to the spy.
        m_pfnOld = g_pfnSubmitRequests;
        g_pfnSubmitRequests = &SpySubmit;
        // The tree sits in the information-tree bar as that bar's own tab
        // trees do; the bar makes no stock-selection tree, so the test makes one.
        m_pBar = Bar();
        ASSERT_NE(nullptr, m_pBar);
        m_pTree = (CNewsTreeCtrl*)g_newsTreeHooks.pfnNewTree(NEWSTREE_HOST_SELECT_TAB);
        m_pTree->SetTreeFile("SelectStockTree.ini");
        ASSERT_TRUE(m_pTree->Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 200, 200), m_pBar, 300));
        m_hItem = m_pTree->InsertItem("强势股");
        m_pNode = new InfoTreeNode("strong stocks", INFONODE_SELECTION, "选股");
        // The label names the block file, 强势股.blk, while the target "strong stocks" is the text
        // sent in the request.
        m_pNode->m_strLabel = "强势股";
        // An arbitrary value that the request test finds again at byte 20.
        m_pNode->m_nParameter = 77;
        m_pTree->SetItemData(m_hItem, (DWORD_PTR)m_pNode);
        m_pFrames = new blockstest::FrameFixture;
    }
    void TearDown() override
    {
        delete m_pFrames;
        if (m_pTree != NULL)
        {
            // The tree goes before the base TearDown destroys the bar that is its parent.
            m_pTree->DestroyWindow();
            delete m_pTree;
        }
        g_pfnSubmitRequests = m_pfnOld;
        InfoTreeBar::TearDown();
    }
    // Sends the tree one data event with total and received both at the packet's size, so that
    // lState alone says whether it is still arriving. SendMessage returns after the tree has
    // handled it, so the record and the packet need to live only for this call. The result is 1
    // for an answer taken and 0 for one refused.
    LRESULT Deliver(std::vector<BYTE>& packet, long lState = COMM_DATA_COMPLETE)
    {
        CommEventRecord record = {};
        record.lSize = sizeof(record);
        record.lEvent = COMM_EVENT_DATA;
        record.lValue = lState;
        record.lTotal = record.lReceived = (long)packet.size();
        record.pPacket = packet.data();
        return m_pTree->SendMessage(g_nMsgCommData, 0, (LPARAM)&record);
    }
    std::string BlockFile() const
    {
        return testsupport::ReadWholeFile(std::string((LPCSTR)GetSysPath(SYSPATH_BLOCK)) + "强势股.blk");
    }
    bool BlockExists() const
    {
        // 0xFFFFFFFF is what GetFileAttributesA returns when there is no such file.
        return GetFileAttributesA((std::string((LPCSTR)GetSysPath(SYSPATH_BLOCK)) + "强势股.blk").c_str()) != 0xFFFFFFFFu;
    }
    // A selection request is made in the name of the node, not of the tree, so the answer leads
    // back to the item whose label names the block.
    DWORD Requester() const { return AddressToField32(m_pNode); }

    SettingFile m_typeFile{"SelectStockType.ini"};
    SubmitRequestsFn m_pfnOld = NULL;
    CDlgToolBarInfoTree* m_pBar = NULL;
    CNewsTreeCtrl* m_pTree = NULL;
    HTREEITEM m_hItem = NULL;
    InfoTreeNode* m_pNode = NULL;
    blockstest::FrameFixture* m_pFrames = NULL;
};

} // namespace

TEST_F(NewsTreeSelection, ChoosingTheItemSubmitsItsTextRequestToTheQuoteLink)
{
    m_pTree->OpenNode(m_hItem);
    ASSERT_EQ(1u, g_submitted.size());
    const Submitted& s = g_submitted[0];
    const std::string strText = "strong stocks";
    // The body is counted in units of 8 bytes, rounded up. The text has 13 characters; 9 more
    // cover the two 4-byte fields before it and one byte after it, 22 in all, so n is (22 + 7) / 8
    // = 3. With the 20-byte head the packet has 44 bytes.
    const size_t n = (strText.size() + 9 + 7) / 8;
    ASSERT_EQ(n * 8 + 20, s.bytes.size());
    PacketHead head;
    memcpy(&head, s.bytes.data(), sizeof(head));
    EXPECT_EQ(0x0506, head.wType);
    // The same index must be in the packet's head and in the submitter's argument; the answers in
    // the other tests are matched against it.
    EXPECT_EQ(AdvanceRequestIndex(0), head.cRequestIndex);
    EXPECT_EQ(AdvanceRequestIndex(0), s.cIndex);
    EXPECT_EQ((long)Requester(), head.lRequester);
    EXPECT_EQ(GetServerKindOfLoginType(258), GetServerKindOfPacket(s.bytes.data(), (int)s.bytes.size()));
    EXPECT_EQ((short)n, head.nCount);
    EXPECT_EQ(0x802, s.nFlags);
    long lParameter = 0, lLength = 0;
    memcpy(&lParameter, &s.bytes[20], 4);
    memcpy(&lLength, &s.bytes[24], 4);
    EXPECT_EQ(77, lParameter);
    // In the request the length is that of the text alone, 13, whereas the length in an answer
    // includes the NUL.
    EXPECT_EQ((long)strText.size(), lLength);
    EXPECT_EQ(strText, std::string((const char*)&s.bytes[28], strText.size()));
}

TEST_F(NewsTreeSelection, TheAnswerBecomesTheLabelsBlockAndTheBoardShowsIt)
{
    struct Case
    {
        const char* pszText;
        const char* pszBlock;
    } cases[] = {
        // Known securities by exchange; type text and extra; code upper-cased
        // and cut to six characters; short lines and unknown codes skipped.
        {"1,SH,600000,涨幅居前\r\n2,SZ,000001,x\r\n1,SZ,000002\r\n9,SH,600036\r\nshort,line\r\n1,SH,999999\r\n1,XX,600000",
         "SELF\r\n1101.600000=浦发银行 [A股-涨幅居前]\r\n1201.000001=平安银行 [x]\r\n1201.000002=万科A [A股]\r\n"
         "1101.600036=招商银行\r\n"},
        {"1,SH,600001abc", "SELF\r\n1101.600001=白云国际机场 [A股]\r\n"},
        // Only unknown securities: the head alone, and still the board.
        {"1,SH,999999\r\n1,SZ,399999", "SELF\r\n"},
    };
    for (const Case& c : cases)
    {
        // The frame keeps its messages from case to case; clearing them lets the count of one and
        // the index 0 below refer to this answer.
        m_pFrames->m_pFrame->m_messages.clear();
        std::vector<BYTE> packet = SelectionAnswer(AdvanceRequestIndex(0), Requester(), c.pszText);
        EXPECT_EQ(1, Deliver(packet)) << c.pszText;
        // The file is replaced, not extended: the second case shows none of the first one's lines.
        // In the first, type 2 has an empty text and leaves only [x], a line without an extra part
        // gives [A股], and type 9 is not listed, so its line has no brackets at all.
        EXPECT_EQ(c.pszBlock, BlockFile()) << c.pszText;
        ASSERT_EQ(1, m_pFrames->m_pFrame->Count(g_nMsgCompileDragData, 4101)) << c.pszText;
        EXPECT_EQ("强势股", m_pFrames->m_pFrame->m_messages[0].strText);
    }
}

TEST_F(NewsTreeSelection, AnswersNotMeantForTheTreeOrBrokenChangeNothing)
{
    // The label is that of the tree's own item, but this node belongs to no item, so only the
    // search for its address can tell it apart.
    InfoTreeNode foreign("x", INFONODE_SELECTION, "选股");
    foreign.m_strLabel = "强势股";
    std::vector<BYTE> cut = SelectionAnswer(AdvanceRequestIndex(0), Requester(), "1,SH,600000");
    // The uncut packet has 292 bytes, 12 of them text. After the cut 10 remain, while the length
    // field still says 12.
    cut.resize(290);
    // Each case spoils one condition and leaves the others good, so a refusal points at that one.
    // The index is cast back to a byte so that 255 + 1 wraps to 0.
    struct Case
    {
        const char* pszWhat;
        std::vector<BYTE> packet;
        long lState;
    } cases[] = {
        {"an older index", SelectionAnswer((BYTE)(AdvanceRequestIndex(0) + 1), Requester(), "1,SH,600000"),
         COMM_DATA_COMPLETE},
        {"a foreign requester", SelectionAnswer(AdvanceRequestIndex(0), AddressToField32(&foreign), "1,SH,600000"),
         COMM_DATA_COMPLETE},
        {"no requester", SelectionAnswer(AdvanceRequestIndex(0), 0, "1,SH,600000"), COMM_DATA_COMPLETE},
        {"still arriving", SelectionAnswer(AdvanceRequestIndex(0), Requester(), "1,SH,600000"), COMM_DATA_RECEIVING},
        {"no NUL inside its bytes", SelectionAnswer(AdvanceRequestIndex(0), Requester(), "1,SH,600000", false),
         COMM_DATA_COMPLETE},
        {"cut inside its text", cut, COMM_DATA_COMPLETE},
    };
    for (Case& c : cases)
    {
        EXPECT_EQ(0, Deliver(c.packet, c.lState)) << c.pszWhat;
        // SetUp starts from a fresh block folder, so a file found here could only come from one of
        // these answers.
        EXPECT_FALSE(BlockExists()) << c.pszWhat;
        EXPECT_EQ(0, m_pFrames->m_pFrame->Count(g_nMsgCompileDragData, 4101)) << c.pszWhat;
    }
    // A label that cannot stand as one file name writes no file and opens no board.
    for (const char* pszLabel : {"..\\up", "a/b", "c:x", ""})
    {
        // The answer itself is good in every round; the label alone causes the refusal.
        m_pNode->m_strLabel = pszLabel;
        std::vector<BYTE> packet = SelectionAnswer(AdvanceRequestIndex(0), Requester(), "1,SH,600000");
        EXPECT_EQ(0, Deliver(packet)) << pszLabel;
        EXPECT_EQ(0, m_pFrames->m_pFrame->Count(g_nMsgCompileDragData, 4101)) << pszLabel;
    }
    EXPECT_EQ(0xFFFFFFFFu, GetFileAttributesA((std::string((LPCSTR)GetAppDir()) + "up.blk").c_str()));
}

TEST_F(NewsTreeSelection, TheTreeFileCountsAsChangedUntilItsLoadIsRecorded)
{
    SettingFile file("SelectStockTree.ini");
    file.Write("[选股]\r\n强势股=s;sel\r\n");
    // Nothing has been recorded for this tree yet, and that counts as changed.
    EXPECT_TRUE(m_pTree->HasTreeFileChanged());
    m_pTree->RecordTreeChecksum();
    EXPECT_FALSE(m_pTree->HasTreeFileChanged());
    // The new content is as long as the old one, so the change has to be seen in the bytes and not
    // in the file's size.
    file.Write("[选股]\r\n弱势股=w;sel\r\n");
    EXPECT_TRUE(m_pTree->HasTreeFileChanged());
    // The bar's fill of a tree records the file it read.
    SettingFile info("InfoTree.ini");
    info.Write("[栏目]\r\n项=a;b\r\n");
    // No call to RecordTreeChecksum is needed here, unlike above: the fill records the checksum
    // itself.
    m_pBar->FillTreeFromIni(m_pBar->GetInfoTree(), "InfoTree.ini", NULL);
    EXPECT_FALSE(((CNewsTreeCtrl*)m_pBar->GetInfoTree())->HasTreeFileChanged());
    info.Write("[栏目]\r\n项=a;c\r\n");
    EXPECT_TRUE(((CNewsTreeCtrl*)m_pBar->GetInfoTree())->HasTreeFileChanged());
}
