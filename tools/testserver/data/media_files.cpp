#include "testserver/data/media_files.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace testserver {
namespace {

std::string encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 85);
    return bytes.toStdString();
}

QImage paint(int width, int height, const QString& label, unsigned seed) {
    width = std::clamp(width, 1, 4096);
    height = std::clamp(height, 1, 4096);
    QImage image(width, height, QImage::Format_RGB32);
    const QColor base = QColor::fromHsv(int(seed * 47u % 360u), 120, 200);
    QPainter p(&image);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, base);
    g.setColorAt(1, base.darker(160));
    p.fillRect(image.rect(), g);
    if (!label.isEmpty() && width >= 24 && height >= 16) {
        QFont f = p.font();
        f.setPixelSize(std::max(8, std::min(width, height) / 8));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap, label);
    }
    return image;
}

}  // namespace

std::string makeJpeg(int width, int height, const QString& label, unsigned seed) { return encode(paint(width, height, label, seed), "JPEG"); }
std::string makePng(int width, int height, const QString& label, unsigned seed) { return encode(paint(width, height, label, seed), "PNG"); }

namespace {

std::string wavHeader(std::uint32_t samples, int sampleRate) {
    const std::uint32_t dataBytes = samples * 2;
    std::string out;
    auto u32 = [&out](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&out](std::uint16_t v) { out.push_back(char(v & 0xFF)); out.push_back(char(v >> 8)); };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(std::uint32_t(sampleRate));
    u32(std::uint32_t(sampleRate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    return out;
}

std::uint32_t sampleCount(double seconds, int sampleRate) { return std::uint32_t(std::max(0.0, seconds) * sampleRate); }

std::uint16_t sampleAt(std::uint32_t i, double frequencyHz, int sampleRate) {
    return std::uint16_t(std::int16_t(8000 * std::sin(2 * M_PI * frequencyHz * i / sampleRate)));
}

}  // namespace

std::string makeWav(double seconds, double frequencyHz, int sampleRate) {
    return wavPart(seconds, frequencyHz, sampleRate, 0, wavSize(seconds, sampleRate));
}

std::size_t wavSize(double seconds, int sampleRate) { return 44 + std::size_t(sampleCount(seconds, sampleRate)) * 2; }

std::string wavPart(double seconds, double frequencyHz, int sampleRate, std::size_t offset, std::size_t length) {
    const std::uint32_t samples = sampleCount(seconds, sampleRate);
    const std::size_t size = wavSize(seconds, sampleRate);
    const std::size_t end = std::min(size, offset + length);
    std::string out;
    if (offset >= end) return out;
    out.reserve(end - offset);
    if (offset < 44) {
        const std::string header = wavHeader(samples, sampleRate);
        out.append(header, offset, std::min<std::size_t>(44, end) - offset);
    }
    for (std::size_t pos = std::max<std::size_t>(offset, 44); pos < end; ++pos) {
        const std::uint16_t v = sampleAt(std::uint32_t((pos - 44) / 2), frequencyHz, sampleRate);
        out.push_back(char((pos - 44) % 2 == 0 ? (v & 0xFF) : (v >> 8)));
    }
    return out;
}

}  // namespace testserver
