// The screen capture driven with the real mouse and keyboard: a drag either
// way, the tracker's handles, a click outside, the hint box's jump, the
// right button, Escape twice, the double-click's title controls, and the
// saved picture (file and clipboard).
#include <gtest/gtest.h>
#include "features/tools/CatchScreenDlg.h"
#include "features/tools/ToolsRes.h"
#include "support/InputThread.h"
#include "support/RealClick.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <functional>
#include <string>
#include <thread>

using namespace testsupport;

namespace {

const char HINT_START[] = "\r\n\r\n\r\n·按下鼠标左键不放选择截取\r\n 范围\r\n·按ESC键退出";
const char HINT_ADJUST[] = "\r\n\r\n\r\n·用鼠标左键调整截取范围的\r\n 大小和位置\r\n·截取范围内双击鼠标左键保存\r\n"
                           " 图像，结束操作\r\n·点击鼠标右键重新选择";

std::string Text(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

CRect Normalised(CRect r)
{
    r.NormalizeRect();
    return r;
}

// Real input, as a user gives it: the pointer moved (and seen there), a
// button pressed or let go at a point, a key.
//
// Under Wine an injected move also warps the X pointer, and the thread of
// the window under it turns the warp's motion event into a move of its own
// when it next reads its X events (so does the place of the pointer when a
// window is mapped under it). On a busy machine that comes after the
// test's next steps: the pointer jumps back to where it was a while ago,
// then on along the same path. That thread passes over the motion events
// older than its own last warp only, so the script's events are sent
// through the dialog's thread (testsupport::InputThread). A button is sent
// with the point it is meant for, in the same input (the pointer goes there
// first), never left to act wherever the pointer happens to be; and a step
// waits for what the dialog made of it, not for the pointer.
INPUT MouseInput(int x, int y, DWORD dwFlags)
{
    return AbsoluteMouseInput(CPoint(x, y), dwFlags);
}

void MouseTo(int x, int y)
{
    INPUT input = MouseInput(x, y, 0);
    SendInputOnTaker(1, &input);
    POINT pt;
    EXPECT_TRUE(WaitFor([&] { return ::GetCursorPos(&pt) && pt.x == x && pt.y == y; },
                        "the pointer at " + std::to_string(x) + "," + std::to_string(y)));
}

// The capture of the running test: presses and keys go to it once it is the
// foreground window.
HWND s_hCapture = NULL;

void KeepCaptureInFront()
{
    if (s_hCapture == NULL || !::IsWindow(s_hCapture))
        return;
    EXPECT_TRUE(WaitFor([] { return ::GetForegroundWindow() == s_hCapture; }, "the capture in the foreground"));
}

// A button pressed or let go at the point. A press waits for the capture
// in front and for the window meant to take it (the capture unless said)
// under the point: the hint box runs from the pointer only once its
// thread has seen the pointer over it. A time of its own (0: the time it
// is sent) keeps the clicks of one double click within the double-click
// time however long the machine keeps the test from sending the second.
void Button(CPoint pt, DWORD dwFlags, HWND hTarget = NULL, DWORD dwTime = 0)
{
    if (dwFlags & (MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_RIGHTDOWN))
    {
        KeepCaptureInFront();
        if (hTarget == NULL)
            hTarget = s_hCapture;
        if (hTarget != NULL)
        {
            EXPECT_TRUE(WaitFor([&] { return ::WindowFromPoint(pt) == hTarget; },
                                "the window to press under " + std::to_string(pt.x) + "," + std::to_string(pt.y)));
        }
    }
    INPUT input = MouseInput(pt.x, pt.y, dwFlags);
    input.mi.time = dwTime;
    SendInputOnTaker(1, &input);
}

void Click(CPoint pt, HWND hTarget = NULL)
{
    MouseTo(pt.x, pt.y);
    Button(pt, MOUSEEVENTF_LEFTDOWN, hTarget);
    Button(pt, MOUSEEVENTF_LEFTUP);
}

void Key(WORD vk)
{
    KeepCaptureInFront();
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = vk;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInputOnTaker(2, inputs);
}

// A drag whose button is let go, at its end, once the dialog has seen the
// pointer there (the condition). The dialog hides its hint box as the
// button goes down, before any move (else the first move, over the box,
// may go to the box in the dialog's place): the moves wait for that.
void Drag(CPoint from, CPoint to, const std::function<bool()>& seen)
{
    MouseTo(from.x, from.y);
    Button(from, MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(WaitFor([] { return !::IsWindowVisible(::GetDlgItem(s_hCapture, IDC_CS_HINT)); },
                        "the hint box hidden by the press"));
    MouseTo((from.x + to.x) / 2, (from.y + to.y) / 2);
    MouseTo(to.x, to.y);
    EXPECT_TRUE(WaitFor(seen, "the drag's end seen at " + std::to_string(to.x) + "," + std::to_string(to.y)));
    Button(to, MOUSEEVENTF_LEFTUP);
}

std::string WindowText(HWND hWnd)
{
    char sz[512] = "";
    ::GetWindowTextA(hWnd, sz, sizeof(sz));
    return sz;
}

struct ThreadWindowFind
{
    std::function<bool(HWND)> test;
    HWND hFound;
};

BOOL CALLBACK FindThreadWindow(HWND hWnd, LPARAM lParam)
{
    ThreadWindowFind* pFind = (ThreadWindowFind*)lParam;
    if (::IsWindowVisible(hWnd) && pFind->test(hWnd))
    {
        pFind->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

// A shown top-level window of the thread that passes the test, or NULL.
HWND FindShown(DWORD dwThread, std::function<bool(HWND)> test)
{
    ThreadWindowFind find = {test, NULL};
    ::EnumThreadWindows(dwThread, FindThreadWindow, (LPARAM)&find);
    return find.hFound;
}

// A red window under the area the tests select, shown on the screen (on
// top, so that no window of a test running beside takes its place).
class RedWindow
{
public:
    RedWindow()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandle(NULL);
        wc.hbrBackground = ::CreateSolidBrush(RGB(255, 0, 0));
        wc.lpszClassName = "CaptureTestRed";
        ::RegisterClassA(&wc);
        m_hWnd = ::CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "CaptureTestRed", "", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400,
                                   NULL, NULL, wc.hInstance, NULL);
        ::UpdateWindow(m_hWnd);
        EXPECT_TRUE(PumpUntil([] { return ScreenPixel(150, 150) == RGB(255, 0, 0); }, "the red window on the screen"));
    }
    ~RedWindow() { ::DestroyWindow(m_hWnd); }
    static COLORREF ScreenPixel(int x, int y)
    {
        HDC hDC = ::GetDC(NULL);
        const COLORREF cr = ::GetPixel(hDC, x, y);
        ::ReleaseDC(NULL, hDC);
        return cr;
    }

private:
    HWND m_hWnd;
};

// The capture dialog run modally on this thread while the script runs on
// a thread of its own; the script's last step must close the dialog.
class CaptureTest : public testing::Test
{
protected:
    void RunWithScript(CCatchScreenDlg& dialog, std::function<void(CCatchScreenDlg&, HWND)> script)
    {
        const DWORD dwThread = ::GetCurrentThreadId();
        // The script's events go through this thread, whose dialog takes
        // them (its modal loop takes the calls).
        const InputThread taker;
        std::thread driver([&] {
            HWND hDialog = NULL;
            ASSERT_TRUE(WaitFor([&] {
                hDialog = dialog.GetSafeHwnd();
                return hDialog != NULL && ::IsWindowVisible(hDialog) && ::GetForegroundWindow() == hDialog;
            }, "the capture over the screen"));
            (void)dwThread;
            s_hCapture = hDialog;
            script(dialog, hDialog);
            s_hCapture = NULL;
        });
        dialog.DoModal();
        driver.join();
    }
};

TEST_F(CaptureTest, DragsEitherWayAdjustsAndClearsWithEscape)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN);
    RedWindow red;
    CCatchScreenDlg dialog;
    RunWithScript(dialog, [&](CCatchScreenDlg& dlg, HWND hDialog) {
        HWND hHint = ::GetDlgItem(hDialog, IDC_CS_HINT);
        EXPECT_EQ(HINT_START, WindowText(hHint));

        // lower right to upper left: the area between, from one pixel
        // right of and below the anchor
        Drag(CPoint(300, 250), CPoint(100, 80), [&] { return Text(dlg.GetSelection()) == "301,251,100,80"; });
        ASSERT_TRUE(WaitFor([&] { return !dlg.IsSelecting() && dlg.HasSelection(); }, "the selection"));
        EXPECT_EQ("301,251,100,80", Text(dlg.GetSelection()));
        EXPECT_EQ("100,80,301,251", Text(Normalised(dlg.GetSelection())));
        EXPECT_TRUE(WaitFor([&] { return WindowText(hHint) == HINT_ADJUST && ::IsWindowVisible(hHint); },
                            "the hint on adjusting"));
        // the dialog shows the frozen screen; the frame is it inverted, one
        // pixel outside the selection. The box of figures drawn beside the
        // pointer during the drag is gone once the dialog has repainted
        // after the button went up.
        EXPECT_TRUE(WaitFor([&] {
            return RedWindow::ScreenPixel(99, 150) == RGB(0, 255, 255) &&
                   RedWindow::ScreenPixel(150, 150) == RGB(255, 0, 0) &&
                   RedWindow::ScreenPixel(450, 350) == RGB(255, 0, 0);
        }, "the inverted frame at x 99 around the frozen screen"));
        EXPECT_EQ(RGB(0, 255, 255), RedWindow::ScreenPixel(99, 150));
        EXPECT_EQ(RGB(255, 0, 0), RedWindow::ScreenPixel(150, 150));
        EXPECT_EQ(RGB(255, 0, 0), RedWindow::ScreenPixel(450, 350));

        // a click outside the selection changes nothing
        Click(CPoint(600, 500));
        MouseTo(610, 505);
        EXPECT_TRUE(WaitFor([&] { return WindowText(hHint) == HINT_ADJUST && ::IsWindowVisible(hHint); },
                            "the click taken"));
        EXPECT_EQ("100,80,301,251", Text(Normalised(dlg.GetSelection())));

        // the top-left handle moves the top-left corner
        Drag(CPoint(102, 82), CPoint(90, 70), [&] { return Text(Normalised(dlg.GetSelection())) == "88,68,301,251"; });
        EXPECT_TRUE(WaitFor([&] { return Text(Normalised(dlg.GetSelection())) == "88,68,301,251"; },
                            "the corner moved"));
        // the inside moves the whole rectangle
        Drag(CPoint(200, 150), CPoint(210, 160), [&] { return Text(Normalised(dlg.GetSelection())) == "98,78,311,261"; });
        EXPECT_TRUE(WaitFor([&] { return Text(Normalised(dlg.GetSelection())) == "98,78,311,261"; },
                            "the rectangle moved"));

        // the hint box jumps to the other side each time the mouse comes
        // over it (it has already jumped once the drags passed it)
        CRect rectHint;
        for (int i = 0; i < 2; ++i)
        {
            ::GetWindowRect(hHint, &rectHint);
            const int nOther = rectHint.left == 10 ? cx - 180 : 10;
            EXPECT_TRUE(rectHint.left == 10 || rectHint.left == cx - 180) << rectHint.left;
            EXPECT_EQ(10, rectHint.top);
            MouseTo(rectHint.left + 20, rectHint.top + 20);
            EXPECT_TRUE(WaitFor([&] {
                ::GetWindowRect(hHint, &rectHint);
                return rectHint.left == nOther;
            }, "the hint box on the other side"));
        }

        // Escape drops the selection and keeps the dialog
        MouseTo(600, 500);
        Key(VK_ESCAPE);
        EXPECT_TRUE(WaitFor([&] { return !dlg.HasSelection() && WindowText(hHint) == HINT_START; },
                            "the selection dropped"));
        EXPECT_TRUE(::IsWindowVisible(hDialog));

        // upper left to lower right: the same area but for the anchor's pixel
        Drag(CPoint(100, 80), CPoint(300, 250), [&] { return Text(dlg.GetSelection()) == "101,81,300,250"; });
        EXPECT_TRUE(WaitFor([&] { return !dlg.IsSelecting() && dlg.HasSelection(); }, "the second selection"));
        EXPECT_EQ("101,81,300,250", Text(dlg.GetSelection()));

        // the right button drops it too, and hides nothing that shows
        MouseTo(200, 150);
        Button(CPoint(200, 150), MOUSEEVENTF_RIGHTDOWN);
        Button(CPoint(200, 150), MOUSEEVENTF_RIGHTUP);
        EXPECT_TRUE(WaitFor([&] { return !dlg.HasSelection(); }, "the right button's drop"));
        EXPECT_EQ("-1,-1,-1,-1", Text(dlg.GetSelection()));

        // a second Escape without a selection closes
        Drag(CPoint(100, 80), CPoint(300, 250), [&] { return Text(dlg.GetSelection()) == "101,81,300,250"; });
        EXPECT_TRUE(WaitFor([&] { return dlg.HasSelection() && !dlg.IsSelecting(); }, "a third selection"));
        Key(VK_ESCAPE);
        EXPECT_TRUE(WaitFor([&] { return !dlg.HasSelection(); }, "the first Escape"));
        EXPECT_TRUE(::IsWindowVisible(hDialog));
        Key(VK_ESCAPE);
        EXPECT_TRUE(WaitFor([&] { return !::IsWindow(hDialog); }, "the capture closed"));
    });
}

// Double-click inside: title and source above and below the selection; the
// button saves a bitmap of the display's depth with both bands, puts it on
// the clipboard and says so.
TEST_F(CaptureTest, SavesTheSelectionWithTitleAndSource)
{
    const std::string strFolder = MakeTempFolder("capture");
    const std::string strPath = strFolder + "\\pic.bmp";
    const DWORD dwThread = ::GetCurrentThreadId();
    std::string strSaidText;

    if (::OpenClipboard(NULL))
    {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    RedWindow red;
    CCatchScreenDlg dialog;
    RunWithScript(dialog, [&](CCatchScreenDlg& dlg, HWND hDialog) {
        Drag(CPoint(100, 80), CPoint(300, 250), [&] { return Text(dlg.GetSelection()) == "101,81,300,250"; });
        ASSERT_TRUE(WaitFor([&] { return dlg.HasSelection() && !dlg.IsSelecting(); }, "the selection"));
        const CPoint inside(200, 160);
        MouseTo(inside.x, inside.y);
        const DWORD dwClick = ::GetTickCount();
        Button(inside, MOUSEEVENTF_LEFTDOWN, NULL, dwClick);
        Button(inside, MOUSEEVENTF_LEFTUP, NULL, dwClick + 1);
        Button(inside, MOUSEEVENTF_LEFTDOWN, NULL, dwClick + 2);
        Button(inside, MOUSEEVENTF_LEFTUP, NULL, dwClick + 3);
        HWND hTitle = ::GetDlgItem(hDialog, IDC_CS_TITLE);
        HWND hSave = ::GetDlgItem(hDialog, IDC_CS_SAVE);
        ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(hTitle) && ::IsWindowVisible(hSave); },
                            "the title controls"));
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(hDialog, IDC_CS_SOURCE)));
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(hDialog, IDC_CS_PROMPT)));
        CRect rectTitle, rectSave;
        ::GetWindowRect(hTitle, &rectTitle);
        ::GetWindowRect(hSave, &rectSave);
        EXPECT_EQ(100, rectTitle.left);   // the true rectangle's left
        EXPECT_EQ(80 - 10, rectTitle.top);
        EXPECT_EQ(251 + 30, rectSave.top);
        ::SendMessageA(hTitle, WM_SETTEXT, 0, (LPARAM)"标题");
        ::SendMessageA(::GetDlgItem(hDialog, IDC_CS_SOURCE), WM_SETTEXT, 0, (LPARAM)"来源");

        Click(rectSave.CenterPoint(), hSave);
        HWND hFileDialog = NULL;
        ASSERT_TRUE(WaitFor([&] {
            hFileDialog = FindShown(dwThread, [](HWND h) {
                return ::GetDlgItem(h, 1148) != NULL || ::GetDlgItem(h, 1152) != NULL;
            });
            return hFileDialog != NULL;
        }, "the save dialog"));
        HWND hName = ::GetDlgItem(hFileDialog, 1148);
        if (hName == NULL)
            hName = ::GetDlgItem(hFileDialog, 1152);
        ::SendMessageA(hName, WM_SETTEXT, 0, (LPARAM)strPath.c_str());
        ::PostMessageA(hFileDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hFileDialog, IDOK));
        HWND hBox = NULL;
        ASSERT_TRUE(WaitFor([&] {
            hBox = FindShown(dwThread, [](HWND h) { return WindowText(h) == "提示"; });
            return hBox != NULL;
        }, "the saved prompt"));
        char sz[256] = "";
        ::GetDlgItemTextA(hBox, 0xFFFF, sz, sizeof(sz));
        strSaidText = sz;
        ::PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_TRUE(WaitFor([&] { return !::IsWindow(hDialog); }, "the capture closed"));
    });
    EXPECT_EQ("保存完毕！", strSaidText);

    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(strPath, bytes));
    ASSERT_GT(bytes.size(), 54u);
    const BITMAPFILEHEADER* pFile = (const BITMAPFILEHEADER*)bytes.data();
    const BITMAPINFOHEADER* pInfo = (const BITMAPINFOHEADER*)(bytes.data() + 14);
    EXPECT_EQ(0x4D42, pFile->bfType);
    EXPECT_EQ(bytes.size(), pFile->bfSize);
    HDC hScreen = ::GetDC(NULL);
    const int nDepth = ::GetDeviceCaps(hScreen, BITSPIXEL) * ::GetDeviceCaps(hScreen, PLANES);
    ::ReleaseDC(NULL, hScreen);
    if (nDepth > 8)
    {
        EXPECT_EQ(24, pInfo->biBitCount);
        EXPECT_EQ(54u, pFile->bfOffBits);
    }
    EXPECT_EQ(40u, pInfo->biSize);
    EXPECT_EQ(199, pInfo->biWidth);             // 101 .. 300
    EXPECT_EQ(169 + 25 + 25, pInfo->biHeight);  // 81 .. 250 and the two bands
    EXPECT_EQ((DWORD)BI_RGB, pInfo->biCompression);
    if (pInfo->biBitCount == 24)
    {
        // bottom-up rows: the source band, the picture (red), the title band
        const size_t nRow = ((24 * 199 + 31) / 32) * 4;
        auto pixel = [&](int x, int yFromTop) {
            const BYTE* p = (const BYTE*)bytes.data() + 54 + (size_t)(pInfo->biHeight - 1 - yFromTop) * nRow + x * 3;
            return RGB(p[2], p[1], p[0]);
        };
        EXPECT_EQ(RGB(255, 0, 0), pixel(100, 25 + 80));
        EXPECT_EQ(RGB(255, 255, 255), pixel(198, 2));     // the title band's white
        EXPECT_EQ(RGB(255, 255, 255), pixel(198, 169 + 25 + 20));
    }
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_BITMAP));
    RemoveFolderTree(strFolder);
}

// The picture of a rectangle past the screen's edge is clipped to the
// screen; a long title takes two bands.
TEST_F(CaptureTest, ClipsToTheScreenAndWidensTheBands)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN);
    const int cy = ::GetSystemMetrics(SM_CYSCREEN);
    CCatchScreenDlg dialog;
    struct Case
    {
        CRect rect;
        const char* pszTitle;
        BOOL bTexts;
        int nWidth, nHeight;
    } cases[] = {
        {CRect(cx - 50, cy - 40, cx + 100, cy + 100), "", FALSE, 50, 40 + 50},
        {CRect(-30, -20, 10, 20), "", TRUE, 10, 20 + 50},
        {CRect(0, 0, 10, 10), "0123456789ab", TRUE, 10, 10 + 50 + 25},
        {CRect(5, 5, 5, 30), "", TRUE, 0, 0},
    };
    for (const Case& c : cases)
    {
        dialog.m_strTitle = c.pszTitle;
        HBITMAP hBitmap = dialog.CaptureRect(c.rect, c.bTexts);
        if (c.nWidth == 0)
        {
            EXPECT_EQ(NULL, hBitmap);
            continue;
        }
        ASSERT_TRUE(hBitmap != NULL);
        BITMAP info = {};
        ::GetObject(hBitmap, sizeof(info), &info);
        EXPECT_EQ(c.nWidth, info.bmWidth) << Text(c.rect);
        EXPECT_EQ(c.nHeight, info.bmHeight) << Text(c.rect);
        ::DeleteObject(hBitmap);
    }
    EXPECT_FALSE(CCatchScreenDlg::SaveBitmapFile(NULL, "x.bmp"));
}

} // namespace
