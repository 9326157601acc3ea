#pragma once

#include "nas_ui/paint/icons.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace nas::ui {

struct NasTheme;

// The colour of an entry's icon. `label` follows the label (the danger colour on a danger entry); `error` paints
// only the icon in the theme's error colour; `favorite` is the red of a set favourite heart.
enum class NasMenuIconTone { label, error, favorite };

struct NasMenuEntry {
    QString label;
    NasIcon icon = NasIcon::none;
    std::function<void()> onSelected;  // none shows the entry disabled
    bool danger = false;
    bool isDivider = false;
    NasMenuIconTone iconTone = NasMenuIconTone::label;

    static NasMenuEntry divider() { return {QString(), NasIcon::none, {}, false, true}; }
};

// The label and icon colours of an enabled entry in `theme`, shared by menus and action sheets.
QColor nasMenuLabelColor(const NasMenuEntry& entry, const NasTheme& theme);
QColor nasMenuIconColor(const NasMenuEntry& entry, const NasTheme& theme);

class NasMenuPopup;

// Wraps a view so that a secondary-button press anywhere on it opens a menu of `entries` at the pointer.
// With no entries it is just the view and secondary clicks pass through.
class NasContextMenuRegion : public QWidget {
    Q_OBJECT
public:
    NasContextMenuRegion(std::vector<NasMenuEntry> entries, QWidget* child, QWidget* parent = nullptr);

    void setEntries(std::vector<NasMenuEntry> entries);
    // The open menu, or null.
    NasMenuPopup* openMenu() const { return menu_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<NasMenuEntry> entries_;
    QPointer<NasMenuPopup> menu_;
};

// The anchored pop-up list of a context menu.
class NasMenuPopup : public QWidget {
    Q_OBJECT
public:
    NasMenuPopup(const std::vector<NasMenuEntry>& entries, QWidget* owner);
    void popupAt(const QPoint& globalTopLeft);
    // Rows in entry order (separators included).
    const std::vector<QWidget*>& rows() const { return rows_; }
    void activate(size_t row);
    // The entry the keyboard is on (Up and Down move it, Enter chooses it; the pointer moves it too), or -1.
    int currentRow() const { return current_; }
    void setCurrentRow(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The next entry that can be chosen from `from` in `step` (1 or -1), around the ends; -1 when there is none.
    int nextSelectable(int from, int step) const;

    std::vector<NasMenuEntry> entries_;
    std::vector<QWidget*> rows_;
    int current_ = -1;
};

}  // namespace nas::ui
