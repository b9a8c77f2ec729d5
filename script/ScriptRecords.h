#pragma once

// The value records of the script language besides the object specifier:
// one test of a script condition and one thing for an object to do. Both
// start with empty specifiers and zero parameters.

#include <cstdint>

#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "script/ObjectSpecifier.h"

struct CScriptTrigger {
    uint16_t m_nId = 0;          // trigger id; bit 0x4000 marks a status trigger
    int32_t m_nInt1 = 0;         // first parameter
    CObjectSpecifier m_object;   // the object the trigger is about
    int32_t m_nFlags = 0;        // bit 0: the result is negated
    int32_t m_nInt2 = 0;         // second parameter
    int32_t m_nInt3 = 0;         // third parameter
    CString m_strString1;        // first text parameter
    CString m_strString2;        // second text parameter
};

struct CScriptAction {
    uint16_t m_nId = 0;          // action id; 0 is the empty action
    CObjectSpecifier m_actor;    // who is meant to perform it
    CObjectSpecifier m_target;   // its target
    CObjectSpecifier m_target2;  // a second target
    int32_t m_nInt1 = 0;         // first parameter
    int32_t m_nInt2 = 0;         // second parameter
    int32_t m_nInt3 = 0;         // third parameter
    CString m_strString1;        // first text parameter
    CString m_strString2;        // second text parameter
    CPoint m_point;              // a point in the area
    int32_t m_nFlags = 0;        // bits of the action queues and the messages that carry actions
};
