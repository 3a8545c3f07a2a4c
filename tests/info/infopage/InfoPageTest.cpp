// The information page (CViewInfo) hosted in a page frame: its requests
// from infopath.ini under the current provider, the titles of an index
// answer and the chosen title's text in the text pane, the content file of
// an HTML text, the provider menu, and the page file's state word.
#include "features/blocks/BlocksTestSupport.h"
#include "info/trees/ViewInfo.h"
#include "info/advanced/InfoTextCtrl.h"
#include "info/webview/KqHtmlManView.h"
#include "support/Waits.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/DragDataParam.h"
#include "base/FontStyleItem.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/InfoConfig.h"
#include "base/SysPath.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "pages/PimCoolTab.h"
#include "pages/CoolTabItem.h"
#include "fw/Archive.h"
#include "fw/MemFile.h"
#include <richedit.h>

// Drives a live CViewInfo window through the exchange it has with its data source. ShowStock sets
// the security, Request takes the bytes the page would send, IndexAnswer or TextAnswer builds a
// reply out of those bytes, and Deliver hands it back as a communication message. The order
// counts: a reply is built from the request it answers, and the page asks for a text only once an
// index answer has given it titles. The current provider is shared by the whole process, so SetUp
// chooses it for each test and TearDown clears it.
CONTROLS_TEST_APP()

namespace {

// The request as answers echo it: its 16-byte head, then its body from 20
// (the source text at 32), the length at 416.
std::vector<BYTE> Echo(const std::vector<BYTE>& request)
{
    // Zero-filled, so the bytes between the copied part and the length at 416 stay 0, as does the
    // length until a caller writes it.
    std::vector<BYTE> packet(420, 0);
    memcpy(packet.data(), request.data(), 16);
    // Request bytes 20 to 415 land at 16 to 411, four lower than they were: the source text at 36
    // in the request is at 32 in the answer. Bytes 16 to 19 of the request are dropped.
    memcpy(packet.data() + 16, request.data() + 20, 416 - 20);
    return packet;
}

// Builds the reply that lists titles: the echoed request, then a 16-byte file head (8 + 1 + 1 + 2
// + 4), then the items as raw structures. A positive lExtraClaim makes the length at 416 larger
// than the data that follows, which is how a test gets a damaged answer.
std::vector<BYTE> IndexAnswer(const std::vector<BYTE>& request, const std::vector<InfoItem>& items, long lExtraClaim = 0)
{
    std::vector<BYTE> packet = Echo(request);
    // The explicit length 8 keeps the two zero bytes; without it the string would end after
    // "kqinfo".
    std::string strFile("kqinfo\0\0", 8);
    strFile += (char)127;
    strFile += (char)1;
    // The count is written twice, first in 2 bytes and then in 4, and both must agree with the
    // number of items appended.
    short nCount = (short)items.size();
    long lCount = (long)items.size();
    strFile.append((const char*)&nCount, 2);
    strFile.append((const char*)&lCount, 4);
    for (const InfoItem& item : items)
        strFile.append((const char*)&item, sizeof(item));
    long lLength = (long)strFile.size() + lExtraClaim;
    memcpy(&packet[416], &lLength, 4);
    packet.insert(packet.end(), strFile.begin(), strFile.end());
    return packet;
}

// Unlike an index answer, the text follows the 420 bytes directly, with no file head and no
// terminating zero, so its end is known only from the length at 416.
std::vector<BYTE> TextAnswer(const std::vector<BYTE>& request, const std::string& strText, long lExtraClaim = 0)
{
    std::vector<BYTE> packet = Echo(request);
    long lLength = (long)strText.size() + lExtraClaim;
    memcpy(&packet[416], &lLength, 4);
    packet.insert(packet.end(), strText.begin(), strText.end());
    return packet;
}

InfoItem Title(long lDate, long lTime, const char* pszTitle, long lService = 0)
{
    InfoItem item;
    // The zero fill also supplies the terminator of szTitle, because the copy below leaves it out.
    // A title must therefore be shorter than the field.
    memset(&item, 0, sizeof(item));
    item.lDate = lDate;
    item.lTime = lTime;
    memcpy(item.szTitle, pszTitle, strlen(pszTitle));
    item.lService = lService;
    return item;
}

// Each test gets its own frame and page, with the first provider section already current, so a
// test can begin with ShowStock.
class InfoPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The display settings' items, as the program has them from its start.
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != FALSE;
        (void)s_bItems;
        blockstest::AddBlockMarkets();
        // Semicolons part a value: the tests see the first part, with $code filled in, as the path
        // of the index request. The Shenzhen entry is a plain web address with %s for the code.
        // The second section has a different Shanghai path, so a request shows which provider it
        // came from.
        m_path.Write("[模拟资讯]\r\n上证F10资讯路径=/f10/$code/index;/f10/$code/%s;html\r\n"
                     "深证F10资讯路径=http://info.example/f10?code=%s\r\n[备用资讯]\r\n上证F10资讯路径=/s/$code;/s/%s;html\r\n");
        SetCurrentInfoProvider("模拟资讯", FALSE);
        m_pFrames = new blockstest::FrameFixture;
        m_pView = new CViewInfo;
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), m_pFrames->m_pFrame, 1001, NULL));
        m_pFrames->m_pFrame->SetActiveView(m_pView, FALSE);
        // Called by hand because the view is created directly here, not by a frame that would send
        // the initial update itself. It comes after the view has its window and is the active
        // view.
        m_pView->OnInitialUpdate();
    }
    void TearDown() override
    {
        // Only the frame fixture is deleted; the view is a child window of its frame and gets no
        // delete of its own.
        delete m_pFrames;
        SetCurrentInfoProvider("", FALSE);
    }
    // The request the page makes now.
    std::vector<BYTE> Request(BYTE cIndex)
    {
        int nLength = 0;
        // MakeRequest hands over an array that the caller must free with delete[]. NULL means the
        // page has nothing to ask for; the result is then an empty vector, and delete[] on NULL
        // does nothing.
        BYTE* p = m_pView->MakeRequest(nLength, cIndex);
        std::vector<BYTE> bytes;
        if (p != NULL)
            bytes.assign(p, p + nLength);
        delete[] p;
        return bytes;
    }
    // SendMessage returns only after the page has handled the message, so the record on the stack
    // and the caller's packet live long enough. It also means a test can check the page's state
    // right after the call.
    LRESULT Deliver(std::vector<BYTE>& packet)
    {
        CommEventRecord record = {};
        record.lSize = sizeof(record);
        record.lEvent = COMM_EVENT_DATA;
        record.lValue = COMM_DATA_COMPLETE;
        // Total and received are equal, so the record describes a packet that has arrived whole.
        record.lTotal = record.lReceived = (long)packet.size();
        record.pPacket = packet.data();
        return m_pView->SendMessage(g_nMsgCommData, 0, (LPARAM)&record);
    }
    void ShowStock(WORD wType, const char* pszCode)
    {
        m_pView->ChangeStock(blockstest::Stock(wType, pszCode), 0, 0, NULL);
    }
    // Whether the page's web view shows the content: it stands visible in
    // the text pane's place, the text pane and the title list hidden.
    bool WebViewShown() const
    {
        CKqHtmlManView* pWeb = m_pView->GetWebView();
        return pWeb != NULL && pWeb->GetSafeHwnd() != NULL && Visible(pWeb) &&
               pWeb->GetDlgCtrlID() == INFOPAGE_WEB_VIEW_ID && !Visible(m_pView->GetTextView()) &&
               !Visible(m_pView->GetTitleBar());
    }
    static bool Visible(CWnd* pWnd)
    {
        // Reads the window's own style bit. IsWindowVisible would also depend on the parents being
        // visible, which is not what these tests ask.
        return (pWnd->GetStyle() & WS_VISIBLE) != 0;
    }
    // The pane's text (a large buffer: the control counts characters, not bytes).
    CString PaneText() const
    {
        // One byte more than the size passed to the control, so the text stays terminated even if
        // it fills the buffer.
        std::vector<char> buffer(65536, 0);
        ::SendMessageA(m_pView->GetTextView()->GetSafeHwnd(), WM_GETTEXT, buffer.size() - 1, (LPARAM)buffer.data());
        return CString(buffer.data());
    }

    SettingFile m_path{"infopath.ini"};
    blockstest::FrameFixture* m_pFrames = NULL;
    CViewInfo* m_pView = NULL;
};

} // namespace

TEST_F(InfoPage, AShanghaiSecurityAsksForItsTitlesUnderTheProvidersF10Key)
{
    ShowStock(0x1101, "600000");
    std::vector<BYTE> request = Request(7);
    // An ASSERT, not an EXPECT: the reads at fixed offsets below would run past a shorter request.
    ASSERT_EQ(420u, request.size());
    PacketHead head;
    memcpy(&head, request.data(), sizeof(head));
    EXPECT_EQ(0x0502, head.wType);
    EXPECT_EQ(7, head.cRequestIndex);
    EXPECT_EQ((long)AddressToField32(m_pView), head.lRequester);
    EXPECT_EQ(std::string("600000"), std::string(head.key.szCode, 6));
    // The key is sent as a pattern with its %s unfilled. The 13 bytes compared are 2 for %s, 3 for
    // F10 and 8 for four two-byte characters.
    EXPECT_EQ(std::string("%sF10资讯路径"), std::string((const char*)&request[36]).substr(0, 13));
    // The configured /f10/$code/index with 600000 in place of $code.
    EXPECT_EQ(std::string("/f10/600000/index"), std::string((const char*)&request[228]));
    EXPECT_EQ(96, m_pView->GetPageParameter());
    EXPECT_STREQ("浦发银行", m_pView->GetDisplayName());
}

TEST_F(InfoPage, TheMainIndexIsAskedForUnderItsInformationCode)
{
    // The code shown and the code asked for differ here: 1A0001 must go out as 000001 in the
    // request's key.
    ShowStock(0x1100, "1A0001");
    std::vector<BYTE> request = Request(3);
    ASSERT_EQ(420u, request.size());
    PacketHead head;
    memcpy(&head, request.data(), sizeof(head));
    EXPECT_EQ(std::string("000001"), std::string(head.key.szCode, 6));
}

TEST_F(InfoPage, AWebAddressWithTheCodeOpensAndAsksNothing)
{
    ShowStock(0x1201, "000001");
    // An empty request is the expected result, since the address is opened by the page itself and
    // no packet is needed.
    EXPECT_TRUE(Request(3).empty());
    EXPECT_EQ(1, m_pView->IsWebShown());
    EXPECT_STREQ("http://info.example/f10?code=000001", m_pView->GetCurrentAddress());
    // The page shows it in its web view (without the address bar), not as text.
    EXPECT_TRUE(WebViewShown());
    EXPECT_EQ(0, m_pView->GetAddressBar());
    EXPECT_EQ(nullptr, m_pView->GetWebView()->GetAddressBar().GetSafeHwnd());
    EXPECT_STREQ("", PaneText());
}

TEST_F(InfoPage, TitlesOfTheAnswerAreListedAndTheFirstTextIsShown)
{
    ShowStock(0x1101, "600000");
    // Tests that deliver an answer take their index from AdvanceRequestIndex; those that only read
    // a request pass a plain number.
    const BYTE cIndex = AdvanceRequestIndex(1);
    std::vector<BYTE> request = Request(cIndex);
    ASSERT_EQ(420u, request.size());
    std::vector<BYTE> answer = IndexAnswer(request, {Title(20070315, 93000, "早间提示"), Title(20070315, 143000, "盘中公告")});
    // Damaged answers are ignored whole: one that claims more than it holds,
    // one for another window.
    std::vector<BYTE> overclaim = IndexAnswer(request, {Title(20070315, 93000, "x")}, 10);
    // The comma operator delivers the packet first and reads the count after it. The damaged
    // answers come before the good one, while a count of 0 still proves that they were ignored.
    EXPECT_EQ(0, (Deliver(overclaim), m_pView->GetTitleCount()));
    std::vector<BYTE> foreign = answer;
    long lOther = 0x1234;
    // Overwrites the four bytes at offset 4 of the echoed head; the rest of the packet is the good
    // answer, so this field alone must cause the refusal.
    memcpy(&foreign[4], &lOther, 4);
    Deliver(foreign);
    EXPECT_EQ(0, m_pView->GetTitleCount());
    Deliver(answer);
    ASSERT_EQ(2, m_pView->GetTitleCount());
    CPimCoolTab* pBar = m_pView->GetTitleBar();
    ASSERT_EQ(2, pBar->GetItemCount());
    EXPECT_STREQ("早间提示", pBar->GetTabItem(0)->m_strText);
    EXPECT_EQ(0, pBar->GetCurSel());
    // The chosen title's text is asked for: 0x0503 with its title.
    std::vector<BYTE> text = Request(cIndex);
    ASSERT_EQ(420u, text.size());
    EXPECT_EQ(0x0503, *(WORD*)text.data());
    EXPECT_EQ(std::string("早间提示"), std::string((const char*)&text[164]));
    std::vector<BYTE> textAnswer = TextAnswer(text, "第一行\r\n第二行");
    // Claims 5 bytes more than it carries. It is delivered before the good text, so an empty pane
    // shows that none of it was used.
    std::vector<BYTE> textOver = TextAnswer(text, "不该显示", 5);
    Deliver(textOver);
    EXPECT_STREQ("", PaneText());
    Deliver(textAnswer);
    EXPECT_STREQ("第一行\r\n第二行", PaneText());
    // After an HTML text the security's page still asks for the next title.
    m_pView->ShowContent("<P>html</P>", -1, "");
    EXPECT_EQ(96, m_pView->GetPageParameter());
    std::vector<BYTE> next = Request(cIndex);
    ASSERT_EQ(420u, next.size());
    EXPECT_EQ(0x0503, *(WORD*)next.data());
}

// The title bar shows the titles in the display settings' own font of the
// information pages' tabs.
TEST_F(InfoPage, TheTitleBarTakesTheInformationTabFont)
{
    FontStyleItem* pItem = GetDisplaySettings()->GetFontMember(20);
    // The stored name is checked as well, so a shift in the numbering of the members fails here
    // and not as a puzzling font difference.
    ASSERT_NE(nullptr, pItem);
    EXPECT_EQ(CString("F10资讯Tab标签文本"), pItem->m_strName);
    ASSERT_NE(nullptr, m_pView->GetTitleBar());
    EXPECT_EQ(pItem->GetFont(), m_pView->GetTitleBar()->GetTabFont());
}

TEST_F(InfoPage, TheBrowserPageShowsItsBarByTheFlagAndPutsTheSecurityIntoItsAddress)
{
    const CString strFolder = GetSysPath(SYSPATH_HTML);
    for (const char* pszCode : {"600000", "600036"})
        ASSERT_TRUE(testsupport::WriteWholeFile((LPCSTR)(strFolder + "f10_" + pszCode + ".htm"),
                                                std::string("<title>") + pszCode + "</title><p>" + pszCode + "</p>"));
    // Flag 1 (the browser of Ctrl+F10 with its address box), 0 removes the
    // bar, 1 brings it back.
    for (int nFlag : {1, 0, 1})
    {
        ASSERT_EQ(1, m_pView->OpenInfoUrl(strFolder + "f10_600000.htm", nFlag));
        EXPECT_EQ(nFlag, m_pView->GetAddressBar());
        EXPECT_EQ(nFlag == 1, m_pView->GetWebView()->GetAddressBar().GetSafeHwnd() != NULL) << nFlag;
    }
    EXPECT_TRUE(WebViewShown());
    EXPECT_EQ(INFOPAGE_PARAM_BROWSER, m_pView->GetPageParameter());
    CKqHtmlManView* pWeb = m_pView->GetWebView();
    // Loading runs through the message loop, so the address is waited for. The first page must be
    // in place before the security changes, or the later wait would not show a move from one to
    // the other.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pWeb->GetShownAddress().Find("f10_600000") >= 0; }, "the first page"));
    // A new security: the shown address's association template takes its code.
    pWeb->SetLinks("资料", "file:///" + strFolder + "f10_%s.htm");
    ShowStock(0x1101, "600036");
    EXPECT_TRUE(testsupport::PumpUntil([&] { return pWeb->GetShownAddress().Find("f10_600036") >= 0; },
                                       "the new security's page"));
    // The page stays a browser page after the change of security and does not turn back into the
    // title page with its parameter 96.
    EXPECT_EQ(INFOPAGE_PARAM_BROWSER, m_pView->GetPageParameter());
}

TEST_F(InfoPage, AnAddressDroppedOnThePageIsShownWithoutTheBarAndNoTitleStaysChosen)
{
    ShowStock(0x1101, "600000");
    const BYTE cIndex = AdvanceRequestIndex(1);
    std::vector<BYTE> request = Request(cIndex);
    ASSERT_EQ(420u, request.size());
    std::vector<BYTE> answer = IndexAnswer(request, {Title(20070315, 93000, "早间提示")});
    Deliver(answer);
    ASSERT_EQ(1, m_pView->GetTitleCount());
    // Selects a title first, so that the -1 below shows the drop cleared the selection.
    m_pView->GetTitleBar()->SetCurSel(0, TRUE);
    const CString strFile = GetSysPath(SYSPATH_HTML) + "dropped.htm";
    ASSERT_TRUE(testsupport::WriteWholeFile((LPCSTR)strFile, std::string("<title>d</title><p>dropped</p>")));
    DragDataParam param;
    param.lKind = 1;
    param.SetText(strFile);
    // The test expects 1 as the page's reply to an address it has taken.
    EXPECT_EQ(1, (int)m_pView->SendMessage(g_nMsgCompileDragData, INFOPAGE_DRAG_ADDRESS, (LPARAM)&param));
    EXPECT_TRUE(WebViewShown());
    EXPECT_EQ(0, m_pView->GetAddressBar());
    EXPECT_EQ(-1, m_pView->GetTitleBar()->GetCurSel());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return m_pView->GetWebView()->GetShownAddress().Find("dropped.htm") >= 0; },
                                       "the dropped address"));
}

TEST_F(InfoPage, HtmlTextGoesToTheContentFileWithItsHead)
{
    ShowStock(0x1101, "600000");
    struct Case
    {
        const char* pszText;
        int nHtml;
        bool bFile;     // written to the content file
        // With 0 or -1 the text itself decides: markup goes to the file even after leading blanks,
        // a single-line address is opened, and anything else is plain text. The order of the rows
        // counts, because the checks after the loop read what the last two leave behind.
        int nWeb;       // the web-shown flag after
    } cases[] = {{"  <p>正文</p>", 0, true, 1}, {"<P>x</P>", -1, true, 1}, {"plain text", -1, false, 0},
                 {"www.example.com/a", -1, false, 1}, {"www.example.com/b\r\nsecond line", 0, false, 0}};
    for (const Case& c : cases)
    {
        const CString strFile = m_pView->ShowContent(c.pszText, c.nHtml, "");
        EXPECT_EQ(c.nWeb, m_pView->IsWebShown()) << c.pszText;
        if (!c.bFile)
            continue;
        const std::string strContent = testsupport::ReadWholeFile((LPCSTR)strFile);
        // No title is selected: no head and no charset line, but its end.
        EXPECT_EQ(std::string::npos, strContent.find("<HEAD>")) << c.pszText;
        EXPECT_EQ(std::string::npos, strContent.find("charset")) << c.pszText;
        EXPECT_NE(std::string::npos, strContent.find("</HEAD>")) << c.pszText;
        EXPECT_NE(std::string::npos, strContent.find("<BODY text=RGB(")) << c.pszText;
        // Leading blanks are trimmed from the expected text, as the first case has two that need
        // not be in the file.
        EXPECT_NE(std::string::npos, strContent.find((LPCSTR)CString(c.pszText).TrimLeft())) << c.pszText;
        // The web view loads the content file.
        EXPECT_TRUE(WebViewShown()) << c.pszText;
        CString strShown;
        EXPECT_TRUE(testsupport::PumpUntil(
            [&] {
                strShown = m_pView->GetWebView()->GetShownAddress();
                // The shown address may use forward slashes, so they are turned round before its
                // last 7 characters are compared with "\96.htm".
                strShown.Replace('/', '\\');
                return strShown.Right(7).CompareNoCase("\\96.htm") == 0;
            },
            "the content file in the web view"))
            << c.pszText << " " << (LPCSTR)strShown;
    }
    // The one-line address was opened as one; the two-line one is shown as text.
    EXPECT_STREQ("www.example.com/a", m_pView->GetCurrentAddress());
    EXPECT_NE(-1, PaneText().Find("second line"));
    EXPECT_FALSE(Visible(m_pView->GetWebView()));
    EXPECT_TRUE(Visible(m_pView->GetTextView()));
}

TEST_F(InfoPage, WithASelectedTitleTheContentFileNamesItsCharacterSet)
{
    ShowStock(0x1101, "600000");
    const BYTE cIndex = AdvanceRequestIndex(1);
    std::vector<BYTE> request = Request(cIndex);
    ASSERT_EQ(420u, request.size());
    // The second title's text is in BIG5 (a non-zero first byte at 199).
    std::vector<BYTE> answer = IndexAnswer(request, {Title(20070315, 93000, "gb"), Title(20070315, 93000, "big5", 1)});
    Deliver(answer);
    ASSERT_EQ(2, m_pView->GetTitleCount());
    CPimCoolTab* pBar = m_pView->GetTitleBar();
    for (int n : {0, 1})
    {
        pBar->SetCurSel(n, TRUE);
        const std::string strContent = testsupport::ReadWholeFile((LPCSTR)m_pView->ShowContent("<p>x</p>", 1, "标题"));
        // Position 0 means the file must begin with this head, so the character set is named
        // before any of the content.
        EXPECT_EQ(0u, strContent.find("<HEAD><meta http-equiv=Content-Type content=text/html;charset=")) << n;
        EXPECT_NE(std::string::npos, strContent.find(n == 1 ? "charset=BIG5>" : "charset=gb2312>")) << n;
        EXPECT_NE(std::string::npos, strContent.find("</HEAD><title>标题</title><BODY text=RGB(")) << n;
    }
}

TEST_F(InfoPage, ProviderMenuListsTheSectionsAndChoosingReloads)
{
    CStringArray items;
    int nChecked = -1;
    CViewInfo::ListProviders(items, &nChecked);
    ASSERT_EQ(2, items.GetSize());
    EXPECT_STREQ("1、模拟资讯", items[0]);
    EXPECT_STREQ("2、备用资讯", items[1]);
    // The checked entry counts from 0 while the numbers in the menu texts count from 1.
    EXPECT_EQ(0, nChecked);
    // Takes the menu number, not the array index: 2 selects items[1].
    m_pView->ChooseProvider(2);
    EXPECT_STREQ("备用资讯", GetCurrentInfoProvider());
    ShowStock(0x1101, "600000");
    std::vector<BYTE> request = Request(1);
    ASSERT_EQ(420u, request.size());
    // The path of the second section, /s/$code, with the code filled in; the first provider would
    // have given /f10/600000/index.
    EXPECT_EQ(std::string("/s/600000"), std::string((const char*)&request[228]));
}

TEST_F(InfoPage, ThePageFilesStateWordRoundTrips)
{
    // The values set the low and high bytes separately and together. In 0x0201 the two differ, so
    // swapped bytes would come back as 0x0102 and fail.
    for (int nWord : {0x0000, 0x0001, 0x0201, 0x0100})
    {
        m_pView->SetStateWord(nWord);
        EXPECT_EQ(nWord, m_pView->GetStateWord());
    }
}
