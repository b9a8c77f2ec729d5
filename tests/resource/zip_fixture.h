#pragma once

// Zip archives for the tests, written by the system's zip tool so that the
// reader meets archives as common tools make them (with extra fields).

#include <cstdlib>
#include <string>
#include <vector>

// Adds the members (paths relative to srcFolder) to the archive, stored or
// deflated. False when the tool is missing or fails.
bool MakeZip(const std::string& srcFolder, const std::string& zipPath, const std::vector<std::string>& members,
             bool stored);
