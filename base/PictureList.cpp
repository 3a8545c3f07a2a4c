/*
 * Draws one picture of the image list and, when the style asks for focus, first draws the frame
 * itself with GDI lines. The focus bit is then taken out of the style, so ImageList_Draw gets only
 * the remaining bits.
 */
#include "base/PictureList.h"
#include "base/PublicData.h"
#include "fw/DC.h"
#include <commctrl.h>

BOOL CPictureList::DrawImageWithFocus(CDC* pDC, int nImage, int x, int y, UINT nStyle, RECT rcFocus)
{
    if (pDC == NULL)
        return FALSE;
    HDC hDC = pDC->GetSafeHdc();
    if ((nStyle & ILD_FOCUS) != 0)
    {
        COLORREF crBack = GetDisplaySettings()->GetColorMember(COLOR_MEMBER_BACKGROUND)->m_crColor;
        COLORREF crFrame = RGB(255 - GetRValue(crBack), 255 - GetGValue(crBack), 255 - GetBValue(crBack));
        // rcFocus is the method's own copy, so the default leaves the caller's rectangle alone; x
        // = 20, y = 5 gives (19, 5, 30, 18).
        if (::IsRectEmpty(&rcFocus))
            ::SetRect(&rcFocus, x - 1, y, x + 10, y + 13);
        HPEN hPen = ::CreatePen(PS_DOT, 1, crFrame);
        if (hPen != NULL)
        {
            // The old pen must be selected back before DeleteObject, since a pen still selected
            // into a DC cannot be deleted properly.
            HGDIOBJ hOld = ::SelectObject(hDC, hPen);
            ::MoveToEx(hDC, rcFocus.left, rcFocus.top, NULL);
            ::LineTo(hDC, rcFocus.left, rcFocus.bottom);
            ::LineTo(hDC, rcFocus.right, rcFocus.bottom);
            ::LineTo(hDC, rcFocus.right, rcFocus.top);
            ::LineTo(hDC, rcFocus.left, rcFocus.top);
            ::SelectObject(hDC, hOld);
            ::DeleteObject(hPen);
        }
        nStyle &= ~ILD_FOCUS;
    }
    return ImageList_Draw(m_hImageList, nImage, hDC, x, y, nStyle);
}
