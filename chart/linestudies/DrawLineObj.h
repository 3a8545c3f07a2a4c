// CDrawLineObj: the base of every line study, a drawing the user places on
// a figure pane: two anchors tied to bars and values, the pen, open ends,
// the tool's name and type key, handles, hit testing, dragging, keyboard
// nudging, the per-tool defaults of the main option file and the record
// kept per security in SaveDrawInfo\<code>.dawline.
#pragma once
#include "chart/linestudies/LineSegment.h"
#include "chart/objects/KqDrawObj.h"
#include "chart/objects/LineStudyDefaults.h"
#include "base/KLineRecord.h"
#include "chart/figure/KqMinuteFigure.h"

class CKqMinuteFigure;
class CKqView;

#pragma pack(push, 1)
// The two anchors: bar dates as stored (0 once placed or moved), the period
// the study was drawn in, and the anchors as bar position and value.
struct LineAnchorRecord
{
    long lDate1;
    long lPeriodCode;
    long lDate2;
    long lReserved;
    double x1, y1, x2, y2;
};
#pragma pack(pop)
static_assert(sizeof(LineAnchorRecord) == 48, "the anchors of a line study");

// Style bits of line studies.
enum : DWORD
{
    LINE_STYLE_LEFT_OPEN = 0x1000,
    LINE_STYLE_RIGHT_OPEN = 0x2000,
};

enum
{
    LINE_RECORD_SIZE = 157,         // the base record in the file
    LINE_KEY_FIRST = 30082,
    LINE_KEY_LAST = 30100,
    LINE_KEY_STEP_MIN = 4,
    LINE_KEY_STEP_MAX = 30,
    LINE_NAME_SIZE = 32,
};

class CDrawLineObj : public CKqDrawObj, public LineStudyDefaults
{
public:
    CDrawLineObj(const RECT& rect, CKqMinuteFigure* pFigure);
    virtual ~CDrawLineObj();

    virtual void Serialize(CArchive& ar);
    virtual int SetRect(const RECT* pRect, CKqView* pView);
    virtual int GetHandleCount();
    virtual POINT* GetHandlePoint(POINT* pOut, int nHandle);
    virtual HCURSOR GetHandleCursor(int nHandle);
    virtual void Draw(CDC* pDC, int nA, int nB);
    virtual void DrawTracker(CDC* pDC, int nState, const RECT* pClip);
    virtual int HitTestHandle(int x, int y, CKqView* pView, int nEndEdit, int nFlags);
    virtual int HitTest(const RECT* pRect);
    // The figure's moves of a handle: TrackHandle.
    virtual int MoveHandle(int nHandle, int x, int y, CKqView* pView);
    virtual void OnHandleDoubleClick(int nHandle, CKqView* pView);

    // Moves a handle (1, 2: an anchor; negative: the whole study by the
    // mouse offset); 1 when the code was used.
    virtual int TrackHandle(int nCode, int x, int y, CKqView* pView);
    // The property sheet of the study (the view's property routine).
    virtual int ShowProperties(int nCode, CKqView* pView);
    // Keys: arrows move the study by the key step (with Ctrl only anchor 2),
    // "+" and "-" change the step within 4..30. 1 when the key was used.
    using CKqBase::OnKey;
    virtual int OnKey(UINT nKey, CKqView* pView);
    // The i-th segment in pixels (empty when none).
    virtual CLineSegment GetSegment(int i) = 0;
    // The tool's shape with the selected pen.
    virtual void DrawShape(CDC* pDC) = 0;
    // The shape in XOR over the background (penStyle 5: the study's own).
    virtual void DrawXor(CDC* pDC, int nPenStyle);
    // The bytes this tool adds to the base record.
    virtual void SerializeTail(CArchive&) {}

    // The tool's defaults in the main option file; nothing while studies
    // are read from a file (their records hold everything).
    void LoadDefaults(LPCSTR lpszSection);
    // Studies made while an object of this class lives read no defaults.
    class ReadingRecords
    {
    public:
        ReadingRecords();
        ~ReadingRecords();
    };
    virtual void SaveDefaults(LPCSTR lpszSection);
    void ReadPercent(LPCSTR lpszSection, double* pValues, int n);
    virtual void WritePercent(LPCSTR lpszSection, const double* pValues, int nCount);
    virtual LPCSTR GetSection() const = 0;

    // The visible piece of the line through two data points, with the open
    // flags of dwFlags.
    CLineSegment ComputeSegment(const FigureDataPoint& p1, const FigureDataPoint& p2, DWORD dwFlags);
    POINT DataToPixel(double x, double y);
    RECT GetFigureDrawRect() const;
    BOOL IsCurrent() const;

    void SetFigure(CKqMinuteFigure* pFigure) { m_pFigure = pFigure; }
    CKqMinuteFigure* GetFigure() const { return m_pFigure; }
    void SetTypeKey(int nKey) { m_nTypeKey = nKey; }
    int GetTypeKey() const { return m_nTypeKey; }
    void SetDisplayName(LPCSTR lpszName);
    LPCSTR GetDisplayName() const { return m_szName; }
    // The pixel rectangle from the anchors.
    void RectFromAnchors();
    // The anchors from a pixel rectangle (clears dates and period).
    void AnchorsFromRect(const RECT& rect);
    // Bar dates into the anchors before the file is written.
    void BindToBars();

    LineAnchorRecord m_anchors;
    LOGPEN m_pen;
    POINT m_ptLastMouse;
    long m_nKeyStep;
    char m_szName[LINE_NAME_SIZE];
    long m_nTypeKey;
    long m_nScaleTop;
    long m_nScaleBottom;
    CKqMinuteFigure* m_pFigure;
    int m_nRelease;

protected:
    void SelectAndDraw(CDC* pDC, const RECT* pClip);
    virtual void DrawStudy(CDC* pDC, const RECT* pClip);
    // Handle points 1 and 2: the anchors in pixels.
    POINT AnchorPixel(int n) const;
    // The common cursor: 1, 2 IDC_SIZENWSE, negative IDC_SIZEALL.
    static HCURSOR CommonCursor(int nHandle);
    static HCURSOR SystemCursor(LPCSTR lpszId) { return ::LoadCursor(NULL, lpszId); }
    void NotifyView(CKqView* pView);
    // The rectangle after the common handle move (1, 2: an anchor; negative:
    // the whole study by the offset from the last mouse point, which moves
    // on); *pUsed 0 for other codes.
    CRect TrackedRect(int nCode, int x, int y, int* pUsed);
    // The edges of the anchor rectangle: 1 top, 3 right, 5 bottom, 7 left.
    CLineSegment AnchorEdge(int i);
    // Handles 1..8 and negative codes move the whole study by the offset
    // from the last mouse point (nothing before the first hit).
    int MoveWhole(int nCode, int x, int y, CKqView* pView);
    // The data point of a pixel.
    FigureDataPoint PixelToData(int x, int y);
    // A point's hit square of handle i.
    BOOL HitsHandle(int x, int y, CKqView* pView, int i);
    // The common ShowProperties: the list with the section, pen, figure,
    // study and, when bStyle, the style word.
    int EditProperties(CKqView* pView, BOOL bStyle, double* pRatios = NULL, char* pText = NULL);
};
