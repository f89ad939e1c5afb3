#pragma once
// Runs a template over the live queries and holds the pages it prepared. [Page#] and
// [TotalPages] stay in the texts until a page is painted, so deleting pages renumbers them
// and no callback runs twice.
#include "report/ReportTemplate.h"

#include <QCache>
#include <QHash>
#include <QRectF>
#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace db { class Query; }

namespace report {

// A report that could not be prepared or written (an unknown data set or field, a query
// failure, a file that cannot be written).
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A run over the pages stopped by its caller: nothing was written.
class ReportCancelled : public std::runtime_error {
public:
    ReportCancelled() : std::runtime_error("cancelled") {}
};

// Told after each page is painted (pages done, page count); false stops the run, which then
// throws ReportCancelled.
using PageProgress = std::function<bool(int done, int total)>;

// A picture read only when its page is painted or printed: a report of thousands of covers
// keeps the way to each one, not its pixels. May give a null picture (nothing is drawn).
using PictureSource = std::shared_ptr<const std::function<QImage()>>;

// One object as it is about to be printed: the before-print callback may change its text
// (expressions in it are resolved afterwards) or its picture, or give a source to read the
// picture from when the page is painted (which then replaces `picture`).
struct ObjectInstance {
    const ReportObject &object;
    QString text;
    QImage picture;
    PictureSource pictureSource = {};
    ObjectKind kind() const { return object.kind; }
    const QString &name() const { return object.name; }
    // The picture as it will be painted.
    QImage resolvedPicture() const { return pictureSource ? (*pictureSource)() : picture; }
};

// An object placed on a prepared page (page coordinates, millimetres).
struct PlacedObject {
    const ReportObject *object;   // style; owned by the prepared report's template
    QRectF rect;
    QString text;                 // texts: resolved except for [Page#] and [TotalPages]
    QImage picture;               // the template's own or one given whole; shared, not copied
    PictureSource source;         // else read when painted
    bool checked = false;
};

struct PreparedPage {
    std::vector<PlacedObject> objects;
};

class PreparedReport {
public:
    PreparedReport() = default;
    explicit PreparedReport(std::shared_ptr<const Template> t) : m_template(std::move(t)) {}

    int pageCount() const { return int(m_pages.size()); }
    const PreparedPage &page(int i) const { return m_pages.at(size_t(i)); }
    void deletePage(int i) { m_pages.erase(m_pages.begin() + i); }
    void clear() { m_pages.clear(); }
    const Template *layout() const { return m_template.get(); }
    double pageWidth() const { return m_template ? m_template->pageWidth : 210; }
    double pageHeight() const { return m_template ? m_template->pageHeight : 297; }

    // Paints page i with its top-left corner at the painter's origin; the painter's device
    // tells how many pixels a millimetre has (its logical resolution).
    void paintPage(QPainter &p, int i) const;
    // The picture an object paints: its own, or the one its source reads (the latest few are
    // kept, so a preview repainting its pages does not read them again).
    QImage picture(const PlacedObject &po) const;
    // The page as a picture at this many pixels per inch (96 is 100 %).
    QImage renderPage(int i, double dpi) const;
    // Every page into a PDF file (written under a temporary name, renamed when whole; a
    // cancelled run leaves no file).
    void exportPdf(const QString &path, const QString &title = {}, const PageProgress &progress = {}) const;
    // Every page onto a paint device that has pages (a PDF writer, a printer): the device's
    // page is set to the template's before the first page.
    void paintAll(QPagedPaintDevice &device, const PageProgress &progress = {}) const;

    std::vector<PreparedPage> &pages() { return m_pages; }

private:
    std::shared_ptr<const Template> m_template;
    std::vector<PreparedPage> m_pages;
    // By source, cost in KiB: about two screens of cover pages.
    std::shared_ptr<QCache<const void *, QImage>> m_pictures =
        std::make_shared<QCache<const void *, QImage>>(48 * 1024);
};

class Report {
public:
    // Data sets by the names the templates use.
    void setDataSet(const QString &name, db::Query *query) { m_dataSets.insert(name, query); }
    void clearDataSets() { m_dataSets.clear(); }
    db::Query *dataSet(const QString &name) const { return m_dataSets.value(name); }

    std::function<void(ObjectInstance &)> beforePrint;
    // Called as each page begins, with its number from 1; it may move the master query.
    std::function<void(int page)> progress;
    // Printed in place of a sum over a value that is no amount of the money range.
    QString sumCannotBeShown;

    // Loads a template; a missing file loads an empty report (nothing is prepared).
    void loadFromFile(const QString &path);
    void setTemplate(Template t) { m_template = std::make_shared<const Template>(std::move(t)); }
    bool hasTemplate() const { return bool(m_template); }
    const Template *layout() const { return m_template.get(); }
    void clear() { m_template.reset(); m_prepared = PreparedReport(); }

    // Walks the template over the data sets; pages prepared before are discarded. Throws
    // ReportError (the pages then hold nothing).
    void prepare();
    PreparedReport &prepared() { return m_prepared; }
    const PreparedReport &prepared() const { return m_prepared; }

private:
    QHash<QString, db::Query *> m_dataSets;
    std::shared_ptr<const Template> m_template;
    PreparedReport m_prepared;
};

}  // namespace report
