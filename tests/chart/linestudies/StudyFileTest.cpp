// The line-study records and the per-security file: record sizes per tool,
// bar dates and the period written into the anchors, the shared file of a
// code, a damaged file set aside as .bad with the studies read so far, and
// the label text cut without splitting a character.
#include "base/RunLog.h"
#include "LineStudyTestSupport.h"
#include "base/ObjectFile.h"
#include "chart/kline/KLinePeriods.h"
#include "chart/linestudies/DrawText.h"
#include <typeinfo>

using namespace studytest;

namespace {

// The bytes of one study's record.
std::string RecordBytes(CDrawLineObj* pStudy)
{
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        pStudy->Serialize(ar);
        // The archive buffers its output; until it is closed the memory file may lack the last
        // bytes and report too short a length.
        ar.Close();
    }
    const ULONGLONG n = memory.GetLength();
    std::string data((size_t)n, '\0');
    // Writing left the position at the end, where a read would return nothing.
    memory.SeekToBegin();
    memory.Read(&data[0], (UINT)n);
    return data;
}

// Copies the value out byte by byte, since record fields sit at odd offsets such as 73 and 145.
// The data must hold at least nOffset + sizeof(T) bytes, so check the size before calling.
template <class T> T Field(const std::string& data, size_t nOffset)
{
    T value;
    memcpy(&value, data.data() + nOffset, sizeof(T));
    return value;
}

const size_t FILE_FIRST_RECORD = 24;   // header 16, count 4, key 4

} // namespace

// Tests the file from both sides: studies are placed and saved to inspect the bytes, or bytes are
// written and loaded to inspect the studies. SerializeLineStudies saves with 1 and loads with 0 as
// its last argument, and a load replaces the studies the figure had.
class StudyRecords : public StudyPage
{
protected:
    // Reads a file image into the main figure; the result of the load.
    int LoadImage(const std::string& data)
    {
        WriteFileBytes(StudyFile(), data);
        return m_pMain->SerializeLineStudies(&m_entry, 0);
    }
    int RedPixelsOnSegment(CDrawLineObj* pStudy) { return RedPixelsOn(pStudy->GetSegment(1)); }
    int RedPixelsOn(const CLineSegment& seg)
    {
        // Samples 21 evenly spaced points, both ends included. Integer division can put a sample
        // beside the drawn line (from x 100 to 150, sample 7 is 100 + 350 / 20 = 117), so callers
        // ask for more than 10 hits and not for all 21.
        int nRed = 0;
        for (int i = 0; i <= 20; i++)
        {
            const POINT p = {seg.m_x1 + (seg.m_x2 - seg.m_x1) * i / 20, seg.m_y1 + (seg.m_y2 - seg.m_y1) * i / 20};
            if (Pixel(p) == RGB(255, 0, 0))
                nRed++;
        }
        return nRed;
    }
};

TEST_F(StudyRecords, RecordSizesPerToolAndReadBackAsTheSameClass)
{
    // 157 bytes is the smallest record; the other tools add their own data to it, for example 96
    // bytes for 253 and 32 for 189.
    const struct
    {
        std::vector<int> keys;
        size_t nBytes;
    } table[] = {
        {{30084, 30085, 30095, 30096, 30099, 30100}, 157},
        {{30082, 30083, 30087, 30088, 30089, 30093, 30094}, 253},
        {{30086}, 257},
        {{30097}, 261},
        {{30090}, 189},
        {{30091, 30092}, 269},
        {{30098}, 417},
    };
    int nKeys = 0;
    for (const auto& row : table)
        for (int nKey : row.keys)
        {
            nKeys++;
            const RECT rect = {100, 100, 200, 200};
            // The study belongs to this pointer and is not in the figure's list, so the count
            // after the load covers only what came from the file.
            std::unique_ptr<CDrawLineObj> pStudy(CreateLineStudy(nKey, rect, m_pMain));
            ASSERT_NE(nullptr, pStudy) << nKey;
            const std::string record = RecordBytes(pStudy.get());
            EXPECT_EQ(row.nBytes, record.size()) << nKey;
            EXPECT_EQ(nKey, Field<long>(record, 145)) << "the type key inside the record";
            // The file of this one study reads back as the same class.
            std::string file(16, '\0');
            // The header's second long is 1, as in a file the figure saves itself; the low byte
            // comes first, so setting byte 4 is enough.
            file[4] = 1;
            const long lCount = 1;
            file.append((const char*)&lCount, 4);
            // The key stands before the record as well as inside it: the record's size depends on
            // the tool, so the reader has to know the tool first.
            file.append((const char*)&nKey, 4);
            file += record;
            ASSERT_EQ(1, LoadImage(file)) << nKey;
            ASSERT_EQ(1, m_pMain->m_lineStudies.GetCount());
            CDrawLineObj* pRead = (CDrawLineObj*)m_pMain->m_lineStudies.GetHead();
            EXPECT_EQ(typeid(*pStudy), typeid(*pRead)) << nKey;
            EXPECT_EQ(nKey, pRead->GetTypeKey());
            EXPECT_STREQ(pStudy->GetDisplayName(), pRead->GetDisplayName());
        }
    // The keys 30082 to 30100 without a gap; the two calls below try the neighbours on either
    // side.
    EXPECT_EQ(19, nKeys);
    EXPECT_EQ(nullptr, CreateLineStudy(30081, RECT{0, 0, 1, 1}, m_pMain));
    EXPECT_EQ(nullptr, CreateLineStudy(30101, RECT{0, 0, 1, 1}, m_pMain));
}

TEST_F(StudyRecords, SavedAnchorsCarryTheBarDatesAndFollowThemAfterMoreHistory)
{
    const int nFirst = m_pMain->GetFirstBar();
    // Leaves room for bar nFirst + 20 among the 200 bars, which also keeps the m_bars lookups
    // below in range.
    ASSERT_LE(nFirst, 150);
    const int a = nFirst + 10, b = nFirst + 20;
    CDrawLineObj* pLine = PlaceOnBars(30084, a, MidValue(0.3), b, MidValue(0.6));
    ASSERT_NE(nullptr, pLine);
    ASSERT_EQ(a, (int)pLine->m_anchors.x1);
    ASSERT_EQ(b, (int)pLine->m_anchors.x2);
    EXPECT_EQ(0, pLine->m_anchors.lPeriodCode) << "not bound before the first save";
    ASSERT_EQ(1, m_pMain->SerializeLineStudies(&m_entry, 1));

    const std::string file = ReadFileBytes(StudyFile());
    ASSERT_EQ(16u + 4 + 4 + 157, file.size());
    EXPECT_EQ(0, Field<long>(file, 0));
    EXPECT_EQ(1, Field<long>(file, 4));
    EXPECT_EQ(1, Field<long>(file, 16));
    EXPECT_EQ(30084, Field<long>(file, 20));
    // The file holds the bar's date in the place of its index, because an index changes its
    // meaning as soon as older bars are loaded.
    EXPECT_EQ((double)m_bars[a].dwTime, Field<double>(file, FILE_FIRST_RECORD + 73));
    EXPECT_EQ(KLINE_PERIOD_DAY, Field<long>(file, FILE_FIRST_RECORD + 81));
    EXPECT_EQ((double)m_bars[b].dwTime, Field<double>(file, FILE_FIRST_RECORD + 93));
    EXPECT_STREQ("线段", file.c_str() + FILE_FIRST_RECORD + 113);

    // Sixty more bars of history before the same dates.
    const DWORD dwDate1 = m_bars[a].dwTime, dwDate2 = m_bars[b].dwTime;
    // This destroys the old page with pLine and replaces m_bars and m_pMain, which is why both
    // dates were copied beforehand.
    LoadPage(klinetest::DayBars(260, 20240305));
    ASSERT_EQ(dwDate1, m_bars[a + 60].dwTime);
    ASSERT_EQ(1, m_pMain->SerializeLineStudies(&m_entry, 0));
    ASSERT_EQ(1, m_pMain->m_lineStudies.GetCount());
    // Painting lays the study out and turns the stored dates back into bar indexes: an anchor
    // saved at bar 110 of 200 comes back as 170 of 260.
    Paint();
    CDrawLineObj* pRead = (CDrawLineObj*)m_pMain->m_lineStudies.GetHead();
    EXPECT_EQ(a + 60, pRead->m_anchors.x1);
    EXPECT_EQ(b + 60, pRead->m_anchors.x2);
    EXPECT_EQ((long)dwDate2, pRead->m_anchors.lDate2);
}

TEST_F(StudyRecords, BoundStudyIsDrawnOnlyInItsPeriod)
{
    // Before its first save a study is drawn on the week chart too.
    LoadPage(klinetest::DayBars(200, 20240305), 7);
    const int nBar = m_pMain->GetFirstBar() + 5;
    CDrawLineObj* pWeekLine = PlaceOnBars(30084, nBar, MidValue(0.2), nBar + 15, MidValue(0.8));
    ASSERT_NE(nullptr, pWeekLine);
    // Nothing is current while pixels are counted, so whatever a selection may draw stays out of
    // the result.
    m_pMain->m_pCurrentStudy = NULL;
    Paint();
    EXPECT_GT(RedPixelsOnSegment(pWeekLine), 10) << "drawn on the week chart while unbound";

    // Drawn and saved on the day chart: bound to the day period.
    LoadPage(klinetest::DayBars(200, 20240305), KLINE_PERIOD_DAY);
    const int nDayBar = m_pMain->GetFirstBar() + 5;
    ASSERT_NE(nullptr, PlaceOnBars(30084, nDayBar, MidValue(0.2), nDayBar + 15, MidValue(0.8)));
    m_pMain->m_pCurrentStudy = NULL;
    ASSERT_EQ(1, m_pMain->SerializeLineStudies(&m_entry, 1));
    // Loading swaps the placed study for the one read from the file, so the line painted next has
    // been through a save and carries its period.
    ASSERT_EQ(1, m_pMain->SerializeLineStudies(&m_entry, 0));
    Paint();
    CDrawLineObj* pDay = (CDrawLineObj*)m_pMain->m_lineStudies.GetHead();
    const CLineSegment daySegment = pDay->GetSegment(1);
    EXPECT_GT(RedPixelsOn(daySegment), 10) << "drawn on the day chart";

    // The week chart over the same bars: the bound study is not drawn.
    LoadPage(klinetest::DayBars(200, 20240305), 7);
    ASSERT_EQ(1, m_pMain->SerializeLineStudies(&m_entry, 0));
    Paint();
    CDrawLineObj* pOnWeek = (CDrawLineObj*)m_pMain->m_lineStudies.GetHead();
    EXPECT_EQ(KLINE_PERIOD_DAY, pOnWeek->m_anchors.lPeriodCode);
    // Tells a date from an index: bar indexes here stay below 200, while dates are eight-digit
    // numbers.
    EXPECT_GT(pOnWeek->m_anchors.x1, 19491001.0) << "never laid out: the anchor still holds its date";
    // Unbound, it is drawn on this chart ...
    pOnWeek->m_anchors.lPeriodCode = 0;
    Paint();
    // Kept as a copy so that the last count samples the very pixels that were red here. Paint()
    // blackens the bitmap first, so no red is left over from this pass.
    const CLineSegment weekSegment = pOnWeek->GetSegment(1);
    EXPECT_GT(RedPixelsOn(weekSegment), 10);
    // ... and bound to the day period again, it is not.
    pOnWeek->m_anchors.lPeriodCode = KLINE_PERIOD_DAY;
    Paint();
    EXPECT_EQ(0, RedPixelsOn(weekSegment));
}

TEST_F(StudyRecords, SameCodeOfTwoMarketsSharesOneFileAndPathCharactersStayInTheFolder)
{
    StockEntry shanghai, shenzhen, odd;
    klinetest::SetEntry(shanghai, 0x1101, "600000");
    klinetest::SetEntry(shenzhen, 0x1201, "600000");
    const CString strPath = CKqMinuteFigure::LineStudyFilePath(&shanghai);
    EXPECT_EQ(strPath, CKqMinuteFigure::LineStudyFilePath(&shenzhen));
    EXPECT_EQ(GetSysPath(SYSPATH_SAVEDRAWINFO) + "600000.dawline", strPath);
    // The code holds a parent-folder prefix, a backslash and a colon, which unchanged would lead
    // the path out of the folder.
    klinetest::SetEntry(odd, 0x1101, "..\\a:b");
    const CString strOdd = CKqMinuteFigure::LineStudyFilePath(&odd);
    ASSERT_FALSE(strOdd.IsEmpty());
    EXPECT_EQ(GetSysPath(SYSPATH_SAVEDRAWINFO), strOdd.Left(GetSysPath(SYSPATH_SAVEDRAWINFO).GetLength()));
    // Only the part after the folder is searched, as the folder's own path contains separators; -1
    // means none was found.
    EXPECT_EQ(-1, strOdd.Mid(GetSysPath(SYSPATH_SAVEDRAWINFO).GetLength()).FindOneOf("\\/:"));
    EXPECT_TRUE(CKqMinuteFigure::LineStudyFilePath(NULL).IsEmpty());
}

TEST_F(StudyRecords, FileCutInsideTheThirdStudyKeepsTwoAndIsSetAside)
{
    const int n = m_pMain->GetFirstBar();
    for (int i = 0; i < 3; i++)
        ASSERT_NE(nullptr, PlaceOnBars(30084, n + 5 + i * 10, MidValue(0.2), n + 10 + i * 10, MidValue(0.7)));
    ASSERT_EQ(1, m_pMain->SerializeLineStudies(&m_entry, 1));
    const std::string whole = ReadFileBytes(StudyFile());
    // Each line study takes 161 bytes, a 4-byte key and a 157-byte record, so three of them make a
    // file of 503.
    ASSERT_EQ(16u + 4 + 3 * 161, whole.size());
    // No temporary file stays beside the target.
    WIN32_FIND_DATAA found;
    HANDLE hFind = ::FindFirstFileA(GetSysPath(SYSPATH_SAVEDRAWINFO) + "*.tmp", &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, hFind);
    if (hFind != INVALID_HANDLE_VALUE)
        ::FindClose(hFind);

    // Ends at byte 406: two whole studies up to byte 342, then the third one's key and 60 of its
    // 157 record bytes.
    const std::string cut = whole.substr(0, 20 + 2 * 161 + 4 + 60);
    WriteFileBytes(StudyFile(), cut);
    // An existing .bad makes the load replace a file, where a plain rename on Windows would fail.
    WriteFileBytes(StudyFile() + ".bad", "older");
    // Static because the sink is a bare function pointer and cannot carry a reference to a local
    // string.
    static std::string s_strLog;
    struct Sink
    {
        static void Take(const CString& strLine) { s_strLog += (LPCSTR)strLine; }
    };
    RunLogSinkFn pfnBefore = SetRunLogSink(&Sink::Take);
    EXPECT_EQ(0, m_pMain->SerializeLineStudies(&m_entry, 0));
    // Put back before the log is examined; the check above does not end the test on failure, so
    // the restore is reached either way.
    SetRunLogSink(pfnBefore);
    // The user is told what was set aside and what the figure keeps.
    EXPECT_NE(s_strLog.find("文件已损坏: " + StudyFile() + ",已改名为 " + StudyFile() + ".bad;该证券的画线只保留已读出的部分"),
              std::string::npos)
        << s_strLog;
    EXPECT_EQ(2, m_pMain->m_lineStudies.GetCount()) << "the two studies read before the cut stay";
    EXPECT_FALSE(FileExists(StudyFile()));
    EXPECT_EQ(cut, ReadFileBytes(StudyFile() + ".bad")) << "the damaged file replaces the older .bad";
}

TEST_F(StudyRecords, UnknownToolKeyEndsTheFileAsDamaged)
{
    const int n = m_pMain->GetFirstBar();
    ASSERT_NE(nullptr, PlaceOnBars(30084, n + 5, MidValue(0.2), n + 10, MidValue(0.7)));
    ASSERT_NE(nullptr, PlaceOnBars(30095, n + 15, MidValue(0.2), n + 20, MidValue(0.7)));
    ASSERT_EQ(1, m_pMain->SerializeLineStudies(&m_entry, 1));
    std::string file = ReadFileBytes(StudyFile());
    // The second study's key becomes one no tool has.
    const long lUnknown = 30101;
    // Offset 181 is where the second study's key starts, after header, count and the first study's
    // 161 bytes.
    memcpy(&file[20 + 161], &lUnknown, 4);
    EXPECT_EQ(0, LoadImage(file));
    EXPECT_EQ(1, m_pMain->m_lineStudies.GetCount());
    EXPECT_TRUE(FileExists(StudyFile() + ".bad"));
    // A missing file reads nothing and reports it.
    EXPECT_EQ(0, m_pMain->SerializeLineStudies(&m_entry, 0));
}

TEST_F(StudyRecords, OnlyTheMainFigureKeepsAFile)
{
    CDrawTechKLine* pOther = NULL;
    for (int i = 0; i < m_pPage->GetFigureCount() && pOther == NULL; ++i)
    {
        // The cast gives NULL for figures of other classes, so the loop stops at the first K-line
        // figure that is not the main one.
        CDrawTechKLine* p = dynamic_cast<CDrawTechKLine*>(m_pPage->GetFigure(i));
        if (p != NULL && p != m_pMain)
            pOther = p;
    }
    ASSERT_NE(nullptr, pOther);
    EXPECT_EQ(0, pOther->SerializeLineStudies(&m_entry, 1));
    // SetUp deleted the security's file, so one found here could only come from the refused save.
    EXPECT_FALSE(FileExists(StudyFile()));
}

TEST_F(StudyRecords, LabelTextIsCutAt255BytesWithoutSplittingACharacter)
{
    const RECT rect = {10, 10, 110, 30};
    CDrawText label(rect, m_pMain);
    EXPECT_STREQ(LINE_TEXT_PLACEHOLDER, label.GetText());
    const struct
    {
        std::string text;
        // A Chinese character takes two bytes here. In the third case the first one fills bytes
        // 254 and 255 and is kept whole, while the second no longer fits.
        size_t nKept;
    } cases[] = {
        {std::string(300, 'a'), 255},
        {std::string(254, 'a') + "中", 254},        // the character would need bytes 255 and 256
        {std::string(253, 'a') + "中文", 255},
        {"短", 2},
    };
    for (const auto& c : cases)
    {
        label.SetText(c.text.c_str());
        EXPECT_EQ(c.nKept, strlen(label.GetText())) << c.text.size();
        EXPECT_EQ(0, memcmp(label.GetText(), c.text.data(), c.nKept));
        // The buffer's last byte is reserved for the terminator, which gives the limit of 255.
        EXPECT_EQ(0, label.m_szText[255]);
    }
}

TEST(ObjectFile, HeaderThenObjectAndRefusals)
{
    class Bytes : public CObject
    {
    public:
        void Serialize(CArchive& ar) override
        {
            // One method serves both directions, so the stored and the loaded fields must keep the
            // same type and order.
            if (ar.IsStoring())
                ar << (LONG)m_l;
            else
                ar >> m_l;
        }
        LONG m_l = 0;
    };
    const CString strPath = GetSysPath(SYSPATH_SAVEDRAWINFO) + "object.bin";
    Bytes out;
    out.m_l = 77;
    // The last argument is TRUE to load and FALSE to save, the reverse of SerializeLineStudies,
    // where 1 saves.
    ASSERT_EQ(1, SaveOrLoadObjectFile(&out, strPath, FALSE));
    const std::string data = ReadFileBytes(strPath);
    // The same 16-byte header as in the study file, followed by the object's single 4-byte value
    // at offset 16.
    ASSERT_EQ(20u, data.size());
    EXPECT_EQ(1, Field<long>(data, 4));
    EXPECT_EQ(77, Field<long>(data, 16));
    Bytes in;
    // The new object starts with 0, so 77 can only have come from the file.
    EXPECT_EQ(1, SaveOrLoadObjectFile(&in, strPath, TRUE));
    EXPECT_EQ(77, in.m_l);
    EXPECT_EQ(0, SaveOrLoadObjectFile(NULL, strPath, TRUE));
    EXPECT_EQ(0, SaveOrLoadObjectFile(&in, "", FALSE));
    EXPECT_EQ(0, SaveOrLoadObjectFile(&in, GetSysPath(SYSPATH_SAVEDRAWINFO) + "missing.bin", TRUE));
}
