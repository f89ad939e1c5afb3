#pragma once
// A list as report templates see it: a data source under a user name.
#include <QString>

namespace db { class DataSource; }

struct ReportDataSet {
    QString UserName;
    db::DataSource *DataSource = nullptr;
    bool CloseDataSource = false;   // the list stays open after a report
    bool BCDToCurrency = false;
};
