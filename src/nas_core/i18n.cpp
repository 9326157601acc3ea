#include "nas_core/i18n.h"

#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/utf8.h"
#include "nas_core/settings_store.h"

#include <QFile>
#include <QMutex>
#include <QStringDecoder>

#include <memory>
#include <optional>
#include <vector>

namespace nas {

const std::vector<LocaleInfo>& localeTable() {
    static const std::vector<LocaleInfo> table = {
        {"zh-CN", QStringLiteral("简体中文"), true, 1.0},
        {"en-US", QStringLiteral("English"), true, 1.0},
        {"ja-JP", QStringLiteral("日本語"), false, 0},
        {"ko-KR", QStringLiteral("한국어"), false, 0},
        {"fr-FR", QStringLiteral("Français"), false, 0},
        {"de-DE", QStringLiteral("Deutsch"), false, 0},
        {"es-ES", QStringLiteral("Español"), false, 0},
        {"pt-BR", QStringLiteral("Português"), false, 0},
        {"ru-RU", QStringLiteral("Русский"), false, 0},
        {"ar-SA", QStringLiteral("العربية"), false, 0},
        {"th-TH", QStringLiteral("ไทย"), false, 0},
        {"vi-VN", QStringLiteral("Tiếng Việt"), false, 0},
        {"id-ID", QStringLiteral("Bahasa Indonesia"), false, 0},
    };
    return table;
}

std::vector<LocaleInfo> enabledLocales() {
    std::vector<LocaleInfo> rows;
    for (const auto& row : localeTable()) {
        if (row.enabled) rows.push_back(row);
    }
    return rows;
}

std::vector<std::pair<QString, QString>> supportedLocales() {
    std::vector<std::pair<QString, QString>> pairs;
    for (const auto& row : enabledLocales()) pairs.emplace_back(row.code, row.nativeName);
    return pairs;
}

I18n& I18n::instance() {
    static I18n translator;
    return translator;
}

I18nRevision& I18nRevision::instance() {
    static I18nRevision revision;
    return revision;
}

namespace {

// Guards the last resort where it may be read on demand (a lookup on another thread).
QMutex lastResortGuard;

}  // namespace

QString I18n::lastResortText(const QString& key) const {
    QMutexLocker lock(&lastResortGuard);
    if (!_lastResortRead && _loaded && _immediateLoader) {
        _lastResortRead = true;
        try {
            _lastResort = _immediateLoader(kLastResortLocale);
        } catch (const std::exception& e) {
            qWarning("English texts could not be loaded: %s", e.what());  // only the last resort is missing
        }
    }
    return _lastResort.value(key);
}

QString I18n::lookUp(const QString& key) const {
    for (const Messages* table : {&_messages, &_fallback}) {
        QString text = table->value(key);
        if (!text.isEmpty()) return text;
    }
    if (QString text = lastResortText(key); !text.isEmpty()) return text;
    // Before the first load every key stands for itself; after it, a key without text is a gap in the files.
    if (_loaded) {
        static QMutex guard;
        QMutexLocker lock(&guard);
        if (!_reported.contains(key)) {
            _reported.insert(key);
            if (_reportMissing) _reportMissing(key);
            else qWarning("no text for key \"%s\" in any locale file", qPrintable(key));
        }
    }
    return key;
}

QString I18n::tr(const QString& key, const TrParams& params) const {
    QString text = lookUp(key);
    for (const auto& [name, value] : params) {
        text.replace(QLatin1Char('{') + name + QLatin1Char('}'), value.toString());
    }
    return text;
}

QCoro::Task<void> I18n::load(QString locale) {
    if (_loader) {
        Messages fallback = _fallback;
        if (fallback.isEmpty()) fallback = co_await _loader(kFallbackLocale);
        Messages messages = fallback;
        if (locale != kFallbackLocale) messages = co_await _loader(locale);
        QMutexLocker lock(&lastResortGuard);
        Messages lastResort = locale == kLastResortLocale ? messages : _lastResort;
        bool lastResortRead = !lastResort.isEmpty() || (_lastResortRead && _immediateLoader);
        lock.unlock();
        if (!lastResortRead && !_immediateLoader) {
            try {
                lastResort = co_await _loader(kLastResortLocale);
            } catch (const std::exception& e) {
                qWarning("English texts could not be loaded: %s", e.what());  // only the last resort is missing
            }
            lastResortRead = true;
        }
        lock.relock();
        _fallback = std::move(fallback);
        _messages = std::move(messages);
        _lastResort = std::move(lastResort);
        _lastResortRead = lastResortRead;
        _loaded = true;
    }
    _locale = locale;
    _revision.bump();
}

void I18n::reset() {
    _locale = kFallbackLocale;
    _messages.clear();
    _fallback.clear();
    _lastResort.clear();
    _lastResortRead = false;
    _loaded = false;
    _loader = nullptr;
    _immediateLoader = nullptr;
    _reportMissing = nullptr;
    _reported.clear();
}

QString tr(const QString& key, const TrParams& params) { return I18n::instance().tr(key, params); }

namespace {

// Reads a locale file of the usual shape (an object whose "messages" member maps keys to strings) straight into the
// table, without building the whole document first: the two files read before the first window is painted took
// about 10 ms that way. Anything else it meets (a value that is not a string, a second "messages", text that is not
// UTF-8 or not JSON) makes it give up, and the file is read the general way, which words the errors.
// Given a block of at least as many QChars as the file has bytes, the texts are decoded into it one after another and
// the table's strings are views of it: one allocation for the file instead of two for each entry.
class MessagesReader final : public nlohmann::json_sax<Json> {
public:
    explicit MessagesReader(QChar* block = nullptr) : _block(block) {}

    Messages messages;
    bool sawMessages = false;

    bool null() override { return scalar(); }
    bool boolean(bool) override { return scalar(); }
    bool number_integer(number_integer_t) override { return scalar(); }
    bool number_unsigned(number_unsigned_t) override { return scalar(); }
    bool number_float(number_float_t, const string_t&) override { return scalar(); }
    bool binary(binary_t&) override { return false; }
    bool string(string_t& value) override {
        if (!inMessages()) return scalar();
        messages.insert(_key, text(value));
        return true;
    }
    bool key(string_t& name) override {
        if (_depth == 1 && name == "messages") {
            if (sawMessages) return false;
            _keyIsMessages = true;
        } else if (inMessages()) {
            _key = text(name);
        } else if (_depth == 1) {
            _keyIsMessages = false;
        }
        return true;
    }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    int _depth = 0;
    int _messagesDepth = -1;  // the depth of the "messages" object while it is open
    bool _keyIsMessages = false;
    QString _key;
    QChar* _block;
    QStringDecoder _decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};

    // The text is valid UTF-8 (checked before): it takes no more QChars than it has bytes.
    QString text(const string_t& utf8) {
        if (!_block) return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        QChar* start = _block;
        _block = _decoder.appendToBuffer(_block, QByteArrayView(utf8.data(), qsizetype(utf8.size())));
        return QString::fromRawData(start, _block - start);
    }

    bool inMessages() const { return _messagesDepth >= 0 && _depth == _messagesDepth; }
    // A value outside the table is passed over; the root itself and "messages" must be objects.
    bool scalar() const { return _depth > 0 && !inMessages() && !(_depth == 1 && _keyIsMessages); }

    bool open(bool object) {
        if (_depth == 0 && !object) return false;
        if (inMessages()) return false;  // a member that is not a string
        if (_depth == 1 && _keyIsMessages) {
            if (!object) return false;
            sawMessages = true;
            messages.reserve(4096);
            _messagesDepth = _depth + 1;
        }
        if (++_depth > kMaxJsonDepth) return false;
        return true;
    }

    bool close() {
        if (inMessages()) _messagesDepth = -1;
        if (_depth == 2) _keyIsMessages = false;
        --_depth;
        return true;
    }
};

std::optional<Messages> readPlainLocaleFile(const QByteArray& text, QChar* block = nullptr) {
    if (!isValidUtf8(text.constData(), std::size_t(text.size()))) return std::nullopt;
    MessagesReader reader(block);
    try {
        if (!Json::sax_parse(text.constData(), text.constData() + text.size(), &reader, nlohmann::detail::input_format_t::json, true))
            return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return std::move(reader.messages);
}

}  // namespace

Messages parseLocaleFile(const QByteArray& text) {
    if (std::optional<Messages> plain = readPlainLocaleFile(text)) return std::move(*plain);
    const Json root = parseJsonBytes(text);
    if (!root.is_object()) throw FormatError(QStringLiteral("locale file is not a JSON object"));
    Messages messages;
    auto it = root.find("messages");
    if (it == root.end()) return messages;
    if (!it->is_object()) throw FormatError(QStringLiteral("locale file member \"messages\" is not an object"));
    for (const auto& [key, value] : it->items()) {
        messages.insert(QString::fromStdString(key),
                        QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump()));
    }
    return messages;
}

// The program's own locale files do not change while it runs: each is read once and its table kept for the
// program's life, later loads share it. The texts of a file of the usual shape are decoded into one block kept with
// it, which the table's strings are views of.
Messages readLocaleAsset(const QString& code) {
    static QMutex guard;
    static QHash<QString, Messages> read;
    static std::vector<std::unique_ptr<char16_t[]>> blocks;
    QMutexLocker lock(&guard);
    if (const auto it = read.constFind(code); it != read.constEnd()) return *it;
    QFile file(QStringLiteral(":/assets/i18n/") + code + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly)) throw FormatError(QStringLiteral("no locale file for ") + code);
    // The program's own files are stored uncompressed: read where they lie, without a copy.
    const uchar* data = file.map(0, file.size());
    const QByteArray text = data ? QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(file.size())) : file.readAll();
    // Left as the allocator gives it: only the part the texts take is ever touched.
    auto block = std::make_unique_for_overwrite<char16_t[]>(std::size_t(text.size()));
    std::optional<Messages> messages = readPlainLocaleFile(text, reinterpret_cast<QChar*>(block.get()));
    if (messages) blocks.push_back(std::move(block));
    else messages = parseLocaleFile(text);
    read.insert(code, *messages);
    return std::move(*messages);
}

QCoro::Task<Messages> loadLocaleAsset(QString code) { co_return readLocaleAsset(code); }

QCoro::Task<void> initI18n(SettingsStore& settings) {
    I18n& i18n = I18n::instance();
    i18n.setLoader(loadLocaleAsset);
    i18n.setImmediateLoader(readLocaleAsset);
    const QString stored = settings.getString(QStringLiteral("ui.locale")).value_or(kFallbackLocale);
    bool offered = false;
    for (const auto& [code, name] : supportedLocales()) offered = offered || code == stored;
    co_await i18n.load(offered ? stored : kFallbackLocale);
    I18nRevision::instance().increment();
}

QCoro::Task<void> initI18n() { return initI18n(SettingsStore::instance()); }

QCoro::Task<void> setLocale(QString code, SettingsStore& settings) {
    co_await I18n::instance().load(code);
    co_await settings.setString(QStringLiteral("ui.locale"), code);
    I18nRevision::instance().increment();
}

QCoro::Task<void> setLocale(QString code) { return setLocale(std::move(code), SettingsStore::instance()); }

}  // namespace nas

#include "moc_i18n.cpp"
