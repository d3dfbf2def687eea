/*
 * Shows the limit findings of a calculation in three places at once: the list, the count label and
 * the amber frame around the volume field. ShowFindings, ClearFindings and setStale change just
 * the stored findings or the stale flag and then call Refill, which rebuilds the whole display
 * from these two. The findings are optional: no value means that nothing was checked, an empty
 * vector that the check found nothing to report. The count label is made here but handed out
 * through CountLabel for another parent to place.
 */
#include "calcwindow/FindingsPanel.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace gasflow::calcwindow {

namespace {

const QColor Amber(0xFF, 0xBF, 0x00);
const QColor PaleAmber(0xFF, 0xE6, 0x99);
const QColor Dimmed(0x80, 0x80, 0x80);

// Width of the amber frame around the volume field, in pixels.
constexpr int FrameWidth = 2;
// Side of the warning and information icons of the list, in pixels.
constexpr int IconSize = 14;

} // namespace

FindingsPanel::FindingsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FindingsPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setSpacing(1);

    caption_ = new QLabel(QStringLiteral("Условия применения"), this);
    caption_->setObjectName(QStringLiteral("FindingsCaption"));
    QFont captionFont = caption_->font();
    captionFont.setBold(true);
    caption_->setFont(captionFont);
    layout->addWidget(caption_);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("FindingsList"));
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setTextElideMode(Qt::ElideRight);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setUniformItemSizes(true);
    list_->setIconSize(QSize(IconSize, IconSize));
    layout->addWidget(list_, 1);

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("FindingsCount"));
    // Room for the longest count, so that the file name beside it cannot squeeze it.
    count_->setMinimumWidth(
        count_->fontMetrics().horizontalAdvance(QStringLiteral("Предупреждений: 00")) + 8);
}

// Call this once the volume field has its parent and its final geometry, because the frame copies
// the position here and does not follow later moves. Until then volumeFrame_ is null, and Refill
// skips it.
void FindingsPanel::AttachVolumeField(QLineEdit* volume) {
    volumeFrame_ = new QFrame(volume->parentWidget());
    volumeFrame_->setObjectName(QStringLiteral("VolumeWarningFrame"));
    // Two pixels more on each side: a field of 178 by 21 gets a frame of 182 by 25.
    volumeFrame_->setGeometry(
        volume->geometry().adjusted(-FrameWidth, -FrameWidth, FrameWidth, FrameWidth));
    volumeFrame_->setAutoFillBackground(true);
    // The frame is a filled rectangle, not an outline. It has to lie below the field, a sibling,
    // which covers its middle and leaves the rim visible.
    volumeFrame_->stackUnder(volume);
    volumeFrame_->hide();
}

void FindingsPanel::ShowFindings(const std::vector<limits::Finding>& findings) {
    findings_ = findings;
    Refill();
}

void FindingsPanel::ClearFindings() {
    findings_.reset();
    Refill();
}

QString ShownFindingText(const limits::Finding& finding) {
    QString message = QString::fromStdString(finding.message);
    // The grid's row of Кш holds the preliminary correction, the finding the
    // final one of the Reynolds-number iteration: the finding says which.
    const QString bare = QStringLiteral("Кш = ");
    // Only the leading "Кш = " is exchanged, so the number behind it stays as the run wrote it. A
    // message that begins otherwise is returned unchanged.
    if (finding.code == "roughness-corrected" && message.startsWith(bare)) {
        message.replace(0, bare.size(),
                        QStringLiteral("Кш итоговая (в таблице — предварительная) = "));
    }
    return message;
}

void FindingsPanel::setStale(bool stale) {
    stale_ = stale;
    Refill();
}

// Safe to repeat, since it starts by emptying the list and the count. Without findings both stay
// empty, and zero warnings hide the frame.
void FindingsPanel::Refill() {
    list_->clear();
    count_->clear();
    const int warnings = findings_ ? limits::WarningCount(*findings_) : 0;
    const QColor text = stale_ ? Dimmed : palette().color(QPalette::Text);
    if (findings_) {
        if (findings_->empty()) {
            auto* item = new QListWidgetItem(QStringLiteral("Условия применения соблюдены"));
            item->setForeground(text);
            list_->addItem(item);
        }
        for (const limits::Finding& f : *findings_) {
            const bool warning = f.severity == limits::Severity::Warning;
            const QString message = ShownFindingText(f);
            auto* item = new QListWidgetItem(
                style()->standardIcon(warning ? QStyle::SP_MessageBoxWarning
                                              : QStyle::SP_MessageBoxInformation),
                message);
            item->setToolTip(message);
            item->setData(Qt::UserRole, QString::fromStdString(f.code));
            item->setForeground(text);
            list_->addItem(item);
        }
        count_->setText(QStringLiteral("Предупреждений: %1").arg(warnings));
    }
    QPalette countPalette = count_->palette();
    countPalette.setColor(QPalette::WindowText, stale_ ? Dimmed : QColor(Qt::black));
    count_->setPalette(countPalette);
    if (volumeFrame_ != nullptr) {
        QPalette framePalette = volumeFrame_->palette();
        framePalette.setColor(QPalette::Window, stale_ ? PaleAmber : Amber);
        volumeFrame_->setPalette(framePalette);
        // Visibility depends on the warnings alone. A stale result with warnings keeps its frame,
        // in the paler colour set above.
        volumeFrame_->setVisible(warnings > 0);
    }
}

} // namespace gasflow::calcwindow
