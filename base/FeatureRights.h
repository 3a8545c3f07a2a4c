// The query for user-function rights. The page frame and the main window ask
// for feature 7 before they offer the user functions of a menu; an answer of
// 0 or less withholds them (the page frame shows USER_FEATURES_LOCKED_TEXT
// in their place, command USER_FEATURES_LOCKED_COMMAND).
#pragma once
#include "fw/FwDefs.h"

enum
{
    FEATURE_USER_FUNCTIONS = 7,
    USER_FEATURES_LOCKED_COMMAND = 41122,
};
#define USER_FEATURES_LOCKED_TEXT "请登陆!用户功能限制"

// 0 for every feature: no user function is granted.
int ReturnFalseStub(int nFeature);
