#pragma once

#include <QAbstractTableModel>

#include <exception>
#include <functional>

class AdoQuery;

// The list's model of the query: one column per result field, titled with its name; an open
// result without rows still shows one blank row, as the grid always has a row to type into. The
// query tells it of every change directly. The indicator column marks the current row: ▶
// browsing, I editing, * inserting.
class DataSource : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSource(AdoQuery *dataSet, QObject *parent = nullptr);
    ~DataSource() override;
    AdoQuery *DataSet() const { return m_query; }

    // Qt calls in here (an editor's commit) report a failure through this and go on; nothing
    // is thrown through Qt's own code. Without one, the failure is logged.
    void setErrorReporter(std::function<void(const std::exception &)> report) { m_report = std::move(report); }
    // True while the query replaces its rows under the same columns (AdoQuery::Reopen): a view
    // moves no record meanwhile, the query settles the current one at the end.
    bool replacingRows() const { return m_replacing; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // Before the rows of the same columns are replaced: an open cell editor belongs to no row any more.
    void rowsAboutToBeReplaced();

private:
    friend class AdoQuery;
    void replacing();
    void shownRowsRemoving(int first, int last);
    void shownRowsRemoved();
    void shownRowsChanged(int count);
    void shownRowsInserting(int first, int last);
    void shownRowsInserted();
    void replaced();
    void resetting();
    void wasReset();
    void rowChanged(int row);
    void rowInserting(int row);
    void rowInserted(int row);
    void rowRemoving(int row);
    void rowRemoved(int row);
    void marksChanged();
    void markRow(int row);
    bool inRange(const QModelIndex &index) const;

    AdoQuery *m_query;
    std::function<void(const std::exception &)> m_report;
    int m_marked = -1; // row whose indicator is drawn
    bool m_replacing = false;
};
