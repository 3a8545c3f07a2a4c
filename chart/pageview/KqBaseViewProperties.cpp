// The base view's line-study commands and the property sheet of a drawn
// object.
#include "chart/pageview/KqBaseView.h"
#include "chart/objects/CutBase.h"
#include "chart/objects/LineStudyDefaults.h"
#include "controls/KqPropertySheetBase.h"
#include "controls/LineStatPage.h"
#include "controls/LineStylePage.h"
#include <string.h>

BOOL CKqBaseView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Menu and accelerator commands have a zero lParam; control notifications carry a window
    // handle there and go straight to CView.
    if (lParam == 0 && OnLineStudyCommand(LOWORD(wParam)))
        return TRUE;
    return CView::OnCommand(wParam, lParam);
}

// Answers 1 for a command it has dispatched, whatever the called method returned, and 0 for others
// so that OnCommand passes them on.
int CKqBaseView::OnLineStudyCommand(UINT nCommand)
{
    if (nCommand >= 30081 && nCommand <= 30100)
    {
        ChooseDrawingTool(nCommand);
        return 1;
    }
    switch (nCommand)
    {
    case 30103:
        LineStudyCommand0();
        return 1;
    case 30104:
        LineStudyCommand1();
        return 1;
    case 30105:
        LineStudyCommand2();
        return 1;
    case 30101:
        LineStudyCommand4();
        return 1;
    case 30102:
    case 30106:
    case 30107:
        RunLineStudyFileCommand(nCommand);
        return 1;
    default:
        return 0;
    }
}

// Collects pointers from a table that must end with DRAW_PROPERTY_END, edits copies of the data
// and writes them back only on OK. A repeated kind overrides the earlier entry, and a table
// without a usable pen answers 0 with no dialog.
int CKqBaseView::EditDrawObjectProperties(const DrawObjectProperty* pEntries)
{
    CKqBase* pFigure = NULL;
    LOGPEN* pPen = NULL;
    const CString* pSection = NULL;
    double* pRatios = NULL;
    int nRatios = 0;
    LineStudyDefaults* pStudy = NULL;
    for (const DrawObjectProperty* p = pEntries; p != NULL && p->nKind != DRAW_PROPERTY_END; p++)
    {
        if (p->pData == NULL)
            continue;
        switch (p->nKind)
        {
        case DRAW_PROPERTY_FIGURE:
            pFigure = (CKqBase*)p->pData;
            break;
        case DRAW_PROPERTY_PEN:
            // a block shorter than a pen is not one
            if (p->nSize >= (int)sizeof(LOGPEN))
                pPen = (LOGPEN*)p->pData;
            break;
        case DRAW_PROPERTY_SECTION:
            pSection = (const CString*)p->pData;
            break;
        case DRAW_PROPERTY_RATIOS:
            // nSize counts bytes, so 40 bytes are 5 ratios. The cap keeps the copy into adCompact
            // within its bounds, and a block too short for one ratio drops the ratio page.
            nRatios = p->nSize / (int)sizeof(double);
            if (nRatios > LINE_RATIO_COUNT)
                nRatios = LINE_RATIO_COUNT;
            pRatios = nRatios > 0 ? (double*)p->pData : NULL;
            break;
        case DRAW_PROPERTY_STUDY:
            pStudy = (LineStudyDefaults*)p->pData;
            break;
        default:
            break;
        }
    }
    if (pPen == NULL)
        return 0;

    // The pages work on their own copies, so Cancel leaves the caller's pen and ratios untouched.
    CLineStylePage stylePage;
    memcpy(&stylePage.m_pen, pPen, sizeof(LOGPEN));
    CLineStatPage statPage;
    if (pRatios != NULL)
        memcpy(statPage.m_adValues, pRatios, nRatios * sizeof(double));
    CKqPropertySheetBase sheet("属性", this);
    sheet.AddPage(&stylePage);
    if (pRatios != NULL)
        sheet.AddPage(&statPage);
    if (sheet.DoModal() != IDOK)
        return 0;

    memcpy(pPen, &stylePage.m_pen, sizeof(LOGPEN));
    double adCompact[LINE_RATIO_COUNT];
    memset(adCompact, 0, sizeof(adCompact));
    if (pRatios != NULL)
    {
        // Positive ratios move to the front in their order and the freed places become zero: 38.2,
        // 0, 50 turns into 38.2, 50, 0.
        int n = 0;
        for (int i = 0; i < nRatios; i++)
            if (statPage.m_adValues[i] > 0)
                adCompact[n++] = statPage.m_adValues[i];
        memcpy(pRatios, adCompact, nRatios * sizeof(double));
    }
    if (pStudy != NULL)
    {
        const CString strSection = pSection != NULL ? *pSection : CString();
        pStudy->SaveDefaults(strSection);
        // Gets the full array, zero-filled past the ratios in use, while the caller's block above
        // received only nRatios values.
        if (pRatios != NULL)
            pStudy->WritePercent(strSection, adCompact, LINE_RATIO_COUNT);
    }
    // Comes after the write-back, so the repaint shows the new values.
    if (pFigure != NULL)
        OnObjectChanged(pFigure);
    return 1;
}
