// CKqBaseView: the base of every page view, a view that is also the chart
// host (CKqView) of the charts it shows. Logical units are hundredths of an
// inch: 100 units are LOGPIXELSX pixels.
#pragma once
#include "fw/afxwin.h"
#include "chart/viewhost/KqView.h"

class CKqBaseView : public CView, public CKqView
{
    DECLARE_DYNCREATE(CKqBaseView)
public:
    CKqBaseView();
    virtual ~CKqBaseView();

    // CKqView window services.
    virtual HWND GetHwnd();
    virtual CWnd* GetHostWnd();
    virtual void LogicalToDevicePoint(POINT* pPoint);
    virtual void DeviceToLogicalPoint(POINT* pPoint);

    // Pixels per 100 logical units on the screen.
    static int PixelsPerHundredUnits();
    // One logical unit is 1/100 inch: MM_ANISOTROPIC, window extent
    // 100 x 100, viewport extent LOGPIXELSX x LOGPIXELSY of the device.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL);

    // --- drawing tools ---------------------------------------------------------
    // The cursor resource of a drawing tool (0: none) and whether the tool
    // stops the mouse-move handling (tools 1, 2 and 4).
    static int GetToolCursorId(int nTool, BOOL* pbStops = NULL);
    // Sets the current tool's cursor; non-zero stops the mouse-move handling.
    virtual int UpdateCursor(UINT nFlags, int x, int y);
    // Line tool commands 30081-30100 choose the drawing tool; in pan mode
    // "在平移状态下不能画线!" is shown and the tool stays. 1 when chosen.
    int ChooseDrawingTool(UINT nCommand);
    int GetCurrentTool() const { return LOWORD(m_dwToolState); }
    void SetCurrentTool(int nTool) { m_dwToolState = (m_dwToolState & 0xFFFF0000u) | (WORD)nTool; }
    // The cursor UpdateCursor set last (0 when it set none).
    int GetLastCursorId() const { return m_nLastCursorId; }

    // --- drawn objects and the mouse ----------------------------------------
    // Objects react to the mouse only while the view is active.
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    void SetObjectInteraction(int bOn) { m_nObjectInteraction = bOn; }
    int GetObjectInteraction() const { return m_nObjectInteraction; }
    // The first visible hosted drawn object under the logical point.
    class CKqDrawObj* HitObject(POINT ptLogical);
    BOOL IsSelected(CKqBase* pObject);
    CPtrList* GetSelection() { return &m_figures2; }
    int GetDragState() const { return m_nDragState; }

    // --- printing ---------------------------------------------------------------
    // One page; without a printer "指定的打印机不能打开，请检查打印机安装是否正确！"
    // is shown and nothing is printed.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);

    // --- pictures ----------------------------------------------------------------
    // Writes a picture of the content (the client area) as a .bmp file;
    // 0 when no picture could be made.
    virtual int SaveAsBitmap(LPCSTR lpszPath, CWnd* pWnd = NULL);

protected:
    virtual void OnDraw(CDC* pDC);
    // The text painted when the view shows neither a chart page nor a table.
    virtual CString GetEmptyText();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    POINT ToLogical(POINT pt);
    void Select(CKqBase* pObject);

public:
    int m_nObjectInteraction;
    int m_nDragState;       // 0 none, 1 rubber band, 2 moving the selection
    UINT m_nPressFlags;
    RECT m_rectBand;        // start and current point, device pixels
    POINT m_ptLastLogical;
    POINT m_ptLastMouse;
    int m_nClickFlag;       // 1 at construction; tool 3 clears it
    int m_nLastCursorId;
};

// Shows a view's message; tests replace it. Null: a message box.
typedef void (*ViewPromptFn)(LPCSTR lpszText);
extern ViewPromptFn g_pfnViewPrompt;

enum
{
    CURSOR_LINE_TOOL = 28552,
    CURSOR_TEXT_TOOL = 28557,
    CURSOR_TOOL_3 = 28558,
    CHART_STYLE_PAN = 0x8000,
};
