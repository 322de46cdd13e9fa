// Byte streams and the little-endian stored-form primitives.
#include "base/stream.h"

#include <algorithm>
#include <cstring>

#include "base/exceptions.h"
#include "base/format.h"

namespace tintora {

// Finds the end by seeking there, then seeks back to the saved position; TMemoryStream overrides
// this with its vector size.
int64_t TStream::Size() {
    int64_t pos = Position();
    int64_t end = Seek(0, SeekOrigin::End);
    Seek(pos, SeekOrigin::Begin);
    return end;
}

int64_t TStream::Remaining() {
    int64_t left = Size() - Position();
    // The position can stand past the end after a seek, so a negative difference is clamped to 0.
    return left < 0 ? 0 : left;
}

void TStream::ReadBuffer(void* buffer, size_t count) {
    // A count of 0 never calls Read; a short transfer throws, though the bytes that did arrive
    // have already moved the position.
    if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, size_t count) {
    if (count != 0 && Write(buffer, count) != count) throw EStreamError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    // A count of 0 rewinds the source and copies all of it; a 10-byte source at position 4
    // therefore copies 10 bytes.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    int64_t copied = 0;
    // Each pass copies at most 64 KiB; a count of 100000 goes as 65536, then 34464.
    uint8_t chunk[65536];
    while (copied < count) {
        size_t want = static_cast<size_t>(std::min<int64_t>(count - copied, sizeof chunk));
        // A short read or write throws, so the function never returns fewer bytes than it was
        // asked for.
        source.ReadBuffer(chunk, want);
        WriteBuffer(chunk, want);
        copied += static_cast<int64_t>(want);
    }
    return copied;
}

uint8_t TStream::ReadByte() {
    uint8_t b;
    ReadBuffer(&b, 1);
    return b;
}

bool TStream::ReadBool() { return ReadByte() != 0; }

// Reinterprets the unsigned value, so 0xFFFF reads as -1.
int16_t TStream::ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }

uint16_t TStream::ReadUInt16() {
    uint8_t b[2];
    ReadBuffer(b, 2);
    // Little-endian: the bytes 0x34 then 0x12 give 0x1234.
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

int32_t TStream::ReadInt32() {
    uint8_t b[4];
    ReadBuffer(b, 4);
    // Assembled in uint32_t so that the top byte never shifts into the sign of an int; bytes FF FF
    // FF FF give -1.
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

std::string TStream::ReadShortString() {
    // A one-byte length (0..255) and then that many bytes; a length of 0 gives an empty string.
    uint8_t n = ReadByte();
    std::string s(n, '\0');
    ReadBuffer(s.data(), n);
    return s;
}

std::string TStream::ReadLongString(uint32_t maxLength) {
    int32_t n = ReadInt32();
    // The length is checked against sign, maxLength and the bytes actually left before the string
    // is allocated, so a corrupt prefix raises EReadError rather than allocating n bytes.
    if (n < 0 || static_cast<uint32_t>(n) > maxLength || n > Remaining()) throw EReadError("Stream read error");
    std::string s(static_cast<size_t>(n), '\0');
    ReadBuffer(s.data(), s.size());
    return s;
}

TStateSet TStream::ReadStateSet() {
    TStateSet s;
    // Reads straight into the set's storage, matching the layout WriteStateSet writes.
    ReadBuffer(s.Bytes().data(), 32);
    return s;
}

int32_t TStream::ReadCount(int32_t maxCount) {
    int32_t n = ReadInt32();
    if (n < 0 || n > maxCount) throw EReadError("Stream read error");
    return n;
}

void TStream::WriteByte(uint8_t v) { WriteBuffer(&v, 1); }
void TStream::WriteBool(bool v) { WriteByte(v ? 1 : 0); }
void TStream::WriteInt16(int16_t v) { WriteUInt16(static_cast<uint16_t>(v)); }

void TStream::WriteUInt16(uint16_t v) {
    uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    WriteBuffer(b, 2);
}

void TStream::WriteInt32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                    static_cast<uint8_t>(u >> 24)};
    WriteBuffer(b, 4);
}

void TStream::WriteShortString(const std::string& s) {
    // Texts over 255 characters are cut, and the length byte counts only what is written, so a
    // reader stays aligned.
    size_t n = std::min<size_t>(s.size(), 255);
    WriteByte(static_cast<uint8_t>(n));
    WriteBuffer(s.data(), n);
}

void TStream::WriteLongString(const std::string& s) {
    // An int32 length prefix, the form ReadLongString expects.
    WriteInt32(static_cast<int32_t>(s.size()));
    WriteBuffer(s.data(), s.size());
}

void TStream::WriteStateSet(const TStateSet& s) { WriteBuffer(s.Bytes().data(), 32); }

TMemoryStream::TMemoryStream(const void* data, size_t size)
    : data_(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}

size_t TMemoryStream::Read(void* buffer, size_t count) {
    // The position can lie past the end after Seek; reading there gives 0 bytes.
    if (pos_ >= data_.size()) return 0;
    size_t n = std::min(count, data_.size() - pos_);
    std::memcpy(buffer, data_.data() + pos_, n);
    pos_ += n;
    return n;
}

size_t TMemoryStream::Write(const void* buffer, size_t count) {
    if (count == 0) return 0;
    // Writing past the end grows the vector and zero-fills any gap: with a size of 4 and a
    // position of 10, writing 2 bytes gives a size of 12 with bytes 4..9 zero.
    if (pos_ + count > data_.size()) data_.resize(pos_ + count);
    std::memcpy(data_.data() + pos_, buffer, count);
    pos_ += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, SeekOrigin origin) {
    int64_t base = origin == SeekOrigin::Begin ? 0
                   : origin == SeekOrigin::Current ? static_cast<int64_t>(pos_)
                                                   : static_cast<int64_t>(data_.size());
    int64_t target = base + offset;
    // Only negative targets are clamped; a target past the end is kept, and a later Write fills
    // the gap.
    if (target < 0) target = 0;
    pos_ = static_cast<size_t>(target);
    return target;
}

void TMemoryStream::SetSize(size_t size) {
    data_.resize(size);
    // Shrinking pulls the position back to the new end.
    if (pos_ > size) pos_ = size;
}

TFileStream::TFileStream(const std::string& path, Mode mode) : path_(path) {
    // Create truncates or makes a new file, while OpenReadWrite needs an existing file.
    const char* how = mode == OpenRead ? "rb" : mode == Create ? "wb" : "r+b";
    file_ = std::fopen(path.c_str(), how);
    if (!file_) {
        if (mode == Create) throw EFCreateError(Format("Cannot create file \"%s\"", path.c_str()));
        throw EFOpenError(Format("Cannot open file \"%s\"", path.c_str()));
    }
}

TFileStream::~TFileStream() {
    if (file_) std::fclose(file_);
}

size_t TFileStream::Read(void* buffer, size_t count) { return std::fread(buffer, 1, count, file_); }

size_t TFileStream::Write(const void* buffer, size_t count) { return std::fwrite(buffer, 1, count, file_); }

int64_t TFileStream::Seek(int64_t offset, SeekOrigin origin) {
    int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    // A query of the current position (what Position() asks) skips fseek and only calls ftell.
    if (!(origin == SeekOrigin::Current && offset == 0)) std::fseek(file_, static_cast<long>(offset), whence);
    return static_cast<int64_t>(std::ftell(file_));
}

// False when the flush fails or the file's error flag is already set, so earlier failed writes
// also show here.
bool TFileStream::Flush() { return std::fflush(file_) == 0 && !std::ferror(file_); }

}  // namespace tintora
