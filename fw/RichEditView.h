// CRichEditView: a view that is a rich edit control (2.0). It prints its
// text page by page through the control's range formatting.
#pragma once
#include "fw/CtrlView.h"
#include "fw/RichEditCtrl.h"
#include "fw/DWordArray.h"
#include "fw/String.h"
#include <richole.h>

class CRichEditView : public CCtrlView
{
    DECLARE_DYNCREATE(CRichEditView)
public:
    CRichEditView();
    virtual ~CRichEditView();

    CRichEditCtrl& GetRichEditCtrl() const { return *(CRichEditCtrl*)this; }

    // Text of the control (the document keeps nothing of its own).
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

    // Printing: the pages start at the characters in m_aPageStart.
    CDWordArray m_aPageStart;
    CRect m_rectMargin;        // page margins, twips
    CSize m_sizePaper;         // paper size, twips

    // Formats the page of pInfo->m_nCurPage into pDC (bDisplay FALSE: only
    // measures); returns the first character of the next page.
    long PrintPage(CDC* pDC, long nIndexStart, long nIndexStop);

    // The control's questions to its view (its OLE callback, installed at
    // creation). Data offered by a paste (plain or in a chosen format) or a drop: S_OK lets
    // the control take it, a failure code refuses it (the base accepts).
    virtual HRESULT QueryAcceptData(LPDATAOBJECT lpdataobj, CLIPFORMAT* lpcfFormat, DWORD dwReco, BOOL bReally,
                                    HGLOBAL hMetaPict);
    // The menu the control shows on a right click, or null for none (the
    // base has none).
    virtual HMENU GetContextMenu(WORD nSelType, LPOLEOBJECT lpoleobj, CHARRANGE* lpchrg);

    // Finding text (Edit > Find, Find Next): selects the next place of
    // lpszFind after (bNext) or before the selection, going round the text
    // once; FALSE when the text holds it nowhere.
    BOOL FindText(LPCTSTR lpszFind, BOOL bCase = TRUE, BOOL bWord = TRUE, BOOL bNext = TRUE);
    // The find dialog's "Find Next": remembers the search and finds.
    virtual void OnFindNext(LPCTSTR lpszFind, BOOL bNext, BOOL bCase, BOOL bWord);
    // Nothing found: a beep.
    virtual void OnTextNotFound(LPCTSTR lpszFind);

protected:
    // The callback object the control holds (it lives as long as the view).
    class XRichEditOleCallback : public IRichEditOleCallback
    {
    public:
        CRichEditView* m_pView;
        STDMETHOD(QueryInterface)(REFIID riid, LPVOID* ppv);
        STDMETHOD_(ULONG, AddRef)();
        STDMETHOD_(ULONG, Release)();
        STDMETHOD(GetNewStorage)(LPSTORAGE* ppStorage);
        STDMETHOD(GetInPlaceContext)(LPOLEINPLACEFRAME* ppFrame, LPOLEINPLACEUIWINDOW* ppDoc,
                                     LPOLEINPLACEFRAMEINFO pFrameInfo);
        STDMETHOD(ShowContainerUI)(BOOL bShow);
        STDMETHOD(QueryInsertObject)(LPCLSID pClsid, LPSTORAGE pStorage, LONG cp);
        STDMETHOD(DeleteObject)(LPOLEOBJECT pObject);
        STDMETHOD(QueryAcceptData)(LPDATAOBJECT pData, CLIPFORMAT* pFormat, DWORD dwReco, BOOL bReally,
                                   HGLOBAL hMetaPict);
        STDMETHOD(ContextSensitiveHelp)(BOOL bEnterMode);
        STDMETHOD(GetClipboardData)(CHARRANGE* pRange, DWORD dwReco, LPDATAOBJECT* ppData);
        STDMETHOD(GetDragDropEffect)(BOOL bDrag, DWORD grfKeyState, LPDWORD pdwEffect);
        STDMETHOD(GetContextMenu)(WORD nSelType, LPOLEOBJECT pObject, CHARRANGE* pRange, HMENU* phMenu);
    } m_xRichEditOleCallback;

    long TextLength() const;   // characters of the control

    static const UINT s_nFindReplaceMsg;   // FINDMSGSTRING, registered
    // The open find dialog (it deletes itself) and the last search.
    class CFindReplaceDialog* m_pFindDialog;
    CString m_strFind;
    BOOL m_bCase;
    BOOL m_bWord;
    BOOL m_bNext;
    virtual void OnInitialUpdate();
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnEditCopy();
    afx_msg void OnEditCut();
    afx_msg void OnEditPaste();
    afx_msg void OnEditUndo();
    afx_msg void OnEditClear();
    afx_msg void OnEditSelectAll();
    afx_msg void OnEditFind();
    afx_msg void OnEditRepeat();
    afx_msg void OnUpdateNeedText(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNeedFind(CCmdUI* pCmdUI);
    afx_msg LRESULT OnFindReplaceCmd(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
