// A packet's parts handed straight to the handler a window's message map
// gives "PIM Comm Data": each part as the message would reach the window.
#include <gtest/gtest.h>
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "fw/Exception.h"
#include "fw/MessageMapCache.h"
#include "pages/CommDataWindowParts.h"
#include <string.h>
#include <vector>

namespace {

// What a part's handling saw: the part, and the thread's current message.
struct Seen
{
    LPARAM lPart;
    WPARAM wParam;
    HWND hCurrent;
    UINT nCurrent;
    WPARAM wCurrent;
    LPARAM lCurrent;
};

class PartsWnd : public CWnd
{
public:
    std::vector<Seen> m_seen;
    int m_nThrowAt = -1;   // the part whose handling throws
    int m_nDestroyAt = -1; // the part whose handling destroys the window

    BOOL Make() { return CreateEx(0, AfxRegisterWndClass(0), "parts", WS_POPUP, CRect(0, 0, 4, 4), NULL, 0); }
    // As the page view and the grid hand their parts.
    int Take(WPARAM wParam, const CommEventRecord* pParts, int nParts)
    {
        return TakeCommDataPartsByEntry(this, AfxGetMessageMapCache().Find(GetMessageMap(), g_nMsgCommData), wParam,
                                        pParts, nParts);
    }

protected:
    afx_msg LRESULT OnPart(WPARAM wParam, LPARAM lParam)
    {
        const MSG* pMsg = GetCurrentMessage();
        m_seen.push_back(Seen{lParam, wParam, pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam});
        const int n = (int)m_seen.size() - 1;
        if (n == m_nDestroyAt)
            DestroyWindow();
        if (n == m_nThrowAt)
            AfxThrowUserException();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PartsWnd, CWnd)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnPart)
END_MESSAGE_MAP()

// A class below that maps the message to a handler of its own.
class OtherPartsWnd : public PartsWnd
{
public:
    int m_nOther = 0;

protected:
    afx_msg LRESULT OnOtherPart(WPARAM, LPARAM)
    {
        m_nOther++;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OtherPartsWnd, PartsWnd)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnOtherPart)
END_MESSAGE_MAP()

std::vector<CommEventRecord> Parts(int n)
{
    std::vector<CommEventRecord> parts((size_t)n);
    for (int i = 0; i < n; i++)
    {
        memset(&parts[i], 0, sizeof(CommEventRecord));
        parts[i].lValue = i;
    }
    return parts;
}

class CommDataPartsByEntry : public testing::Test
{
protected:
    void SetUp() override { RegisterProgramMessages(); }
};

// Each part, the one whose handling throws among them, is taken in order
// with the part as the thread's current message, just as the window
// procedure hands it; the message of the moment is back afterwards.
TEST_F(CommDataPartsByEntry, EachPartIsTakenAsTheMessageWouldBeAnExceptionStoppingNoOther)
{
    const std::vector<CommEventRecord> parts = Parts(5);
    PartsWnd straight, sent;
    ASSERT_TRUE(straight.Make());
    ASSERT_TRUE(sent.Make());
    straight.m_nThrowAt = sent.m_nThrowAt = 2;
    const MSG before = *AfxGetCurrentMessage();
    EXPECT_EQ(straight.Take(1, parts.data(), 5), 5);
    EXPECT_EQ(TakeCommDataPartsWhileWindow(&sent, 1, parts.data(), 5), 5);
    ASSERT_EQ(straight.m_seen.size(), 5u);
    ASSERT_EQ(sent.m_seen.size(), 5u);
    for (size_t i = 0; i < 5; i++)
    {
        const Seen &a = straight.m_seen[i], &b = sent.m_seen[i];
        EXPECT_EQ(a.lPart, (LPARAM)&parts[i]) << i;
        EXPECT_EQ(a.wParam, (WPARAM)1) << i;
        EXPECT_EQ(a.hCurrent, straight.m_hWnd) << i;
        EXPECT_EQ(a.nCurrent, g_nMsgCommData) << i;
        EXPECT_EQ(a.wCurrent, (WPARAM)1) << i;
        EXPECT_EQ(a.lCurrent, (LPARAM)&parts[i]) << i;
        // The same as through the window procedure, but for the window.
        EXPECT_EQ(b.lPart, a.lPart) << i;
        EXPECT_EQ(b.hCurrent, sent.m_hWnd) << i;
        EXPECT_EQ(b.nCurrent, a.nCurrent) << i;
        EXPECT_EQ(b.lCurrent, a.lCurrent) << i;
    }
    const MSG after = *AfxGetCurrentMessage();
    EXPECT_EQ(after.hwnd, before.hwnd);
    EXPECT_EQ(after.message, before.message);
    EXPECT_EQ(after.lParam, before.lParam);
    straight.DestroyWindow();
    sent.DestroyWindow();
}

// A window that goes while it takes a part takes no more; a class that
// maps the message to its own handler gets it there; a window whose map
// takes no such message gets the parts through its window procedure.
TEST_F(CommDataPartsByEntry, AWindowGoingTakesNoMoreAndTheObjectsOwnMapDecides)
{
    const std::vector<CommEventRecord> parts = Parts(6);
    PartsWnd going;
    ASSERT_TRUE(going.Make());
    going.m_nDestroyAt = 3;
    EXPECT_EQ(going.Take(0, parts.data(), 6), 4);
    EXPECT_EQ(going.m_seen.size(), 4u);

    OtherPartsWnd other;
    ASSERT_TRUE(other.Make());
    EXPECT_EQ(other.Take(0, parts.data(), 6), 6);
    EXPECT_EQ(other.m_nOther, 6);
    EXPECT_TRUE(other.m_seen.empty());
    other.DestroyWindow();

    PartsWnd none;
    ASSERT_TRUE(none.Make());
    EXPECT_EQ(TakeCommDataPartsByEntry(&none, NULL, 0, parts.data(), 6), 6);
    EXPECT_EQ(none.m_seen.size(), 6u); // the window procedure found the handler
    none.DestroyWindow();
}

} // namespace
