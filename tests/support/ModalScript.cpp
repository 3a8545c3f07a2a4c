/*
 * Defines the pointer through which the timer callback finds its script.
 */
#include "ModalScript.h"

ModalScript* ModalScript::s_pActive = NULL;
