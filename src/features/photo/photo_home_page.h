#pragma once

#include "core/live_text.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_home.h"
#include "nas_core/api/models/photo_items.h"
#include "nas_core/api/models/photo_report.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class QVBoxLayout;

namespace nas {

class LaterPageShow;

// The first page of the photo app: a search entry, recent photos, this day in earlier years, new memories, three
// prompts, library figures, the shooting-time card, footprint and people. It edits nothing: every control opens
// another page of the photo app through `onNavigate`.
class PhotoHomePage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideBySideWidth = 860;

    PhotoHomePage(PhotoContext context, bool embedded, std::function<void(const QString&)> onNavigate, QWidget* parent = nullptr);

    bool loading() const { return _loading; }
    // The body built after the answers is still to be put on screen, or sections below its first screen are still to
    // be added (they come over the next turns of the event loop).
    bool filling() const;
    std::optional<QString> error() const { return _error.text(); }
    const std::optional<PhotoHomeSummary>& summary() const { return _summary; }
    const std::vector<PhotoItem>& recent() const { return _recent; }
    const std::vector<PhotoChapterPage>& newMemories() const { return _newMemories; }
    // The width the dashboard's cards are laid out for.
    int contentWidth() const;

    void reload();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // A section of the body: the widgets it adds to the column, top to bottom (none: the section has nothing to show).
    using Section = std::vector<QWidget*> (PhotoHomePage::*)();

    QCoro::Task<void> load();
    // Builds the body anew. `firstScreenFirst` builds its first screen only, puts it on screen on the next turns and
    // adds the sections below one a turn after that.
    void rebuild(bool firstScreenFirst = false);
    QWidget* buildBody(bool firstScreenFirst);
    void showWaitingBody();
    // Adds the sections still to come while `room` (pixels of height) is left.
    void addSections(int room);
    void addNextSectionLater();
    QWidget* sectionHeader(const char* titleKey, const char* subtitleKey, const QString& target);
    std::vector<QWidget*> recentSection();
    std::vector<QWidget*> onThisDaySection();
    std::vector<QWidget*> newMemoriesSection();
    std::vector<QWidget*> promptSection();
    std::vector<QWidget*> librarySection();
    std::vector<QWidget*> shotTimeSection();
    std::vector<QWidget*> footprintPeopleSection();
    QWidget* recentStrip();
    QWidget* footprintCard();
    QWidget* peopleCard();
    QWidget* emptyCard();
    QWidget* textButton(const char* key, const QString& target);
    void navigate(const QString& id);

    PhotoContext _context;
    bool _embedded;
    std::function<void(const QString&)> _onNavigate;
    bool _loading = true;
    LiveText _error;
    std::optional<PhotoHomeSummary> _summary;
    std::vector<PhotoItem> _recent;
    std::vector<PhotoChapterPage> _newMemories;
    ui::LatestAnswerGuard _loads;

    QWidget* _content = nullptr;
    int _builtFor = -1;  // the side-by-side and ring arrangements the body was built for
    int _builtWidth = 0;  // the content width the body was built for
    static const std::array<Section, 7> kSections;
    // The body's column while sections are still to be added to it, and the next of them.
    QPointer<QVBoxLayout> _column;
    std::size_t _nextSection = 0;
    QTimer* _sectionTimer = nullptr;
    // A body built after the answers, shown on a later turn by `_laterShow`.
    std::unique_ptr<QWidget> _waitingBody;
    LaterPageShow* _laterShow = nullptr;
};

}  // namespace nas
