#pragma once

// Resolution of object specifiers relative to an acting object: the
// operations are members of CObjectSpecifier and CScriptAction; this header
// gathers what their callers include.

#include "script/GameAIObject.h"
#include "script/ObjectPattern.h"
#include "script/Script.h"
