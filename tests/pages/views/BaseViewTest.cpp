// The base view: drawn objects painted through the memory bitmap, their
// handles dragged with the mouse, and the printed page's header and footer
// (read from an enhanced metafile).
#include "PageViewFixture.h"
#include "base/SysPath.h"
#include "chart/objects/KqDrawObj.h"
#include "fw/PrintInfo.h"
#include <string>
#include <vector>

using namespace pagetest;

namespace {

// A drawn object that paints its rectangle red and notes double clicks.
class RedObject : public CKqDrawObj
{
public:
    // Shown from the start, because the view skips hidden objects when it draws.
    explicit RedObject(const RECT& rc) : CKqDrawObj(&rc) { Show(1, NULL); }
    void Draw(CDC* pDC, int, int) override
    {
        nDraws++;
        CRect rc = m_rect;
        pDC->FillSolidRect(&rc, RGB(255, 0, 0));
    }
    void OnHandleDoubleClick(int nHandle, CKqView*) override { nDoubleClicked = nHandle; }
    int nDraws = 0;
    int nDoubleClicked = -1;
};

// Packs a logical point as the lParam of a mouse message. Such messages carry client pixels, so
// the point goes through the view's own mapping first.
LPARAM DevicePoint(CKqBaseView* pView, int x, int y)
{
    POINT pt = { x, y };
    pView->LogicalToDevicePoint(&pt);
    return MAKELPARAM(pt.x, pt.y);
}

// The colour of a pixel of a .bmp file.
COLORREF BitmapPixel(const std::string& strPath, int x, int y)
{
    // The DIB section keeps the colour format of the file, so GetPixel reads the saved colours and
    // not ones converted for the screen.
    HBITMAP hBitmap = (HBITMAP)LoadImageA(NULL, strPath.c_str(), IMAGE_BITMAP, 0, 0,
                                          LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    // CLR_INVALID equals no real colour, so a file that fails to load also fails the caller's
    // comparison.
    if (hBitmap == NULL)
        return CLR_INVALID;
    HDC hdc = CreateCompatibleDC(NULL);
    HGDIOBJ hOld = SelectObject(hdc, hBitmap);
    COLORREF cr = GetPixel(hdc, x, y);
    // The bitmap has to be out of the DC before it is deleted.
    SelectObject(hdc, hOld);
    DeleteDC(hdc);
    DeleteObject(hBitmap);
    return cr;
}

// The texts an enhanced metafile draws, with their reference points.
struct DrawnText
{
    std::string text;
    POINT pt;
};

// The texts an enhanced metafile draws, with their reference points in
// device units (the records keep logical points; the mapping records that
// come before a text give its device position).
struct TextCollector
{
    std::vector<DrawnText> texts;
    POINT org = { 0, 0 };
    // Extents of 1 give a one-to-one scale until a mapping record arrives and keep the divisor in
    // CollectTexts from being zero.
    SIZE winExt = { 1, 1 }, viewExt = { 1, 1 };
};

// Called for each record in the order of drawing. The mapping records update the collector's
// state, and a text is converted with the state reached by then, so later mapping changes do not
// move it.
int CALLBACK CollectTexts(HDC, HANDLETABLE*, const ENHMETARECORD* pRecord, int, LPARAM lParam)
{
    TextCollector* p = (TextCollector*)lParam;
    switch (pRecord->iType)
    {
    case EMR_SETWINDOWORGEX:
        p->org.x = ((const EMRSETWINDOWORGEX*)pRecord)->ptlOrigin.x;
        p->org.y = ((const EMRSETWINDOWORGEX*)pRecord)->ptlOrigin.y;
        break;
    case EMR_SETWINDOWEXTEX:
        p->winExt.cx = ((const EMRSETWINDOWEXTEX*)pRecord)->szlExtent.cx;
        p->winExt.cy = ((const EMRSETWINDOWEXTEX*)pRecord)->szlExtent.cy;
        break;
    case EMR_SETVIEWPORTEXTEX:
        p->viewExt.cx = ((const EMRSETVIEWPORTEXTEX*)pRecord)->szlExtent.cx;
        p->viewExt.cy = ((const EMRSETVIEWPORTEXTEX*)pRecord)->szlExtent.cy;
        break;
    case EMR_EXTTEXTOUTW:
    {
        const EMREXTTEXTOUTW* pText = (const EMREXTTEXTOUTW*)pRecord;
        // offString counts bytes from the start of the record, hence the cast to BYTE before
        // adding.
        const WCHAR* pw = (const WCHAR*)((const BYTE*)pText + pText->emrtext.offString);
        char sz[512] = "";
        // Code page 936 yields the bytes the tests' Chinese literals are compared with. nChars
        // counts no terminator, so the zeroed buffer supplies it and its last byte is held back.
        WideCharToMultiByte(936, 0, pw, (int)pText->emrtext.nChars, sz, sizeof(sz) - 1, NULL, NULL);
        // Device position = (logical - window origin) * viewport extent / window extent. With
        // origin 50, viewport extent 2 and window extent 1, a reference point at 150 lands at 200.
        POINT pt = { MulDiv(pText->emrtext.ptlReference.x - p->org.x, p->viewExt.cx, p->winExt.cx),
                     MulDiv(pText->emrtext.ptlReference.y - p->org.y, p->viewExt.cy, p->winExt.cy) };
        p->texts.push_back({ sz, pt });
        break;
    }
    default:
        break;
    }
    // A non-zero answer keeps the enumeration going.
    return 1;
}

// Gives the first text that contains the part, or nullptr. The pointer leads into the vector, so
// it holds only while the vector lives unchanged.
const DrawnText* FindText(const std::vector<DrawnText>& texts, const std::string& part)
{
    for (const DrawnText& t : texts)
        if (t.text.find(part) != std::string::npos)
            return &t;
    return nullptr;
}

} // namespace

TEST_F(PageViews, DrawnObjectsArePaintedThroughTheMemoryBitmap)
{
    CViewCutPage* pView = MakeView<CViewCutPage>(AFX_IDW_PANE_FIRST, 320, 240);
    RedObject object(CRect(100, 100, 200, 200));
    // The list keeps the address of a local object, so it must be emptied before the test returns.
    pView->m_figures.AddTail(&object);
    std::string strPath = std::string((LPCSTR)GetSysPath(SYSPATH_SELFDIR)) + "objects.bmp";
    ASSERT_EQ(1, pView->SaveAsBitmap(strPath.c_str()));
    EXPECT_GE(object.nDraws, 1);
    // The object covers 100 to 200 logical units, which is n to 2n pixels. With n = 80 that is 80
    // to 160: the sample at 120 is inside, the one at 40 outside.
    const int n = CKqBaseView::PixelsPerHundredUnits();
    EXPECT_EQ(RGB(255, 0, 0), BitmapPixel(strPath, n * 3 / 2, n * 3 / 2)) << "inside the object";
    EXPECT_EQ(RGB(0, 0, 0), BitmapPixel(strPath, n / 2, n / 2)) << "the background";
    // A hidden object is not drawn.
    object.Show(0, NULL);
    ASSERT_EQ(1, pView->SaveAsBitmap(strPath.c_str()));
    EXPECT_EQ(RGB(0, 0, 0), BitmapPixel(strPath, n * 3 / 2, n * 3 / 2));
    pView->m_figures.RemoveAll();
}

TEST_F(PageViews, AChangedObjectRepaintsItsAreaOfTheView)
{
    CViewCutPage* pView = MakeView<CViewCutPage>(AFX_IDW_PANE_FIRST, 320, 240);
    // Paints what is pending, so that the update area read below comes from OnObjectChanged alone.
    pView->UpdateWindow();
    RedObject object(CRect(100, 100, 200, 200));
    // Only part of the object, 50 by 20 units, is marked for repainting.
    object.m_rectRepaint = CRect(100, 100, 150, 120);
    pView->OnObjectChanged(&object);
    CRect rcUpdate;
    ASSERT_TRUE(pView->GetUpdateRect(&rcUpdate, FALSE));
    CRect rcDevice(100, 100, 150, 120);
    pView->LogicalToDeviceRect(&rcDevice);
    CRect rcInside;
    // An intersection equal to rcDevice means the update area contains it; a somewhat larger area
    // passes too.
    EXPECT_TRUE(rcInside.IntersectRect(rcUpdate, rcDevice) && rcInside == rcDevice) << "the object's area";
    CRect rcClient;
    pView->GetClientRect(&rcClient);
    EXPECT_LT(rcUpdate.Width(), rcClient.Width()) << "not the whole view";
    pView->ValidateRect(NULL);
    // No object: the whole view.
    pView->OnObjectChanged(NULL);
    ASSERT_TRUE(pView->GetUpdateRect(&rcUpdate, FALSE));
    EXPECT_EQ(rcClient, rcUpdate);
    pView->ValidateRect(NULL);
}

TEST_F(PageViews, HandlesOfTheSelectedObjectAreDragged)
{
    CViewCutPage* pView = MakeView<CViewCutPage>();
    RedObject object(CRect(100, 100, 200, 200));
    pView->m_figures.AddTail(&object);
    // Switched on before the mouse messages, since the hover below has to select the object.
    pView->SetObjectInteraction(1);
    pView->SendMessage(WM_MOUSEMOVE, 0, DevicePoint(pView, 150, 150));   // hover selects
    ASSERT_TRUE(pView->IsSelected(&object));
    // The bottom-right handle (5) follows the mouse.
    pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, DevicePoint(pView, 200, 200));
    // The drag state is 3 while a handle is held and 0 again after the button is released.
    EXPECT_EQ(3, pView->GetDragState());
    EXPECT_EQ(5, pView->m_nDragHandle);
    pView->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, DevicePoint(pView, 260, 240));
    pView->SendMessage(WM_LBUTTONUP, 0, DevicePoint(pView, 260, 240));
    CRect rc;
    object.GetRect(&rc);
    EXPECT_EQ(100, rc.left);
    EXPECT_EQ(100, rc.top);
    // Converting to whole pixels and back can round, so the dragged edges get a tolerance of 2
    // units.
    EXPECT_NEAR(260, rc.right, 2);
    EXPECT_NEAR(240, rc.bottom, 2);
    EXPECT_EQ(0, pView->GetDragState());
    // A double click on a handle runs the object's action with it.
    pView->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, DevicePoint(pView, 100, 100));
    // The top-left corner is handle 1; the initial -1 would mean that no double click arrived.
    EXPECT_EQ(1, object.nDoubleClicked);
    pView->m_figures.RemoveAll();
    // The selection list can hold the local object's address as well, so both lists are emptied.
    pView->m_figures2.RemoveAll();
}

TEST_F(PageViews, PrintedPageHasItsHeaderAndFooter)
{
    CViewCutPage* pView = MakeView<CViewCutPage>();
    EXPECT_EQ(CString("页面测试"), pView->GetPrintTitle()) << "the frame's text";
    RedObject object(CRect(100, 100, 200, 200));
    pView->m_figures.AddTail(&object);
    // Without a file name the metafile stays in memory, and without a reference DC it takes the
    // measures of the display.
    HDC hMeta = CreateEnhMetaFileA(NULL, NULL, NULL, NULL);
    ASSERT_NE(nullptr, hMeta);
    CDC dc;
    dc.Attach(hMeta);
    // Attaching a handle does not mark the DC as printing; the MFC print framework normally sets
    // this flag itself.
    dc.m_bPrinting = TRUE;
    CPrintInfo info;
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    pView->OnPrint(&dc, &info);
    EXPECT_EQ(1u, info.GetMaxPage());
    EXPECT_GT(pView->m_anPrintMetrics[0], 0);
    EXPECT_GT(pView->m_anPrintMetrics[1], 0);
    // The third metric is the right edge plus eight times the first: an edge of 1920 and a first
    // metric of 10 give 2000.
    EXPECT_EQ(info.m_rectDraw.right + 8 * pView->m_anPrintMetrics[0], pView->m_anPrintMetrics[2]);
    // Detached first, so that the CDC's destructor does not delete a handle that closing has
    // already used up. The records can be read only from the closed metafile.
    HENHMETAFILE hPrinted = CloseEnhMetaFile(dc.Detach());
    ASSERT_NE(nullptr, hPrinted);
    TextCollector collector;
    EnumEnhMetaFile(NULL, hPrinted, CollectTexts, &collector, NULL);
    const std::vector<DrawnText>& texts = collector.texts;
    // The collector has copied the strings, so the metafile can go before they are checked.
    DeleteEnhMetaFile(hPrinted);
    pView->m_figures.RemoveAll();

    const DrawnText* pTitle = FindText(texts, "页面测试");
    const DrawnText* pPage = FindText(texts, "第 1 页,共 1 页");
    SYSTEMTIME now;
    GetLocalTime(&now);
    char szDate[32];
    sprintf(szDate, "%04i/%02i/%02i-", now.wYear, now.wMonth, now.wDay);
    const DrawnText* pTime = FindText(texts, szDate);
    ASSERT_NE(nullptr, pTitle);
    ASSERT_NE(nullptr, pPage);
    ASSERT_NE(nullptr, pTime);
    // The date with its dash takes 11 characters, which leaves 8 for the time of day.
    EXPECT_EQ(19u, pTime->text.size());
    // The header is at the top of the page, the footer at its foot; the
    // page number is left of the time.
    const int nVert = info.m_rectDraw.Height();
    // On a page 1000 units high the title lies above 100 and the page number between 900 and 1000.
    EXPECT_LT(pTitle->pt.y, nVert / 10) << pTitle->pt.y;
    EXPECT_GT(pPage->pt.y, nVert - nVert / 10) << pPage->pt.y;
    EXPECT_LT(pPage->pt.y, nVert);
    EXPECT_LT(pPage->pt.x, pTime->pt.x);
    EXPECT_GE(object.nDraws, 1) << "the objects are printed";
}

namespace {

// A drawn object that takes one key and notes every key offered.
class KeyObject : public CKqDrawObj
{
public:
    KeyObject(UINT nTaken, int nAnswer) : CKqDrawObj(CRect(0, 0, 10, 10)), nTaken(nTaken), nAnswer(nAnswer)
    {
        Show(1, NULL);
    }
    // Notes the key even when it is refused; 0 means not taken, so the view goes on to the next
    // object.
    int OnKeyDown(UINT nKey, UINT, UINT, CKqView*) override
    {
        offered.push_back(nKey);
        return nKey == nTaken ? nAnswer : 0;
    }
    UINT nTaken;
    int nAnswer;
    std::vector<UINT> offered;
};

} // namespace

TEST_F(PageViews, KeysGoToTheSelectedObjectsFirst)
{
    CViewCutPage* pView = MakeView<CViewCutPage>();
    // Each object has an answer of its own, so the returned number tells which one took the key.
    KeyObject first('A', 5), second('A', 7), hidden('B', 9);
    hidden.Show(0, NULL);
    pView->m_figures.AddTail(&first);
    pView->m_figures.AddTail(&second);
    pView->m_figures.AddTail(&hidden);
    // In both lists, and behind first in m_figures: only the selection can bring it to the front.
    pView->m_figures2.AddTail(&second);
    EXPECT_EQ(7, pView->HandleFigureKey('A', 1, 0)) << "the selected object answers first";
    EXPECT_EQ(0, pView->HandleFigureKey('B', 1, 0)) << "a hidden object gets no key";
    EXPECT_TRUE(hidden.offered.empty());
    // A key a figure takes ends there; without a page frame nothing more.
    EXPECT_EQ(0, pView->ProcessKey('A', 1, 0));
    EXPECT_EQ(0, pView->ProcessKey('C', 1, 0));
    // Characters: '+' and 96-135 (lower-case letters among them) are not
    // offered to the figures.
    first.offered.clear();
    pView->SendMessage(WM_CHAR, '+', 1);
    pView->SendMessage(WM_CHAR, 100, 1);
    EXPECT_TRUE(first.offered.empty());
    // 'Q' is 81, below the excluded range. The selected object refuses it, and so it reaches this
    // one, exactly once.
    pView->SendMessage(WM_CHAR, 'Q', 1);
    ASSERT_EQ(1u, first.offered.size());
    EXPECT_EQ((UINT)'Q', first.offered[0]);
    pView->m_figures.RemoveAll();
    pView->m_figures2.RemoveAll();
}
