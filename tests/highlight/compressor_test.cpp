// TCompressor: container bytes, block coding, LZH reference streams, damaged input, file mode.
#include "highlight/compressor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace tintora;
using Bytes = std::vector<uint8_t>;

namespace {

// Runs one compression between in-memory streams. SetUseStreams(true) selects stream mode; the
// file tests leave it unset and give paths instead. The value Compress returns is passed back
// through returned, and the tests compare it with the container's byte count.
Bytes Pack(const Bytes& data, uint8_t mode, int32_t* returned = nullptr) {
    TMemoryStream in(data);
    TMemoryStream out;
    TCompressor c;
    c.SetUseStreams(true);
    c.SetMode(mode);
    c.SetInputStream(&in);
    c.SetOutputStream(&out);
    int32_t n = c.Compress();
    if (returned) *returned = n;
    return out.Data();
}

// No mode is set here, yet this one helper unpacks both "WRZL" and "!HZL" containers.
// Decompression therefore picks its decoder from the container's magic. The value Decompress
// returns is the number of bytes produced, 8 for the eight-byte input in the first block test.
Bytes Unpack(const Bytes& container, int32_t* returned = nullptr) {
    TMemoryStream in(container);
    TMemoryStream out;
    TCompressor c;
    c.SetUseStreams(true);
    c.SetInputStream(&in);
    c.SetOutputStream(&out);
    int32_t n = c.Decompress();
    if (returned) *returned = n;
    return out.Data();
}

// Returns the text of the ECompressorException, or "no error" when decompression succeeds.
// Exceptions of any other type pass through to the test.
std::string UnpackError(const Bytes& container) {
    try {
        Unpack(container);
    } catch (const ECompressorException& e) {
        return e.what();
    }
    return "no error";
}

// Four magic bytes, then the size as a little-endian 32-bit value. Going through uint32_t keeps
// negative sizes as their two's-complement bytes: 8 gives 08 00 00 00, and -1 gives FF FF FF FF.
Bytes Header(const char* magic, int32_t size) {
    Bytes h(magic, magic + 4);
    uint32_t u = static_cast<uint32_t>(size);
    for (int i = 0; i < 4; ++i) h.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return h;
}

// a is taken by value so the caller's vector is untouched and the result can be built in one
// expression.
Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A linear congruential generator whose bits 16 to 23 give each byte. The same seed always gives
// the same bytes, so a failing case can be reproduced.
Bytes Random(size_t n, uint32_t seed) {
    Bytes b(n);
    for (auto& v : b) {
        seed = seed * 1103515245u + 12345u;
        v = static_cast<uint8_t>(seed >> 16);
    }
    return b;
}

// Text with the repetitions of real source code: many short matches, some long ones.
Bytes TextLike(size_t n) {
    // Words are picked by the same generator from the fixed seed 7, and % 20 matches the twenty
    // entries. Each word is followed by a space, and resize then cuts the text to exactly n, which
    // may split the last word.
    static const char* words[] = {"begin", "end",   "procedure", "if",  "then", "else", "Result",
                                  ":=",    "(",     ")",         ";",   "\r",   "  ",   "FCount",
                                  "Inc",   "while", "do",        "nil", "x",    "42"};
    Bytes b;
    uint32_t seed = 7;
    while (b.size() < n) {
        seed = seed * 1103515245u + 12345u;
        const char* w = words[(seed >> 16) % 20];
        b.insert(b.end(), w, w + std::strlen(w));
        b.push_back(' ');
    }
    b.resize(n);
    return b;
}

// A short paragraph over and over: block coding gets it well under 40 percent.
Bytes Repetitive(size_t n) {
    // A "\r"-separated paragraph repeated and then cut to n bytes.
    const std::string line = "procedure TForm1.Button1Click(Sender: TObject);\rbegin\r  Inc(FCount);\rend;\r";
    Bytes b;
    while (b.size() < n) b.insert(b.end(), line.begin(), line.end());
    b.resize(n);
    return b;
}

// Reads the whole file as raw bytes, with no newline translation.
Bytes ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Decompression errors are matched character for character against these texts.
const char* const kKhMismatch =
    "Compressor (decompression Compressor/KH) : Original and compressed sizes do not match !";
const char* const kLzhMismatch =
    "Compressor (LZH decompression) : Original and compressed sizes do not match !";

}  // namespace

TEST(CompressorBlock, RepeatedTripleIsThreeLiteralsAndOneCopy) {
    Bytes input = {'A', 'B', 'C', 'A', 'B', 'C', 'A', 'B'};
    int32_t written = 0;
    Bytes packed = Pack(input, cmoBlock, &written);
    // flag, control word 0001 0000 0000 0000 (fourth item is a copy), A B C,
    // copy offset 3 length 5: 0x003 << 4 | (5 - 3)
    Bytes expected = Concat(Header("WRZL", 8), {8, 0, 0x40, 0x10, 0x00, 'A', 'B', 'C', 0x00, 0x32});
    // The block length 8 counts the flag, two control bytes, three literals and a two-byte copy: 1
    // + 2 + 3 + 2.
    EXPECT_EQ(packed, expected);
    // Compress reports the bytes it wrote, header included: 8 + 2 + 8 = 18.
    EXPECT_EQ(written, static_cast<int32_t>(expected.size()));
    int32_t produced = 0;
    EXPECT_EQ(Unpack(packed, &produced), input);
    EXPECT_EQ(produced, 8);
}

// An empty input still produces one block, of length 1, holding just the 0x80 flag. This is the
// same flag that precedes raw bytes in the stored-piece tests.
TEST(CompressorBlock, EmptyInputIsOneStoredEmptyBlock) {
    Bytes packed = Pack({}, cmoBlock);
    EXPECT_EQ(packed, Concat(Header("WRZL", 0), {1, 0, 0x80}));
    EXPECT_TRUE(Unpack(packed).empty());
}

TEST(CompressorBlock, EqualBytesBecomeRunItems) {
    Bytes input(100000, 'x');
    Bytes packed = Pack(input, cmoBlock);
    // Each full piece: 8 runs of 4095 (count 4095 - 16 = 0x0FEF), then a literal and a copy
    // of offset 1, length 7 for the last 8 bytes; 10 items.
    Bytes run = {0x00, 0x0F, 0xEF, 'x'};
    // Length 38 is flag 1 + control word 2 + eight runs of 4 bytes + literal 1 + copy 2. The
    // control word FF 40 sets one bit per item in order: eight set for the runs, one clear for the
    // literal, one set for the copy.
    Bytes full = {38, 0, 0x40, 0xFF, 0x40};
    for (int i = 0; i < 8; ++i) full = Concat(full, run);
    full = Concat(full, {'x', 0x00, 0x14});
    // The last piece of 1696 bytes is one run: 1696 - 16 = 0x690.
    Bytes last = {7, 0, 0x40, 0x80, 0x00, 0x00, 0x06, 0x90, 'x'};
    // 100000 = 3 × 32768 + 1696, so three full pieces and one short piece. Each full piece is 8 ×
    // 4095 + 8 = 32768 bytes.
    Bytes expected = Concat(Concat(Concat(Concat(Header("WRZL", 100000), full), full), full), last);
    EXPECT_EQ(packed, expected);
    EXPECT_EQ(Unpack(packed), input);
}

// Coding random bytes would not shrink them, so the piece goes out in stored form: flag 0x80, then
// the bytes unchanged.
TEST(CompressorBlock, RandomPieceIsStored) {
    Bytes input = Random(5000, 1);
    Bytes packed = Pack(input, cmoBlock);
    ASSERT_EQ(packed.size(), 8u + 2 + 1 + 5000);
    // The block length 5001 (flag plus data) is 0x1389, written low byte first: 0x89, then 0x13.
    EXPECT_EQ(packed[8], 5001 & 0xFF);
    EXPECT_EQ(packed[9], 5001 >> 8);
    EXPECT_EQ(packed[10], 0x80);
    EXPECT_TRUE(std::equal(input.begin(), input.end(), packed.begin() + 11));
    EXPECT_EQ(Unpack(packed), input);
}

TEST(CompressorBlock, FullPieceIsFollowedByAnEmptyBlock) {
    Bytes input = Random(32768, 2);
    Bytes packed = Pack(input, cmoBlock);
    // A full random piece is stored as one block of 32769 = 0x8001 bytes, so its length bytes are
    // 01 80. A three-byte empty block {1, 0, 0x80} follows it.
    ASSERT_EQ(packed.size(), 8u + 2 + 32769 + 3);
    EXPECT_EQ(packed[8], 0x01);
    EXPECT_EQ(packed[9], 0x80);
    EXPECT_EQ(Bytes(packed.end() - 3, packed.end()), (Bytes{1, 0, 0x80}));
    EXPECT_EQ(Unpack(packed), input);
}

TEST(CompressorBlock, TextRoundTripsAndShrinks) {
    // The sizes cover 1 to 3 bytes, 17 bytes, just under and just over one 32768-byte piece, and
    // several pieces. A size ratio is only asserted above 1000 bytes.
    for (size_t n : {1u, 2u, 3u, 17u, 32767u, 32769u, 200000u}) {
        Bytes input = TextLike(n);
        Bytes packed = Pack(input, cmoBlock);
        EXPECT_EQ(Unpack(packed), input) << n;
        if (n > 1000) {
            EXPECT_LT(packed.size(), input.size() / 2) << n;
        }
    }
}

TEST(CompressorBlock, CodeBlockNeverExceedsStoredForm) {
    // CodeBlock and DecodeBlock are called directly, without the container. The largest piece here
    // is 39 × 800 = 31200 bytes, so each fits one 32768-byte piece. dest has 16 bytes of room
    // beyond that.
    Bytes dest(32768 + 16);
    Bytes back(32768);
    for (uint32_t seed = 1; seed < 40; ++seed) {
        // few distinct values: runs, matches and literals mixed
        Bytes piece = Random(seed * 800, seed);
        // Taking each byte modulo 2 to 6 leaves few distinct values, so runs, copies and literals
        // all appear.
        for (auto& b : piece) b = static_cast<uint8_t>(b % (seed % 5 + 2));
        int n = static_cast<int>(piece.size());
        int length = TCompressor::CodeBlock(piece.data(), n, dest.data());
        // n + 1 is the stored form, one flag byte plus the raw piece, so coding must never cost
        // more than storing.
        EXPECT_LE(length, n + 1);
        ASSERT_EQ(TCompressor::DecodeBlock(dest.data(), length, back.data()), n);
        EXPECT_TRUE(std::equal(piece.begin(), piece.end(), back.begin()));
    }
}

TEST(CompressorLzh, ReferenceStreamsBothWays) {
    // TINTORA_SOURCE_DIR is a macro supplied to the test build. For each .input file the matching
    // .body file holds the expected LZH stream that follows the header. Compression must reproduce
    // it byte for byte, and decompression must invert it.
    std::filesystem::path dir = std::filesystem::path(TINTORA_SOURCE_DIR) / "tests" / "highlight" / "data" / "lzh";
    int pairs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".input") continue;
        std::filesystem::path bodyPath = entry.path();
        bodyPath.replace_extension(".body");
        Bytes input = ReadFile(entry.path());
        Bytes body = ReadFile(bodyPath);
        Bytes container = Concat(Header("!HZL", static_cast<int32_t>(input.size())), body);
        std::string name = entry.path().filename().string();
        EXPECT_EQ(Pack(input, cmoLzh), container) << name;
        EXPECT_EQ(Unpack(container), input) << name;
        ++pairs;
    }
    // Fails when no .input file was found, rather than passing with nothing checked.
    EXPECT_GT(pairs, 0);
}

TEST(CompressorLzh, TextAndBinaryRoundTrip) {
    // Long enough for the frequency tree to be rebuilt several times.
    for (const Bytes& input : {TextLike(300000), Random(120000, 9), Bytes(70000, 0), Bytes{}}) {
        // The inputs are long text, random bytes, one repeated zero byte and nothing at all. Each
        // must round-trip.
        Bytes packed = Pack(input, cmoLzh);
        // Even the empty input gets a full container that starts with the LZH magic.
        ASSERT_EQ(Bytes(packed.begin(), packed.begin() + 4), (Bytes{'!', 'H', 'Z', 'L'}));
        EXPECT_EQ(Unpack(packed), input) << input.size();
    }
}

TEST(CompressorLzh, LongCodesSurviveSkewedFrequencies) {
    // One symbol dominating for long stretches, then rare ones: deep tree paths.
    Bytes input;
    // Forty rounds of 3000 bytes of 'a' or 'b', chosen by bit 16 of the generator. Each round is
    // followed by 300 bytes of i * 37 + round, wrapped to a byte: 132000 bytes in all.
    uint32_t seed = 3;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 3000; ++i) {
            seed = seed * 1103515245u + 12345u;
            input.push_back(static_cast<uint8_t>(seed >> 16) & 1 ? 'a' : 'b');
        }
        for (int i = 0; i < 300; ++i) input.push_back(static_cast<uint8_t>(i * 37 + round));
    }
    EXPECT_EQ(Unpack(Pack(input, cmoLzh)), input);
}

TEST(CompressorContainer, ReadsOnlyItsOwnBytesFromAStream) {
    for (uint8_t mode : {cmoBlock, cmoLzh}) {
        Bytes input = TextLike(5000);
        Bytes packed = Pack(input, mode);
        // Two bytes before and four after the container show that decompression starts at the
        // current position and reads no further than the container's own end.
        Bytes framed = Concat(Concat({'<', '<'}, packed), {'t', 'a', 'i', 'l'});
        TMemoryStream in(framed);
        TMemoryStream out;
        // The output already holds "head", so the decoded bytes must be appended after it, from
        // the output's current position.
        out.WriteBuffer("head", 4);
        in.SetPosition(2);
        TCompressor c;
        c.SetUseStreams(true);
        c.SetInputStream(&in);
        c.SetOutputStream(&out);
        EXPECT_EQ(c.Decompress(), 5000);
        EXPECT_EQ(in.Position(), static_cast<int64_t>(2 + packed.size())) << int{mode};
        EXPECT_EQ(Bytes(out.Data().begin() + 4, out.Data().end()), input);
    }
}

// No mode is set, so the default mode codes the stream. Only the eight bytes after position 4 may
// be coded.
TEST(CompressorContainer, CompressCodesFromTheCurrentPosition) {
    Bytes input = {'s', 'k', 'i', 'p', 'A', 'B', 'C', 'A', 'B', 'C', 'A', 'B'};
    TMemoryStream in(input);
    in.SetPosition(4);
    TMemoryStream out;
    TCompressor c;
    c.SetUseStreams(true);
    c.SetInputStream(&in);
    c.SetOutputStream(&out);
    c.Compress();
    EXPECT_EQ(Unpack(out.Data()), Bytes(input.begin() + 4, input.end()));
}

TEST(CompressorAdvise, SmallInputChoosesLzh) {
    // 98303 bytes, one short of three full 32768-byte pieces, still counts as small.
    TMemoryStream in(TextLike(98303));
    TCompressor c;
    c.SetUseStreams(true);
    c.SetInputStream(&in);
    c.SetMode(cmoAdvise);
    EXPECT_FALSE(c.Advise());
    // On small input Advise rewrites the mode to cmoLzh itself. This differs from the sampled case
    // below, where the mode stays cmoAdvise.
    EXPECT_EQ(c.Mode(), cmoLzh);
}

TEST(CompressorAdvise, SamplesDecideAndPositionIsKept) {
    struct Case {
        Bytes data;
        bool block;
    };
    for (const Case& k : {Case{Repetitive(400000), true}, Case{Random(400000, 5), false}}) {
        // The leading 'x' with position 1 checks two things: sampling judges only the bytes from
        // the current position on, and sampling puts the position back afterwards.
        TMemoryStream in(Concat({'x'}, k.data));
        in.SetPosition(1);
        TCompressor c;
        c.SetUseStreams(true);
        c.SetInputStream(&in);
        c.SetMode(cmoAdvise);
        EXPECT_EQ(c.Advise(), k.block);
        EXPECT_EQ(in.Position(), 1);
        EXPECT_EQ(c.Mode(), cmoAdvise);
    }
}

TEST(CompressorAdvise, AutoModePicksPerInputAndStaysAuto) {
    // One compressor is reused for both inputs. Because its mode stays cmoAdvise after each
    // Compress, every input is judged afresh and gets its own container magic.
    TCompressor c;
    c.SetUseStreams(true);
    c.SetMode(cmoAdvise);
    struct Case {
        Bytes data;
        const char* magic;
    };
    for (const Case& k : {Case{TextLike(1000), "!HZL"}, Case{Repetitive(200000), "WRZL"}}) {
        TMemoryStream in(k.data);
        TMemoryStream out;
        c.SetInputStream(&in);
        c.SetOutputStream(&out);
        c.Compress();
        EXPECT_EQ(Bytes(out.Data().begin(), out.Data().begin() + 4), Bytes(k.magic, k.magic + 4));
        EXPECT_EQ(c.Mode(), cmoAdvise);
        EXPECT_EQ(Unpack(out.Data()), k.data);
    }
}

TEST(CompressorDamage, BlockContainerErrors) {
    Bytes abc = {0x40, 0x10, 0x00, 'A', 'B', 'C', 0x00, 0x32};
    struct Case {
        const char* what;
        Bytes data;
        std::string message;
    };
    const Case cases[] = {
        {"bad magic", Concat(Header("WRZX", 8), Concat({8, 0}, abc)),
         "Compressor decompression : input stream contains no valid header !"},
        {"short header", {'W', 'R', 'Z', 'L', 8}, "Compressor : Error reading from input stream !"},
        {"no blocks", Header("WRZL", 8), "Compressor : Error reading from input stream ! (Compressor/KH)"},
        {"cut block", Concat(Header("WRZL", 8), {8, 0, 0x40, 0x10}),
         "Compressor : Error reading from input stream ! (Compressor/KH)"},
        {"size too big", Concat(Header("WRZL", 9), Concat({8, 0}, abc)), kKhMismatch},
        {"size too small", Concat(Header("WRZL", 7), Concat({8, 0}, abc)), kKhMismatch},
        {"negative size", Concat(Header("WRZL", -1), Concat({8, 0}, abc)), kKhMismatch},
        {"absurd size", Concat(Header("WRZL", 0x7FFFFFFF), Concat({8, 0}, abc)), kKhMismatch},
        // A literal, then a copy of three from two back: one byte before the start. The header
        // announces the four bytes that copy would make, so only the offset check can refuse it.
        {"copy before start", Concat(Header("WRZL", 4), {6, 0, 0x40, 0x40, 0x00, 'A', 0x00, 0x20}), kKhMismatch},
        {"copy item cut", Concat(Header("WRZL", 1), {4, 0, 0x40, 0x80, 0x00, 0x01}), kKhMismatch},
        {"run item cut", Concat(Header("WRZL", 16), {6, 0, 0x40, 0x80, 0x00, 0x00, 0x00, 'x'}), kKhMismatch},
        {"control word alone",
         Concat(Concat(Header("WRZL", 16), Concat({21, 0, 0x40, 0x00, 0x00}, Bytes(16, 'a'))), {0xFF, 0xFF}),
         kKhMismatch},
        {"block too long", Concat(Header("WRZL", 1), {0xFF, 0xFF}), kKhMismatch},
    };
    // Each container must fail with exactly the listed message. "control word alone" has a block
    // length of 21 = flag 1 + control 2 + sixteen literals + two trailing bytes. The header's 16
    // matches the literals, yet the trailing control word with no items behind it is still
    // refused.
    for (const Case& k : cases) EXPECT_EQ(UnpackError(k.data), k.message) << k.what;
    // A copy from exactly the start is fine: one back from the first byte repeats it.
    EXPECT_EQ(Unpack(Concat(Header("WRZL", 4), {6, 0, 0x40, 0x40, 0x00, 'A', 0x00, 0x10})),
              (Bytes{'A', 'A', 'A', 'A'}));

    // Runs that would carry one block past a piece.
    Bytes runs = {0x40, 0xFF, 0xC0};
    // Each run's count bytes 0x0FFF stand for 0xFFF + 16 = 4111 bytes, by the count - 16 rule
    // above. Ten runs make 41110 bytes, more than a 32768-byte piece. The block length 43 is 3 +
    // 10 × 4.
    for (int i = 0; i < 10; ++i) runs = Concat(runs, {0x00, 0x0F, 0xFF, 'r'});
    EXPECT_EQ(UnpackError(Concat(Header("WRZL", 40000), Concat({43, 0}, runs))), kKhMismatch);
}

TEST(CompressorDamage, LzhContainerErrors) {
    // The same stream is read with several header sizes: exactly 8, smaller, one more than a match
    // allows, negative, and larger than the bits can supply.
    Bytes abc = {0xe6, 0xf3, 0xb9, 0xf1, 0xc0, 0x20};  // "ABCABCAB"
    EXPECT_EQ(Unpack(Concat(Header("!HZL", 8), abc)), (Bytes{'A', 'B', 'C', 'A', 'B', 'C', 'A', 'B'}));
    // The decoder stops at the size in the header; a match running past it is damage.
    EXPECT_EQ(Unpack(Concat(Header("!HZL", 3), abc)), (Bytes{'A', 'B', 'C'}));
    EXPECT_EQ(UnpackError(Concat(Header("!HZL", 4), abc)), kLzhMismatch);
    EXPECT_EQ(UnpackError(Concat(Header("!HZL", -5), abc)), kLzhMismatch);
    const std::string readError = "Compressor : Error reading from input stream ! (LZH)";
    // Asking for 9 bytes from a stream that encodes 8 runs out of input, which is reported as a
    // read error with the LZH tag rather than a size mismatch.
    EXPECT_EQ(UnpackError(Concat(Header("!HZL", 9), abc)), readError);
    EXPECT_EQ(UnpackError(Concat(Header("!HZL", 8), Bytes(abc.begin(), abc.begin() + 3))), readError);
    EXPECT_EQ(UnpackError(Concat(Header("!HZL", 0x7FFFFFFF), Random(3000, 4))), readError);
    // Garbage decodes to something, but never past its own bits.
    for (uint32_t seed = 1; seed < 20; ++seed) {
        // The header asks for 1 << 24 = 16777216 bytes from only a few hundred random bytes.
        // Either message is accepted, as long as it is an ECompressorException and not a crash.
        std::string m = UnpackError(Concat(Header("!HZL", 1 << 24), Random(200 + seed * 10, seed)));
        EXPECT_TRUE(m == readError || m == kLzhMismatch) << m;
    }
}

namespace {

// A stream that claims more bytes than it holds, or accepts fewer than it is given.
class LyingStream : public TMemoryStream {
public:
    using TMemoryStream::TMemoryStream;
    // Size reports extra_ more bytes than are held, so a reader that trusts it runs out early.
    int64_t Size() override { return TMemoryStream::Size() + extra_; }
    // Writes of more than three bytes silently drop their last byte, so a writer that checks the
    // returned count sees a short write.
    size_t Write(const void* buffer, size_t count) override {
        return TMemoryStream::Write(buffer, count > 3 ? count - 1 : count);
    }
    int64_t extra_ = 0;
};

std::string CompressError(TStream& in, TStream& out, uint8_t mode) {
    TCompressor c;
    c.SetUseStreams(true);
    c.SetMode(mode);
    c.SetInputStream(&in);
    c.SetOutputStream(&out);
    try {
        c.Compress();
    } catch (const ECompressorException& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(CompressorStreams, ShortReadAndWriteAreReported) {
    // The input announces 110 bytes but holds 100, so both coders report a read error, each with
    // its own tag.
    for (auto [mode, tag] : {std::pair{cmoBlock, " (Compressor/KH)"}, std::pair{cmoLzh, " (LZH)"}}) {
        LyingStream in(TextLike(100));
        in.extra_ = 10;
        TMemoryStream out;
        EXPECT_EQ(CompressError(in, out, mode),
                  std::string("Compressor : Error reading from input stream !") + tag);
    }
    TMemoryStream in(TextLike(100));
    LyingStream out;
    // The output sink accepts one byte less than it is given, so the compressor reports a write
    // error. That message carries no mode tag.
    EXPECT_EQ(CompressError(in, out, cmoBlock), "Compressor : Error writing to output stream !");

    TMemoryStream packed(Pack(TextLike(100), cmoBlock));
    LyingStream sink;
    TCompressor c;
    c.SetUseStreams(true);
    c.SetInputStream(&packed);
    c.SetOutputStream(&sink);
    // Decompression into the short-writing sink must throw as well. Only the exception type is
    // checked.
    EXPECT_THROW(c.Decompress(), ECompressorException);
}

class CompressorFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory name combines the run's random seed and the test name, so tests never
        // share files. TearDown removes the directory with everything in it.
        dir_ = std::filesystem::temp_directory_path() /
               ("tintora_compressor_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    void Write(const char* name, const Bytes& data) const {
        std::ofstream f(Path(name), std::ios::binary);
        f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    std::filesystem::path dir_;
};

TEST_F(CompressorFiles, RoundTripInBothModes) {
    Bytes input = TextLike(70000);
    Write("in.txt", input);
    // Without SetUseStreams the compressor works on paths. The same object first packs and then
    // unpacks, with its input and output files swapped between the two calls.
    for (uint8_t mode : {cmoBlock, cmoLzh}) {
        TCompressor c;
        c.SetMode(mode);
        c.SetInputFile(Path("in.txt"));
        c.SetOutputFile(Path("packed"));
        int32_t written = c.Compress();
        // In file mode Compress returns the size of the written container file.
        EXPECT_EQ(written, static_cast<int32_t>(std::filesystem::file_size(Path("packed"))));
        c.SetInputFile(Path("packed"));
        c.SetOutputFile(Path("out.txt"));
        EXPECT_EQ(c.Decompress(), 70000);
        EXPECT_EQ(ReadFile(Path("out.txt")), input);
    }
}

TEST_F(CompressorFiles, MessagesNameTheFile) {
    auto error = [](auto&& f) -> std::string {
        try {
            f();
        } catch (const ECompressorException& e) {
            return e.what();
        }
        return "no error";
    };
    TCompressor c;
    c.SetInputFile(Path("missing"));
    c.SetOutputFile(Path("out"));
    EXPECT_EQ(error([&] { c.Compress(); }),
              "Compressor (de)compression : Failed to open input file : " + Path("missing"));
    // Advise reports a missing input file with its own message, which also ends with the path.
    EXPECT_EQ(error([&] { c.Advise(); }), "Compressor advise : can open input file : " + Path("missing"));

    Write("bad", {'n', 'o', 'p', 'e', 0, 0, 0, 0});
    c.SetInputFile(Path("bad"));
    EXPECT_EQ(error([&] { c.Decompress(); }),
              Path("bad") + " : Compressor decompression : this file has no valid header !");
    // A file with a bad header leaves no output file behind.
    EXPECT_FALSE(std::filesystem::exists(Path("out")));

    Write("cut", Concat(Header("WRZL", 8), {8, 0, 0x40}));
    c.SetInputFile(Path("cut"));
    EXPECT_EQ(error([&] { c.Decompress(); }),
              "Compressor : Error reading from input file : " + Path("cut") + " (Compressor/KH)");
    // A block cut short in a file gives the file form of the read error, naming the path before
    // the tag, and again leaves no output file.
    EXPECT_FALSE(std::filesystem::exists(Path("out")));

    Write("in", {1, 2, 3});
    c.SetInputFile(Path("in"));
    c.SetOutputFile(Path("no_such_dir/out"));
    // An output path inside a directory that does not exist fails on opening, and the message
    // names the output path.
    EXPECT_EQ(error([&] { c.Compress(); }),
              "Compressor (de)compression : Failed to open output file : " + Path("no_such_dir/out"));
}

namespace {

// A stream that cannot tell where it is, or that reports a size short of its position.
class UnplacedStream : public TMemoryStream {
public:
    using TMemoryStream::TMemoryStream;
    // When lost_ is set, Seek always answers -1, so the stream cannot report or set its position.
    int64_t Seek(int64_t offset, SeekOrigin origin) override {
        return lost_ ? -1 : TMemoryStream::Seek(offset, origin);
    }
    // When shrunk_ is set, Size answers -1.
    int64_t Size() override { return shrunk_ ? -1 : TMemoryStream::Size(); }
    bool lost_ = false;
    bool shrunk_ = false;
};

std::string StreamError(TStream& in, TStream& out, bool advise) {
    TCompressor c;
    c.SetUseStreams(true);
    c.SetInputStream(&in);
    c.SetOutputStream(&out);
    try {
        if (advise)
            c.Advise();
        else
            c.Compress();
    } catch (const ECompressorException& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(CompressorStreams, UnplacedOrUnsizedStreamsAreReported) {
    // Each flag is set alone and cleared again before the next check, so every expected message
    // comes from exactly one failing stream.
    UnplacedStream in(TextLike(100)), out;
    in.lost_ = true;
    EXPECT_EQ(StreamError(in, out, false), "Compressor (de)compression : Failed to initialize input stream !");
    EXPECT_EQ(StreamError(in, out, true), "Compressor edvise : can not initialize the input stream!");
    in.lost_ = false;
    out.lost_ = true;
    EXPECT_EQ(StreamError(in, out, false), "Compressor (de)compression : Failed to initialize output stream !");
    out.lost_ = false;
    in.shrunk_ = true;
    EXPECT_EQ(StreamError(in, out, false),
              "Compressor compression : Failed to obtain the size of the input stream !");
    // A size of -1 fails both compression and Advise, each with its own message text.
    EXPECT_EQ(StreamError(in, out, true), "Compressor advise : can not get size of inputstream !");
}
