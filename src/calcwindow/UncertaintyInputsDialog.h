#pragma once
// The editor of a measuring point's uncertainty inputs: for each key one
// form (u, limit, reduced with its range, absolute) and its numbers. OK
// checks the inputs as the file reader does and writes the file.

#include "uncertainty/UncertaintyInputs.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;

namespace gasflow::calcwindow {

class UncertaintyInputsDialog : public QDialog {
    Q_OBJECT

public:
    // Edits the file `path` (UTF-8), starting from `start` (the file's inputs,
    // or every key {"u": 0} for a new file).
    UncertaintyInputsDialog(QWidget* parent, const std::string& path,
                            const uncertainty::UncertaintyInputs& start);

    // The inputs as entered (after OK: as written).
    const uncertainty::UncertaintyInputs& Inputs() const { return inputs_; }

    void accept() override;

private:
    struct Row {
        QComboBox* form = nullptr;
        QLineEdit* x = nullptr;
        QLineEdit* lo = nullptr;
        QLineEdit* hi = nullptr;
    };
    std::array<Row, uncertainty::KeyCount> rows_;
    QLabel* message_ = nullptr;
    std::string path_;
    uncertainty::UncertaintyInputs inputs_;
};

// The user's name of a key ("Перепад давления dp", …).
QString KeyCaption(uncertainty::Key key);

} // namespace gasflow::calcwindow
