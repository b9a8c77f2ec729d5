#pragma once

#include "foundation/CString.h"

class CGameSprite;

// A creature built from the creature resource of that name, its resource
// name set; null when the resource does not load or its record builds
// nothing. The object table holds it; the caller hands it to an area or
// deletes it.
CGameSprite* BuildCreatureFromResource(const CString& strName);
