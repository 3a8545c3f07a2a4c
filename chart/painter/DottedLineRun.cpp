/*
 * Collects dotted lines and paints them in batches, one pen after another. Draw paints a plain
 * line at once, but for a dotted one it only makes sure of a pen for the spacing and stores the
 * end points. End then goes through the pens and draws the stored lines that match each. The pens
 * belong to the current colour and survive End, so they are reused until another colour comes.
 */
#include "chart/painter/DottedLineRun.h"
#include "chart/painter/PainterTools.h"

CDottedLineRun::CDottedLineRun(CDC* pDC) : m_pDC(pDC), m_crColor(0)
{
}

// The last lines may be drawn only here, so the DC must outlive this object.
CDottedLineRun::~CDottedLineRun()
{
    End();
}

// Finds or makes the pen for a spacing; m_pens keeps ownership. A failed pen is stored as NULL, so
// it is not tried again for this colour.
CPen* CDottedLineRun::PenFor(int nStep)
{
    for (const auto& pen : m_pens)
        if (pen.first == nStep)
            return pen.second.get();
    // A pen whose style is a pixel on and nStep - 1 off (a line leaves out
    // its end). A dot at a time would take the system a call per pixel.
    LOGBRUSH brush = {BS_SOLID, m_crColor, 0};
    const DWORD adwStyle[2] = {1, (DWORD)nStep - 1};
    std::unique_ptr<CPen> pPen(new CPen);
    // Spacing 4 gives one pixel on and three off. Spacing 1 would give an off length of 0, so it
    // takes a solid pen.
    if (nStep == 1 ? !pPen->CreatePen(PS_SOLID, 0, m_crColor)
                   : !pPen->CreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &brush, 2, adwStyle))
        pPen.reset();
    m_pens.emplace_back(nStep, std::move(pPen));
    return m_pens.back().second.get();
}

void CDottedLineRun::Draw(int x1, int y1, int x2, int y2, int nStep, const LineStyleItem* pItem)
{
    if (m_pDC == NULL)
        return;
    if (nStep == 0)
    {
        // The waiting lines were asked for earlier and must lie below this one.
        End();
        CPen pen;
        CPen* pOld = NULL;
        if (pItem != NULL && MakeItemPen(pen, pItem))
            pOld = m_pDC->SelectObject(&pen);
        m_pDC->MoveTo(x1, y1);
        m_pDC->LineTo(x2, y2);
        if (pOld != NULL)
            m_pDC->SelectObject(pOld);
        return;
    }
    if (pItem == NULL || nStep < 0)
        return;
    // Only level and upright lines are dotted: when y1 and y2 differ, x2 is ignored.
    const bool bAcross = y1 == y2;
    if ((bAcross ? x2 - x1 : y2 - y1) < 0)
        return;
    // Must come before the pens are cleared, since End draws the waiting lines with them.
    if (!m_lines.empty() && pItem->GetColor() != m_crColor)
        End();
    if (m_crColor != pItem->GetColor())
    {
        m_crColor = pItem->GetColor();
        m_pens.clear();
    }
    if (PenFor(nStep) == NULL)
        return;
    // From 10 to 18 with spacing 4 the dots fall on 10, 14 and 18; the end is stored as 19 so that
    // the dot on 18 is drawn.
    const POINT ptFrom = {x1, y1}, ptTo = {bAcross ? x2 + 1 : x1, bAcross ? y1 : y2 + 1};
    m_lines.push_back(Waiting{nStep, ptFrom, ptTo});
}

void CDottedLineRun::End()
{
    if (m_lines.empty())
        return;
    bool bStarted = false;
    CPen* pOld = NULL;
    int nOldMode = 0, nOldBkMode = 0;
    CPoint ptWas;
    for (const auto& pen : m_pens)
    {
        bool bSelected = false;
        for (const Waiting& line : m_lines)
        {
            if (line.nStep != pen.first)
                continue;
            if (!bStarted)
            {
                // The first line saves the DC's state. Draw stores no line without a pen, so this
                // is reached whenever lines wait, and the restore below has valid values.
                bStarted = true;
                pOld = m_pDC->SelectObject(pen.second.get());
                nOldMode = m_pDC->SetROP2(R2_COPYPEN);
                nOldBkMode = m_pDC->SetBkMode(TRANSPARENT);
                ptWas = m_pDC->MoveTo(line.ptFrom);
            }
            else
            {
                if (!bSelected)
                    m_pDC->SelectObject(pen.second.get());
                m_pDC->MoveTo(line.ptFrom);
            }
            bSelected = true;
            m_pDC->LineTo(line.ptTo);
        }
    }
    m_lines.clear();
    m_pDC->MoveTo(ptWas);
    m_pDC->SetBkMode(nOldBkMode);
    m_pDC->SetROP2(nOldMode);
    m_pDC->SelectObject(pOld);
}
