#include "road/StatusStrip.h"
#include "road/Board.h"
#include "road/ShownNumber.h"
#include "base/StockEntry.h"
#include "fw/Archive.h"
#include "fw/File.h"
#include <cmath>
#include <sstream>
#include <vector>

namespace road {

namespace {

const int STATUS_WINDOW_ID = 1001;
const short STRIP_FONT_ITEM = 2001;   // "指数条"
const int STRIP_ENTRIES = 4 * 6;      // four tickers of six rows

const std::vector<std::string>& StripCharacters()
{
    static const std::vector<std::string> characters = {"模拟综合指数", "模拟成份指数", "0", "1", "2", "3", "4",
                                                        "5", "6", "7", "8", "9", ".", "-", ":", "亿", "—", "－"};
    return characters;
}

struct StatusSearch
{
    RECT rcMain;
    HWND hPages;
    HWND hFound;
};

// The status window: id 1001 and the text it is made with, along the
// bottom of the main window, wider than half of it, outside the pages (the
// board's tab strip has that id too).
BOOL CALLBACK FindStatus(HWND hWnd, LPARAM lParam)
{
    StatusSearch* pSearch = (StatusSearch*)lParam;
    RECT rc;
    char szText[32] = "";
    GetWindowTextA(hWnd, szText, sizeof(szText));
    if (GetDlgCtrlID(hWnd) == STATUS_WINDOW_ID && lstrcmpA(szText, "离线状态") == 0 && IsWindowVisible(hWnd) &&
        GetWindowRect(hWnd, &rc) &&
        (pSearch->hPages == NULL || !IsChild(pSearch->hPages, hWnd)) && rc.bottom >= pSearch->rcMain.bottom - 40 &&
        2 * (rc.right - rc.left) > pSearch->rcMain.right - pSearch->rcMain.left)
    {
        pSearch->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

std::string Unmarked(const std::string& strWord)
{
    // The change's triangle is a word of its own; ink of no known shape reads as '?'.
    if (IsMark(strWord))
        return std::string();
    const size_t n = strWord.find_first_not_of('?');
    return n == std::string::npos ? std::string() : strWord.substr(n);
}

} // namespace

bool WriteStillIndexStrip(const std::string& strFolder)
{
    const std::string strDir = strFolder + "UserDefineIndex\\";
    CreateDirectoryA(strDir.c_str(), NULL);
    try
    {
        CFile file((strDir + "UserDefineIndex.dat").c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        // No mark of damage, the file's mark 1, two reserved values, no rotation.
        ar << (int)0 << (int)1 << (int)0 << (int)0 << (int)0;
        for (int i = 0; i < STRIP_ENTRIES; i++)
        {
            StockEntry blank;
            blank.MakeBlank();
            blank.Serialize(ar);
        }
        ar.Close();
        file.Close();
    }
    catch (CException* e)
    {
        e->Delete();
        return false;
    }
    return true;
}

StatusStrip::StatusStrip(RoadSession& road) : m_road(road), m_reader(RoadSession::FontOf(STRIP_FONT_ITEM), StripCharacters())
{
}

HWND StatusWindow(HWND hMain)
{
    StatusSearch search = {};
    GetWindowRect(hMain, &search.rcMain);
    search.hPages = FindWindowExA(hMain, NULL, "MDIClient", NULL);
    EnumChildWindows(hMain, FindStatus, (LPARAM)&search);
    return search.hFound;
}

bool StatusStrip::Find()
{
    m_hStatus = StatusWindow(m_road.Main());
    return m_hStatus != NULL;
}

road::Picture StatusStrip::Picture() const
{
    return m_road.Capture(m_hStatus);
}

bool StatusStrip::ShowsIndex(const std::string& strType, const std::string& strCode, const std::string& strName,
                             std::string& strFound)
{
    const road::Picture strip = Picture();
    std::map<std::string, long> q = ModelQuote(m_road.Server(), strType, strCode);
    RECT area = {0, 0, strip.nWidth, strip.nHeight};
    // The news ticker scrolls in the strip's free part, on a background of
    // its own: the index strip is what lies left of it.
    HWND hTicker = FindWindowExA(m_hStatus, NULL, "KqNewsTicker", NULL);
    if (hTicker != NULL && IsWindowVisible(hTicker))
    {
        RECT rcTicker = {};
        GetWindowRect(hTicker, &rcTicker);
        MapWindowPoints(NULL, m_hStatus, (POINT*)&rcTicker, 2);
        if (rcTicker.left > 0 && rcTicker.left < area.right)
            area.right = rcTicker.left;
    }
    std::vector<std::string> words;
    std::string strRead;
    for (const TextLine& line : m_reader.ReadLines(strip, area))
    {
        strRead += "[" + line.Text() + "]";
        for (const Word& word : line.words)
        {
            const std::string strWord = Unmarked(word.strText);
            if (!strWord.empty())
                words.push_back(strWord);
        }
    }
    std::ostringstream found;
    RECT rc = {};
    GetWindowRect(m_hStatus, &rc);
    found << "the status window at (" << rc.left << "," << rc.top << ")-(" << rc.right << "," << rc.bottom
          << ") reads " << strRead << ";";
    size_t nAt = 0;
    while (nAt < words.size() && words[nAt] != strName)
        nAt++;
    if (nAt + 3 >= words.size())
    {
        found << " no " << strName << " with three figures after it";
        strFound = found.str();
        return false;
    }
    // Value and change in yuan; the amount (100 yuan) in 亿.
    const double dLast = q["last"] / 100.0, dChange = std::fabs((double)(q["last"] - q["prev"])) / 100.0;
    const double dAmount = q["amount"] * 100.0;
    const std::pair<double, std::string> figures[] = {
        {dLast, words[nAt + 1]}, {dChange, words[nAt + 2]}, {dAmount, words[nAt + 3]}};
    const char* const apszNames[] = {"value", "change", "amount"};
    bool bOk = true;
    for (int i = 0; i < 3; i++)
    {
        const ShownNumber shown = ShownNumber::Read(figures[i].second);
        // The amount's float keeps about seven digits.
        const bool bShows = i == 2 ? shown.bNumber && std::fabs(shown.dValue - figures[i].first) <=
                                                            shown.dStep * 0.5 + 1e-6 * figures[i].first
                                   : shown.Shows(figures[i].first);
        if (!bShows)
        {
            bOk = false;
            found << " " << apszNames[i] << ": expected " << figures[i].first << ", found \"" << figures[i].second
                  << "\";";
        }
    }
    strFound = found.str();
    return bOk;
}

} // namespace road
