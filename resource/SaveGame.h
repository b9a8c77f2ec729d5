#pragma once

// The saved-game container: every resource of one override set packed into a
// single file beside the game file, and unpacked again into memory resources
// of override set 0 when a game is loaded.

#include <cstdint>

// Writes every resource of override set nOverride (except the game file,
// which is saved on its own) into the container at pszPath (alias allowed).
// The container is built under a temporary name and renamed over pszPath
// only when every member was written and flushed, so a failed save leaves
// the previous saved game as it was. False on any failure.
bool SaveGameWrite(int32_t nOverride, const char* pszPath);

// Reads the container at pszPath into memory resources of override set 0.
// True when the whole file was read. False when it cannot be opened, has
// another signature, or a member is damaged or cut short; the members read
// before the damage stay in memory.
bool SaveGameRead(const char* pszPath);

// SaveGameRead of a path already in the system's form (letter case
// resolved, no alias): no second lookup of its letter case.
bool SaveGameReadNative(const char* pszNativePath);

// Thin forwarders to zlib, returning zlib's result code: compress2 at the
// given level, and uncompress. *pnDestLen holds the room at pDest on entry
// and the bytes produced on return.
int ZCompress(uint8_t* pDest, unsigned long* pnDestLen, const uint8_t* pSrc, unsigned long nSrcLen,
              int nLevel);
int ZUncompress(uint8_t* pDest, unsigned long* pnDestLen, const uint8_t* pSrc, unsigned long nSrcLen);
