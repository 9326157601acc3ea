/*
 * Declares the file operations tab: filter and page setters that each start a load, and read-only
 * access to the state that load leaves behind.
 */
#pragma once

#include "core/live_text.h"
#include "nas_core/api/models/files.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QHBoxLayout;

namespace nas {

class AccountListSlot;
class ApiSession;

namespace ui {
class NasButton;
class NasDropdown;
class NasElidedLabel;
class NasIconButton;
class NasSearchField;
class NasTextController;
}  // namespace ui

// One user's file operations, 50 a page, filtered by action, outcome and a search text.
class FileLogTab : public QWidget {
    Q_OBJECT
public:
    FileLogTab(ApiSession& session, QString uid, QWidget* parent = nullptr);

    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    // These are the entries of the last successful load. During a load or after a failure they may
    // belong to another page or filter than offset(), action() and status() now tell.
    const std::vector<FilesOpLogItem>& items() const { return _items; }
    qint64 total() const { return _total; }
    qint64 offset() const { return _offset; }
    const QString& action() const { return _action; }
    const QString& status() const { return _status; }

    QCoro::Task<void> _load();
    // Back to the first page with the filters as they are now.
    void _applyFilter();
    // Loads the page that starts at this entry; the argument counts entries, not pages, and a
    // negative one becomes 0.
    void _go(qint64 offset);
    void setAction(const QString& action);
    void setStatus(const QString& status);

private:
    QWidget* _filters();
    QWidget* _pager();
    void _list();
    void refreshPager();

    ApiSession& _session;
    const QString _uid;
    ui::NasTextController* _queryCtrl;
    bool _loading = true;
    LiveText _error;
    std::vector<FilesOpLogItem> _items;
    // Counts the matches the server reports, not the rows in _items, which hold one page.
    qint64 _total = 0;
    qint64 _offset = 0;
    // Empty means no filter, here and in _status.
    QString _action;
    QString _status;
    // Hands each load a ticket, so that only the newest may write the fields above.
    ui::LatestAnswerGuard _loads;

    ui::NasButton* _searchButton = nullptr;
    AccountListSlot* _listSlot = nullptr;
    ui::NasElidedLabel* _totalLabel = nullptr;
    ui::NasElidedLabel* _rangeLabel = nullptr;
    ui::NasIconButton* _previous = nullptr;
    ui::NasIconButton* _next = nullptr;
};

}  // namespace nas
