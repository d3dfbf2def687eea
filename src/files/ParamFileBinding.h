#pragma once
// The parameter file that the file commands work on.

#include <string>

namespace gasflow::files {

// The path the last Open or Save as bound the commands to; Save writes there.
// The file itself is opened and closed within each command, never kept open
// between them.
struct ParamFileBinding {
    bool bound = false;
    std::string path; // UTF-8
};

} // namespace gasflow::files
