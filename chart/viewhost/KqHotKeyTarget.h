// CKqHotKeyTarget: the first seventeen operations of the view host: the key
// handler and sixteen hot-key commands, which the page views run.
#pragma once
#include "fw/FwDefs.h"

enum
{
    KEY_NOT_HANDLED = 0x7FFFFFFF,
};

class CKqHotKeyTarget
{
public:
    virtual int OnKey(int nKey, int nRepeat, int nFlags, int nExtra) = 0;
    virtual int OnHotKey0(int nExtra, int nZero) { (void)nExtra; (void)nZero; return 0; }
    virtual int OnHotKey1(int nExtra, int nZero) { (void)nExtra; (void)nZero; return 0; }
    virtual int OnHotKey2(int) { return 0; }
    virtual int OnHotKey3(int) { return 0; }
    virtual int OnHotKey4(int) { return 0; }
    virtual int OnHotKey5(int) { return 0; }
    virtual int OnHotKey6(int, int, int) { return 0; }
    virtual int OnHotKey7(int, int, int) { return 0; }
    virtual int OnHotKey8(int) { return 0; }
    virtual int OnHotKey9(int) { return 0; }
    virtual int OnHotKey10(int) { return 0; }
    virtual int OnHotKey11(int) { return 0; }
    virtual int OnHotKey12(int) { return 0; }
    virtual int OnHotKey13(int) { return 0; }
    virtual int OnHotKey14(int) { return 0; }
    virtual int OnHotKey15(int) { return 0; }
};
