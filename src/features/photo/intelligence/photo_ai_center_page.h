#pragma once

#include "features/photo/photo_page_load.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_home.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace nas {

// The hub of the photo area's AI pages: recall tiles, the first people with the faces waiting for a person, and
// one entry per AI page. Everything on it only switches the area's navigation.
class PhotoAiCenterPage : public QWidget {
    Q_OBJECT
public:
    PhotoAiCenterPage(PhotoContext context, std::function<void(const QString&)> onSelect, QWidget* parent = nullptr);

    bool loading() const { return _loadState.loading; }
    QCoro::Task<void> _load();
    // Three columns from 520 px of width on, two below.
    static int entryColumns(int width) { return width >= 520 ? 3 : 2; }

private:
    void rebuild();
    QWidget* buildPage();
    QWidget* recallRow();
    QWidget* peopleCard();
    QWidget* entryGrid();

    PhotoContext _context;
    std::function<void(const QString&)> _onSelect;
    PhotoPageLoad _loadState{.keepContentOnReload = true};
    std::optional<PhotoHomeSummary> _summary;
    QWidget* _content = nullptr;
};

}  // namespace nas
