/*
 * Holds the loaded users for the list view, filters them by name and paints their rows. rowsOf()
 * turns the records into rows and lower-case search keys, setRows() installs them, and the query
 * then picks which are shown. Two kinds of index are in play: a view row is a position in
 * `_shown`, whose entries are positions in the loaded list. The delegate takes what it paints from
 * the model's roles, including the selection, which the model tracks by user id.
 */
#include "features/accounts/user_list_model.h"

#include "features/accounts/account_records.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>

namespace nas {

UserListModel::Rows UserListModel::rowsOf(const std::vector<Json>& users) {
    Rows out;
    out.rows.reserve(users.size());
    out.folded.reserve(users.size());
    for (const Json& user : users) {
        Row row{accountIdText(user), accountText(user, "username"), userListSubtitle(user), lenient::isTrue(user, "disabled")};
        // Both lists are filled in step, so folded[i] is the key of rows[i]. The key has to be
        // made first, because the next line moves the name away.
        out.folded.push_back(row.name.toLower());
        out.rows.push_back(std::move(row));
    }
    return out;
}

// Rows, keys and filter change inside one reset, since `_shown` would otherwise index into the
// wrong list. The query and the selected id are kept, so a reloaded list stays filtered and marked
// as before.
void UserListModel::setRows(Rows rows) {
    beginResetModel();
    _rows = std::move(rows.rows);
    _folded = std::move(rows.folded);
    _shown = matchUserNames(_folded, _query);
    endResetModel();
}

void UserListModel::setQuery(const QString& query) {
    if (query == _query) return;
    _query = query;
    refilter();
}

void UserListModel::refilter() {
    std::vector<int> shown = matchUserNames(_folded, _query);
    // A query that matches the same users causes no reset, which would make the view drop its own
    // state, such as the current item.
    if (shown == _shown) return;
    beginResetModel();
    _shown = std::move(shown);
    endResetModel();
}

void UserListModel::setSelectedId(const std::optional<QString>& id) {
    if (id == _selectedId) return;
    _selectedId = id;
    // Announces the whole shown range, which covers both the row losing the mark and the one
    // gaining it. With no rows there is no valid index to announce.
    if (!_shown.empty()) emit dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
}

int UserListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_shown.size()); }

// With `_shown` holding 0, 3 and 5, row 1 gives 3 and row 3 gives -1.
int UserListModel::userIndexAt(int row) const { return row >= 0 && row < rowCount() ? _shown[size_t(row)] : -1; }

QVariant UserListModel::data(const QModelIndex& index, int role) const {
    // rowAt() does not check its argument, so rows past the end have to be stopped here.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& row = rowAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.name;
    case SubtitleRole:
        return row.subtitle;
    case DisabledRole:
        return row.disabled;
    case SelectedRole:
        // Two empty optionals compare equal: without the has_value() test, every user lacking an
        // id would look selected whenever nothing is.
        return row.id.has_value() && row.id == _selectedId;
    case IdRole:
        return row.id ? QVariant(*row.id) : QVariant();
    default:
        return {};
    }
}

QSize UserListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}

void UserListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ui::NasColorScheme& colors = ui::nasTheme(option.widget).colors;
    const QColor secondary = ui::nasTextSecondary(option.widget);
    const bool disabled = index.data(UserListModel::DisabledRole).toBool();
    const QRect box = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The selection tint wins over the hover tint, so a selected row looks the same under the
    // mouse.
    if (index.data(UserListModel::SelectedRole).toBool()) painter->fillRect(box, ui::withOpacity(colors.primary, 0.08));
    else if (option.state & QStyle::State_MouseOver) painter->fillRect(box, ui::withOpacity(colors.onSurface, 0.04));
    const QRectF icon(box.left() + 16, box.center().y() - 12, 24, 24);
    ui::paintIcon(*painter, disabled ? ui::NasIcon::personOff : ui::NasIcon::person, icon, secondary);
    // Left margin 16, icon 24 and gap 16: in a row starting at 0 the text begins at 56. The width
    // keeps 16 free on the right and is held at 0 or more in a very narrow list.
    const int textLeft = box.left() + 16 + 24 + 16;
    const int textWidth = std::max(0, box.right() - 16 - textLeft);

    QFont nameFont = option.font;
    nameFont.setPixelSize(15);
    nameFont.setStrikeOut(disabled);
    painter->setFont(nameFont);
    painter->setPen(colors.onSurface);
    const QFontMetrics nameMetrics(nameFont);
    const QString name = nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth);
    // The name takes 22 pixels from 8 and the subtitle 18 from 30, ending at 48; that leaves 8
    // below in a row of 56.
    painter->drawText(QRect(textLeft, box.top() + 8, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);

    QFont subFont = option.font;
    subFont.setPixelSize(12);
    painter->setFont(subFont);
    painter->setPen(secondary);
    const QString subtitle = QFontMetrics(subFont).elidedText(index.data(UserListModel::SubtitleRole).toString(), Qt::ElideRight, textWidth);
    painter->drawText(QRect(textLeft, box.top() + 30, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, subtitle);
    painter->restore();
}

}  // namespace nas

#include "moc_user_list_model.cpp"
