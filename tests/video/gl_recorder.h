#pragma once

// A GL dispatch table that records every call as a line of text instead of
// drawing, for testing the draw layer's state rules without a context.
// Uploads read every byte GL would read, so the sanitizers catch an upload
// that runs past the caller's buffer.

#include <string>
#include <vector>

#include "video/GLDispatch.h"

namespace glrec {

// Calls since the last Clear, e.g. "BindTexture 3" or "DrawArrays 4 0 6".
std::vector<std::string>& Log();
void Clear();
// Fills g_gl with the recorders (with or without the compressed upload).
// Shader objects are recorded too: programs are named from 200, shaders
// from 300, and a uniform has a location (its place among uST, uTcScale,
// uTex, uColorTone, uZoomStrength, uTcClamp) when a source given since
// Install mentions it, else -1. glGetIntegerv answers 7 for the
// framebuffer binding; framebuffers are named from 50.
void Install(bool bCompressed = true);
// Lines of the log that start with sPrefix.
std::vector<std::string> Calls(const std::string& sPrefix);
// Index of the first line equal to sLine at or after nFrom; -1 when absent.
int IndexOf(const std::string& sLine, int nFrom = 0);
// Pixels of the last TexImage2D/TexSubImage2D with RGBA/UNSIGNED_BYTE data.
const std::vector<uint32_t>& LastRgbaUpload();

} // namespace glrec
