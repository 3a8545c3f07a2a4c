/*
 * Manages the memory behind one calculation request: the holder for the result series and an
 * optional zeroed bar buffer. The holder's capacity comes from passThrough, so that field has to
 * be set before AllocateBars runs. firstBar may point into the block's own buffer or at bars that
 * belong to someone else, and only the own buffer is freed here.
 */
#include "calc/ExchCalcParam.h"
#include <new>
#include <string.h>

ExchCalcParam::ExchCalcParam()
    : key(NULL), formula(NULL), line(&m_strLine), value1(&m_strValue1), value2(&m_strValue2), endDate(0),
      beginDate(0), passThrough(0), barCount(0), loadArgument(1), period(1), firstBar(NULL), holder(NULL),
      readFlag(0), m_pOwnBars(NULL)
{
}

ExchCalcParam::ExchCalcParam(const ExchCalcParam& from)
    : key(from.key), formula(from.formula), line(&m_strLine), value1(&m_strValue1), value2(&m_strValue2),
      endDate(from.endDate), beginDate(from.beginDate), passThrough(from.passThrough), barCount(0),
      loadArgument(from.loadArgument), period(from.period), firstBar(NULL), holder(NULL), readFlag(from.readFlag),
      m_pOwnBars(NULL)
{
    // line, value1 and value2 already point at this block's strings, so the text is copied and not
    // the pointer; the copy stays valid after the source is gone.
    m_strLine = from.line != NULL ? *from.line : CString();
    m_strValue1 = from.value1 != NULL ? *from.value1 : CString();
    m_strValue2 = from.value2 != NULL ? *from.value2 : CString();
    AllocateBars((int)from.passThrough);
    // The source's window: as many bars as its main series holds, never
    // more than the buffer takes.
    if (from.firstBar != NULL && from.holder != NULL && m_pOwnBars != NULL)
    {
        // With passThrough 100 and 60 cells in series 0, 60 bars are copied and the other 40 stay
        // zeroed.
        long nCopy = from.holder->series[0].count;
        if (nCopy > barCount)
            nCopy = barCount;
        if (nCopy > 0)
            memcpy(m_pOwnBars, from.firstBar, (size_t)nCopy * sizeof(KLineRecord));
    }
    if (holder != NULL && from.holder != NULL)
        holder->CopyFrom(from.holder);
}

ExchCalcParam::~ExchCalcParam()
{
    FreeHolder(true);
}

void ExchCalcParam::AllocateBars(int n)
{
    FreeHolder(true);
    holder = new SeriesHolder;
    holder->Allocate((int)passThrough);
    if (n > 0)
    {
        m_pOwnBars = new (std::nothrow) KLineRecord[(size_t)n];
        if (m_pOwnBars != NULL)
        {
            memset(m_pOwnBars, 0, (size_t)n * sizeof(KLineRecord));
            firstBar = m_pOwnBars;
            barCount = n;
        }
    }
}

void ExchCalcParam::Reset()
{
    firstBar = NULL;
    barCount = 0;
    if (holder != NULL)
        holder->Clear();
}

void ExchCalcParam::FreeHolder(bool bFreeBars)
{
    delete holder;
    holder = NULL;
    if (bFreeBars)
    {
        // A firstBar into the own buffer would dangle after the delete; one set to the reader's
        // bars is kept.
        if (firstBar == m_pOwnBars)
            firstBar = NULL;
        delete[] m_pOwnBars;
        m_pOwnBars = NULL;
    }
    barCount = 0;
}
