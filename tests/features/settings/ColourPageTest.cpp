// The colour page of the settings sheet: its rows from the display
// settings (swatches painted in the item colours), the scheme combo that
// first keeps the edits of the scheme it leaves, 另存为 with a taken name,
// OK writing the shown scheme, and Cancel without a scheme restoring the
// defaults and reloading the parameter pages.
#include "SheetScript.h"
#include "base/DefaultItemTables.h"
#include "base/IniFile.h"
#include "base/LineStyleItem.h"
#include "base/SettingSchemes.h"
#include "controls/ControlsRes.h"
#include "controls/KqListBox.h"
#include "features/settings/DlgColorSetting.h"
#include "features/settings/SettingsRes.h"
#include "features/settings/SystemSettingsCommands.h"

namespace {

// Gives NULL when the active page is another one, since the cast fails on a different class.
// FromHandlePermanent finds only windows that already have an MFC object in the calling thread, so
// this works just in code running on the sheet's own thread, and no temporary wrapper is made.
CDlgColorSetting* ColourPageOf(HWND hSheet)
{
    return DYNAMIC_DOWNCAST(CDlgColorSetting, CWnd::FromHandlePermanent(ActivePageOf(hSheet)));
}

// The pointer goes into the settings' own list, not to a copy: writing m_crColor through it
// changes the live setting. An empty list gives NULL.
LineStyleItem* FirstListedColour()
{
    CPtrArray* pColours = Settings()->GetColorList();
    return pColours->GetSize() > 0 ? (LineStyleItem*)pColours->GetAt(0) : NULL;
}

// Whether some pixel of the list's first row has the colour.
bool RowShowsColour(HWND hList, COLORREF cr)
{
    RECT rc;
    // LB_ERR means the list has no row 0, so rc holds nothing usable.
    if (::SendMessage(hList, LB_GETITEMRECT, 0, (LPARAM)&rc) == LB_ERR)
        return false;
    ::RedrawWindow(hList, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC hDC = ::GetDC(hList);
    bool bFound = false;
    // The scan runs along the row's middle line and stops at the first match, so the swatch's
    // position and width need not be known. The forced repaint above keeps it from reading pixels
    // drawn before the last change.
    for (int x = rc.left; x < rc.right && !bFound; x++)
        bFound = ::GetPixel(hDC, x, (rc.top + rc.bottom) / 2) == cr;
    ::ReleaseDC(hList, hDC);
    return bFound;
}

// One scheme row for the first colour: the key is name-kind and the value ends in the colour as a
// decimal COLORREF, so "255" is pure red and "65280" (255 * 256) pure green. The colour comes
// last, which lets the tests compare only the row's end. The list must not be empty.
std::string SchemeRows(const char* pszColour)
{
    LineStyleItem* p = FirstListedColour();
    CString str;
    str.Format("%s-%d=1;%d;%d;%d;%s\r\n", (LPCSTR)p->m_strName, (int)p->m_nKind, (int)p->m_nKind,
               (int)p->m_nPenStyle, (int)p->m_nPenWidth, pszColour);
    return (LPCSTR)str;
}

// The tests change settings that live as long as the process, so the first colour and option 26176
// are saved before each test and put back after it.
class ColourPage : public testing::Test
{
protected:
    void SetUp() override
    {
        Settings();
        m_pColour = FirstListedColour();
        ASSERT_NE(m_pColour, (LineStyleItem*)NULL);
        m_crSaved = m_pColour->m_crColor;
        m_strDelay = OptionText(26176);
    }
    void TearDown() override
    {
        m_pColour->m_crColor = m_crSaved;
        SetOptionText(26176, m_strDelay.c_str());
        EXPECT_TRUE(PumpThrough());
    }
    LineStyleItem* m_pColour = NULL;
    COLORREF m_crSaved = 0;
    std::string m_strDelay;
};

} // namespace

TEST_F(ColourPage, SwitchingSchemesFirstKeepsTheEditsUnderTheSchemeLeft)
{
    SettingFile colours("ColorTempl.cfg");
    // 甲 comes first, so the sheet opens on it and one step down in the combo reaches 乙. Red and
    // green make the two schemes distinguishable on screen and in the setting.
    colours.Write("[甲]\r\n" + SchemeRows("255") + "[乙]\r\n" + SchemeRows("65280"));
    const COLORREF crEdited = RGB(12, 34, 56);
    std::string strCombo;
    int nRows = 0, nColourRows = 0;
    bool bShownRed = false, bShownEdited = false;
    COLORREF crAfterSwitch = 0;
    // The script has to exist before RunSystemSettings, which returns only once a step has closed
    // the sheet. What the steps capture is checked after that.
    SheetScript script("系统设置", {
        [&](HWND hSheet) {
            HWND hPage = ActivePageOf(hSheet);
            strCombo = TextOf(::GetDlgItem(hPage, IDC_SET_SCHEMES));
            CKqListBox& list = ColourPageOf(hSheet)->GetList();
            nRows = list.GetCount();
            for (int i = 0; i < nRows; i++)
                if (list.GetRowItem(i)->nKind == KQLB_COLOR)
                    nColourRows++;
            bShownRed = RowShowsColour(list.m_hWnd, RGB(255, 0, 0));
            // the palette's choice for the selected (first) row
            ::SendMessage(hPage, KQLBM_SETCOLOR4, crEdited, 0);
            // SendMessage returns after the page has handled the new colour, so the row can be
            // checked at once.
            bShownEdited = RowShowsColour(list.m_hWnd, crEdited);
            return true;
        },
        ClickItem(IDC_SET_SCHEMES, true),
        [](HWND) {
            PressKey(VK_DOWN);
            PressKey(VK_RETURN);
            return true;
        },
        [&](HWND hSheet) {
            if (ColourPageOf(hSheet)->GetShownScheme() != CString("乙"))
                return false;
            // Taken while the sheet is still open, so that the Cancel in the next step has no
            // influence on it.
            crAfterSwitch = m_pColour->m_crColor;
            return true;
        },
        ClickItem(IDCANCEL),
    });
    EXPECT_EQ(IDCANCEL, RunSystemSettings(NULL, 130));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(strCombo, "甲");
    EXPECT_EQ(nColourRows, (int)Settings()->GetColorList()->GetSize());
    EXPECT_GT(nRows, nColourRows) << "the switch options follow the colours";
    EXPECT_TRUE(bShownRed) << "the first row's swatch in scheme 甲's colour";
    EXPECT_TRUE(bShownEdited);
    EXPECT_EQ(crAfterSwitch, (COLORREF)65280) << "scheme 乙 applied";
    // 甲 holds the edit, written before 乙 was applied
    CString strKey;
    strKey.Format("%s-%d", (LPCSTR)m_pColour->m_strName, (int)m_pColour->m_nKind);
    const CString strRow = GetIniString("甲", strKey, "", colours.Path().c_str());
    CString strEnd;
    // RGB(12, 34, 56) is 12 + 34 * 256 + 56 * 65536 = 3678732, so the row must end in ";3678732".
    // The semicolon keeps a longer number with the same last digits from matching.
    strEnd.Format(";%d", (int)crEdited);
    EXPECT_EQ(strRow.Right(strEnd.GetLength()), strEnd) << (LPCSTR)strRow;
    // The edit went to 甲 alone: 乙 keeps the colour the file was written with.
    EXPECT_EQ(GetIniString("乙", strKey, "", colours.Path().c_str()).Right(6), CString(";65280"));
    // the option rows follow the colour rows in the same section
    CStringArray values;
    ReadIniSectionValues("甲", values, colours.Path().c_str());
    // The section started with a single row, so leaving the scheme wrote one for each row of the
    // list. This must be an ASSERT because nRows - 1 is used as an index below.
    ASSERT_EQ((int)values.GetSize(), nRows);
    EXPECT_EQ(values[0].Left(2), CString("1;"));
    EXPECT_EQ(values[nRows - 1].Left(2), CString("8;"));
}

TEST_F(ColourPage, SaveAsWithATakenNameAsksAgain)
{
    SettingFile colours("ColorTempl.cfg");
    colours.Write("[a]\r\n" + SchemeRows("255"));
    std::string strQuestion;
    SheetScript script("系统设置", std::vector<SheetScript::Step>{ClickItem(IDC_SET_SAVE_AS, true)} +
                                       TypeIn("方案另存为", IDC_INPUT_TEXT, "a") +
                                       std::vector<SheetScript::Step>{
                                           ClickIn("方案另存为", IDOK),
                                           [&](HWND) {
                                               HWND hBox = FindShownWindow("提示");
                                               if (hBox == NULL)
                                                   return false;
                                               // The text has to be read here, as the next step
                                               // closes the box.
                                               strQuestion = ModalScript::MessageBoxText(hBox);
                                               return true;
                                           },
                                           ClickIn("提示", IDNO),
                                           [](HWND) { return FindShownWindow("提示") == NULL; },
                                           ClickItem(IDCANCEL),
                                       });
    EXPECT_EQ(IDCANCEL, RunSystemSettings(NULL, 0));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(strQuestion, "命名为：\"a\"的摸板已经存在，重新输入新的名字吗？");
    CStringArray sections;
    // With NULL for the section the call lists the section names, and only the "a" written above
    // may be there.
    ReadIniSectionKeys(NULL, sections, colours.Path().c_str());
    EXPECT_EQ(sections.GetSize(), 1) << "nothing saved";
}

TEST_F(ColourPage, OkWritesTheShownSchemeAndCancelWithoutOneRestoresTheDefaults)
{
    {
        // The inner block ends this file object and script before the second half creates its own.
        SettingFile colours("ColorTempl.cfg");
        colours.Write("[甲]\r\n" + SchemeRows("255"));
        SheetScript script("系统设置", {
            [&](HWND hSheet) {
                ::SendMessage(ActivePageOf(hSheet), KQLBM_SETCOLOR4, RGB(1, 2, 3), 0);
                return true;
            },
            ClickItem(IDOK),
        });
        EXPECT_EQ(IDOK, RunSystemSettings(NULL, 130));
        CString strKey;
        strKey.Format("%s-%d", (LPCSTR)m_pColour->m_strName, (int)m_pColour->m_nKind);
        CString strEnd;
        // RGB(1, 2, 3) is 1 + 512 + 196608 = 197121.
        strEnd.Format(";%d", (int)RGB(1, 2, 3));
        EXPECT_EQ(GetIniString("甲", strKey, "", colours.Path().c_str()).Right(strEnd.GetLength()), strEnd);
    }
    // no scheme file: Cancel takes the default colours and options, and the
    // parameter pages shown show the restored values again
    SettingFile colours("ColorTempl.cfg");
    // Values that differ from the defaults, so that a restore can be told from no change; the
    // delay's default is 800.
    m_pColour->m_crColor = RGB(9, 9, 9);
    SetOptionText(26176, "300");
    std::string strShownBefore, strShownAfter;
    SheetScript script("系统设置", {
        [&](HWND hSheet) {
            // The sheet opens on the parameter page here. It has to be shown once before the
            // switch to page 0, the colour page, for its reload to be observable.
            strShownBefore = TextOf(::GetDlgItem(ActivePageOf(hSheet), IDC_SET_TIP_DELAY));
            ::SendMessage(hSheet, PSM_SETCURSEL, 0, 0);
            return true;
        },
        [&](HWND hSheet) {
            CDlgColorSetting* pPage = ColourPageOf(hSheet);
            // NULL until the colour page has become the active one.
            if (pPage == NULL)
                return false;
            EXPECT_TRUE(pPage->GetShownScheme().IsEmpty());
            // Called directly, the restore leaves the sheet open and the parameter page can still
            // be inspected.
            pPage->RestoreDefaults();
            return true;
        },
        [&](HWND hSheet) {
            HWND hPage = NULL;
            // The parameter page is no longer the active one, but it remains a child window of the
            // sheet and is found by its caption.
            for (HWND h = ::GetWindow(hSheet, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
                if (TextOf(h) == "基本参数设置")
                    hPage = h;
            strShownAfter = TextOf(::GetDlgItem(hPage, IDC_SET_TIP_DELAY));
            if (strShownAfter != "800")
                return false;
            // changed again: the Cancel itself restores them
            SetOptionText(26176, "300");
            m_pColour->m_crColor = RGB(9, 9, 9);
            return true;
        },
        ClickItem(IDCANCEL),
    });
    m_pColour->m_crColor = RGB(9, 9, 9);
    EXPECT_EQ(IDCANCEL, RunSystemSettings(NULL, 294));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(strShownBefore, "300");
    EXPECT_EQ(strShownAfter, "800");
    // The last step before Cancel set 300 again, so this 800 comes from Cancel and not from the
    // direct RestoreDefaults call.
    EXPECT_EQ(OptionText(26176), "800");
    EXPECT_NE(m_pColour->m_crColor, RGB(9, 9, 9)) << "the default colour";
}
