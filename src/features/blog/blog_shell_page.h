#pragma once

#include <QWidget>

class QStackedLayout;

namespace nas {
class AppNavShell;
class ApiSession;
class SettingsStore;
class SubPageScope;
}

namespace nas::blog {

class AiNewsPage;
class BlogPlayer;
class BlogPlayerPage;

// The AI news app: its navigation shell with the one page "aiNews", and the full player as a page over it with
// a back action.
class BlogShellPage : public QWidget {
    Q_OBJECT
public:
    BlogShellPage(ApiSession& session, SettingsStore& settings, BlogPlayer& player, QWidget* parent = nullptr);
    AppNavShell* nav() const { return _nav; }
    AiNewsPage* newsPage() const { return _news; }
    BlogPlayerPage* playerPage() const { return _playerPage; }
    void openPlayer();
    void closePlayer();

private:
    ApiSession& _session;
    SettingsStore& _settings;
    BlogPlayer& _player;
    QStackedLayout* _stack;
    AppNavShell* _nav;
    AiNewsPage* _news = nullptr;
    BlogPlayerPage* _playerPage = nullptr;
    SubPageScope* _playerScope;
};

}  // namespace nas::blog
