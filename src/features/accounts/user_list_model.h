#pragma once

#include "nas_core/api/json/json_value.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <optional>
#include <vector>

namespace nas {

// The user list as the list view shows it: every loaded user in server order, narrowed by the search.
class UserListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SubtitleRole = Qt::UserRole + 1, DisabledRole, SelectedRole, IdRole };

    struct Row {
        std::optional<QString> id;  // none: listed, but offers nothing
        QString name;
        QString subtitle;
        bool disabled = false;
    };

    // The rows of a loaded list with their search keys; pure, so a long list can be prepared on a worker thread.
    struct Rows {
        std::vector<Row> rows;
        std::vector<QString> folded;
    };
    static Rows rowsOf(const std::vector<Json>& users);

    using QAbstractListModel::QAbstractListModel;

    void setRows(Rows rows);
    void setQuery(const QString& query);
    void setSelectedId(const std::optional<QString>& id);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The user shown in `row` (an index into the loaded list), or -1.
    int userIndexAt(int row) const;
    const Row& rowAt(int row) const { return _rows[size_t(_shown[size_t(row)])]; }

private:
    void refilter();

    std::vector<Row> _rows;
    std::vector<QString> _folded;
    std::vector<int> _shown;
    QString _query;
    std::optional<QString> _selectedId;
};

// A user row: the person icon (crossed out when disabled), the name (struck through when disabled) and the
// subtitle; the selected row tinted with the primary colour.
class UserListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 56;
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace nas
