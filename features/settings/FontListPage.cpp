/*
 * Lists the display settings' fonts, each drawn in one sample colour, and saves the list as the
 * scheme FONT_LIST_SCHEME. OK, Cancel and the window's destruction all pass through OnOK, where
 * m_bSaved lets only the first of them save.
 */
#include "features/settings/FontListPage.h"
#include "features/settings/SettingSchemeSave.h"
#include "features/settings/SettingsRes.h"
#include "base/PublicData.h"
#include "base/SettingSchemes.h"
#include "controls/KqListBoxItem.h"
#include "controls/KqPropertySheetBase.h"

IMPLEMENT_DYNCREATE(CFontListPage, CPimPropertyPage)

BEGIN_MESSAGE_MAP(CFontListPage, CPimPropertyPage)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const int SAMPLE_COLOUR = 15;   // the sixteenth colour item

} // namespace

CFontListPage::CFontListPage() : CPimPropertyPage(IDD_FONT_LIST), m_bSaved(false)
{
}

CFontListPage::~CFontListPage()
{
}

void CFontListPage::DoDataExchange(CDataExchange* pDX)
{
    CPimPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FONT_LIST, m_list);
}

BOOL CFontListPage::OnInitDialog()
{
    CPimPropertyPage::OnInitDialog();
    m_list.ResetContent();
    CPublicData* pData = GetDisplaySettings();
    CPtrArray* pColours = pData->GetColorList();
    // Index 15 needs at least 16 colour items; a shorter list gives black.
    const COLORREF crSample = pColours->GetSize() > SAMPLE_COLOUR
                                  ? ((LineStyleItem*)pColours->GetAt(SAMPLE_COLOUR))->m_crColor
                                  : RGB(0, 0, 0);
    CPtrArray* pFonts = pData->GetFontList();
    for (INT_PTR i = 0; i < pFonts->GetSize(); i++)
    {
        const FontStyleItem* pFont = (const FontStyleItem*)pFonts->GetAt(i);
        // Font rows with the items' ids: the scheme holds the fonts.
        KqListBoxItem item;
        item.nKind = KQLB_FONT;
        item.nValue = (WORD)pFont->m_nId;
        item.crColor = crSample;
        LOGFONT lf = {};
        // An item without a font is still listed, by its name alone.
        if (pFont->m_pFont != NULL && pFont->m_pFont->GetLogFont(&lf))
            item.strText.Format(" %s ( %s,%i. ) ", (LPCSTR)pFont->m_strName, lf.lfFaceName, (int)lf.lfHeight);
        else
            item.strText.Format(" %s ", (LPCSTR)pFont->m_strName);
        m_list.AddItem(&item);
    }
    return TRUE;
}

void CFontListPage::OnOK()
{
    if (m_list.m_hWnd != NULL && !m_bSaved)
    {
        SaveSettingScheme(FONT_LIST_SCHEME, &m_list, SCHEME_FONTS);
        m_bSaved = true;
    }
    CWnd* pParent = GetParent();
    // Inside a property sheet the whole sheet is hidden, otherwise just the page. Neither is
    // destroyed here.
    if (pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CKqPropertySheetBase)))
        pParent->ShowWindow(SW_HIDE);
    else
        ShowWindow(SW_HIDE);
}

void CFontListPage::OnCancel()
{
    // Cancel does not discard anything: it saves and hides just as OK does.
    OnOK();
}

void CFontListPage::OnDestroy()
{
    // WM_DESTROY reaches the page before its child windows are destroyed, so the list can still be
    // read and saved here.
    OnOK();
    CPimPropertyPage::OnDestroy();
}
