// Test support of the line studies: a K-line page of 200 day bars painted
// once into a memory bitmap, its main figure, a view host that names the
// page's security, and helpers that place studies with the mouse calls of
// the figure.
#pragma once
#include "chart/kline/KLineTestSupport.h"
#include "base/PublicData.h"
#include "base/SysPath.h"
#include "chart/figure/KqMinuteFigure.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/linestudies/DrawLineObj.h"
#include "chart/linestudies/LineStudyTools.h"
#include "fw/afxwin.h"
#include "market/PimMain.h"
#include <memory>
#include <string>
#include <vector>

namespace studytest {

const int HANDLE_STUDY = -32000;

class StudyHost : public charttest::TestHost
{
public:
    virtual StockEntry* GetCurrentStockEntry(int) { return m_pStock; }
    StockEntry* m_pStock = NULL;
};

// The whole content of a file ("" when it cannot be read).
inline std::string ReadFileBytes(const CString& strPath)
{
    std::string data;
    FILE* f = fopen(strPath, "rb");
    if (f == NULL)
        return data;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        data.append(buf, n);
    fclose(f);
    return data;
}

inline void WriteFileBytes(const CString& strPath, const std::string& data)
{
    FILE* f = fopen(strPath, "wb");
    ASSERT_TRUE(f != NULL);
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

inline bool FileExists(const CString& strPath)
{
    return ::GetFileAttributesA(strPath) != INVALID_FILE_ATTRIBUTES;
}

class StudyPage : public testing::Test
{
protected:
    void SetUp() override
    {
        charttest::AddStandardMarkets();
        // Each test starts without option-file defaults and without files.
        m_strSavedOption = OptionFilePath;
        OptionFilePath = GetSysPath(SYSPATH_SETTING) + "LineStudies.ini";
        ::DeleteFileA(OptionFilePath);
        WritePrivateProfileStringA("Probe", "Probe", "1", OptionFilePath);
        klinetest::SetEntry(m_entry, 0x1101, "600000");
        ::DeleteFileA(CKqMinuteFigure::LineStudyFilePath(&m_entry));
        ::DeleteFileA(CKqMinuteFigure::LineStudyFilePath(&m_entry) + ".bad");
        m_host.m_pStock = &m_entry;
        LoadPage(klinetest::DayBars(200, 20240305));
    }
    void TearDown() override
    {
        m_pPage.reset();
        ReleaseBitmap();
        OptionFilePath = m_strSavedOption;
    }
    void ReleaseBitmap()
    {
        if (m_dc.m_hDC != NULL)
        {
            ::SelectObject(m_dc.m_hDC, m_hOld);
            ::DeleteObject(m_hBitmap);
            ::DeleteDC(m_dc.Detach());
        }
    }
    // A fresh page over the bars, painted once.
    void LoadPage(const std::vector<KLineRecord>& bars, int nPeriod = 6)
    {
        m_pPage.reset();
        RECT rect = {0, 0, 800, 450};
        m_host.SetViewRect(rect);
        m_pPage.reset(new CCutTechAnalysis(&rect, &m_host, &m_entry, 3, nPeriod, 0));
        m_bars = bars;
        std::string packet = klinetest::BarAnswer(m_pPage->GetHolder(0)->GetKey(), AdvanceRequestIndex(0),
                                                  RequesterFieldOf(m_pPage.get()), bars);
        m_pPage->TakeAnswer((const BYTE*)packet.data(), (int)packet.size(), false);
        m_pMain = m_pPage->GetFigureById(TECH_ID_KLINE);
        ASSERT_NE(nullptr, m_pMain);
        m_pMain->SetView(&m_host);
        Paint();
    }
    void Paint()
    {
        if (m_dc.m_hDC == NULL)
        {
            HDC hScreen = ::GetDC(NULL);
            m_dc.Attach(::CreateCompatibleDC(hScreen));
            m_hBitmap = ::CreateCompatibleBitmap(hScreen, 800, 450);
            ::ReleaseDC(NULL, hScreen);
            m_hOld = ::SelectObject(m_dc.m_hDC, m_hBitmap);
        }
        ::PatBlt(m_dc.m_hDC, 0, 0, 800, 450, BLACKNESS);
        klinetest::PaintPage(*m_pPage, &m_dc);
    }
    COLORREF Pixel(POINT pt) { return ::GetPixel(m_dc.m_hDC, pt.x, pt.y); }
    // The pixel of a bar and value on the main figure.
    POINT At(double bar, double value)
    {
        FigureDataPoint data = {bar, value};
        return m_pMain->DataPointToPoint(data);
    }
    // The value in the middle of the figure's range.
    double MidValue(double f = 0.5) const
    {
        return m_pMain->m_valueMin.value + f * (m_pMain->m_valueMax.value - m_pMain->m_valueMin.value);
    }
    // Arms the tool, presses at a and drags the placing handle to b.
    CDrawLineObj* Place(int nKey, POINT a, POINT b)
    {
        m_host.m_dwToolState = (DWORD)nKey;
        m_host.m_nMouseMessage = WM_LBUTTONDOWN;
        if (m_pMain->HitTestHandle(a.x, a.y, &m_host, 1, 0) != HANDLE_STUDY)
            return NULL;
        m_host.m_nMouseMessage = WM_MOUSEMOVE;
        m_pMain->MoveHandle(HANDLE_STUDY, b.x, b.y, &m_host);
        m_host.m_nMouseMessage = WM_LBUTTONUP;
        m_host.m_dwToolState = 0;
        return m_pMain->GetCurrentStudy();
    }
    CDrawLineObj* PlaceOnBars(int nKey, int nBar1, double v1, int nBar2, double v2)
    {
        return Place(nKey, At(nBar1, v1), At(nBar2, v2));
    }
    // A press without a tool: the figure's hit test.
    int Click(POINT pt)
    {
        m_host.m_dwToolState = 0;
        m_host.m_nMouseMessage = WM_LBUTTONDOWN;
        return m_pMain->HitTestHandle(pt.x, pt.y, &m_host, 1, 0);
    }
    CString StudyFile() { return CKqMinuteFigure::LineStudyFilePath(&m_entry); }
    void SetOption(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue)
    {
        WritePrivateProfileStringA(lpszSection, lpszKey, lpszValue, OptionFilePath);
    }

    klinetest::FormulaWorld m_world;
    StudyHost m_host;
    StockEntry m_entry;
    std::vector<KLineRecord> m_bars;
    std::unique_ptr<CCutTechAnalysis> m_pPage;
    CDrawTechKLine* m_pMain = NULL;
    CDC m_dc;
    HBITMAP m_hBitmap = NULL;
    HGDIOBJ m_hOld = NULL;
    CString m_strSavedOption;
};

} // namespace studytest
