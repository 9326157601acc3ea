#pragma once

#include "core/live_text.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_libraries.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QGridLayout;
class QVBoxLayout;

namespace nas {

// Paints a dashed, rounded outline (6 px dashes, 4 px gaps) around its child in the theme's outline colour.
class DottedBorderBox : public QWidget {
    Q_OBJECT
public:
    explicit DottedBorderBox(QWidget* child, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The photo libraries' sources: the server folders that are scanned, adding and removing them, scanning one or
// all, the server's scan policy, and uploading files of this computer into the first library.
class PhotoSourcePage : public QWidget {
    Q_OBJECT
public:
    static const std::vector<qint64>& verifyIntervals();

    explicit PhotoSourcePage(PhotoContext context, QWidget* parent = nullptr);

    bool loading() const { return _loading; }
    bool busy() const { return _busy; }
    std::optional<QString> error() const { return _error.text(); }
    const std::vector<PhotoLibraryItem>& libraries() const { return _libraries; }
    const std::optional<PhotoScanPolicy>& policy() const { return _policy; }
    // The interval the drop-down shows for a stored value.
    static qint64 shownInterval(qint64 verifyHours);
    // The name a new library gets for a server folder.
    static QString libraryNameOf(const QString& path);

    void reload();
    QCoro::Task<void> add();
    QCoro::Task<void> remove(PhotoLibraryItem library);
    QCoro::Task<void> scan(std::optional<QString> libraryId);
    QCoro::Task<void> savePolicy(PhotoScanPolicyUpdateBody change);
    QCoro::Task<void> uploadPhotos();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> loadPolicy();
    void rebuild();
    QWidget* buildPage();
    QWidget* policyCard();
    QWidget* libraryCard(const PhotoLibraryItem& library);
    QWidget* addCard();
    int columnsFor(int width) const;

    PhotoContext _context;
    bool _loading = true;
    bool _busy = false;
    LiveText _error;
    std::vector<PhotoLibraryItem> _libraries;
    std::optional<PhotoScanPolicy> _policy;
    ui::LatestAnswerGuard _loads;

    QVBoxLayout* _slot = nullptr;
    QWidget* _content = nullptr;
    int _builtColumns = 0;
};

}  // namespace nas
