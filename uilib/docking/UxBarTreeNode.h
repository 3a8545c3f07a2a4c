// BarTreeNode: one bar of an inner ring or of a nested container in the
// bar state file, with the bars docked inside it (a container's rows).
#pragma once
#include "fw/afxwin.h"
#include "fw/afxtempl.h"

class CUxControlBar;

// dwFlags
enum
{
    UXBTN_PLAIN = 0x01, UXBTN_CONTAINER = 0x02, UXBTN_VISIBLE = 0x10, UXBTN_FLOATING_FRAME = 0x20,
    UXBTN_NEW_ROW = 0x40, UXBTN_IN_CONTAINER = 0x80,
};

class BarTreeNode
{
public:
    BarTreeNode();
    virtual ~BarTreeNode();
    // Writes or reads the node and its children (depth first); a read
    // deeper than 64 levels, or naming more children than the archive's
    // bytes could hold, fails with the archive exception of cause 1.
    virtual void Serialize(CArchive& ar, int nDepth = 0);

    // The bytes one node takes at the least (a leaf).
    static const UINT MIN_BYTES = 32 * 4;
    static const int MAX_DEPTH = 64;

    int nBarID;
    int nDockBarID;
    int nRing;
    int nMRUWidth;
    DWORD dwBarStyle;
    DWORD dwFlags;
    DWORD dwMRUFloatStyle;
    DWORD dwFrameStyle;
    int nHiddenLength;
    CPoint ptFloat;
    CPoint ptMRUFloatPos;
    CRect rcMRUDockPos;
    CRect rcFrame;
    CRect rcInContainer;
    CSize sizeDockedH, sizeDockedV, sizeFloated;
    CArray<BarTreeNode*, BarTreeNode*> children;

    CUxControlBar* pBar;   // during a restore
    int nReserved;
};
