#pragma once
// The user guide: a Russian HTML page from the data folder, shown in a
// window of its own beside the calculation window.

#include <QPointer>
#include <QWidget>

#include <string>

class QTextBrowser;

namespace gasflow::desktop {

// The guide's file name in the data folder.
inline constexpr const char* HelpFileName = "Help.html";

class HelpWindow : public QWidget {
    Q_OBJECT

public:
    // Shows the guide `path` (the file read when the window is made).
    HelpWindow(QWidget* owner, const QString& path);

    QTextBrowser* Browser() const { return browser_; }
    // Shrinks and moves the window so that it lies within the available
    // area of its screen.
    void KeepInsideScreen();

private:
    QTextBrowser* browser_;
};

// Opens the guide of the data folder `dataDir` (UTF-8, with its trailing
// separator), or brings the one already open to the front. False, and
// nothing opens, when the guide is missing: the caller reports
// MissingHelpText.
bool ShowHelp(QWidget* owner, const std::string& dataDir);

// «Руководство пользователя не найдено: …» with the guide's path.
QString MissingHelpText(const std::string& dataDir);

// The guide window while one is open.
extern QPointer<HelpWindow> Help;

} // namespace gasflow::desktop
