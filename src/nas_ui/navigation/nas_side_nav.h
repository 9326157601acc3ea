#pragma once

#include "nas_ui/navigation/nas_nav_types.h"

#include <QScrollArea>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace nas::ui {

class NasIconButton;

// The vertical navigation column of wide layouts: titled groups of entries, the selected one highlighted,
// collapsible to an icon rail. Selection and the collapsed flag belong to the caller.
class NasSideNav : public QScrollArea {
    Q_OBJECT
public:
    struct Params {
        std::vector<NasNavGroup> groups;
        std::optional<QString> selectedId;
        std::function<void(const QString&)> onSelect;
        double width = 128;
        // Grows past `width` so that every label shows whole, up to a limit (not on the icon rail).
        bool fitLabels = false;
        bool collapsed = false;
        QWidget* header = nullptr;
        // Stays at the column's foot, whole, while the entries above it scroll.
        QWidget* footer = nullptr;
        std::optional<QString> title;
        std::function<void()> onToggleCollapsed;
        std::optional<QString> expandTooltip;
        std::optional<QString> collapseTooltip;
        QString keyScope;
    };

    explicit NasSideNav(Params params, QWidget* parent = nullptr);

    // Whether the column shows exactly these groups.
    bool shows(const std::vector<NasNavGroup>& groups) const { return params_.groups == groups; }
    // Highlights another entry in place (none for an id it does not hold) and scrolls it into view, without building
    // the column again.
    void select(const QString& entryId);

    // The row of an entry (its object name is "nav:" + keyScope + "/" + id), or null.
    QWidget* rowFor(const QString& entryId) const;
    // An entry's label as its row paints it now (elided when the row is too narrow), or empty.
    QString shownLabel(const QString& entryId) const;
    // The built-in collapse button, or null when the header is not shown.
    NasIconButton* toggleButton() const { return toggle_; }
    // Group titles as shown (upper case), empty for spacers.
    QStringList shownGroupTitles() const { return groupTitles_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader(QVBoxLayout* column);
    void placeFooter();
    // Narrows the gaps above the group titles, then the entry rows, while the entries are taller than the column.
    void fitToHeight();
    void fitWidth();
    QString rowName(const QString& entryId) const;

    Params params_;
    NasIconButton* toggle_ = nullptr;
    QStringList groupTitles_;
    QList<QLabel*> titleLabels_;
    QList<QWidget*> rows_;
};

}  // namespace nas::ui
