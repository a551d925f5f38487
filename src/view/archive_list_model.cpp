/*
 * Serves the archive records to a table view and shows only those that pass the filter. setRecords
 * builds one search string per record and drops the cached local days; applyFilter then rebuilds
 * shown_, the indexes of the passing records, inside a model reset. Every row the view asks for
 * maps through shown_ into records_, so recordAt, rowOf and data only ever see passing records.
 * Local start days are worked out the first time a day range is asked for, and reused until the
 * records change.
 */
#include "view/archive_list_model.h"

#include <QBrush>
#include <QColor>
#include <QLocale>
#include <QTimeZone>

#include <utility>

namespace vx {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QDateTime startedUtc(const ArchiveRecord& r) {
    // A parsed time whose spec is not Qt::UTC, such as one with no zone or with a numeric offset,
    // is treated like unreadable text: an invalid QDateTime.
    QDateTime t = QDateTime::fromString(q(r.started), Qt::ISODate);
    if (t.isValid() && t.timeSpec() != Qt::UTC) t = QDateTime();
    return t;
}

// Frequencies as an operator writes them: "80", "1000", "150.5".
QString mhzText(double mhz) {
    // Format 'f' with 3 decimals always gives a point, so the loop stops at it and never eats
    // zeros of the whole part: "1000.000" becomes "1000." and then "1000", and "150.500" becomes
    // "150.5".
    QString text = QLocale::c().toString(mhz, 'f', 3);
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    return text;
}

QString rangeText(const ArchiveRecord& r) {
    // A single-frequency run shows one value rather than a range of equal ends.
    if (r.startMhz == r.finishMhz) return mhzText(r.startMhz);
    return mhzText(r.startMhz) + " - " + mhzText(r.finishMhz);
}

QString modeText(const ArchiveRecord& r) {
    const QString mode = q(r.mode);
    return r.kind == "prescan" ? mode + ", pre-scan acquisition" : mode;
}

} // namespace

QString archiveOutcomeText(const ArchiveRecord& r) {
    // The order of checks matters. A stored end message wins over everything. An imported record
    // without one is "Imported" whatever its code. Only after that does kEndCodeNone mean an
    // interrupted run.
    const QString message = q(r.endMessage).trimmed();
    if (!message.isEmpty()) return message;
    if (r.source == "imported") return "Imported: no end recorded";
    if (r.endCode == kEndCodeNone) return "Interrupted: no end recorded";
    if (r.source == "recovered") return "Recovered (end code " + QString::number(r.endCode) + ")";
    return "End code " + QString::number(r.endCode);
}

QString archiveStartText(const ArchiveRecord& r) {
    const QDateTime utc = startedUtc(r);
    // Text that is not a UTC time is shown exactly as stored.
    if (!utc.isValid()) return q(r.started);
    return utc.toLocalTime().toString("yyyy-MM-dd hh:mm");
}

ArchiveListModel::ArchiveListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ArchiveListModel::setRecords(std::vector<ArchiveRecord> records) {
    records_ = std::move(records);
    searchText_.clear();
    searchText_.reserve(records_.size());
    for (const ArchiveRecord& r : records_)
        searchText_.push_back(q(r.title) + '\n' + q(r.notes) + '\n' + q(r.mode) + '\n' +
                              q(r.endMessage));
    // Only cleared here: applyFilter rebuilds the days once a day bound is set.
    localDays_.clear();
    applyFilter();
}

void ArchiveListModel::setFilter(const ArchiveListFilter& filter) {
    filter_ = filter;
    applyFilter();
}

// Relies on applyFilter having filled localDays_ whenever from or to is set, so the two indexes
// below stay in range.
bool ArchiveListModel::passes(size_t i) const {
    const ArchiveRecord& r = records_[i];
    if (filter_.failuresOnly && r.eutFailures == 0) return false;
    // A record whose start is no time cannot be placed within any days asked for.
    if (filter_.from && (!localDays_[i].isValid() || localDays_[i] < *filter_.from)) return false;
    if (filter_.to && (!localDays_[i].isValid() || localDays_[i] > *filter_.to)) return false;
    // The search is a plain substring search, ignoring case, over the joined fields.
    if (!filter_.text.isEmpty() && !searchText_[i].contains(filter_.text, Qt::CaseInsensitive))
        return false;
    return true;
}

void ArchiveListModel::applyFilter() {
    // After setRecords the cache is empty, so any non-empty record list with a day bound triggers
    // the rebuild. With zero records both sizes are 0 and nothing is computed.
    if ((filter_.from || filter_.to) && localDays_.size() != records_.size()) {
        localDays_.clear();
        localDays_.reserve(records_.size());
        for (const ArchiveRecord& r : records_) {
            const QDateTime utc = startedUtc(r);
            localDays_.push_back(utc.isValid() ? utc.toLocalTime().date() : QDate());
        }
    }
    // The reset brackets the change to shown_, so attached views re-read the row count and every
    // cell.
    beginResetModel();
    shown_.clear();
    for (size_t i = 0; i < records_.size(); ++i)
        if (passes(i)) shown_.push_back(int(i));
    endResetModel();
}

const ArchiveRecord* ArchiveListModel::recordAt(int row) const {
    // Rows outside shown_ give nullptr, which data turns into an empty QVariant.
    if (row < 0 || row >= int(shown_.size())) return nullptr;
    return &records_[size_t(shown_[size_t(row)])];
}

int ArchiveListModel::rowOf(int64_t id) const {
    // A linear search over the shown rows only; a record held but hidden gives -1.
    for (size_t row = 0; row < shown_.size(); ++row)
        if (records_[size_t(shown_[row])].id == id) return int(row);
    return -1;
}

int ArchiveListModel::rowCount(const QModelIndex& parent) const {
    // The model is flat: a valid parent has no child rows or columns.
    return parent.isValid() ? 0 : int(shown_.size());
}

int ArchiveListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ArchiveListModel::data(const QModelIndex& index, int role) const {
    const ArchiveRecord* r = recordAt(index.row());
    if (!r || index.column() < 0 || index.column() >= ColumnCount) return {};
    const auto column = Column(index.column());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (column) {
        case Started:
            // The tooltip shows the stored UTC text, while the cell shows local time.
            return role == Qt::ToolTipRole ? QVariant(q(r->started) + " (UTC)")
                                           : QVariant(archiveStartText(*r));
        case Title:
            return q(r->title);
        case Mode:
            return modeText(*r);
        case Range:
            return rangeText(*r);
        case Points:
            // The counts go out as qulonglong, so the view sorts and shows them as numbers.
            return qulonglong(r->points);
        case EutFailures:
            return qulonglong(r->eutFailures);
        case Outcome:
            return archiveOutcomeText(*r);
        case ColumnCount:
            break;
        }
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        // The numeric columns, and the range, are right-aligned.
        if (column == Range || column == Points || column == EutFailures)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Dark red text only when the record has at least one EUT failure.
    if (role == Qt::ForegroundRole && column == EutFailures && r->eutFailures > 0)
        return QBrush(QColor(0xb0, 0x00, 0x00));
    return {};
}

QVariant ArchiveListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display text is given; any other orientation or role gets an empty QVariant.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (Column(section)) {
    case Started:
        return "Started (local time)";
    case Title:
        return "Title";
    case Mode:
        return "Mode";
    case Range:
        return "Range (MHz)";
    case Points:
        return "Points";
    case EutFailures:
        return "EUT failures";
    case Outcome:
        return "Outcome";
    case ColumnCount:
        break;
    }
    return {};
}

} // namespace vx
