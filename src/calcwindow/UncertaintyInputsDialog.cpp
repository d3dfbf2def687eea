/*
 * Lets the user edit the uncertainty of each input quantity in a grid and writes the set to a file
 * as JSON. The constructor builds a row of widgets for each key from the start values and keeps it
 * in `rows_`; accept reads the same rows back into a new set. That set is turned into JSON, parsed
 * again as a check, and written only when the parser takes it. A mistake in a field, a refusal by
 * the parser or a failed write puts a message into the dialog and leaves it open.
 */
#include "calcwindow/UncertaintyInputsDialog.h"

#include "calcwindow/ErrorR.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <fstream>

namespace gasflow::calcwindow {

using namespace gasflow::uncertainty;

// There is no default label, so a compiler that warns about unhandled enumerators points here when
// a key is added. A value outside the enum gets an empty caption.
QString KeyCaption(Key key) {
    switch (key) {
    case Key::DiffPressure:
        return QStringLiteral("Перепад давления (dp)");
    case Key::GaugePressure:
        return QStringLiteral("Избыточное давление (p)");
    case Key::BaroPressure:
        return QStringLiteral("Барометрическое давление (baro)");
    case Key::Temperature:
        return QStringLiteral("Температура (t)");
    case Key::Bore:
        return QStringLiteral("Диаметр диафрагмы d20");
    case Key::PipeDiameter:
        return QStringLiteral("Диаметр трубопровода D20");
    case Key::DensityStd:
        return QStringLiteral("Плотность при ст. усл. (rho_c)");
    case Key::Compressibility:
        return QStringLiteral("Коэффициент сжимаемости K");
    case Key::Roughness:
        return QStringLiteral("Поправка на шероховатость Кш");
    case Key::Edge:
        return QStringLiteral("Поправка на притупление Кп");
    case Key::Kappa:
        return QStringLiteral("Показатель адиабаты (kappa)");
    }
    return {};
}

namespace {

// The items of the form list, in the order of uncertainty::Form.
const char* const FormItems[] = {"u, %", "предел, % показания", "приведённая, % диапазона",
                                 "абсолютная, ед. файла"};

QString NumberText(double value, char separator) {
    return QString::fromStdString(text::ShortestText(value, separator));
}

} // namespace

UncertaintyInputsDialog::UncertaintyInputsDialog(QWidget* parent, const std::string& path,
                                                 const UncertaintyInputs& start)
    : QDialog(parent), path_(path), inputs_(start) {
    setObjectName(QStringLiteral("UncertaintyInputsDialog"));
    setWindowTitle(QStringLiteral("Неопределённости измерений"));
    const char sep = LocaleDecimalSeparator();
    auto* layout = new QVBoxLayout(this);
    auto* file = new QLabel(QStringLiteral("Файл: %1").arg(QString::fromStdString(path)), this);
    file->setWordWrap(true);
    layout->addWidget(file);
    auto* grid = new QGridLayout();
    grid->addWidget(new QLabel(QStringLiteral("Величина"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Форма"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Значение"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Диапазон от"), this), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("до"), this), 0, 4);
    // One index serves as the key, as the place in `start.entries` and `rows_` and, plus one, as
    // the grid row under the headings: key 0 stands in grid row 1.
    for (std::size_t i = 0; i < KeyCount; ++i) {
        const auto key = static_cast<Key>(i);
        const FormEntry& e = start.entries[i];
        Row& row = rows_[i];
        const QString name = QString::fromLatin1(KeyName(key));
        const int r = static_cast<int>(i) + 1;
        grid->addWidget(new QLabel(KeyCaption(key), this), r, 0);
        row.form = new QComboBox(this);
        row.form->setObjectName(QStringLiteral("form_") + name);
        for (const char* item : FormItems) {
            row.form->addItem(QString::fromUtf8(item));
        }
        // The enum value is used directly as the list index, and accept casts the index back.
        // FormItems and Form must therefore be reordered together, or an entry would change its
        // meaning.
        row.form->setCurrentIndex(static_cast<int>(e.form));
        row.x = new QLineEdit(NumberText(e.x, sep), this);
        row.x->setObjectName(QStringLiteral("x_") + name);
        row.lo = new QLineEdit(NumberText(e.lo, sep), this);
        row.lo->setObjectName(QStringLiteral("lo_") + name);
        row.hi = new QLineEdit(NumberText(e.hi, sep), this);
        row.hi->setObjectName(QStringLiteral("hi_") + name);
        // `row` is captured by value, so the slot has its own copy of the widget pointers after
        // the loop has moved on. The range fields can be edited only in the Reduced form; in the
        // others they keep their text but are disabled.
        const auto rangeShown = [row] {
            const bool reduced = row.form->currentIndex() == static_cast<int>(Form::Reduced);
            row.lo->setEnabled(reduced);
            row.hi->setEnabled(reduced);
        };
        // The index was set before the signal was connected, so the first state has to be applied
        // by hand.
        rangeShown();
        connect(row.form, &QComboBox::currentIndexChanged, this, rangeShown);
        grid->addWidget(row.form, r, 1);
        grid->addWidget(row.x, r, 2);
        grid->addWidget(row.lo, r, 3);
        grid->addWidget(row.hi, r, 4);
    }
    layout->addLayout(grid);
    auto* note = new QLabel(
        QStringLiteral(
            "Пределы погрешности принимаются равномерно распределёнными (u = предел/√3). "
            "Значений по умолчанию нет: каждое задаёт пользователь."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("UncertaintyInputsMessage"));
    message_->setStyleSheet(QStringLiteral("color: #B00000"));
    message_->setWordWrap(true);
    layout->addWidget(message_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &UncertaintyInputsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Overrides the OK handling: the dialog closes only if the end is reached, and each early return
// keeps it open with a message.
void UncertaintyInputsDialog::accept() {
    const char sep = LocaleDecimalSeparator();
    UncertaintyInputs entered;
    entered.fileName = path_;
    for (std::size_t i = 0; i < KeyCount; ++i) {
        const Row& row = rows_[i];
        FormEntry& e = entered.entries[i];
        e.form = static_cast<Form>(row.form->currentIndex());
        // Reads one field into `value`. On failure it names the key, puts the focus on the field
        // and returns false, upon which the caller leaves accept.
        const auto number = [&](QLineEdit* edit, double& value) {
            try {
                value = text::TextToFloat(edit->text().toStdString(), sep);
                return true;
            } catch (const ConversionError&) {
                message_->setText(
                    QStringLiteral("Ключ \"%1\": «%2» не число")
                        .arg(QString::fromLatin1(KeyName(static_cast<Key>(i))), edit->text()));
                edit->setFocus();
                return false;
            }
        };
        if (!number(row.x, e.x)) {
            return;
        }
        // `lo` and `hi` are read only for the Reduced form; otherwise the new entry keeps its
        // initial range, whatever the disabled fields show. Evaluation stops at the first bad
        // field, so the message and the focus belong to the same one.
        if (e.form == Form::Reduced && (!number(row.lo, e.lo) || !number(row.hi, e.hi))) {
            return;
        }
    }
    // The file's own checks, so that what is written reads back.
    const std::string json = UncertaintyInputsJson(entered);
    try {
        // The members take the parsed set, not the typed one. A refusal comes before the file is
        // opened, so its old content stays.
        inputs_ = ParseUncertaintyInputs(json, path_);
    } catch (const UncertaintyInputError& e) {
        message_->setText(QString::fromUtf8(e.what()));
        return;
    }
    // Opening with trunc empties an existing file at once, so the checks have to come before it.
    // Binary mode writes the line ends just as they are in `json`.
    std::ofstream out(codepage::PathFromUtf8(path_), std::ios::binary | std::ios::trunc);
    out << json;
    // Closing flushes the buffer and can itself fail, for example on a full disk, so the stream is
    // tested after it. The same test catches a file that could not be opened.
    out.close();
    if (!out) {
        message_->setText(QStringLiteral("Файл неопределённостей \"%1\" не записан")
                              .arg(QString::fromStdString(path_)));
        return;
    }
    QDialog::accept();
}

} // namespace gasflow::calcwindow
