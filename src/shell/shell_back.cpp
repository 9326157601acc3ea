/*
 * Keeps a stack of back handlers for each app id and lets widgets register in the right one by
 * their place in the widget tree. A scope object hangs on a host widget as a property; widgets
 * below find it by walking up their parents. `SubPageScope` uses that app id to push a handler
 * while active and removes it by token. Changes to a stack bump one shared revision, which tells
 * listeners to look again.
 */
#include "shell/shell_back.h"

#include <QEvent>
#include <QHash>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace nas {

namespace {

struct Entry {
    ShellBack::Token token;
    ShellBack::Handler handler;
};

QHash<QString, std::vector<Entry>>& stacks() {
    static QHash<QString, std::vector<Entry>> map;
    return map;
}

// A count rather than a flag, so that nested guards hold back bumps until the outermost one ends.
int& buildDepth() {
    static int depth = 0;
    return depth;
}

constexpr const char* kScopeProperty = "nasShellBackScope";

}  // namespace

void ShellBackRevision::bump() {
    ++_value;
    emit changed(_value);
}

ShellBackRevision& ShellBack::revision() {
    static ShellBackRevision rev;
    return rev;
}

ShellBack::BuildGuard::BuildGuard() { ++buildDepth(); }
ShellBack::BuildGuard::~BuildGuard() { --buildDepth(); }

void ShellBack::bumpRevision() {
    if (buildDepth() > 0) {
        QTimer::singleShot(0, &revision(), [] { revision().bump(); });
    } else {
        revision().bump();
    }
}

// Each token is a fresh allocation compared by address; its value 0 means nothing. The entry keeps
// a copy, so the address cannot be reused while the handler is registered.
ShellBack::Token ShellBack::push(const QString& appId, Handler handler) {
    auto token = std::make_shared<const int>(0);
    stacks()[appId].push_back(Entry{token, std::move(handler)});
    bumpRevision();
    return token;
}

void ShellBack::remove(const QString& appId, const Token& token) {
    auto it = stacks().find(appId);
    if (it == stacks().end()) return;
    std::vector<Entry>& list = *it;
    const auto before = list.size();
    std::erase_if(list, [&](const Entry& e) { return e.token == token; });
    // A token already removed changes nothing, so listeners are not told.
    if (list.size() == before) return;
    if (list.empty()) stacks().erase(it);
    bumpRevision();
}

ShellBack::Handler ShellBack::handlerFor(const QString& appId) {
    const auto it = stacks().constFind(appId);
    if (it == stacks().constEnd() || it->empty()) return {};
    // Returns a copy, so a handler may remove its own entry while it runs.
    return it->back().handler;
}

int ShellBack::depth(const QString& appId) {
    const auto it = stacks().constFind(appId);
    return it == stacks().constEnd() ? 0 : static_cast<int>(it->size());
}

ShellBackScope::ShellBackScope(QWidget* host, QString appId) : QObject(host), _appId(std::move(appId)) {}

ShellBackScope* ShellBackScope::install(QWidget* host, const QString& appId) {
    if (auto* existing = qobject_cast<ShellBackScope*>(host->property(kScopeProperty).value<QObject*>())) {
        if (existing->_appId != appId) {
            existing->_appId = appId;
            emit existing->appIdChanged();
        }
        return existing;
    }
    auto* scope = new ShellBackScope(host, appId);
    host->setProperty(kScopeProperty, QVariant::fromValue(static_cast<QObject*>(scope)));
    return scope;
}

ShellBackScope* ShellBackScope::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // The nearest scope wins, starting with the widget itself, so an inner scope overrides an
        // outer one.
        if (auto* scope = qobject_cast<ShellBackScope*>(w->property(kScopeProperty).value<QObject*>())) return scope;
    }
    return nullptr;
}

std::optional<QString> ShellBackScope::appIdOf(const QWidget* widget) {
    const ShellBackScope* scope = of(widget);
    if (!scope) return std::nullopt;
    return scope->appId();
}

SubPageScope::SubPageScope(QWidget* child, bool active, ShellBack::Handler onBack, QWidget* parent)
    : QWidget(parent), _active(active), _onBack(std::move(onBack)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setChild(child);
    resolveScope();
}

SubPageScope::~SubPageScope() { detach(_appId); }

void SubPageScope::setChild(QWidget* child) {
    if (_child == child) return;
    if (_child) {
        layout()->removeWidget(_child);
        // Deleted later, so that a child can be replaced from inside one of its own handlers.
        _child->deleteLater();
    }
    _child = child;
    if (_child) layout()->addWidget(_child);
    followChildOpacity();
}

void SubPageScope::followChildOpacity() {
    const auto paintsAllOfItself = [](const QWidget& w) {
        return w.testAttribute(Qt::WA_OpaquePaintEvent) || (w.autoFillBackground() && w.palette().brush(w.backgroundRole()).isOpaque());
    };
    setAttribute(Qt::WA_OpaquePaintEvent, _child && paintsAllOfItself(*_child));
}

void SubPageScope::setActive(bool active) {
    if (_active == active) return;
    _active = active;
    synchronise();
}

bool SubPageScope::event(QEvent* event) {
    // Show also catches a change further up, such as a moved ancestor, for which this widget gets
    // no ParentChange.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) resolveScope();
    return QWidget::event(event);
}

void SubPageScope::resolveScope() {
    ShellBackScope* scope = ShellBackScope::of(parentWidget());
    if (scope != _scope) {
        if (_scope) disconnect(_scope, nullptr, this, nullptr);
        _scope = scope;
        if (_scope) connect(_scope, &ShellBackScope::appIdChanged, this, &SubPageScope::resolveScope);
    }
    const std::optional<QString> appId = scope ? std::optional<QString>(scope->appId()) : std::nullopt;
    if (appId == _appId) return;
    // The token lies in the old app's stack, so it must go before `_appId` is overwritten.
    detach(_appId);
    _appId = appId;
    synchronise();
}

void SubPageScope::synchronise() {
    if (!_appId) return;
    // Registration waits for the event loop, so that toggling within one pass leaves one entry.
    QTimer::singleShot(0, this, [this, scheduledFor = *_appId] {
        // Drops a call made for an earlier app: after a move from `a` to `b`, the call for `a`
        // does nothing and the one for `b` registers.
        if (_appId != scheduledFor) return;
        // Reads the state as it is now: on, off, on in one pass queues three calls; the first
        // pushes and the others find the token set.
        if (!_active) {
            detach(_appId);
        } else if (!_token) {
            _token = ShellBack::push(scheduledFor, [self = QPointer<SubPageScope>(this)] {
                // `_onBack` is looked up when back is pressed, so `setOnBack` takes effect without
                // registering again.
                if (self && self->_onBack) self->_onBack();
            });
        }
    });
}

void SubPageScope::detach(const std::optional<QString>& appId) {
    // Cleared before `remove`, whose bump may run listeners at once; they then see this page as
    // unregistered, and a second detach does nothing.
    ShellBack::Token token = std::exchange(_token, nullptr);
    if (appId && token) ShellBack::remove(*appId, token);
}

}  // namespace nas

#include "moc_shell_back.cpp"
