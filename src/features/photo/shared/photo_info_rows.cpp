/*
 * Turns a metadata answer into label and value pairs. Each member is first read into a Member
 * variant, which keeps absent, non-finite, numeric and other values apart, and a helper then
 * chooses the text to show. Empty text is the one signal for "no row": the helpers return an empty
 * string and the add lambda drops it. The order of the add calls is the order of the rows.
 */
#include "features/photo/shared/photo_info_rows.h"

#include "nas_core/api/json/lenient_json.h"
#include "nas_ui/format/format_helpers.h"

#include <cmath>
#include <optional>
#include <variant>

namespace nas {
namespace {

// A member as the sheet reads it: absent (or null), a number that is not finite, a number, or some other value in
// its text form.
struct NonFinite {};
using Member = std::variant<std::monostate, NonFinite, double, QString>;

bool present(const Member& m) { return std::holds_alternative<double>(m) || std::holds_alternative<QString>(m); }

// An answer that is no object reads as one with every member absent, so the caller needs no check
// of its own; the size row is then the only one left.
Member memberOf(const Json& answer, const char* key) {
    if (!answer.is_object()) return {};
    const auto it = answer.find(key);
    if (it == answer.end() || it->is_null()) return {};
    if (it->is_number()) {
        const double value = it->get<double>();
        if (!std::isfinite(value)) return NonFinite{};
        return value;
    }
    return lenient::jsonText(*it).trimmed();
}

// The trimmed text form of any present value.
QString textOf(const Member& m) {
    if (const auto* text = std::get_if<QString>(&m)) return *text;
    if (const auto* number = std::get_if<double>(&m)) return lenient::jsonText(Json(*number)).trimmed();
    return {};
}

// Truncates toward zero: 1.9 gives 1 and -1.9 gives -1.
QString integerText(double value) { return QString::number(qint64(std::trunc(value))); }

QString timeText(double seconds) {
    // A time the formatter throws on still gets a row, showing the bare whole seconds.
    try {
        return ui::formatDateTimeSec(qint64(std::trunc(seconds)));
    } catch (...) {
        return integerText(seconds);
    }
}

// A number row: `format` when it is a number meeting `shown`, the text form when it is another kind of value.
template <class Format, class Shown>
QString numberRow(const Member& m, Format format, Shown shown) {
    // `shown` judges numbers only. A non-finite member falls through to textOf, which has no text
    // for it, so that row is dropped as well.
    if (const auto* number = std::get_if<double>(&m)) return shown(*number) ? format(*number) : QString();
    return textOf(m);
}

bool positive(double v) { return v > 0; }

// Joins make and model unless the model already begins with the make: "Acme" and "X1" give "Acme
// X1", while "Acme" and "Acme X1" stay "Acme X1". The comparison is case-sensitive, and with one
// part empty the other stands alone.
QString cameraText(const QString& make, const QString& model) {
    if (!make.isEmpty() && !model.isEmpty() && !model.startsWith(make)) return make + u' ' + model;
    return model.isEmpty() ? make : model;
}

}  // namespace

QString photoShutterText(double seconds) {
    // Needs seconds above zero, which the shutter row ensures through `positive`. 0.004 gives 1 /
    // 0.004 = 250, so "1/250 s".
    if (seconds < 1) return QStringLiteral("1/%1 s").arg(qint64(std::llround(1.0 / seconds)));
    if (seconds < 10) return QString::number(seconds, 'f', 1) + QStringLiteral(" s");
    return QString::number(seconds, 'f', 0) + QStringLiteral(" s");
}

std::vector<PhotoInfoRow> photoInfoRows(const Json& answer) {
    std::vector<PhotoInfoRow> rows;
    auto add = [&rows](const char* key, const QString& value) {
        if (!value.isEmpty()) rows.push_back({QLatin1String(key), value});
    };
    const auto m = [&answer](const char* key) { return memberOf(answer, key); };

    add("photo.info.file", textOf(m("path")));
    {
        // Shown even without a size ("0 B"), but not for a size that is no number at all.
        const Member size = m("size");
        if (std::holds_alternative<std::monostate>(size)) add("photo.info.size", ui::formatBytes(0));
        else add("photo.info.size", numberRow(size, [](double v) { return ui::formatBytes(qint64(std::trunc(v))); }, [](double) { return true; }));
    }
    {
        const Member w = m("width"), h = m("height");
        // One missing or non-finite side drops the whole row, since half a dimension says nothing.
        if (present(w) && present(h)) {
            const auto dim = [](const Member& v) { return std::holds_alternative<double>(v) ? integerText(std::get<double>(v)) : textOf(v); };
            add("photo.info.dimensions", dim(w) + QString::fromUtf8(" × ") + dim(h));
        }
    }
    add("photo.info.takenAt", numberRow(m("takenAt"), timeText, positive));
    add("photo.info.camera", cameraText(textOf(m("make")), textOf(m("camera"))));
    add("photo.info.lens", textOf(m("lens")));
    add("photo.info.iso", numberRow(m("iso"), [](double v) { return QStringLiteral("ISO ") + integerText(v); }, positive));
    add("photo.info.aperture", numberRow(m("fNumber"), [](double v) { return QStringLiteral("f/") + QString::number(v, 'f', 1); }, positive));
    add("photo.info.shutter", numberRow(m("exposureTimeSec"), photoShutterText, positive));
    add("photo.info.focal", numberRow(m("focalLengthMm"), [](double v) { return QString::number(v, 'f', 0) + QStringLiteral(" mm"); }, positive));
    add("photo.info.software", textOf(m("software")));
    {
        const Member lat = m("latitude"), lon = m("longitude");
        // Zero and negative coordinates are valid, so these are tested for presence and not with
        // `positive`.
        if (present(lat) && present(lon)) {
            const auto coord = [](const Member& v) { return std::holds_alternative<double>(v) ? QString::number(std::get<double>(v), 'f', 6) : textOf(v); };
            add("photo.info.gps", coord(lat) + QStringLiteral(", ") + coord(lon));
        }
    }
    // Orientation 1 is the upright default in EXIF and is not worth a row. The test truncates like
    // the text does, so 1.4 is hidden too.
    add("photo.info.orientation", numberRow(m("orientation"), integerText, [](double v) { return qint64(std::trunc(v)) != 1; }));
    return rows;
}

}  // namespace nas
