// The item model over a query and its data source.
#include "DbFixture.h"

#include "platform/db/QueryModel.h"

#include <QTableView>

using db::Query;

TEST_F(DbTest, ModelFollowsTheQueryAndTheViewMovesIt)
{
    exec(QStringLiteral("CREATE TABLE Kontakty (Id_radku AUTOINCREMENT, Prijmeni TEXT(255), Blokovat_kartu LOGICAL, Foto OLEOBJECT)"));
    for (const char *n : {"Novák", "Svoboda", "Černá"})
        exec(QStringLiteral("INSERT INTO Kontakty (Prijmeni, Blokovat_kartu, Foto) VALUES ('%1', True, x'00')").arg(QString::fromUtf8(n)));
    Query a(&conn), b(&conn);
    a.setSQL(QStringLiteral("SELECT * FROM Kontakty ORDER BY Prijmeni"));
    b.setSQL(QStringLiteral("SELECT Prijmeni FROM Kontakty WHERE Prijmeni LIKE 'N%'"));
    a.Open();
    b.Open();
    db::DataSource source;
    source.setDataSet(&a);
    db::QueryModel model(&source);
    QTableView view;
    view.setModel(&model);
    model.attachSelection(view.selectionModel());

    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Prijmeni"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("Černá"));
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("True"));
    const quint64 blobs = Query::blobReads();
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QString()); // covers are not read for the grid
    EXPECT_EQ(Query::blobReads(), blobs);

    // The query's moves move the view; a click in the view moves the query.
    a.Last();
    EXPECT_EQ(view.currentIndex().row(), 2);
    int scrolls = 0;
    a.AfterScroll = [&](Query &) { ++scrolls; };
    view.setCurrentIndex(model.index(1, 1));
    EXPECT_EQ(a.RecNo(), 2);
    EXPECT_EQ(scrolls, 1);

    // While held, the view does not follow; the release brings it in step.
    a.DisableControls();
    a.First();
    EXPECT_EQ(view.currentIndex().row(), 1);
    a.EnableControls();
    EXPECT_EQ(view.currentIndex().row(), 0);

    // Posting shows the new value; re-pointing the data source shows the other query.
    a.Edit();
    a.FieldByName(QStringLiteral("Prijmeni")).setAsString(QStringLiteral("Adamová"));
    a.Post();
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("Adamová"));
    source.setDataSet(&b);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 1);
    b.Close();
    EXPECT_EQ(model.rowCount(), 0);
}
