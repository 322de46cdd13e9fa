// Windows-1252 conversion tables.
#include "platform/qt/ansi.h"

#include <QFile>

namespace tintora::qt {

namespace {
constexpr char16_t high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
}  // namespace

QChar FromAnsiChar(uint8_t byte) {
    // Only bytes 0x80 .. 0x9F go through the table; every other byte maps to the code point of the
    // same value.
    if (byte >= 0x80 && byte < 0xA0) return QChar(high[byte - 0x80]);
    return QChar(static_cast<char16_t>(byte));
}

QString FromAnsi(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes) out.append(FromAnsiChar(static_cast<uint8_t>(c)));
    return out;
}

uint8_t ToAnsiChar(QChar ch) {
    char16_t u = ch.unicode();
    // Characters in the ranges shared with Latin-1 map straight back. Others are searched in the
    // table, and a hit at position i gives byte 0x80 + i.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<uint8_t>(u);
    for (int i = 0; i < 32; ++i)
        if (high[i] == u) return static_cast<uint8_t>(0x80 + i);
    // 0 doubles as the result for "no byte".
    return 0;
}

std::string ToAnsi(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (QChar ch : text) {
        uint8_t b = ToAnsiChar(ch);
        // A real NUL character keeps byte 0; only a character without a byte becomes '?'.
        out.push_back(b == 0 && ch.unicode() != 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

// encodeName and decodeName use the local file-system encoding in both directions.
std::string ToFileName(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString FromFileName(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace tintora::qt
