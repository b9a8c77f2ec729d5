#pragma once

// Small helpers that the rule queries share: keys from numbers, scanned
// cells whose target starts at 0, texts of the talk table, the expansion
// choice.

#include <cstdint>

#include "foundation/CString.h"
#include "game/GameRules.h"
#include "resource/ResRef.h"

namespace rule_cells {

// A key built from a number: decimal text without padding.
CString Decimal(int32_t n);
// The same key without a copy: a shared key for most numbers, else
// written into strOther, which the result then refers to.
const CString& DecimalKey(int32_t n, CString& strOther);
// The row key of a class without a kit, as GetClassString(nClass, kNoKit)
// gives it, without a copy; empty for an id that is no class.
const CString& ClassKeyWithoutKit(uint8_t nClass);
// A scanned cell whose target had no earlier value: 0 without a number.
int32_t ScanOrZero(const CString& strCell);
// A cell as a resource name (8 characters, upper case; empty stays empty).
CResRef AsResRef(const CString& strCell);
// The talk-table text of a string reference.
CString FetchText(int32_t nStrref);
void SetToken(const char* pszName, const CString& strValue);
// The game's expansion-rules flag, read on every call.
bool ExpansionRules();

}  // namespace rule_cells
