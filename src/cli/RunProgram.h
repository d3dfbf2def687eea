#pragma once
// Runs another program of this installation and waits for it, without a
// shell: the arguments reach it exactly as given.

#include <filesystem>
#include <string>
#include <vector>

namespace gasflow::cli {

// Runs `program` with `args` (UTF-8, without the program name) and returns
// its exit status. Throws FileError "Cannot run "<program>". <reason>" when
// it cannot be started, and FileError ""<program>" was stopped by signal N
// (<name>)" when a signal ended it.
int RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args);

// The path of the program `name` in the folder of `executablePath` (UTF-8),
// with ".exe" on Windows.
std::filesystem::path SiblingProgram(const std::string& executablePath, const std::string& name);

} // namespace gasflow::cli
