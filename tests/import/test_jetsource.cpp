// Reading older Jet database files made by other programs, value by value.
#include <gtest/gtest.h>

#include "platform/ImportSource.h"
#include "JetFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

namespace {

// What the command-line reader says of a table: rows of texts by column.
QList<QStringList> exported(const QString &file, const QString &table)
{
    QProcess p;
    // Fields end with 0x1f and rows with 0x1e, so commas, quotes and line breaks inside a text
    // cannot split it. The arguments go as a list without a shell, so a name like "Order Details"
    // needs no quoting.
    p.start(QStringLiteral("mdb-export"),
            {"-Q", "-H", "-b", "strip", "-d", "\x1f", "-R", "\x1e", "-T", "%Y-%m-%d %H:%M:%S", file, table});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QList<QStringList> rows;
    // SkipEmptyParts drops the empty piece after the last row's separator. The fields are split
    // without it, so an empty field keeps its place and the column count holds.
    for (const QString &r : QString::fromUtf8(p.readAllStandardOutput()).split(QChar(0x1e), Qt::SkipEmptyParts))
        rows << r.split(QChar(0x1f));
    return rows;
}

// Puts our value into the other reader's wording, so that both compare as texts. Bytes give
// nothing, as the export is told to strip binary columns. Real values do not come here: the caller
// compares them as numbers.
QString asExported(const SourceValue &v)
{
    switch (v.kind) {
    case SourceValue::Kind::Null: return {};
    case SourceValue::Kind::Money:
        // Money is held as a whole number of ten-thousandths: 180000 becomes 18.0000.
        return QString::number(double(v.integer) / 10000.0, 'f', 4);
    case SourceValue::Kind::Flag: return v.flag ? QStringLiteral("1") : QStringLiteral("0");
    case SourceValue::Kind::DateTime: return v.dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case SourceValue::Kind::Bytes: return {};
    default: return v.asText();
    }
}

} // namespace

// Our reader and mdb-export are walked side by side, so both must give rows and columns in the
// same order. The row and column counts are asserted before the cells, since expected is read by
// index.
TEST(JetSource, EveryTableOfAJet3FileReadsAsTheCommandLineReaderSeesIt)
{
    REQUIRE_FIXTURE(path, "nwind.mdb");
    auto src = otevritJetSoubor(path);
    const QStringList tables = src->tables();
    for (const char *t : {"Order Details", "Orders", "Products", "Shippers", "Categories", "Customers", "Employees",
                          "Suppliers", "Umsätze"})
        EXPECT_TRUE(tables.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(tables.filter(QStringLiteral("MSys")).isEmpty());
    // Counts the values by kind with int(v.kind) as the index, so the enum has to stay within 0 to
    // 7 or the array must grow.
    int kinds[8] = {};
    for (const QString &table : tables) {
        const QStringList cols = src->columns(table);
        const QList<QStringList> expected = exported(path, table);
        ASSERT_EQ(src->rowCount(table), expected.size()) << table.toStdString();
        auto rows = src->rows(table);
        for (int r = 0; r < expected.size(); ++r) {
            ASSERT_TRUE(rows->next());
            ASSERT_EQ(expected[r].size(), cols.size());
            for (int c = 0; c < cols.size(); ++c) {
                const SourceValue v = rows->value(cols[c]);
                ++kinds[int(v.kind)];
                // Real values are compared as numbers, because their texts may differ in the last
                // digits. The tolerance is 1e-4 of the value but at least 1e-4 itself: 0.15 is
                // allowed 0.0001 and 250 is allowed 0.025.
                if (v.kind == SourceValue::Kind::Real) {
                    EXPECT_NEAR(v.real, expected[r][c].toDouble(), 1e-4 * std::max(1.0, std::abs(v.real)));
                    continue;
                }
                EXPECT_EQ(asExported(v), expected[r][c])
                    << table.toStdString() << "." << cols[c].toStdString() << " row " << r;
            }
        }
        EXPECT_FALSE(rows->next());
    }
    // The file holds every kind the older catalogues use.
    for (auto k : {SourceValue::Kind::Text, SourceValue::Kind::Integer, SourceValue::Kind::Money,
                   SourceValue::Kind::Flag, SourceValue::Kind::DateTime, SourceValue::Kind::Bytes,
                   SourceValue::Kind::Null})
        EXPECT_GT(kinds[int(k)], 0) << int(k);
}

// columnTypes() goes in step with columns(): the type at a position belongs to the column at that
// position. The sizes are compared first, then the index found in one list is used in the other.
TEST(JetSource, ColumnsKeepTheirDeclaredTypes)
{
    REQUIRE_FIXTURE(jet3, "nwind.mdb");
    REQUIRE_FIXTURE(jet4, "DateTestDatabase.mdb");
    const struct {
        const QString &file;
        const char *table, *column, *type;
    } cases[] = {
        {jet3, "Products", "ProductID", "AUTOINCREMENT"}, {jet3, "Products", "ProductName", "TEXT(40)"},
        {jet3, "Products", "UnitPrice", "MONEY"},         {jet3, "Products", "UnitsInStock", "SHORT"},
        {jet3, "Products", "Discontinued", "LOGICAL"},    {jet3, "Products", "SupplierID", "INTEGER"},
        {jet3, "Categories", "Picture", "OLEOBJECT"},     {jet3, "Categories", "Description", "MEMO"},
        {jet3, "Order Details", "Discount", "SINGLE"},    {jet3, "Orders", "OrderDate", "DATETIME"},
        // Jet 4 sizes its texts in bytes; the type counts characters.
        {jet4, "DateTest", "ShortTextCol", "TEXT(255)"},  {jet4, "DateTest", "LongTextCol", "MEMO"},
        {jet4, "DateTest", "IDCol", "INTEGER"},
    };
    for (const auto &c : cases) {
        auto src = otevritJetSoubor(c.file);
        const QStringList cols = src->columns(QLatin1String(c.table));
        const QStringList types = src->columnTypes(QLatin1String(c.table));
        ASSERT_EQ(types.size(), cols.size()) << c.table;
        const int at = int(cols.indexOf(QLatin1String(c.column)));
        ASSERT_GE(at, 0) << c.column;
        EXPECT_EQ(types[at], QLatin1String(c.type)) << c.table << "." << c.column;
    }
    EXPECT_THROW(otevritJetSoubor(jet3)->columnTypes(QStringLiteral("NoSuchTable")), SourceError);
}

TEST(JetSource, MoneyDatesAndAccentsAreValues)
{
    REQUIRE_FIXTURE(path, "nwind.mdb");
    auto src = otevritJetSoubor(path);
    auto products = src->rows(QStringLiteral("Products"));
    ASSERT_TRUE(products->next());
    const SourceValue price = products->value(QStringLiteral("unitprice"));   // names in any case
    EXPECT_EQ(price.kind, SourceValue::Kind::Money);
    EXPECT_EQ(price.integer, 180000);
    EXPECT_EQ(products->value(QStringLiteral("Discontinued")).kind, SourceValue::Kind::Flag);
    // value() throws for an unknown column, so a caller that may meet files without it has to ask
    // has() first.
    EXPECT_THROW(products->value(QStringLiteral("NoSuchColumn")), SourceError);
    EXPECT_FALSE(products->has(QStringLiteral("NoSuchColumn")));

    auto orders = src->rows(QStringLiteral("Orders"));
    ASSERT_TRUE(orders->next());
    EXPECT_EQ(orders->value(QStringLiteral("OrderDate")).dateTime, QDateTime(QDate(1994, 11, 16), QTime(0, 0)));

    // One letter from U+00E0 to U+00FF in some customer's text is enough to show that accented
    // letters come through decoded.
    bool accented = false;
    auto customers = src->rows(QStringLiteral("Customers"));
    while (customers->next())
        for (const QString &c : src->columns(QStringLiteral("Customers")))
            accented |= customers->value(c).text.contains(QRegularExpression(QStringLiteral("[à-ÿ]")));
    EXPECT_TRUE(accented);
}

TEST(JetSource, OlePicturesAreFoundBehindTheirHeaderAndDecode)
{
    REQUIRE_FIXTURE(path, "nwind.mdb");
    auto src = otevritJetSoubor(path);
    for (const auto &[table, column] : {std::pair{"Categories", "Picture"}, {"Employees", "Photo"}}) {
        auto rows = src->rows(QLatin1String(table));
        int pictures = 0;
        while (rows->next()) {
            const SourceValue v = rows->value(QLatin1String(column));
            // Rows without a picture are passed over; the count after the loop makes sure that
            // this was not the case for all of them.
            if (v.isNull()) continue;
            ASSERT_EQ(v.kind, SourceValue::Kind::Bytes);
            const OlePicture p = obrazekZOle(v.bytes);
            ASSERT_NE(p.kind, OlePicture::Kind::None) << table;
            const QImage img = QImage::fromData(p.data);
            EXPECT_FALSE(img.isNull()) << table;
            EXPECT_GT(img.width(), 8);
            ++pictures;
        }
        EXPECT_GT(pictures, 0) << table;
    }
}

TEST(JetSource, DatesAtTheEdgesOfAJet4FileAreExactValues)
{
    REQUIRE_FIXTURE(path, "DateTestDatabase.mdb");
    auto src = otevritJetSoubor(path);
    EXPECT_EQ(src->tables(), QStringList{QStringLiteral("DateTest")});
    // The rows must come in this order from the start of the table, which IDCol confirms. The
    // member time belongs to TimeCol, which holds full dates here. Years such as 1898 and 632 lie
    // before the zero day 1899-12-30.
    const struct { int id; QDate dateTime, date, time; QString longText; } rows[] = {
        {1, {2021, 12, 2}, {2021, 12, 2}, {2021, 12, 2}, "Hello"},
        {2, {9999, 1, 1}, {9999, 1, 1}, {9999, 1, 1}, "Year 9999"},
        {3, {1898, 1, 1}, {1899, 1, 1}, {1900, 1, 1}, "Pre-1900 years"},
        {4, {632, 1, 1}, {633, 1, 1}, {634, 1, 1}, "Pre-1000 years"},
    };
    auto r = src->rows(QStringLiteral("DateTest"));
    for (const auto &e : rows) {
        ASSERT_TRUE(r->next());
        EXPECT_EQ(r->value(QStringLiteral("IDCol")).integer, e.id);
        EXPECT_EQ(r->value(QStringLiteral("DateTimeCol")).dateTime, QDateTime(e.dateTime, QTime(0, 0))) << e.id;
        EXPECT_EQ(r->value(QStringLiteral("DateCol")).dateTime, QDateTime(e.date, QTime(0, 0))) << e.id;
        EXPECT_EQ(r->value(QStringLiteral("TimeCol")).dateTime, QDateTime(e.time, QTime(0, 0))) << e.id;
        EXPECT_EQ(r->value(QStringLiteral("LongTextCol")).text, e.longText);
    }
    // A memo keeps its line break.
    bool newline = false;
    while (r->next()) newline |= r->value(QStringLiteral("LongTextCol")).text.contains(QLatin1Char('\n'));
    // The loop above goes on from the fifth row, since r has already passed the four listed ones,
    // whose texts hold no line break.
    EXPECT_TRUE(newline);
}

TEST(JetSource, DateValuesAndOleWrappers)
{
    // The whole part counts days from 1899-12-30 and the fraction is the time of day, counted
    // forward even in negative values: 2.5 is 1900-01-01 12:00, and -1.25 is one day back plus a
    // quarter of a day, 1899-12-29 06:00. 44532.999999999 lies a fraction of a millisecond before
    // midnight and rounds up to the next day. 2958465.5 still falls on the last day of 9999, while
    // 2958466 is already the empty date.
    const struct { double value; QDateTime expected; } dates[] = {
        {0, {{1899, 12, 30}, {0, 0}}},     {2.5, {{1900, 1, 1}, {12, 0}}},
        {-1.25, {{1899, 12, 29}, {6, 0}}}, {44532.999999999, {{2021, 12, 3}, {0, 0}}},
        {-657434, {{100, 1, 1}, {0, 0}}},  {2958465.5, {{9999, 12, 31}, {12, 0}}},
        // A damaged value is the empty date, not a number cast out of range.
        {2.1e262, {}}, {-2.1e262, {}}, {std::nan(""), {}}, {HUGE_VAL, {}}, {-HUGE_VAL, {}},
        {2958466, {}}, {-657436, {}},
    };
    for (const auto &d : dates) EXPECT_EQ(jetDateTime(d.value), d.expected) << d.value;

    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bmp;
    {
        QBuffer b(&bmp);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "BMP");
    }
    const OlePicture plain = obrazekZOle(bmp);
    EXPECT_EQ(plain.kind, OlePicture::Kind::Bitmap);
    EXPECT_EQ(plain.data, bmp);
    // "BM" inside the header's class names is no picture.
    const OlePicture wrapped = obrazekZOle(QByteArray("\x15\x1c" "PBMrush\0BMx", 12) + bmp + QByteArray(7, '\0'));
    // Equality with bmp means that the header in front and the 7 zero bytes behind were both left
    // out, so the picture's end cannot simply be taken as the end of the data.
    EXPECT_EQ(wrapped.data, bmp);
    EXPECT_EQ(obrazekZOle(QByteArray("no picture here")).kind, OlePicture::Kind::None);
}

TEST(JetSource, AFileThatIsNoJetDatabaseIsRefused)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("x.mdb"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is given because the text has a zero byte inside: 39 characters and the closing
    // zero make 40.
    f.write("SQLite format 3\0 not an older catalogue", 40);
    f.close();
    // Other comes back when nothing was thrown, so an accepted file fails the expectations below.
    // names().value(0) gives an empty string for an empty list instead of an access out of range.
    const auto kindOf = [](const QString &path) {
        try {
            otevritJetSoubor(path);
        } catch (const SourceError &e) {
            EXPECT_EQ(e.names().value(0), path);
            return e.kind();
        }
        return SourceFailure::Other;
    };
    EXPECT_EQ(kindOf(text), SourceFailure::NotJetFile);
    EXPECT_EQ(kindOf(dir.filePath(QStringLiteral("missing.mdb"))), SourceFailure::Missing);
}

namespace {

// Every value of every table, or the reader's refusal, which must name the file.
enum class Outcome { Read, Refused };
// Each value is fetched because damage may show only when its place in the file is reached. The
// whole walk stands in the try, so a refusal in mid-table counts like one at opening; an exception
// of another type goes through and fails the test. message and kind are written only on a refusal.
Outcome readWhole(const QString &path, QString *message = nullptr, SourceFailure *kind = nullptr)
{
    try {
        auto src = otevritJetSoubor(path);
        for (const QString &table : src->tables()) {
            const QStringList columns = src->columns(table);
            auto rows = src->rows(table);
            while (rows->next())
                for (const QString &c : columns) (void)rows->value(c);
        }
        return Outcome::Read;
    } catch (const SourceError &e) {
        if (message) *message = e.message();
        if (kind) *kind = e.kind();
        EXPECT_TRUE(e.message().contains(path)) << e.what();
        return Outcome::Refused;
    }
}

// saved is filled before the constructor's body sets the new limit, and the destructor puts the
// old one back, so the change ends with the scope even if an ASSERT returns early.
struct StallLimit {
    JetReaderLimits saved = jetReaderLimits();
    explicit StallLimit(int ms) { jetReaderLimits().stallMs = ms; }
    ~StallLimit() { jetReaderLimits() = saved; }
};

} // namespace

// Files that crash libmdb or make it loop, under the limits the program uses.
TEST(JetSource, DamagedFilesAreRefusedNamingTheFile)
{
    REQUIRE_FIXTURE(crash, "damaged/nwind-crash.mdb");
    REQUIRE_FIXTURE(hang, "damaged/nwind-hang.mdb");
    REQUIRE_FIXTURE(hang4, "damaged/datetest-hang.mdb");
    for (const QString &path : {crash, hang, hang4}) {
        QString message;
        SourceFailure kind = SourceFailure::Other;
        EXPECT_EQ(readWhole(path, &message, &kind), Outcome::Refused) << path.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String("damaged"))) << message.toStdString();
        // The windows word the refusal by its kind.
        EXPECT_TRUE(kind == SourceFailure::Damaged || kind == SourceFailure::Endless) << message.toStdString();
    }
    // The reader that was stopped is gone: the next file reads as ever.
    REQUIRE_FIXTURE(sound, "DateTestDatabase.mdb");
    EXPECT_EQ(readWhole(sound), Outcome::Read);
}

// Copies of the fixtures with bytes changed at random places, as a failing disk leaves them:
// each one is read whole or refused, and the process lives on. A few copies by default;
// TABULON_FLIP_COPIES=300 for the full measure (it prints how the copies ended).
TEST(JetSource, CopiesWithChangedBytesAreReadOrRefused)
{
    REQUIRE_FIXTURE(nwind, "nwind.mdb");
    REQUIRE_FIXTURE(dates, "DateTestDatabase.mdb");
    const int copies = qEnvironmentVariableIsSet("TABULON_FLIP_COPIES") ? qEnvironmentVariableIntValue("TABULON_FLIP_COPIES") : 6;
    // The same seed and fixtures give the same damage again, so a run can be repeated from the
    // printed seed.
    const quint32 seed = qEnvironmentVariableIsSet("TABULON_FLIP_SEED") ? quint32(qEnvironmentVariableIntValue("TABULON_FLIP_SEED")) : 52;
    StallLimit stall(3000);
    QTemporaryDir dir;
    QRandomGenerator g(seed);
    int read = 0, refused = 0;
    for (int i = 0; i < copies; ++i) {
        // Even rounds take the Jet 3 file and odd ones the Jet 4 file, so six copies are three of
        // each.
        QFile f(i % 2 ? dates : nwind);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        // Draws 1 to 399 places. One place can come up twice and a byte can get its old value
        // again, so this is the most that changes.
        const int flips = g.bounded(1, 400);
        for (int k = 0; k < flips; ++k) bytes[g.bounded(qsizetype(bytes.size()))] = char(g.bounded(256));
        const QString copy = dir.filePath(QStringLiteral("copy%1.mdb").arg(i));
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        (readWhole(copy) == Outcome::Read ? read : refused)++;
    }
    // Both endings are accepted. The test fails when a refusal does not name its file, or when a
    // crash or another exception ends the reading.
    std::printf("%d copies (seed %u): %d read whole, %d refused\n", copies, seed, read, refused);
}
