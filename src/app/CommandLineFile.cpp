#include "app/CommandLineFile.h"

#include "app/Dorvik1.h"
#include "calcwindow/ErrorBox.h"
#include "calcwindow/Rasxod.h"
#include "files/ParamFile.h"

#include <QFileInfo>

namespace gasflow::app {

void OpenCommandLineFile(TForm1& launcher, const QString& path) {
    launcher.SpeedButton1Click();
    if (calcwindow::FormR == nullptr) {
        return;
    }
    // The Open command's dialog offers only files that exist and the command
    // passes over a missing one; a name typed on a command line may be wrong.
    if (!QFileInfo(path).isFile()) {
        calcwindow::ShowErrorBox(calcwindow::FormR,
                                 QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(path, QString::fromStdString(files::IoErrorText(2))));
        return;
    }
    // As the Open command, without its dialog: the file is already known.
    if (calcwindow::FormR->MaySetInputsAside()) {
        calcwindow::FormR->OpenParamFile(path);
    }
}

} // namespace gasflow::app
