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
 * It also keeps _NET_WM_STATE. Wine asks a window manager to change the state
 * of a shown window (maximized, say) by a client message to the root window
 * and writes the property itself only while the window is hidden. Unanswered,
 * the property keeps the old state, and Wine, reading it back at the window's
 * next configure event, maximizes again a window the program has just
 * restored. This client applies each request to the property, as a window
 * manager does.
 *
 * Built on the host by tools/wine-env; ends when the display closes. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>

static Atom wm_state, net_wm_state;

#define NET_WM_STATE_REMOVE 0
#define NET_WM_STATE_ADD 1
#define NET_WM_STATE_TOGGLE 2
#define MAX_STATES 32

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

/* Applies one _NET_WM_STATE request (remove, add or toggle one or two
 * states) to the window's property. */
static void change_net_state(Display *display, const XClientMessageEvent *request)
{
    Atom states[MAX_STATES];
    int count = 0;
    Atom type;
    int format;
    unsigned long items = 0, after = 0;
    unsigned char *data = NULL;
    if (XGetWindowProperty(display, request->window, net_wm_state, 0, MAX_STATES, False, XA_ATOM,
                           &type, &format, &items, &after, &data) == Success && data != NULL)
    {
        if (type == XA_ATOM && format == 32)
        {
            const long *values = (const long *)data;
            for (unsigned long i = 0; i < items && count < MAX_STATES; ++i)
                states[count++] = (Atom)values[i];
        }
        XFree(data);
    }
    for (int k = 1; k <= 2; ++k)
    {
        Atom state = (Atom)request->data.l[k];
        if (state == None)
            continue;
        int found = -1;
        for (int i = 0; i < count; ++i)
            if (states[i] == state)
                found = i;
        long action = request->data.l[0];
        if (action == NET_WM_STATE_TOGGLE)
            action = found >= 0 ? NET_WM_STATE_REMOVE : NET_WM_STATE_ADD;
        if (action == NET_WM_STATE_ADD && found < 0 && count < MAX_STATES)
            states[count++] = state;
        else if (action == NET_WM_STATE_REMOVE && found >= 0)
            states[found] = states[--count];
    }
    long values[MAX_STATES];
    for (int i = 0; i < count; ++i)
        values[i] = (long)states[i];
    XChangeProperty(display, request->window, net_wm_state, XA_ATOM, 32, PropModeReplace,
                    (unsigned char *)values, count);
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
    net_wm_state = XInternAtom(display, "_NET_WM_STATE", False);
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
        else if (event.type == ClientMessage && event.xclient.message_type == net_wm_state &&
                 event.xclient.format == 32)
            change_net_state(display, &event.xclient);
    }
}
