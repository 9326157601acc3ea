#pragma once

#include "core/file_shortcuts.h"
#include "core/live_text.h"
#include "features/files/files_dialogs.h"
#include "nas_core/api/models/files.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace nas {

class ApiSession;

// The browser of the server's file tree: one folder at a time in a grid or a list, with breadcrumbs, new folder,
// rename, delete to the trash, favourite and recent folders, search and indexing. Wide windows show the folder
// column alone; narrow ones a phone-style frame with browse, favourites and recent tabs.
class FilesPage : public QWidget {
    Q_OBJECT
public:
    FilesPage(ApiSession& session, FileShortcuts& shortcuts, QWidget* parent = nullptr);

    const QString& currentPath() const { return _currentPath; }
    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    const std::vector<FilesListItem>& entries() const { return _entries; }
    const QString& viewMode() const { return _viewMode; }
    const QString& tab() const { return _tab; }
    // Whether the last build used the compact layout.
    bool isCompact() const { return _compact; }

    void setViewMode(const QString& mode);
    void setTab(const QString& tab);

    // The page's operations; each runs on by itself and reports through the page.
    void _load();
    void _open(const FilesListItem& entry);
    void _up();
    void _jumpTo(const QString& path);
    void _mkdir();
    void _rename(const FilesListItem& entry);
    void _delete(const FilesListItem& entry);
    void _toggleFavorite(const FilesListItem& entry);
    void _search();
    void _index();
    void _openShortcut(const FileShortcut& shortcut);
    // The bottom sheet of a grid cell and the pop-up of a list row's "more" button.
    void _gridMenu(const FilesListItem& entry);
    void _itemMenu(const FilesListItem& entry, QWidget* anchor);
    std::vector<ui::NasMenuEntry> _fileMenuEntries(const FilesListItem& entry);
    static QString _kindLabel(const FilesListItem& entry);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Lists the current path; answers the failure, or null. Only the newest listing writes its result.
    QCoro::Task<FilesFailure> listCurrent();
    QCoro::Task<void> openShortcutFlow(FileShortcut shortcut);
    QCoro::Task<void> mkdirFlow();
    QCoro::Task<void> renameFlow(FilesListItem entry);
    QCoro::Task<void> deleteFlow(FilesListItem entry);
    QCoro::Task<void> toggleFavoriteFlow(FilesListItem entry);
    QCoro::Task<void> searchFlow();
    QCoro::Task<void> indexFlow();
    // The favourite toggle (folders), rename and delete.
    std::vector<ui::NasMenuEntry> entryActions(const FilesListItem& entry);
    // A typed name that names no single entry is refused with a message; true when it may be sent.
    bool acceptName(const QString& name);
    void snack(ui::TextSource text, bool error = false);

    // `keepScroll`: the same entries built again (a new language, another width), shown where they were scrolled to.
    void scheduleRebuild(bool keepScroll = false);
    void rebuild();
    QWidget* buildColumn();
    QWidget* buildToolbar();
    QWidget* buildBreadcrumbs();
    QWidget* buildViewSwitch();
    QWidget* buildContent();
    QWidget* buildGrid();
    QWidget* buildList();
    QWidget* buildShortcutList(bool favorites);
    QWidget* buildCompactFrame();

    ApiSession& _session;
    FileShortcuts& _shortcuts;
    QString _currentPath = QStringLiteral("/");
    bool _loading = true;
    LiveText _error;
    std::vector<FilesListItem> _entries;
    QString _viewMode = QStringLiteral("grid");
    QString _tab = QStringLiteral("browse");
    ui::LatestAnswerGuard _listings;

    QVBoxLayout* _frame;
    QPointer<QWidget> _root;
    bool _rebuildPending = false;
    bool _rebuildKeepsScroll = false;
    bool _compact = false;
    int _builtWidth = -1;
};

}  // namespace nas
