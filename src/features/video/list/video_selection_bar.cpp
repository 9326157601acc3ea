/*
 * Shows the tools for a multiple selection and passes presses on to the callbacks in Actions. The
 * bar keeps no selection itself: the owner reports the number of picked items through setCount,
 * which also switches the two mark buttons.
 */
#include "features/video/list/video_selection_bar.h"

#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace nas {
namespace {

using nas::t;

// The button has no parent yet; adding it to the bar's layout hands it to the bar.
ui::NasButton* textButton(const char* key, const char* name, std::function<void()> onPressed) {
    auto* button = new ui::NasButton(t(key), ui::NasButton::Variant::text, std::move(onPressed));
    button->setObjectName(QLatin1String(name));
    return button;
}

}  // namespace

VideoSelectionBar::VideoSelectionBar(Actions actions, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("videoSelectionBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 16, 4);
    row->setSpacing(4);
    _count = ui::makeLabel(QString(), 13, QFont::DemiBold, ui::NasTextColor::onSurface());
    _count->setObjectName(QStringLiteral("videoSelectionCount"));
    row->addWidget(_count);
    row->addStretch(1);
    row->addWidget(textButton("video.list.filter.all", "videoSelectAll", actions.pickAll));
    // Both mark buttons share this callback and differ in the flag they pass. It has to be set,
    // because calling an empty std::function throws.
    auto mark = actions.markWatched;
    _watched = textButton("video.action.markWatched", "videoSelectionWatched", [mark] { mark(true); });
    _unwatched = textButton("video.action.markUnwatched", "videoSelectionUnwatched", [mark] { mark(false); });
    row->addWidget(_watched);
    row->addWidget(_unwatched);
    auto* close = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::close, {.box = 30, .iconSize = 18, .radius = 15}, QString(), actions.close), ui::translated("common.cancel"));
    close->setObjectName(QStringLiteral("videoSelectionClose"));
    row->addWidget(close);
    // Gives the count its first text and turns the mark buttons off, so it has to follow their
    // creation.
    setCount(0);
}

void VideoSelectionBar::setCount(int count) {
    _count->setText(nas::tr(QStringLiteral("video.list.selected"), {{QStringLiteral("count"), QString::number(count)}}));
    _watched->setEnabled(count > 0);
    _unwatched->setEnabled(count > 0);
}

void VideoSelectionBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The colour is read on each paint, so it follows the theme in force at that moment.
    QColor wash = ui::nasTheme(this).colors.primary;
    wash.setAlphaF(0.08);
    painter.fillRect(rect(), wash);
}

}  // namespace nas

#include "moc_video_selection_bar.cpp"
