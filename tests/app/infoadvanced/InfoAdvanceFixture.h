// The advanced information page in the main frame of the test process: the
// program's page template of type 26045 opens a CInfoAdvanceFrame over a
// small market (the Shanghai index 1A0001, the Shenzhen index 2A01, shares
// 600000, 000001, 000002); every request cycle the page submits is kept.
#pragma once
#include <gtest/gtest.h>
#include "app/frames/TestMainFrame.h"
#include "app/frames/PageFrameCleanup.h"
#include "chart/ChartTestSupport.h"
#include "app/InfoAdvanceFrame.h"
#include "app/VelmoranApp.h"
#include "base/AppProfile.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/ZizeDavDll.h"
#include "chart/pageview/PageViewRegistration.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "info/advanced/InfoAdvanceViewBase.h"
#include "info/trees/InfoPageEnvelope.h"
#include "info/trees/InfoPageRegistration.h"
#include "market/PimMain.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "market/StockLookup.h"
#include "pages/KqControlApp.h"
#include "pages/PageFrames.h"
#include "support/Waits.h"
#include "support/RealClick.h"
#include <string>
#include <vector>

namespace infoadvancetest {

// One request cycle as it left: the parts of its composite (their types
// and the codes of their keys at +8), or a packet sent alone.
struct Cycle
{
    std::vector<WORD> types;
    std::vector<std::string> keyCodes;
};

inline std::string Trimmed(const char* p, size_t n)
{
    std::string s(p, strnlen(p, n));
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

inline void AddPart(Cycle& cycle, const std::string& part)
{
    if (part.size() < 16)
        return;
    cycle.types.push_back(*(const WORD*)part.data());
    cycle.keyCodes.push_back(Trimmed(part.data() + 10, 6));
}

// Every cycle sent since the last clear (the batches sent first).
inline std::vector<Cycle> Cycles()
{
    testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the request batches sent");
    std::vector<Cycle> cycles;
    for (const std::string& str : charttest::SentComposites())
    {
        Cycle cycle;
        if (str.size() >= 18 && *(const WORD*)str.data() == 0x8FFE)
        {
            const WORD wCount = *(const WORD*)&str[16];
            size_t nAt = 18 + 2 * (size_t)wCount;
            for (int i = 0; i < wCount && nAt <= str.size(); ++i)
            {
                const short nLength = *(const short*)&str[18 + 2 * i];
                if (nLength < 2 || nAt + nLength > str.size())
                    break;
                AddPart(cycle, str.substr(nAt, nLength));
                nAt += nLength;
            }
        }
        else
            AddPart(cycle, str);
        cycles.push_back(cycle);
    }
    return cycles;
}

inline void ClearCycles()
{
    testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the request batches sent");
    charttest::SentComposites().clear();
}

inline bool CycleNames(const Cycle& cycle, const std::string& code)
{
    for (const std::string& s : cycle.keyCodes)
        if (s == code)
            return true;
    return false;
}

inline std::string CodeOf(const StockEntry* pEntry)
{
    return pEntry != NULL ? Trimmed(pEntry->m_key.szCode, 6) : std::string();
}

inline std::string ProfileText(LPCSTR lpszSection, LPCSTR lpszKey)
{
    CString str;
    ReadAppProfileString(lpszSection, lpszKey, "", str);
    return (LPCSTR)str;
}

inline void SetProfile(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue)
{
    AfxGetApp()->WriteProfileString(lpszSection, lpszKey, lpszValue);
}

// The page's remembered tabs, security and splitter states forgotten.
inline void ForgetRemembered()
{
    for (LPCSTR lpszKey : {"LastView1", "LastView2", "LastView4", "LastView8", "LastCode"})
        AfxGetApp()->WriteProfileString("UserData", lpszKey, NULL);
    AfxGetApp()->WriteProfileString("SplitterWnd", NULL, NULL);
}

class InfoAdvancePage : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        charttest::AddMarket(0x1100, {{0, {"1A0001", "1A0002"}}, {1, {"600000", "600001"}}});
        charttest::AddMarket(0x1200, {{0, {"2A01"}}, {1, {"000001", "000002"}}});
        RegisterChartPageViews();
        RegisterInfoPageViews();
        s_pMain = OpenTestMainFrame();
        ASSERT_NE(s_pMain, (CMainFrame*)NULL);
        s_pMain->ShowWindow(SW_SHOW);
    }
    static void TearDownTestSuite()
    {
        if (s_pMain != NULL)
        {
            DestroyAllPageFrames(s_pMain);
            s_pMain->DestroyWindow();
        }
        GetVelmoranApp()->m_pMainWnd = NULL;
        s_pMain = NULL;
    }
    void SetUp() override
    {
        // Each test starts from a page that remembers nothing of another's.
        ForgetRemembered();
        g_pfnSendRequest = &charttest::CaptureComposite;
        ClearCycles();
    }
    void TearDown() override
    {
        CloseFrame();
        testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the last cycle sent");
        g_pfnSendRequest = NULL;
    }
    // Opens the page as the page framework does (its type's template).
    CInfoAdvanceFrame* OpenFrame()
    {
        CloseFrame();
        CKqChildFrame* pFrame = CreatePageFrame(PAGE_TYPE_INFO_ADVANCE, 1, NULL, NULL, NULL);
        m_pFrame = DYNAMIC_DOWNCAST(CInfoAdvanceFrame, pFrame);
        return m_pFrame;
    }
    void CloseFrame()
    {
        if (m_pFrame != NULL && m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow();
        m_pFrame = NULL;
    }
    CInfoAdvanceViewBase* Pane(int nPane) { return m_pFrame->GetPaneView(nPane); }
    // The texts of the pane's tabs, left to right.
    std::vector<std::string> TabTexts(int nPane)
    {
        std::vector<std::string> texts;
        CPimCoolTab* pBar = Pane(nPane)->GetTabBar();
        for (int i = 0; pBar != NULL && i < pBar->GetItemCount(); ++i)
            texts.push_back((LPCSTR)pBar->GetTabItem(i)->m_strText);
        return texts;
    }
    LRESULT Operate(WPARAM wParam, InfoPageEnvelope envelope)
    {
        return m_pFrame->SendMessage(g_nMsgInfoModuleOperate, wParam, (LPARAM)&envelope);
    }
    static StockEntry* Stock(LPCSTR lpszCode)
    {
        return FindStock(lpszCode, 0, TEXT_SEARCH_CODE | TEXT_SEARCH_NO_DEFAULT, FALSE);
    }

    static CMainFrame* s_pMain;
    CInfoAdvanceFrame* m_pFrame = NULL;
};

inline CMainFrame* InfoAdvancePage::s_pMain = NULL;

} // namespace infoadvancetest
