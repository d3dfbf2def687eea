/*
 * Builds the calculation window in code and carries out its commands on the state that Program()
 * returns. Typed texts are stored in the parameter vector first; calculating, saving and the
 * report start with StorePendingEdits and stop when it fails. Two trackers compare that vector
 * with earlier copies: savedInputs tells whether the inputs differ from the saved ones, freshness
 * whether the results on show still belong to them. Code that changes the vector therefore has to
 * tell both, through NoteInputChange or, after a whole file, InputsSaved and Invalidate.
 */
#include "calcwindow/Rasxod.h"

#include "calcwindow/AnchorLayout.h"
#include "calcwindow/ArchiveInputs.h"
#include "calcwindow/ArchiveWindow.h"
#include "calcwindow/CutCellToolTips.h"
#include "calcwindow/EditState.h"
#include "calcwindow/ErrorBox.h"
#include "calcwindow/ErrorR.h"
#include "calcwindow/FieldDisplay.h"
#include "calcwindow/FieldMessages.h"
#include "calcwindow/FindingsPanel.h"
#include "calcwindow/GridCopy.h"
#include "calcwindow/HourlyFlowField.h"
#include "calcwindow/ListInput.h"
#include "calcwindow/PhysicalMnemonics.h"
#include "calcwindow/ProgramCalcState.h"
#include "calcwindow/ProgramSettings.h"
#include "calcwindow/RasxodControls.h"
#include "calcwindow/RecentFiles.h"
#include "calcwindow/SizingDialog.h"
#include "calcwindow/SteelMatch.h"
#include "calcwindow/UncertaintyPanel.h"
#include "calcwindow/WindowCommands.h"
#include "desktop/About1.h"
#include "desktop/HelpWindow.h"
#include "desktop/ProgramIcon.h"
#include "files/ParamFile.h"
#include "files/ReportStamp.h"
#include "flow/SteelTables.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "run/CalcRun.h"
#include "run/HourlyFlow.h"
#include "run/ResultsTable.h"
#include "state/ProgramState.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>

#include <exception>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace gasflow::calcwindow {

// A QPointer, so it turns null by itself when the window is deleted. closeEvent clears it earlier,
// because the deletion comes some time after the close.
QPointer<TFormR> FormR;

using namespace controls;

namespace {

// Designed sizes, in pixels.
constexpr int ClientWidth = 785;
// The designed 523 pixels and a row for the hourly flow under the volume.
constexpr int HourlyFlowRow = 29;
constexpr int ClientHeight = 523 + HourlyFlowRow;
constexpr int InputAreaWidth = 355;
constexpr int GridWidth = 425;
constexpr int GridRows = 55;
constexpr int BottomPanelHeight = 38;
constexpr int StatusBarHeight = 20;
// In numbers: 523 + 29 gives a client height of 552, and 552 - 38 - 20 leaves 494 pixels for the
// inputs and the grid.
constexpr int WorkAreaHeight = ClientHeight - BottomPanelHeight - StatusBarHeight;
constexpr int FindingsHeight = 96; // the limits of application, under the grid
// Where the settings keep the window's geometry.
const QString GeometryKey = QStringLiteral("CalcWindow");

const QColor SkyBlue(0xA6, 0xCA, 0xF0);
const QColor Lime(0x00, 0xFF, 0x00);

const QString EnterHint = QStringLiteral("Введите данные и нажмите \"Enter\"");
// The contents of the gas are mole per cent, not fractions: 1,5 % is typed as 1,5.
const QString NitrogenHint =
    QStringLiteral("Азот, мол. % (1,5 % вводится как 1,5). GERG-91 мод.: от 0 до 20 мол. %; "
                   "NX 19 мод. состав не проверяет.\n");
const QString CarbonDioxideHint = QStringLiteral(
    "Диоксид углерода, мол. % (1,5 % вводится как 1,5). GERG-91 мод.: от 0 до 15 мол. %; "
    "NX 19 мод. состав не проверяет.\n");

QFont DesignFont(int pixels) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    // The controls are placed in pixels, so the font is sized in pixels too. A point size would
    // grow with the screen's resolution and no longer fit edits 21 pixels high.
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

// The named handlers of the controls, indexed by the control's number.
using KeyHandler = bool (TFormR::*)(int);
using ChangeHandler = void (TFormR::*)();
// Entry 0 is a filler, because the controls are numbered from 1. eventFilter calls entries 1 to 13
// without a null check, so a handler must stand in each of them.
constexpr std::array<KeyHandler, 14> EditKeyHandlers{nullptr,
                                                     &TFormR::LabeledEdit1KeyDown,
                                                     &TFormR::LabeledEdit2KeyDown,
                                                     &TFormR::LabeledEdit3KeyDown,
                                                     &TFormR::LabeledEdit4KeyDown,
                                                     &TFormR::LabeledEdit5KeyDown,
                                                     &TFormR::LabeledEdit6KeyDown,
                                                     &TFormR::LabeledEdit7KeyDown,
                                                     &TFormR::LabeledEdit8KeyDown,
                                                     &TFormR::LabeledEdit9KeyDown,
                                                     &TFormR::LabeledEdit10KeyDown,
                                                     &TFormR::LabeledEdit11KeyDown,
                                                     &TFormR::LabeledEdit12KeyDown,
                                                     &TFormR::LabeledEdit13KeyDown};
// This table ends at list 9. The standard list, number 10, has no entry, and eventFilter must deal
// with it before it indexes the table.
constexpr std::array<KeyHandler, 10> ComboKeyHandlers{nullptr,
                                                      &TFormR::ComboBox1KeyDown,
                                                      &TFormR::ComboBox2KeyDown,
                                                      &TFormR::ComboBox3KeyDown,
                                                      &TFormR::ComboBox4KeyDown,
                                                      &TFormR::ComboBox5KeyDown,
                                                      &TFormR::ComboBox6KeyDown,
                                                      &TFormR::ComboBox7KeyDown,
                                                      &TFormR::ComboBox8KeyDown,
                                                      &TFormR::ComboBox9KeyDown};
// LabeledEdit12 has no check.
constexpr std::array<ChangeHandler, 14> EditChangeHandlers{nullptr,
                                                           &TFormR::LabeledEdit1Change,
                                                           &TFormR::LabeledEdit2Change,
                                                           &TFormR::LabeledEdit3Change,
                                                           &TFormR::LabeledEdit4Change,
                                                           &TFormR::LabeledEdit5Change,
                                                           &TFormR::LabeledEdit6Change,
                                                           &TFormR::LabeledEdit7Change,
                                                           &TFormR::LabeledEdit8Change,
                                                           &TFormR::LabeledEdit9Change,
                                                           &TFormR::LabeledEdit10Change,
                                                           &TFormR::LabeledEdit11Change,
                                                           nullptr,
                                                           &TFormR::LabeledEdit13Change};
const QString ParamFileFilter = QStringLiteral("Файлы параметров (*.kvr)");

// The dialogs start in the folder "Save" of the current folder when there is
// one, else in the current folder; no file name is filled in.
QString DialogFolder() {
    const QDir save(QStringLiteral("Save"));
    return save.exists() ? save.absolutePath() + QLatin1Char('/')
                         : QDir::currentPath() + QLatin1Char('/');
}

QString DefaultOpenPath(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Открыть файл параметров"),
                                        DialogFolder(), ParamFileFilter);
}

QString DefaultSavePath(QWidget* parent) {
    // The dialog's own overwrite question is switched off because saving does not replace an
    // existing file: N6Click then reports that the chosen file is unchanged and names the file
    // that was written.
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить файл параметров"),
                                        DialogFolder(), ParamFileFilter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString DefaultExecutablePath() {
    return QCoreApplication::applicationFilePath();
}

// Shows a saved report in the desktop's default spreadsheet program.
bool DefaultOpenReport(const std::filesystem::path& path) {
    return QDesktopServices::openUrl(
        QUrl::fromLocalFile(QString::fromStdString(codepage::PathToUtf8(path))));
}

} // namespace

TFormR::Hooks TFormR::defaultHooks() {
    return Hooks{DefaultOpenPath,   DefaultSavePath, DefaultExecutablePath,
                 DefaultOpenReport, AskSaveChanges,  AskArchiveSource};
}

// One set of hooks serves all windows. It is returned by reference, so an entry replaced here
// takes effect at the next dialog or report of a window that is already open.
TFormR::Hooks& TFormR::hooks() {
    static Hooks current = defaultHooks();
    return current;
}

TFormR::TFormR(QWidget* owner)
    : QMainWindow(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                             Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FormR"));
    // Closing deletes the window, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Расчёт расхода газа[*]"));
    setWindowIcon(desktop::ProgramIcon());

    BuildMenu();

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    client->setMinimumSize(ClientWidth, ClientHeight - StatusBarHeight);
    client->resize(client->minimumSize());
    setCentralWidget(client);

    auto* inputArea = new QWidget(client);
    inputArea->setObjectName(QStringLiteral("InputPanel"));
    inputArea->setGeometry(0, 0, InputAreaWidth, WorkAreaHeight);
    BuildInputArea(inputArea);
    BuildGrid(client);
    // Needs both builders above: BuildInputArea makes the volume field and places it, BuildGrid
    // makes the findings panel. The order of these calls is not free.
    findings->AttachVolumeField(LabeledEdit[14]);
    BuildBottomPanel(client);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(StatusBarHeight);
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, Lime);
    bar->setPalette(barPalette);
    statusPanel = new QLabel(bar);
    statusPanel->setObjectName(QStringLiteral("StatusBar1Panel0"));
    statusPanel->setMinimumWidth(50);
    bar->addWidget(statusPanel, 1);
    bar->addPermanentWidget(findings->CountLabel());
    setStatusBar(bar);

    // The grid and the findings under it take the room a larger window gives;
    // the bottom panel stays at the bottom with "&ВЫХОД" at its right.
    auto* anchors = new AnchorLayout(client, client->size());
    anchors->Anchor(SG1, AnchorLayout::Left | AnchorLayout::Top | AnchorLayout::Right |
                             AnchorLayout::Bottom);
    anchors->Anchor(findings, AnchorLayout::Left | AnchorLayout::Right | AnchorLayout::Bottom);
    // The panel is found by its object name, which BuildBottomPanel sets. The pointer is used
    // without a check, so the two names must stay equal.
    auto* panel = findChild<QFrame*>(QStringLiteral("Panel1"));
    anchors->Anchor(panel, AnchorLayout::Left | AnchorLayout::Right | AnchorLayout::Bottom);
    auto* panelAnchors = new AnchorLayout(panel, panel->size());
    // The button sits inside a bevel frame. It is the bevel that is anchored, and the button moves
    // with it.
    panelAnchors->Anchor(SpeedButton2->parentWidget(), AnchorLayout::Right | AnchorLayout::Top);

    new PhysicalMnemonics(this);
    AddWindowCommands(this, {[this] { SpeedButton1Click(); }, [this] { SpeedButton3Click(); },
                             [this] {
                                 if (!desktop::ShowHelp(this, Program().DataDir)) {
                                     ShowErrorBox(this,
                                                  desktop::MissingHelpText(Program().DataDir));
                                 }
                             }});

    // The designed size becomes the smallest size before a remembered geometry is applied, so that
    // a restored window cannot end up too small for its controls.
    adjustSize();
    setMinimumSize(size());
    // A first start, or a stored geometry that cannot be applied, puts the window in the top left
    // corner.
    if (!RestoreWindowGeometry(this, GeometryKey)) {
        move(0, 1);
    }

    FormCreate();
    // The comparison copy is taken after FormCreate, which may still write the standard into the
    // vector. Taken earlier, it could make a window nobody has touched look modified.
    savedInputs.Remember(Program().ParamVector);
    UpdateTitle();
    show();
}

TFormR::~TFormR() {
    // Between the close and the deletion a new window may have been put into FormR. The test keeps
    // this destructor from clearing a pointer that no longer means this window.
    if (FormR == this) {
        FormR = nullptr;
    }
}

void TFormR::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = bar->addMenu(QStringLiteral("&ФАЙЛ"));
    file->setObjectName(QStringLiteral("N1"));
    file->menuAction()->setObjectName(QStringLiteral("N1"));
    auto addItem = [this, file](const char* name, const QString& caption,
                                void (TFormR::*handler)()) {
        QAction* action = file->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
    };
    addItem("NewFile", QStringLiteral("&НОВЫЙ"), &TFormR::NewClick);
    addItem("N4", QStringLiteral("&ОТКРЫТЬ"), &TFormR::N4Click);
    addItem("N5", QStringLiteral("&СОХРАНИТЬ"), &TFormR::N5Click);
    addItem("N6", QStringLiteral("&СОХРАНИТЬ КАК..."), &TFormR::N6Click);
    QMenu* recent = file->addMenu(QStringLiteral("&ПОСЛЕДНИЕ ФАЙЛЫ"));
    recent->setObjectName(QStringLiteral("RecentFilesMenu"));
    FillRecentFilesMenu(recent, [this](const QString& path) {
        // The file is looked for before the question about unsaved inputs, so the user is not
        // asked to save or discard them for a file that cannot be opened.
        if (!QFileInfo::exists(path)) {
            // A file of the list that is gone: say so, and forget it.
            RemoveRecentFile(path);
            ShowErrorBox(this, FileErrorText(QStringLiteral("Файл параметров не открыт"), path,
                                             QStringLiteral("файл не найден")));
        } else if (MaySetInputsAside()) {
            OpenParamFile(path);
        }
    });
    addItem("N8", QStringLiteral("Пересчёт по архиву…"), &TFormR::N8Click);
    addItem("N9", QStringLiteral("Подбор диафрагмы…"), &TFormR::N9Click);
    QAction* uncertaintyItem = file->addAction(QStringLiteral("Неопределённость объёма…"));
    uncertaintyItem->setObjectName(QStringLiteral("N10"));
    // The panel does not exist yet while the menu is built; BuildGrid makes it later. The lambda
    // captures the window and reads the member when the item is chosen.
    connect(uncertaintyItem, &QAction::triggered, this, [this] { uncertainty->ShowWindow(); });
    file->addSeparator()->setObjectName(QStringLiteral("N2"));
    addItem("N3", QStringLiteral("&ВЫХОД"), &TFormR::N3Click);
    QAction* about = bar->addAction(QStringLiteral("&О ПРОГРАММЕ"));
    about->setObjectName(QStringLiteral("N7"));
    connect(about, &QAction::triggered, this, &TFormR::N7Click);
}

// Creates the controls from top to bottom, with y as a running position: an argument "y +=
// rowStep" moves on by 25 pixels and passes the new row. Calls without it, such as those for the
// unit lists, stay in the row of the edit before them. Swapping two calls therefore moves controls
// as well.
void TFormR::BuildInputArea(QWidget* area) {
    const QFont font = DesignFont(11);
    constexpr int margin = 4;
    constexpr int rowStep = 25;
    constexpr int controlHeight = 21;

    auto makeLabel = [&](const QString& caption, const QRect& rect, const QString& name) {
        auto* label = new QLabel(caption, area);
        label->setObjectName(name);
        label->setFont(font);
        label->setWordWrap(true);
        label->setGeometry(rect);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    };
    auto makeEdit = [&](int n, const QString& caption, int x, int y, int width) {
        auto* edit = new QLineEdit(QStringLiteral("0,00000"), area);
        edit->setObjectName(QStringLiteral("LabeledEdit%1").arg(n));
        edit->setFont(font);
        edit->setToolTip(EnterHint);
        edit->setGeometry(x, y, width, controlHeight);
        // The label takes the room left of its edit. For the 100-pixel column x is 355 - 4 - 100 =
        // 251, which makes the label 251 - 4 - 3 = 244 pixels wide. It is 27 high against the
        // edit's 21, so that a long caption can wrap.
        QLabel* label = makeLabel(caption, QRect(margin, y - 3, x - margin - 3, controlHeight + 6),
                                  QStringLiteral("LabeledEdit%1Label").arg(n));
        label->setBuddy(edit);
        LabeledEdit[n] = edit;
        return edit;
    };
    auto makeCombo = [&](int n, const QStringList& items, int selected, int x, int y, int width,
                         int fontPixels) {
        auto* box = new QComboBox(area);
        box->setObjectName(QStringLiteral("ComboBox%1").arg(n));
        // Only the steel lists take a typed name; the others choose among
        // their items.
        if (IsSteelList(n)) {
            box->setEditable(true);
            // Without NoInsert, Enter would add the typed text to the list as a new item. The
            // completer that Qt gives an editable list is removed because ShowCompletion does the
            // completing, and two of them would both rewrite the text.
            box->setInsertPolicy(QComboBox::NoInsert);
            box->setCompleter(nullptr);
        }
        box->setFont(DesignFont(fontPixels));
        box->addItems(items);
        box->setCurrentIndex(selected);
        box->setGeometry(x, y, width, controlHeight);
        ComboBox[n] = box;
        return box;
    };
    // Reads the position of the list from ComboBox[n], so it has to follow the makeCombo call with
    // the same number.
    auto labelCombo = [&](int n, const QString& caption) {
        const QRect geometry = ComboBox[n]->geometry();
        makeLabel(caption,
                  QRect(margin, geometry.y() - 3, geometry.x() - margin - 3, controlHeight + 6),
                  QStringLiteral("ComboBox%1Label").arg(n))
            ->setBuddy(ComboBox[n]);
    };

    // The column of the device's and the gas's data: 100-pixel controls at the right.
    constexpr int columnX = InputAreaWidth - margin - 100;
    int y = 3;
    makeEdit(1, QStringLiteral("Внутренний диаметр диафрагмы, мм "), columnX, y, 100);
    makeEdit(2, QStringLiteral("Нач.радиус загругл.вход.кромки, мм "), columnX, y += rowStep, 100);
    makeEdit(3, QStringLiteral("Период поверки, лет "), columnX, y += rowStep, 100);
    makeCombo(
        1, {QStringLiteral("Угловой"), QStringLiteral("Фланцевый"), QStringLiteral("Трёхрадиус-й")},
        0, columnX, y += rowStep, 100, 9);
    labelCombo(1, QStringLiteral("Способ отбора давления"));
    makeCombo(2, {}, -1, columnX, y += rowStep, 100, 11);
    labelCombo(2, QStringLiteral("Материал диафрагмы, сталь"));
    makeEdit(4, QStringLiteral("Внутренний диаметр трубопровода, мм "), columnX, y += rowStep, 100);
    makeEdit(5, QStringLiteral("Эквивал. шероховатость трубопровода, мм  "), columnX, y += rowStep,
             100);
    makeCombo(3, {}, -1, columnX, y += rowStep, 100, 11);
    labelCombo(3, QStringLiteral("Материал трубопровода, сталь"));
    makeEdit(6, QStringLiteral("Плотность газа, ст.усл, кг/м3"), columnX, y += rowStep, 100);
    makeEdit(7, QStringLiteral("Содержание азота, мол. %"), columnX, y += rowStep, 100)
        ->setToolTip(NitrogenHint + EnterHint);
    makeEdit(8, QStringLiteral("Содержание углекислого газа, мол. %"), columnX, y += rowStep, 100)
        ->setToolTip(CarbonDioxideHint + EnterHint);
    makeCombo(9, {QStringLiteral("NX 19"), QStringLiteral("GERG 91")}, 0, columnX, y += rowStep,
              100, 11);
    labelCombo(9, QStringLiteral("Метод расчёта коэффициента сжимаемости "));

    auto* rule = new QFrame(area);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(margin, y + rowStep + 1, InputAreaWidth - 2 * margin, 4);

    // The measured values: an 80-pixel edit and its 95-pixel unit list.
    constexpr int unitX = InputAreaWidth - margin - 95;
    // From the right edge: the unit list begins at 355 - 4 - 95 = 256 and the value at 256 - 4 -
    // 80 = 172, with 4 pixels between the two.
    constexpr int valueX = unitX - 4 - 80;
    const QStringList pressureUnits{QStringLiteral("кгс/см2"), QStringLiteral("кгс/м2"),
                                    QStringLiteral("кПа")};
    y += rowStep + 8;
    makeEdit(9, QStringLiteral("Перепад давления "), valueX, y, 80);
    makeCombo(4, pressureUnits, 0, unitX, y, 95, 11);
    makeEdit(10, QStringLiteral("Избыточное давление "), valueX, y += rowStep, 80);
    makeCombo(5, pressureUnits, 0, unitX, y, 95, 11);
    makeEdit(11, QStringLiteral("Барометрическое давление "), valueX, y += rowStep, 80);
    makeCombo(6,
              {QStringLiteral("мм рт.ст."), QStringLiteral("кПа"), QStringLiteral("МПа"),
               QStringLiteral("кгс/см2"), QStringLiteral("кгс/м2"), QString()},
              0, unitX, y, 95, 11);
    makeEdit(12, QStringLiteral("Температура газа"), valueX, y += rowStep, 80);
    makeCombo(7, {QStringLiteral("градус"), QStringLiteral("К")}, 0, unitX, y, 95, 11);
    makeEdit(13, QStringLiteral("Период измерения"), valueX, y += rowStep, 80);
    makeCombo(8, {QStringLiteral("час"), QStringLiteral("мин"), QStringLiteral("сек")}, 0, unitX, y,
              95, 11);

    // The result: the volume, white bold text on black, read-only.
    QLineEdit* volume = makeEdit(14, QStringLiteral("Расход газа, м3"),
                                 InputAreaWidth - margin - 178, y + rowStep + 8, 178);
    // The volume is number 14 and so outside the loops over 1 to 13. It gets no key or change
    // handler, is not stored in the vector and does not count as an unsaved change.
    volume->setReadOnly(true);
    volume->setToolTip(QString());
    volume->setFocusPolicy(Qt::ClickFocus);
    QPalette volumePalette = volume->palette();
    volumePalette.setColor(QPalette::Base, Qt::black);
    volumePalette.setColor(QPalette::Text, Qt::white);
    volume->setPalette(volumePalette);
    // Made after the volume's palette is set, because the constructor copies font, palette and
    // geometry from it. The new field lies 29 pixels below the volume, in the room that
    // ClientHeight adds for it.
    hourlyFlow = new HourlyFlowField(area, volume, volume->y() + HourlyFlowRow);

    // Enter and text changes of the thirteen input edits.
    for (int n = 1; n <= 13; ++n) {
        LabeledEdit[n]->installEventFilter(this);
        // Edit 12 has a null entry and is skipped here, but it still gets the common handler
        // below.
        if (const ChangeHandler handler = EditChangeHandlers[static_cast<std::size_t>(n)]) {
            connect(LabeledEdit[n], &QLineEdit::textChanged, this, handler);
        }
        // Connected second, so it runs after the edit's own check for the same change. It also
        // covers text that is typed but not yet stored, which is why the title shows the modified
        // mark while the user is still typing.
        connect(LabeledEdit[n], &QLineEdit::textChanged, this, [this, edit = LabeledEdit[n]] {
            UpdatePendingMark(edit);
            setWindowModified(HasUnsavedChanges());
        });
        RememberNumericText(LabeledEdit[n]);
    }

    // The focus chain of Enter; Tab follows the same order.
    editNext = {nullptr,         LabeledEdit[2],  LabeledEdit[3],  ComboBox[1],    LabeledEdit[5],
                ComboBox[3],     LabeledEdit[7],  LabeledEdit[8],  ComboBox[9],    LabeledEdit[10],
                LabeledEdit[11], LabeledEdit[12], LabeledEdit[13], LabeledEdit[9], nullptr};
    // Indexed by the control that is left. From edit 9 Enter goes through 10, 11, 12 and 13 and
    // back to 9, so a series of measured values can be typed without touching the units. The unit
    // lists 4 to 8 form a chain of their own that ends in edit 9. Tab, in contrast, stops at the
    // unit list after each value.
    comboNext = {nullptr,     ComboBox[2], LabeledEdit[4], LabeledEdit[6], ComboBox[5], ComboBox[6],
                 ComboBox[7], ComboBox[8], LabeledEdit[9], LabeledEdit[9], nullptr};
    const std::array<QWidget*, 22> tabOrder{
        LabeledEdit[1],  LabeledEdit[2],  LabeledEdit[3], ComboBox[1],     ComboBox[2],
        LabeledEdit[4],  LabeledEdit[5],  ComboBox[3],    LabeledEdit[6],  LabeledEdit[7],
        LabeledEdit[8],  ComboBox[9],     LabeledEdit[9], ComboBox[4],     LabeledEdit[10],
        ComboBox[5],     LabeledEdit[11], ComboBox[6],    LabeledEdit[12], ComboBox[7],
        LabeledEdit[13], ComboBox[8]};
    // setTabOrder links two neighbours at a time, so the pairs must be set in sequence.
    // BuildBottomPanel continues the chain from the last entry, list 8.
    for (std::size_t i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
}

void TFormR::BuildGrid(QWidget* client) {
    // The results table has 55 rows counting the heading. The heading is the horizontal header, so
    // the widget holds 54 rows, and table row r is widget row r - 1. GridCell and SetGridCell do
    // this conversion; other code should go through them.
    SG1 = new QTableWidget(GridRows - 1, 2, client);
    SG1->setObjectName(QStringLiteral("SG1"));
    QFont gridFont = DesignFont(12);
    gridFont.setBold(false);
    SG1->setFont(gridFont);
    SG1->setTextElideMode(Qt::ElideRight);
    // The grid begins at 785 - 425 = 360 and is 494 - 96 = 398 pixels high. The findings panel
    // fills the 96 pixels under it.
    SG1->setGeometry(ClientWidth - GridWidth, 0, GridWidth, WorkAreaHeight - FindingsHeight);
    findings = new FindingsPanel(client);
    uncertainty = new UncertaintyPanel(this);
    findings->setGeometry(ClientWidth - GridWidth, WorkAreaHeight - FindingsHeight, GridWidth,
                          FindingsHeight);
    SG1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows are selected, for copying; Tab leaves the grid.
    SG1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SG1->setSelectionBehavior(QAbstractItemView::SelectRows);
    SG1->setTabKeyNavigation(false);
    SG1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    new CutCellToolTips(SG1);
    // Both callbacks read the window's state when a copy is made. While the results are stale the
    // status bar shows the reason and the clipboard keeps its contents.
    AddGridCopy(
        SG1, [this] { return freshness.Stale() ? StaleResultsText() : QString(); },
        [this](const QString& text) { SetStatus(text); });
    SG1->verticalHeader()->hide();
    SG1->verticalHeader()->setMinimumSectionSize(16);
    SG1->verticalHeader()->setDefaultSectionSize(21);
    SG1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row 0 is the grid's fixed heading row: the horizontal header, which stays
    // in view while the rows below scroll.
    QHeaderView* heading = SG1->horizontalHeader();
    // The user may widen the label column; the value column takes the rest.
    heading->setSectionResizeMode(QHeaderView::Interactive);
    heading->setStretchLastSection(true);
    heading->setFixedHeight(21);
    heading->setHighlightSections(false);
    heading->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    heading->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #A6CAF0;"
                       " border: 0px; border-right: 1px solid #808080;"
                       " border-bottom: 1px solid #808080; padding-left: 2px; }"));
    SG1->setColumnWidth(0, 300);
    SG1->setColumnWidth(1, 100);
    // Every cell and both headings get an item now, even though they are empty, because
    // SetGridCell writes through the item pointer without testing it.
    for (int column = 0; column < 2; ++column) {
        SG1->setHorizontalHeaderItem(column, new QTableWidgetItem());
        for (int row = 1; row < GridRows; ++row) {
            auto* item = new QTableWidgetItem();
            if (column == 0) {
                item->setBackground(SkyBlue);
            }
            SG1->setItem(row - 1, column, item);
        }
    }
}

void TFormR::BuildBottomPanel(QWidget* client) {
    auto* panel = new QFrame(client);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, WorkAreaHeight, ClientWidth, BottomPanelHeight);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, SkyBlue);
    panel->setPalette(palette);

    const QFont font = DesignFont(11);
    auto makeButton = [&](const char* name, const QString& caption, int x,
                          void (TFormR::*handler)()) {
        // The raised frame belongs to the bevel, 148 by 32. The button lies 2 pixels inside it and
        // is flat until the mouse is over it.
        auto* bevel = new QFrame(panel);
        bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        bevel->setGeometry(x, 3, 148, 32);
        auto* button = new QToolButton(bevel);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setFont(font);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setGeometry(2, 2, 144, 28);
        connect(button, &QToolButton::clicked, this, handler);
        return button;
    };
    SpeedButton1 =
        makeButton("SpeedButton1", QStringLiteral("РАСЧЁТ РАСХОДА"), 6, &TFormR::SpeedButton1Click);
    SpeedButton3 =
        makeButton("SpeedButton3", QStringLiteral("ОТЧЁТ"), 372, &TFormR::SpeedButton3Click);
    SpeedButton2 = makeButton("SpeedButton2", QStringLiteral("&ВЫХОД"), ClientWidth - 6 - 148,
                              &TFormR::SpeedButton2Click);

    auto* standard = new QComboBox(panel);
    standard->setObjectName(QStringLiteral("ComboBox10"));
    standard->setFont(font);
    standard->addItems(
        {QStringLiteral("по ГОСТ 8.563.1,2-97"), QStringLiteral("по ГОСТ 8.586.1,2,5-2005")});
    // Index 1 is the designed standard. NewClick selects the same index, so a change of the
    // default has to be made in both places.
    standard->setCurrentIndex(1);
    standard->setGeometry(170, 8, 175, 22);
    // Must be entered before the loop at the end of this method, which uses lists 1 to 10 without
    // a null check.
    ComboBox[10] = standard;

    SpeedButton1->setToolTip(QStringLiteral("РАСЧЁТ РАСХОДА (F9)"));
    SpeedButton3->setToolTip(QStringLiteral("ОТЧЁТ (Ctrl+P)"));
    // Tab runs on from the inputs through the panel to the grid.
    setTabOrder(ComboBox[8], SpeedButton1);
    setTabOrder(SpeedButton1, standard);
    setTabOrder(standard, SpeedButton3);
    setTabOrder(SpeedButton3, SpeedButton2);
    setTabOrder(SpeedButton2, SG1);

    // The lists are connected here and not in BuildInputArea, because the tenth is made just
    // above.
    for (int n = 1; n <= 10; ++n) {
        QComboBox* box = ComboBox[n];
        box->installEventFilter(this);
        // The popup may be wider than its list: it takes the width of the longest item plus 24
        // pixels, so names are not cut off in a 95- or 100-pixel control.
        box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + 24);
        // Qt emits activated for a choice by the user and not for setCurrentIndex. The program can
        // therefore show a stored item without setting off the handler that stores one.
        connect(box, &QComboBox::activated, this, ComboChangeHandlers[static_cast<std::size_t>(n)]);
        // Only the editable steel lists have a line edit. textEdited likewise reports the user's
        // typing and stays silent when ShowCompletion sets the text.
        if (box->lineEdit() != nullptr) {
            connect(box->lineEdit(), &QLineEdit::textEdited, this,
                    [this, n](const QString& text) { ComboTextEdited(n, text); });
        }
    }
}

// Brings the state and the controls together when the window opens. The steps build on each other:
// the folders give the path of the label file, the steel lists must be filled before an index in
// the vector can select an item, and the edits are marked stored after their values are shown.
void TFormR::FormCreate() {
    // Grid and row labels. A missing label file is reported and leaves the
    // labels empty; the other steps still run, so that the standard shown,
    // slot 93 and the steel lists agree.
    calc::SetProgramFolders(Program(), hooks().executablePath().toStdString());
    Program().ResultsTable = calc::ResultsTableRecord{};
    try {
        calc::LoadRowLabels(Program().ResultsTable, Program().DataDir + calc::RowLabelFileName);
    } catch (const Error& error) {
        ShowErrorBox(
            this, FileErrorText(QStringLiteral("Файл подписей строк таблицы не открыт"),
                                QString::fromStdString(Program().DataDir + calc::RowLabelFileName),
                                QString::fromUtf8(error.what())));
    }
    // Set after the attempt to load, so the values column has its heading even when the label file
    // is missing.
    Program().ResultsTable.cells[0][1] = calc::ValuesHeading;
    ShowResultsTable();

    // The vector is what a calculation uses: the controls show it, that of
    // the open file or the values an earlier window stored. Without a file
    // the standard is the designed one, and an edit whose designed text
    // already reads back to its slot's value keeps it.
    const bool fileOpen = Program().ParamFileOpen;
    // With a file open the standard comes from its vector. Taking it from the list here would
    // replace it with the designed one.
    if (!fileOpen) {
        SetStandardFromList();
    }
    ReloadSteelLists();
    try {
        ShowParamVector(!fileOpen);
    } catch (const Error& error) {
        ShowErrorBox(this, FileErrorText(QStringLiteral("Параметры файла не показаны"),
                                         QString::fromStdString(Program().ParamFileName),
                                         QString::fromUtf8(error.what())));
    }
    MarkAllEditsStored();
    // A report needs a calculation made in this window. Results that an earlier window left in the
    // shared state do not count.
    Program().ResultsReady = false;
}

// Row 0 reads the header and rows 1 to 54 the cells. A missing item gives an empty text here,
// whereas SetGridCell requires the item to exist.
QString TFormR::GridCell(int column, int row) const {
    const QTableWidgetItem* item =
        row == 0 ? SG1->horizontalHeaderItem(column) : SG1->item(row - 1, column);
    return item != nullptr ? item->text() : QString();
}

void TFormR::SetGridCell(int column, int row, const QString& text) {
    QTableWidgetItem* item =
        row == 0 ? SG1->horizontalHeaderItem(column) : SG1->item(row - 1, column);
    item->setText(text);
    // The heading's label is shown whole on hover. The cells below get their
    // tooltips from CutCellToolTips, which answers every tooltip request of
    // the grid's viewport; an item's own tooltip would never show there.
    if (row == 0 && column == 0) {
        item->setToolTip(text);
    }
}

void TFormR::ShowResultsTable() {
    for (int row = 0; row < GridRows; ++row) {
        const auto& cells = Program().ResultsTable.cells[static_cast<std::size_t>(row)];
        SetGridCell(0, row, QString::fromStdString(cells[0]));
        SetGridCell(1, row, QString::fromStdString(cells[1]));
    }
}

// Empties what is on show and leaves the labels, the heading and the table in the state alone. The
// volume field is not touched either, so callers clear it themselves.
void TFormR::ClearResultValues() {
    for (int row = 1; row < GridRows; ++row) {
        SetGridCell(1, row, QString());
    }
    hourlyFlow->Show(QString());
    findings->ClearFindings();
}

QString TFormR::StatusText() const {
    return statusPanel->text();
}

void TFormR::SetStatus(const QString& text) {
    statusPanel->setText(text);
}

// Watches the input edits and the lists. Losing the focus stores a pending text, and the event
// then goes on to the control, which needs it to finish its own editing. A key press goes to the
// handler of the control's number, whose answer decides: true consumes the key, false lets the
// control have it.
bool TFormR::eventFilter(QObject* watched, QEvent* event) {
    // Leaving an edit stores its text (a switch to another program does not).
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        for (int n = 1; n <= 13; ++n) {
            if (watched == LabeledEdit[n] && IsPending(LabeledEdit[n])) {
                StoreEdit(n, false);
            }
        }
        // Opening a steel list's own popup is no leaving of the list.
        const bool toPopup = static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason;
        for (int n : {2, 3}) {
            // An editable QComboBox is the focus proxy of its line edit. Focus and key events
            // therefore arrive at the box, and watching the box is enough.
            if (watched == ComboBox[static_cast<std::size_t>(n)] && !toPopup) {
                CommitListText(n, false);
            }
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        for (int n = 1; n <= 13; ++n) {
            if (watched == LabeledEdit[n]) {
                return (this->*EditKeyHandlers[static_cast<std::size_t>(n)])(key);
            }
        }
        for (int n = 1; n <= 10; ++n) {
            if (watched == ComboBox[n]) {
                // The signal for edited text does not say whether something was typed or deleted.
                // The key is noted here, before the text changes, because completing after
                // Backspace would put back at once what the user has just removed.
                comboDeleting[static_cast<std::size_t>(n)] =
                    key == Qt::Key_Backspace || key == Qt::Key_Delete;
                if (n == 10) {
                    // The standard list commits nothing on Enter.
                    return IsEnter(key);
                }
                return (this->*ComboKeyHandlers[static_cast<std::size_t>(n)])(key);
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// To be called after a change to the parameter vector. It informs the three parties that depend on
// it: the results on show, the open archive windows and the modified mark of the title.
// InputsChanged decides whether the results have to be marked.
void TFormR::NoteInputChange() {
    if (freshness.InputsChanged(Program().ParamVector)) {
        ShowStale();
    }
    NoteArchiveInputs();
    setWindowModified(HasUnsavedChanges());
}

void TFormR::NoteArchiveInputs() {
    // The archive windows are found as children of this window, so no list of them has to be kept.
    // With none open the loop does nothing.
    for (ArchiveWindow* archive : findChildren<ArchiveWindow*>()) {
        archive->NoteInputs(Program().ParamVector);
    }
}

// Old results stay readable but are dimmed, together with the findings and the uncertainty. The
// report is blocked by clearing ResultsReady. The status text is replaced too, so a caller with a
// message of its own must set it afterwards.
void TFormR::ShowStale() {
    ShowResultsDimmed(SG1, LabeledEdit[14], true);
    findings->setStale(true);
    uncertainty->setStale(true);
    Program().ResultsReady = false;
    SetStatus(StaleResultsText());
}

void TFormR::closeEvent(QCloseEvent* event) {
    // Asked before anything is changed: after a refusal the window stays open with its state
    // untouched and its geometry unsaved.
    if (!MaySetInputsAside()) {
        event->ignore();
        return;
    }
    SaveWindowGeometry(this, GeometryKey);
    // FormClose: the window is released once the event has run, and the
    // program-wide state stays as it is.
    if (FormR == this) {
        // Cleared now although the object lives a little longer, so that other code does not use a
        // window that is about to be deleted.
        FormR = nullptr;
    }
    QMainWindow::closeEvent(event);
}

// Call this only when the vector and the bound file agree, that is after a successful open or
// save. UpdateTitle comes last, because the modified mark is worked out from the copy remembered
// in the first line.
void TFormR::InputsSaved() {
    savedInputs.Remember(Program().ParamVector);
    AddRecentFile(QString::fromStdString(Program().ParamFile.path));
    UpdateTitle();
}

// Looks at three places where a change can be: text in an edit that is not stored yet, text in a
// steel list that differs from its stored item, and the vector against the remembered copy.
// Comparing the vector alone would miss what the user is typing at the moment.
bool TFormR::HasUnsavedChanges() const {
    for (int n = 1; n <= 13; ++n) {
        if (IsPending(LabeledEdit[static_cast<std::size_t>(n)])) {
            return true;
        }
    }
    for (int n : {2, 3}) {
        if (ListTextPending(ComboBox[static_cast<std::size_t>(n)], ListSlotValue(n))) {
            return true;
        }
    }
    return savedInputs.Differs(Program().ParamVector);
}

// Answers whether the caller may replace or drop the inputs, asking the user when there is
// something to lose. Opening, starting anew and closing call it before they change anything.
bool TFormR::MaySetInputsAside() {
    if (!HasUnsavedChanges()) {
        return true;
    }
    const QString file =
        Program().ParamFile.bound
            ? QDir::toNativeSeparators(QString::fromStdString(Program().ParamFile.path))
            : QString();
    switch (hooks().askSaveChanges(this, file)) {
    case SaveChangesAnswer::Discard:
        return true;
    case SaveChangesAnswer::Cancel:
        return false;
    case SaveChangesAnswer::Save:
        N5Click();
        // N5Click returns no result, and it can end without saving: an edit is refused, the file
        // dialog is cancelled or the write fails. Checking for unsaved changes again catches all
        // three, and the inputs are then kept.
        return !HasUnsavedChanges();
    }
    return false;
}

void TFormR::N3Click() {
    close();
}

// "&НОВЫЙ": the designed inputs with no file, so that Save asks for a name
// and never writes a new case over the file opened before.
void TFormR::NewClick() {
    if (!MaySetInputsAside()) {
        return;
    }
    calc::CalcState& state = Program();
    // The vector and the file binding are reset together. If the old binding stayed, the next save
    // would write the new case into the file opened before.
    state.ParamVector = state::ParamVectorType{};
    state.ParamFile = files::ParamFileBinding{};
    state.ParamFileOpen = false;
    state.ParamFileName.clear();
    state.ResultsReady = false;
    {
        const QSignalBlocker block(ComboBox[10]);
        ComboBox[10]->setCurrentIndex(1);
    }
    SetStandardFromList();
    ReloadSteelLists();
    for (int n = 1; n <= 13; ++n) {
        // The designed text is put back first. ShowParamVector(true) then leaves it where it reads
        // back as the stored value, so a zero shows as "0,00000", and replaces it elsewhere.
        LabeledEdit[static_cast<std::size_t>(n)]->setText(QStringLiteral("0,00000"));
    }
    ShowParamVector(true);
    // Remembered after the standard, the lists and the edits are in place, so the fresh case
    // counts as unchanged.
    savedInputs.Remember(state.ParamVector);
    NoteArchiveInputs();
    if (freshness.Invalidate()) {
        ShowStale();
    }
    // Set after ShowStale, whose own status text it replaces.
    SetStatus(QStringLiteral("Новые исходные данные: файл параметров не выбран"));
    UpdateTitle();
}

void TFormR::UpdateTitle() {
    const QString file =
        Program().ParamFile.bound
            ? QFileInfo(QString::fromStdString(Program().ParamFile.path)).fileName()
            : QStringLiteral("Новый");
    // Qt shows the "[*]" as an asterisk while the window is marked modified and hides it
    // otherwise. Without this placeholder setWindowModified would have nothing to show in the
    // title.
    setWindowTitle(file + QStringLiteral("[*] — Расчёт расхода газа"));
    setWindowModified(HasUnsavedChanges());
}

void TFormR::SpeedButton2Click() {
    close();
}

void TFormR::N7Click() {
    // One box is kept for the program and brought to the front again when it exists already.
    if (desktop::AboutBox == nullptr) {
        desktop::AboutBox = new desktop::TAboutBox(this);
    }
    desktop::AboutBox->show();
    desktop::AboutBox->raise();
    desktop::AboutBox->activateWindow();
}

void TFormR::N4Click() {
    if (!MaySetInputsAside()) {
        return;
    }
    const QString path = hooks().chooseOpenPath(this);
    if (path.isEmpty()) {
        return;
    }
    OpenParamFile(path);
}

// Replaces the inputs without asking, so callers go through MaySetInputsAside first. When
// files::Open returns false the method ends quietly; an exception is shown with the path. In both
// cases the steps after the try block do not run, and the file is neither remembered as saved nor
// added to the recent files.
void TFormR::OpenParamFile(const QString& path) {
    try {
        if (!files::Open(Program(), path.toStdString(), LocaleDecimalSeparator())) {
            return;
        }
        SetStatus(QString::fromStdString(Program().ParamFileName));
        // The lists come before the values: a steel index from the file can select an item only in
        // a list that is already filled.
        ReloadSteelLists();
        ShowParamVector();
    } catch (const std::exception& error) {
        ShowErrorBox(this, FileErrorText(QStringLiteral("Файл параметров не открыт"), path,
                                         QString::fromUtf8(error.what())));
        return;
    }
    InputsSaved();
    NoteArchiveInputs();
    if (freshness.Invalidate()) {
        ShowStale();
        // ShowStale has just overwritten the file name in the status bar. It is written again with
        // the stale notice behind it, so that both can be read.
        SetStatus(QString::fromStdString(Program().ParamFileName) + QStringLiteral(" — ") +
                  StaleResultsText());
    }
}

void TFormR::N5Click() {
    // Saving writes the vector, not the texts on show. A text that cannot be stored stops the
    // save, since the file would otherwise hold an older value than the one the user sees.
    if (!StorePendingEdits()) {
        return;
    }
    // With no file yet there is nowhere to save to: choose one.
    if (!Program().ParamFile.bound) {
        N6Click();
        return;
    }
    try {
        files::Save(Program());
        // Inside the try block and after Save, so that a failed write leaves the inputs marked as
        // changed.
        InputsSaved();
    } catch (const std::exception& error) {
        ShowErrorBox(this, FileErrorText(QStringLiteral("Файл параметров не сохранён"),
                                         QString::fromStdString(Program().ParamFile.path),
                                         QString::fromUtf8(error.what())));
    }
}

// The archive is computed from stored inputs that have a name: the text on
// show is stored first, and inputs that differ from the file are saved into
// it or named «несохранённые данные», never shown under the file's name.
void TFormR::N8Click() {
    if (!StorePendingEdits()) {
        return;
    }
    QString source;
    // The question is asked only for an open file whose stored inputs have changed. Otherwise
    // source stays empty and the archive starts at once.
    if (Program().ParamFileOpen && savedInputs.Differs(Program().ParamVector)) {
        const QString file =
            QDir::toNativeSeparators(QString::fromStdString(Program().ParamFile.path));
        switch (hooks().askArchiveSource(this, file)) {
        case SaveChangesAnswer::Save:
            N5Click();
            // The save may have failed or been cancelled. The archive is not started then, because
            // its results would carry the name of a file that holds other inputs.
            if (HasUnsavedChanges()) {
                return;
            }
            break;
        case SaveChangesAnswer::Discard:
            source = QString::fromUtf8(UnsavedInputsName);
            break;
        case SaveChangesAnswer::Cancel:
            return;
        }
    }
    StartArchiveRecalculation(this, Program(), source);
}

void TFormR::N9Click() {
    // The sizing takes the inputs on show.
    if (!StorePendingEdits()) {
        return;
    }
    // The dialog hands its result back through these two callbacks, one for the bore alone and one
    // for the bore with a differential pressure. Both end in PutSizedBore.
    OpenSizingDialog(
        this, [this](double d20) { PutSizedBore(d20); },
        [this](double d20, double dp) { PutSizedBore(d20, dp); });
}

// Pending texts are stored first, because ShowParamVector rewrites the edits from the vector and
// would wipe out something half typed. If storing fails, the sized values are not taken over.
void TFormR::PutSizedBore(double d20, std::optional<double> dp) {
    if (!StorePendingEdits()) {
        return;
    }
    Program().ParamVector[state::slot::Bore] = d20;
    // Tests whether a value was given, not whether it is zero. Without one the differential
    // pressure in the vector stays as it is.
    if (dp) {
        Program().ParamVector[state::slot::DiffPressure] = *dp;
    }
    ShowParamVector();
    NoteInputChange();
}

void TFormR::N6Click() {
    if (!StorePendingEdits()) {
        return;
    }
    const QString path = hooks().chooseSavePath(this);
    if (path.isEmpty()) {
        return;
    }
    try {
        // Has to be read before SaveAs. If the chosen name was free, the file exists afterwards,
        // and the message below would appear for a normal save.
        const bool chosenExists = QFileInfo::exists(path);
        // SaveAs returns the path it really wrote, which differs from the chosen one when that
        // file existed. Both names go into the message.
        const QString written =
            QString::fromStdString(files::SaveAs(Program(), path.toStdString()));
        SetStatus(QString::fromStdString(Program().ParamFileName));
        ReloadSteelLists();
        ShowParamVector();
        InputsSaved();
        if (chosenExists) {
            // The chosen file stays as it was: the inputs went to a copy beside it.
            const QString text =
                QStringLiteral("Файл %1 уже есть и не изменён; параметры записаны в файл %2")
                    .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(written));
            SetStatus(text);
            QMessageBox::information(this, QStringLiteral("Сохранить как"), text);
        }
    } catch (const std::exception& error) {
        ShowErrorBox(this, FileErrorText(QStringLiteral("Файл параметров не сохранён"), path,
                                         QString::fromUtf8(error.what())));
    }
}

// "РАСЧЁТ РАСХОДА": the run reads the parameter vector; the window passes the
// texts of the selected steels, shows the table and the volume it leaves, a
// refusal in the status bar and an error in the error box.
// The steel rows name the steels of the indices the run used, from the tables.
void TFormR::SpeedButton1Click() {
    // An unreadable input stops the run before it starts. The table stays on show dimmed, but the
    // volume, the findings and the uncertainty are removed, since they could be taken for the
    // result of the text now in the edits.
    if (!StorePendingEdits()) {
        // The results on show no longer belong to the inputs on show.
        LabeledEdit[14]->clear();
        Program().ResultsReady = false;
        freshness.Invalidate();
        ShowResultsDimmed(SG1, LabeledEdit[14], true);
        findings->ClearFindings();
        uncertainty->Clear();
        return;
    }
    calc::RunOptions options;
    options.separator = LocaleDecimalSeparator();
    options.reportMethodError = MethodErrorBox(this);
    calc::RunOutcome outcome;
    try {
        // A run reports failures in two ways: most of this method works on the outcome's status,
        // while the handler below takes an exception that leaves the call itself.
        outcome = calc::RunCalculation(Program(), options);
    } catch (const std::exception& error) {
        LabeledEdit[14]->clear();
        Program().ResultsReady = false;
        freshness.Clear();
        ClearResultValues();
        ShowErrorBox(this, RunErrorText({}, QString::fromUtf8(error.what())));
        return;
    }
    // Without a parameter file nothing was calculated. The method returns before it touches the
    // grid, so what was on show stays. Other refusals go on and redraw the table.
    if (outcome.status == calc::RunStatus::Refused &&
        outcome.refusal == calc::Refusal::NoParamFile) {
        SetStatus(QString::fromStdString(outcome.message));
        return;
    }
    // The table is drawn and the dimming removed before the status is examined. The error branch
    // below then empties the values again and leaves the labels.
    ShowResultsTable();
    ShowResultsDimmed(SG1, LabeledEdit[14], false);
    // After an error or a refusal no earlier volume stays on show, and no
    // report can be made of a table that holds no result.
    if (outcome.status == calc::RunStatus::Error) {
        LabeledEdit[14]->clear();
        freshness.Clear();
        ClearResultValues();
    } else {
        LabeledEdit[14]->setText(QString::fromStdString(Program().ResultsTable.volume));
        // Also reached after a refusal. From here on a change to the vector can make the table on
        // show stale.
        freshness.Computed(Program().ParamVector);
    }
    // Must come after the volume is set, because Show leaves the flow empty when the volume field
    // has no text. For a refusal or an error the text passed is empty anyway.
    hourlyFlow->Show(
        outcome.status == calc::RunStatus::Ok
            ? QString::fromStdString(calc::HourlyFlowText(Program().FlowResults, options.separator))
            : QString());
    if (outcome.status == calc::RunStatus::Ok) {
        findings->ShowFindings(outcome.findings);
    } else {
        findings->ClearFindings();
    }
    findings->setStale(false);
    uncertainty->Calculated(Program(), outcome.status == calc::RunStatus::Ok);
    // After an error or a refusal the report is blocked here. After an ok run the flag stays as
    // RunCalculation left it.
    if (outcome.status != calc::RunStatus::Ok) {
        Program().ResultsReady = false;
    }
    switch (outcome.status) {
    case calc::RunStatus::Ok:
        SetStatus(QString::fromStdString(Program().ParamFileName));
        break;
    case calc::RunStatus::Refused:
        SetStatus(QString::fromStdString(outcome.message));
        break;
    case calc::RunStatus::Error:
        ShowErrorBox(this, RunOutcomeErrorText(outcome));
        break;
    }
}

// The checks run in a fixed order. Storing comes first, because a text stored now can make the
// results stale. Staleness comes before ResultsReady, because ShowStale clears that flag too:
// tested the other way round, changed inputs would bring the message for a calculation that was
// never made.
void TFormR::SpeedButton3Click() {
    if (!StorePendingEdits()) {
        return;
    }
    if (freshness.Stale()) {
        SetStatus(StaleResultsText());
        return;
    }
    if (!Program().ResultsReady) {
        SetStatus(QStringLiteral("Отчёт строится по результатам расчёта: "
                                 "сначала нажмите \"РАСЧЁТ РАСХОДА\""));
        return;
    }
    report::ReportInput input;
    input.paramFileName = Program().ParamFileName;
    // The standard of the calculation, whatever text the list shows.
    const int standard = Program().ParamVector[state::slot::Standard] == 1.0 ? 1 : 0;
    input.standardText = ComboBox[10]->itemText(standard).toStdString();
    input.separator = LocaleDecimalSeparator();
    // The texts are read from the grid, so the report repeats what is on show. Entry 0 is the
    // heading, which keeps the position in tableTexts equal to the table row.
    for (int row = 0; row <= report::LastTableRow; ++row) {
        input.tableTexts.push_back(GridCell(1, row).toStdString());
    }
    if (Program().CalculatedAt) {
        input.calculated = report::LocalMoment(*Program().CalculatedAt);
    }
    input.blocks = uncertainty->ReportBlocks();
    try {
        ExcelApp = std::make_unique<report::ExcelApplication>(std::filesystem::current_path(),
                                                              hooks().openReport);
        const report::ReportFile file =
            report::MakeReport(*ExcelApp, ExcelCell, input, report::TemplatePath(Program().DataDir),
                               findings->Findings());
        const QString path = QString::fromStdString(codepage::PathToUtf8(file.path));
        SetStatus(path);
        // A file that could not be opened is not a failure: the report is already saved, so the
        // user gets its path in an information box and not an error.
        if (!file.opened) {
            QMessageBox::information(
                this, QStringLiteral("Отчёт"),
                QStringLiteral("Отчёт сохранён в файле\n%1\nПрограмма для его просмотра не "
                               "найдена: откройте файл вручную.")
                    .arg(path));
        }
    } catch (const std::exception& error) {
        // Covers the whole creation, from the application object to the finished file. The folder
        // is named in the message because the report goes under the current folder, which need not
        // be the program's own.
        ShowErrorBox(this, QStringLiteral("Отчёт не создан (папка \"Reports\" в \"%1\")\n%2")
                               .arg(QDir::currentPath(), QString::fromUtf8(error.what())));
    }
}

} // namespace gasflow::calcwindow
