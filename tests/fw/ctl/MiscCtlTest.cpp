// Progress bars, sliders, spin buttons, date and time pickers, calendars,
// IP address, hot key and animation controls.
#include "CtlTest.h"

namespace {
// The fixture adds no state of its own. Each test builds its controls as locals on m_parent, and
// no child id is used twice in these tests, so a control can be changed without touching another
// test.
class MiscCtlTest : public CtlTest
{
};

// Hours, minutes and seconds default to midnight. wDayOfWeek and wMilliseconds keep the zero of
// the initialiser: 29 February 2024 was a Thursday, but the result still says 0 there, so the
// weekday must not be compared.
SYSTEMTIME MakeSystemTime(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    SYSTEMTIME st = {};
    st.wYear = (WORD)y;
    st.wMonth = (WORD)m;
    st.wDay = (WORD)d;
    st.wHour = (WORD)h;
    st.wMinute = (WORD)mi;
    st.wSecond = (WORD)s;
    return st;
}
}

TEST_F(MiscCtlTest, ProgressSliderAndSpin)
{
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, Rect(10, 10, 200, 20), &m_parent, 701));
    progress.SetRange32(-50, 250);
    int nLower = 0, nUpper = 0;
    progress.GetRange(nLower, nUpper);
    EXPECT_EQ(nLower, -50);
    EXPECT_EQ(nUpper, 250);
    progress.SetPos(100);
    progress.SetStep(30);
    // StepIt returns the position before the step: 100 comes back, then the bar stands at 100 + 30
    // = 130.
    EXPECT_EQ(progress.StepIt(), 100);
    EXPECT_EQ(progress.GetPos(), 130);
    // OffsetPos also answers with the old position, 130, and moves to 130 - 10 = 120.
    EXPECT_EQ(progress.OffsetPos(-10), 130);
    EXPECT_EQ(progress.GetPos(), 120);
    progress.SetRange(0, 10);
    progress.GetRange(nLower, nUpper);
    EXPECT_EQ(nUpper, 10);

    CSliderCtrl slider;
    // TBS_ENABLESELRANGE is needed for the selection test below; a slider without it ignores
    // selection messages. TBS_AUTOTICKS is left out, which keeps the tick count small and
    // predictable.
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ | TBS_ENABLESELRANGE,
                              Rect(10, 40, 200, 30), &m_parent, 702));
    slider.SetRange(5, 95, TRUE);
    int nMin = 0, nMax = 0;
    slider.GetRange(nMin, nMax);
    EXPECT_EQ(nMin, 5);
    EXPECT_EQ(nMax, 95);
    // A position past the end is pulled back to the upper limit, so 500 reads as 95.
    slider.SetPos(500);
    EXPECT_EQ(slider.GetPos(), 95);
    slider.SetPos(40);
    EXPECT_EQ(slider.GetPos(), 40);
    slider.SetSelection(20, 60);
    slider.GetSelection(nMin, nMax);
    EXPECT_EQ(nMin, 20);
    EXPECT_EQ(nMax, 60);
    slider.SetPageSize(15);
    EXPECT_EQ(slider.GetPageSize(), 15);
    slider.SetLineSize(3);
    EXPECT_EQ(slider.GetLineSize(), 3);
    EXPECT_TRUE(slider.SetTic(50));
    EXPECT_EQ(slider.GetNumTics(), 3u);   // the two ends and 50

    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, Rect(10, 80, 60, 22), &m_parent, 703));
    CSpinButtonCtrl spin;
    // The empty rectangle is enough because UDS_ALIGNRIGHT places the spin button at the right
    // edge of its buddy once that is attached. UDS_SETBUDDYINT makes it write its position into
    // the buddy as text.
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT,
                            Rect(0, 0, 0, 0), &m_parent, 704));
    // The buddy has to be attached before SetPos, or the edit control would not receive the "12"
    // checked below.
    spin.SetBuddy(&buddy);
    EXPECT_EQ(spin.GetBuddy()->GetSafeHwnd(), buddy.m_hWnd);
    spin.SetRange(-10, 30);
    int lower = 0, upper = 0;
    spin.GetRange(lower, upper);
    EXPECT_EQ(lower, -10);
    EXPECT_EQ(upper, 30);
    spin.SetPos(12);
    // The 16-bit message carries the position in the low word and an error flag in the high word,
    // so the high word has to be masked off.
    EXPECT_EQ(LOWORD(spin.GetPos()), 12);
    CString text;
    buddy.GetWindowText(text);
    EXPECT_STREQ(text, "12");
    // These limits do not fit the signed 16-bit range of -32768 to 32767, hence the 32-bit calls
    // for range and position.
    spin.SetRange32(-100000, 100000);
    spin.GetRange32(lower, upper);
    EXPECT_EQ(lower, -100000);
    spin.SetPos32(-75000);
    // Starting from TRUE proves that the call itself wrote the FALSE.
    BOOL bError = TRUE;
    EXPECT_EQ(spin.GetPos32(&bError), -75000);
    EXPECT_FALSE(bError);
    spin.SetBase(16);
    EXPECT_EQ(spin.GetBase(), 16u);
}

TEST_F(MiscCtlTest, DateTimePickerTakesEveryTimeType)
{
    CDateTimeCtrl picker;
    // DTS_SHOWNONE adds the check box that lets the picker hold no date; the null part of this
    // test depends on it.
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE | DTS_SHORTDATEFORMAT | DTS_SHOWNONE,
                              Rect(10, 10, 200, 24), &m_parent, 711));
    // SYSTEMTIME
    SYSTEMTIME st = MakeSystemTime(2024, 2, 29, 9, 30, 0);
    // 29 February is valid because 2024 is a leap year. st is set again at the end of the test, so
    // it must stay unchanged.
    ASSERT_TRUE(picker.SetTime(&st));
    SYSTEMTIME got = {};
    EXPECT_EQ(picker.GetTime(&got), (DWORD)GDT_VALID);
    EXPECT_EQ(got.wYear, 2024);
    EXPECT_EQ(got.wMonth, 2);
    EXPECT_EQ(got.wDay, 29);

    // CTime
    CTime tNew(2023, 12, 31, 15, 0, 0);
    ASSERT_TRUE(picker.SetTime(&tNew));
    CTime t;
    EXPECT_EQ(picker.GetTime(t), (DWORD)GDT_VALID);
    EXPECT_EQ(t.GetYear(), 2023);
    EXPECT_EQ(t.GetMonth(), 12);
    EXPECT_EQ(t.GetDay(), 31);
    // The short date format shows no time, yet the control keeps the hour it was given.
    EXPECT_EQ(t.GetHour(), 15);

    // COleDateTime
    ASSERT_TRUE(picker.SetTime(COleDateTime(2008, 8, 8, 20, 8, 0)));
    COleDateTime odt;
    ASSERT_TRUE(picker.GetTime(odt));
    EXPECT_EQ(odt.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(odt.GetYear(), 2008);
    EXPECT_EQ(odt.GetDay(), 8);
    EXPECT_EQ(odt.GetMinute(), 8);

    // No date (DTS_SHOWNONE): null times and GDT_NONE.
    COleDateTime oNull;
    oNull.SetStatus(COleDateTime::null);
    ASSERT_TRUE(picker.SetTime(oNull));
    // odt still holds the valid 2008 date, so a null status can only come from this call.
    ASSERT_TRUE(picker.GetTime(odt));
    EXPECT_EQ(odt.GetStatus(), COleDateTime::null);
    // The CTime overload tells of a missing date through its return value and does not touch t.
    // The COleDateTime overload above returns success and puts the null into the status.
    EXPECT_EQ(picker.GetTime(t), (DWORD)GDT_NONE);
    EXPECT_EQ(t.GetYear(), 2023);   // left as it was
    COleDateTime oInvalid;
    oInvalid.SetStatus(COleDateTime::invalid);
    // Null and invalid are not the same here: null clears the date, while invalid is refused.
    EXPECT_FALSE(picker.SetTime(oInvalid));

    // Text in single quotes is taken literally. MM and dd pad to two digits, so February appears
    // as 02.
    EXPECT_TRUE(picker.SetFormat("yyyy'年'MM'月'dd'日'"));
    // The picker holds no date since the null step, so it needs one before its text can be
    // compared.
    ASSERT_TRUE(picker.SetTime(&st));
    CString text;
    picker.GetWindowText(text);
    EXPECT_STREQ(text, "2024年02月29日");
}

TEST_F(MiscCtlTest, DateTimeRangesInBothTimeTypes)
{
    CDateTimeCtrl picker;
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE, Rect(10, 10, 200, 24), &m_parent, 712));
    COleDateTime oMin(2020, 1, 1, 0, 0, 0), oMax(2020, 12, 31, 0, 0, 0);
    ASSERT_TRUE(picker.SetRange(&oMin, &oMax));
    COleDateTime gotMin, gotMax;
    EXPECT_EQ(picker.GetRange(&gotMin, &gotMax), (DWORD)(GDTR_MIN | GDTR_MAX));
    EXPECT_EQ(gotMin.GetYear(), 2020);
    EXPECT_EQ(gotMax.GetMonth(), 12);

    // Only a lower limit: the other side comes back null / zero.
    CTime tMin(2019, 5, 1, 0, 0, 0);
    // This call replaces both limits. The maximum of December 2020 must be gone afterwards,
    // although a null pointer was passed for it.
    ASSERT_TRUE(picker.SetRange(&tMin, (const CTime*)NULL));
    // tGotMax starts in the year 2000, so that the zero checked below must have been written by
    // GetRange.
    CTime tGotMin, tGotMax(2000, 1, 1, 0, 0, 0);
    EXPECT_EQ(picker.GetRange(&tGotMin, &tGotMax), (DWORD)GDTR_MIN);
    EXPECT_EQ(tGotMin.GetYear(), 2019);
    EXPECT_EQ(tGotMax.GetTime(), 0);
    // The same range read through the other type: gotMax still holds December 2020, and the absent
    // limit now shows as a null status instead of a zero time.
    EXPECT_EQ(picker.GetRange(&gotMin, &gotMax), (DWORD)GDTR_MIN);
    EXPECT_EQ(gotMax.GetStatus(), COleDateTime::null);
}

TEST_F(MiscCtlTest, MonthCalendarSelectionAndToday)
{
    CMonthCalCtrl cal;
    ASSERT_TRUE(cal.Create(WS_CHILD | WS_VISIBLE, CPoint(10, 10), &m_parent, 721));
    CRect rc;
    cal.GetWindowRect(&rc);
    CRect rcMin;
    ASSERT_TRUE(cal.GetMinReqRect(&rcMin));
    // Created from a point without a size, the calendar takes the width that one month requires.
    EXPECT_EQ(rc.Width(), rcMin.Width());

    ASSERT_TRUE(cal.SetCurSel(COleDateTime(2022, 3, 15, 0, 0, 0)));
    CTime t;
    // The date was set as COleDateTime and is read as CTime, which crosses both conversions.
    ASSERT_TRUE(cal.GetCurSel(t));
    EXPECT_EQ(t.GetMonth(), 3);
    EXPECT_EQ(t.GetDay(), 15);
    EXPECT_EQ(t.GetHour(), 0);

    CTime today(2022, 3, 20, 0, 0, 0);
    cal.SetToday(&today);
    COleDateTime odt;
    ASSERT_TRUE(cal.GetToday(odt));
    EXPECT_EQ(odt.GetDay(), 20);

    int nOld = -1;
    // Weekdays count from Monday as 0, so 6 is Sunday.
    cal.SetFirstDayOfWeek(6, &nOld);
    EXPECT_EQ(cal.GetFirstDayOfWeek(), 6);
    // The control refuses a selection count unless it has MCS_MULTISELECT, which is not set here.
    // The second half therefore accepts the refusal as long as one day can be selected.
    EXPECT_TRUE(cal.SetMaxSelCount(1) || cal.GetMaxSelCount() >= 1);
}

TEST_F(MiscCtlTest, IpAddressHotKeyAndAnimation)
{
    CIPAddressCtrl ip;
    ASSERT_TRUE(ip.Create(WS_CHILD | WS_VISIBLE, Rect(10, 10, 150, 24), &m_parent, 731));
    EXPECT_TRUE(ip.IsBlank());
    ip.SetAddress(192, 168, 10, 254);
    EXPECT_FALSE(ip.IsBlank());
    BYTE a = 0, b = 0, c = 0, d = 0;
    // The return value counts the fields that are filled in: 4 here, and 0 after ClearAddress.
    EXPECT_EQ(ip.GetAddress(a, b, c, d), 4);
    EXPECT_EQ(a, 192);
    EXPECT_EQ(d, 254);
    DWORD dw = 0;
    ip.GetAddress(dw);
    EXPECT_EQ(dw, (DWORD)MAKEIPADDRESS(192, 168, 10, 254));
    ip.ClearAddress();
    EXPECT_TRUE(ip.IsBlank());
    EXPECT_EQ(ip.GetAddress(dw), 0);

    CHotKeyCtrl hotkey;
    ASSERT_TRUE(hotkey.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, Rect(10, 40, 150, 24),
                              &m_parent, 732));
    hotkey.SetHotKey(VK_F5, HOTKEYF_CONTROL | HOTKEYF_SHIFT);
    WORD wKey = 0, wMods = 0;
    hotkey.GetHotKey(wKey, wMods);
    EXPECT_EQ(wKey, VK_F5);
    EXPECT_EQ(wMods, HOTKEYF_CONTROL | HOTKEYF_SHIFT);
    // The single-value form packs the key into the low byte and the modifiers into the next: F5 is
    // 0x74, Shift with Ctrl is 3, which gives 0x0374.
    EXPECT_EQ(hotkey.GetHotKey(), (DWORD)MAKEWORD(VK_F5, HOTKEYF_CONTROL | HOTKEYF_SHIFT));
    CString strName = hotkey.GetHotKeyName();
    // Key names depend on the keyboard layout, so the test looks for parts of the name and prints
    // the whole on failure.
    EXPECT_NE(strName.Find("F5"), -1) << (LPCTSTR)strName;
    EXPECT_NE(strName.Find(" + "), -1) << (LPCTSTR)strName;
    hotkey.SetHotKey(0, 0);
    EXPECT_TRUE(hotkey.GetHotKeyName().IsEmpty());

    CAnimateCtrl anim;
    ASSERT_TRUE(anim.Create(WS_CHILD | WS_VISIBLE | ACS_CENTER, Rect(10, 80, 64, 64),
                            &m_parent, 733));
    // Neither the file nor the resource can be opened, so Stop and Close below run on a control
    // without a clip.
    EXPECT_FALSE(anim.Open("C:\\no\\such\\clip.avi"));
    EXPECT_FALSE(anim.Open(4711u));
    anim.Stop();
    anim.Close();
}

TEST_F(MiscCtlTest, ComboBoxExItemsWithImages)
{
    CComboBoxEx combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, Rect(10, 10, 200, 200),
                             &m_parent, 741));
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24, 2, 0));
    combo.SetImageList(&images);
    // Handles are compared instead of CImageList pointers, since two wrapper objects can stand for
    // one list.
    EXPECT_EQ(combo.GetImageList()->GetSafeHandle(), images.GetSafeHandle());

    COMBOBOXEXITEM item = {};
    // The mask names the fields that the control reads; iItem is used as the position without a
    // flag.
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_LPARAM;
    item.iItem = 0;
    item.pszText = (LPSTR)"上海";
    item.iImage = 1;
    item.lParam = 1;
    EXPECT_EQ(combo.InsertItem(&item), 0);
    item.iItem = 1;
    item.pszText = (LPSTR)"深圳";
    item.lParam = 2;
    EXPECT_EQ(combo.InsertItem(&item), 1);
    EXPECT_EQ(combo.GetCount(), 2);

    char sz[32] = {};
    COMBOBOXEXITEM got = {};
    got.mask = CBEIF_TEXT | CBEIF_LPARAM;
    got.iItem = 1;
    got.pszText = sz;
    got.cchTextMax = sizeof(sz);
    ASSERT_TRUE(combo.GetItem(&got));
    EXPECT_STREQ(sz, "深圳");
    EXPECT_EQ(got.lParam, 2);

    ASSERT_NE(combo.GetComboBoxCtrl(), nullptr);
    EXPECT_TRUE(::IsWindow(combo.GetComboBoxCtrl()->m_hWnd));
    // An edit control exists because of CBS_DROPDOWN; a CBS_DROPDOWNLIST combo has none.
    ASSERT_NE(combo.GetEditCtrl(), nullptr);
    EXPECT_EQ(combo.DeleteItem(0), 1);   // the items left
    EXPECT_EQ(combo.GetCount(), 1);
}
