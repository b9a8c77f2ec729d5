#pragma once

// The key codes the screens compare against: the event pump's own numbers
// (a printable key its character, the others 0x40000000 plus the scan code),
// kept here once so that screen code needs no SDL header and two screens
// built together never define them twice.

#include <cstdint>

namespace screen_keys {

constexpr uint32_t kKeyTab = 9, kKeyReturn = 13, kKeyEscape = 27, kKeySpace = 32;
constexpr uint32_t kKeyF1 = 0x4000003A, kKeyF12 = 0x40000045, kKeyPrintScreen = 0x40000046;
constexpr uint32_t kKeyPageUp = 0x4000004B, kKeyPageDown = 0x4000004E;
constexpr uint32_t kKeyRight = 0x4000004F, kKeyLeft = 0x40000050, kKeyDown = 0x40000051, kKeyUp = 0x40000052;
constexpr uint32_t kKeyPadEnter = 0x40000058, kKeyPad1 = 0x40000059;

}  // namespace screen_keys
