#include "state/DataFolders.h"

#include "platform/CodePage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <cwchar>
#else
#include <unistd.h>

#include <vector>
#endif

namespace gasflow::state {

namespace {

// `folder` written with '/' and one trailing '/'.
std::string AsFolder(std::string folder) {
    for (char& c : folder) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

std::string Lexical(const std::filesystem::path& path) {
    return codepage::PathToUtf8(path.lexically_normal());
}

#ifdef _WIN32
std::string Variable(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value != nullptr ? codepage::PathToUtf8(std::filesystem::path(value)) : std::string();
}
#else
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The home folder of the process's user in the password file /etc/passwd
// (name:password:uid:gid:comment:home:shell); empty when it has none. The
// file is read directly: the program is linked statically, where the C
// library's getpwuid would load the name-service modules of the very glibc
// version it was built with.
std::string PasswdHome() {
    std::ifstream in("/etc/passwd");
    const std::string uid = std::to_string(::getuid());
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t colon; (colon = line.find(':', start)) != std::string::npos;
             start = colon + 1) {
            fields.push_back(line.substr(start, colon - start));
        }
        fields.push_back(line.substr(start));
        if (fields.size() >= 7 && fields[2] == uid) {
            return fields[5];
        }
    }
    return std::string();
}
#endif

} // namespace

std::string UserDataFolder(const FolderEnvironment& environment) {
    // An XDG path is a POSIX one: absolute when it starts with '/'.
    if (!environment.xdgDataHome.empty() && environment.xdgDataHome.front() == '/') {
        return AsFolder(AsFolder(environment.xdgDataHome) + UserFolderName);
    }
    // A relative HOME is ignored as a relative XDG_DATA_HOME is: either would
    // put the listings under whatever folder the program was started in.
    if (!environment.home.empty() && environment.home.front() == '/') {
        return AsFolder(AsFolder(environment.home) + ".local/share/" + UserFolderName);
    }
    if (!environment.localAppData.empty()) {
        return AsFolder(AsFolder(environment.localAppData) + UserFolderName);
    }
    return std::string();
}

DataFolders ResolveDataFolders(const std::string& executablePath,
                               const FolderEnvironment& environment, const FolderProbe& probe) {
    const std::filesystem::path exe = codepage::PathFromUtf8(executablePath).lexically_normal();
    DataFolders folders;
    folders.programDir = AsFolder(codepage::PathToUtf8(exe.parent_path()));
    const std::string ownData = folders.programDir + "Data/";
    if (probe.isDirectory(ownData) && probe.isWritable(ownData)) {
        folders.dataDir = ownData;
        folders.listingDir = ownData;
        return folders;
    }
    if (probe.isDirectory(ownData)) {
        folders.dataDir = ownData;
    } else {
        // bin/../share/gasflow: the layout of an installed program.
        const std::filesystem::path prefix = exe.parent_path().parent_path();
        folders.dataDir = AsFolder(Lexical(prefix / "share" / UserFolderName));
    }
    folders.listingDir = UserDataFolder(environment);
    if (folders.listingDir.empty()) {
        folders.listingDir = ownData;
    }
    return folders;
}

FolderEnvironment ProcessEnvironment() {
    FolderEnvironment environment;
#ifdef _WIN32
    environment.localAppData = Variable(L"LOCALAPPDATA");
#else
    environment.xdgDataHome = Variable("XDG_DATA_HOME");
    environment.home = Variable("HOME");
    if (environment.home.empty() || environment.home.front() != '/') {
        // No usable HOME (a service, "env -i"): the user's home from the
        // password database, as the shell would take it.
        environment.home = PasswdHome();
    }
#endif
    return environment;
}

FolderProbe FileSystemProbe() {
    FolderProbe probe;
    probe.isDirectory = [](const std::string& folder) {
        std::error_code ec;
        return std::filesystem::is_directory(codepage::PathFromUtf8(folder), ec);
    };
    probe.isWritable = [](const std::string& folder) {
        const std::filesystem::path test = codepage::PathFromUtf8(folder) / ".gasflow-write-test";
        bool created = false;
        {
            std::ofstream file(test, std::ios::binary | std::ios::trunc);
            created = file.is_open();
        }
        if (created) {
            std::error_code ec;
            std::filesystem::remove(test, ec);
        }
        return created;
    };
    return probe;
}

DataFolders ResolveProgramFolders(const std::string& executablePath) {
    std::filesystem::path exe = codepage::PathFromUtf8(executablePath);
    std::error_code ec;
    if (const std::filesystem::path absolute = std::filesystem::absolute(exe, ec); !ec) {
        exe = absolute;
    }
    return ResolveDataFolders(codepage::PathToUtf8(exe), ProcessEnvironment(), FileSystemProbe());
}

} // namespace gasflow::state
