/*
 * Checks how TextFile turns bytes into QString and back. Decoding gets nothing but the bytes and
 * has to tell UTF-16, UTF-8 and Windows-1250 apart; the code page functions map one character to
 * one byte; write and read go through a real file in a temporary folder. One alphabet of accented
 * letters and typographic signs feeds both the code page and the file tests.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/TextFile.h"

namespace {

const QString kAlphabet = QStringLiteral("ÁáČčĎďÉéĚěÍíŇňÓóŘřŠšŤťÚúŮůÝýŽžĽľĹĺŔŕÄäÔô€„“‚‘–—…");

struct DecodeCase {
    const char *name;
    QByteArray bytes;
    QString expected;
};
// Makes gtest print the case name instead of a dump of the struct's bytes.
void PrintTo(const DecodeCase &c, std::ostream *os) { *os << c.name; }

class TextDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TextDecode, PicksTheEncoding)
{
    EXPECT_EQ(TextFile::decode(GetParam().bytes), GetParam().expected) << GetParam().name;
}

// The utf16le_bom case needs its explicit length of 6, because the literal holds a zero byte: FF
// FE, then 61 00 for a and 0D 01 for č (U+010D).
INSTANTIATE_TEST_SUITE_P(Cases, TextDecode, ::testing::Values(
    DecodeCase{"utf16le_bom", QByteArray("\xFF\xFE" "a\0\x0D\x01", 6), QStringLiteral("ač")},
    DecodeCase{"utf8_bom", QByteArray("\xEF\xBB\xBF" "\xC4\x8D"), QStringLiteral("č")},
    DecodeCase{"utf8", QByteArray("k\xC5\xAF\xC5\x88"), QStringLiteral("kůň")},
    // 0xE8 0xE1 is not UTF-8: the whole file is Windows-1250.
    DecodeCase{"windows1250", QByteArray("\xE8\xE1 \x9A\x9D\x8E"), QStringLiteral("čá šťŽ")},
    DecodeCase{"ascii", QByteArray("plain"), QStringLiteral("plain")},
    DecodeCase{"bom_only", QByteArray("\xEF\xBB\xBF"), QString()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextFile, Windows1250RoundTripOfCzechAndSlovakLetters)
{
    const QByteArray bytes = TextFile::toWindows1250(kAlphabet);
    EXPECT_EQ(bytes.size(), kAlphabet.size());
    EXPECT_EQ(TextFile::fromWindows1250(bytes), kAlphabet);
    EXPECT_EQ(TextFile::decode(bytes), kAlphabet);
    // Every byte has a character, and the character goes back to the same byte.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(TextFile::toWindows1250(TextFile::fromWindows1250(all)), all);
}

TEST(TextFile, CharactersOutsideWindows1250BecomeQuestionMarks)
{
    // Both the Chinese character and ñ are absent from the code page, and each costs one byte, so
    // four characters stay four bytes.
    EXPECT_EQ(TextFile::toWindows1250(QStringLiteral("a\u4E2Dñb")), QByteArray("a??b"));
}

TEST(TextFile, WritesUtf8WithoutBomAndReadsItBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.html");
    ASSERT_TRUE(TextFile::write(path, kAlphabet));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kAlphabet.toUtf8());
    EXPECT_EQ(TextFile::read(path), kAlphabet);

    // A null string is how read reports failure, so an empty file has to come back empty but not
    // null.
    ASSERT_TRUE(TextFile::write(path, QString()));
    const QString empty = TextFile::read(path);
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
}

TEST(TextFile, MissingFileOrFolderIsReported)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_TRUE(TextFile::read(dir.filePath("none.txt"), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(TextFile::write(dir.filePath("no/folder/x.txt"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

}
