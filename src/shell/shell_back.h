#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace nas {

// Counts changes of the back-handler stacks; the shell's back actions rebuild on it.
class ShellBackRevision : public QObject {
    Q_OBJECT
public:
    int value() const { return _value; }
    void bump();

signals:
    void changed(int value);

private:
    int _value = 0;
};

// Process-wide stacks of back handlers, one per app id; the last pushed handler of an app runs first.
class ShellBack {
public:
    using Handler = std::function<void()>;
    using Token = std::shared_ptr<const int>;  // identity only

    static Token push(const QString& appId, Handler handler);
    static void remove(const QString& appId, const Token& token);
    static Handler handlerFor(const QString& appId);
    static int depth(const QString& appId);
    static ShellBackRevision& revision();

    // While one is alive, views are being built: revision bumps wait for the event loop so that no listener
    // rebuilds in the middle of a build.
    class BuildGuard {
    public:
        BuildGuard();
        ~BuildGuard();
        BuildGuard(const BuildGuard&) = delete;
        BuildGuard& operator=(const BuildGuard&) = delete;
    };

private:
    static void bumpRevision();
};

// Tells every widget below its host which app it belongs to.
class ShellBackScope : public QObject {
    Q_OBJECT
public:
    // Installs a scope on `host`, or changes the app id of the one already there.
    static ShellBackScope* install(QWidget* host, const QString& appId);
    static ShellBackScope* of(const QWidget* widget);
    static std::optional<QString> appIdOf(const QWidget* widget);

    const QString& appId() const { return _appId; }

signals:
    void appIdChanged();

private:
    ShellBackScope(QWidget* host, QString appId);
    QString _appId;
};

// Shows its child; while active, keeps one back handler registered for the app of the enclosing scope.
class SubPageScope : public QWidget {
    Q_OBJECT
public:
    explicit SubPageScope(QWidget* child = nullptr, bool active = false, ShellBack::Handler onBack = {},
                          QWidget* parent = nullptr);
    ~SubPageScope() override;

    void setActive(bool active);
    bool isActive() const { return _active; }
    void setOnBack(ShellBack::Handler onBack) { _onBack = std::move(onBack); }
    void setChild(QWidget* child);
    QWidget* child() const { return _child; }
    // The scope is opaque while its child paints all of itself (the child fills it: the layout has no margins), so
    // that nothing beneath is painted under it. Read when the child is set; again here where its opacity changes.
    void followChildOpacity();
    bool isRegistered() const { return bool(_token); }
    // Re-reads the enclosing scope (done on its own when the widget is moved to another parent).
    void resolveScope();

protected:
    bool event(QEvent* event) override;

private:
    void synchronise();
    void detach(const std::optional<QString>& appId);

    bool _active;
    ShellBack::Handler _onBack;
    QWidget* _child = nullptr;
    std::optional<QString> _appId;
    ShellBack::Token _token;
    QPointer<ShellBackScope> _scope;
};

}  // namespace nas
