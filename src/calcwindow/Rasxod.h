#pragma once
// The calculation window: the editors of the parameter vector, the results
// grid, the file commands and the button that runs a calculation.

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include "calcwindow/SavedVector.h"
#include "calcwindow/StaleResults.h"
#include "files/Report.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;
class QAction;

namespace gasflow::calcwindow {

class FindingsPanel;
class UncertaintyPanel;
class HourlyFlowField;

class TFormR : public QMainWindow {
    Q_OBJECT

public:
    // The window is owned by `owner` (the launcher) and shows itself.
    explicit TFormR(QWidget* owner = nullptr);
    ~TFormR() override;

    // Where the window asks for outside choices. The defaults show the open and
    // save dialogs (an empty path means cancelled), take the program's
    // folders from the executable's path and open a report with the desktop's
    // spreadsheet program; tests replace them.
    struct Hooks {
        std::function<QString(QWidget* parent)> chooseOpenPath;
        std::function<QString(QWidget* parent)> chooseSavePath;
        std::function<QString()> executablePath;
        report::Opener openReport;
        // "Сохранить изменения?" before the inputs on show are dropped.
        std::function<SaveChangesAnswer(QWidget* parent, const QString& fileName)> askSaveChanges;
        // Before an archive's recalculation over unsaved inputs: save them
        // first, compute them unsaved, or cancel.
        std::function<SaveChangesAnswer(QWidget* parent, const QString& fileName)> askArchiveSource;
    };
    static Hooks& hooks();
    static Hooks defaultHooks();

    // The text of grid cell (column, row), rows 0 to 54; row 0 is the heading.
    QString GridCell(int column, int row) const;
    // Panel 0 of the status bar.
    QString StatusText() const;

    // Window start: grid, row labels, folders, standard, steel lists, flags.
    void FormCreate();

    // Menu and buttons.
    void NewClick();          // "&НОВЫЙ": the designed inputs, no file
    void N3Click();           // "&ВЫХОД"
    void N4Click();           // "&ОТКРЫТЬ"
    void N5Click();           // "&СОХРАНИТЬ"
    void N6Click();           // "&СОХРАНИТЬ КАК..."
    void N7Click();           // "&О ПРОГРАММЕ"
    void N8Click();           // "Пересчёт по архиву…"
    void N9Click();           // "Подбор диафрагмы…"
    void SpeedButton1Click(); // "РАСЧЁТ РАСХОДА"
    void SpeedButton2Click(); // "&ВЫХОД"
    void SpeedButton3Click(); // "ОТЧЁТ"

    // Enter in an input edit: commit its number to its slot and move the focus.
    // Each returns true when it handled the key.
    bool LabeledEdit1KeyDown(int key) { return EditKeyDown(1, key); }
    bool LabeledEdit2KeyDown(int key) { return EditKeyDown(2, key); }
    bool LabeledEdit3KeyDown(int key) { return EditKeyDown(3, key); }
    bool LabeledEdit4KeyDown(int key) { return EditKeyDown(4, key); }
    bool LabeledEdit5KeyDown(int key) { return EditKeyDown(5, key); }
    bool LabeledEdit6KeyDown(int key) { return EditKeyDown(6, key); }
    bool LabeledEdit7KeyDown(int key) { return EditKeyDown(7, key); }
    bool LabeledEdit8KeyDown(int key) { return EditKeyDown(8, key); }
    bool LabeledEdit9KeyDown(int key) { return EditKeyDown(9, key); }
    bool LabeledEdit10KeyDown(int key) { return EditKeyDown(10, key); }
    bool LabeledEdit11KeyDown(int key) { return EditKeyDown(11, key); }
    bool LabeledEdit12KeyDown(int key) { return EditKeyDown(12, key); }
    bool LabeledEdit13KeyDown(int key) { return EditKeyDown(13, key); }

    // Enter in a list: move the focus (the list's value is already stored).
    bool ComboBox1KeyDown(int key) { return ComboKeyDown(1, key); }
    bool ComboBox2KeyDown(int key) { return ComboKeyDown(2, key); }
    bool ComboBox3KeyDown(int key) { return ComboKeyDown(3, key); }
    bool ComboBox4KeyDown(int key) { return ComboKeyDown(4, key); }
    bool ComboBox5KeyDown(int key) { return ComboKeyDown(5, key); }
    bool ComboBox6KeyDown(int key) { return ComboKeyDown(6, key); }
    bool ComboBox7KeyDown(int key) { return ComboKeyDown(7, key); }
    bool ComboBox8KeyDown(int key) { return ComboKeyDown(8, key); }
    bool ComboBox9KeyDown(int key) { return ComboKeyDown(9, key); }

    // A text change of an edit with the numeric check (LabeledEdit12 has none).
    void LabeledEdit1Change() { EditChange(1); }
    void LabeledEdit2Change() { EditChange(2); }
    void LabeledEdit3Change() { EditChange(3); }
    void LabeledEdit4Change() { EditChange(4); }
    void LabeledEdit5Change() { EditChange(5); }
    void LabeledEdit6Change() { EditChange(6); }
    void LabeledEdit7Change() { EditChange(7); }
    void LabeledEdit8Change() { EditChange(8); }
    void LabeledEdit9Change() { EditChange(9); }
    void LabeledEdit10Change() { EditChange(10); }
    void LabeledEdit11Change() { EditChange(11); }
    void LabeledEdit13Change() { EditChange(13); }

    // A selection made by the user (mouse, keys or typed text): store the
    // list's item index into its slot at once.
    void ComboBox1Change() { ComboChange(1); }
    void ComboBox2Change() { ComboChange(2); }
    void ComboBox3Change() { ComboChange(3); }
    void ComboBox4Change() { ComboChange(4); }
    void ComboBox5Change() { ComboChange(5); }
    void ComboBox6Change() { ComboChange(6); }
    void ComboBox7Change() { ComboChange(7); }
    void ComboBox8Change() { ComboChange(8); }
    void ComboBox9Change() { ComboChange(9); }
    // The standard switch: slot 93, the steel lists and slots 14 and 15.
    void ComboBox10Change();

    // Fills both steel lists with the names of the standard in slot 93 and
    // selects the first name; writes no slot.
    void ReloadSteelLists();
    // Shows the parameter vector in the edits (each value as the shortest text
    // that reads back to it exactly) and lists; writes no slot. With
    // `keepExactTexts` an edit whose text already reads back to its value
    // keeps that text.
    void ShowParamVector(bool keepExactTexts = false);

    // Opens the parameter file `path` as "&ОТКРЫТЬ" does after its dialog.
    void OpenParamFile(const QString& path);
    // Whether the inputs differ from the file last opened or saved (typed
    // texts not yet stored included).
    bool HasUnsavedChanges() const;
    // Asks "Сохранить изменения?" when there are unsaved changes and saves on
    // "Да"; false when the user cancelled or the save did not happen.
    bool MaySetInputsAside();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void BuildInputArea(QWidget* area);
    void BuildGrid(QWidget* client);
    void BuildBottomPanel(QWidget* client);
    void SetStandardFromList();
    void SetStatus(const QString& text);
    void ShowResultsTable();
    // After a failed run no figure stays on show: the value column, the
    // hourly flow and the findings are emptied (the row labels stay).
    void ClearResultValues();

    bool EditKeyDown(int n, int key);
    bool ComboKeyDown(int n, int key);
    void EditChange(int n);
    void ComboChange(int n);
    void ComboTextEdited(int n, const QString& text);
    // Takes the name typed into steel list n when it names an item; another
    // text is refused with the list named (in the error box or the status
    // bar) and the list shows its stored item again. True when nothing was
    // refused.
    bool CommitListText(int n, bool reportInBox);
    double ListSlotValue(int n) const;
    QString ListFieldName(int n) const;
    void SetGridCell(int column, int row, const QString& text);

    // Puts edit n's text into its slot. A text that is no number is refused
    // with the field named, in the error box or (quietly) in the status bar.
    bool StoreEdit(int n, bool reportInBox);
    // Stores every edit whose text differs from its slot's; false when one
    // is refused (the focus goes there).
    bool StorePendingEdits();
    void MarkAllEditsStored();
    QString EditFieldName(int n) const;
    // An input may have changed: stale results are dimmed and reported.
    void NoteInputChange();
    // The archive windows learn the inputs now, to mark their results stale.
    void NoteArchiveInputs();
    void ShowStale();
    // The file just opened or saved holds the inputs on show.
    void InputsSaved();
    // Puts a bore d20 [mm] found by the sizing into its slot and its edit, and
    // with `dp` the upper Δp of a chosen transmitter range (the file's unit).
    void PutSizedBore(double d20, std::optional<double> dp = std::nullopt);
    // The title names the file (or «Новый») with the unsaved mark.
    void UpdateTitle();

    // LabeledEdit[n] and ComboBox[n] for n = 1 .. 14 and 1 .. 10; index 0 unused.
    std::array<QLineEdit*, 15> LabeledEdit{};
    std::array<QComboBox*, 11> ComboBox{};
    std::array<QWidget*, 15> editNext{};
    std::array<QWidget*, 11> comboNext{};
    std::array<bool, 11> comboDeleting{};
    QTableWidget* SG1 = nullptr;
    FindingsPanel* findings = nullptr; // the limits of application, under SG1
    // The volume's uncertainty, a window of its own.
    UncertaintyPanel* uncertainty = nullptr;
    QLabel* statusPanel = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;

    // The report's application object and the cell it wrote last; the next
    // report replaces them.
    std::unique_ptr<report::ExcelApplication> ExcelApp;
    report::ExcelRange ExcelCell;

    // Whether the results on show belong to the inputs on show.
    ResultsFreshness freshness;
    // The inputs as the file last opened or saved holds them.
    SavedVector savedInputs;
    HourlyFlowField* hourlyFlow = nullptr;
};

// The calculation window while one exists (at most one at a time).
extern QPointer<TFormR> FormR;

} // namespace gasflow::calcwindow
