// CUxColorCtrl: a child window showing one of sixteen colour views (the
// hexagon palette, gradient planes with a slider, a hue wheel, RGB and CMY
// cubes, channel bars, grey scale and a two-colour preview) in which the
// user picks a colour with the mouse. It keeps the reference, current and
// previous colours and tells its parent of every change with the
// registered message "CUxColorCtrl::g_nMsgColorChanged" (wParam the
// control, lParam the three colours).
#pragma once
#include "fw/afxwin.h"
#include "uilib/docking/UxCaptureOwner.h"

class CUxColorCtrl : public CWnd, public CUxCaptureOwner
{
public:
    class ViewBase;
    class CellView;
    class GradientView;
    class CubeView;

    enum
    {
        VIEW_HEXAGON = 0, VIEW_RGB_BARS = 5, VIEW_GREY = 6, VIEW_CMY_BARS = 8, VIEW_PREVIEW = 15, VIEW_COUNT = 16,
    };

    explicit CUxColorCtrl(int nView = VIEW_HEXAGON);
    virtual ~CUxColorCtrl();

    virtual void NotifyColorChanged();
    virtual void PreSubclassWindow();

    void SetMode(int nView);
    int GetMode() const { return m_nView; }
    void SetColor(COLORREF clr, bool bNotify);
    void SetPreviousColor(COLORREF clr);
    void Relayout(bool bResizeOnly);
    ViewBase* GetView(int nView) const;
    ViewBase* GetCurrentView() const { return GetView(m_nView); }
    bool IsTracking() const { return m_bTracking; }

    // Colour models (the colour dialog uses them too).
    struct Hls
    {
        double L, S, H;
    };
    static Hls RGBtoHLS(COLORREF clr);
    static COLORREF HLStoRGB(double H, double L, double S);
    // The hue in degrees, in single precision (the hexagon palette).
    static COLORREF HLStoRGBDegrees(double H, double L, double S);
    static COLORREF RGBtoCMY(COLORREF clr);
    static COLORREF CMYtoRGB(COLORREF clr) { return RGBtoCMY(clr); }

    int m_nView;
    bool m_bTracking;
    COLORREF m_clrReference;
    COLORREF m_clrCurrent;
    COLORREF m_clrPrevious;

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void CheckChange();
    void EndTracking();
    void Paint();

    ViewBase* m_views[VIEW_COUNT];

    DECLARE_MESSAGE_MAP()
};
