#pragma once

// The line at the head of a discover tab that says why one of the lists it shows could not be loaded.

#include "features/discover/core/discover_controller.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace nas::ui {
class NasElidedLabel;
}

namespace nas::discover {

// What a tab says of a load that got no answer, with the reason.
QString loadFailedText(const QString& error);

// Shows the failure of the first of `lists` (observables of the controller) whose last load failed, with a button
// that asks for them again (`retry`); hidden while all of them loaded. A tab shown again with its failure asks again by
// itself: the server may be back.
class ListLoadFailure : public QWidget {
    Q_OBJECT
public:
    ListLoadFailure(DiscoverController& controller, std::vector<const void*> lists, std::function<void()> retry, QWidget* parent = nullptr);
    // The text on show, empty while hidden.
    QString text() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void redraw();

    QPointer<DiscoverController> _controller;
    std::vector<const void*> _lists;
    std::function<void()> _retry;
    bool _redrawing = false;
    ui::NasElidedLabel* _text;
};

}  // namespace nas::discover
