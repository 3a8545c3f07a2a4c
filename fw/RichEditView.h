// CRichEditView: a view that is a rich edit control (2.0). It prints its
// text page by page through the control's range formatting.
#pragma once
#include "fw/CtrlView.h"
#include "fw/RichEditCtrl.h"
#include "fw/DWordArray.h"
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
    DECLARE_MESSAGE_MAP()
};
