// The font list page: every font item of the display settings listed as a
// font row, and OK (or the page going) saving them as the scheme
// "FontList" in FontTempl.cfg.
#include "SheetScript.h"
#include "base/FontStyleItem.h"
#include "base/SysPath.h"
#include "features/settings/FontListPage.h"
#include "features/settings/SettingsRes.h"
#include "controls/KqListBoxItem.h"
#include "support/TestFiles.h"

TEST(FontListPage, ListsEveryFontAndSavesThemAsFontList)
{
    CPublicData* pData = Settings();
    // Any earlier scheme file is removed first, so text found later was written during this test.
    const std::string strFile = std::string((LPCSTR)GetSysPath(SYSPATH_SETTING)) + "FontTempl.cfg";
    ::DeleteFileA(strFile.c_str());
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strFile.c_str());
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 500), NULL, 0));
    CFontListPage* pPage = new CFontListPage;
    ASSERT_TRUE(pPage->Create(IDD_FONT_LIST, &host));
    const int nFonts = (int)pData->GetFontList()->GetSize();
    // Guards the GetAt(0) and GetRowItem(0) below, which need at least one font.
    ASSERT_GT(nFonts, 0);
    ASSERT_EQ(nFonts, pPage->m_list.GetCount());
    const FontStyleItem* pFirst = (const FontStyleItem*)pData->GetFontList()->GetAt(0);
    const KqListBoxItem* pItem = pPage->m_list.GetRowItem(0);
    ASSERT_NE(nullptr, pItem);
    EXPECT_EQ(KQLB_FONT, pItem->nKind);
    EXPECT_EQ(pFirst->m_nId, pItem->EntryId());
    // Position 0 means the row's text starts with the font's name between two spaces.
    EXPECT_EQ(0, pItem->strText.Find(" " + pFirst->m_strName + " ")) << (LPCSTR)pItem->strText;

    // OK hides the page but leaves its window in place, so the handle can still be asked
    // afterwards.
    pPage->OnOK();
    EXPECT_FALSE(::IsWindowVisible(pPage->m_hWnd));
    const std::string strText = testsupport::ReadWholeFile(strFile);
    EXPECT_NE(std::string::npos, strText.find("[FontList]"));
    CString strKey;
    strKey.Format("%s-%i=", (LPCSTR)pFirst->m_strName, (int)pFirst->m_nId);
    EXPECT_NE(std::string::npos, strText.find((LPCSTR)strKey)) << "the fonts are in the scheme";
    // The window goes before the page object is deleted, and both before the file is removed, so a
    // save made as the page goes leaves nothing behind.
    host.DestroyWindow();
    delete pPage;
    ::DeleteFileA(strFile.c_str());
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strFile.c_str());
}
