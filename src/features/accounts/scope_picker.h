#pragma once

#include "features/accounts/account_scopes.h"

#include <QWidget>

#include <functional>
#include <map>

class QCheckBox;
class QScrollArea;

namespace nas {

class ClampedLabel;
namespace ui {
class NasElidedLabel;
}

// The editor of a scope list: a read and a write switch per known domain, the wildcard, and three quick actions
// (all read, all read and write, clear). It reports every change the user makes, never its starting value.
class ScopePicker : public QWidget {
    Q_OBJECT
public:
    // `listHeight` is the height of the area that holds the domain rows.
    ScopePicker(const QStringList& start, std::function<void(const QStringList&)> onChanged, int listHeight, QWidget* parent = nullptr);

    const ScopeSelection& selection() const { return _selection; }
    // The picker's controls, by scope ("files:read") or "*" for the wildcard.
    QCheckBox* box(const QString& scope) const;
    QString summaryText() const;
    bool domainRowsShown() const;

    void toggle(const QString& scope, bool on);
    void toggleWildcard(bool on);
    void applyAll(bool read, bool write);

private:
    QWidget* buildHeader();
    QWidget* buildDomainRow(const QString& domain);
    QWidget* buildCell(const QString& scope, const QString& label);
    QWidget* buildWildcardRow();
    void emitAndRefresh();
    void refresh();

    ScopeSelection _selection;
    std::function<void(const QStringList&)> _onChanged;
    ui::NasElidedLabel* _summary = nullptr;
    QWidget* _hint = nullptr;
    QScrollArea* _list = nullptr;
    std::map<QString, QCheckBox*> _boxes;
    std::map<QString, ClampedLabel*> _domainLabels;
};

}  // namespace nas
