/*
 * Shows how far a deletion has come and stays open until told to close. The constructor builds the
 * hint, bar and count, then fills them through setProgress, which also takes each later value.
 * Escape ends in reject(), which does nothing until finish() has set _finishing; finish() then
 * accepts the dialog.
 */
#include "features/video/duplicates/video_delete_progress_dialog.h"

#include "nas_core/i18n.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace nas {

VideoDeleteProgressDialog::VideoDeleteProgressDialog(const DeleteProgress& start, QWidget* parent)
    : ui::NasTitledDialog(ui::translated(QStringLiteral("video.dup.deleting")), parent) {
    setObjectName(QStringLiteral("videoDeleteProgress"));
    auto* body = new QWidget;
    body->setMinimumWidth(320);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* hint = ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.dup.deletingHint"));
    hint->setWordWrap(true);
    column->addWidget(hint);
    _bar = new QProgressBar;
    _bar->setTextVisible(false);
    _bar->setFixedHeight(6);
    const QColor primary = ui::nasTheme(parent).colors.primary;
    _bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; border-radius: 3px; background: rgba(127,127,127,60); }"
                                       "QProgressBar::chunk { border-radius: 3px; background: %1; }")
                            .arg(primary.name()));
    column->addWidget(_bar);
    _count = ui::makeLabel(QString(), 12, QFont::DemiBold, ui::NasTextColor::onSurface());
    _count->setObjectName(QStringLiteral("deleteProgressCount"));
    column->addWidget(_count);
    setBody(body);
    // Comes last because setProgress writes to _bar and _count, which must exist by then.
    setProgress(start);
}

void VideoDeleteProgressDialog::setProgress(const DeleteProgress& progress) {
    if (const auto fraction = deleteProgressFraction(progress)) {
        // The range is set again here because an earlier value without a total may have left it at
        // 0 to 0. 3 of 8 gives 0.375, so the bar stands at 375.
        _bar->setRange(0, 1000);
        _bar->setValue(int(std::lround(*fraction * 1000)));
    } else {
        _bar->setRange(0, 0);  // indeterminate
    }
    _count->setText(deleteProgressCount(progress));
}

QString VideoDeleteProgressDialog::countText() const { return _count->text(); }

void VideoDeleteProgressDialog::finish() {
    _finishing = true;
    accept();
}

// QDialog routes Escape and the window's close button here, so dropping the call keeps the dialog
// open.
void VideoDeleteProgressDialog::reject() {
    if (_finishing) ui::NasTitledDialog::reject();
}

}  // namespace nas

#include "moc_video_delete_progress_dialog.cpp"
