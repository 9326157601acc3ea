/*
 * Keeps two lists of paths, favourites and recent ones, in memory and as JSON arrays in the
 * settings store. Each operation that changes a list loads both first, swaps in the new list,
 * emits changed and only then awaits the store. Listeners therefore see the new state before it is
 * saved.
 */
#include "core/file_shortcuts.h"

#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/settings_store.h"

#include <algorithm>

namespace nas {
namespace {

const QString kFavorites = QStringLiteral("files.favorites");
const QString kRecent = QStringLiteral("files.recent");

// Missing, empty, unparsable or non-array text gives an empty list; an unusable element is dropped
// alone and the rest keep their order.
std::vector<FileShortcut> decode(const std::optional<QString>& text) {
    std::vector<FileShortcut> out;
    if (!text || text->isEmpty()) return out;
    Json value;
    try {
        value = parseJson(text->toStdString());
    } catch (const FormatError&) {
        return out;
    }
    if (!value.is_array()) return out;
    for (const auto& element : value)
        if (auto s = FileShortcut::fromJson(element)) out.push_back(std::move(*s));
    return out;
}

std::vector<FileShortcut> without(const std::vector<FileShortcut>& list, const QString& path) {
    std::vector<FileShortcut> out;
    std::copy_if(list.begin(), list.end(), std::back_inserter(out), [&](const auto& s) { return s.path != path; });
    return out;
}

}  // namespace

std::optional<FileShortcut> FileShortcut::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto path = value.find("path");
    if (path == value.end() || !path->is_string() || path->get_ref<const std::string&>().empty()) return std::nullopt;
    FileShortcut s{jsonString(*path), {}};
    const auto name = value.find("name");
    // A missing, empty or non-string name falls back to the path, so a decoded shortcut has text
    // to show.
    s.name = name != value.end() && name->is_string() && !name->get_ref<const std::string&>().empty() ? jsonString(*name) : s.path;
    return s;
}

Json FileShortcut::toJson() const { return Json{{"path", path.toStdString()}, {"name", name.toStdString()}}; }

FileShortcuts::FileShortcuts(SettingsStore& store, QObject* parent) : QObject(parent), _store(store) {}

FileShortcuts& FileShortcuts::instance() {
    static FileShortcuts* shortcuts = new FileShortcuts(SettingsStore::instance());
    return *shortcuts;
}

// Does not load the lists itself: before ensureLoaded has run, the answer is false for every path.
bool FileShortcuts::isFavorite(const QString& path) const {
    return std::any_of(_favorites.begin(), _favorites.end(), [&](const auto& s) { return s.path == path; });
}

void FileShortcuts::ensureLoaded() {
    if (_loaded) return;
    // The store is read once; later reads use the lists in memory.
    _loaded = true;
    _favorites = decode(_store.getString(kFavorites));
    _recent = decode(_store.getString(kRecent));
}

QCoro::Task<void> FileShortcuts::write(const char* key, const std::vector<FileShortcut>& list) {
    Json array = Json::array();
    for (const auto& s : list) array.push_back(s.toJson());
    // The text is complete before the wait, so a list changed meanwhile does not alter this write.
    co_await _store.setString(QString::fromLatin1(key), QString::fromStdString(writeJson(array)));
}

QCoro::Task<bool> FileShortcuts::toggleFavorite(FileShortcut shortcut) {
    ensureLoaded();
    // Decided before the path is taken out, since afterwards it would look absent every time.
    const bool adding = !isFavorite(shortcut.path);
    std::vector<FileShortcut> next = without(_favorites, shortcut.path);
    if (adding) next.insert(next.begin(), shortcut);
    _favorites = std::move(next);
    emit changed();
    co_await write("files.favorites", _favorites);
    co_return adding;
}

QCoro::Task<void> FileShortcuts::recordRecent(FileShortcut shortcut) {
    ensureLoaded();
    if (shortcut.path.isEmpty() || shortcut.path == QLatin1String("/")) co_return;
    // A path already in front causes no signal and no write, even if its name differs.
    if (!_recent.empty() && _recent.front().path == shortcut.path) co_return;
    std::vector<FileShortcut> next{shortcut};
    for (auto& s : without(_recent, shortcut.path)) next.push_back(std::move(s));
    // The newest entry is in front, so the cut drops the oldest.
    if (next.size() > std::size_t(kMaxRecent)) next.resize(kMaxRecent);
    _recent = std::move(next);
    emit changed();
    co_await write("files.recent", _recent);
}

QCoro::Task<void> FileShortcuts::forget(QString path) {
    ensureLoaded();
    auto favorites = without(_favorites, path);
    auto recent = without(_recent, path);
    // Removal can only shorten a list, so equal sizes mean the path was in neither.
    if (favorites.size() == _favorites.size() && recent.size() == _recent.size()) co_return;
    _favorites = std::move(favorites);
    _recent = std::move(recent);
    emit changed();
    co_await write("files.favorites", _favorites);
    co_await write("files.recent", _recent);
}

QCoro::Task<void> FileShortcuts::clearRecent() {
    ensureLoaded();
    if (_recent.empty()) co_return;
    _recent.clear();
    emit changed();
    // An absent key decodes to an empty list, so no empty array need be stored.
    co_await _store.remove(kRecent);
}

}  // namespace nas

#include "moc_file_shortcuts.cpp"
