#pragma once
// Where the program finds its read-only data and where it writes the steel
// listings, worked out from the executable's place, the environment and
// whether the program's own data folder can be written.
//
// A program run from its build folder (or unpacked anywhere the user may
// write) keeps everything in "Data/" beside the executable. An installed
// program (bin/gasflow with share/gasflow/ beside bin/) cannot write there:
// its read-only files stay in share/gasflow/, and the listings go to the
// user's own data folder.

#include <functional>
#include <string>

namespace gasflow::state {

// The environment values that decide the user's data folder, UTF-8; an unset
// variable is an empty text.
struct FolderEnvironment {
    std::string xdgDataHome;  // XDG_DATA_HOME
    std::string home;         // HOME
    std::string localAppData; // LOCALAPPDATA (Windows)
};

// What the resolution needs to know about the file system: whether a folder
// exists, and whether the program may create files in it.
struct FolderProbe {
    std::function<bool(const std::string&)> isDirectory;
    std::function<bool(const std::string&)> isWritable;
};

// The folders of one program start, UTF-8, each with a trailing '/'.
struct DataFolders {
    std::string programDir; // the executable's folder
    std::string dataDir;    // row labels, report template, help (read only)
    std::string listingDir; // the steel listings (written by every calculation)
};

// The subfolder of the user's data folder that holds the listings.
inline constexpr const char* UserFolderName = "gasflow";

// The user's data folder for the program: $XDG_DATA_HOME/gasflow/ when that
// variable holds an absolute path (the XDG rule: a relative one is ignored),
// else $HOME/.local/share/gasflow/ when HOME is absolute (ProcessEnvironment
// takes the home of the password file /etc/passwd when HOME is unset or
// relative), else %LOCALAPPDATA%/gasflow/ (Windows,
// where ProcessEnvironment reads only that variable). Empty when the
// environment names none of them.
std::string UserDataFolder(const FolderEnvironment& environment);

// The folders for the executable at `executablePath` (absolute, UTF-8):
//  - "Data/" beside the executable, when it is a folder the program may
//    write, holds everything, as in the build folder;
//  - otherwise the read-only files come from that "Data/" if it exists, else
//    from "../share/gasflow/" relative to the executable's folder, and the
//    listings go to UserDataFolder(); with no user folder either, they stay
//    in "Data/" beside the executable, where writing them reports the fault.
DataFolders ResolveDataFolders(const std::string& executablePath,
                               const FolderEnvironment& environment, const FolderProbe& probe);

// The environment values of this process.
FolderEnvironment ProcessEnvironment();

// The probe of the real file system. A folder counts as writable when a file
// can be created in it (and is removed again): permission bits, access lists
// and read-only mounts all answer that way, on every platform.
FolderProbe FileSystemProbe();

// The folders of the program whose executable is at `executablePath` (UTF-8),
// for this process's environment and the real file system. A relative path is
// made absolute against the current folder first. Creates no folder.
DataFolders ResolveProgramFolders(const std::string& executablePath);

} // namespace gasflow::state
