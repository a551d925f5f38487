#pragma once

#include "store/test_archive.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The archive's records as the Test Archive window lists them: every record read once, filtered
// in memory as the operator types, so that the list follows each key at once however many
// records the archive holds. Only the rows on screen are ever turned into text.
namespace vx {

// What the window's filter asks for. Days are the operator's local days, as the list shows the
// start times in local time.
struct ArchiveListFilter {
    QString text; // in the title, notes, mode or end message, any case
    std::optional<QDate> from, to;
    bool failuresOnly = false;
};

// The outcome column: the end message, or what the record says of a run that never told its end.
QString archiveOutcomeText(const ArchiveRecord& record);
// A record's start as the list shows it: local time, "2026-12-14 03:04"; the stored text as it is
// when it is no UTC time.
QString archiveStartText(const ArchiveRecord& record);

class ArchiveListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Started, Title, Mode, Range, Points, EutFailures, Outcome, ColumnCount };

    explicit ArchiveListModel(QObject* parent = nullptr);

    // The records, newest first, as the database lists them; the filter is applied again.
    void setRecords(std::vector<ArchiveRecord> records);
    void setFilter(const ArchiveListFilter& filter);
    const ArchiveListFilter& filter() const { return filter_; }

    // Every record held, and those the filter lets through.
    int recordCount() const { return int(records_.size()); }
    int shownCount() const { return int(shown_.size()); }
    // The record on a row of the list; nullptr for a row that is not there.
    const ArchiveRecord* recordAt(int row) const;
    // The row of the record with this id, or -1 when the filter hides it.
    int rowOf(int64_t id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool passes(size_t record) const;
    void applyFilter();

    std::vector<ArchiveRecord> records_;
    // What the filter looks at, worked out once per record: the title, notes, mode and end message
    // together, and the local day of the start (invalid when the start is no time), the days only
    // once a day is asked for, as turning times to local time is the dearer part.
    std::vector<QString> searchText_;
    std::vector<QDate> localDays_;
    std::vector<int> shown_; // indexes into records_, in the list's order
    ArchiveListFilter filter_;
};

} // namespace vx
