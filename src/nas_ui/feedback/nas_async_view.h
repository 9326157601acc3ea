#pragma once

#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/scope/child_slot.h"

#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <optional>

namespace nas::ui {

template <class T>
struct NasAsyncState {
    bool loading = false;
    std::optional<QString> error;
    std::function<void()> onRetry;
    std::optional<T> data;
    std::function<bool(const T&)> isEmpty;
    std::function<QWidget*()> empty;
    std::function<QWidget*(const T&)> builder;
};

// Picks the view for an asynchronous value: loading, then error, then empty, then the built data.
template <class T>
QWidget* nasAsyncView(const NasAsyncState<T>& state) {
    if (state.loading) return new NasLoading();
    if (state.error) return new NasErrorState(*state.error, state.onRetry, nas::tr(QStringLiteral("common.retry")));
    if (!state.data || (state.isEmpty && state.isEmpty(*state.data))) {
        return state.empty ? state.empty() : new QWidget;
    }
    return state.builder(*state.data);
}

// A container that shows the view nasAsyncView picks, replacing the previous one on every update.
class NasAsyncView : public QWidget {
    Q_OBJECT
public:
    explicit NasAsyncView(QWidget* parent = nullptr) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    template <class T>
    void update(const NasAsyncState<T>& state) {
        setCurrent(nasAsyncView(state));
    }
    QWidget* current() const { return current_; }

private:
    void setCurrent(QWidget* view) { replaceChild(this, current_, view); }

    QWidget* current_ = nullptr;
};

}  // namespace nas::ui
