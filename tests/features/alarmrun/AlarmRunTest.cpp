// The price alarms in the running program: with the profile's alarm switch
// on, Torqu.exe asks the test quote server for its alarm stocks about three
// seconds after its start-up work (0x0A03 with the stocks' keys, then the
// 0x0201 copy); a hit made on the server waits unseen while the popup switch
// is off; "预警列表..." shows it as a new hit; "预警设置..." opens the sheet;
// "预警开关" stops the alarms, after which hits are no longer listed.
// Pictures of the two windows are written beside the test.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "support/ProcessWindows.h"
#include "features/alarm/AlarmStockRecord.h"
#include "support/WindowCapture.h"
#include "support/PngWriter.h"
#include "support/Waits.h"
#include <commctrl.h>
#include <functional>
#include <sstream>
#include <vector>

using namespace programrun;

namespace {

const UINT ID_ALARM_SWITCH = 29812;
const UINT ID_ALARM_SETTINGS = 29813;
const UINT ID_ALARM_LIST = 29814;
const int LIST_ID = 10158;

std::string HexOf(const std::string& strBytes)
{
    static const char s_szDigits[] = "0123456789abcdef";
    std::string strHex;
    for (unsigned char c : strBytes)
    {
        strHex += s_szDigits[c >> 4];
        strHex += s_szDigits[c & 15];
    }
    return strHex;
}

// Pushes a settings file after what the server pushed before and waits
// until the program has written it: the link hands the program its
// packets in the order they came, one after the other, so by then it has
// taken every earlier push.
testing::AssertionResult PushMarkerAndWait(linktest::QuoteServer& server, const std::string& strSetting, int nMarker)
{
    const std::string strLine = "n=" + std::to_string(nMarker);
    const std::string strAnswer =
        server.Command("PUSHCONFIG default FORCED AlarmMark.ini " + HexOf("[mark]\r\n" + strLine + "\r\n"));
    if (strAnswer != "OK 1")
        return testing::AssertionFailure() << "the marker push: " << strAnswer;
    return testsupport::WaitFor([&] {
        return testsupport::ReadWholeFile(strSetting + "AlarmMark.ini").find(strLine) != std::string::npos;
    }, "the program to take the pushes up to marker " + std::to_string(nMarker));
}

StockKey KeyOf(WORD wType, const char* pszCode)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = wType;
    SetStockCode(key, pszCode);
    return key;
}

template <class T>
void Put(std::string& s, const T& value)
{
    s.append((const char*)&value, sizeof(value));
}

// An alarm file: default thresholds, the mask, the stocks with break prices
// out of reach, the popup switch off.
std::string AlarmFile(const std::vector<StockKey>& keys, int32_t nMask)
{
    std::string s;
    for (double d : {5.0, 5.0, 5.0, 0.1, 50.0, 0.1, 50.0, 500.0})
        Put(s, d);
    Put(s, (int32_t)keys.size());
    Put(s, nMask);
    Put(s, (int32_t)0);
    for (const StockKey& key : keys)
    {
        AlarmStockRecord record;
        record.Init(key, 100.0, 0.0, -1);
        record.dLower = 0.0;
        record.AppendTo(s);
    }
    Put(s, (int32_t)0);
    return s;
}

// A short silent PCM sound.
std::string SmallWave()
{
    const int32_t nSamples = 800;
    std::string s = "RIFF";
    Put(s, (int32_t)(36 + nSamples));
    s += "WAVEfmt ";
    Put(s, (int32_t)16);
    Put(s, (int16_t)1);
    Put(s, (int16_t)1);
    Put(s, (int32_t)8000);
    Put(s, (int32_t)8000);
    Put(s, (int16_t)1);
    Put(s, (int16_t)8);
    s += "data";
    Put(s, nSamples);
    s.append(nSamples, (char)0x80);
    return s;
}

// One request the server noted: type, when it came (tick count here) and keys.
struct Seen
{
    std::string strType;
    DWORD dwTick;
    std::vector<std::string> keys;
};

std::vector<Seen> AlarmRequests(linktest::QuoteServer& server)
{
    const DWORD dwNow = GetTickCount();
    std::string strAnswer = server.Command("ALARMSEEN");
    std::vector<Seen> seen;
    size_t nAt = strAnswer.find(' ', 10);
    if (strAnswer.compare(0, 10, "ALARMSEEN ") != 0 || nAt == std::string::npos)
        return seen;
    std::stringstream items(strAnswer.substr(nAt + 1));
    std::string strItem;
    while (std::getline(items, strItem, '|'))
    {
        std::stringstream words(strItem);
        Seen one;
        unsigned long ulAge = 0;
        std::string strKeys;
        if (!(words >> one.strType >> ulAge >> strKeys))
            continue;
        one.dwTick = dwNow - (DWORD)ulAge;
        std::stringstream keys(strKeys);
        for (std::string strKey; std::getline(keys, strKey, ',');)
            if (strKey != "-")
                one.keys.push_back(strKey);
        seen.push_back(one);
    }
    return seen;
}

bool StartsWith(const std::vector<std::string>& keys, const std::vector<std::string>& wanted)
{
    return keys.size() >= wanted.size() && std::equal(wanted.begin(), wanted.end(), keys.begin());
}

// A list-view row read in the program's own memory.
class RemoteList
{
public:
    explicit RemoteList(HWND hList) : m_hList(hList)
    {
        DWORD dwPid = 0;
        GetWindowThreadProcessId(hList, &dwPid);
        m_hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwPid);
        if (m_hProcess != NULL)
            m_pRemote = (BYTE*)VirtualAllocEx(m_hProcess, NULL, 4096, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteList()
    {
        if (m_pRemote != NULL)
            VirtualFreeEx(m_hProcess, m_pRemote, 0, MEM_RELEASE);
        if (m_hProcess != NULL)
            CloseHandle(m_hProcess);
    }
    int Count() const { return (int)SendMessageA(m_hList, LVM_GETITEMCOUNT, 0, 0); }
    std::string Text(int nRow, int nColumn)
    {
        LVITEMA item;
        memset(&item, 0, sizeof(item));
        item.iSubItem = nColumn;
        item.pszText = (LPSTR)(m_pRemote + 1024);
        item.cchTextMax = 512;
        if (!Exchange(item, LVM_GETITEMTEXTA, nRow))
            return "?";
        char sz[513] = "";
        ReadProcessMemory(m_hProcess, m_pRemote + 1024, sz, 512, NULL);
        return sz;
    }
    int Image(int nRow)
    {
        LVITEMA item;
        memset(&item, 0, sizeof(item));
        item.mask = LVIF_IMAGE;
        item.iItem = nRow;
        return Exchange(item, LVM_GETITEMA, 0) ? item.iImage : -99;
    }

private:
    bool Exchange(LVITEMA& item, UINT nMsg, WPARAM wParam)
    {
        if (m_pRemote == NULL || !WriteProcessMemory(m_hProcess, m_pRemote, &item, sizeof(item), NULL))
            return false;
        SendMessageA(m_hList, nMsg, wParam, (LPARAM)m_pRemote);
        return ReadProcessMemory(m_hProcess, m_pRemote, &item, sizeof(item), NULL) != FALSE;
    }
    HWND m_hList;
    HANDLE m_hProcess = NULL;
    BYTE* m_pRemote = NULL;
};

// A client folder whose profile has the alarm switch on, with the alarm
// stocks 990001 and 990002 of the server's market model; the server is
// started for it. The folder's name.
std::string PrepareAlarmRun(const std::string& strName, linktest::QuoteServer& server)
{
    std::string strFolder = MakeClientFolder(strName);
    const std::string strSetting = strFolder + "Setting\\";
    testsupport::WriteWholeFile(strSetting + "HqAlarm.Dat",
                                AlarmFile({KeyOf(0x1101, "990001"), KeyOf(0x1101, "990002")}, 0x008));
    testsupport::WriteWholeFile(strSetting + "AlarmSound.wav", SmallWave());
    WritePrivateProfileStringA("选项", "预警开关", "1", (strSetting + "Torquelin.ini").c_str());
    std::string strError;
    if (!server.Start(strError, "--site default=0 --user guest: --write-ini \"" + linktest::UnixPath(strFolder) +
                                    "\""))
    {
        ADD_FAILURE() << strError;
        return "";
    }
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n");
    return strFolder;
}

const std::vector<std::string> ALARM_KEYS = {"1101:990001", "1101:990002"};

// Waits for a 0x0A03 request that names the alarm stocks, followed by its
// 0x0201 copy; the requests seen and the index of the 0x0A03 one.
testing::AssertionResult WaitForAlarmRequest(linktest::QuoteServer& server, std::vector<Seen>& seen, int& nAlarm)
{
    int nCopy = -1;
    testing::AssertionResult result = testsupport::WaitFor([&] {
        seen = AlarmRequests(server);
        nAlarm = nCopy = -1;
        for (int i = 0; i < (int)seen.size(); i++)
        {
            if (nAlarm < 0 && seen[i].strType == "0A03" && StartsWith(seen[i].keys, ALARM_KEYS))
                nAlarm = i;
            else if (nAlarm >= 0 && nCopy < 0 && seen[i].strType == "0201" && StartsWith(seen[i].keys, ALARM_KEYS))
                nCopy = i;
        }
        return nCopy >= 0;
    }, "the alarm request and its 0x0201 copy");
    if (!result)
        result << " " << server.Command("ALARMSEEN");
    return result;
}

} // namespace

TEST(AlarmRun, TheSwitchAsksForTheAlarmStocksAndAHitWaitsForTheList)
{
    linktest::QuoteServer server;
    const std::string strFolder = PrepareAlarmRun("alarm-run", server);
    ASSERT_FALSE(strFolder.empty());
    const std::string strSetting = strFolder + "Setting\\";
    // Both stocks quiet at their previous closes (the market model's, which
    // the program's market list carries) until the test moves one.
    const long lClose1 = server.ModelQuote("1101", "990001", "prev");
    const long lClose2 = server.ModelQuote("1101", "990002", "prev");
    ASSERT_GT(lClose1, 0);
    ASSERT_GT(lClose2, 0);
    auto Quote = [&](const char* pszCode, long lPrice, int nVolume, int nMinute) {
        std::ostringstream line;
        line << "ALARMQUOTE default 0x1101 " << pszCode << " " << lPrice << " 100000 " << nVolume << " " << nMinute
             << " 0,0,0,0,0 0,0,0,0,0";
        return server.Command(line.str());
    };
    EXPECT_EQ("OK 0", Quote("990001", lClose1, 0, 0));
    EXPECT_EQ("OK 0", Quote("990002", lClose2, 0, 0));
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    ASSERT_GE(server.Wait("login-ok", 1), 1);
    const DWORD dwLogin = GetTickCount();

    // About three seconds after the start-up work: 0x0A03 with the alarm
    // stocks' keys, then the 0x0201 copy.
    int nAlarm = -1;
    std::vector<Seen> seen;
    EXPECT_TRUE(WaitForAlarmRequest(server, seen, nAlarm));
    ASSERT_GE(nAlarm, 0);
    const long lAfterLogin = (long)(seen[nAlarm].dwTick - dwLogin);
    EXPECT_GE(lAfterLogin, 2500) << "the timer waits its 3 s";
    EXPECT_LE(lAfterLogin, 20000);
    EXPECT_EQ(ALARM_KEYS.size(), seen[nAlarm].keys.size());

    // A hit on the server: 990001 11.7 % above its previous close, 12 hands.
    // The popup switch is off: once the program has taken it, no window
    // shows.
    const long lRisen = lClose1 * 600 / 537;
    char szRisen[32];
    sprintf(szRisen, "%.3f", lRisen / 100.0);
    EXPECT_EQ("OK 1", Quote("990001", lRisen, 1200, 0));
    ASSERT_TRUE(PushMarkerAndWait(server, strSetting, 1));
    EXPECT_EQ((HWND)NULL, testsupport::ShownWindowCaptioned(program.Id(), "预警列表"));

    // "预警列表..." lists the waiting hit as new.
    PostMessageA(hMain, WM_COMMAND, ID_ALARM_LIST, 0);
    HWND hListWnd = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hListWnd = testsupport::ShownWindowCaptioned(program.Id(), "预警列表")) != NULL; },
                                     "the alarm list window"));
    HWND hList = GetDlgItem(hListWnd, LIST_ID);
    ASSERT_NE((HWND)NULL, hList);
    RemoteList list(hList);
    ASSERT_TRUE(testsupport::WaitFor([&] { return list.Count() == 1; }, "one row in the alarm list")) << list.Count();
    EXPECT_EQ("990001", list.Text(0, 0));
    EXPECT_EQ("模拟股份001", list.Text(0, 1));
    EXPECT_EQ("09:30", list.Text(0, 2));
    EXPECT_EQ(szRisen, list.Text(0, 3));
    EXPECT_EQ("12", list.Text(0, 4));
    EXPECT_EQ("涨幅预警", list.Text(0, 5));
    EXPECT_EQ(3, list.Image(0));
    testsupport::SaveWindowPicture(hListWnd, strFolder + "alarm-list.png");

    // "预警设置..." opens the sheet over the alarm stocks.
    PostMessageA(hMain, WM_COMMAND, ID_ALARM_SETTINGS, 0);
    HWND hSheet = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hSheet = testsupport::ShownWindowCaptioned(program.Id(), "预警设置")) != NULL; },
                                     "the alarm settings sheet"));
    testsupport::SaveWindowPicture(hSheet, strFolder + "alarm-settings.png");
    PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return testsupport::ShownWindowCaptioned(program.Id(), "预警设置") == NULL; },
                                     "the alarm settings sheet to close"));

    // "预警开关" stops the alarms and says so in the profile; later answers
    // are not listed.
    PostMessageA(hMain, WM_COMMAND, ID_ALARM_SWITCH, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return GetPrivateProfileIntA("选项", "预警开关", -1, (strSetting + "Torquelin.ini").c_str()) == 0;
    }, "the alarm switch off in the profile"));
    EXPECT_EQ("OK 1", Quote("990001", lClose1 * 620 / 537, 1300, 1));
    ASSERT_TRUE(PushMarkerAndWait(server, strSetting, 2));
    EXPECT_EQ(1, list.Count());
    EXPECT_TRUE(program.Running());

    EXPECT_EQ(program.Close(hMain), 0u);
}

// The market list comes after the alarm start (a slow server, a busy
// machine): the start asks while no stock table knows the alarm stocks, and
// once the list has come they are asked for, with the 0x0201 copy.
TEST(AlarmRun, AMarketListAfterTheAlarmStartStillBringsTheAlarmStocksRequest)
{
    linktest::QuoteServer server;
    const std::string strFolder = PrepareAlarmRun("alarm-late-list", server);
    ASSERT_FALSE(strFolder.empty());
    ASSERT_EQ("OK 0", server.Command("HOLD 0101"));
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    ASSERT_GE(server.Wait("login-ok", 1), 1);

    // The alarm start's request, made while the market list is held back:
    // it cannot name stocks no table knows.
    std::vector<Seen> seen;
    Seen start;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        seen = AlarmRequests(server);
        for (const Seen& one : seen)
            if (one.strType == "0A03")
            {
                start = one;
                return true;
            }
        return false;
    }, "the alarm start's request"));
    EXPECT_TRUE(start.keys.empty()) << server.Command("ALARMSEEN");
    const std::string strSent = server.Command("HOLD off");
    ASSERT_EQ(0u, strSent.find("OK ")) << strSent;
    ASSERT_NE("OK 0", strSent) << "the market list was held back";

    int nAlarm = -1;
    EXPECT_TRUE(WaitForAlarmRequest(server, seen, nAlarm));
    if (nAlarm >= 0)
    {
        EXPECT_EQ(ALARM_KEYS.size(), seen[nAlarm].keys.size());
    }
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
