#pragma once
// The write errors that tests inject through platform::SetInjectedWriteError,
// as the platform's own codes (errno values; Windows error codes on Windows),
// and the system's text of each.

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace gasflow::testing_support {

#ifdef _WIN32
inline constexpr int DiskFullError = 112;   // ERROR_DISK_FULL
inline constexpr int DeviceIoError = 1117;  // ERROR_IO_DEVICE
#else
inline constexpr int DiskFullError = ENOSPC;
inline constexpr int DeviceIoError = EIO;
#endif

inline std::vector<int> WriteErrors() {
    return {DiskFullError, DeviceIoError};
}

inline std::string WriteErrorText(int code) {
#ifdef _WIN32
    return std::system_category().message(code);
#else
    return std::generic_category().message(code);
#endif
}

} // namespace gasflow::testing_support
