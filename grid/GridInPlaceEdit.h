// CGridInPlaceEdit: the small edit window laid over a grid cell while its
// text is edited. It takes the keyboard, widens with its text up to the
// grid's right edge, and when it loses the focus it tells the grid the
// text and the key that ended the edit (a GridEditNotify with code -106)
// and closes; the object deletes itself with its window.
#pragma once
#include "controls/PimEdit.h"

class CGridInPlaceEdit : public CPimEdit
{
public:
    // Creates the editor as a child of the grid over the cell. nFirstChar
    // is what started editing: 1 the mouse, 13 Enter, 8 Backspace (the last
    // character goes), 32-40 Space and the navigation keys (the text is
    // selected), any other a typed character that replaces the text.
    CGridInPlaceEdit(CWnd* pParent, const RECT& rect, DWORD dwStyle, UINT nID, int nRow, int nCol,
                     LPCSTR lpszInitText, UINT nFirstChar);
    ~CGridInPlaceEdit() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    int GetRow() const { return m_nRow; }
    int GetColumn() const { return m_nCol; }
    UINT GetLastKey() const { return m_nLastChar; }

protected:
    void PostNcDestroy() override;
    // Ends editing: the key is remembered and the grid takes the focus.
    void EndEdit(UINT nKey);

    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

    int m_nRow;
    int m_nCol;
    CString m_strInitText;
    UINT m_nLastChar;
    BOOL m_bExitOnArrows;   // editing began with a key: the arrows end it
    BOOL m_bReported = FALSE;
};
