// The walks' road: the menus' road with the page a walk starts from, and the
// way back to it after each entry: the board alone over the page area, or a
// page opened from the board (opened anew when an entry changed it).
#pragma once
#include "road/menus/MenuRoad.h"
#include "road/menus/MenuWalk.h"
#include <functional>
#include <string>

namespace menuroad {

class MenuWalkRoad : public MenuRoad
{
protected:
    // The walk's page opened once the program is up, when the walk is not
    // the board's.
    void SetUp() override
    {
        MenuRoad::SetUp();
        if (HasFatalFailure() || !WalksAPage())
            return;
        ASSERT_TRUE(SetUpPage());
    }
    virtual bool WalksAPage() const { return false; }
    // The board alone, in front, over the whole page area.
    bool BoardHome()
    {
        if (!BackToBoard())
            return false;
        if (IsZoomed(m_hBoard))
            return true;
        SendMessageA(PageArea(), WM_MDIMAXIMIZE, (WPARAM)m_hBoard, 0);
        return testsupport::WaitFor([&] { return IsZoomed(m_hBoard) != FALSE; }, "the board over the page area") &&
               Steady(PageArea());
    }

    // The walk's page, opened from the board: 990001's K-line page unless
    // the walk says otherwise.
    virtual bool OpenPage() { return OpenKLine(); }
    // Opens the walk's page and keeps what it is.
    bool SetUpPage()
    {
        if (!OpenPage())
            return false;
        m_hPage = m_road.ActiveFrame();
        m_strPage = Page();
        return m_hPage != m_hBoard;
    }
    // The page frame in front, its title and its view.
    std::string Page() const
    {
        HWND hView = m_road.ActiveView();
        return TextOf(m_road.ActiveFrame()) + "/" + (hView != NULL ? ClassOf(hView) : std::string());
    }
    // The walk's page alone over the board, in front; opened anew when an
    // entry changed the page.
    bool PageHome(bool bTouched)
    {
        const ::testing::AssertionResult back = PageAgain(bTouched);
        if (!back)
            std::cout << "  back to the walk's page: " << back.message() << std::endl;
        return (bool)back;
    }
    // Each step of going back names itself when it fails.
    ::testing::AssertionResult PageAgain(bool bTouched)
    {
        for (const HWND hFrame : programwindows::PageFrames(m_road.Main()))
            if (hFrame != m_hBoard && hFrame != m_hPage)
                SendMessageA(hFrame, WM_CLOSE, 0, 0);
        ::testing::AssertionResult step = testsupport::WaitFor(
            [&] { return programwindows::PageFrames(m_road.Main()).size() <= 2; }, "the pages the entry opened closed");
        if (!step)
            return step;
        if (!bTouched && IsWindow(m_hPage))
        {
            if (m_road.ActiveFrame() != m_hPage)
                SendMessageA(PageArea(), WM_MDIACTIVATE, (WPARAM)m_hPage, 0);
            step = testsupport::WaitFor([&] { return m_road.ActiveFrame() == m_hPage && Page() == m_strPage; },
                                        "the walk's page in front");
            return step ? Rest(PageArea()) : step;
        }
        if (IsWindow(m_hPage))
            SendMessageA(m_hPage, WM_CLOSE, 0, 0);
        if (!BackToBoard())
            return ::testing::AssertionFailure() << "the board alone again";
        if (!OpenPage())
            return ::testing::AssertionFailure() << "the walk's page opened again";
        m_hPage = m_road.ActiveFrame();
        if (Page() != m_strPage)
            return ::testing::AssertionFailure() << "the page opened again is " << Utf8(Page()) << ", not "
                                                 << Utf8(m_strPage);
        return ::testing::AssertionSuccess();
    }

    HWND m_hPage = NULL;
    std::string m_strPage;
};

} // namespace menuroad
