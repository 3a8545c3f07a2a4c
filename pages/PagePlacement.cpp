// The page frame's placement record.
#include "pages/PagePlacement.h"
#include "fw/Archive.h"

// Carries a window placement through an archive as eleven longs in one fixed order and pulls a
// placement that starts off the screen back to its edge. Storing and loading mirror each other, so
// a change of order or count in one needs the same change in the other.
void StorePagePlacement(CArchive& ar, const WINDOWPLACEMENT& p)
{
    ar << (long)p.length << (long)p.flags << (long)p.showCmd << (long)p.ptMinPosition.x << (long)p.ptMinPosition.y
       << (long)p.ptMaxPosition.x << (long)p.ptMaxPosition.y << (long)p.rcNormalPosition.left
       << (long)p.rcNormalPosition.top << (long)p.rcNormalPosition.right << (long)p.rcNormalPosition.bottom;
}

void LoadPagePlacement(CArchive& ar, WINDOWPLACEMENT& p)
{
    long a[11];
    for (long& v : a)
        ar >> v;
    p.length = (UINT)a[0];
    p.flags = (UINT)a[1];
    p.showCmd = (UINT)a[2];
    p.ptMinPosition.x = a[3];
    p.ptMinPosition.y = a[4];
    p.ptMaxPosition.x = a[5];
    p.ptMaxPosition.y = a[6];
    p.rcNormalPosition.left = a[7];
    p.rcNormalPosition.top = a[8];
    p.rcNormalPosition.right = a[9];
    p.rcNormalPosition.bottom = a[10];
}

void ClampPagePlacement(WINDOWPLACEMENT& p, BOOL bSmallScreen)
{
    int nMaxWidth = bSmallScreen ? 800 : 1024;
    int nMaxHeight = bSmallScreen ? 600 : 768;
    RECT& rc = p.rcNormalPosition;
    // Left may equal the maximum, and the width itself is not tested: on the larger screen 1500 to
    // 2300 becomes 0 to 984.
    if (rc.left < 0 || rc.left > nMaxWidth)
    {
        rc.left = 0;
        rc.right = nMaxWidth - 40;
    }
    if (rc.top < 0 || rc.top > nMaxHeight)
    {
        rc.top = 0;
        rc.bottom = nMaxHeight - 130;
    }
}
