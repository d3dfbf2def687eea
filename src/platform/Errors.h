#pragma once
// The errors that reach the user. The core throws them; the window shows their
// text in its error box, the command line prints it and sets its exit status.
// The texts are the ones the user sees, word for word.

#include <stdexcept>
#include <string>
#include <utility>

namespace gasflow {

// Base of every error the program reports; what() is the user-visible text.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that is no number: "'%s' is not a valid floating point value" or
// "'%s' is not a valid integer value".
class ConversionError : public Error {
public:
    using Error::Error;
};

// A floating-point fault that stops a calculation where it happens.
class FloatingPointFault : public Error {
public:
    enum class Kind { Invalid, ZeroDivide, Overflow };
    explicit FloatingPointFault(Kind kind);
    Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

// A file that cannot be created, opened, read or written. code() is the
// input/output error number where one applies (0 otherwise).
class FileError : public Error {
public:
    explicit FileError(const std::string& text, int code = 0) : Error(text), code_(code) {}
    int code() const noexcept { return code_; }

private:
    int code_;
};

// A selection (unit, tapping kind, steel, method, standard) that its list does not cover.
class InvalidSelection : public Error {
public:
    using Error::Error;
};

// A stored value that no calculation can take: NaN or an infinity in a field
// of a parameter file or among the inputs of a run. The text names the field.
class NonFiniteValue : public Error {
public:
    using Error::Error;
};

// A finite value beyond any range a calculation can mean (one whose text the
// program could not read back). The text names the field.
class ValueOutOfRange : public Error {
public:
    using Error::Error;
};

// An iteration that did not converge within its bounded number of passes.
class NoConvergence : public Error {
public:
    using Error::Error;
};

// An inverse problem (the bore for a flow, the Δp for a flow) that has no
// answer the calculation can give: the flow would need β ≥ 1, or Δp beyond the
// range of the expansibility equation. The text says why; reason() is a short
// code for scripts ("beta-too-large", "dp-ratio", ...).
class NoSolution : public Error {
public:
    NoSolution(const std::string& text, std::string reason)
        : Error(text), reason_(std::move(reason)) {}
    const std::string& reason() const noexcept { return reason_; }

private:
    std::string reason_;
};

} // namespace gasflow
