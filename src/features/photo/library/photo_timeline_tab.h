#pragma once

#include "features/photo/shared/photo_context.h"

#include <QWidget>

#include <array>
#include <optional>

class QStackedWidget;
class QVBoxLayout;

namespace nas {

class SettingsStore;

namespace ui {
class NasFloatingChips;
}

// The "timeline" item of the photo area. Wide, it is the library page; compact, four views switched by chips at
// the bottom: the whole timeline, the year view, this day in earlier years and the favourites. A view's page is
// made the first time it is shown and kept with its scroll position and data.
class PhotoTimelineTab : public QWidget {
    Q_OBJECT
public:
    enum class Mode { all, year, today, favorite };

    PhotoTimelineTab(PhotoContext context, SettingsStore& settings, QWidget* parent = nullptr);

    Mode mode() const { return _mode; }
    bool compact() const { return _compact; }
    QWidget* pageOf(Mode mode) const { return _pages[std::size_t(mode)]; }
    QWidget* widePage() const { return _wide; }
    void select(int index);
    // A pick of the year view: the whole timeline on that year or month. The same pick again keeps its page.
    void drillIntoRange(int year, std::optional<int> month);
    const QString& allKey() const { return _allKey; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    QWidget* contentOf(Mode mode);
    void placePage(Mode mode, QWidget* page);

    PhotoContext _context;
    SettingsStore& _settings;
    Mode _mode = Mode::all;
    bool _compact = false;
    bool _built = false;
    std::array<QWidget*, 4> _pages{};
    QString _allKey = QStringLiteral("all");
    QWidget* _wide = nullptr;
    QWidget* _stackHost = nullptr;
    QStackedWidget* _stack = nullptr;
    ui::NasFloatingChips* _chips = nullptr;
    QVBoxLayout* _layout = nullptr;
};

}  // namespace nas
