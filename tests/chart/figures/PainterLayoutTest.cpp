// The painter's geometry and mapping, label texts, small-figure options and
// skin pictures.
#include "FigureCanvas.h"
#include "base/Expression.h"
#include "formula/NumericValue.h"
#include "chart/painter/SkinPictures.h"
#include "chart/painter/SmallFigureOptions.h"
#include "fw/TextExtentCache.h"
#include "support/BmpBytes.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>

using namespace figuretest;

// A fresh painter keeps 66 pixels free on the left and 50 on the right and nothing above or below,
// so a 400 x 300 layout leaves x 66 to 350 at full height.
TEST(FigurePainterLayout, NewPainterLaysOutWithLeftAndRightMargins)
{
    InitSettings();
    CFigurePainter painter;
    EXPECT_EQ(0x50010u, painter.GetFlags());
    painter.SetLayoutRect(RECT{0, 0, 400, 300});
    const RECT draw = painter.GetDrawRect();
    EXPECT_EQ(66, draw.left);
    EXPECT_EQ(350, draw.right);
    EXPECT_EQ(0, draw.top);
    EXPECT_EQ(300, draw.bottom);
    EXPECT_EQ(284, painter.m_nDrawWidth);
    EXPECT_EQ(300, painter.m_nDrawHeight);

    // The 20 and 40 for top and bottom are dropped under the initial flags. Tests that need such a
    // band add FP_MARGIN_TOP or FP_MARGIN_BOTTOM before they call SetFrameRect.
    painter.SetFrameRect(10, 20, 30, 40);
    const RECT& margins = painter.GetMargins();
    EXPECT_EQ(10, margins.left);
    EXPECT_EQ(0, margins.top);
    EXPECT_EQ(30, margins.right);
    EXPECT_EQ(0, margins.bottom);

    // Mode 0 keeps a right margin of 50 whatever the measured width.
    Canvas canvas(10, 10);
    RECT out = {0, 0, 0, 0};
    painter.CalcAxisMargins(&out, 0, &canvas.m_dc);
    EXPECT_EQ(50, painter.GetMargins().right);
    EXPECT_GT(painter.GetMargins().left, 0);
    EXPECT_EQ(NULL, painter.GetMarginRecord(4));
    ASSERT_NE(nullptr, painter.GetMarginRecord(0x102));
}

TEST(FigurePainterLayout, ValueToPixelTruncatesAndMapsLogarithmsOnlyOnPositiveRanges)
{
    InitSettings();
    CFigurePainter painter;
    painter.SetLayoutRect(RECT{0, 0, 400, 100});
    // With a height of 100 the expected pixels read as percentages of the axis; any other height
    // would make the whole table wrong.
    ASSERT_EQ(100, painter.m_nDrawHeight);
    struct Case
    {
        double dMin, dMax;
        int nKind;
        double v;
        // Counted upwards from the bottom of the drawing and truncated: 12.99 on 10..20 is 29.9
        // and gives 29.
        long nPixel;
    };
    // A range of no length counts as one unit, so 10.6 on 10..10 gives 60. A logarithmic axis
    // whose minimum is 0 or less falls back to linear: on -5..100, 47.5 is 52.5 of 105 and gives
    // 50. On a positive range a value of 0 or less lands on the bottom.
    const Case cases[] = {
        {10, 20, FP_AXIS_LINEAR, 15, 50},     {10, 20, FP_AXIS_LINEAR, 12.99, 29},
        {10, 10, FP_AXIS_LINEAR, 10, 0},      {10, 10, FP_AXIS_LINEAR, 10.6, 60},
        {1, 100, FP_AXIS_LOG10, 10, 50},      {0, 100, FP_AXIS_LOG10, 50, 50},
        {-5, 100, FP_AXIS_LN, 47.5, 50},      {1, 100, FP_AXIS_LOG10, 0, 0},
        {1, 100, FP_AXIS_LOG10, -3, 0},
    };
    for (const Case& c : cases)
    {
        painter.SetAxisKind(c.nKind);
        painter.SetAxisRange(c.dMin, c.dMax, -1, -1, -1, -1, -1);
        EXPECT_EQ(c.nPixel, painter.ValueToPixel(c.v)) << c.dMin << ".." << c.dMax << " kind " << c.nKind << " v " << c.v;
    }
}

TEST(FigurePainterLayout, AxisRangeKeepsTheFieldsGivenAsMinusOne)
{
    CFigurePainter painter;
    painter.SetAxisRange(1, 2, 3, 4, 5, 6, 7);
    // In the last five arguments -1 means leave as is. For the reference 2147483647.0 does the
    // same, which is why the 4 also survives the third call.
    painter.SetAxisRange(8, 9, -1, -1, -1, -1, -1);
    const AxisRange& range = painter.GetAxisRange();
    EXPECT_EQ(8, range.dMin);
    EXPECT_EQ(9, range.dMax);
    EXPECT_EQ(3, range.dSpare);
    EXPECT_EQ(4, range.dReference);
    EXPECT_EQ(5, range.nDivisor);
    EXPECT_EQ(6, range.nDecimals);
    painter.SetAxisRange(8, 9, -1, 2147483647.0, -1, -1, -1);
    EXPECT_EQ(4, painter.GetAxisRange().dReference);
}

TEST(FigurePainterLayout, ValueToPointClampsInsideTheDrawingRectangle)
{
    CFigurePainter painter;
    // The value box is as large as the drawing area, 400 - 66 - 50 = 284 by 100, so one unit is
    // one pixel: the value (10, 40) falls on x 66 + 10 = 76 and y 100 - 40 = 60.
    painter.SetValueBox(0, 0, 284, 100);
    painter.SetLayoutRect(RECT{0, 0, 400, 100});
    // Values off the scale stop one pixel inside the edge: y 99 for a bottom at 100, y 1 for a top
    // at 0.
    EXPECT_EQ(99, painter.ValueToPoint(10.0, -50.0).y);
    EXPECT_EQ(1, painter.ValueToPoint(10.0, 500.0).y);
    const POINT pt = painter.ValueToPoint(10.0, 40.0);
    EXPECT_EQ(76, pt.x);
    EXPECT_EQ(60, pt.y);
    float fx, fy;
    painter.PointToValue(pt, &fx, &fy);
    EXPECT_FLOAT_EQ(10.0f, fx);
    EXPECT_FLOAT_EQ(40.0f, fy);
}

TEST(FigurePainterLayout, ValidityOfValueListsAndColourSteps)
{
    InitSettings();
    // 0x80000000 marks a missing value. The lists hold pointers and end at NULL; one marked entry
    // fails the whole list, while an empty list passes.
    long a = 5, b = (long)0x80000000;
    long* empty[] = {NULL};
    long* good[] = {&a, NULL};
    long* bad[] = {&a, &b, NULL};
    EXPECT_TRUE(CFigurePainter::AllValuesValid(empty));
    EXPECT_TRUE(CFigurePainter::AllValuesValid(good));
    EXPECT_FALSE(CFigurePainter::AllValuesValid(bad));
    double d = -2147483648.0;
    double* doubles[] = {&d, NULL};
    EXPECT_FALSE(CFigurePainter::AllValuesValid(doubles));

    CPublicData* pData = GetDisplaySettings();
    // Options and colour item 84 are shared with the other tests, so both are kept here and put
    // back at the end.
    const DWORD dwOld = pData->GetDisplayOptions();
    const COLORREF crOld = CFigurePainter::ColorItem(84)->m_crColor;
    CFigurePainter::ColorItem(84)->m_crColor = RGB(200, 0, 0);
    pData->SetDisplayOptions(0x2000000);
    // The steps are filled in by this call, so colour and option must be set first. Red comes from
    // item 84; green and blue add up to 255 in both steps checked, 84 + 171 and 255 + 0.
    CFigurePainter::InitColorSteps();
    EXPECT_EQ(RGB(200, 84, 171), CFigurePainter::GetColorSteps()[3].crColor);
    EXPECT_EQ(RGB(200, 255, 0), CFigurePainter::GetColorSteps()[10].crColor);
    CFigurePainter::ColorItem(84)->m_crColor = crOld;
    pData->SetDisplayOptions(dwOld);
}

TEST(FigurePainterTexts, NumbersAndUnits)
{
    CString str;
    CFigurePainter::FormatNumber(0, str, 12.0);
    EXPECT_STREQ("12", str);
    CFigurePainter::FormatNumber(2, str, 12.5);
    EXPECT_STREQ("12.50", str);
    EXPECT_STREQ("x万", CFigurePainter::GetUnitText(10000));
    EXPECT_STREQ("x亿", CFigurePainter::GetUnitText(100000000));
    EXPECT_STREQ("越界", CFigurePainter::GetUnitText(500));
}

TEST(FigurePainterTexts, DrawTextAnchorsByAlignment)
{
    Canvas canvas(200, 100);
    CFigurePainter painter;
    painter.SetLayoutRect(RECT{0, 0, 200, 100});
    painter.BeginDraw(&canvas.m_dc);
    ::SetTextColor(canvas.m_dc.m_hDC, RGB(255, 255, 255));
    CFont* pFont = CFigurePainter::GetFont(0);
    ::SelectObject(canvas.m_dc.m_hDC, pFont->m_hObject);
    // With this pair the point (150, 80) is the lower right corner of the text, which must lie
    // left of x 150 and above y 80.
    painter.SetTextAlign(2, 8);
    painter.DrawText(150, 80, 0, "WWW", 0);
    painter.EndDraw();
    const SIZE size = canvas.Extent("WWW", pFont);
    const RECT box = canvas.LitBox(0, 0, 199, 99);
    // LitBox gives the first and last lit pixel, both included, hence 149 and 79. The last check,
    // that the text reaches past the middle of its extent, rules out a text shifted too far left.
    EXPECT_LE(box.right, 149);
    EXPECT_GE(box.left, 150 - size.cx);
    EXPECT_LE(box.bottom, 79);
    EXPECT_GE(box.top, 80 - size.cy);
    EXPECT_GT(box.right, 150 - size.cx / 2);
}

TEST(FigurePainterTexts, PercentLabelsWithReferenceZeroReadZero)
{
    Canvas canvas(300, 120);
    StubFigure figure(RECT{0, 0, 300, 120}, 1);
    CFigurePainter& painter = *figure.GetPainter();
    painter.SetFlags(FP_INITIAL_FLAGS | FP_PERCENT | FP_RIGHT_LABELS | FP_TOP_LABEL);
    painter.SetLayoutRect(RECT{0, 0, 300, 120});
    painter.SetRowCount(2);
    // The reference is a real 0.0, not the -1 that keeps the old one. A percentage of it would
    // divide by zero, so the label has to read 0.00% instead.
    painter.SetAxisRange(10, 20, -1, 0.0, 1, 2, -1);
    painter.BeginDraw(&canvas.m_dc);
    painter.DrawPercentLabels();
    painter.EndDraw();
    // The top label starts right of the drawing and is as wide as "0.00%".
    const SIZE size = canvas.Extent("0.00%", CFigurePainter::GetFont(9));
    const int x = painter.m_nDrawRight + 3;
    const RECT box = canvas.LitBox(x, 0, 299, size.cy / 2 + 1);
    // IsRectEmpty alone would also reject a box one pixel wide, whose left and right are equal
    // because both ends are included.
    ASSERT_FALSE(IsRectEmpty(&box) && box.left > box.right);
    EXPECT_GE(box.left, x);
    EXPECT_LE(box.right - box.left + 1, size.cx);
    EXPECT_GE(box.right - box.left + 1, size.cx - 3);
}

TEST(FigurePainterTexts, TitleRowEndsAtTheLastWholeItem)
{
    Canvas canvas(240, 60);
    CFigurePainter painter;
    painter.SetFlags(FP_INITIAL_FLAGS | FP_MARGIN_TOP);
    painter.SetFrameRect(20, 20, 0, 0);
    painter.SetLayoutRect(RECT{0, 0, 240, 60});
    CFont* pFont = CFigurePainter::GetFont(11);
    TitleValueItem a{"AAAA", 0.0, RGB(255, 0, 0), 2, 0};
    TitleValueItem b{"BBBB", 0.0, RGB(0, 255, 0), 2, 0};
    TitleValueItem c{"CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC", 0.0, RGB(0, 0, 255), 2, 0};
    TitleValueItem* items[] = {&a, &b, &c, NULL};
    painter.BeginDraw(&canvas.m_dc);
    const int x = painter.DrawTitleItems(items);
    painter.EndDraw();
    // Each item takes its text width and a gap of 4, starting one pixel inside the drawing area.
    // The returned x is where the next item would begin, so a dropped item adds nothing.
    const int wa = canvas.Extent("AAAA", pFont).cx + 4, wb = canvas.Extent("BBBB", pFont).cx + 4;
    EXPECT_EQ(painter.m_nDrawLeft + 1 + wa + wb, x);
    // Nothing of the third item is drawn.
    for (int y = 0; y < 20; ++y)
        for (int xx = x; xx < 240; ++xx)
            ASSERT_FALSE(canvas.Lit(xx, y)) << xx << "," << y;
    EXPECT_GT(canvas.LitInRect(painter.m_nDrawLeft, 0, x, 19), 0);
}

TEST(FigurePainterTexts, FormulaNotUsableInThePeriodShowsNameAndMessage)
{
    Canvas canvas(400, 200);
    StubFigure figure(RECT{0, 0, 400, 200}, 0);
    CFigurePainter& painter = *figure.GetPainter();
    painter.SetFlags(FP_INITIAL_FLAGS | FP_MARGIN_TOP);
    painter.SetFrameRect(66, 20, 50, 0);
    painter.SetLayoutRect(RECT{0, 0, 400, 200});
    CExpression formula;
    formula.SetName("MACD");
    // This style marks the formula as not usable in the period; DrawFigure then shows name and
    // message and leaves out the parameters.
    formula.SetStyle(8192);
    TitleRequest request = MakeTitleRequest(&figure, &formula, NULL);
    request.strParams = "(12,26,9)";
    painter.BeginDraw(&canvas.m_dc);
    const int x = painter.DrawFigure(request);
    painter.EndDraw();
    CFont* pFont = CFigurePainter::GetFont(11);
    EXPECT_EQ(painter.m_nDrawLeft + 2 + canvas.Extent("MACD", pFont).cx, x);
    // The message sits at (drawing width / 2, title row + drawing height / 2).
    const int nRow = (0 + painter.m_nDrawTop) / 2 + painter.m_nDrawHeight / 2;
    const SIZE message = canvas.Extent("MACD 指标不能用于当前周期！", pFont);
    const RECT box = canvas.LitBox(0, 30, 399, 199);
    EXPECT_GE(box.left, painter.m_nDrawWidth / 2);
    EXPECT_LE(box.right, painter.m_nDrawWidth / 2 + message.cx);
    EXPECT_GE(box.top, nRow);
    EXPECT_LE(box.bottom, nRow + message.cy);
    // No parameter text after the name.
    EXPECT_EQ(0, canvas.LitInRect(x + 1, 0, 399, 19));
}

TEST(SmallFigureOptionsTest, EachCommandOwnsOneBit)
{
    SmallFigureOptions options;
    // Here 1 and 3 set the command's bit and 2 clears it. GetByCommand answers -1 for a set bit
    // and 0 for a clear one, so callers cannot compare with 1.
    options.SetByCommand(40001, 1);
    EXPECT_EQ(0x01, options.acBits[0]);
    EXPECT_EQ(0x00, options.acBits[1]);
    EXPECT_EQ(-1, options.GetByCommand(40001, NULL));
    options.SetByCommand(40031, 3);
    EXPECT_EQ(0x08, options.acBits[1]);
    EXPECT_EQ(-1, options.GetByCommand(40031, NULL));
    options.SetByCommand(40001, 2);
    EXPECT_EQ(0x00, options.acBits[0]);
    // 40009 reads 0 while 0x08 stands in byte 1, so its bit is another one, and setting it must
    // leave that byte alone.
    EXPECT_EQ(0, options.GetByCommand(40009, NULL));
    options.SetByCommand(40009, 1);
    EXPECT_EQ(0x08, options.acBits[1]);

    CKqView view;
    // Command 40002 is answered from the view's option 0x800000, and as 1 instead of -1.
    EXPECT_EQ(0, options.GetByCommand(40002, &view));
    view.AddOptions(0x800000, 0);
    EXPECT_EQ(1, options.GetByCommand(40002, &view));
}

TEST(SkinPictures, NumberedPictureComesFromTheSkinFolderOfTheProgram)
{
    Canvas canvas(20, 20);
    const std::string strFolder = testsupport::ModuleFolder() + "Face\\3\\images\\";
    CreateDirectoryA((testsupport::ModuleFolder() + "Face").c_str(), NULL);
    CreateDirectoryA((testsupport::ModuleFolder() + "Face\\3").c_str(), NULL);
    CreateDirectoryA(strFolder.c_str(), NULL);
    ASSERT_TRUE(testsupport::WriteWholeFile(strFolder + "5.bmp", testsupport::MakeBmpBytes(4, 3, 24, RGB(0, 200, 0))));
    EXPECT_STREQ((testsupport::ModuleFolder() + "Face\\3\\").c_str(), GetSkinDir(3));
    // Picture 5 of skin 3 at its own size: 4 x 3 pixels from (2, 5) end at (5, 7), and the pixels
    // just past them stay dark.
    EXPECT_TRUE(DrawSkinPicture(&canvas.m_dc, 2, 5, 5, 3, 0));
    EXPECT_STREQ((strFolder + "5.bmp").c_str(), GetLastPicturePath());
    EXPECT_EQ(RGB(0, 200, 0), canvas.At(2, 5));
    EXPECT_EQ(RGB(0, 200, 0), canvas.At(5, 7));
    EXPECT_FALSE(canvas.Lit(6, 5));
    EXPECT_FALSE(canvas.Lit(2, 8));

    // Stretched by 4 extra pixels, centred on x.
    canvas.Clear();
    // The high word of the last argument is the extra size: 4 + 4 = 8 pixels centred on 10 cover x
    // 6 to 13.
    EXPECT_TRUE(DrawSkinPicture(&canvas.m_dc, 10, 0, 5, 3, MAKELONG(1, 4)));
    EXPECT_EQ(6, canvas.LitBox(0, 0, 19, 19).left);
    EXPECT_EQ(13, canvas.LitBox(0, 0, 19, 19).right);

    // A bare name resolves against the program folder.
    PictureRequest request;
    request.pDC = &canvas.m_dc;
    request.x = request.y = 0;
    request.strName = "Face\\3\\images\\5.bmp";
    request.nSkin = 0;
    request.dwMode = 0;
    EXPECT_TRUE(DrawBitmapFile(request, 0));
    EXPECT_STREQ((strFolder + "5.bmp").c_str(), GetLastPicturePath());
}

TEST(SkinPictures, DamagedFilesAndForeignNamesDrawNothing)
{
    Canvas canvas(20, 20);
    const std::string strFolder = testsupport::MakeTempFolder("skin");
    const std::string strShort = strFolder + "short.bmp", strNoBm = strFolder + "nobm.bmp";
    // Eleven bytes are fewer than the 14 of a bitmap file header, although the BM signature is
    // right.
    ASSERT_TRUE(testsupport::WriteWholeFile(strShort, std::string("BM123456789")));
    std::string bytes = testsupport::MakeBmpBytes(4, 3, 24, RGB(0, 200, 0));
    bytes[0] = 'X';
    ASSERT_TRUE(testsupport::WriteWholeFile(strNoBm, bytes));
    PictureRequest request;
    request.pDC = &canvas.m_dc;
    request.x = request.y = 0;
    request.nSkin = 0;
    request.dwMode = 0;
    // Besides the two damaged files the list has network paths with either kind of slash and names
    // that Windows maps to devices, the last one in spite of its .bmp ending.
    for (const std::string& strName : {strShort, strNoBm, std::string("\\\\host\\x.bmp"), std::string("//host/x.bmp"),
                                       std::string("\\\\.\\COM1"), std::string("C:\\NUL.bmp")})
    {
        request.strName = strName.c_str();
        EXPECT_FALSE(DrawBitmapFile(request, 0)) << strName;
    }
    CBitmap bitmap;
    EXPECT_FALSE(LoadDibFile(bitmap, "\\\\host\\x.bmp", NULL));
    EXPECT_EQ(0, canvas.LitInRect(0, 0, 19, 19));
}

TEST(FigurePainterTexts, CursorValueFollowsTheAxis)
{
    InitSettings();
    CFigurePainter painter;
    painter.SetLayoutRect(RECT{0, 0, 400, 100});
    // The fifth argument is the divisor, the sixth the decimals: height 50 of 100 on 10..20 is 15,
    // written as 15.00.
    painter.SetAxisRange(10, 20, -1, -1, 1, 2, -1);
    CString str;
    EXPECT_EQ(1, painter.GetCursorValueText(str, POINT{100, 50}));
    EXPECT_STREQ("15.00", str);
    // y 101 is below the drawing area. The call must also clear the text, which still holds 15.00.
    EXPECT_EQ(0, painter.GetCursorValueText(str, POINT{100, 101}));
    EXPECT_TRUE(str.IsEmpty());
    painter.SetAxisRange(10, 20, -1, -1, 0, 2, -1);
    EXPECT_EQ(0, painter.GetCursorValueText(str, POINT{100, 50}));
}

TEST(FigurePainterTexts, SelectionHandlesKeepTheirGap)
{
    Canvas canvas(420, 40);
    CFigurePainter painter;
    painter.SetFrameRect(0, 0, 0, 0);
    painter.SetValueBox(0, 0, 420, 40);
    painter.SetLayoutRect(RECT{0, 0, 420, 40});
    painter.BeginDraw(&canvas.m_dc);
    // nLast is passed by reference and carries the x of the last handle from call to call.
    // Starting far left of 0 lets the first handle through; a gap of 40 then leaves ten in 400
    // pixels.
    int nLast = -1000, nDrawn = 0;
    for (int x = 0; x < 400; ++x)
        nDrawn += painter.DrawSelectionHandle((float)x, 20.0f, nLast, 40);
    painter.EndDraw();
    EXPECT_EQ(10, nDrawn);
    // Each handle is an inverted 6 x 6 square.
    EXPECT_EQ(36, canvas.LitInRect(0, 0, 40, 39));
}

TEST(FigurePainterTexts, TitleLineNamesTakeTheirParameterValues)
{
    Canvas canvas(500, 60);
    StubFigure figure(RECT{0, 0, 500, 60}, 0);
    CFigurePainter& painter = *figure.GetPainter();
    painter.SetFlags(FP_INITIAL_FLAGS | FP_MARGIN_TOP);
    painter.SetFrameRect(66, 20, 50, 0);
    painter.SetLayoutRect(RECT{0, 0, 500, 60});
    CExpression formula;
    formula.SetName("MA");
    formula.SetStyle(512);   // no parameter text
    CNumericValue* pParam = new CNumericValue;
    pParam->SetValue(5.0);
    pParam->AddValueFlags(FORMULA_VALUE_NUMERIC);
    formula.AddParameter("N", pParam);
    FormulaLine line;
    // The parameter N is 5, so this line appears as MA5 in the title.
    line.name = "MAN";
    line.AddStyle(FLS_LISTED);
    line.style = Pen(RGB(255, 255, 255));
    CPtrArray lines;
    lines.Add(&line);
    const TitleRequest request = MakeTitleRequest(&figure, &formula, &lines);
    painter.BeginDraw(&canvas.m_dc);
    const int x = painter.DrawFigure(request);
    painter.EndDraw();
    CFont* pFont = CFigurePainter::GetFont(11);
    // A name that no parameter text follows keeps a gap of 4 before the lines.
    EXPECT_EQ(painter.m_nDrawLeft + 2 + canvas.Extent("MA", pFont).cx + 4 + canvas.Extent("MA5:", pFont).cx + 8, x);
}

// Texts measured again are answered as the system answers them: for each
// font (two fonts of one handle in turn too) and character spacing.
TEST(FigurePainterLayout, TextExtentsKeptAnswerAsTheSystem)
{
    HDC hScreen = ::GetDC(NULL);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    ::ReleaseDC(NULL, hScreen);
    ASSERT_NE(hDC, (HDC)NULL);
    const char* const texts[] = {"10:30", "999999.99", "\xB2\xE2", "x10\xCD\xF2"};
    // The second round asks for the same texts again, when an answer may come from the cache. Each
    // pass deletes its font, and Windows may give the same handle to the next one, so a kept size
    // must not be looked up by handle alone.
    for (int nRound = 0; nRound < 2; ++nRound)
        for (int nHeight : {12, 20})
            for (int nExtra : {0, 3})
            {
                HFONT hFont = ::CreateFontA(-nHeight, 0, 0, 0, nHeight > 12 ? FW_BOLD : FW_NORMAL, 0, 0, 0,
                                            DEFAULT_CHARSET, 0, 0, 0, 0, "SimSun");
                // The old font goes back before DeleteObject, because GDI does not delete a font
                // that is still selected.
                HGDIOBJ hOld = ::SelectObject(hDC, hFont);
                ::SetTextCharacterExtra(hDC, nExtra);
                for (const char* pszText : texts)
                {
                    SIZE system = {0, 0};
                    ::GetTextExtentPoint32A(hDC, pszText, (int)strlen(pszText), &system);
                    const SIZE kept = CTextExtentCache::Measure(hDC, pszText, (int)strlen(pszText));
                    EXPECT_EQ(system.cx, kept.cx) << pszText << " " << nHeight << " " << nExtra;
                    EXPECT_EQ(system.cy, kept.cy) << pszText << " " << nHeight << " " << nExtra;
                }
                ::SelectObject(hDC, hOld);
                ::DeleteObject(hFont);
            }
    ::DeleteDC(hDC);
}
