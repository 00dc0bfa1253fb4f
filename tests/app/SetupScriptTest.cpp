// scripts/setup against stand-ins for the package tools, so that nothing is installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "tests/engine/platform/TempFolder.h"

namespace {

void writeTool(const std::filesystem::path& file, const std::string& body) {
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    ::chmod(file.c_str(), 0755);
}

}  // namespace

// Another install (a second setup, the system's own updates) may hold the package lock for a
// while: every package command must wait for it rather than fail at once.
TEST(SetupScript, EveryPackageCommandWaitsForTheLock) {
    TempFolder bin;
    const auto log = bin / "apt.log";
    writeTool(bin / "dpkg-query", "exit 1");  // nothing is installed
    writeTool(bin / "apt-get", "echo \"$@\" >> '" + log.string() + "'");
    writeTool(bin / "sudo", "exec \"$@\"");
    const std::string command = "PATH='" + bin.path().string() + ":/usr/bin:/bin' bash '" KIPU_SOURCE_DIR
                                "/scripts/setup' > '" + (bin / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(log);
    std::string line;
    int calls = 0;
    while (std::getline(in, line)) {
        ++calls;
        EXPECT_NE(line.find("DPkg::Lock::Timeout="), std::string::npos) << line;
    }
    EXPECT_EQ(calls, 2) << "update, then install";
}
