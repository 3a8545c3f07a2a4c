// CEtfLineSet: the ETF analysis lines a trend page keeps: per line
// identifier a record with the line's value buffer (owned) and its style,
// in the order the lines were added, and four selected identifiers.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "fw/MapWordToPtr.h"

class LineStyleItem;

struct EtfLineRecord
{
    BYTE* pData;            // the line's values, owned by the record
    long lSize;             // bytes
    LineStyleItem* pStyle;  // the style of its identifier
};

class CEtfLineSet
{
public:
    typedef void (*LineRoutine)(WORD wId, EtfLineRecord* pRecord, void* pArgument);
    typedef void (*ReleaseRoutine)(BYTE* pData, long lSize);

    CEtfLineSet();
    ~CEtfLineSet();

    // Adds a record without data for each identifier of the list (ended by
    // -1) that is not in the set yet.
    void AddLines(const short* pIds);
    void AddLine(WORD wId);
    // The identifiers other than 0 and 1 in the order added, at most nMax;
    // the count.
    int GetLineIds(WORD* pOut, int nMax) const;
    // Every identifier in the order added.
    int GetCount() const { return (int)m_order.GetSize(); }
    WORD GetIdAt(int i) const { return m_order[i]; }
    BOOL HasLine(WORD wId) const;

    void SetSelected(const WORD awIds[4]);
    void GetSelected(WORD awIds[4]) const;
    BOOL IsSelected(WORD wId) const;

    // Applies the routine to every record; 1.
    int ForEachLine(LineRoutine pfnRoutine, void* pArgument);
    // Gives a line a new zeroed buffer of lSize bytes (the old one
    // released); null when the line is not in the set or the size is bad.
    BYTE* SetData(WORD wId, long lSize);
    // Zeroes every record's buffer.
    void ClearData();
    // The line's data and style; null when the line is absent.
    BYTE* Lookup(WORD wId, LineStyleItem** ppStyle = NULL) const;
    // The routine that releases a buffer (delete[] by default).
    void SetReleaseRoutine(ReleaseRoutine pfnRelease) { m_pfnRelease = pfnRelease; }
    // Releases every buffer, deletes every record, empties the set.
    void RemoveAll();

private:
    CEtfLineSet(const CEtfLineSet&) = delete;
    CEtfLineSet& operator=(const CEtfLineSet&) = delete;

    CMapWordToPtr m_map;        // id -> EtfLineRecord*
    CWordArray m_order;
    WORD m_awSelected[4];
    ReleaseRoutine m_pfnRelease;
};
