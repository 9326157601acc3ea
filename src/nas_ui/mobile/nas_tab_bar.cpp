/*
 * Paints a row of equally wide tabs by hand, without child widgets, and turns a click into a tab
 * index by the same division of the width. The selected index is worked out once, in the
 * constructor; a tap only reports the tab's id and leaves the highlight as it is, so showing
 * another selection takes a new bar.
 */
#include "nas_ui/mobile/nas_tab_bar.h"

#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/paint/elided_lines.h"
#include "nas_ui/theme/style_scope.h"

#include <QMouseEvent>
#include <QPainter>

namespace nas::ui {

namespace {

// The colon keeps ids that merely begin alike apart: "files" covers "files:home" but not
// "filesystem".
bool coveredBy(const QString& id, const QString& currentId) {
    return currentId == id || currentId.startsWith(id + QLatin1Char(':'));
}

}  // namespace

// The selection is computed from the member tabs_, since the parameter has been moved from by
// then; this relies on tabs_ being declared before selected_. Aliases and active tab are used here
// only and not kept.
NasBottomTabBar::NasBottomTabBar(std::vector<NasTabItem> tabs, const QString& currentId,
                                 std::function<void(const QString&)> onSelect, NasTabAliases aliases,
                                 std::optional<QString> activeTab, QWidget* parent)
    : QWidget(parent),
      tabs_(std::move(tabs)),
      onSelect_(std::move(onSelect)),
      selected_(selectedIndex(tabs_, currentId, aliases, activeTab)) {
    setFixedHeight(64);
    setCursor(Qt::PointingHandCursor);
    NasSnackHost::keepAbove(this);
}

bool NasBottomTabBar::matches(const QString& tabId, const QString& currentId, const NasTabAliases& aliases) {
    if (coveredBy(tabId, currentId)) return true;
    // A tab without aliases yields an empty list, hence no match.
    const QStringList tabAliases = aliases.value(tabId);
    return std::any_of(tabAliases.begin(), tabAliases.end(),
                       [&](const QString& alias) { return coveredBy(alias, currentId); });
}

int NasBottomTabBar::selectedIndex(const std::vector<NasTabItem>& tabs, const QString& currentId,
                                   const NasTabAliases& aliases, const std::optional<QString>& activeTab) {
    if (activeTab) {
        for (size_t i = 0; i < tabs.size(); ++i) {
            if (tabs[i].id == *activeTab) return int(i);
        }
    }
    // Also reached when the active tab is given but not in the list.
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (matches(tabs[i].id, currentId, aliases)) return int(i);
    }
    // An empty list gives -1, an index that tap() rejects.
    return int(tabs.size()) - 1;
}

void NasBottomTabBar::tap(int index) {
    if (index < 0 || index >= int(tabs_.size())) return;
    // The local copy keeps the function object alive while it runs, even if the call replaces or
    // destroys the member.
    auto callback = onSelect_;
    if (callback) callback(tabs_[size_t(index)].id);
}

void NasBottomTabBar::mouseReleaseEvent(QMouseEvent* event) {
    if (tabs_.empty() || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    // With four tabs in 360 px, a release at x = 200 gives 2.2, so index 2.
    tap(int(event->position().x() * double(tabs_.size()) / width()));
}

void NasBottomTabBar::paintEvent(QPaintEvent*) {
    const NasColorScheme& c = nasTheme(this).colors;
    QPainter painter(this);
    painter.fillRect(rect(), c.surface);
    painter.fillRect(QRect(0, 0, width(), 1), c.outlineVariantResolved());
    if (tabs_.empty()) return;
    const double itemWidth = double(width()) / double(tabs_.size());
    QFont f = font();
    f.setPixelSize(11);
    painter.setFont(f);
    const int labelHeight = QFontMetrics(f).height();
    // Centres icon, gap and label as one block: a label 14 px high puts the icon at 12 and the
    // text at 38.
    const double top = (height() - (24 + 2 + labelHeight)) / 2.0;
    for (size_t i = 0; i < tabs_.size(); ++i) {
        const QColor color = int(i) == selected_ ? c.primary : c.onSurfaceVariantOrOnSurface();
        const double x = itemWidth * double(i);
        paintIcon(painter, tabs_[i].icon, QRectF(x + (itemWidth - 24) / 2, top, 24, 24), color);
        painter.setPen(color);
        const QRectF label(x + 2, top + 26, itemWidth - 4, labelHeight);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         elidedToWidth(QFontMetrics(f), tabs_[i].label, int(label.width())));
    }
}

}  // namespace nas::ui

#include "moc_nas_tab_bar.cpp"
