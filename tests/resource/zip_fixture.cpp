#include "resource/zip_fixture.h"

bool MakeZip(const std::string& srcFolder, const std::string& zipPath, const std::vector<std::string>& members,
             bool stored)
{
    std::string command = "cd '" + srcFolder + "' && zip -q " + (stored ? "-0 " : "-9 ") + "'" + zipPath + "'";
    for (const std::string& member : members)
        command += " '" + member + "'";
    return std::system(command.c_str()) == 0;
}

