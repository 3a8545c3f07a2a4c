// CDottedLineRun: dotted lines drawn one after another on a DC (a grid's
// rows or columns), each exactly as one drawn alone: a dot every nStep
// pixels from the first point to the last, in the item's colour whatever
// the mix mode (nStep 0: a plain line in the item's pen, drawn at once).
// The dotted lines of one colour wait and are drawn together, spacing by
// spacing, with one pen each and the mix and background modes set once:
// one colour put on pixels gives the same picture in any order. A line of
// another colour, End() or the end of the object draws the waiting lines
// and leaves the DC's pen, modes and current position as a single line
// leaves them; a caller that draws anything else on the DC in between ends
// the run first.
#pragma once
#include "base/LineStyleItem.h"
#include "fw/afxgdi.h"
#include "fw/afxwin.h"
#include <memory>
#include <vector>

class CDottedLineRun
{
public:
    explicit CDottedLineRun(CDC* pDC);
    ~CDottedLineRun();

    void Draw(int x1, int y1, int x2, int y2, int nStep, const LineStyleItem* pItem);
    void End();

private:
    struct Waiting
    {
        int nStep;
        POINT ptFrom;
        POINT ptTo;   // past the last dot: a line leaves out its end
    };
    CPen* PenFor(int nStep);

    CDC* m_pDC;
    COLORREF m_crColor;                   // of the lines waiting
    std::vector<Waiting> m_lines;
    std::vector<std::pair<int, std::unique_ptr<CPen>>> m_pens;   // by spacing, in m_crColor; NULL: none made

    CDottedLineRun(const CDottedLineRun&) = delete;
    CDottedLineRun& operator=(const CDottedLineRun&) = delete;
};
