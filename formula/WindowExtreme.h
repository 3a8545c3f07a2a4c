// WindowExtreme: the highest (or lowest) value of a window [k, i] sliding
// forward over a series, with its bar, in amortised constant time per bar:
// a queue of bar indexes whose values fall (rise) strictly from front to
// back. Bars without value never enter; of equal extremes the earliest is
// kept in front. The queue's room is kept from one window to the next
// (WindowQueueRoom).
#pragma once
#include "formula/SeriesArgument.h"
#include "formula/WindowQueueRoom.h"

template <bool HIGHEST>
class WindowExtreme
{
public:
    WindowExtreme(const FormulaCell* pCells, int nCount)
        : m_pCells(pCells), m_nCount(nCount), m_room(nCount > 0 ? nCount : 1), m_queue(m_room.Data()), m_nHead(0),
          m_nTail(0), m_nNext(0)
    {
    }

    // Makes the window [k, i]; k and i never move backwards between calls.
    void MoveTo(int k, int i)
    {
        if (i >= m_nCount)
            i = m_nCount - 1;
        while (m_nNext <= i)
        {
            const double d = m_pCells[m_nNext].value;
            if (d != FORMULA_NO_VALUE)
            {
                while (m_nTail > m_nHead && Beaten(m_pCells[m_queue[(size_t)m_nTail - 1]].value, d))
                    m_nTail--;
                m_queue[(size_t)m_nTail++] = m_nNext;
            }
            m_nNext++;
        }
        while (m_nTail > m_nHead && m_queue[(size_t)m_nHead] < k)
            m_nHead++;
    }

    bool Found() const { return m_nTail > m_nHead; }
    int Bar() const { return m_queue[(size_t)m_nHead]; }
    double Value() const { return m_pCells[Bar()].value; }

private:
    // An earlier value that the new one strictly passes leaves the queue.
    static bool Beaten(double dOld, double dNew) { return HIGHEST ? dOld < dNew : dOld > dNew; }

    const FormulaCell* m_pCells;
    int m_nCount;
    WindowQueueRoom m_room;
    int* m_queue;
    int m_nHead;
    int m_nTail;
    int m_nNext;
};
