// The user's rights as the quote server granted them at login (the 用户权限
// section of its settings answer): a level for the user functions and the
// user's rights word (right flags in bits 28-31, grades below). The page
// frame and the main window ask for feature 7 before they offer the user
// functions of a menu; a level of 0 or less withholds them (the page frame
// shows USER_FEATURES_LOCKED_TEXT in their place, command
// USER_FEATURES_LOCKED_COMMAND). Nothing is granted before a login grants it.
#pragma once
#include "fw/FwDefs.h"

enum
{
    FEATURE_USER_FUNCTIONS = 7,
    USER_FEATURES_LOCKED_COMMAND = 41122,
};
#define USER_FEATURES_LOCKED_TEXT "请登陆!用户功能限制"

// Replaces what the last login granted (any thread).
void SetGrantedUserRights(int nLevel, DWORD dwRightsWord);
// The user's level for the feature: the level the login granted.
int QueryUserRight(int nFeature);
// The rights word the login granted; 0 when none.
DWORD GetGrantedRightsWord();
