// Message maps: the tables that bind window messages, commands, control
// notifications and thread messages to member functions of command targets.
//
// A class declares its map with DECLARE_MESSAGE_MAP() and defines it with
//
//     BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//         ON_WM_PAINT()
//         ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
//         ON_MESSAGE(WM_MYMESSAGE, OnMyMessage)
//     END_MESSAGE_MAP()
//
// Handlers are named plainly (OnFileOpen) or qualified with a class
// (CBaseWnd::OnFileOpen). Lookup walks the class's map, then its base
// class's map, up to CCmdTarget; the first matching entry wins.
#pragma once
#include "fw/FwDefs.h"

class CCmdTarget;
class CWnd;
class CWinThread;
class CCmdUI;
class CDC;
class CMenu;
// Handlers take CPoint by value. The incomplete type is enough to declare such handler types here,
// but code that defines or calls a handler needs the full class.
class CPoint;
class CScrollBar;
class CListBox;

#define afx_msg
#define AFX_MSG_CALL

typedef void (AFX_MSG_CALL CCmdTarget::*AFX_PMSG)(void);
// Window handlers are cast to this type first and then to AFX_PMSG. The second step goes from a
// derived class's member pointer to its base's, which the compiler can only do properly when it
// has seen the full CWnd, so a source file that defines a map must include the class definitions.
typedef void (AFX_MSG_CALL CWnd::*AFX_PMSGW)(void);
// Plays the same part as AFX_PMSGW for thread messages, whose handlers belong to CWinThread rather
// than CWnd.
typedef void (AFX_MSG_CALL CWinThread::*AFX_PMSGT)(void);

// One row of a map. A row matches on message, code and ID range together; nSig then says how the
// stored pointer must be called. The handler's true type is lost when it is cast to AFX_PMSG, so
// nSig and pfn must always be written as a matching pair, which is why rows are built by the ON_
// macros and not by hand.
struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;    // window message
    // Codes sent by controls are stored cut to 16 bits, while CN_UPDATE_COMMAND_UI is stored at
    // full width by ON_UPDATE_COMMAND_UI. A control code of -1 becomes 0xFFFF and so stays
    // distinct from 0xFFFFFFFF.
    UINT nCode;       // control code or WM_NOTIFY code
    UINT nID;         // control ID (or 0 for window messages)
    // The range includes both ends: nID 100 with nLastID 103 covers four IDs.
    UINT nLastID;     // last ID of a range (== nID for one ID)
    // Pointer-sized because it has to hold an address for registered messages; a UINT would lose
    // the upper half on 64-bit Windows.
    UINT_PTR nSig;    // signature (AfxSig_*), or for registered messages the address of the message number
    AFX_PMSG pfn;     // handler
};

// Links one class's rows to those of its base class, which makes the maps of a class hierarchy a
// chain that lookup can follow upwards.
struct AFX_MSGMAP
{
    // A function rather than a pointer to the base map, because each map is a static local of
    // GetThisMessageMap and can be reached only by calling it. The base's table is therefore not
    // touched until its function is called.
    const AFX_MSGMAP* (PASCAL* pfnGetBaseMap)();
    // Points at the first row. No count is stored; the row whose nSig is AfxSig_end closes the
    // table.
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Command notification codes packed into OnCmdMsg's nCode.
#define CN_COMMAND              0
// As a UINT this is 0xFFFFFFFF, beyond the reach of a 16-bit notification code, so an update
// request cannot be mistaken for a code sent by a control.
#define CN_UPDATE_COMMAND_UI    ((UINT)(-1))
#define CN_EVENT                ((UINT)(-2))
#define CN_OLEVERB              ((UINT)(-3))
#define CN_OLE_UNREGISTER       ((UINT)(-4))

// Reflected messages arrive at the child as WM_REFLECT_BASE + message.
#define WM_REFLECT_BASE         0xBC00

// The 16-bit colour message, simulated from the WM_CTLCOLORxxx messages.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR             0x0019
#endif

// Framework-private window messages.
#define WM_QUERYAFXWNDPROC      0x0360
// The numbers in this group lie in the 0x0360 to 0x037F block that the Windows headers reserve as
// WM_AFXFIRST to WM_AFXLAST, below WM_USER (0x0400), so they stay clear of control and application
// messages. A new one must take an unused value inside that block.
#define WM_SIZEPARENT           0x0361
#define WM_SETMESSAGESTRING     0x0362
#define WM_IDLEUPDATECMDUI      0x0363
#define WM_INITIALUPDATE        0x0364
#define WM_COMMANDHELP          0x0365
#define WM_HELPHITTEST          0x0366
#define WM_EXITHELPMODE         0x0367
#define WM_RECALCPARENT         0x0368
#define WM_SIZECHILD            0x0369
#define WM_KICKIDLE             0x036A
#define WM_QUERYCENTERWND       0x036B
#define WM_DISABLEMODAL         0x036C
#define WM_FLOATSTATUS          0x036D
#define WM_ACTIVATETOPLEVEL     0x036E
#define WM_QUERY3DCONTROLS      0x036F
#define WM_SOCKET_NOTIFY        0x0373
#define WM_SOCKET_DEAD          0x0374
#define WM_POPMESSAGESTRING     0x0375
#define WM_HELPPROMPTADDR       0x0376
#define WM_QUEUE_SENTINEL       0x0379
#define WM_FORWARDMSG           0x037F

// The extra data of the WM_NOTIFY routes (pExtra of OnCmdMsg).
struct AFX_NOTIFY
{
    // Where the handler leaves the value to be returned for WM_NOTIFY. The handler's own return
    // type is void or BOOL, so the LRESULT needs this separate way back.
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// lParam of the simulated WM_CTLCOLOR message.
struct AFX_CTLCOLOR
{
    // The control, or the dialog itself, that is about to be drawn.
    HWND hWnd;
    HDC hDC;
    // In Win32 the kind of control is told by which WM_CTLCOLORxxx message arrives. Folding them
    // all into one message loses that, so the kind travels here. Together with the window and the
    // device context that makes three values, too many for wParam and lParam, hence a structure.
    UINT nCtlType;
};

// Filled by OnCmdMsg when asked only whether a handler exists.
struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget;
    // Has the same type as AFX_PMSG, so the handler's real signature is not known from this field
    // alone.
    void (AFX_MSG_CALL CCmdTarget::*pmf)(void);
};

// Handler signatures: how the dispatcher unpacks wParam/lParam.
enum AfxSig
{
    // Zero marks the end of a table, so no real signature may have this value. The others are
    // numbered in order; inserting one renumbers those after it, and all code that builds or reads
    // maps must then be recompiled together.
    AfxSig_end = 0,

    // window messages
    AfxSig_bD,          // BOOL (CDC*)                      wParam
    // The first letter after the underscore gives the result and the rest the arguments: b BOOL, i
    // int, w UINT, l LRESULT or LPARAM, v void, D CDC*, M CMenu*. W is a window pointer, but the
    // exact class varies: CWnd* in most, CListBox* in AfxSig_iwWw and CScrollBar* in AfxSig_vwwW.
    AfxSig_bb,          // BOOL (BOOL)                      wParam
    AfxSig_bWww,        // BOOL (CWnd*, UINT, UINT)         wParam, LOWORD/HIWORD(lParam)
    AfxSig_hDWw,        // HBRUSH (CDC*, CWnd*, UINT)       AFX_CTLCOLOR*
    // The reflected form drops the CWnd* argument, because the control that would be named is the
    // one handling the message.
    AfxSig_hDw,         // HBRUSH (CDC*, UINT)              AFX_CTLCOLOR* (reflected)
    AfxSig_iwWw,        // int (UINT, CListBox*, UINT)      LOWORD(wParam), lParam, HIWORD(wParam)
    AfxSig_iww,         // int (UINT, UINT)                 LOWORD/HIWORD(wParam)
    AfxSig_iWww,        // int (CWnd*, UINT, UINT)          wParam, LOWORD/HIWORD(lParam)
    AfxSig_is,          // int (pointer)                    lParam
    AfxSig_il,          // int (pointer)                    lParam, result from the handler
    AfxSig_lwl,         // LRESULT (WPARAM, LPARAM)
    AfxSig_lwwM,        // LRESULT (UINT, UINT, CMenu*)     LOWORD/HIWORD(wParam), lParam
    AfxSig_vv,          // void ()
    AfxSig_vw,          // void (UINT)                      wParam
    AfxSig_vb,          // void (BOOL)                      wParam
    AfxSig_vww,         // void (UINT, UINT)                LOWORD/HIWORD(wParam)
    // The words must be sign-extended, as a window can lie left of or above the origin: a low word
    // of 0xFFF6 means -10, not 65526.
    AfxSig_vvii,        // void (int, int)                  signed LOWORD/HIWORD(lParam)
    AfxSig_vwww,        // void (UINT, UINT, UINT)          wParam, LOWORD/HIWORD(lParam)
    AfxSig_vwii,        // void (UINT, int, int)            wParam, LOWORD/HIWORD(lParam)
    AfxSig_vwl,         // void (UINT, LPARAM)
    AfxSig_vbw,         // void (BOOL, UINT)                wParam, lParam
    AfxSig_vbh,         // void (BOOL, DWORD)               wParam, lParam
    // WM_MDIACTIVATE carries only two window handles, the child losing activation in wParam and
    // the one gaining it in lParam. The BOOL is not in the message and has to be derived by
    // comparing them with the receiving window.
    AfxSig_vbWW,        // void (BOOL, CWnd*, CWnd*)        MDI activation
    AfxSig_vD,          // void (CDC*)                      wParam
    AfxSig_vM,          // void (CMenu*)                    wParam
    AfxSig_vMw,         // void (CMenu*, UINT)              wParam, lParam
    AfxSig_vMwb,        // void (CMenu*, UINT, BOOL)        wParam, LOWORD/HIWORD(lParam)
    AfxSig_vW,          // void (CWnd*)                     wParam
    // Uses the same handler type as AfxSig_vW. It is a separate value only because the window
    // handle comes in lParam, so the union needs no member of its own for it.
    AfxSig_vW2,         // void (CWnd*)                     lParam
    AfxSig_vWp,         // void (CWnd*, CPoint)             wParam, lParam
    AfxSig_vwW,         // void (UINT, CWnd*)               wParam, lParam
    AfxSig_vwWb,        // void (UINT, CWnd*, BOOL)         LOWORD(wParam), lParam, HIWORD(wParam)
    AfxSig_vwwW,        // void (UINT, UINT, CScrollBar*)   LOWORD/HIWORD(wParam), lParam
    AfxSig_vwwh,        // void (UINT, UINT, HMENU)         LOWORD/HIWORD(wParam), lParam
    AfxSig_vs,          // void (pointer)                   lParam
    AfxSig_vws,         // void (UINT, LPCTSTR)             wParam, lParam
    AfxSig_vOWNER,      // void (int, pointer)              wParam, lParam
    AfxSig_iis,         // int (int, pointer)               wParam, lParam
    AfxSig_wp,          // UINT (CPoint)                    lParam
    AfxSig_wv,          // UINT ()
    AfxSig_hv,          // HCURSOR ()
    AfxSig_bv,          // BOOL ()
    AfxSig_vPOS,        // void (WINDOWPOS*)                lParam
    AfxSig_vCALC,       // void (BOOL, NCCALCSIZE_PARAMS*)  wParam, lParam
    AfxSig_vwp,         // void (UINT, CPoint)              wParam, lParam
    // The middle argument is a signed short because the wheel turns both ways: a high word of
    // 0xFF88 is -120, one notch towards the user.
    AfxSig_bwsp,        // BOOL (UINT, short, CPoint)       LOWORD/HIWORD(wParam), lParam
    AfxSig_bHELPINFO,   // BOOL (HELPINFO*)                 lParam
    // The handler may change the rectangle in place. Windows takes the change into account when
    // the message returns TRUE, which a void handler cannot do itself.
    AfxSig_vwSIZING,    // void (UINT, LPRECT)              wParam, lParam; result TRUE
    AfxSig_bWCDS,       // BOOL (CWnd*, COPYDATASTRUCT*)    wParam, lParam
    AfxSig_viSS,        // void (int, LPSTYLESTRUCT)        wParam, lParam
    AfxSig_vH,          // void (HANDLE)                    wParam

    // commands and notifications (OnCmdMsg)
    AfxSigCmd_v,        // void ()
    AfxSigCmd_b,        // BOOL ()
    // Passes the ID on, since a handler bound to a range could not otherwise tell which command
    // arrived.
    AfxSigCmd_RANGE,    // void (UINT nID)
    // Used for single IDs and for ranges alike, because the handler gets the ID in both cases.
    AfxSigCmd_EX,       // BOOL (UINT nID)
    AfxSigNotify_v,     // void (NMHDR*, LRESULT*)
    AfxSigNotify_b,     // BOOL (NMHDR*, LRESULT*)
    // The RANGE and EX forms differ from the plain ones in taking the ID first. Calling a handler
    // through the wrong one of these shifts its arguments.
    AfxSigNotify_RANGE, // void (UINT nID, NMHDR*, LRESULT*)
    AfxSigNotify_EX,    // BOOL (UINT nID, NMHDR*, LRESULT*)
    AfxSigCmdUI,        // void (CCmdUI*)
    AfxSigCmdUI_RANGE,  // void (CCmdUI*, UINT nID)

    // thread messages
    AfxSig_THREAD       // void (WPARAM, LPARAM)
};

// The handler types the dispatchers call through.
union MessageMapFunctions
{
    // Takes the pointer as the map row stores it; the call then goes through the member that
    // matches the row's nSig. This relies on the member pointers here sharing one representation,
    // so every class whose handlers enter a map must give pointers that convert to these types
    // without loss.
    AFX_PMSG pfn;

    BOOL (AFX_MSG_CALL CWnd::*pfn_bD)(CDC*);
    BOOL (AFX_MSG_CALL CWnd::*pfn_bb)(BOOL);
    BOOL (AFX_MSG_CALL CWnd::*pfn_bWww)(CWnd*, UINT, UINT);
    HBRUSH (AFX_MSG_CALL CWnd::*pfn_hDWw)(CDC*, CWnd*, UINT);
    HBRUSH (AFX_MSG_CALL CWnd::*pfn_hDw)(CDC*, UINT);
    int (AFX_MSG_CALL CWnd::*pfn_iwWw)(UINT, CListBox*, UINT);
    int (AFX_MSG_CALL CWnd::*pfn_iww)(UINT, UINT);
    int (AFX_MSG_CALL CWnd::*pfn_iWww)(CWnd*, UINT, UINT);
    // void* stands for whichever structure pointer the message brings, such as LPCREATESTRUCT or
    // LPCOMPAREITEMSTRUCT. The real type was already checked by the static_cast in the entry
    // macro.
    int (AFX_MSG_CALL CWnd::*pfn_is)(void*);
    LRESULT (AFX_MSG_CALL CWnd::*pfn_lwl)(WPARAM, LPARAM);
    LRESULT (AFX_MSG_CALL CWnd::*pfn_lwwM)(UINT, UINT, CMenu*);
    void (AFX_MSG_CALL CWnd::*pfn_vv)();
    void (AFX_MSG_CALL CWnd::*pfn_vw)(UINT);
    void (AFX_MSG_CALL CWnd::*pfn_vb)(BOOL);
    void (AFX_MSG_CALL CWnd::*pfn_vww)(UINT, UINT);
    void (AFX_MSG_CALL CWnd::*pfn_vvii)(int, int);
    void (AFX_MSG_CALL CWnd::*pfn_vwww)(UINT, UINT, UINT);
    void (AFX_MSG_CALL CWnd::*pfn_vwii)(UINT, int, int);
    void (AFX_MSG_CALL CWnd::*pfn_vwl)(UINT, LPARAM);
    void (AFX_MSG_CALL CWnd::*pfn_vbw)(BOOL, UINT);
    void (AFX_MSG_CALL CWnd::*pfn_vbh)(BOOL, DWORD);
    void (AFX_MSG_CALL CWnd::*pfn_vbWW)(BOOL, CWnd*, CWnd*);
    void (AFX_MSG_CALL CWnd::*pfn_vD)(CDC*);
    void (AFX_MSG_CALL CWnd::*pfn_vM)(CMenu*);
    void (AFX_MSG_CALL CWnd::*pfn_vMw)(CMenu*, UINT);
    void (AFX_MSG_CALL CWnd::*pfn_vMwb)(CMenu*, UINT, BOOL);
    void (AFX_MSG_CALL CWnd::*pfn_vW)(CWnd*);
    void (AFX_MSG_CALL CWnd::*pfn_vWp)(CWnd*, CPoint);
    void (AFX_MSG_CALL CWnd::*pfn_vwW)(UINT, CWnd*);
    void (AFX_MSG_CALL CWnd::*pfn_vwWb)(UINT, CWnd*, BOOL);
    void (AFX_MSG_CALL CWnd::*pfn_vwwW)(UINT, UINT, CScrollBar*);
    void (AFX_MSG_CALL CWnd::*pfn_vwwh)(UINT, UINT, HMENU);
    // Serves structure pointers and strings alike, for example MINMAXINFO* and the LPCTSTR of
    // OnWinIniChange.
    void (AFX_MSG_CALL CWnd::*pfn_vs)(void*);
    void (AFX_MSG_CALL CWnd::*pfn_vws)(UINT, LPCTSTR);
    void (AFX_MSG_CALL CWnd::*pfn_vOWNER)(int, void*);
    int (AFX_MSG_CALL CWnd::*pfn_iis)(int, void*);
    UINT (AFX_MSG_CALL CWnd::*pfn_wp)(CPoint);
    UINT (AFX_MSG_CALL CWnd::*pfn_wv)();
    HCURSOR (AFX_MSG_CALL CWnd::*pfn_hv)();
    BOOL (AFX_MSG_CALL CWnd::*pfn_bv)();
    void (AFX_MSG_CALL CWnd::*pfn_vPOS)(WINDOWPOS*);
    void (AFX_MSG_CALL CWnd::*pfn_vCALC)(BOOL, NCCALCSIZE_PARAMS*);
    void (AFX_MSG_CALL CWnd::*pfn_vwp)(UINT, CPoint);
    BOOL (AFX_MSG_CALL CWnd::*pfn_bwsp)(UINT, short, CPoint);
    BOOL (AFX_MSG_CALL CWnd::*pfn_bHELPINFO)(HELPINFO*);
    void (AFX_MSG_CALL CWnd::*pfn_vwSIZING)(UINT, LPRECT);
    BOOL (AFX_MSG_CALL CWnd::*pfn_bWCDS)(CWnd*, COPYDATASTRUCT*);
    void (AFX_MSG_CALL CWnd::*pfn_viSS)(int, LPSTYLESTRUCT);
    void (AFX_MSG_CALL CWnd::*pfn_vH)(HANDLE);

    // From here on the handlers belong to CCmdTarget, not CWnd, because commands and notifications
    // can also be handled by objects that are not windows.
    void (AFX_MSG_CALL CCmdTarget::*pfnCmd_v_v)();
    BOOL (AFX_MSG_CALL CCmdTarget::*pfnCmd_b_v)();
    void (AFX_MSG_CALL CCmdTarget::*pfnCmd_v_u)(UINT);
    BOOL (AFX_MSG_CALL CCmdTarget::*pfnCmd_b_u)(UINT);
    void (AFX_MSG_CALL CCmdTarget::*pfnNotify_v_NMHDR_pl)(NMHDR*, LRESULT*);
    BOOL (AFX_MSG_CALL CCmdTarget::*pfnNotify_b_NMHDR_pl)(NMHDR*, LRESULT*);
    void (AFX_MSG_CALL CCmdTarget::*pfnNotify_v_u_NMHDR_pl)(UINT, NMHDR*, LRESULT*);
    BOOL (AFX_MSG_CALL CCmdTarget::*pfnNotify_b_u_NMHDR_pl)(UINT, NMHDR*, LRESULT*);
    void (AFX_MSG_CALL CCmdTarget::*pfnCmdUI_v_C)(CCmdUI*);
    void (AFX_MSG_CALL CCmdTarget::*pfnCmdUI_v_C_u)(CCmdUI*, UINT);

    // Thread messages are not sent to a window, so the object called is a CWinThread and the raw
    // wParam and lParam are handed over unchanged.
    void (AFX_MSG_CALL CWinThread::*pfn_THREAD)(WPARAM, LPARAM);
};

// The first entry of lpEntry..end for (nMsg, nCode, nID), or NULL.
const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry,
    UINT nMsg, UINT nCode, UINT nID);

// ---------------------------------------------------------------------------
// Declaring and defining maps

#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap(); \
    virtual const AFX_MSGMAP* GetMessageMap() const;

// For a class template with exactly one type parameter. Each instantiation gets its own static
// table. The base class may itself depend on type_name, but it must not contain a comma outside
// parentheses, since the preprocessor would split it into two arguments.
#define BEGIN_TEMPLATE_MESSAGE_MAP(theClass, type_name, baseClass) \
    template<typename type_name> \
    const AFX_MSGMAP* theClass<type_name>::GetMessageMap() const \
        { return GetThisMessageMap(); } \
    template<typename type_name> \
    const AFX_MSGMAP* PASCAL theClass<type_name>::GetThisMessageMap() \
    { \
        typedef theClass<type_name> ThisClass; \
        typedef baseClass TheBaseClass; \
        (void)sizeof(ThisClass*); \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = \
        {

// Opens GetThisMessageMap and its table and leaves both unfinished; only ON_ entries may follow
// until END_MESSAGE_MAP. The entries find their class through the ThisClass typedef. A qualified
// handler becomes &ThisClass::CBaseWnd::OnFileOpen, which compiles because a base class's name can
// be looked up inside the derived class. The sizeof line uses ThisClass once, so a map without
// entries leaves no unused typedef.
#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const \
        { return GetThisMessageMap(); } \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() \
    { \
        typedef theClass ThisClass; \
        typedef baseClass TheBaseClass; \
        (void)sizeof(ThisClass*); \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = \
        {

// Adds the closing AfxSig_end row, without which a failed search would run past the table. It then
// ties the table to the base class by storing the address of the base's GetThisMessageMap, not by
// calling it. That function is a protected static member, reachable here because this code is
// inside a member of a derived class. If the class given as base is not the direct one, the maps
// in between are skipped by the lookup.
#define END_MESSAGE_MAP() \
            { 0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0 } \
        }; \
        static const AFX_MSGMAP messageMap = \
            { &TheBaseClass::GetThisMessageMap, &_messageEntries[0] }; \
        return &messageMap; \
    }

// ---------------------------------------------------------------------------
// Entry helpers

#define _AFX_WM_ENTRY(msg, sig, type, fn) \
    { msg, 0, 0, 0, sig, (AFX_PMSG)(AFX_PMSGW)(static_cast<type>(&ThisClass::fn)) },

// ---------------------------------------------------------------------------
// Commands, notifications and user messages

#define ON_COMMAND(id, memberFxn) \
    { WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_v, \
      static_cast<AFX_PMSG>(&ThisClass::memberFxn) },
// static_cast comes before the cast to AFX_PMSG so that a handler with the wrong signature fails
// to compile, and so that the right overload is picked. The outer C-style cast alone would accept
// anything.
#define ON_COMMAND_EX(id, memberFxn) \
    { WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_EX, \
      (AFX_PMSG)(static_cast<BOOL (AFX_MSG_CALL CCmdTarget::*)(UINT)>(&ThisClass::memberFxn)) },
// IDs are cut to 16 bits, as WM_COMMAND delivers them. Both ends belong to the range, and idLast
// must not be smaller than id. A single-ID entry meant to override part of a range has to stand
// before it, since the first match wins.
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    { WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSigCmd_RANGE, \
      (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(UINT)>(&ThisClass::memberFxn)) },
// The same signature as ON_COMMAND_EX; only nLastID differs, as the handler takes the ID either
// way.
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
    { WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSigCmd_EX, \
      (AFX_PMSG)(static_cast<BOOL (AFX_MSG_CALL CCmdTarget::*)(UINT)>(&ThisClass::memberFxn)) },
// Shares WM_COMMAND and the ID with the ON_COMMAND entry for the same item; only the code,
// 0xFFFFFFFF instead of 0, keeps the two apart. Both can therefore stand in one map in either
// order.
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    { WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(id), AfxSigCmdUI, \
      (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(CCmdUI*)>(&ThisClass::memberFxn)) },
// Unlike ON_COMMAND_RANGE, the handler is not given the ID as an argument and must learn the item
// from the CCmdUI object.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    { WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(idLast), AfxSigCmdUI, \
      (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(CCmdUI*)>(&ThisClass::memberFxn)) },

// Notification codes are usually negative and are kept as their low 16 bits: -101 is stored as
// 0xFF9B. Whatever is compared with nCode has to be cut the same way. The result for the control
// goes through the LRESULT pointer.
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    { WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigNotify_v, \
      (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(NMHDR*, LRESULT*)>(&ThisClass::memberFxn)) },
// Passes the ID as a first argument, so the handler differs in signature from one written for
// ON_NOTIFY.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
    { WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSigNotify_RANGE, \
      (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(&ThisClass::memberFxn)) },
// Takes the ID although only one is bound, which lets the same handler serve ON_NOTIFY_EX_RANGE.
// The BOOL is separate from the LRESULT: the first goes to the dispatcher, the second to the
// control.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) \
    { WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigNotify_EX, \
      (AFX_PMSG)(static_cast<BOOL (AFX_MSG_CALL CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(&ThisClass::memberFxn)) },
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) \
    { WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSigNotify_EX, \
      (AFX_PMSG)(static_cast<BOOL (AFX_MSG_CALL CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(&ThisClass::memberFxn)) },

// Commands and control notifications share WM_COMMAND. A control code of 0, such as BN_CLICKED,
// gives the same row as ON_COMMAND for that ID, so of two such entries in one map only the first
// is reached.
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    { WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigCmd_v, \
      static_cast<AFX_PMSG>(&ThisClass::memberFxn) },
// The handler is told which control sent the notification but not the code, because one entry
// stands for one code.
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
    { WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSigCmd_RANGE, \
      (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(UINT)>(&ThisClass::memberFxn)) },

// Reflected notifications handled by the control itself.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    { WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, AfxSigCmd_v, \
      static_cast<AFX_PMSG>(&ThisClass::memberFxn) },
// The reflected message number is 0x0111 + 0xBC00 = 0xBD11. The ID is 0 because the control is
// handling its own notification and needs no ID to find itself. The BOOL result lets the
// dispatcher tell two outcomes apart, which the void form cannot.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
    { WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, AfxSigCmd_b, \
      (AFX_PMSG)(static_cast<BOOL (AFX_MSG_CALL CCmdTarget::*)()>(&ThisClass::memberFxn)) },
// Here the number is 0x004E + 0xBC00 = 0xBC4E, so a parent's ON_NOTIFY entry and a control's own
// reflected entry never match the same message.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    { WM_NOTIFY + WM_REFLECT_BASE, (WORD)(int)(wNotifyCode), 0, 0, AfxSigNotify_v, \
      (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(NMHDR*, LRESULT*)>(&ThisClass::memberFxn)) },
// Uses AfxSigNotify_b, which has no ID argument, unlike ON_NOTIFY_EX with its AfxSigNotify_EX.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) \
    { WM_NOTIFY + WM_REFLECT_BASE, (WORD)(int)(wNotifyCode), 0, 0, AfxSigNotify_b, \
      (AFX_PMSG)(static_cast<BOOL (AFX_MSG_CALL CCmdTarget::*)(NMHDR*, LRESULT*)>(&ThisClass::memberFxn)) },
// The code is cut to 16 bits here, giving 0xFFFF, whereas ON_UPDATE_COMMAND_UI stores 0xFFFFFFFF.
// A search for this entry must use the 16-bit form or it finds nothing.
#define ON_UPDATE_COMMAND_UI_REFLECT(memberFxn) \
    { WM_COMMAND + WM_REFLECT_BASE, (WORD)CN_UPDATE_COMMAND_UI, 0, 0, AfxSigCmdUI, \
      (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(CCmdUI*)>(&ThisClass::memberFxn)) },

// For messages whose number is a compile-time constant. The handler must take WPARAM and LPARAM
// and return LRESULT; older handlers that take no arguments or return void are rejected by the
// static_cast.
#define ON_MESSAGE(message, memberFxn) \
    { message, 0, 0, 0, AfxSig_lwl, \
      (AFX_PMSG)(AFX_PMSGW)(static_cast<LRESULT (AFX_MSG_CALL CWnd::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn)) },
// RegisterWindowMessage hands out its number, from 0xC000 up, only at run time, so the row stores
// the address of the variable holding it and puts 0xC000 in nMessage as a marker. The variable
// must be a UINT with static lifetime, because the table is static and keeps the address, and it
// must be set before the message can be matched.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
    { 0xC000, 0, 0, 0, (UINT_PTR)(UINT*)(&nMessageVariable), \
      (AFX_PMSG)(AFX_PMSGW)(static_cast<LRESULT (AFX_MSG_CALL CWnd::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn)) },
// The class that owns the map must derive from CWinThread, otherwise the static_cast does not
// compile.
#define ON_THREAD_MESSAGE(message, memberFxn) \
    { message, 0, 0, 0, AfxSig_THREAD, \
      (AFX_PMSG)(AFX_PMSGT)(static_cast<void (AFX_MSG_CALL CWinThread::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn)) },
// Looks the same as ON_REGISTERED_MESSAGE once stored: nSig holds an address, so nothing in the
// row says that the handler is a thread handler. Only the kind of map it stands in tells the two
// apart.
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn) \
    { 0xC000, 0, 0, 0, (UINT_PTR)(UINT*)(&nMessageVariable), \
      (AFX_PMSG)(AFX_PMSGT)(static_cast<void (AFX_MSG_CALL CWinThread::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn)) },

// ---------------------------------------------------------------------------
// Window messages, with the handler each one calls

#define ON_WM_CREATE()          _AFX_WM_ENTRY(WM_CREATE, AfxSig_is, int (AFX_MSG_CALL CWnd::*)(LPCREATESTRUCT), OnCreate)
// BOOL is an int, so this shares a signature with OnCreate, but the results mean different things:
// FALSE here stops the creation, while OnCreate stops it with -1 and continues with 0.
#define ON_WM_NCCREATE()        _AFX_WM_ENTRY(WM_NCCREATE, AfxSig_is, BOOL (AFX_MSG_CALL CWnd::*)(LPCREATESTRUCT), OnNcCreate)
#define ON_WM_DESTROY()         _AFX_WM_ENTRY(WM_DESTROY, AfxSig_vv, void (AFX_MSG_CALL CWnd::*)(), OnDestroy)
// The last message a window normally gets, after its children are gone; WM_DESTROY comes while
// they still exist.
#define ON_WM_NCDESTROY()       _AFX_WM_ENTRY(WM_NCDESTROY, AfxSig_vv, void (AFX_MSG_CALL CWnd::*)(), OnNcDestroy)
#define ON_WM_MOVE()            _AFX_WM_ENTRY(WM_MOVE, AfxSig_vvii, void (AFX_MSG_CALL CWnd::*)(int, int), OnMove)
// Shares the sizing signature because both messages bring an edge or side code and a rectangle
// that the handler may adjust.
#define ON_WM_MOVING()          _AFX_WM_ENTRY(WM_MOVING, AfxSig_vwSIZING, void (AFX_MSG_CALL CWnd::*)(UINT, LPRECT), OnMoving)
#define ON_WM_SIZE()            _AFX_WM_ENTRY(WM_SIZE, AfxSig_vwii, void (AFX_MSG_CALL CWnd::*)(UINT, int, int), OnSize)
#define ON_WM_SIZING()          _AFX_WM_ENTRY(WM_SIZING, AfxSig_vwSIZING, void (AFX_MSG_CALL CWnd::*)(UINT, LPRECT), OnSizing)
// The state is the low word of wParam and the minimized flag the high word, so they must be split:
// testing wParam as a whole would take a minimized, inactive window for an active one.
#define ON_WM_ACTIVATE()        _AFX_WM_ENTRY(WM_ACTIVATE, AfxSig_vwWb, void (AFX_MSG_CALL CWnd::*)(UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_ACTIVATEAPP()     _AFX_WM_ENTRY(WM_ACTIVATEAPP, AfxSig_vbh, void (AFX_MSG_CALL CWnd::*)(BOOL, DWORD), OnActivateApp)
// The argument is the window that loses the focus, and for WM_KILLFOCUS the one that gains it.
// Windows may pass a NULL handle in either case.
#define ON_WM_SETFOCUS()        _AFX_WM_ENTRY(WM_SETFOCUS, AfxSig_vW, void (AFX_MSG_CALL CWnd::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS()       _AFX_WM_ENTRY(WM_KILLFOCUS, AfxSig_vW, void (AFX_MSG_CALL CWnd::*)(CWnd*), OnKillFocus)
#define ON_WM_ENABLE()          _AFX_WM_ENTRY(WM_ENABLE, AfxSig_vb, void (AFX_MSG_CALL CWnd::*)(BOOL), OnEnable)
// The handler must validate the update region, normally through BeginPaint, or Windows keeps
// sending WM_PAINT.
#define ON_WM_PAINT()           _AFX_WM_ENTRY(WM_PAINT, AfxSig_vv, void (AFX_MSG_CALL CWnd::*)(), OnPaint)
#define ON_WM_CLOSE()           _AFX_WM_ENTRY(WM_CLOSE, AfxSig_vv, void (AFX_MSG_CALL CWnd::*)(), OnClose)
#define ON_WM_QUERYENDSESSION() _AFX_WM_ENTRY(WM_QUERYENDSESSION, AfxSig_bv, BOOL (AFX_MSG_CALL CWnd::*)(), OnQueryEndSession)
// The BOOL tells whether the session is really ending; it is FALSE when the preceding query was
// refused.
#define ON_WM_ENDSESSION()      _AFX_WM_ENTRY(WM_ENDSESSION, AfxSig_vb, void (AFX_MSG_CALL CWnd::*)(BOOL), OnEndSession)
#define ON_WM_QUERYOPEN()       _AFX_WM_ENTRY(WM_QUERYOPEN, AfxSig_bv, BOOL (AFX_MSG_CALL CWnd::*)(), OnQueryOpen)
// A nonzero result tells Windows that the background has been erased.
#define ON_WM_ERASEBKGND()      _AFX_WM_ENTRY(WM_ERASEBKGND, AfxSig_bD, BOOL (AFX_MSG_CALL CWnd::*)(CDC*), OnEraseBkgnd)
#define ON_WM_ICONERASEBKGND()  _AFX_WM_ENTRY(WM_ICONERASEBKGND, AfxSig_vD, void (AFX_MSG_CALL CWnd::*)(CDC*), OnIconEraseBkgnd)
#define ON_WM_SYSCOLORCHANGE()  _AFX_WM_ENTRY(WM_SYSCOLORCHANGE, AfxSig_vv, void (AFX_MSG_CALL CWnd::*)(), OnSysColorChange)
#define ON_WM_SHOWWINDOW()      _AFX_WM_ENTRY(WM_SHOWWINDOW, AfxSig_vbw, void (AFX_MSG_CALL CWnd::*)(BOOL, UINT), OnShowWindow)
// WM_CTLCOLOR here is the simulated message, with lParam pointing to an AFX_CTLCOLOR. The returned
// brush is not destroyed by Windows, so its owner must keep it alive and delete it later.
#define ON_WM_CTLCOLOR()        _AFX_WM_ENTRY(WM_CTLCOLOR, AfxSig_hDWw, HBRUSH (AFX_MSG_CALL CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor)
#define ON_WM_SETTINGCHANGE()   _AFX_WM_ENTRY(WM_SETTINGCHANGE, AfxSig_vws, void (AFX_MSG_CALL CWnd::*)(UINT, LPCTSTR), OnSettingChange)
// WM_WININICHANGE and WM_SETTINGCHANGE are the same number in the Windows headers. If one map has
// both entries, only the first is ever reached.
#define ON_WM_WININICHANGE()    _AFX_WM_ENTRY(WM_WININICHANGE, AfxSig_vs, void (AFX_MSG_CALL CWnd::*)(LPCTSTR), OnWinIniChange)
#define ON_WM_DEVMODECHANGE()   _AFX_WM_ENTRY(WM_DEVMODECHANGE, AfxSig_vs, void (AFX_MSG_CALL CWnd::*)(LPTSTR), OnDevModeChange)
#define ON_WM_FONTCHANGE()      _AFX_WM_ENTRY(WM_FONTCHANGE, AfxSig_vv, void (AFX_MSG_CALL CWnd::*)(), OnFontChange)
#define ON_WM_TIMECHANGE()      _AFX_WM_ENTRY(WM_TIMECHANGE, AfxSig_vv, void (AFX_MSG_CALL CWnd::*)(), OnTimeChange)
#define ON_WM_CANCELMODE()      _AFX_WM_ENTRY(WM_CANCELMODE, AfxSig_vv, void (AFX_MSG_CALL CWnd::*)(), OnCancelMode)
// The two UINTs are the hit-test code and the mouse message that caused it. Returning TRUE stops
// further cursor handling.
#define ON_WM_SETCURSOR()       _AFX_WM_ENTRY(WM_SETCURSOR, AfxSig_bWww, BOOL (AFX_MSG_CALL CWnd::*)(CWnd*, UINT, UINT), OnSetCursor)
#define ON_WM_MOUSEACTIVATE()   _AFX_WM_ENTRY(WM_MOUSEACTIVATE, AfxSig_iWww, int (AFX_MSG_CALL CWnd::*)(CWnd*, UINT, UINT), OnMouseActivate)
#define ON_WM_CHILDACTIVATE()   _AFX_WM_ENTRY(WM_CHILDACTIVATE, AfxSig_vv, void (AFX_MSG_CALL CWnd::*)(), OnChildActivate)
// Returns nothing: the handler changes the MINMAXINFO in place and Windows reads it afterwards.
#define ON_WM_GETMINMAXINFO()   _AFX_WM_ENTRY(WM_GETMINMAXINFO, AfxSig_vs, void (AFX_MSG_CALL CWnd::*)(MINMAXINFO*), OnGetMinMaxInfo)
// The int is the control's ID, and 0 when a menu item is to be drawn.
#define ON_WM_DRAWITEM()        _AFX_WM_ENTRY(WM_DRAWITEM, AfxSig_vOWNER, void (AFX_MSG_CALL CWnd::*)(int, LPDRAWITEMSTRUCT), OnDrawItem)
#define ON_WM_MEASUREITEM()     _AFX_WM_ENTRY(WM_MEASUREITEM, AfxSig_vOWNER, void (AFX_MSG_CALL CWnd::*)(int, LPMEASUREITEMSTRUCT), OnMeasureItem)
#define ON_WM_DELETEITEM()      _AFX_WM_ENTRY(WM_DELETEITEM, AfxSig_vOWNER, void (AFX_MSG_CALL CWnd::*)(int, LPDELETEITEMSTRUCT), OnDeleteItem)
// The result gives the sort order: -1, 0 or 1 as the first item comes before, equals or follows
// the second.
#define ON_WM_COMPAREITEM()     _AFX_WM_ENTRY(WM_COMPAREITEM, AfxSig_iis, int (AFX_MSG_CALL CWnd::*)(int, LPCOMPAREITEMSTRUCT), OnCompareItem)
// The last UINT is the caret position. The int result is -2 when the handler did everything, -1
// for the default action, or the index of the item to act on.
#define ON_WM_CHARTOITEM()      _AFX_WM_ENTRY(WM_CHARTOITEM, AfxSig_iwWw, int (AFX_MSG_CALL CWnd::*)(UINT, CListBox*, UINT), OnCharToItem)
#define ON_WM_VKEYTOITEM()      _AFX_WM_ENTRY(WM_VKEYTOITEM, AfxSig_iwWw, int (AFX_MSG_CALL CWnd::*)(UINT, CListBox*, UINT), OnVKeyToItem)
#define ON_WM_QUERYDRAGICON()   _AFX_WM_ENTRY(WM_QUERYDRAGICON, AfxSig_hv, HCURSOR (AFX_MSG_CALL CWnd::*)(), OnQueryDragIcon)
#define ON_WM_COMPACTING()      _AFX_WM_ENTRY(WM_COMPACTING, AfxSig_vw, void (AFX_MSG_CALL CWnd::*)(UINT), OnCompacting)
// When the BOOL is FALSE, lParam points to a single RECT and not to the full structure, so the
// handler may then use only rgrc[0].
#define ON_WM_NCCALCSIZE()      _AFX_WM_ENTRY(WM_NCCALCSIZE, AfxSig_vCALC, void (AFX_MSG_CALL CWnd::*)(BOOL, NCCALCSIZE_PARAMS*), OnNcCalcSize)
// The point is in screen coordinates and can be negative on a system with several monitors.
#define ON_WM_NCHITTEST()       _AFX_WM_ENTRY(WM_NCHITTEST, AfxSig_wp, UINT (AFX_MSG_CALL CWnd::*)(CPoint), OnNcHitTest)
// The update region that Windows passes in wParam is not given to the handler, as the signature
// takes no arguments.
#define ON_WM_NCPAINT()         _AFX_WM_ENTRY(WM_NCPAINT, AfxSig_vv, void (AFX_MSG_CALL CWnd::*)(), OnNcPaint)
#define ON_WM_NCACTIVATE()      _AFX_WM_ENTRY(WM_NCACTIVATE, AfxSig_bb, BOOL (AFX_MSG_CALL CWnd::*)(BOOL), OnNcActivate)
#define ON_WM_GETDLGCODE()      _AFX_WM_ENTRY(WM_GETDLGCODE, AfxSig_wv, UINT (AFX_MSG_CALL CWnd::*)(), OnGetDlgCode)
// The UINT is a hit-test code and the point is in screen coordinates, for this and the other
// non-client mouse messages. The client versions share the signature but pass key flags and client
// coordinates.
#define ON_WM_NCMOUSEMOVE()     _AFX_WM_ENTRY(WM_NCMOUSEMOVE, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN()   _AFX_WM_ENTRY(WM_NCLBUTTONDOWN, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP()     _AFX_WM_ENTRY(WM_NCLBUTTONUP, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() _AFX_WM_ENTRY(WM_NCLBUTTONDBLCLK, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN()   _AFX_WM_ENTRY(WM_NCRBUTTONDOWN, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP()     _AFX_WM_ENTRY(WM_NCRBUTTONUP, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnNcRButtonUp)
#define ON_WM_NCRBUTTONDBLCLK() _AFX_WM_ENTRY(WM_NCRBUTTONDBLCLK, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnNcRButtonDblClk)
#define ON_WM_NCMBUTTONDOWN()   _AFX_WM_ENTRY(WM_NCMBUTTONDOWN, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnNcMButtonDown)
#define ON_WM_NCMBUTTONUP()     _AFX_WM_ENTRY(WM_NCMBUTTONUP, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnNcMButtonUp)
#define ON_WM_NCMBUTTONDBLCLK() _AFX_WM_ENTRY(WM_NCMBUTTONDBLCLK, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnNcMButtonDblClk)
// The arguments are the key, the repeat count and the flags. For lParam 0x001E0001 the count is 1
// and the flags are 0x001E, whose low byte is the scan code.
#define ON_WM_KEYDOWN()         _AFX_WM_ENTRY(WM_KEYDOWN, AfxSig_vwww, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP()           _AFX_WM_ENTRY(WM_KEYUP, AfxSig_vwww, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), OnKeyUp)
// The first argument is a character, while for WM_KEYDOWN and WM_KEYUP it is a virtual-key code.
#define ON_WM_CHAR()            _AFX_WM_ENTRY(WM_CHAR, AfxSig_vwww, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), OnChar)
#define ON_WM_DEADCHAR()        _AFX_WM_ENTRY(WM_DEADCHAR, AfxSig_vwww, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), OnDeadChar)
#define ON_WM_SYSKEYDOWN()      _AFX_WM_ENTRY(WM_SYSKEYDOWN, AfxSig_vwww, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), OnSysKeyDown)
#define ON_WM_SYSKEYUP()        _AFX_WM_ENTRY(WM_SYSKEYUP, AfxSig_vwww, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), OnSysKeyUp)
#define ON_WM_SYSCHAR()         _AFX_WM_ENTRY(WM_SYSCHAR, AfxSig_vwww, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), OnSysChar)
#define ON_WM_SYSDEADCHAR()     _AFX_WM_ENTRY(WM_SYSDEADCHAR, AfxSig_vwww, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), OnSysDeadChar)
// Windows uses the low four bits of the command internally, so a handler must compare (nID &
// 0xFFF0) with the SC_ constants.
#define ON_WM_SYSCOMMAND()      _AFX_WM_ENTRY(WM_SYSCOMMAND, AfxSig_vwl, void (AFX_MSG_CALL CWnd::*)(UINT, LPARAM), OnSysCommand)
#define ON_WM_TIMER()           _AFX_WM_ENTRY(WM_TIMER, AfxSig_vw, void (AFX_MSG_CALL CWnd::*)(UINT_PTR), OnTimer)
// The position is a 16-bit word: 70000 would arrive as 4464. Larger ranges have to be read with
// GetScrollInfo. lParam is NULL when the window's own scroll bar sends the message.
#define ON_WM_HSCROLL()         _AFX_WM_ENTRY(WM_HSCROLL, AfxSig_vwwW, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL()         _AFX_WM_ENTRY(WM_VSCROLL, AfxSig_vwwW, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, CScrollBar*), OnVScroll)
#define ON_WM_INITMENU()        _AFX_WM_ENTRY(WM_INITMENU, AfxSig_vM, void (AFX_MSG_CALL CWnd::*)(CMenu*), OnInitMenu)
// The UINT is the position of the popup in its parent menu and the BOOL says whether it is the
// window menu.
#define ON_WM_INITMENUPOPUP()   _AFX_WM_ENTRY(WM_INITMENUPOPUP, AfxSig_vMwb, void (AFX_MSG_CALL CWnd::*)(CMenu*, UINT, BOOL), OnInitMenuPopup)
#define ON_WM_UNINITMENUPOPUP() _AFX_WM_ENTRY(WM_UNINITMENUPOPUP, AfxSig_vMw, void (AFX_MSG_CALL CWnd::*)(CMenu*, UINT), OnUnInitMenuPopup)
// Gets a plain HMENU. Flags of 0xFFFF together with a NULL menu mean that the menu was closed.
#define ON_WM_MENUSELECT()      _AFX_WM_ENTRY(WM_MENUSELECT, AfxSig_vwwh, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, HMENU), OnMenuSelect)
// The result packs two values: the action in the high word and the item position in the low one.
// Choosing item 3 with MNC_EXECUTE (2) gives 0x00020003.
#define ON_WM_MENUCHAR()        _AFX_WM_ENTRY(WM_MENUCHAR, AfxSig_lwwM, LRESULT (AFX_MSG_CALL CWnd::*)(UINT, UINT, CMenu*), OnMenuChar)
#define ON_WM_ENTERIDLE()       _AFX_WM_ENTRY(WM_ENTERIDLE, AfxSig_vwW, void (AFX_MSG_CALL CWnd::*)(UINT, CWnd*), OnEnterIdle)
#define ON_WM_ENTERMENULOOP()   _AFX_WM_ENTRY(WM_ENTERMENULOOP, AfxSig_vb, void (AFX_MSG_CALL CWnd::*)(BOOL), OnEnterMenuLoop)
#define ON_WM_EXITMENULOOP()    _AFX_WM_ENTRY(WM_EXITMENULOOP, AfxSig_vb, void (AFX_MSG_CALL CWnd::*)(BOOL), OnExitMenuLoop)
#define ON_WM_MOUSEMOVE()       _AFX_WM_ENTRY(WM_MOUSEMOVE, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnMouseMove)
// The point is in screen coordinates, unlike in the other client mouse messages.
#define ON_WM_MOUSEWHEEL()      _AFX_WM_ENTRY(WM_MOUSEWHEEL, AfxSig_bwsp, BOOL (AFX_MSG_CALL CWnd::*)(UINT, short, CPoint), OnMouseWheel)
// Windows sends the hover and leave messages only after TrackMouseEvent has asked for them, and
// the request has to be renewed after each one.
#define ON_WM_MOUSEHOVER()      _AFX_WM_ENTRY(WM_MOUSEHOVER, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnMouseHover)
#define ON_WM_MOUSELEAVE()      _AFX_WM_ENTRY(WM_MOUSELEAVE, AfxSig_vv, void (AFX_MSG_CALL CWnd::*)(), OnMouseLeave)
#define ON_WM_LBUTTONDOWN()     _AFX_WM_ENTRY(WM_LBUTTONDOWN, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP()       _AFX_WM_ENTRY(WM_LBUTTONUP, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK()   _AFX_WM_ENTRY(WM_LBUTTONDBLCLK, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN()     _AFX_WM_ENTRY(WM_RBUTTONDOWN, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP()       _AFX_WM_ENTRY(WM_RBUTTONUP, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK()   _AFX_WM_ENTRY(WM_RBUTTONDBLCLK, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN()     _AFX_WM_ENTRY(WM_MBUTTONDOWN, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnMButtonDown)
#define ON_WM_MBUTTONUP()       _AFX_WM_ENTRY(WM_MBUTTONUP, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK()   _AFX_WM_ENTRY(WM_MBUTTONDBLCLK, AfxSig_vwp, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnMButtonDblClk)
// The meaning of lParam depends on the event in the low word of the UINT: a child's handle on
// creation and destruction, the cursor position for mouse clicks. It is therefore passed on raw.
#define ON_WM_PARENTNOTIFY()    _AFX_WM_ENTRY(WM_PARENTNOTIFY, AfxSig_vwl, void (AFX_MSG_CALL CWnd::*)(UINT, LPARAM), OnParentNotify)
#define ON_WM_MDIACTIVATE()     _AFX_WM_ENTRY(WM_MDIACTIVATE, AfxSig_vbWW, void (AFX_MSG_CALL CWnd::*)(BOOL, CWnd*, CWnd*), OnMDIActivate)
// The handler must release the HDROP with DragFinish, or the memory for the file names stays
// allocated.
#define ON_WM_DROPFILES()       _AFX_WM_ENTRY(WM_DROPFILES, AfxSig_vH, void (AFX_MSG_CALL CWnd::*)(HDROP), OnDropFiles)
#define ON_WM_PALETTEISCHANGING() _AFX_WM_ENTRY(WM_PALETTEISCHANGING, AfxSig_vW, void (AFX_MSG_CALL CWnd::*)(CWnd*), OnPaletteIsChanging)
// Also reaches the window that caused the change. A handler that realizes its palette has to check
// for that window first, or it sets off the same message again without end.
#define ON_WM_PALETTECHANGED()  _AFX_WM_ENTRY(WM_PALETTECHANGED, AfxSig_vW, void (AFX_MSG_CALL CWnd::*)(CWnd*), OnPaletteChanged)
#define ON_WM_QUERYNEWPALETTE() _AFX_WM_ENTRY(WM_QUERYNEWPALETTE, AfxSig_bv, BOOL (AFX_MSG_CALL CWnd::*)(), OnQueryNewPalette)
// The handler may edit the structure to alter the coming move. WM_WINDOWPOSCHANGED brings the same
// structure after the fact, when edits no longer have an effect.
#define ON_WM_WINDOWPOSCHANGING() _AFX_WM_ENTRY(WM_WINDOWPOSCHANGING, AfxSig_vPOS, void (AFX_MSG_CALL CWnd::*)(WINDOWPOS*), OnWindowPosChanging)
#define ON_WM_WINDOWPOSCHANGED() _AFX_WM_ENTRY(WM_WINDOWPOSCHANGED, AfxSig_vPOS, void (AFX_MSG_CALL CWnd::*)(WINDOWPOS*), OnWindowPosChanged)
#define ON_WM_CAPTURECHANGED()  _AFX_WM_ENTRY(WM_CAPTURECHANGED, AfxSig_vW2, void (AFX_MSG_CALL CWnd::*)(CWnd*), OnCaptureChanged)
// The macro is named after the handler; the message it binds is WM_HELP.
#define ON_WM_HELPINFO()        _AFX_WM_ENTRY(WM_HELP, AfxSig_bHELPINFO, BOOL (AFX_MSG_CALL CWnd::*)(HELPINFO*), OnHelpInfo)
// Opening the menu from the keyboard gives the point (-1, -1), so the handler must then choose a
// position itself.
#define ON_WM_CONTEXTMENU()     _AFX_WM_ENTRY(WM_CONTEXTMENU, AfxSig_vWp, void (AFX_MSG_CALL CWnd::*)(CWnd*, CPoint), OnContextMenu)
// The int is GWL_STYLE or GWL_EXSTYLE, both negative, which is why it is signed.
#define ON_WM_STYLECHANGED()    _AFX_WM_ENTRY(WM_STYLECHANGED, AfxSig_viSS, void (AFX_MSG_CALL CWnd::*)(int, LPSTYLESTRUCT), OnStyleChanged)
#define ON_WM_STYLECHANGING()   _AFX_WM_ENTRY(WM_STYLECHANGING, AfxSig_viSS, void (AFX_MSG_CALL CWnd::*)(int, LPSTYLESTRUCT), OnStyleChanging)
// The data belongs to the sender and is valid only during the call, so the handler must copy what
// it wants to keep.
#define ON_WM_COPYDATA()        _AFX_WM_ENTRY(WM_COPYDATA, AfxSig_bWCDS, BOOL (AFX_MSG_CALL CWnd::*)(CWnd*, COPYDATASTRUCT*), OnCopyData)
#define ON_WM_ENTERSIZEMOVE()   _AFX_WM_ENTRY(WM_ENTERSIZEMOVE, AfxSig_vv, void (AFX_MSG_CALL CWnd::*)(), OnEnterSizeMove)
#define ON_WM_EXITSIZEMOVE()    _AFX_WM_ENTRY(WM_EXITSIZEMOVE, AfxSig_vv, void (AFX_MSG_CALL CWnd::*)(), OnExitSizeMove)

// Messages reflected from the parent to the control.
#define ON_WM_CTLCOLOR_REFLECT()   _AFX_WM_ENTRY(WM_CTLCOLOR + WM_REFLECT_BASE, AfxSig_hDw, HBRUSH (AFX_MSG_CALL CWnd::*)(CDC*, UINT), CtlColor)
// Reflected owner-draw entries use AfxSig_vs and drop the control ID that OnDrawItem receives, as
// the control is handling its own item. The handlers bear the plain names DrawItem, MeasureItem
// and so on, which must exist in the class or a base of it.
#define ON_WM_DRAWITEM_REFLECT()   _AFX_WM_ENTRY(WM_DRAWITEM + WM_REFLECT_BASE, AfxSig_vs, void (AFX_MSG_CALL CWnd::*)(LPDRAWITEMSTRUCT), DrawItem)
#define ON_WM_MEASUREITEM_REFLECT() _AFX_WM_ENTRY(WM_MEASUREITEM + WM_REFLECT_BASE, AfxSig_vs, void (AFX_MSG_CALL CWnd::*)(LPMEASUREITEMSTRUCT), MeasureItem)
#define ON_WM_DELETEITEM_REFLECT() _AFX_WM_ENTRY(WM_DELETEITEM + WM_REFLECT_BASE, AfxSig_vs, void (AFX_MSG_CALL CWnd::*)(LPDELETEITEMSTRUCT), DeleteItem)
#define ON_WM_COMPAREITEM_REFLECT() _AFX_WM_ENTRY(WM_COMPAREITEM + WM_REFLECT_BASE, AfxSig_is, int (AFX_MSG_CALL CWnd::*)(LPCOMPAREITEMSTRUCT), CompareItem)
// Lacks the CListBox* argument of OnCharToItem; the key and the caret position, the two words of
// wParam, remain.
#define ON_WM_CHARTOITEM_REFLECT() _AFX_WM_ENTRY(WM_CHARTOITEM + WM_REFLECT_BASE, AfxSig_iww, int (AFX_MSG_CALL CWnd::*)(UINT, UINT), CharToItem)
#define ON_WM_VKEYTOITEM_REFLECT() _AFX_WM_ENTRY(WM_VKEYTOITEM + WM_REFLECT_BASE, AfxSig_iww, int (AFX_MSG_CALL CWnd::*)(UINT, UINT), VKeyToItem)
// Lacks the scroll bar argument for the same reason: the receiver is the scroll bar.
#define ON_WM_HSCROLL_REFLECT()    _AFX_WM_ENTRY(WM_HSCROLL + WM_REFLECT_BASE, AfxSig_vww, void (AFX_MSG_CALL CWnd::*)(UINT, UINT), HScroll)
#define ON_WM_VSCROLL_REFLECT()    _AFX_WM_ENTRY(WM_VSCROLL + WM_REFLECT_BASE, AfxSig_vww, void (AFX_MSG_CALL CWnd::*)(UINT, UINT), VScroll)
#define ON_WM_PARENTNOTIFY_REFLECT() _AFX_WM_ENTRY(WM_PARENTNOTIFY + WM_REFLECT_BASE, AfxSig_vwl, void (AFX_MSG_CALL CWnd::*)(UINT, LPARAM), ParentNotify)

// ---------------------------------------------------------------------------
// Control notifications (WM_COMMAND from child controls)

#define ON_BN_CLICKED(id, memberFxn)      ON_CONTROL(BN_CLICKED, id, memberFxn)
// This entry and the others in this section expand to ON_CONTROL, so the handler takes no
// arguments and returns nothing.
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
// A button sends its focus notifications only if it has the BS_NOTIFY style.
#define ON_BN_SETFOCUS(id, memberFxn)     ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn)    ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_BN_PAINT(id, memberFxn)        ON_CONTROL(BN_PAINT, id, memberFxn)
#define ON_BN_HILITE(id, memberFxn)       ON_CONTROL(BN_HILITE, id, memberFxn)
#define ON_BN_UNHILITE(id, memberFxn)     ON_CONTROL(BN_UNHILITE, id, memberFxn)
#define ON_BN_DISABLE(id, memberFxn)      ON_CONTROL(BN_DISABLE, id, memberFxn)
// BN_PUSHED and BN_HILITE are the same number, as are BN_UNPUSHED and BN_UNHILITE, so these
// entries duplicate each other for one ID.
#define ON_BN_PUSHED(id, memberFxn)       ON_CONTROL(BN_PUSHED, id, memberFxn)
#define ON_BN_UNPUSHED(id, memberFxn)     ON_CONTROL(BN_UNPUSHED, id, memberFxn)

#define ON_EN_SETFOCUS(id, memberFxn)     ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn)    ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn)       ON_CONTROL(EN_CHANGE, id, memberFxn)
// Sent before the changed text is drawn, while EN_CHANGE follows the drawing. This is the one to
// use for resizing the control to fit its text.
#define ON_EN_UPDATE(id, memberFxn)       ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_ERRSPACE(id, memberFxn)     ON_CONTROL(EN_ERRSPACE, id, memberFxn)
// Also sent when the text would not fit the width or height of a control that lacks automatic
// scrolling, not only at the character limit.
#define ON_EN_MAXTEXT(id, memberFxn)      ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn)      ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn)      ON_CONTROL(EN_VSCROLL, id, memberFxn)

// The code is negative (-2) and is stored as 0xFFFE by the WORD cast in ON_CONTROL.
#define ON_LBN_ERRSPACE(id, memberFxn)    ON_CONTROL(LBN_ERRSPACE, id, memberFxn)
// Needs the LBS_NOTIFY style, and is not sent when the program itself sets the selection.
#define ON_LBN_SELCHANGE(id, memberFxn)   ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn)      ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn)   ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn)    ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn)   ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)

#define ON_CBN_ERRSPACE(id, memberFxn)    ON_CONTROL(CBN_ERRSPACE, id, memberFxn)
// Has the same number as LBN_SELCHANGE. Codes are unique only within one kind of control, so the
// ID alone decides which control an entry serves.
#define ON_CBN_SELCHANGE(id, memberFxn)   ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn)      ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn)    ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn)   ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn)  ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
// Comes before the text is drawn and ON_CBN_EDITCHANGE after it. A drop-down list has no edit
// field and sends neither.
#define ON_CBN_EDITUPDATE(id, memberFxn)  ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn)    ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
// May arrive before or after CBN_SELCHANGE, so a handler must not count on the new selection
// having been reported yet.
#define ON_CBN_CLOSEUP(id, memberFxn)     ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn)    ON_CONTROL(CBN_SELENDOK, id, memberFxn)
// Tells that the user's choice is to be ignored, while CBN_SELENDOK tells that it stands.
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)

#define ON_STN_CLICKED(id, memberFxn)     ON_CONTROL(STN_CLICKED, id, memberFxn)
// Static controls send their notifications only with the SS_NOTIFY style.
#define ON_STN_DBLCLK(id, memberFxn)      ON_CONTROL(STN_DBLCLK, id, memberFxn)
#define ON_STN_ENABLE(id, memberFxn)      ON_CONTROL(STN_ENABLE, id, memberFxn)
#define ON_STN_DISABLE(id, memberFxn)     ON_CONTROL(STN_DISABLE, id, memberFxn)
