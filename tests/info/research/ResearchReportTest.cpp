// The research-report search and its dialog under Xvfb: the service's list
// read into a table through the templates, the page written to the Setting
// folder, the search against the test web responder (lists, a header-only
// list, a redirect), stopping a running search, and the express prompt of
// announcements fetched by a hidden dialog.
#include "controls/ControlsTest.h"
#include "market/LinkTestSupport.h"
#include "info/research/QajStockYjbg.h"
#include "pages/InfoCommandHooks.h"
#include "info/research/ResearchReportText.h"
#include "info/popups/DlgAutoInfoPrompt.h"
#include "base/SharedTables.h"
#include "base/StockEntry.h"
#include "base/UserServiceInfo.h"
#include "datastore/DataPaths.h"
#include <string>
#include <vector>

// Checks report lists and their markup by calling the text functions directly, then drives real
// dialogs through searches over loopback HTTP. The fixture gives each dialog test clean Setting
// files, a main window and empty service limits. A test opens a dialog, sets the service address,
// hands over its stocks and pumps messages until the search ends, because the worker shows its
// steps in windows of the test's own thread. Where timing matters, a server that withholds its
// answer keeps the worker downloading while the test presses the button or closes the window.
// Outcomes are read from the dialog's texts, its state and the page file.
CONTROLS_TEST_APP()

namespace {

// Each template runs from its [NAME] marker to the next [END], and the @@@ words are the places
// filled in. The markup is kept this short so that the tests can spell out the expected cells.
const char TEMPLATES[] = "[TABLE_TITLETD]<th>@@@CODE@@@</th>[END]\r\n"
                         "[TABLE_CODETD]<td>@@@CODE@@@</td>[END]\r\n"
                         "[TABLE_HREFTD]<td><a href=\"@@@HREFADDRESS@@@\">@@@CODE@@@</a></td>[END]\r\n"
                         "[TABLE_TR]<tr class=\"@@@CLASS@@@\">@@@CODE@@@</tr>\r\n[END]\r\n"
                         "[BODY_TABLE]<table>@@@CODE@@@</table>[END]\r\n"
                         "[HTML_BODY]<html><title>@@@TITLE@@@</title><body>@@@CODE@@@</body></html>[END]\r\n";

// Gives an empty string when the window or the control doesn't exist, so a check for a certain
// text simply fails on a closed dialog.
std::string Text(HWND hWnd, int nId)
{
    char sz[512] = "";
    ::GetDlgItemTextA(hWnd, nId, sz, sizeof(sz));
    return sz;
}

// Moves on by one character after each hit, so overlapping matches count too: "aa" is found twice
// in "aaa".
size_t Count(const std::string& strText, const std::string& strPart)
{
    size_t n = 0;
    for (size_t i = strText.find(strPart); i != std::string::npos; i = strText.find(strPart, i + 1))
        n++;
    return n;
}

// Copies exactly six bytes, so the code must have at least six characters. The caller owns the
// entry.
StockEntry* MakeStock(const char* pszCode)
{
    StockEntry* p = new StockEntry;
    p->m_key.wMarketType = 0x1101;
    memcpy(p->m_key.szCode, pszCode, 6);
    return p;
}

// A web server of one connection that holds its answer until the test
// gives it: the search is running meanwhile.
class HoldingServer
{
public:
    // Port 0 asks the system for a free port. If binding or listening fails m_nPort stays 0, which
    // a test can check before it uses the address.
    HoldingServer() : m_listen(INVALID_SOCKET), m_client(INVALID_SOCKET), m_nPort(0)
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_listen = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(m_listen, (sockaddr*)&addr, sizeof(addr)) == 0 && listen(m_listen, 1) == 0)
        {
            // The address was bound with port 0, so the port really given has to be read back from
            // the socket.
            int nLength = sizeof(addr);
            getsockname(m_listen, (sockaddr*)&addr, &nLength);
            m_nPort = ntohs(addr.sin_port);
        }
    }
    ~HoldingServer()
    {
        if (m_client != INVALID_SOCKET)
            closesocket(m_client);
        closesocket(m_listen);
    }
    int Port() const { return m_nPort; }
    // A poll with no waiting time, made to be called again and again between messages. On the
    // listening socket readable means that a connection waits, so the accept that follows doesn't
    // block.
    static bool Readable(SOCKET s)
    {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        timeval none = {0, 0};
        return select(0, &set, NULL, NULL, &none) == 1;
    }
    // Takes the connection and reads its request, dispatching this thread's
    // messages meanwhile (the search shows its steps in the dialog).
    bool TakeRequest(std::string& strRequest)
    {
        if (!PumpUntil([&] { return Readable(m_listen); }))
            return false;
        m_client = accept(m_listen, NULL, NULL);
        char buffer[1024];
        // A request may arrive in pieces, so it is collected until the blank line that ends the
        // headers. The caller's string must be empty at the start: an old request in it would end
        // the loop before anything is read.
        while (strRequest.find("\r\n\r\n") == std::string::npos)
        {
            if (!PumpUntil([&] { return Readable(m_client); }))
                return false;
            const int n = recv(m_client, buffer, sizeof(buffer), 0);
            // 0 means that the other side closed, a negative value an error; either way the
            // headers can't be completed.
            if (n <= 0)
                return false;
            strRequest.append(buffer, n);
        }
        return true;
    }
    // Sends the whole answer at once and closes the connection. Content-Length is the size in
    // bytes, which is also right for GBK text with its two-byte characters.
    void Answer(const std::string& strBody)
    {
        const std::string strAnswer = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                      std::to_string(strBody.size()) + "\r\n\r\n" + strBody;
        send(m_client, strAnswer.data(), (int)strAnswer.size(), 0);
        closesocket(m_client);
        // Marks the socket as closed, so that the destructor doesn't close the handle a second
        // time.
        m_client = INVALID_SOCKET;
    }

private:
    SOCKET m_listen;
    SOCKET m_client;
    int m_nPort;
};

class ResearchReportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The profile is deleted and the call with NULLs drops the cached copy; otherwise a
        // CodeUrl that one test wrote could still steer the next test's search.
        m_strProfile = (LPCSTR)GetAppProfilePath();
        ::DeleteFileA(m_strProfile.c_str());
        ::WritePrivateProfileStringA(NULL, NULL, NULL, m_strProfile.c_str());
        m_strSetting = (LPCSTR)GetSysPath(SYSPATH_SETTING);
        ::CreateDirectoryA(m_strSetting.c_str(), NULL);
        // The templates must be in place before a dialog builds its page.
        testsupport::WriteWholeFile(m_strSetting + "Style_HTML.dat", TEMPLATES);
        // Old result pages are removed, so a page found later was written by the running test.
        for (const char* pszName : {"GgyjHtml.html", "SearChHtml.html", "XxsdHtml.html"})
            ::DeleteFileA((m_strSetting + pszName).c_str());
        m_main.CreateEx(0, AfxRegisterWndClass(0), "主窗口", WS_OVERLAPPEDWINDOW, 100, 100, 600, 400, NULL, NULL);
        theApp.m_pMainWnd = &m_main;
        CUserServiceInfo* pInfo = GetUserServiceInfo();
        // With no address and limits of 0 each test has to set what it depends on, and what is
        // left unset shows the defaults.
        pInfo->m_strResearchUrl.Empty();
        pInfo->m_lTopCount = pInfo->m_lStockCount = pInfo->m_lSearchTopCount = pInfo->m_lSearchCount = 0;
        pInfo->SetLoaded(0);
    }
    // The order matters: the report dialogs close while the main window and the stocks still
    // exist, and the stocks are deleted only after every window that could use them is gone.
    void TearDown() override
    {
        CloseResearchReports();
        if (CDlgAutoInfoPrompt* pPrompt = GetAutoInfoPrompt(NULL, FALSE))
            pPrompt->DestroyWindow();
        // Cleared before the window is destroyed, because MFC posts a quit message when the
        // application's main window goes, and that would end a later message loop.
        theApp.m_pMainWnd = NULL;
        m_main.DestroyWindow();
        for (StockEntry* p : m_stocks)
            delete p;
        GetUserServiceInfo()->FreeItems();
        GetUserServiceInfo()->SetLoaded(0);
    }
    // Makes a new dialog, still hidden, and sets its kind before a search starts. The returned
    // object belongs to the report list, not to the test.
    CQajStockYjbg* Dialog(long lKind)
    {
        CQajStockYjbg* p = ShowStockResearchReport(NULL, TRUE);
        EXPECT_NE((CQajStockYjbg*)NULL, p);
        if (p != NULL)
            p->m_lKind = lKind;
        return p;
    }
    // Adds to the shared array and doesn't replace it, so a test that wants a fresh list calls
    // m_array.RemoveAll() first. The entries stay owned by m_stocks, so emptying the array loses
    // nothing.
    CPtrArray& Stocks(std::initializer_list<const char*> codes)
    {
        for (const char* pszCode : codes)
        {
            m_stocks.push_back(MakeStock(pszCode));
            m_array.Add(m_stocks.back());
        }
        return m_array;
    }
    // Waits until the dialog's search has ended.
    bool Ended(CQajStockYjbg* p)
    {
        // Both conditions are needed: after a stop the button reads "开始" at once while the state
        // stays RESEARCH_STOP until the worker has ended. A dialog that closes itself never meets
        // the text condition and needs a different wait.
        return PumpUntil([&] { return p->GetState() == RESEARCH_IDLE && Text(p->m_hWnd, IDOK) == "开始"; });
    }

    std::string m_strProfile;
    std::string m_strSetting;
    CWnd m_main;
    // Owns the entries and frees them in TearDown; m_array below holds only their addresses.
    std::vector<StockEntry*> m_stocks;
    CPtrArray m_array;
};

} // namespace

// The header sets the width of a row. In "1,a" followed by "b,c" the first line has two of three
// fields, so the next line continues the open field and gives 1, ab, c. A line break inside quotes
// stays in the value, and an unclosed quote takes the rest of the text.
TEST(ResearchReportText, ListsReadAsRows)
{
    struct Case
    {
        const char* pszName;
        const char* pszText;
        std::vector<std::vector<std::string>> rows;
    };
    const std::vector<Case> cases = {
        {"plain rows", "WJ, BT ,CC\r\n1,a,b\r\n2,c,d\r\n", {{"1", "a", "b"}, {"2", "c", "d"}}},
        {"quoted comma", "WJ,BT,CC\r\n1,\"a,b\",c\r\n", {{"1", "a,b", "c"}}},
        {"doubled quote", "WJ,BT,CC\r\n1,\"say \"\"hi\"\"\",c\r\n", {{"1", "say \"hi\"", "c"}}},
        {"row broken over lines", "WJ,BT,CC\r\n1,a\r\nb,c\r\n2,d,e\r\n", {{"1", "ab", "c"}, {"2", "d", "e"}}},
        {"quoted line break", "WJ,BT,CC\r\n1,\"a\r\nb\",c\r\n", {{"1", "a\r\nb", "c"}}},
        {"header only", "WJ,BT,CC\r\n", {}},
        {"empty lines skipped", "WJ,BT,CC\r\n\r\n1,a,b\r\n\r\n", {{"1", "a", "b"}}},
        {"quote that does not close", "WJ,BT,CC\r\n1,\"a,b\r\n", {{"1", "a,b\r\n", ""}}},
        {"extra fields dropped, last row padded", "WJ,BT\r\n1,a,x,y\r\n2", {{"1", "a"}, {"2", ""}}},
        {"LF lines", "WJ,BT\n1,a\n", {{"1", "a"}}},
    };
    for (const Case& c : cases)
    {
        ReportList list;
        ParseReportList(c.pszText, list);
        // Copied into standard strings so that the rows can be compared as a whole and a mismatch
        // is printed readably.
        std::vector<std::vector<std::string>> rows;
        for (const std::vector<CString>& row : list.rows)
        {
            rows.emplace_back();
            for (const CString& s : row)
                rows.back().push_back((LPCSTR)s);
        }
        EXPECT_EQ(c.rows, rows) << c.pszName;
    }
    // Blanks around header names are removed but their case is kept, so code that looks up a
    // column has to ignore case itself.
    ReportList list;
    ParseReportList(" wj , Bt \r\n", list);
    ASSERT_EQ(2u, list.header.size());
    EXPECT_STREQ("wj", list.header[0]);
    EXPECT_STREQ("Bt", list.header[1]);
}

TEST(ResearchReportText, MarkersEscapesAndTemplates)
{
    EXPECT_STREQ("a1b1", ReplaceMarker("a@b@", "@", "1"));
    EXPECT_STREQ("ab", ReplaceMarker("ab", "@", "1"));
    // An empty marker must return the text unchanged: it would match at every position.
    EXPECT_STREQ("ab", ReplaceMarker("ab", "", "1"));
    EXPECT_STREQ("", ReplaceMarker("", "@", "1"));
    EXPECT_STREQ("&lt;b&gt;x &amp; &quot;y&quot;", EscapeHtmlText("<b>x & \"y\""));
    // Letters, digits and ~ . _ - stay as they are; everything else becomes a percent sign and two
    // hex digits. The next check shows that a GBK character is encoded byte by byte.
    EXPECT_STREQ("R1%26x%3D%22%20~._-", PercentEncodeValue("R1&x=\" ~._-"));
    EXPECT_STREQ("%D1%D0", PercentEncodeValue("研"));
    // The text ends at the first [END] after its marker, so templates that follow don't leak in.
    // An unknown marker gives an empty text.
    EXPECT_STREQ("<td>", FindTemplate("[A]<td>[END][B]x[END]", "[A]"));
    EXPECT_STREQ("x", FindTemplate("[A]<td>[END][B]x[END]", "[B]"));
    EXPECT_STREQ("", FindTemplate("[A]<td>[END]", "[C]"));
}

TEST_F(ResearchReportTest, TablesOfTheList)
{
    CQajStockYjbg* p = Dialog(RESEARCH_KIND_SEARCH);
    ASSERT_NE((CQajStockYjbg*)NULL, p);
    const CString strItem = "http://h/YCPJ/YCPJYW.aspx?wjs=[WJ]";
    // Refused: no data row, three columns, no BT.
    for (const char* pszList : {"WJ,BT,BBRQ,CC\r\n", "WJ,BT,BBRQ\r\n1,a,b\r\n", "WJ,CC,ZZ,PJ\r\n1,a,b,c\r\n"})
    {
        // Emptied in each round, or the message of the round before would let this one pass.
        p->m_status.SetWindowText("");
        EXPECT_STREQ("", p->BuildReportTable(pszList, strItem, "")) << pszList;
        EXPECT_EQ("没有相应的标题数据！", Text(p->m_hWnd, IDC_RESEARCH_STATUS)) << pszList;
    }
    // Four columns in this order: the headings 标题, 日期, 出处; rows alternate
    // lb5 and lb6; a title is shown as text and the link's values encoded.
    const std::string strTable = (LPCSTR)p->BuildReportTable(
        "wj,BT,BBRQ,CC\r\nR&1,<b>x,2026-01-05,甲\r\nR2,\"b,c\",2026-01-06,乙\r\nR3,d,2026-01-07,丙\r\n", strItem, "");
    // The WJ column has no heading, since it only feeds the links, and the heading row carries an
    // empty class. The line break after each cell is not in the templates; the table code adds it.
    EXPECT_NE(std::string::npos, strTable.find("<tr class=\"\"><th>标题</th>\r\n<th>日期</th>\r\n<th>出处</th>\r\n</tr>"))
        << strTable;
    // Three rows take lb5, lb6, lb5, hence two of one class and one of the other.
    EXPECT_EQ(2u, Count(strTable, "class=\"lb5\""));
    EXPECT_EQ(1u, Count(strTable, "class=\"lb6\""));
    EXPECT_LT(strTable.find("lb5"), strTable.find("lb6"));
    // The id "R&1" is encoded in both places where it appears. A raw ampersand would split the
    // query and also the part after KQINFOKQURL.
    EXPECT_NE(std::string::npos, strTable.find(
        "<td><a href=\"http://h/YCPJ/YCPJYW.aspx?wjs=R%261&KQINFOKQURL&R%261&0\">&lt;b&gt;x</a></td>"))
        << strTable;
    EXPECT_EQ(std::string::npos, strTable.find("<b>x"));
    EXPECT_NE(std::string::npos, strTable.find(">b,c</a>"));
    // The counter ends one above the number of data rows: 4 for three rows.
    EXPECT_EQ(4, p->m_lRowCounter) << "three rows";
}

TEST_F(ResearchReportTest, AnnouncementAttachmentsShowTheirTypeIcon)
{
    CQajStockYjbg* p = Dialog(RESEARCH_KIND_ANNOUNCEMENTS);
    ASSERT_NE((CQajStockYjbg*)NULL, p);
    // WZWJ and LX fill the attachment's address, while WJ fills the item's address and the tail of
    // both links.
    const std::string strTable = (LPCSTR)p->BuildReportTable(
        "WJ,WZWJ,LX,BT,JC\r\nG1,F1,7,公告一,甲\r\nG2,F2,3,公告二,乙\r\nG3,,1,公告三,丙\r\n",
        "http://h/item?wj=[WJ]", "http://h/att?wj=[WZWJ]&lx=[LX]");
    // Type 7 takes the PDF icon, 3 the DOC icon; no attachment id: an empty cell.
    EXPECT_NE(std::string::npos,
              strTable.find(std::string("<td><a href=\"http://h/att?wj=F1&lx=7&KQINFOKQURL&G1&7\">") +
                            GetResearchReportIconTag(2) + "</a></td>"))
        << strTable;
    EXPECT_NE(std::string::npos, strTable.find(GetResearchReportIconTag(3)));
    // G3 has no WZWJ, so its attachment cell is empty but still present, which keeps the columns
    // in line. As the third row it has class lb5 again.
    EXPECT_NE(std::string::npos, strTable.find("<tr class=\"lb5\"><td></td>"));
    // An announcement's item link ends in 0 whatever its type.
    EXPECT_NE(std::string::npos, strTable.find("http://h/item?wj=G1&KQINFOKQURL&G1&0\">公告一"));
    EXPECT_NE(std::string::npos, strTable.find("<th>附件</th>\r\n<th>标题</th>\r\n<th>名称</th>"));
}

TEST_F(ResearchReportTest, SearchOfTheResponder)
{
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--web-port 0")) << strError;
    // The first three characters of the reply are cut off and the port number remains.
    const std::string strBase = "http://127.0.0.1:" + server.Command("WEBPORT").substr(3);
    CUserServiceInfo* pInfo = GetUserServiceInfo();

    // Without the service's address a search ends at once.
    CQajStockYjbg* p = Dialog(RESEARCH_KIND_SEARCH);
    ASSERT_NE((CQajStockYjbg*)NULL, p);
    // Three stocks go into m_array here and stay there for the search after this one.
    p->SearchStocks(Stocks({"990001", "990002", "990003"}));
    ASSERT_TRUE(Ended(p));
    EXPECT_EQ("获取URL失败！", Text(p->m_hWnd, IDC_RESEARCH_STATUS));

    // The first SearchCount stocks; the page is written to the Setting folder.
    pInfo->m_strResearchUrl = strBase.c_str();
    pInfo->m_lSearchCount = 2;
    pInfo->m_lSearchTopCount = 2;
    p->SearchStocks(m_array);
    // Checked directly after the call, so the codes are collected before the worker's result is
    // awaited. With a limit of 2 the third stock is left out, and each code is followed by a
    // comma.
    EXPECT_STREQ("990001,990002,", p->m_strSearchText);
    ASSERT_TRUE(Ended(p));
    // No page frame to show it in: the dialog stays, its button "开始".
    EXPECT_EQ("获取..", Text(p->m_hWnd, IDC_RESEARCH_STATUS));
    EXPECT_EQ("研报检索", ModalScript::WindowText(p->m_hWnd));
    std::string strPage;
    strPage = testsupport::ReadWholeFile(m_strSetting + "SearChHtml.html");
    ASSERT_FALSE(strPage.empty());
    EXPECT_EQ(0u, strPage.find("<html><title>研报检索</title>"));
    // The pattern matches lb5 and lb6 but not the heading row, whose class is empty. Two stocks
    // with a top count of 2 give 4 rows.
    EXPECT_EQ(4u, Count(strPage, "<tr class=\"lb")) << "two reports of each stock";
    EXPECT_NE(std::string::npos, strPage.find(">模拟股份002,990002季度点评</a>")) << "a quoted comma";
    EXPECT_NE(std::string::npos, strPage.find("YCPJYW.aspx?wjs=R99000101&KQINFOKQURL&R99000101&0\""));
    EXPECT_EQ(std::string::npos, strPage.find("R99000301"));

    // A code the responder does not list: a header without rows.
    m_array.RemoveAll();
    // The array had to be emptied first: with a limit of two stocks the earlier codes would be
    // sent and 999999 would be cut off.
    p->SearchStocks(Stocks({"999999"}));
    ASSERT_TRUE(Ended(p));
    EXPECT_EQ("没有相应的数据！", Text(p->m_hWnd, IDC_RESEARCH_STATUS));

    // A redirect is no list.
    ::WritePrivateProfileStringA("SETURL", "CodeUrl", "/YCPJ/Moved.aspx?codes=[CODES]&topcount=[TOPCOUNT]",
                                 m_strProfile.c_str());
    m_array.RemoveAll();
    // CodeUrl in the profile replaces the built-in path of this search, which is how it reaches
    // the responder's page that only redirects.
    p->SearchStocks(Stocks({"990001"}));
    ASSERT_TRUE(Ended(p));
    EXPECT_EQ("获取数据失败！", Text(p->m_hWnd, IDC_RESEARCH_STATUS));
    EXPECT_TRUE(::IsWindow(p->m_hWnd)) << "a failed search leaves the dialog open";
}

TEST_F(ResearchReportTest, HiddenAnnouncementSearchRaisesTheExpress)
{
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--web-port 0")) << strError;
    CUserServiceInfo* pInfo = GetUserServiceInfo();
    pInfo->m_strResearchUrl = ("http://127.0.0.1:" + server.Command("WEBPORT").substr(3)).c_str();
    pInfo->m_lTopCount = 5;
    pInfo->SetLoaded(1);
    pInfo->SetServiceItem("信息速递", 1);
    CQajStockYjbg* p = Dialog(RESEARCH_KIND_ANNOUNCEMENTS);
    ASSERT_NE((CQajStockYjbg*)NULL, p);
    ASSERT_FALSE(p->IsWindowVisible());
    // The handle is kept because the dialog will destroy its window, after which m_hWnd no longer
    // names it.
    HWND hDialog = p->m_hWnd;
    p->SearchStocks(Stocks({"990001"}));
    // The prompt is raised and the dialog closes itself.
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(hDialog) && p->GetState() == RESEARCH_IDLE; }));
    CDlgAutoInfoPrompt* pPrompt = GetAutoInfoPrompt(NULL, FALSE);
    ASSERT_NE((CDlgAutoInfoPrompt*)NULL, pPrompt);
    CString strCaption, strBody;
    pPrompt->GetShownTexts(strCaption, strBody);
    EXPECT_STREQ("信息速递", strCaption);
    // The five in the text is the top count set above, and the page below holds the same five
    // rows.
    EXPECT_STREQ("获取信息速递5条,点击打开信息速递！", strBody);
    EXPECT_TRUE(pPrompt->IsWindowVisible());
    std::string strPage;
    strPage = testsupport::ReadWholeFile(m_strSetting + "XxsdHtml.html");
    ASSERT_FALSE(strPage.empty());
    EXPECT_EQ(5u, Count(strPage, "<tr class=\"lb"));
    EXPECT_EQ(0u, strPage.find("<html><title>信息速递</title>"));
}

TEST_F(ResearchReportTest, StopAnsweredNoKeepsSearching)
{
    HoldingServer web;
    ASSERT_NE(0, web.Port());
    GetUserServiceInfo()->m_strResearchUrl = ("http://127.0.0.1:" + std::to_string(web.Port())).c_str();
    CQajStockYjbg* p = Dialog(RESEARCH_KIND_REPORTS);
    ASSERT_NE((CQajStockYjbg*)NULL, p);
    p->ShowWindow(SW_SHOWNORMAL);
    p->SearchStocks(Stocks({"990001"}));
    EXPECT_EQ("停止", Text(p->m_hWnd, IDOK));
    std::string strRequest;
    // Once the request has arrived the worker waits for the answer, so the dialog stays in the
    // running state until web.Answer.
    ASSERT_TRUE(web.TakeRequest(strRequest));
    // The service's top count is 0 here, and the request then asks for 20. The blank after 20 ends
    // the address, so nothing may follow it.
    EXPECT_EQ(0u, strRequest.find("GET /YCPJ/YJBGByCodes.aspx?codes=990001&topcount=20 ")) << strRequest;
    EXPECT_NE(std::string::npos, strRequest.find("User-Agent:HttpClient"));
    // "停止" answered No: the search goes on.
    std::string strQuestion;
    {
        ModalScript script;
        // The answer must be arranged before the button is pressed: SendMessage doesn't return
        // while the question box is open, so the script has to answer from inside the box's own
        // loop.
        script.Then("提示", [&](HWND hBox) {
            strQuestion = ModalScript::MessageBoxText(hBox);
            ::PostMessage(hBox, WM_COMMAND, IDNO, 0);
        });
        p->SendMessage(WM_COMMAND, IDOK);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ("是否停止?", strQuestion);
    EXPECT_EQ(RESEARCH_RUNNING, p->GetState());
    EXPECT_EQ("停止", Text(p->m_hWnd, IDOK));
    // The answer ends the wait; had the No been taken as a stop, no page would be written.
    web.Answer("WJ,BT,BBRQ,CC\r\nR1,报告一,2026-01-05,甲\r\n");
    ASSERT_TRUE(Ended(p));
    EXPECT_EQ("获取..", Text(p->m_hWnd, IDC_RESEARCH_STATUS)) << "the page came (no page frame shows it)";
    std::string strPage;
    strPage = testsupport::ReadWholeFile(m_strSetting + "GgyjHtml.html");
    EXPECT_FALSE(strPage.empty());
    EXPECT_EQ("个股研究报告", ModalScript::WindowText(p->m_hWnd));

    // Answered Yes: the search stops quietly.
    HoldingServer web2;
    // The second search needs the new server's port. The page of the first search is deleted too,
    // so that its absence at the end proves something.
    GetUserServiceInfo()->m_strResearchUrl = ("http://127.0.0.1:" + std::to_string(web2.Port())).c_str();
    ::DeleteFileA((m_strSetting + "GgyjHtml.html").c_str());
    p->SearchStocks(m_array);
    // TakeRequest reads until it finds the end of the headers, which the old request already
    // contains.
    strRequest.clear();
    ASSERT_TRUE(web2.TakeRequest(strRequest));
    {
        ModalScript script;
        script.Then("提示", [&](HWND hBox) { ::PostMessage(hBox, WM_COMMAND, IDYES, 0); });
        p->SendMessage(WM_COMMAND, IDOK);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ("开始", Text(p->m_hWnd, IDOK));
    // The button is ready again at once, but the worker is still in its download and the state
    // shows it as stopping.
    EXPECT_EQ(RESEARCH_STOP, p->GetState());
    // The worker notices the stop only after its download, so the held answer has to be sent or
    // the search wouldn't end.
    web2.Answer("WJ,BT,BBRQ,CC\r\nR1,报告一,2026-01-05,甲\r\n");
    ASSERT_TRUE(Ended(p));
    // The last status text stays, since a stopped search reports neither success nor failure.
    EXPECT_EQ("正在下载...", Text(p->m_hWnd, IDC_RESEARCH_STATUS)) << "stopped after the download";
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((m_strSetting + "GgyjHtml.html").c_str()));
    EXPECT_TRUE(::IsWindow(p->m_hWnd));
}

TEST_F(ResearchReportTest, ClosingWhileRunningEndsWithTheSearch)
{
    HoldingServer web;
    GetUserServiceInfo()->m_strResearchUrl = ("http://127.0.0.1:" + std::to_string(web.Port())).c_str();
    CQajStockYjbg* p = Dialog(RESEARCH_KIND_REPORTS);
    ASSERT_NE((CQajStockYjbg*)NULL, p);
    HWND hDialog = p->m_hWnd;
    p->SearchStocks(Stocks({"990001"}));
    std::string strRequest;
    ASSERT_TRUE(web.TakeRequest(strRequest));
    // Returns at once although a search runs: closing is only noted in the state, because the
    // worker still uses the dialog.
    p->SendMessage(WM_CLOSE);
    EXPECT_TRUE(PumpUntil([&] { return p->GetState() == RESEARCH_CLOSE; }));
    EXPECT_TRUE(::IsWindow(hDialog)) << "closing waits for the worker";
    web.Answer("WJ,BT,BBRQ,CC\r\nR1,报告一,2026-01-05,甲\r\n");
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hDialog); }));
    // The object outlives its window in the report list, so p is still valid here.
    EXPECT_EQ(RESEARCH_IDLE, p->GetState());
}

TEST_F(ResearchReportTest, DialogsOfTheListAndStocksWithoutCodes)
{
    // Ten dialogs: the eleventh tidies the list first. Dialogs whose window
    // is gone are deleted, the others are closed and go at a later tidying.
    std::vector<CQajStockYjbg*> made;
    for (int i = 0; i < 10; i++)
        made.push_back(Dialog(RESEARCH_KIND_REPORTS));
    ASSERT_EQ(10, (int)GetResearchReportList().GetSize());
    EXPECT_EQ(made.back(), GetResearchReportList()[0]) << "newest first";
    // These three lose their windows while their objects stay listed; the next new dialog deletes
    // the objects.
    for (int i = 0; i < 3; i++)
        made[i]->DestroyWindow();
    made[5]->SetState(RESEARCH_RUNNING);
    CQajStockYjbg* pNew = Dialog(RESEARCH_KIND_SEARCH);
    ASSERT_NE((CQajStockYjbg*)NULL, pNew);
    // Of the ten, three are deleted and seven are closed but stay listed; with the new one that
    // makes 8.
    EXPECT_EQ(8, (int)GetResearchReportList().GetSize());
    EXPECT_EQ(pNew, GetResearchReportList()[0]);
    // Starts at 3 because made[0] to made[2] now point to deleted objects and must not be touched.
    for (int i = 3; i < 10; i++)
        EXPECT_EQ((HWND)NULL, made[i]->m_hWnd) << i;
    EXPECT_EQ(RESEARCH_IDLE, made[5]->GetState()) << "a new dialog sets every listed one idle";
    EXPECT_EQ(pNew, ShowStockResearchReport(NULL, FALSE));

    // Stocks without a code: a message, and the dialog closes.
    HWND hDialog = pNew->m_hWnd;
    StockEntry blank;
    // A key of zeros is a stock without a code. The entry is on the stack, so it must outlive the
    // call below.
    memset(&blank.m_key, 0, sizeof(blank.m_key));
    CPtrArray stocks;
    stocks.Add(&blank);
    std::string strMessage;
    ModalScript script;
    script.Then("ControlsTest", [&](HWND hBox) {
        strMessage = ModalScript::MessageBoxText(hBox);
        ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
    });
    // The message box is modal inside this call, so the script above had to be ready before it.
    // The dialog has closed by the time the box is answered and the call returns.
    pNew->SearchStocks(stocks);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("没有要检索的股票信息！", strMessage);
    EXPECT_FALSE(::IsWindow(hDialog));
}

// Sub-command 111 of the page frame: a new search dialog (kind 3), shown,
// for the stocks of the codes text; codes no market knows give no stock,
// and the dialog stays open and idle.
TEST_F(ResearchReportTest, TheFramesCodesTextOpensAShownSearchDialog)
{
    InstallResearchReportLink();
    ASSERT_TRUE(g_infoCommandHooks.pfnShowResearchReports == &ShowResearchReportsForCodes);
    // Reset so that the link doesn't stay installed for tests that run later in the same process.
    g_infoCommandHooks.pfnShowResearchReports = NULL;
    CPtrArray none;
    // Blanks, commas and semicolons all separate codes, and codes that can't be found are skipped
    // without an error.
    StocksOfCodesText("999998, 999999;", none);
    EXPECT_EQ(0, (int)none.GetSize());

    // Remembers the newest dialog, which may be NULL, to show that the call below makes another
    // and doesn't reuse one.
    CQajStockYjbg* pBefore = ShowStockResearchReport(NULL, FALSE);
    ShowResearchReportsForCodes(NULL, "999999");
    CQajStockYjbg* pDialog = ShowStockResearchReport(NULL, FALSE);
    ASSERT_NE((CQajStockYjbg*)NULL, pDialog);
    EXPECT_NE(pBefore, pDialog) << "a new dialog";
    EXPECT_EQ(RESEARCH_KIND_SEARCH, pDialog->m_lKind);
    EXPECT_TRUE(::IsWindowVisible(pDialog->m_hWnd));
    EXPECT_EQ(RESEARCH_IDLE, pDialog->GetState());
    // Destroys only the window; the listed object is left for CloseResearchReports in TearDown.
    pDialog->DestroyWindow();
}
