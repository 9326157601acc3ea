#pragma once

#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_home.h"
#include "nas_core/api/models/photo_items.h"
#include "nas_core/api/models/photo_report.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace nas {

// The first page of the photo app: a search entry, recent photos, this day in earlier years, new memories, three
// prompts, library figures, the shooting-time card, footprint and people. It edits nothing: every control opens
// another page of the photo app through `onNavigate`.
class PhotoHomePage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideBySideWidth = 860;

    PhotoHomePage(PhotoContext context, bool embedded, std::function<void(const QString&)> onNavigate, QWidget* parent = nullptr);

    bool loading() const { return _loading; }
    const std::optional<QString>& error() const { return _error; }
    const std::optional<PhotoHomeSummary>& summary() const { return _summary; }
    const std::vector<PhotoItem>& recent() const { return _recent; }
    const std::vector<PhotoChapterPage>& newMemories() const { return _newMemories; }
    // The width the dashboard's cards are laid out for.
    int contentWidth() const;

    void reload();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> load();
    void rebuild();
    QWidget* buildBody();
    QWidget* sectionHeader(const char* titleKey, const char* subtitleKey, const QString& target);
    QWidget* recentStrip();
    QWidget* libraryCard();
    QWidget* footprintCard();
    QWidget* peopleCard();
    QWidget* emptyCard();
    QWidget* textButton(const char* key, const QString& target);
    void navigate(const QString& id);

    PhotoContext _context;
    bool _embedded;
    std::function<void(const QString&)> _onNavigate;
    bool _loading = true;
    std::optional<QString> _error;
    std::optional<PhotoHomeSummary> _summary;
    std::vector<PhotoItem> _recent;
    std::vector<PhotoChapterPage> _newMemories;
    ui::LatestAnswerGuard _loads;

    QWidget* _content = nullptr;
    int _builtFor = -1;  // the side-by-side and ring arrangements the body was built for
};

}  // namespace nas
