// CVerInfoDlg: the about box. With the text template it lists the client's
// modules found in the program's folder with their versions, under the
// product title and notices; with the picture template it shows
// Setting\Splash.bmp alone and closes on a click.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/afxcmn.h"

class CVerInfoDlg : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CVerInfoDlg)
public:
    CVerInfoDlg(UINT nIDTemplate, CWnd* pParent = NULL);
    virtual ~CVerInfoDlg();

    // The template of the application's about command: the picture one
    // when Setting\about.bmp exists.
    static UINT TemplateForApp();

    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    UINT m_nTemplate;
    CBitmap m_picture;

protected:
    CFont m_fontLink;
    BOOL InitPicture();
    void InitText();

    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
