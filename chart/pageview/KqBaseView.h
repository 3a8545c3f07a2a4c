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
    // Rectangles: converted corner by corner; a device rectangle comes out
    // normalised.
    virtual void LogicalToDeviceRect(RECT* pRect);
    virtual void DeviceToLogicalRect(RECT* pRect);
    // A changed hosted object repaints its repaint rectangle; no object:
    // the whole view.
    virtual void OnObjectChanged(CKqBase* pObject);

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
    // Line-study commands 30081-30111: 30081-30100 choose the drawing tool;
    // 30103 (属性), 30104, 30105 (删除) and 30101 go to the current chart
    // page's line-study operation as 0, 1, 2 and 4. 1 when the command is
    // one of these.
    int OnLineStudyCommand(UINT nCommand);
    // The property sheet "属性" of a drawn object, for the entries up to the
    // first of kind 0 (see DrawObjectProperty): the line-style page with
    // the pen, and the ratio page when a ratio list is given. On OK the pen
    // and the list (positive values first, the rest 0) are written back,
    // the study keeps them as its defaults and the figure is repainted.
    // 1 after OK, 0 after Cancel or without a pen.
    virtual int EditDrawObjectProperties(const struct DrawObjectProperty* pEntries);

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

    // --- painting -----------------------------------------------------------------
    // Called before the hosted objects, after them, and last; nothing here.
    virtual void DrawBeforeObjects(CDC*) {}
    virtual void DrawAfterObjects(CDC*, const CRect&) {}
    virtual void DrawOverlay(CDC*, const CRect&) {}
    // Every visible hosted drawn object in list order; selected ones get
    // their tracker while objects react to the mouse (not when printing).
    void DrawHostedObjects(CDC* pDC, const CRect& rcClip);
    // The client area less the side window and the tab bar (none yet).
    virtual void GetContentRect(CRect& rect);

    // --- keys ---------------------------------------------------------------------
    // Offers the key to every visible selected object, then to every visible
    // hosted object; the first non-zero answer.
    virtual int HandleFigureKey(UINT nKey, UINT nRepeat, UINT nFlags);
    // 0 when a figure takes the key. Otherwise, with an active page frame,
    // its current page view becomes the active view, takes the focus and
    // gets the key message (when it is another view); 1. Without an active
    // page frame 0.
    virtual int ProcessKey(UINT nKey, UINT nRepeat, UINT nFlags);

    // --- printing ---------------------------------------------------------------
    // One page; without a printer "指定的打印机不能打开，请检查打印机安装是否正确！"
    // is shown and nothing is printed.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    // Measures the print font: average character width and line height,
    // window extent from the drawing rectangle, viewport the page; one page.
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    // The page: header, the drawn objects, footer.
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    // The header: the print title centred, the sub-title right-aligned in
    // bold, a line along its bottom.
    virtual void PrintPageTop(CDC* pDC, CPrintInfo* pInfo);
    // The footer: a line along its top, "第 %d 页,共 %d 页" on the left and
    // the local time on the right, in bold.
    virtual void PrintPageBottom(CDC* pDC, CPrintInfo* pInfo);
    virtual int GetPrintMargin();
    // The first non-empty window text among the view's ancestors.
    virtual CString GetPrintTitle();
    // String 57346 (empty without it).
    virtual CString GetPrintSubTitle();
    // The preview runs in a frame of its own (CKqPreviewFrame) over the
    // active page frame; a second command only shows it again.
    afx_msg void OnFilePrintPreview();
    // Whether the preview bar's left and top margins and title may be
    // edited in this view's preview (information views: no).
    virtual BOOL AllowsPrintEditing() { return TRUE; }
    // "PIM PRINT ONPRINT": the preview frame went (both null), else prints
    // with the given DC and print information; 0.
    virtual int OnPrintMessage(CDC* pDC, CPrintInfo* pInfo);
    afx_msg LRESULT OnPrintOnPrint(WPARAM wParam, LPARAM lParam);
    static CString CommandFailedText();   // string 61705
    class CKqPreviewFrame* m_pPreviewFrame;   // this view's preview frame, reused while it exists
    // The header and footer rectangles of the last page printed (logical).
    CRect m_rectPrintHeader, m_rectPrintFooter;

    // --- pictures ----------------------------------------------------------------
    // Writes a picture of the content (the client area) as a .bmp file;
    // 0 when no picture could be made.
    virtual int SaveAsBitmap(LPCSTR lpszPath, CWnd* pWnd = NULL);
    // Paints the picture SaveAsBitmap writes into pDC (a memory DC of the
    // client size, compatible with pWindowDC, the view's client DC): the
    // view's own drawing. FALSE when nothing could be painted.
    virtual BOOL PaintPicture(CDC* pDC, CDC* pWindowDC, const CRect& rect);

    // Runs after a page command text switched the view; nothing here.
    virtual void OnTitleHook() {}

    // Line-study commands that reach the view as WM_COMMAND.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    // --- line studies on the current chart page (KqBaseViewStudies.cpp) ----------
    // The K-line figure pane under the logical point (null: none).
    class CKqMinuteFigure* StudyPaneAt(POINT ptLogical);
    // The page's main K-line figure (null on other pages).
    class CKqMinuteFigure* MainStudyPane();
    // A press the pane under the point answers with its study handle (a
    // new study from the armed tool, or a study hit): the view drags it
    // until the release. TRUE when a study took the press.
    BOOL PressLineStudy(POINT ptLogical);
    // The drag of the study handle; TRUE while one runs.
    BOOL DragLineStudy(POINT ptLogical);
    // The release: the clip goes, the tool is cleared and the main
    // figure's studies are saved. TRUE when a study drag ended.
    BOOL ReleaseLineStudy();
    // A key for the pane with a current study (Delete, nudges, the text
    // label's editor); 0 when no study took it.
    int LineStudyKey(UINT nKey, UINT nRepeat, UINT nFlags);
    // 30102, 30106, 30107 on the main figure's studies.
    int RunLineStudyFileCommand(UINT nCommand);
    class CKqMinuteFigure* m_pStudyPane;   // the pane whose study is being dragged

protected:
    virtual void OnDraw(CDC* pDC);
    // The text painted when the view shows neither a chart page nor a table.
    virtual CString GetEmptyText();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    // Keys: ProcessKey, else (without the focus) the key goes to the active
    // page frame as a character for its keyboard wizard.
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    // Characters 96-135 go to the active page frame, '+' nowhere, others to
    // the figures first, then to the page frame.
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    // F10 to the figures, else to the active page frame as a key; other
    // system keys get default handling.
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
    // The selected object when exactly one drawn object is selected.
    class CKqDrawObj* GetSingleSelection();

    POINT ToLogical(POINT pt);
    void Select(CKqBase* pObject);

public:
    int m_nObjectInteraction;
    int m_nDragState;       // 0 none, 1 rubber band, 2 moving the selection, 3 dragging a handle
    int m_nDragHandle;      // the handle being dragged (-32000: the study handle)
    int m_anPrintMetrics[6];   // character width, line height, window extent x, y, viewport x, y
    UINT m_nPressFlags;
    RECT m_rectBand;        // start and current point, device pixels
    POINT m_ptLastLogical;
    POINT m_ptLastMouse;
    int m_nClickFlag;       // 1 at construction; tool 3 clears it
    int m_nLastCursorId;
};

// One entry of the list EditDrawObjectProperties takes (in memory only).
struct DrawObjectProperty
{
    int nKind;       // DRAW_PROPERTY_*; 0 ends the list
    void* pData;
    int nSize;       // bytes at pData
};

enum
{
    DRAW_PROPERTY_END = 0,
    DRAW_PROPERTY_FIGURE = 1,      // CKqBase*: repainted after OK
    DRAW_PROPERTY_PEN = 2,         // LOGPEN (16 bytes), edited
    DRAW_PROPERTY_SECTION = 3,     // CString*: the tool's option section
    DRAW_PROPERTY_RATIOS = 4,      // double[12] (96 bytes), edited
    DRAW_PROPERTY_STYLE = 16,      // the style word: accepted, not used
    DRAW_PROPERTY_STUDY = 32,      // LineStudyDefaults*: keeps the defaults
    DRAW_PROPERTY_TEXT = 48,       // the text (256 bytes): accepted, not used
};

// Shows a view's message: a message box, unless a test put its own in.
typedef void (*ViewPromptFn)(LPCSTR lpszText);
extern ViewPromptFn g_pfnViewPrompt;


enum
{
    DRAG_HANDLE_STUDY = -32000,
    HOST_FLAG_HANDLE_STATE = 0x100000,
    CURSOR_LINE_TOOL = 28552,
    CURSOR_TEXT_TOOL = 28557,
    CURSOR_TOOL_3 = 28558,
    CHART_STYLE_PAN = 0x8000,
};
