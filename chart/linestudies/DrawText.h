// CDrawText: the text label "文本": a text at anchor 1 in the pen colour,
// moved as a whole and edited in place (CDrawLEdit) when the user types
// while it is current.
#pragma once
#include "chart/linestudies/DrawLineObj.h"

class CDrawLEdit;

enum
{
    LINE_TEXT_SIZE = 256,
    LINE_TEXT_EDIT_ID = 101,
};

// The text of a new label.
#define LINE_TEXT_PLACEHOLDER "请输入文本"

// The program-wide flag a label's editor sets when a key opens it: the
// character message of that key is dropped. TRUE once after it was set.
BOOL TakeDiscardedChar();

class CDrawText : public CDrawLineObj
{
public:
    CDrawText(const RECT& rect, CKqMinuteFigure* pFigure);
    virtual ~CDrawText();
    virtual void SerializeTail(CArchive& ar);
    virtual int SetRect(const RECT* pRect, CKqView* pView);
    virtual int GetHandleCount() { return 8; }
    virtual POINT* GetHandlePoint(POINT* pOut, int nHandle);
    virtual HCURSOR GetHandleCursor(int nHandle);
    virtual int HitTestHandle(int x, int y, CKqView* pView, int nEndEdit, int nFlags);
    virtual int TrackHandle(int nCode, int x, int y, CKqView* pView);
    virtual CLineSegment GetSegment(int i);
    virtual void DrawShape(CDC* pDC);
    virtual void DrawXor(CDC* pDC, int nPenStyle);
    virtual int OnKey(UINT nKey, CKqView* pView);
    virtual int ShowProperties(int nCode, CKqView* pView);
    virtual LPCSTR GetSection() const { return "Text"; }

    // Opens the editor over the label for a key (1: keep the field as the
    // label); keys that stand for no text open nothing. 1 when opened.
    int BeginEdit(UINT nKey, CKqView* pView);
    // Takes the edited text (an empty text changes nothing).
    void EndEdit(LPCSTR lpszText, CWnd* pParent);
    // Saves the studies of the view's security unless the label still
    // holds the placeholder.
    void SaveIfChanged();
    // The text, cut to 255 bytes without splitting a double-byte character.
    void SetText(LPCSTR lpszText);
    LPCSTR GetText() const { return m_szText; }
    BOOL IsPlaceholder() const;
    CDrawLEdit* GetEditor() const { return m_pEditor; }

    CDrawLEdit* m_pEditor;
    long m_lReserved;
    char m_szText[LINE_TEXT_SIZE];
    CKqView* m_pEditView;

protected:
    virtual void DrawStudy(CDC* pDC, const RECT* pClip);
};
