// CDrawRDataWindow: the data window of a chart page: label and value rows
// laid out from the page's flags, filled with the value texts of the bar
// under the cursor. It sizes itself to the widest value. A program that runs
// behind a relay window paints nothing and hands the label=value pairs to
// that window instead.
#pragma once
#include "chart/side/DrawRTable.h"

class CDrawRDataWindow : public CDrawRTable
{
public:
    enum { SIDE_RIGHT_EDGE = 4 };

    CDrawRDataWindow();

    // Lays out the label/value row pairs for the page flags; returns the
    // number of rows.
    int BuildFields(int nPageFlags, CKqView* pView);
    // Writes value i into row 2i + 1, sizes the window to the widest value
    // and paints it into pDC (or asks the view to repaint it).
    void Fill(const CStringArray& values, CKqView* pView, CDC* pDC = NULL);

    virtual void Draw(CDC* pDC, int nA, int nB);
    virtual int OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost) { return 0; }

    // "|label=value" for each pair of label name and value.
    CString BuildRelayText(const CStringArray& values) const;
    // Sends the text to the relay window with "Compile Data" only when that
    // window lives in this process (the message carries a pointer); true
    // when sent.
    static BOOL SendToRelay(HWND hRelay, const CString& strText);

    const CStringArray& GetLabelNames() const { return m_labels; }
    int GetPageFlags() const { return m_nPageFlags; }

public:
    long m_lSide;               // bit SIDE_RIGHT_EDGE: keep the right edge
    CStringArray m_builderTexts;
    CStringArray m_labels;
    int m_nPageFlags;
};

// The relay window of a program running behind one, or null; the request
// road of the program sets the source.
typedef HWND (*RelayWindowFn)();
extern RelayWindowFn g_pfnDataWindowRelay;

// A data window for a chart page's side-table slot (the page's side-table
// creator): kind bit SIDE_RIGHT_EDGE asks for right-edge placement. The
// page lays out its rows with BuildFields.
CKqDrawObj* CreateDataWindowTable(CKqView* pView, int nKind);
