/* wmstate: an X client that keeps the ICCCM WM_STATE property of the
 * display's top-level windows, the one duty of a window manager that Wine
 * waits for.
 *
 * Wine's X11 driver shows and hides a managed top-level window and then
 * waits for the window manager to mark it Normal or Withdrawn; on a bare
 * Xvfb display (no window manager) every such wait runs out after two
 * seconds, so each window a test hides costs two seconds. This client
 * watches the root window's children and sets WM_STATE when one is mapped
 * (NormalState) or unmapped (WithdrawnState). It redirects nothing: it does
 * not place, decorate, reparent or focus windows, so what the tests see is
 * what a bare display shows, without the waits.
 *
 * Built on the host by tools/wine-env; ends when the display closes. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>

static Atom wm_state;

static int ignore_errors(Display *display, XErrorEvent *error)
{
    /* A window may be gone by the time its state is written. */
    (void)display;
    (void)error;
    return 0;
}

static void set_state(Display *display, Window window, long state)
{
    long value[2] = { state, None };
    XChangeProperty(display, window, wm_state, wm_state, 32, PropModeReplace,
                    (unsigned char *)value, 2);
    XFlush(display);
}

int main(void)
{
    Display *display = XOpenDisplay(NULL);
    if (display == NULL)
    {
        fprintf(stderr, "wmstate: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    wm_state = XInternAtom(display, "WM_STATE", False);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    for (;;)
    {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect)
            set_state(display, event.xmap.window, NormalState);
        else if (event.type == UnmapNotify && !event.xunmap.send_event)
            set_state(display, event.xunmap.window, WithdrawnState);
    }
}
