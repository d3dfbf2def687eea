#pragma once
// Parameter files "*.kvr": the whole parameter vector on disk, 100 records of
// 8 bytes (IEEE 754 binary64, little-endian), 800 bytes, no header. The three
// file commands take the path that a dialog returned; the window runs the
// dialogs, the command line passes its arguments.

#include "run/CalcState.h"
#include "state/ProgramState.h"

#include <array>
#include <string>

namespace gasflow::files {

inline constexpr int ParamFileSize = state::ParamCount * 8; // bytes

// The texts of the input controls for the parameter vector.
struct ParamDisplay {
    // LabeledEdit1 ... LabeledEdit13 (element i is LabeledEdit<i+1>), slots 0 ... 12.
    std::array<std::string, 13> edits;
    // ComboBox1 ... ComboBox10 (element i is ComboBox<i+1>): the index to
    // select, -1 when the slot's index lies outside the box's list.
    std::array<int, 10> boxes{};
    // True when the steel lists hold the GOST 8.586 steels (slot 93 is exactly
    // 1.0), false for the GOST 8.563 steels.
    bool steels8586 = false;
};

// The texts and selections that the controls show for `vector`, with the
// decimal separator `separator`; edits in the fixed format F(P, D), the boxes
// by their index display. Throws ConversionError "'%s' is not a valid integer
// value" for a selection slot that does not show as a whole number from -99 to 99.
ParamDisplay ShowParamVector(const state::ParamVectorType& vector, char separator, int digits = 6,
                             int precision = 9);

// The checks Open makes on the vector of the file at `path` before taking it:
// NonFiniteValue naming the file and the field for NaN or an infinity in a
// slot the window shows or the calculation reads, ConversionError for a
// selection slot that ShowParamVector (with `separator`) refuses.
void CheckShowable(const state::ParamVectorType& vector, const std::string& path, char separator);

// The commands work on the parameter vector, the file binding and the flags
// of a calculation state.

// Open: reads the file at `path` (UTF-8) whole and checks it before anything
// changes. Returns false, changing nothing, when no file of that path exists.
// On success the parameter vector holds the file's first 800 bytes (a longer
// file's tail is ignored), ParamFile is bound to `path`, ParamFileName is its
// absolute, normalised form, ParamFileOpen is true and ResultsReady false.
// Throws, changing nothing: FileError "Read beyond end of file" for a file
// shorter than 800 bytes, FileError "File access denied" for a file that
// cannot be read, FileError "Cannot open file "<path>". Not a regular file"
// for a FIFO, a device or the like (refused before it is opened),
// NonFiniteValue naming the file and the field for NaN or an infinity in a
// slot the window shows or the calculation reads, ConversionError for a selection slot that
// ShowParamVector (with `separator`) refuses. Read access is enough.
bool Open(calc::CalcState& state, const std::string& path, char separator);

// Save: sets slots 28, 29 and 89 to 1.0 and writes the vector over the first
// 800 bytes of the bound file (bytes after them stay); ParamFileOpen := true.
// The file is replaced whole, by a complete new file, or not at all.
// Throws FileError "I/O error 102" when no file was ever bound, "File not
// found" when the bound file is gone, "Cannot create file "<path>". <reason>"
// when the new file cannot be written (the old one then stays as it was), and
// the other I/O errors.
void Save(calc::CalcState& state);

// Save as, with the path the save dialog returned. If a file of that path
// exists it stays untouched and the vector goes to "Copy" + its name (a ".kvr"
// extension of the name dropped) in its folder, which ParamFileDir keeps;
// otherwise to the path itself. ".kvr" is appended unless the name already
// ends in it. An earlier file of the built name is replaced. The file is
// written (slots 28, 29, 89 set to 1.0 first) whole into a temporary beside
// it, renamed over it when complete, and read back into the vector;
// ParamFile is bound and ParamFileName set to the built path, ParamFileOpen :=
// true; ResultsReady keeps its value. Returns the built path. A write that
// fails throws FileError "Cannot create file "<path>". <reason>" and leaves
// any earlier file of the built name, ParamFile and ParamFileName unchanged.
std::string SaveAs(calc::CalcState& state, const std::string& chosenPath);

// The name Save as writes for `chosenPath` when `chosenExists` tells whether a
// file of that path exists.
std::string SaveAsTarget(const std::string& chosenPath, bool chosenExists);

// The text of an input/output error code: 2 "File not found", 5 "File access
// denied", 100 "Read beyond end of file", 101 "Disk full", any other code
// "I/O error <code>".
std::string IoErrorText(int code);

} // namespace gasflow::files
