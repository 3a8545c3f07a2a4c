// The K-line page in page files: a round trip restores panes, fixed ids,
// period and zoom and writes the profile combination; a cut record throws
// and so do counts and lengths past their bounds, leaving the page as it was.
#include "KLineTestSupport.h"
#include "base/SysPath.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/objects/KqFigureGroup.h"
#include "fw/ArchiveException.h"
#include "fw/WinApp.h"
#include "fw/MemFile.h"
#include <algorithm>
#include <memory>

using namespace klinetest;

namespace {

// Serializes the page into a memory file and returns the bytes. The inner scope ends the archive
// before the length is read, so that whatever it still buffers has reached the file by then.
std::vector<BYTE> Store(CCutTechAnalysis& page)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        page.Serialize(ar);
    }
    const ULONGLONG nLength = file.GetLength();
    std::vector<BYTE> bytes((size_t)nLength);
    file.SeekToBegin();
    file.Read(bytes.data(), (UINT)nLength);
    return bytes;
}

// The reverse of Store: the bytes become a memory file and the page reads itself from it. An
// exception from Serialize passes through to the caller, with the archive and the file unwound on
// the way; the damage checks below rely on that.
void Load(CCutTechAnalysis& page, const std::vector<BYTE>& bytes)
{
    CMemFile file;
    file.Write(bytes.data(), (UINT)bytes.size());
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    page.Serialize(ar);
}

} // namespace

TEST(KLinePageFile, RoundTripAndProfileValue)
{
    charttest::AddStandardMarkets();
    FormulaWorld world;
    CWinApp app("Torqu");
    free((void*)app.m_pszProfileName);
    // The string comes from _strdup because the name it replaces was released with free; both must
    // belong to the same heap.
    app.m_pszProfileName = _strdup(GetSysPath(SYSPATH_SETTING) + "Torquelin.ini");
    StockEntry entry;
    SetEntry(entry, 0x1101, "600000");
    RECT rect = {0, 0, 800, 450};
    CCutTechAnalysis page(&rect, NULL, &entry, 3, 7, 0);
    // The 3 acts as a step and not as a level: a page with a security starts at 9, which gives the
    // 12 expected after loading.
    page.SetZoomLevel(3, 0);
    const std::vector<BYTE> bytes = Store(page);
    EXPECT_EQ(CString("KLINE,MA,净值;VOL;MACD;"), app.GetProfileString("日线初始指标组合", "日线初始指标组合"));

    CCutTechAnalysis loaded;
    // This page gets a rectangle but no security, so the period, zoom and panes compared below can
    // come from the record alone.
    loaded.SetRect(&rect, NULL);
    Load(loaded, bytes);
    EXPECT_EQ(CString("KLINE,MA,净值;VOL;MACD;"), loaded.GetCombinationText());
    EXPECT_EQ(7, loaded.GetPeriod());
    EXPECT_EQ(page.GetPeriodName(), loaded.GetPeriodName());
    EXPECT_EQ(12, loaded.GetZoomLevel());
    for (long lId : {TECH_ID_KLINE, TECH_ID_VOL, TECH_ID_MACD, TECH_ID_NET_VALUE})
        EXPECT_TRUE(loaded.GetFigureById(lId) != nullptr) << lId;
    EXPECT_EQ(loaded.GetFigureById(TECH_ID_KLINE), loaded.GetTopFigure());
    EXPECT_EQ(3, loaded.GetPaneCount());
    EXPECT_EQ(300, loaded.GetPane(0)->m_rect.bottom);

    // Every cut of the record throws and leaves the loaded page whole.
    for (size_t n = bytes.size() - 1; n > bytes.size() - 40; --n)
    {
        // The cuts drop 1 to 39 bytes from the end. The loop bound is an unsigned subtraction, so
        // the record must hold at least 40 bytes.
        std::vector<BYTE> cut(bytes.begin(), bytes.begin() + (long)n);
        bool bThrown = false;
        try
        {
            Load(loaded, cut);
        }
        catch (CException* pEx)
        {
            // The exception arrives as a pointer, and the catcher has to release it.
            pEx->Delete();
            bThrown = true;
        }
        EXPECT_TRUE(bThrown) << n;
        EXPECT_EQ(CString("KLINE,MA,净值;VOL;MACD;"), loaded.GetCombinationText()) << n;
    }
    // A pane count, member count or name length past its bound is a damaged
    // file: it throws and the page stays as it was.
    const CString strName = page.GetPeriodName();
    // The period name is stored as a length byte followed by its characters. Searching for that
    // pattern finds a fixed point in the record, from which the other offsets are counted.
    const std::string strText = std::string(1, (char)strName.GetLength()) + (LPCSTR)strName;
    const std::vector<BYTE> pattern(strText.begin(), strText.end());
    auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    ASSERT_TRUE(at != bytes.end());
    // The pane count starts 4 bytes after the name. With a 4-character name the pattern takes 5
    // bytes, so the count lies 9 bytes past the match, the first member count 13 and the first
    // name's length byte 21.
    const size_t nPanes = (size_t)(at - bytes.begin()) + pattern.size() + 4;
    const size_t nMembers = nPanes + 4;
    const size_t nNameLength = nMembers + 8;
    // Proves the offsets before anything is overwritten: the length byte and text found there must
    // read KLINE. A change of the record's layout stops the test here.
    ASSERT_EQ(CString("KLINE"), CString((const char*)&bytes[nNameLength + 1], bytes[nNameLength]));
    const struct
    {
        size_t nAt;
        long lValue;
        size_t nSize;
    } damages[] = {{nPanes, 100000, 4}, {nPanes, -1, 4}, {nMembers, 1000, 4}, {nNameLength, 200, 1}};
    for (const auto& damage : damages)
    {
        // Each damage goes into a fresh copy, so one bad field is tested at a time.
        std::vector<BYTE> bad = bytes;
        // Copies the low bytes of the value, so a size of 1 replaces just the length byte with
        // 200.
        memcpy(&bad[damage.nAt], &damage.lValue, damage.nSize);
        bool bThrown = false;
        try
        {
            Load(loaded, bad);
        }
        catch (CException* pEx)
        {
            pEx->Delete();
            bThrown = true;
        }
        EXPECT_TRUE(bThrown) << damage.nAt << " " << damage.lValue;
        EXPECT_EQ(3, loaded.GetPaneCount());
        EXPECT_EQ(CString("KLINE,MA,净值;VOL;MACD;"), loaded.GetCombinationText());
    }
    // A NULL value deletes the entry, so a later run can't find this run's combination. A failed
    // ASSERT above returns before this line and leaves the entry in the file.
    app.WriteProfileString("日线初始指标组合", "日线初始指标组合", NULL);
}
